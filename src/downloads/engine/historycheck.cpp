/*
 * Ties the download history into a task's life: CheckHistory may end a task before its start with
 * a file the history already has, ExpectArrivalOf notes a body before it is put in place, and
 * RecordArrivalOf writes the arrival with size and SHA-256 afterwards. Each does nothing without a
 * history book, and only tasks with a DOI reach the book.
 */
#include "historycheck.h"

#include "downloads/list/downloadtask.h"
#include "downloads/list/papersbydoi.h"
#include "history/historybook.h"
#include "history/historytexts.h"

#include "core/pathfunctions.h"

#include <QFileInfo>

bool CheckHistory(DownloadTask& task, DuplicatePolicy policy, bool checkOn, DownloadHistoryBook* history)
{
    if (history == nullptr || !checkOn || policy == DuplicatePolicy::Overwrite)
        return true;
    const std::optional<HistoryFile> file = FileStillThere(*history, DoiOfTask(task));
    if (!file)
        return true;
    // The row is pointed at the recorded file, its parts split from the path: "/d/a.b.pdf" gives
    // folder "/d/", Name "a.b" and Type "pdf".
    const QFileInfo there(file->Path);
    task.Folder = WithTrailingSeparator(there.absolutePath());
    task.Name = there.completeBaseName();
    task.Type = there.suffix();
    MarkAlreadyThere(task, file->Path);
    task.Progress = QString::fromUtf16(historytexts::kAlreadyHave);
    return false;
}

namespace {

// What the history keeps of the task's file at path, its size and digest aside.
HistoryArrival arrivalOf(const DownloadTask& task, const QString& path, int method)
{
    HistoryArrival arrival;
    arrival.Path = QFileInfo(path).absoluteFilePath();
    arrival.Doi = DoiOfTask(task);
    // The citation's title when it has a non-empty one, otherwise the task's name.
    arrival.Title = task.Cited && !task.Cited->Title.isEmpty() ? task.Cited->Title : task.Name;
    arrival.At = QDateTime::currentDateTimeUtc();
    arrival.Url = task.Url;
    arrival.Method = QString::number(method);
    arrival.Cited = task.Cited;
    arrival.Supporting = task.Kind == TaskKind::SupportingFile;
    return arrival;
}

} // namespace

void ExpectArrivalOf(const DownloadTask& task, const QString& path, int method, DownloadHistoryBook* history)
{
    // Article pages and empty paths are never announced; an arrival without a DOI is dropped
    // below.
    if (history == nullptr || task.Kind == TaskKind::ArticlePage || path.isEmpty())
        return;
    const HistoryArrival arrival = arrivalOf(task, path, method);
    if (!arrival.Doi.isEmpty())
        history->expectArrival(arrival);
}

void RecordArrivalOf(const DownloadTask& task, int method, DownloadHistoryBook* history)
{
    if (history == nullptr || IsWebPageResult(task) || task.Kind == TaskKind::ArticlePage)
        return;
    HistoryArrival arrival = arrivalOf(task, TaskFilePath(task), method);
    const QFileInfo file(arrival.Path);
    // The path comes from TaskFilePath; no DOI, a missing file or a folder there records nothing.
    if (arrival.Doi.isEmpty() || !file.isFile())
        return;
    arrival.Size = file.size();
    arrival.Sha256 = FileSha256(arrival.Path);
    history->recordArrival(arrival);
}
