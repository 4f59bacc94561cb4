# libFuzzer, where the compiler has it (clang: configure a build folder of its
# own with -DCMAKE_CXX_COMPILER=clang++; gcc has none, and the default build
# goes without). Then every target is built with coverage for libFuzzer to
# follow, and tests/fuzz adds paperpull-libfuzz, which drives the fuzz tests'
# own checks with libFuzzer's inputs.
option(PAPERPULL_LIBFUZZER "Build the libFuzzer targets when the compiler offers -fsanitize=fuzzer" ON)
set(PAPERPULL_HAS_LIBFUZZER OFF)
if(PAPERPULL_LIBFUZZER)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
    check_cxx_source_compiles([[
        #include <cstddef>
        #include <cstdint>
        extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
    ]] PAPERPULL_COMPILER_HAS_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    # The runtime without its own main: paperpull-libfuzz has a main of its
    # own, and every other program of such a build needs the runtime's
    # coverage callbacks too.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                    OUTPUT_VARIABLE clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(PAPERPULL_LIBFUZZER_RUNTIME
        "${clang_resources}/lib/linux/libclang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR}.a")
    if(PAPERPULL_COMPILER_HAS_LIBFUZZER AND EXISTS "${PAPERPULL_LIBFUZZER_RUNTIME}")
        set(PAPERPULL_HAS_LIBFUZZER ON)
        add_compile_options(-fsanitize=fuzzer-no-link)
        link_libraries("${PAPERPULL_LIBFUZZER_RUNTIME}")
    endif()
endif()
