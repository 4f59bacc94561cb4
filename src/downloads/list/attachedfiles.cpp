#include "attachedfiles.h"

#include "downloadlist.h"
#include "downloadtask.h"
#include "supportingtasks.h"

#include <QFileInfo>

namespace {

// The task's file, when it arrived as a file and not as a web page.
void appendArrivedFile(const DownloadTask& task, QStringList& files)
{
    if (task.State != TaskState::Completed || IsWebPageResult(task))
        return;
    const QFileInfo file(TaskFilePath(task));
    if (file.isFile())
        files.append(file.absoluteFilePath());
}

} // namespace

QStringList AttachedFiles(const DownloadTask& article, const DownloadList& list)
{
    QStringList files;
    appendArrivedFile(article, files);
    // Its supporting files after it, in the list's order, once they are here.
    if (!files.isEmpty()) {
        for (const DownloadTask* supporting : SupportingTasksOf(list, article))
            appendArrivedFile(*supporting, files);
    }
    return files;
}

std::optional<CitedArticle> CitationWithFiles(const DownloadTask& article, const DownloadList& list)
{
    if (!article.Cited)
        return std::nullopt;
    CitedArticle cited = *article.Cited;
    cited.Files = AttachedFiles(article, list);
    return cited;
}
