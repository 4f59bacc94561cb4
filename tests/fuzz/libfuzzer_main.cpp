// paperpull-libfuzz READER [libFuzzer options] [corpus folders]
//
// The fuzz tests' checks of one reader, fed by libFuzzer instead of the
// fixed-seed mutator: every fuzz test runs as usual up to its RunFuzz call,
// and the one whose reader is named hands its check to libFuzzer, with its
// seeds as the first corpus. A check's complaint (a reader that answers
// differently twice, say) aborts, so libFuzzer keeps the input like a crash;
// an input that takes over a second is a hang (-timeout=1 unless given).

#include "support/mutator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const std::uint8_t* data, std::size_t size));

namespace {

const FuzzCheck* g_check = nullptr;
QByteArray g_reader;

int checkOne(const std::uint8_t* data, std::size_t size)
{
    const QString problem = (*g_check)(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", g_reader.constData(), qPrintable(problem));
        std::abort();
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s READER [libFuzzer options] [corpus folders]\n", argv[0]);
        return 2;
    }
    g_reader = argv[1];
    QTemporaryDir seedFolder;
    QList<QByteArray> options;
    bool timeoutGiven = false;
    for (int i = 2; i < argc; ++i) {
        options.append(argv[i]);
        timeoutGiven = timeoutGiven || std::strncmp(argv[i], "-timeout=", 9) == 0;
    }
    if (!timeoutGiven)
        options.append("-timeout=1");
    bool ran = false;
    int status = 0;
    SetFuzzDriver([&](const QString& name, Mutator& mutator, const FuzzCheck& check) {
        if (name.toUtf8() != g_reader)
            return true; // another reader's run: not this time
        int n = 0;
        for (const QByteArray& seed : mutator.seeds()) {
            QFile file(seedFolder.filePath(u"seed-"_s + QString::number(n++)));
            if (file.open(QIODevice::WriteOnly))
                file.write(seed);
        }
        QList<QByteArray> arguments{argv[0]};
        arguments += options;
        arguments.append(QFile::encodeName(seedFolder.path()));
        std::vector<char*> pointers;
        for (QByteArray& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        int count = static_cast<int>(pointers.size()) - 1;
        char** values = pointers.data();
        g_check = &check;
        status = LLVMFuzzerRunDriver(&count, &values, checkOne);
        ran = true;
        return true;
    });
    int testArgc = 1;
    char* testArgv[] = {argv[0], nullptr};
    ::testing::InitGoogleTest(&testArgc, testArgv);
    static_cast<void>(RUN_ALL_TESTS());
    if (!ran) {
        std::fprintf(stderr, "%s: no fuzz test reads with %s\n", argv[0], g_reader.constData());
        return 2;
    }
    return status;
}
