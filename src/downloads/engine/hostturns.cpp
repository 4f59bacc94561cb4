#include "hostturns.h"

#include "hostwaitsfile.h"
#include "hostwaittexts.h"
#include "retryafter.h"

#include "downloads/list/downloadtablemodel.h"
#include "transfers/transfer.h"

#include "core/programvalues.h"
#include "core/userprompts.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

HostTurns::HostTurns(DownloadTableModel& model, ProgramValues& values, UserPrompts& prompts, SecondsClock clock,
                     QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_values(values)
    , m_prompts(prompts)
    , m_clock(std::move(clock))
    , m_gate(m_clock)
{
    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &HostTurns::startAllowed);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, &HostTurns::saveWaitsNow);
}

HostTurns::~HostTurns()
{
    if (m_saveTimer.isActive())
        saveWaitsNow();
}

void HostTurns::keepWaitsIn(const QString& path)
{
    const HostWaitsReading reading = ReadHostWaits(path);
    if (reading.Damaged) {
        const QString why = u"保存的网站等待记录已损坏，无法恢复。"_s;
        m_prompts.showMessage(reading.SetAsideTo.isEmpty()
                                  ? why + u"\n文件无法改名保留，仍在：\n"_s + QDir::toNativeSeparators(path)
                                  : why + u"\n原文件已保留为：\n"_s + QDir::toNativeSeparators(reading.SetAsideTo),
                              MessageIcon::Warning);
        // A file that could not be set aside is not written over.
        if (reading.SetAsideTo.isEmpty())
            return;
    }
    m_gate.restore(reading.Hosts, m_utcNow());
    m_waitsFile = path;
    // Said at once: a host still waited for is why nothing starts there.
    showWaitText();
}

void HostTurns::saveWaitsNow()
{
    m_saveTimer.stop();
    if (m_waitsFile.isEmpty())
        return;
    QString error;
    if (!SaveHostWaits(m_waitsFile, m_gate.keep(m_utcNow()), &error))
        qWarning("host waits not saved to %s: %s", qPrintable(m_waitsFile), qPrintable(error));
}

void HostTurns::waitsChanged()
{
    if (!m_waitsFile.isEmpty() && !m_saveTimer.isActive())
        m_saveTimer.start();
}

void HostTurns::beginTick()
{
    setPaceInForce();
    m_shortestHeldWait = 0;
}

bool HostTurns::mayStart(const QString& host)
{
    const double wait = m_gate.secondsUntilStart(host);
    if (wait > 0) {
        m_shortestHeldWait = m_shortestHeldWait > 0 ? std::min(m_shortestHeldWait, wait) : wait;
        return false;
    }
    if (m_values.HostStartsPerHour <= 0 && !m_bulkAnswered
        && m_gate.startsInLastHour(host) >= kBulkStartsPerHour) {
        m_bulkHeldHosts.insert(host);
        askBulkQuestionSoon(host);
        return false;
    }
    return true;
}

void HostTurns::setPaceInForce()
{
    m_gate.setPace({static_cast<double>(std::max(m_values.SecondsBetweenHostStarts, 0)),
                    std::max(m_values.HostStartsPerHour, 0)});
}

void HostTurns::endTick(bool schedulerOn)
{
    // Set anew for the wait this tick saw.
    if (m_shortestHeldWait > 0 && schedulerOn)
        m_startTimer.start(static_cast<int>(std::ceil(m_shortestHeldWait * 1000)));
}

double HostTurns::secondsUntilStart(const QString& url) const
{
    return m_gate.secondsUntilStart(HostGate::hostOf(url));
}

double HostTurns::secondsBeforeRequest(const QString& url)
{
    const QString host = HostGate::hostOf(url);
    setPaceInForce();
    if (m_bulkHeldHosts.contains(host))
        return 1;
    return m_gate.secondsUntilStart(host);
}

void HostTurns::askBulkQuestionSoon(const QString& host)
{
    if (m_bulkAsking)
        return;
    m_bulkAsking = true;
    m_bulkAskedHost = host;
    // A user who comes back to the window sees at once why nothing starts:
    // the rows held back and status panel 3 say so until the answer.
    showWaits();
    // Asked from the event loop: a question needs its answer at once, and a
    // tick must never wait for one.
    QTimer::singleShot(0, this, [this, host] {
        const bool goOn = m_prompts.askYesNo(BulkDownloadQuestion(host, m_gate.startsInLastHour(host)),
                                             MessageIcon::Question);
        m_bulkAsking = false;
        m_bulkAnswered = true;
        m_bulkAskedHost.clear();
        m_bulkHeldHosts.clear();
        showWaits();
        emit bulkQuestionAnswered(goOn);
    });
}

void HostTurns::started(const DownloadTask& task)
{
    m_gate.started(HostGate::hostOf(task.Url));
    waitsChanged();
}

void HostTurns::served(const DownloadTask& task)
{
    m_gate.served(HostGate::hostOf(task.Url));
    m_slowDownsByTask.remove(task.Url);
    waitsChanged();
}

HostGate::SlowDown HostTurns::slowedDown(const DownloadTask& task, const HostAnswer& answer)
{
    const std::optional<double> asked
        = answer.RetryAfter.isEmpty() ? std::nullopt : RetryAfterSeconds(answer.RetryAfter, m_utcNow());
    const HostGate::SlowDown verdict
        = m_gate.slowDown(HostGate::hostOf(task.Url), asked, ++m_slowDownsByTask[task.Url]);
    if (verdict.FailTask)
        m_slowDownsByTask.remove(task.Url);
    waitsChanged();
    return verdict;
}

void HostTurns::refused(const DownloadTask& task)
{
    m_gate.refused(HostGate::hostOf(task.Url));
    waitsChanged();
}

void HostTurns::showWaitInRow(DownloadTask& task) const
{
    const QString host = HostGate::hostOf(task.Url);
    if (m_bulkHeldHosts.contains(host)) {
        task.Progress = QString::fromUtf16(outcometexts::kWaitingForAnswer);
        return;
    }
    const double wait = m_gate.waitSeconds(host);
    if (wait > 0)
        task.Progress = HostWaitText(wait);
    else
        ClearTaskProgress(task);
}

void HostTurns::showWaits()
{
    // The rows sent back to wait say so in their outcome; a command that
    // changed one since took that away. While the bulk question waits, the
    // untouched rows of the hosts it holds back wait for their host too.
    DownloadList& list = m_model.list();
    for (int p = 1; p <= list.count(); ++p) {
        DownloadTask& task = *list.TaskAt(p);
        if (task.State != TaskState::Waiting)
            continue;
        if (task.Outcome != TaskOutcome::WaitingForHost) {
            if (m_bulkHeldHosts.isEmpty() || !IsUntouched(task)
                || !m_bulkHeldHosts.contains(HostGate::hostOf(task.Url)))
                continue;
            SetTaskOutcome(task, TaskOutcome::WaitingForHost);
        }
        showWaitInRow(task);
        m_model.taskChanged(p);
    }
    showWaitText();
}

void HostTurns::showWaitText()
{
    const QString host = m_gate.longestWaitingHost();
    QString text;
    if (!m_bulkAskedHost.isEmpty()) {
        text = BulkAnswerAwaitedStatusText(m_bulkAskedHost);
    } else if (!host.isEmpty()) {
        const double resumeAt = m_clock() + m_gate.waitSeconds(host);
        text = m_gate.pausedByRefusals(host) ? HostPausedStatusText(host, resumeAt)
                                             : HostSlowDownStatusText(host, resumeAt);
    }
    // The question's text is said again every second: a transfer of another
    // host that reports its connection must not hide it while it waits.
    if (text == m_waitText && m_bulkAskedHost.isEmpty())
        return;
    m_waitText = text;
    emit waitTextChanged(text);
}
