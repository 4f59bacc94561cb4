/*
 * Shared pieces of the transfer benchmarks, used in a fixed order. The command line is parsed and
 * checked without any application object, then turned into program values with every pacing step
 * switched off. After the driver has built its engine and a QCoreApplication, the list file fills
 * the engine's tasks. RunTransferBench then runs the scheduler inside the Qt event loop until the
 * run is over, and prints one line of counts, bytes on disk, seconds and peak RSS. PeakRssKb is
 * also called on its own by other benchmarks.
 */
#include "transferbench.h"

#include "core/textfunctions.h"
#include "core/urlfunctions.h"
#include "downloads/engine/downloadscontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// argv[0] is skipped, and each argument is decoded with the local 8-bit encoding before the list
// form does the work.
std::optional<QString> ParseTransferBenchCommandLine(int argc, char* argv[], TransferBenchCommandLine& line)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return ParseTransferBenchCommandLine(args, line);
}

std::optional<QString> ParseTransferBenchCommandLine(const QStringList& args, TransferBenchCommandLine& line)
{
    QString proxy;
    // An option takes the next argument only when one exists; an option given last with no value
    // falls through to the error branch. The first bare argument is the list file, and any second
    // bare argument is an error.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // For example, "--slots" as the last argument gives "unknown or incomplete argument
        // --slots".
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == u"--slots"_s && hasValue)
            line.Slots = args[++i].toInt(&ok);
        else if (a == u"--method"_s && hasValue)
            line.Method = args[++i].toInt(&ok);
        else if (a == u"--limit-mb"_s && hasValue)
            line.LimitMb = args[++i].toDouble(&ok);
        else if (a == u"--out"_s && hasValue)
            line.Out = args[++i];
        else if (a == u"--proxy"_s && hasValue)
            proxy = args[++i];
        else if (!a.startsWith(u"--"_s) && line.ListFile.isEmpty())
            line.ListFile = a;
        else
            return u"unknown or incomplete argument "_s + a;
        // a still refers to the option, not its value, so "--slots six" reports "not a number
        // after --slots". Options without a number leave ok true.
        if (!ok)
            return u"not a number after "_s + a;
    }
    // The ranges are checked after the loop, so the defaults (6 slots, method 2) pass when the
    // options are not given.
    if (line.Slots < 1 || line.Slots > 6)
        return u"--slots takes 1 to 6"_s;
    if (line.Method < 1 || line.Method > 3)
        return u"--method takes 1, 2 or 3"_s;
    if (!proxy.isEmpty()) {
        if (line.Method != 1)
            return u"--proxy goes with --method 1"_s;
        // The split is at the first colon: "proxy.lan:3128" gives host "proxy.lan" and port
        // "3128". A value with no colon gives an empty port, which fails toUShort, as do "a:1:2"
        // and ports above 65535.
        line.ProxyHost = proxy.section(u':', 0, 0);
        line.ProxyPort = proxy.section(u':', 1);
        bool portOk = false;
        line.ProxyPort.toUShort(&portOk);
        if (line.ProxyHost.isEmpty() || !portOk)
            return u"--proxy takes HOST:PORT"_s;
    }
    if (line.Out.isEmpty() || line.ListFile.isEmpty())
        return u"--out DIR and a list of addresses are needed"_s;
    return std::nullopt;
}

ProgramValues TransferBenchValues(const TransferBenchCommandLine& line)
{
    ProgramValues values;
    values.MaxFileSizeMB = line.LimitMb;
    values.DownloadMethod = line.Method;
    // The host is set only when --proxy passed the checks above, which also require method 1.
    values.UseProxy = !line.ProxyHost.isEmpty();
    values.ProxyAddress = line.ProxyHost;
    values.ProxyPort = line.ProxyPort;
    // The default waits a second between two starts to the same host; every
    // file of a run comes from one host, so that alone would be the figure.
    values.SecondsBetweenHostStarts = 0;
    values.HostStartsPerHour = 0;
    values.BrowserFallback = false;
    values.CitationBesideFile = false;
    return values;
}

void QuietBenchServices::showMessage(const QString& text, MessageIcon, const QString&)
{
    std::fprintf(stderr, "%s: %s\n", m_driverName, qPrintable(text));
}

bool QuietBenchServices::askYesNo(const QString& text, MessageIcon, const QString&)
{
    std::fprintf(stderr, "%s: %s\n%s: answered yes\n", m_driverName, qPrintable(text), m_driverName);
    return true;
}

int TransferBenchUsage(const char* driverName, const QString& problem)
{
    // The problem comes first, then the whole usage text.
    std::fprintf(stderr, "%s: %s\n%s", driverName, qPrintable(problem), kTransferBenchUsage);
    return 2;
}

std::optional<QString> AddTransferBenchTasks(DownloadsController& engine, const TransferBenchCommandLine& line)
{
    QFile list(line.ListFile);
    if (!list.open(QIODevice::ReadOnly))
        return u"cannot read "_s + line.ListFile;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(line.Out))
        return u"cannot create "_s + line.Out;
    // The absolute path with a trailing slash is given to every task as its save folder, so the
    // run does not depend on the working directory later.
    const QString folder = QDir(line.Out).absolutePath() + u'/';
    // The list is split on '\n' only; trimmed() removes a trailing '\r' from CRLF lines, and blank
    // lines add no task.
    for (const QByteArray& text : list.readAll().split('\n')) {
        const QString url = QString::fromUtf8(text).trimmed();
        if (!url.isEmpty())
            engine.model().AddTask(url, SafeFileName(FileNameFromPath(url, true)), UrlFileExtension(url), folder, {});
    }
    return std::nullopt;
}

void RunTransferBench(DownloadsController& engine, const TransferBenchCommandLine& line)
{
    DownloadScheduler& scheduler = engine.scheduler();
    // Method 1 always runs with a single thread, whatever --slots says.
    scheduler.switches().ThreadCount = line.Method == 1 ? 1 : line.Slots;
    scheduler.switches().IntervalSeconds = 0;
    scheduler.switches().Policy = DuplicatePolicy::Rename;
    const DownloadList& tasks = engine.list();
    // The application is the context object of both connections below, so their handlers run on
    // its thread.
    QCoreApplication* app = QCoreApplication::instance();

    QElapsedTimer clock;
    // The clock starts before the downloads start, so the figure includes the scheduler's own
    // start.
    clock.start();
    // Tasks left waiting by a scheduler switched off are started by no one here.
    const auto quitWhenDone = [&] {
        if (scheduler.RunOver())
            QCoreApplication::quit();
    };
    // Looked at right after each transfer ends (queued: the scheduler has
    // finished its own steps by then), so the figure carries no polling
    // delay; the slow timer catches lists that settle without a transfer.
    const QMetaObject::Connection onTransferEnded = QObject::connect(
        &scheduler, &DownloadScheduler::transferEnded, app, quitWhenDone, Qt::QueuedConnection);
    // The fallback check every 100 ms catches a run that ends without a transferEnded signal.
    QTimer done;
    done.setInterval(100);
    QObject::connect(&done, &QTimer::timeout, app, quitWhenDone);
    scheduler.startHousekeeping();
    scheduler.StartDownloads();
    done.start();
    // Returns once quitWhenDone has found the run over and called quit().
    QCoreApplication::exec();
    const double seconds = clock.elapsed() / 1000.0;
    // The check reads this function's locals: it must not outlive them.
    QObject::disconnect(onTransferEnded);

    const StateCounts counts = tasks.CountByState();
    // A run that the scheduler stopped with tasks waiting still prints its figures, with this
    // warning first.
    if (!tasks.AllTasksSettled())
        std::fprintf(stderr, "the scheduler was switched off with %d tasks waiting\n", counts.Waiting);
    qint64 bytes = 0;
    // Bytes are the sizes of the completed tasks' files on disk, so failed or partial transfers
    // add nothing.
    for (const DownloadTask& t : tasks.tasks()) {
        if (t.State == TaskState::Completed)
            bytes += QFileInfo(TaskFilePath(t)).size();
    }
    std::printf("files=%d completed=%d failed=%d bytes=%lld seconds=%.3f peak_rss_kb=%ld\n", tasks.count(),
                counts.Completed, counts.Failed, static_cast<long long>(bytes), seconds, PeakRssKb());
    // The flush makes the line reach a harness that reads stdout through a pipe before the process
    // exits.
    std::fflush(stdout);
}

long PeakRssKb()
{
    // /proc exists only on Linux; elsewhere the result is -1.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& text : status.readAll().split('\n')) {
        if (text.startsWith("VmHWM:"))
            return text.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
