#include "downloadscheduler.h"

#include "historycheck.h"
#include "soundclips.h"

#include "downloads/list/downloadtablemodel.h"
#include "transfers/transfer.h"

#include "core/autologin.h"
#include "core/pathfunctions.h"
#include "core/programvalues.h"
#include "core/textfunctions.h"

#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

DownloadScheduler::DownloadScheduler(DownloadTableModel& model, ProgramValues& values, TransferFactory& parallel,
                                     SoundPlayer& sounds, UserPrompts& prompts, SecondsClock clock, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_values(values)
    , m_parallel(parallel)
    , m_sounds(sounds)
    , m_prompts(prompts)
    , m_clock(std::move(clock))
    , m_hosts(model, values, prompts, m_clock)
{
    m_lastFinishTime = m_clock();
    connect(&m_hosts, &HostTurns::startAllowed, this, [this] {
        if (SchedulerEnabled())
            ScheduleTick();
    });
    connect(&m_hosts, &HostTurns::bulkQuestionAnswered, this, &DownloadScheduler::bulkQuestionAnswered);
    connect(&m_hosts, &HostTurns::waitTextChanged, this, &DownloadScheduler::stateTextChanged);
    connect(&m_hosts, &HostTurns::waitTextChanged, this, &DownloadScheduler::hostWaitTextChanged);
    m_scheduleTimer.setInterval(1000);
    m_housekeepingTimer.setInterval(1000);
    connect(&m_scheduleTimer, &QTimer::timeout, this, &DownloadScheduler::ScheduleTick);
    connect(&m_housekeepingTimer, &QTimer::timeout, this, &DownloadScheduler::HousekeepingTick);
    if (m_values.DownloadMethod == 1)
        m_switches.ThreadCount = 1;
}

DownloadScheduler::~DownloadScheduler()
{
    for (int slot = 1; slot <= kMaxSlots; ++slot)
        unloadSlot(slot);
}

int DownloadScheduler::DownloadMethod() const
{
    return EffectiveMethod(m_values.DownloadMethod);
}

bool DownloadScheduler::RunOver() const
{
    return !m_slots.anyLoaded()
        && (m_model.list().AllTasksSettled() || !SchedulerEnabled()
            || m_folderHolds.holdsEveryWaitingTask(m_model.list()));
}

bool DownloadScheduler::DownloadsActive() const
{
    return m_slots.anyLoaded() || SchedulerEnabled();
}

void DownloadScheduler::setSchedulerEnabled(bool enabled)
{
    if (enabled == m_scheduleTimer.isActive())
        return;
    if (enabled)
        m_scheduleTimer.start();
    else
        m_scheduleTimer.stop();
    emit schedulerEnabledChanged(enabled);
}

void DownloadScheduler::StartDownloads()
{
    m_browserRetries.clear();
    m_papersByDoi.forget();
    m_folderHolds.releaseAll(); // the user acted on a full disk

    m_hosts.newRun();
    setSchedulerEnabled(true);
    // The first tick at once, not a second from now.
    ScheduleTick();
}

void DownloadScheduler::StopDownloads()
{
    m_switches.AutoStart = false;
    m_switches.AutoRedownload = false;
    emit switchesChanged();
    setSchedulerEnabled(false);
    DownloadList& list = m_model.list();
    std::vector<int> stopped;
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        if (!slotLoaded(slot))
            continue;
        const int position = m_slots[slot].Position;
        // A body that was on its way shows that it was cancelled.
        DownloadTask* task = list.TaskAt(position);
        if (task != nullptr && m_slots[slot].BodyStarted)
            SetTaskOutcome(*task, TaskOutcome::Cancelled);
        unloadSlot(slot);
        stopped.push_back(position);
    }
    for (int p = 1; p <= list.count(); ++p) {
        if (list.TaskAt(p)->State == TaskState::Downloading)
            SetTaskOutcome(*list.TaskAt(p), TaskOutcome::Failed);
    }
    m_transferBusy = false;
    m_model.tasksChanged(1, list.count());
    if (!stopped.empty())
        m_lastFinishTime = m_clock();
    for (const int position : stopped)
        emit transferEnded(position);
}

void DownloadScheduler::ToggleDownloadMethod()
{
    // Between the single transfer and the slots; from the browser's method
    // to the single transfer, as from the parallel one.
    m_values.DownloadMethod = DownloadMethod() == 1 ? 2 : 1;
    methodSwitched();
}

void DownloadScheduler::optionsChanged(int previousMethod)
{
    if (DownloadMethod() != EffectiveMethod(previousMethod))
        methodSwitched();
}

void DownloadScheduler::methodSwitched()
{
    m_switches.ThreadCount = 1;
    // The parallel method keeps the busy flag while the scheduler runs; the
    // single-transfer method would read it as its one transfer still running
    // and never start again.
    m_transferBusy = m_slots.anyLoaded();
    emit methodChanged();
}

int DownloadScheduler::findStartableTask(bool ensureFolders)
{
    DownloadList& list = m_model.list();
    // Hosts the gate holds back: their tasks are passed over at once, so a
    // long list for a waiting host costs no folder or file look each tick,
    // and tasks for other hosts go on.
    QSet<QString> held;
    for (int p = 1; p <= list.count(); ++p) {
        DownloadTask& task = *list.TaskAt(p);
        if (task.State != TaskState::Waiting)
            continue;
        const QString host = HostGate::hostOf(task.Url);
        if (held.contains(host))
            continue;
        if (!m_hosts.mayStart(host)) {
            held.insert(host);
            continue;
        }
        if (m_folderHolds.holds(task.Folder))
            continue;
        task.Name = SafeFileName(task.Name);
        if (ensureFolders)
            task.Folder = EnsureFolder(task.Folder, m_prompts);
        task.Folder = WithTrailingSeparator(task.Folder);
        m_leftovers.beforeFirstStartIn(task.Folder);
        // An article's page is read into a file of the run's own: no name
        // of the user's folder, no policy.
        if (task.Kind == TaskKind::ArticlePage)
            return p;
        // Another task's body on its way to the same name: this one waits
        // for its end, then skips, overwrites or numbers as the policy says.
        if (m_switches.Policy != DuplicatePolicy::Rename
            && m_slots.bodyOnItsWayTo(TargetFilePath(task.Folder, task.Name, task.Type)))
            continue;
        // A paper the history has, its file still there, is not asked for again.
        if (task.Kind == TaskKind::Paper
            && !CheckHistory(task, m_switches.Policy, m_values.SkipPapersInHistory, m_history)) {
            m_model.taskChanged(p);
            continue;
        }
        // Under "跳过" a paper that is there under another name is known by
        // its DOI; a supporting file carries its article's DOI, not its own.
        if (CheckExistingFile(task, m_switches.Policy)
            && (m_switches.Policy != DuplicatePolicy::Skip || task.Kind != TaskKind::Paper
                || CheckPaperByDoi(task, m_papersByDoi)))
            return p;
        m_model.taskChanged(p); // skipped as already there
    }
    return 0;
}

void DownloadScheduler::ScheduleTick()
{
    DownloadList& list = m_model.list();
    if (list.isEmpty()) {
        setSchedulerEnabled(false);
        return;
    }
    // With no interval there is nothing to wait for, not even within the same instant.
    if (m_switches.IntervalSeconds > 0 && ClockDistance(m_lastFinishTime, m_clock()) <= m_switches.IntervalSeconds)
        return;
    m_hosts.beginTick();
    startTasks();
    // A host held back by its pace may start again before the next tick.
    m_hosts.endTick(SchedulerEnabled());
}

void DownloadScheduler::startTasks()
{
    DownloadList& list = m_model.list();
    if (DownloadMethod() == 1) {
        if (m_transferBusy || m_single == nullptr)
            return;
        const int position = findStartableTask(false);
        if (position == 0)
            return;
        if (m_browserRetries.isDue(list.TaskAt(position)->Url)) {
            startBrowserRetry(1, position, QString(), true);
            return;
        }
        markStarted(position);
        StartInetTask(position);
        return;
    }

    const int slotCount = std::clamp(m_switches.ThreadCount, 1, kMaxSlots);
    for (int slot = 1; slot <= slotCount; ++slot) {
        if (slotLoaded(slot))
            continue;
        const int position = findStartableTask(true);
        if (position == 0)
            continue;
        DownloadTask& task = *list.TaskAt(position);
        const QString path = chooseSavePath(task, SaveMoment::AtStart);
        StartSlotTask(slot, position, task.Url, path);
    }
}

void DownloadScheduler::markStarted(int position)
{
    m_model.list().SetState(position, TaskState::Downloading);
    if (m_switches.AutoLocate)
        emit scrollToTask(position);
    m_model.list().ClearProgress(position);
    m_model.taskChanged(position);
}

bool DownloadScheduler::loadSlot(int slot, int position, TransferFactory* factory, bool single)
{
    m_slots[slot].Position = position;
    std::unique_ptr<Transfer> transfer = factory != nullptr ? factory->createTransfer() : nullptr;
    Transfer* raw = transfer.get();
    if (raw == nullptr) {
        m_model.list().SetState(position, TaskState::Failed);
        m_model.taskChanged(position);
        return false;
    }
    const DownloadTask& task = *m_model.list().TaskAt(position);
    m_hosts.started(task);
    m_slots[slot] = Slot{std::move(transfer), single, false, false, factory, {}, task.Name, task.Type, {}, position};
    m_transferBusy = true;
    connect(raw, &Transfer::HeadersReceived, this, [this, slot](const TransferHeaders& h) { onHeaders(slot, h); });
    connect(raw, &Transfer::DownloadProgress, this,
            [this, slot](qint64 read, qint64 max, const QString&) { onProgress(slot, read, max); });
    connect(raw, &Transfer::DownloadComplete, this,
            [this, slot](qint64 read, qint64 max, const QString&) { onComplete(slot, read, max); });
    connect(raw, &Transfer::DownloadError, this,
            [this, slot](const QString& reason, const QString&) { onError(slot, reason); });
    connect(raw, &Transfer::StateChanged, this, [this](int, const QString& text) { emit stateTextChanged(text); });
    return true;
}

TransferFactory* DownloadScheduler::slotFactory()
{
    // Method 3 without a browser has nothing to run with: its tasks fail
    // rather than go quietly another way.
    return DownloadMethod() == 3 ? m_browser : &m_parallel;
}

void DownloadScheduler::StartSlotTask(int slot, int position, const QString& url, const QString& savePath)
{
    if (m_browserRetries.isDue(url)) {
        startBrowserRetry(slot, position, savePath, false);
        return;
    }
    if (!loadSlot(slot, position, slotFactory(), false))
        return;
    markStarted(position);
    Slot& entry = m_slots[slot];
    entry.SavePath = savePath;
    entry.BodyPath = savePath;
    entry.Running->BeginDownload(url, savePath, m_model.list().TaskAt(position)->Referer);
}

void DownloadScheduler::StartInetTask(int position)
{
    DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr)
        return;
    if (slotLoaded(1) || m_transferBusy) {
        // The one client is still busy: the task goes back in the queue.
        task->State = TaskState::Waiting;
        task->Size = QString::fromUtf16(outcometexts::kWaitingAgain);
        task->SizeBytes = -1;
        m_model.taskChanged(position);
        return;
    }
    if (!loadSlot(1, position, m_single, true))
        return;
    emit statusTextChanged(u"正在下载:"_s + task->Name);
    // The file is chosen once the headers have said what arrives.
    m_slots[1].Running->BeginDownload(task->Url, QString(), task->Referer);
}

void DownloadScheduler::unloadSlot(int slot)
{
    if (!m_slots.loaded(slot))
        return;
    Slot entry = m_slots.takeOut(slot);
    if (entry.Single)
        m_transferBusy = false; // the single-transfer method runs one transfer at a time
    Transfer* raw = entry.Running.release();
    raw->disconnect(this);
    raw->Cancel();
    // Deleted from the event loop: this may run inside one of its own signals.
    raw->deleteLater();
}

QString DownloadScheduler::chooseSavePath(DownloadTask& task, SaveMoment moment)
{
    if (task.Kind == TaskKind::ArticlePage)
        return articlePagePath(task);
    const SavePath target = ChooseSaveTarget(task, m_switches.Policy, moment, nameTaken());
    task.Name = target.Name;
    ExpectArrivalOf(task, target.Path, DownloadMethod(), m_history);
    return target.Path;
}

NameTaken DownloadScheduler::nameTaken() const
{
    // A body on its way has no file under its name until it is whole, so
    // the names the running transfers will take count as taken.
    return [this](const QString& path) { return FileExists(path) || m_slots.bodyOnItsWayTo(path); };
}

void DownloadScheduler::finishTransferSteps(int position)
{
    const DownloadTask* task = m_model.list().TaskAt(position);
    if (task != nullptr) {
        emit statusTextChanged(u"完成下载:"_s + task->Name);
        if (m_switches.Sounds) {
            if (IsWebPageResult(*task))
                playSound(kSoundWebPage);
            if (task->State == TaskState::Failed)
                playSound(kSoundFailed);
        }
        if (m_switches.AutoLogin && IsWebPageResult(*task) && m_login != nullptr)
            m_login->LoginToSite(true);
    }
    m_lastFinishTime = m_clock();
    emit transferEnded(position);
    refillSoon();
}

void DownloadScheduler::refillSoon()
{
    // With no interval a freed slot is filled at once, not at the next tick:
    // a list of small files would otherwise start one file per slot a second.
    if (m_switches.IntervalSeconds != 0 || !SchedulerEnabled() || m_refillQueued)
        return;
    m_refillQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refillQueued = false;
        if (SchedulerEnabled())
            ScheduleTick();
    });
}

void DownloadScheduler::playSound(int id)
{
    m_sounds.PlayNotifySound(id);
}
