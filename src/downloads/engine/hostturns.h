#pragma once

#include "hostgate.h"

#include "core/secondsclock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class DownloadTableModel;
class UserPrompts;
struct DownloadTask;
struct HostAnswer;
struct ProgramValues;

// The scheduler's side of the host gate, task by task: whether a host's
// turn to start has come in this tick, the once-a-run question before a
// bulk of starts to one host, what "slow down" answers and refusals mean for
// their tasks, and what the rows and status panel 3 say while a host waits.
class HostTurns final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostTurns)

public:
    // More starts than this to one host within an hour, with no hourly cap
    // set, and the user is asked once a run whether to go on.
    static constexpr int kBulkStartsPerHour = 200;

    HostTurns(DownloadTableModel& model, ProgramValues& values, UserPrompts& prompts, SecondsClock clock,
              QObject* parent = nullptr);
    // Saves the hosts' waits once more, when they are kept.
    ~HostTurns() override;

    // Keeps the hosts' waits in the file at path from run to run: what it
    // holds comes back now (what is past left out; a damaged file is set
    // aside and the user told), and every change is saved a moment later.
    void keepWaitsIn(const QString& path);
    void saveWaitsNow();

    const HostGate& gate() const { return m_gate; }
    // The date and time a "Retry-After" date is read against; the real one
    // unless a test drives it.
    void setUtcClock(std::function<QDateTime()> utcNow) { m_utcNow = std::move(utcNow); }

    // A start command began a run: the bulk question may be asked again.
    void newRun() { m_bulkAnswered = false; }
    // A tick begins with the pace of the options in force.
    void beginTick();
    // Whether a transfer to the host may start now. Notes the shortest wait
    // of the hosts it holds back, and asks the bulk question when its time came.
    bool mayStart(const QString& host);
    // The tick is over: a host it held back by its pace gets its start when
    // its wait ends, not at a later tick.
    void endTick(bool schedulerOn);
    double secondsUntilStart(const QString& url) const;
    // For a request that is no task's transfer (a paper's citation): 0 when
    // it may go to its host now, by the pace of the options in force, else
    // the seconds to wait. A host held back by the bulk question waits too.
    // The request is then told like a task whose Url is its address.
    double secondsBeforeRequest(const QString& url);

    // The task's transfer started, or its host served it.
    void started(const DownloadTask& task);
    void served(const DownloadTask& task);
    // The task's host answered "slow down" (429, 503) with this answer.
    HostGate::SlowDown slowedDown(const DownloadTask& task, const HostAnswer& answer);
    // A plain 403 for the task.
    void refused(const DownloadTask& task);

    // The row of a task sent back to wait for its host shows the wait.
    void showWaitInRow(DownloadTask& task) const;
    // The rows' countdowns and status panel 3, once a second; while the bulk
    // question waits for its answer, what they say is that.
    void showWaits();
    void showWaitText();
    // What status panel 3 says of the hosts' waits now; empty when none waits.
    QString waitText() const { return m_waitText; }

signals:
    // A host held back by its pace may start now.
    void startAllowed();
    // The user answered the bulk question: go on, or start nothing new.
    void bulkQuestionAnswered(bool goOn);
    void waitTextChanged(const QString& text); // status bar panel 3

private:
    void setPaceInForce();
    void askBulkQuestionSoon(const QString& host);
    // A host's state changed: saved a moment later, once for a burst of starts.
    void waitsChanged();

    DownloadTableModel& m_model;
    ProgramValues& m_values;
    UserPrompts& m_prompts;
    SecondsClock m_clock;
    HostGate m_gate;
    std::function<QDateTime()> m_utcNow = [] { return QDateTime::currentDateTimeUtc(); };
    QHash<QString, int> m_slowDownsByTask; // by address: "slow down" answers in a row
    QString m_waitText;                    // what status panel 3 says of the hosts' waits
    double m_shortestHeldWait = 0;         // of the starts held back in this tick; 0: none
    bool m_bulkAsking = false;
    bool m_bulkAnswered = false;           // in this run
    QString m_bulkAskedHost;               // the host the question is about, while it is asked
    QSet<QString> m_bulkHeldHosts;         // held back until the user answers it
    QTimer m_startTimer;                   // the next start a held-back host allows
    QString m_waitsFile;                   // where the waits are kept; empty: not kept
    QTimer m_saveTimer;
};
