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
    const QFileInfo there(file->Path);
    task.Folder = WithTrailingSeparator(there.absolutePath());
    task.Name = there.completeBaseName();
    task.Type = there.suffix();
    MarkAlreadyThere(task, file->Path);
    task.Progress = QString::fromUtf16(historytexts::kAlreadyHave);
    return false;
}

void RecordArrivalOf(const DownloadTask& task, int method, DownloadHistoryBook* history)
{
    if (history == nullptr || IsWebPageResult(task))
        return;
    const QString doi = DoiOfTask(task);
    if (doi.isEmpty())
        return;
    HistoryArrival arrival;
    arrival.Path = QFileInfo(TaskFilePath(task)).absoluteFilePath();
    const QFileInfo file(arrival.Path);
    if (!file.isFile())
        return;
    arrival.Doi = doi;
    arrival.Title = task.Cited && !task.Cited->Title.isEmpty() ? task.Cited->Title : task.Name;
    arrival.Size = file.size();
    arrival.Sha256 = FileSha256(arrival.Path);
    arrival.At = QDateTime::currentDateTimeUtc();
    arrival.Url = task.Url;
    arrival.Method = QString::number(method);
    arrival.Cited = task.Cited;
    arrival.Supporting = task.Kind == TaskKind::SupportingFile;
    history->recordArrival(arrival);
}
