#include "attachedfiles.h"

#include "downloadlist.h"
#include "downloadtask.h"

#include <QFileInfo>

QStringList AttachedFiles(const DownloadTask& article, const DownloadList& list)
{
    Q_UNUSED(list) // the files that belong to the article are tasks of the list too
    QStringList files;
    if (article.State == TaskState::Completed && !IsWebPageResult(article)) {
        const QString path = TaskFilePath(article);
        if (QFileInfo(path).isFile())
            files.append(QFileInfo(path).absoluteFilePath());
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
