/*
 * Holds save folders whose disk ran full, keyed by a cleaned path with forward slashes, so two
 * spellings of one folder share one entry and one message. FaultOutcomeOfReason maps a transfer's
 * failure reason onto a task outcome, save faults first, then certificate or downgrade reasons.
 */
#include "folderholds.h"

#include "downloads/list/downloadlist.h"
#include "transfers/certificatefault.h"
#include "transfers/savefault.h"

#include "core/userprompts.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

QString FolderHolds::key(const QString& folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

void FolderHolds::hold(const QString& folder)
{
    const QString held = key(folder);
    // An empty folder is never held, and a folder already held is not announced a second time.
    if (held.isEmpty() || m_held.contains(held))
        return;
    m_held.insert(held);
    m_prompts.showMessage(message(QDir::toNativeSeparators(held)), MessageIcon::Warning);
}

bool FolderHolds::holds(const QString& folder) const
{
    return !m_held.isEmpty() && m_held.contains(key(folder));
}

bool FolderHolds::holdsEveryWaitingTask(const DownloadList& list) const
{
    if (m_held.isEmpty())
        return false;
    // Without this flag an empty queue would count as all held; with no waiting task the answer is
    // false.
    bool anyWaiting = false;
    for (const DownloadTask& task : list.tasks()) {
        if (task.State != TaskState::Waiting)
            continue;
        if (!holds(task.Folder))
            return false;
        anyWaiting = true;
    }
    return anyWaiting;
}

QString FolderHolds::message(const QString& folder)
{
    return u"磁盘空间不足：%1\n保存到此文件夹的下载已暂停，其他文件夹的下载继续。"
           u"请腾出空间或改选保存文件夹，然后点“开始下载”继续。"_s.arg(folder);
}

std::optional<TaskOutcome> FaultOutcomeOfReason(const QString& reason)
{
    switch (SaveFaultOfReason(reason)) {
    case SaveFault::DiskFull: return TaskOutcome::DiskFull;
    case SaveFault::FolderMissing: return TaskOutcome::FolderMissing;
    case SaveFault::FolderNotWritable: return TaskOutcome::FolderNotWritable;
    case SaveFault::DriveGone: return TaskOutcome::DriveGone;
    case SaveFault::None:
    case SaveFault::Other: break;
    }
    // Only reasons that are no save fault (None or Other) reach the trust checks.
    if (IsCertificateReason(reason) || IsDowngradeReason(reason))
        return TaskOutcome::Untrusted;
    return std::nullopt;
}
