/*
 * Keeps a task's display texts in step with its byte counts and outcome. SetTaskBytes and
 * SetTaskSize write the counts and their decimal texts together, and ClearTaskProgress empties
 * both sides. SetTaskOutcome turns an outcome into a state and, through OutcomeProgressText, a
 * Progress text. TaskFractionDone reads the counts back and gives -1 for any pair it cannot use.
 * The other helpers build a task's file path and sort tasks by their type or their empty texts.
 */
#include "downloadtask.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// No separator is added, so Folder must already end with one: Folder "D:/p/", Name "a" and Type
// "pdf" give "D:/p/a.pdf", and an empty Type gives "D:/p/a".
QString TaskFilePath(const DownloadTask& task)
{
    if (task.Type.isEmpty())
        return task.Folder + task.Name;
    return task.Folder + task.Name + u'.' + task.Type;
}

bool IsWebPageResult(const DownloadTask& task)
{
    return task.Type.compare(u"htm"_s, Qt::CaseInsensitive) == 0
        || task.Type.compare(u"html"_s, Qt::CaseInsensitive) == 0;
}

bool IsUntouched(const DownloadTask& task)
{
    return task.Size.isEmpty() && task.Received.isEmpty() && task.Progress.isEmpty();
}

// Rounds up and clamps at zero: 2.1 seconds shows 3, and -4 shows 0.
QString HostWaitText(double seconds)
{
    return u"等待 "_s + QString::number(static_cast<qint64>(std::ceil(std::max(seconds, 0.0)))) + u" 秒"_s;
}

QString OutcomeProgressText(TaskOutcome outcome)
{
    switch (outcome) {
    case TaskOutcome::TooLarge: return QString::fromUtf16(outcometexts::kTooLarge);
    case TaskOutcome::AlreadyThere: return QString::fromUtf16(outcometexts::kAlreadyThere);
    case TaskOutcome::CannotReplace: return QString::fromUtf16(outcometexts::kCannotReplace);
    case TaskOutcome::Cancelled: return QString::fromUtf16(outcometexts::kCancelled);
    case TaskOutcome::BotCheck: return QString::fromUtf16(outcometexts::kBotCheck);
    case TaskOutcome::SlowDownRepeated: return QString::fromUtf16(outcometexts::kSlowDownRepeated);
    case TaskOutcome::SlowDownTooLong: return QString::fromUtf16(outcometexts::kSlowDownTooLong);
    case TaskOutcome::Refused: return QString::fromUtf16(outcometexts::kRefused);
    case TaskOutcome::NoSupportingFiles: return QString::fromUtf16(outcometexts::kNoSupportingFiles);
    case TaskOutcome::DiskFull: return QString::fromUtf16(outcometexts::kDiskFull);
    case TaskOutcome::FolderMissing: return QString::fromUtf16(outcometexts::kFolderMissing);
    case TaskOutcome::FolderNotWritable: return QString::fromUtf16(outcometexts::kFolderNotWritable);
    case TaskOutcome::DriveGone: return QString::fromUtf16(outcometexts::kDriveGone);
    case TaskOutcome::Untrusted: return QString::fromUtf16(outcometexts::kUntrusted);
    case TaskOutcome::None:
    case TaskOutcome::WaitingForHost:
    case TaskOutcome::Completed:
    case TaskOutcome::Failed: return {};
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return {};
}

bool SetTaskBytes(DownloadTask& task, qint64 received, qint64 total)
{
    // Every check comes before any write, so a refusal leaves the task as it was. Refusing a total
    // of 0 also keeps the division below from dividing by zero.
    if (total <= 0 || received < 0 || total < received)
        return false;
    SetTaskSize(task, total);
    task.ReceivedBytes = received;
    task.Received = QString::number(received);
    // Integer division truncates: 999 of 1000 bytes shows "99%", so "100%" appears only when every
    // byte has arrived.
    task.Progress = QString::number(received * 100 / total) + u'%';
    return true;
}

void SetTaskSize(DownloadTask& task, qint64 total)
{
    task.SizeBytes = total;
    task.Size = QString::number(total);
}

void ClearTaskProgress(DownloadTask& task)
{
    task.Size.clear();
    task.Received.clear();
    task.Progress.clear();
    // -1 is the struct's "no count", so afterwards TaskFractionDone gives -1 and IsUntouched is
    // true.
    task.SizeBytes = -1;
    task.ReceivedBytes = -1;
    task.Outcome = TaskOutcome::None;
}

void SetTaskOutcome(DownloadTask& task, TaskOutcome outcome)
{
    task.Outcome = outcome;
    switch (outcome) {
    // None records the outcome alone; State and Progress stay as they were.
    case TaskOutcome::None: return;
    // Returns before the text step, so Progress keeps whatever it showed.
    case TaskOutcome::WaitingForHost: task.State = TaskState::Waiting; return;
    case TaskOutcome::Completed:
    case TaskOutcome::TooLarge:
    case TaskOutcome::NoSupportingFiles:
    case TaskOutcome::AlreadyThere: task.State = TaskState::Completed; break;
    case TaskOutcome::CannotReplace:
    case TaskOutcome::Cancelled:
    case TaskOutcome::BotCheck:
    case TaskOutcome::SlowDownRepeated:
    case TaskOutcome::SlowDownTooLong:
    case TaskOutcome::Refused:
    case TaskOutcome::DiskFull:
    case TaskOutcome::FolderMissing:
    case TaskOutcome::FolderNotWritable:
    case TaskOutcome::DriveGone:
    case TaskOutcome::Untrusted:
    case TaskOutcome::Failed: task.State = TaskState::Failed; break;
    }
    // Completed and Failed have no text, so Progress keeps its last value, such as the "100%" that
    // SetTaskBytes wrote.
    const QString text = OutcomeProgressText(outcome);
    if (!text.isEmpty())
        task.Progress = text;
}

double TaskFractionDone(const DownloadTask& task)
{
    // Example: 512 of 2048 bytes gives 0.25. An unknown or zero size, or more received than the
    // size, gives -1.
    if (task.SizeBytes <= 0 || task.ReceivedBytes < 0 || task.ReceivedBytes > task.SizeBytes)
        return -1;
    return static_cast<double>(task.ReceivedBytes) / static_cast<double>(task.SizeBytes);
}
