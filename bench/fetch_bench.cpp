// fetch-bench: what paperpull-fetch costs before its transfers run.
//   fetch-bench PAPERPULL_FETCH
// 10,000 DOIs (a reference list, one a line) made into tasks, the peak memory
// with those 10,000 tasks waiting, without the browser, and the time from the
// command's start to its first request on a local server (the browser is not
// loaded for methods 1 and 2). Each time is the median of five; one line:
//   dois=10000 parse_ms=P peak_rss_kb=K first_request_ms=F

#include "transferbench.h"

#include "fetch/fetchinputs.h"

#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"

#include "core/programvalues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kDois = 10'000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray referenceList()
{
    QByteArray text;
    for (int i = 0; i < kDois; ++i)
        text += "[" + QByteArray::number(i + 1) + "] Smith, J. J. Am. Chem. Soc. 2023, 145, " + QByteArray::number(i)
            + ". DOI: 10.1021/jacs.3c" + QByteArray::number(10000 + i) + ".\n";
    return text;
}

double parseOnce(const QByteArray& text, ProgramValues& values)
{
    DownloadList list;
    DownloadTableModel model(list);
    QElapsedTimer clock;
    clock.start();
    const FetchInputsOutcome outcome = AddFetchInputs({u"-"_s}, model, values, [&] { return text; });
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (outcome.Added != kDois)
        std::fprintf(stderr, "fetch-bench: %d tasks, not %d\n", outcome.Added, kDois);
    return ms;
}

// From the command's start to the first connection a local server gets.
double firstRequestOnce(const QString& command, const QString& home)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return -1;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    process.setProcessEnvironment(env);
    const QString site = u"http://127.0.0.1:%1"_s.arg(server.serverPort());
    QElapsedTimer clock;
    clock.start();
    process.start(command, {u"--quiet"_s, u"--method"_s, u"2"_s, u"--site"_s, site, u"--out"_s, home + u"/papers"_s,
                            u"10.1021/jacs.3c00001"_s});
    const bool asked = server.waitForNewConnection(10000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    process.kill();
    process.waitForFinished(5000);
    return asked ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: fetch-bench PAPERPULL_FETCH\n", stderr);
        return 2;
    }
    ProgramValues values;
    values.SaveFolder = u"/tmp/papers/"_s;
    const QByteArray text = referenceList();
    std::vector<double> parses;
    for (int round = 0; round < 5; ++round)
        parses.push_back(parseOnce(text, values));
    // The memory of one list of 10,000 waiting tasks, kept while it is read.
    DownloadList kept;
    DownloadTableModel model(kept);
    AddFetchInputs({u"-"_s}, model, values, [&] { return text; });
    const long rss = PeakRssKb();

    QTemporaryDir home;
    std::vector<double> firsts;
    for (int round = 0; round < 5; ++round)
        firsts.push_back(firstRequestOnce(QString::fromLocal8Bit(argv[1]), home.path()));
    std::printf("dois=%d parse_ms=%.1f peak_rss_kb=%ld first_request_ms=%.1f\n", kDois, median(parses), rss,
                median(firsts));
    return 0;
}
