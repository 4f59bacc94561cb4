// The scheduler's answers to its transfers: what the headers say (the file
// the single-transfer method's body goes into, the size rule), progress, a
// body that arrived, and the errors that end a task or send it back to wait
// for its host. Each answer writes the task and frees the slot.

#include "downloadscheduler.h"
#include "historycheck.h"

#include "downloads/list/citationbeside.h"
#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/filetypedetection.h"
#include "transfers/hostrefusal.h"
#include "transfers/transfer.h"

#include "core/contenttype.h"
#include "core/pathfunctions.h"
#include "core/programvalues.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

bool DownloadScheduler::overSizeLimit(qint64 bytes) const
{
    return static_cast<double>(bytes) / 1024.0 / 1024.0 > m_values.MaxFileSizeMB;
}

void DownloadScheduler::onHeaders(int slot, const TransferHeaders& headers)
{
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr) {
        endWithOutcome(slot, TaskOutcome::Failed);
        return;
    }
    if (headers.AnnouncedSize > 0)
        SetTaskSize(*task, headers.AnnouncedSize);
    if (overSizeLimit(headers.AnnouncedSize)) {
        endWithOutcome(slot, TaskOutcome::TooLarge);
        return;
    }
    const QString ext = ContentTypeToExt(ParseContentType(headers.ContentType));
    task->Folder = WithTrailingSeparator(EnsureFolder(task->Folder, m_prompts));
    // A supporting file keeps its own extension whatever the server calls it
    // (a .cif is "text/plain" to many); what arrives is judged by its content.
    if (!ext.isEmpty() && !ext.contains(u'/') && task->Kind != TaskKind::SupportingFile)
        task->Type = ext;
    const QString path = chooseSavePath(*task, SaveMoment::AtHeaders);
    if (FileExists(path))
        QFile::remove(path);
    if (FileExists(path)) {
        const qint64 length = QFileInfo(path).size();
        SetTaskSize(*task, length);
        task->ReceivedBytes = length;
        task->Received = QString::number(length);
        endWithOutcome(slot, TaskOutcome::CannotReplace);
        return;
    }
    Slot& entry = m_slots[slot];
    entry.BodyStarted = true;
    entry.BodyPath = path;
    if (headers.AnnouncedSize > 0) {
        task->ReceivedBytes = 0;
        task->Received = u"0"_s;
    } else {
        entry.SizeUnknown = true;
        task->SizeBytes = -1;
        task->Size = QString::fromUtf16(outcometexts::kSizeUnknown);
    }
    m_model.taskChanged(position);
    entry.Running->SaveInto(path);
}

void DownloadScheduler::onProgress(int slot, qint64 bytesRead, qint64 bytesMax)
{
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr || !SetTaskBytes(*task, bytesRead, bytesMax))
        return;
    if (overSizeLimit(bytesMax)) {
        endWithOutcome(slot, TaskOutcome::TooLarge);
        return;
    }
    m_model.taskProgressed(position);
}

void DownloadScheduler::onComplete(int slot, qint64 bytesRead, qint64 bytesMax)
{
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    const Slot& entry = m_slots[slot];
    const BodySample sample = entry.Running ? entry.Running->bodySample() : BodySample{};
    unloadSlot(slot);
    if (task == nullptr) {
        // The slot is freed all the same, or it would stay taken for good.
        m_lastFinishTime = m_clock();
        return;
    }
    SetTaskBytes(*task, bytesRead, bytesMax);
    m_hosts.served(*task);
    // Whole when every announced byte arrived, as the last counts say.
    const bool whole = task->SizeBytes > 0 && task->ReceivedBytes == task->SizeBytes;
    SetTaskOutcome(*task, whole ? TaskOutcome::Completed : TaskOutcome::Failed);
    if (task->Kind == TaskKind::ArticlePage) {
        readArticlePage(position, whole);
        finishTransferSteps(position);
        return;
    }
    // The transfer saw the body pass; without its sample the file is read.
    if (sample.Length >= 0)
        CorrectTaskFileType(*task, DetectFileTypeFromSample(sample.Head, sample.Tail, sample.Length));
    else
        CorrectTaskFileType(*task);
    // A reference manager then finds the paper's citation beside it; a failed
    // write costs the paper nothing. A supporting file has no citation of its own.
    const bool paperArrived = whole && task->Kind == TaskKind::Paper && !IsWebPageResult(*task);
    if (paperArrived && m_values.CitationBesideFile)
        WriteCitationBesideFile(*task, m_model.list());
    // The article's citation beside it attaches each supporting file that arrives.
    if (whole && task->Kind == TaskKind::SupportingFile && m_values.CitationBesideFile) {
        if (const DownloadTask* article = ArticleTaskOf(m_model.list(), *task))
            WriteCitationBesideFile(*article, m_model.list());
    }
    if (whole)
        RecordArrivalOf(*task, DownloadMethod(), m_history);
    m_model.taskChanged(position);
    if (paperArrived)
        askForSupportingFiles(*task);
    finishTransferSteps(position);
}

void DownloadScheduler::onError(int slot, const QString& reason)
{
    if (const std::optional<TaskOutcome> fault = FaultOutcomeOfReason(reason)) {
        endWithFault(slot, *fault, reason);
        return;
    }
    const HostRefusal refusal = RefusalOfReason(reason);
    if (refusal == HostRefusal::SlowDown) {
        slowedDown(slot);
        return;
    }
    if (refusal == HostRefusal::Refused) {
        refusedByHost(slot);
        return;
    }
    const bool botCheck = refusal == HostRefusal::BotCheck;
    if (botCheck && retryInBrowser(slot))
        return;
    if (reason == QString::fromUtf16(kReasonDownloadStalled) && retryOnFreshPage(slot))
        return;
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    if (botCheck)
        restoreStartName(slot);
    // A whole-body fetch that brought nothing has no counts to show.
    if (task != nullptr && m_slots[slot].SizeUnknown)
        ClearTaskProgress(*task);
    // The check's page is no web page of the site: it counts as a failed
    // check, never as a web page result that would call the sign-in.
    endWithOutcome(slot, botCheck ? TaskOutcome::BotCheck : TaskOutcome::Failed);
}

void DownloadScheduler::restoreStartName(int slot)
{
    // The refusal's page said nothing about the file: the name and type are
    // the task's own again, and no web page result calls the sign-in.
    DownloadTask* task = m_model.list().TaskAt(m_slots[slot].Position);
    if (task == nullptr)
        return;
    const Slot& entry = m_slots[slot];
    task->Name = entry.StartName;
    task->Type = entry.StartType;
}

void DownloadScheduler::endWithOutcome(int slot, TaskOutcome outcome)
{
    const int position = m_slots[slot].Position;
    unloadSlot(slot);
    if (DownloadTask* task = m_model.list().TaskAt(position)) {
        SetTaskOutcome(*task, outcome);
        m_model.taskChanged(position);
    }
    finishTransferSteps(position);
}

void DownloadScheduler::endWithFault(int slot, TaskOutcome outcome, const QString& reason)
{
    const int position = m_slots[slot].Position;
    unloadSlot(slot);
    if (DownloadTask* task = m_model.list().TaskAt(position)) {
        ClearTaskProgress(*task); // nothing of the body was kept
        SetTaskOutcome(*task, outcome);
        task->Progress = reason; // a certificate's fault says which
        m_model.taskChanged(position);
        if (outcome == TaskOutcome::DiskFull)
            m_folderHolds.hold(task->Folder);
    }
    finishTransferSteps(position);
}

void DownloadScheduler::slowedDown(int slot)
{
    const int position = m_slots[slot].Position;
    DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr) {
        endWithOutcome(slot, TaskOutcome::Failed);
        return;
    }
    const HostAnswer answer = m_slots.loaded(slot) ? m_slots[slot].Running->hostAnswer() : HostAnswer{};
    restoreStartName(slot);
    const HostGate::SlowDown verdict = m_hosts.slowedDown(*task, answer);
    unloadSlot(slot);
    ClearTaskProgress(*task);
    if (verdict.FailTask) {
        SetTaskOutcome(*task, verdict.WaitSeconds > HostGate::kLongestWaitSeconds ? TaskOutcome::SlowDownTooLong
                                                                                   : TaskOutcome::SlowDownRepeated);
        m_model.taskChanged(position);
        m_hosts.showWaitText();
        finishTransferSteps(position);
        return;
    }
    sendBackForHost(position);
}

void DownloadScheduler::sendBackForHost(int position)
{
    // Back to the queue, not ended: no result, no sound, no sign-in.
    DownloadTask& task = *m_model.list().TaskAt(position);
    SetTaskOutcome(task, TaskOutcome::WaitingForHost);
    m_hosts.showWaitInRow(task);
    m_model.taskChanged(position);
    m_hosts.showWaitText();
    m_lastFinishTime = m_clock();
    emit transferEnded(position);
    refillSoon();
}

void DownloadScheduler::refusedByHost(int slot)
{
    DownloadTask* task = m_model.list().TaskAt(m_slots[slot].Position);
    restoreStartName(slot);
    if (task != nullptr) {
        ClearTaskProgress(*task); // the refusal's bytes are not the file's
        m_hosts.refused(*task);
    }
    endWithOutcome(slot, TaskOutcome::Refused);
    m_hosts.showWaitText();
}

void DownloadScheduler::bulkQuestionAnswered(bool goOn)
{
    if (!goOn) {
        // What runs finishes; nothing new starts, not even by the automatic
        // start or re-download, as after the stop command.
        m_switches.AutoStart = false;
        m_switches.AutoRedownload = false;
        emit switchesChanged();
        setSchedulerEnabled(false);
    } else if (SchedulerEnabled()) {
        ScheduleTick();
    }
}
