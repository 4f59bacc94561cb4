/*
 * The download window's load and close rules without its widgets. load reads the stored settings
 * into the program values and the scheduler's switches, sets the finish time and starts the
 * housekeeping tick. close saves the policy and method, asks the user while work goes on, then
 * stops the tick that load started and every download. listMenuStates turns the scheduler's busy
 * flag and on switch into the right-click menu's states.
 */
#include "downloadwindowcontroller.h"

#include "downloadscontroller.h"

#include "core/appsettings.h"
#include "core/programvalues.h"
#include "core/userprompts.h"

using namespace Qt::Literals::StringLiterals;

QString MethodLabelText(int method)
{
    return u"下载方式："_s + QString::number(method);
}

bool ThreadCountEnabled(int method)
{
    return method != 1;
}

DownloadWindowController::DownloadWindowController(DownloadsController& engine, ProgramValues& values,
                                                   AppSettings& settings, UserPrompts& prompts)
    : m_engine(engine)
    , m_values(values)
    , m_settings(settings)
    , m_prompts(prompts)
{
}

DownloadWindowStart DownloadWindowController::load()
{
    DownloadScheduler& scheduler = m_engine.scheduler();
    m_values.loadFrom(m_settings);
    DownloadWindowStart start;
    start.Method = scheduler.DownloadMethod();
    start.ThreadCountEnabled = ThreadCountEnabled(scheduler.DownloadMethod());
    start.ThreadPosition = start.ThreadCountEnabled ? m_settings.threadPosition() : -1;
    // The count is the selected entry plus one, so entry 2 gives 3 slots; with the single-transfer
    // method the entry is -1, the sum 0, and the count falls back to 1.
    scheduler.switches().ThreadCount = start.ThreadPosition + 1 > 0 ? start.ThreadPosition + 1 : 1;
    start.Policy = DuplicatePolicyFromCaption(m_settings.duplicatePolicy());
    scheduler.switches().Policy = start.Policy;
    scheduler.setLastFinishTime(m_engine.now());
    scheduler.startHousekeeping();
    return start;
}

bool DownloadWindowController::workGoingOn() const
{
    const DownloadScheduler& scheduler = m_engine.scheduler();
    // Every slot up to kMaxSlots is checked, not only the current thread count, so a slot loaded
    // before the count was lowered still counts as work.
    for (int slot = 1; slot <= DownloadScheduler::kMaxSlots; ++slot) {
        if (scheduler.slotLoaded(slot))
            return true;
    }
    return !m_engine.list().AllTasksSettled() || scheduler.SchedulerEnabled();
}

bool DownloadWindowController::close()
{
    DownloadScheduler& scheduler = m_engine.scheduler();
    m_settings.setDuplicatePolicy(DuplicatePolicyCaption(scheduler.switches().Policy));
    m_settings.setDownloadMethod(scheduler.DownloadMethod());
    // The policy and method are already saved above, so a close the user refuses still keeps them.
    if (workGoingOn()
        && !m_prompts.askYesNo(QString::fromUtf16(kCloseWhileDownloading), MessageIcon::Question))
        return false;
    scheduler.stopHousekeeping();
    scheduler.StopDownloads();
    // The single-transfer method shows "1" without choosing an entry: the
    // parallel method's stored count stays for the next time it is used.
    if (ThreadCountEnabled(scheduler.DownloadMethod()))
        m_settings.setThreadPosition(scheduler.switches().ThreadCount - 1);
    return true;
}

ListMenuStates DownloadWindowController::listMenuStates() const
{
    const DownloadScheduler& scheduler = m_engine.scheduler();
    // Busy transfers or an enabled scheduler both count as running: clearing and selecting are
    // then off and only stopping is on, the reverse when idle.
    const bool running = scheduler.TransferBusy() || scheduler.SchedulerEnabled();
    return ListMenuStates{!running, !running, running, !running};
}
