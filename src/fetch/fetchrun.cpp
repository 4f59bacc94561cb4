#include "fetchrun.h"

#include "downloads/engine/downloadscontroller.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

FetchRun::FetchRun(DownloadsController& engine, FetchRunSetup setup, std::FILE* out, std::FILE* bar)
    : m_engine(engine)
    , m_setup(setup)
    , m_out(out)
    , m_bar(bar)
{
    // A task skipped as already there settles without a transfer, so the
    // list is looked at on a timer too, not only when a transfer ends.
    m_lookTimer.setInterval(200);
    connect(&m_lookTimer, &QTimer::timeout, this, &FetchRun::look);
    connect(&m_engine.scheduler(), &DownloadScheduler::transferEnded, this, &FetchRun::look, Qt::QueuedConnection);
    // A run that waits for a site says why, or it would look hung.
    connect(&m_engine.scheduler(), &DownloadScheduler::hostWaitTextChanged, this, &FetchRun::sayHostWait);
}

FetchTally FetchRun::run()
{
    DownloadScheduler& scheduler = m_engine.scheduler();
    scheduler.switches().ThreadCount = scheduler.DownloadMethod() == 1 ? 1 : m_setup.Threads;
    scheduler.switches().IntervalSeconds = 0;
    scheduler.switches().Policy = m_setup.Policy;
    scheduler.switches().Sounds = false;
    scheduler.switches().AutoLogin = false;
    m_reported.assign(static_cast<size_t>(m_engine.list().count()), false);
    // A wait kept from an earlier run holds its site from the start.
    sayHostWait(scheduler.hostWaitText());
    m_clock.start();
    scheduler.startHousekeeping();
    scheduler.StartDownloads();
    m_lookTimer.start();
    if (!m_engine.list().isEmpty())
        QCoreApplication::exec();
    m_lookTimer.stop();
    scheduler.stopHousekeeping();
    look(); // what settled on the way out
    clearBar();

    FetchTally tally;
    for (const DownloadTask& task : m_engine.list().tasks()) {
        // An article's page that linked no file was only a look.
        if (task.Outcome != TaskOutcome::NoSupportingFiles)
            tally.count(ResultOf(task));
    }
    return tally;
}

void FetchRun::sayHostWait(const QString& text)
{
    if (text.isEmpty() || m_setup.Quiet)
        return;
    clearBar();
    std::fprintf(m_bar, "paperpull-fetch: %s\n", qPrintable(text));
    std::fflush(m_bar);
}

void FetchRun::interrupt()
{
    m_interrupted = true;
    m_engine.scheduler().StopDownloads();
    QTimer::singleShot(0, this, &FetchRun::look);
}

void FetchRun::look()
{
    const DownloadList& list = m_engine.list();
    // Tasks the run adds (articles' pages, supporting files) are reported too.
    if (m_reported.size() < static_cast<size_t>(list.count()))
        m_reported.resize(static_cast<size_t>(list.count()), false);
    for (int p = 1; p <= list.count(); ++p) {
        const auto index = static_cast<size_t>(p - 1);
        if (index >= m_reported.size() || m_reported[index])
            continue;
        const DownloadTask& task = *list.TaskAt(p);
        const FetchResult result = ResultOf(task);
        if (result == FetchResult::NotStarted || task.State == TaskState::Downloading)
            continue;
        m_reported[index] = true;
        ++m_reportedCount;
        if (result == FetchResult::Fetched)
            m_bytesDone += std::max<qint64>(task.ReceivedBytes, 0);
        if (m_setup.Quiet)
            continue;
        clearBar();
        const QByteArray line = m_setup.Json
            ? QJsonDocument(FinishedJson(task)).toJson(QJsonDocument::Compact)
            : FinishedLine(task).toUtf8();
        std::fprintf(m_out, "%s\n", line.constData());
        std::fflush(m_out);
    }
    drawBar();

    // The site's citations asked for the papers are waited for too, unless
    // the user stopped the run.
    if (m_engine.scheduler().RunOver() && (m_interrupted || m_engine.siteCitations().idle()))
        QCoreApplication::quit();
}

void FetchRun::drawBar()
{
    if (!m_setup.Terminal)
        return;
    qint64 bytes = m_bytesDone;
    const DownloadList& list = m_engine.list();
    for (int p = 1; p <= list.count(); ++p) {
        const DownloadTask& task = *list.TaskAt(p);
        if (task.State == TaskState::Downloading)
            bytes += std::max<qint64>(task.ReceivedBytes, 0);
    }
    const QString line = ProgressBarLine(m_reportedCount, list.count(), bytes, m_clock.elapsed() / 1000.0);
    std::fprintf(m_bar, "\r%s\033[K", qPrintable(line));
    std::fflush(m_bar);
    m_barShown = true;
}

void FetchRun::clearBar()
{
    if (!m_barShown)
        return;
    std::fprintf(m_bar, "\r\033[K");
    std::fflush(m_bar);
    m_barShown = false;
}
