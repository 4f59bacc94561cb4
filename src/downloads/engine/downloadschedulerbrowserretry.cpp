// The fallback of methods 1 and 2: a task the site's bot check refused runs
// once more through the browser, which lets the check run on the task's page
// first. And a browser download that lost its connection runs once more on a
// fresh page. Each retry is a start like any other, through the host gate.

#include "downloadscheduler.h"

#include "downloads/list/downloadtablemodel.h"
#include "transfers/transfer.h"

#include "core/pathfunctions.h"
#include "core/programvalues.h"

using namespace Qt::Literals::StringLiterals;

bool DownloadScheduler::retryInBrowser(int slot)
{
    Slot& entry = m_slots[slot];
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr || !m_values.BrowserFallback || m_browserRetry == nullptr || entry.Source == m_browser
        || entry.Source == m_browserRetry || m_browserRetries.hadRetry(task->Url))
        return false;
    m_browserRetries.retrying(task->Url);
    // The check's page said nothing about the file: the name and type are
    // the task's own again.
    task->Name = entry.StartName;
    task->Type = entry.StartType;
    const QString path = entry.SavePath;
    const bool single = entry.Single;
    if (m_hosts.secondsUntilStart(task->Url) > 0) {
        // The retry is a start like any other: a host that waits (its pace,
        // its "slow down", its refusals) is not asked again before its time.
        unloadSlot(slot);
        m_browserRetries.deferred(task->Url);
        ClearTaskProgress(*task);
        sendBackForHost(position);
        return true;
    }
    // The retry writes into the same name.
    unloadSlot(slot);
    startBrowserRetry(slot, position, path, single);
    return true;
}

bool DownloadScheduler::retryOnFreshPage(int slot)
{
    const Slot& entry = m_slots[slot];
    const int position = entry.Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    TransferFactory* source = entry.Source;
    if (task == nullptr || source == nullptr || (source != m_browser && source != m_browserRetry)
        || m_browserRetries.hadFreshPage(task->Url))
        return false;
    m_browserRetries.freshPage(task->Url);
    const QString path = entry.SavePath;
    const bool single = entry.Single;
    unloadSlot(slot);
    ClearTaskProgress(*task);
    if (m_hosts.secondsUntilStart(task->Url) > 0) {
        // From the queue once its host may be asked again; through the
        // browser again when that was the fallback's.
        if (source == m_browserRetry)
            m_browserRetries.deferred(task->Url);
        sendBackForHost(position);
        return true;
    }
    if (!loadSlot(slot, position, source, single)) {
        finishTransferSteps(position);
        return true;
    }
    markStarted(position);
    Slot& retry = m_slots[slot];
    retry.SavePath = path;
    retry.BodyPath = path;
    retry.Running->BeginDownload(task->Url, path, task->Referer);
    return true;
}

void DownloadScheduler::startBrowserRetry(int slot, int position, QString path, bool single)
{
    DownloadTask* task = m_model.list().TaskAt(position);
    m_browserRetries.started(task->Url);
    if (path.isEmpty()) {
        // The single-transfer method names the file at the headers; the
        // browser is given it at the start.
        task->Folder = WithTrailingSeparator(EnsureFolder(task->Folder, m_prompts));
        path = chooseSavePath(*task, SaveMoment::AtStart);
    }
    if (!loadSlot(slot, position, m_browserRetry, single)) {
        finishTransferSteps(position);
        return;
    }
    markStarted(position);
    emit statusTextChanged(u"网页验证，浏览器重试:"_s + task->Name);
    Slot& retry = m_slots[slot];
    retry.SavePath = path;
    retry.BodyPath = path;
    retry.Running->BeginDownload(task->Url, path, task->Referer);
}
