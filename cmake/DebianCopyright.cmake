# cmake -DLICENSE=<LICENSE> -DOUTPUT=<copyright> -P DebianCopyright.cmake
# Writes the package's /usr/share/doc/paperpull/copyright in Debian's
# machine-readable format 1.0 from the repository's LICENSE: its
# "Copyright (c) ..." line gives the holders, the text after it the licence.
cmake_minimum_required(VERSION 3.25)
file(READ "${LICENSE}" text)
string(REGEX MATCH "^[^\n]*" title "${text}")
# Debian calls the MIT licence of this wording "Expat".
if(NOT title STREQUAL "MIT License")
    message(FATAL_ERROR "${LICENSE} starts with '${title}', not 'MIT License': name its licence in ${CMAKE_CURRENT_LIST_FILE}")
endif()
set(name Expat)

string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]+)\n" holder_line "${text}")
if(NOT holder_line)
    message(FATAL_ERROR "${LICENSE} has no 'Copyright (c) ...' line")
endif()
set(holders "${CMAKE_MATCH_1}")
string(FIND "${text}" "${holder_line}" at)
string(LENGTH "${holder_line}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${text}" ${at} -1 body)
string(STRIP "${body}" body)

# The licence text as a field's continuation lines: each indented by one
# space, an empty line written as " ." (twice: the matches do not overlap).
string(REGEX REPLACE "\n" "\n " indented " ${body}\n")
string(REGEX REPLACE "\n \n" "\n .\n" indented "${indented}")
string(REGEX REPLACE "\n \n" "\n .\n" indented "${indented}")
string(REGEX REPLACE " $" "" indented "${indented}")

file(WRITE "${OUTPUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Paperpull
Upstream-Contact: Paperpull developers <paperpull@localhost>

Files: *
Copyright: ${holders}
License: ${name}

License: ${name}
${indented}")
