#pragma once

#include "browserretrybook.h"
#include "folderholds.h"
#include "hostturns.h"
#include "schedulerswitches.h"
#include "transferslots.h"

#include "downloads/list/downloadactivity.h"
#include "downloads/list/papersbydoi.h"
#include "downloads/list/savenaming.h"
#include "downloads/list/supportingtasks.h"
#include "downloads/list/taskoutcome.h"

#include "core/leftoverfiles.h"
#include "core/secondsclock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class AutoLogin;
class DownloadHistoryBook;
class QTemporaryDir;
class DownloadTableModel;
class SoundPlayer;
class Transfer;
class TransferFactory;
class UserPrompts;
struct DownloadTask;
struct HostAnswer;
struct ProgramValues;
struct TransferHeaders;

// Turns waiting tasks into running transfers. The scheduler tick starts tasks
// in free slots (up to six parallel transfers, or one single-transfer method
// transfer in slot 1), the housekeeping tick keeps the busy flag, the counters
// and the automatic start, re-download and stop rules. Transfers report
// values; the scheduler alone writes them into the tasks, owns the busy flag
// and stops transfers. Every start, in every method, goes through the host
// gate: a host that asked to slow down or refused gets nothing until its
// wait is over, and starts to one host keep the pace of the options.
class DownloadScheduler final : public QObject, public DownloadActivity {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadScheduler)

public:
    static constexpr int kMaxSlots = TransferSlots::kCount;

    // Reads an article's page (its HTML as it arrived, its address, the
    // article's DOI): the supporting files it links, or that a sign-in form
    // came instead. The engine leaves pages to whoever understands them.
    using ArticlePageReader =
        std::function<ArticlePageReading(const QByteArray& html, const QString& pageUrl, const QString& doi)>;

    // parallel makes the transfers of the parallel method; the single-transfer
    // method's come from setSingleTransferFactory. Messages go through prompts:
    // give it prompts that never block inside a tick (QueuedPrompts).
    DownloadScheduler(DownloadTableModel& model, ProgramValues& values, TransferFactory& parallel,
                      SoundPlayer& sounds, UserPrompts& prompts, SecondsClock clock, QObject* parent = nullptr);
    ~DownloadScheduler() override;

    SchedulerSwitches& switches() { return m_switches; }
    const SchedulerSwitches& switches() const { return m_switches; }
    void setAutoLogin(AutoLogin* login) { m_login = login; }
    // The download history: asked before a start, told of every whole file.
    void setHistory(DownloadHistoryBook* history) { m_history = history; }
    void setSingleTransferFactory(TransferFactory* factory) { m_single = factory; }
    // Without a reader an article's page gives no supporting file.
    void setArticlePageReader(ArticlePageReader reader) { m_pageReader = std::move(reader); }
    // The date and time a "Retry-After" date is read against; the real one
    // unless a test drives it.
    void setUtcClock(std::function<QDateTime()> utcNow) { m_hosts.setUtcClock(std::move(utcNow)); }
    const HostGate& hostGate() const { return m_hosts.gate(); }
    HostTurns& hostTurns() { return m_hosts; }
    // The hosts' waits outlive the run in the file at path (see HostTurns).
    void keepHostWaitsIn(const QString& path) { m_hosts.keepWaitsIn(path); }
    // What the status bar says of the hosts' waits now (see hostWaitTextChanged).
    QString hostWaitText() const { return m_hosts.waitText(); }
    // The browser's transfers: method 3 runs its tasks with browser, and the
    // fallback of methods 1 and 2 retries a task the site's bot check refused
    // with retry (which lets the check run on the task's page first). Without
    // them method 3 has nothing to run with and there is no fallback.
    void setBrowserTransferFactories(TransferFactory* browser, TransferFactory* retry)
    {
        m_browser = browser;
        m_browserRetry = retry;
    }

    // The window has loaded: the housekeeping timer runs from now on, until
    // the window closes.
    void startHousekeeping();
    void stopHousekeeping();

    void StartDownloads();
    void StopDownloads();
    void ToggleDownloadMethod();
    void ScheduleTick();
    void HousekeepingTick();
    void UpdateStatusCounters();

    // The single-transfer method's start of the task at this position in
    // slot 1. A task that comes while the slot is still busy goes back to the
    // queue, marked "等待重新下载".
    void StartInetTask(int position);

    bool DownloadsActive() const override;
    bool TransferBusy() const override { return m_transferBusy; }
    bool SchedulerEnabled() const override { return m_scheduleTimer.isActive(); }
    // No transfer is loaded and nothing more will start: every task is
    // settled (the scheduler itself is switched off only by the next
    // housekeeping tick), or the scheduler is off with tasks still waiting.
    // What a program without windows waits for.
    bool RunOver() const;

    double LastFinishTime() const { return m_lastFinishTime; }
    void setLastFinishTime(double seconds) { m_lastFinishTime = seconds; }
    int slotPosition(int slot) const { return m_slots.position(slot); }
    bool slotLoaded(int slot) const { return m_slots.loaded(slot); }
    // The transfer the slot runs; nullptr when it runs none.
    Transfer* slotTransfer(int slot) const { return slotLoaded(slot) ? m_slots[slot].Running.get() : nullptr; }
    int DownloadMethod() const;

    // The values in force changed (method, proxy, size limit): the next start
    // uses them. Switching to the single-transfer method leaves one slot.
    void optionsChanged(int previousMethod);

signals:
    void statusCountersChanged(const QString& text);  // status bar panel 4
    void statusTextChanged(const QString& text);      // status bar panel 2
    void stateTextChanged(const QString& text);       // status bar panel 3: the connection's state
    // Of panel 3's texts, the hosts' waits alone (empty once none waits).
    void hostWaitTextChanged(const QString& text);
    void scrollToTask(int position);
    void schedulerEnabledChanged(bool enabled);       // Shape1
    void startMenuEnabledChanged(bool enabled);       // "开始下载"
    void switchesChanged();                           // ticks cleared by the stop command
    void methodChanged();
    // A transfer ended, whatever the way: finished, failed, skipped or stopped.
    void transferEnded(int position);

private:
    // The tick and the slots (downloadscheduler.cpp).
    void setSchedulerEnabled(bool enabled);
    void methodSwitched();
    int findStartableTask(bool ensureFolders);
    // The tick's starts: one in slot 1, or one per free slot.
    void startTasks();
    // Downloading, progress emptied, scrolled into view when asked.
    void markStarted(int position);
    void StartSlotTask(int slot, int position, const QString& url, const QString& savePath);
    bool loadSlot(int slot, int position, TransferFactory* factory, bool single);
    TransferFactory* slotFactory();
    void unloadSlot(int slot);
    // A name is taken by a file, or by a body on its way to it.
    NameTaken nameTaken() const;
    // Where the task's body goes: for a paper or a supporting file the
    // target its name, folder and the duplicate policy give (the task takes
    // the name chosen), for an article's page a file of the run's own.
    QString chooseSavePath(DownloadTask& task, SaveMoment moment);
    // The steps every ended transfer takes: status text, sounds, the automatic
    // login, the finish time and (with no interval) the next start.
    void finishTransferSteps(int position);
    void refillSoon();
    void playSound(int id);

    // The transfers' answers and the hosts' (downloadscheduleranswers.cpp).
    bool overSizeLimit(qint64 bytes) const;
    void onHeaders(int slot, const TransferHeaders& headers);
    void onProgress(int slot, qint64 bytesRead, qint64 bytesMax);
    void onComplete(int slot, qint64 bytesRead, qint64 bytesMax);
    void onError(int slot, const QString& reason);
    // Ends the slot's transfer with an outcome that is not a received file.
    void endWithOutcome(int slot, TaskOutcome outcome);
    // The body could not be kept, or the host not trusted: the task fails
    // with the reason; a full disk holds its folder.
    void endWithFault(int slot, TaskOutcome outcome, const QString& reason);
    // After a refusal the task is the task it was before the answer's headers.
    void restoreStartName(int slot);
    // 429 or 503: the task waits for its host, or fails past the gate's limits.
    void slowedDown(int slot);
    // A plain 403: the task fails; the third in a row pauses the host.
    void refusedByHost(int slot);
    // The task waits in the queue for its host, its row showing the wait.
    void sendBackForHost(int position);
    // The user answered the bulk question.
    void bulkQuestionAnswered(bool goOn);

    // The browser's retry after a bot check (downloadschedulerbrowserretry.cpp):
    // the task in this slot runs again through the browser, in the same slot
    // at once or from the queue once its host may be asked again; false when
    // it may not.
    bool retryInBrowser(int slot);
    // A browser download that lost its connection runs once more on a fresh
    // page of the same browser transfers; false when it may not.
    bool retryOnFreshPage(int slot);
    // The browser's retry of the task in the slot, into the path (chosen
    // here when empty).
    void startBrowserRetry(int slot, int position, QString path, bool single);

    // Supporting files (downloadschedulersupporting.cpp).
    // A paper arrived whole: its article's page is asked for, when the
    // options want its supporting files.
    void askForSupportingFiles(const DownloadTask& paper);
    // The article's page at position arrived (whole or not): its row becomes
    // the files it links, or says there are none, or stays a web page result
    // that calls the sign-in.
    void readArticlePage(int position, bool whole);
    QString articlePagePath(const DownloadTask& page);

    // The housekeeping tick (downloadschedulerhousekeeping.cpp).
    // Set while a transfer is loaded, cleared once the scheduler is off.
    void updateBusyFlag();

    DownloadTableModel& m_model;
    ProgramValues& m_values;
    TransferFactory& m_parallel;
    SoundPlayer& m_sounds;
    UserPrompts& m_prompts;
    SecondsClock m_clock;
    AutoLogin* m_login = nullptr;
    DownloadHistoryBook* m_history = nullptr;
    TransferFactory* m_single = nullptr;
    TransferFactory* m_browser = nullptr;
    TransferFactory* m_browserRetry = nullptr;
    BrowserRetryBook m_browserRetries;
    HostTurns m_hosts;
    LeftoverSweep m_leftovers;
    PapersByDoi m_papersByDoi; // of the folders looked at in this run
    ArticlePageReader m_pageReader;
    std::unique_ptr<QTemporaryDir> m_pageFolder; // the article pages' bodies, made on first use
    FolderHolds m_folderHolds{m_prompts};

    SchedulerSwitches m_switches;
    TransferSlots m_slots;
    bool m_transferBusy = false;
    double m_lastFinishTime = 0;
    bool m_refillQueued = false;

    QTimer m_scheduleTimer;
    QTimer m_housekeepingTimer;
};
