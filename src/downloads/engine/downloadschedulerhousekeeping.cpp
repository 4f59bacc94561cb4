// The housekeeping tick, once a second while the download window is open:
// the counters, the rows' waits, the busy flag, and the automatic start,
// re-download and stop rules (decided by DecideHousekeeping).

#include "downloadscheduler.h"

#include "housekeeping.h"
#include "hostwaittexts.h"
#include "soundclips.h"

#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/requeue.h"

#include <algorithm>

void DownloadScheduler::startHousekeeping()
{
    m_housekeepingTimer.start();
}

void DownloadScheduler::stopHousekeeping()
{
    m_housekeepingTimer.stop();
}

void DownloadScheduler::UpdateStatusCounters()
{
    emit statusCountersChanged(StatusCountersText(m_model.list().CountByState()));
}

void DownloadScheduler::HousekeepingTick()
{
    DownloadList& list = m_model.list();
    const HousekeepingVerdict verdict
        = DecideHousekeeping({list.AllTasksSettled(), SchedulerEnabled(), list.CountUntouchedTasks()}, m_switches);
    emit startMenuEnabledChanged(verdict.StartMenuEnabled);
    if (verdict.SwitchOff)
        setSchedulerEnabled(false);
    if (verdict.FinishedSound)
        playSound(kSoundFinished);
    // The running mark follows the scheduler.
    emit schedulerEnabledChanged(verdict.EnabledAfterSettling);
    updateBusyFlag();
    UpdateStatusCounters();
    m_hosts.showWaits();
    if (verdict.AutoStart)
        setSchedulerEnabled(true);
    if (verdict.RequeueFailed)
        RequeueFailedTasks(m_model);
    if (verdict.RequeueWebPages)
        RequeueWebPageTasks(m_model);
    if (verdict.SwitchOnAfterRequeue)
        setSchedulerEnabled(true);
    // Too many bad results: stop starting more (running ones go on).
    if (StopsForBadResults(m_switches, SchedulerEnabled(), list.CountBadResults())) {
        setSchedulerEnabled(false);
        if (m_switches.Sounds)
            playSound(kSoundFinished);
    }
}

void DownloadScheduler::updateBusyFlag()
{
    if (DownloadMethod() == 1) {
        if (!slotLoaded(1) && !SchedulerEnabled())
            m_transferBusy = false;
        return;
    }
    const int slotCount = std::clamp(m_switches.ThreadCount, 1, kMaxSlots);
    for (int slot = 1; slot <= slotCount; ++slot) {
        if (slotLoaded(slot))
            m_transferBusy = true;
    }
    if (!SchedulerEnabled())
        m_transferBusy = false;
}
