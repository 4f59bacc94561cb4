/*
 * Turns finished download tasks into the fetch command's output. ResultOf folds each TaskOutcome
 * into one of seven FetchResults, and FetchTally counts them. FinishedLine and FinishedJson
 * describe one task, while SummaryText and ProgressBarLine describe the whole run. Reasons are the
 * list's own outcome texts, so the command reports what the download list shows.
 */
#include "fetchreport.h"

#include "downloads/list/downloadtask.h"
#include "downloads/list/papersbydoi.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QString resultWord(FetchResult result)
{
    switch (result) {
    case FetchResult::Fetched:
        return u"fetched"_s;
    case FetchResult::AlreadyThere:
        return u"already-there"_s;
    case FetchResult::SignInPage:
        return u"sign-in-page"_s;
    case FetchResult::TooLarge:
        return u"too-large"_s;
    case FetchResult::Refused:
        return u"refused"_s;
    case FetchResult::Failed:
        return u"failed"_s;
    case FetchResult::NotStarted:
        return u"not-started"_s;
    }
    // Reached only for a value outside the enum, which gets an empty word.
    return {};
}

// The file where one is on disk; the address otherwise.
QString whatOf(const DownloadTask& task, FetchResult result)
{
    switch (result) {
    case FetchResult::Fetched:
    case FetchResult::AlreadyThere:
    case FetchResult::SignInPage:
        // A sign-in page is a completed task whose saved body is a web page, so it too has a file
        // to name.
        return TaskFilePath(task);
    default:
        return task.Url;
    }
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes to one decimal: 1572864 bytes gives "1.5 MB".
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + u" MB"_s;
}

QString minutesAndSeconds(double seconds)
{
    // Negative times clamp to zero and fractions round up: 61.2 seconds gives "1:02".
    const qint64 whole = static_cast<qint64>(std::ceil(std::max(seconds, 0.0)));
    return u"%1:%2"_s.arg(whole / 60).arg(whole % 60, 2, 10, QChar(u'0'));
}

// The list's own words for why a task ended as it did. An untrusted host's
// row says which fault it was: the certificate's, or a step down to http.
QString reasonOf(const DownloadTask& task)
{
    // An Untrusted row's Progress names the specific fault; an empty one falls back to the
    // outcome's general text.
    if (task.Outcome == TaskOutcome::Untrusted && !task.Progress.isEmpty())
        return task.Progress;
    return OutcomeProgressText(task.Outcome);
}

} // namespace

FetchResult ResultOf(const DownloadTask& task)
{
    switch (task.Outcome) {
    case TaskOutcome::Completed:
        // A completed body that is a web page counts as a sign-in page, not a paper.
        return IsWebPageResult(task) ? FetchResult::SignInPage : FetchResult::Fetched;
    case TaskOutcome::AlreadyThere:
        return FetchResult::AlreadyThere;
    case TaskOutcome::TooLarge:
        return FetchResult::TooLarge;
    case TaskOutcome::Refused:
    case TaskOutcome::BotCheck:
    case TaskOutcome::SlowDownRepeated:
    case TaskOutcome::SlowDownTooLong:
        return FetchResult::Refused;
    case TaskOutcome::CannotReplace:
    case TaskOutcome::Cancelled:
    case TaskOutcome::DiskFull:
    case TaskOutcome::FolderMissing:
    case TaskOutcome::FolderNotWritable:
    case TaskOutcome::DriveGone:
    case TaskOutcome::Untrusted:
    case TaskOutcome::Failed:
        return FetchResult::Failed;
    case TaskOutcome::None:
    case TaskOutcome::WaitingForHost:
    case TaskOutcome::NoSupportingFiles: // an article's page, no file of its own
        break;
    }
    // Outcomes with no result of their own fall back to the task's state: a failed state is
    // Failed, and anything else, such as a task still waiting for its host when the run ends, is
    // NotStarted.
    return task.State == TaskState::Failed ? FetchResult::Failed : FetchResult::NotStarted;
}

void FetchTally::count(FetchResult result)
{
    switch (result) {
    case FetchResult::Fetched:
        ++Fetched;
        break;
    case FetchResult::AlreadyThere:
        ++AlreadyThere;
        break;
    case FetchResult::SignInPage:
        ++SignInPages;
        break;
    case FetchResult::TooLarge:
        ++TooLarge;
        break;
    case FetchResult::Refused:
        ++Refused;
        break;
    case FetchResult::Failed:
        ++Failed;
        break;
    case FetchResult::NotStarted:
        ++NotStarted;
        break;
    }
}

int FetchTally::total() const
{
    return Fetched + AlreadyThere + SignInPages + TooLarge + Refused + Failed + NotStarted;
}

QString FinishedLine(const DownloadTask& task)
{
    const FetchResult result = ResultOf(task);
    // The word is padded to 14 characters so the paths and addresses line up; the longest word,
    // "already-there", has 13.
    QString line = resultWord(result).leftJustified(14) + u' ' + whatOf(task, result);
    // The list's own words for why, where the word above is not all there is.
    if (result == FetchResult::Refused || result == FetchResult::Failed) {
        const QString why = reasonOf(task);
        if (!why.isEmpty())
            line += u" ("_s + why + u')';
    }
    return line;
}

QJsonObject FinishedJson(const DownloadTask& task)
{
    const FetchResult result = ResultOf(task);
    QJsonObject object{{u"url"_s, task.Url},
                       {u"doi"_s, DoiOfTask(task)},
                       {u"result"_s, resultWord(result)},
                       {u"file"_s, whatOf(task, result) == task.Url ? QString() : TaskFilePath(task)}};
    if (result == FetchResult::Fetched)
        object.insert(u"bytes"_s, static_cast<double>(task.ReceivedBytes));
    const QString why = reasonOf(task);
    // AlreadyThere leaves its text out, since the result word already says it.
    if (!why.isEmpty() && result != FetchResult::AlreadyThere)
        object.insert(u"reason"_s, why);
    return object;
}

QString SummaryText(const FetchTally& tally, const QString& folder, bool bulkDeclined, bool interrupted)
{
    QString text = u"%1 fetched, %2 already there, %3 sign-in pages, %4 too large, %5 refused, %6 failed"_s
                       .arg(tally.Fetched)
                       .arg(tally.AlreadyThere)
                       .arg(tally.SignInPages)
                       .arg(tally.TooLarge)
                       .arg(tally.Refused)
                       .arg(tally.Failed);
    if (tally.NotStarted > 0)
        text += u", %1 not started"_s.arg(tally.NotStarted);
    text += u" — in "_s + folder + u'\n';
    if (interrupted)
        text += u"Stopped by the user: what was on its way was left out, never kept half.\n"_s;
    if (bulkDeclined)
        text += u"Stopped before going past 200 files from one site within an hour: run again with --allow-bulk "
                "(or answer y on a terminal) to go on.\n"_s;
    if (tally.SignInPages > 0)
        text += u"Sign-in pages came instead of papers: sign in to the site in Paperpull's \"网页登录\" panel "
                "(download window), then run again; this command uses that sign-in.\n"_s;
    return text;
}

QString ProgressBarLine(int done, int total, qint64 bytes, double seconds)
{
    QString line = u"[%1/%2] %3"_s.arg(done).arg(total).arg(megabytes(bytes));
    // The speed is the average over the whole run, left out at zero seconds to avoid dividing by
    // zero.
    if (seconds > 0)
        line += u"  "_s + megabytes(static_cast<qint64>(static_cast<double>(bytes) / seconds)) + u"/s"_s;
    if (done > 0 && done < total)
        line += u"  about "_s + minutesAndSeconds(seconds / done * (total - done)) + u" left"_s;
    return line;
}
