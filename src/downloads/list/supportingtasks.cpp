/*
 * Builds and finds the tasks that fetch an article's supporting information. A Paper task leads to
 * an ArticlePage task at its DOI's page. That page's files become SupportingFile tasks. Tasks are
 * tied together by folder, article name and DOI key, matched on each lookup rather than stored.
 * TaskNameToolTip shows that tie in the name column.
 */
#include "supportingtasks.h"

#include "downloadlist.h"
#include "papersbydoi.h"
#include "supportingnaming.h"

#include "core/doi.h"
#include "core/pathfunctions.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

bool belongsTo(const DownloadTask& task, const DownloadTask& article)
{
    // The prefix test admits files in the article's sub-folder. The DOI test keeps apart two
    // articles of the same name. A supporting file's DOI comes from the citation copied from the
    // paper, else from its address.
    return task.Kind == TaskKind::SupportingFile && task.Folder.startsWith(article.Folder)
        && task.ArticleName == article.Name && doi::Key(DoiOfTask(task)) == doi::Key(DoiOfTask(article));
}

} // namespace

std::optional<DownloadTask> ArticlePageTaskFor(const DownloadTask& paper)
{
    if (paper.Kind != TaskKind::Paper)
        return std::nullopt;
    const QString doi = DoiOfTask(paper);
    // A host is needed because the page address takes the paper address's origin.
    if (doi.isEmpty() || QUrl(paper.Url).host().isEmpty())
        return std::nullopt;
    DownloadTask page;
    // At the origin the paper came from; a "#" or "?" in a DOI stays the DOI's.
    page.Url = doi::PageAddress(paper.Url, doi);
    // No type: the row is no file of the user's, unless a sign-in page came.
    page.Name = paper.Name + u" 支持信息"_s;
    page.Folder = paper.Folder;
    // Folder, referer and citation pass on so the page's supporting files resolve to the paper's
    // DOI and folder.
    page.Referer = paper.Referer;
    page.Cited = paper.Cited;
    page.Kind = TaskKind::ArticlePage;
    page.ArticleName = paper.Name;
    return page;
}

std::vector<DownloadTask> SupportingFileTasks(const DownloadTask& page, const std::vector<SupportingFile>& files,
                                              bool inSubFolder)
{
    std::vector<DownloadTask> tasks;
    if (page.Kind != TaskKind::ArticlePage)
        return tasks;
    // Preincrement numbers files from 1 in the page's order.
    int number = 0;
    for (const SupportingFile& file : files) {
        const SupportingFileTarget target = NameSupportingFile(page.ArticleName, file.FileName, ++number, inSubFolder);
        DownloadTask& task = tasks.emplace_back();
        task.Url = file.Address;
        task.Name = target.Name;
        task.Type = target.Type;
        // With the sub-folder option the folder is the page's folder plus the article name, with a
        // trailing separator added.
        task.Folder = target.SubFolder.isEmpty() ? page.Folder : WithTrailingSeparator(page.Folder + target.SubFolder);
        // The page that linked the file becomes its referer.
        task.Referer = page.Url;
        task.Cited = page.Cited;
        task.Kind = TaskKind::SupportingFile;
        task.ArticleName = page.ArticleName;
    }
    return tasks;
}

std::vector<const DownloadTask*> SupportingTasksOf(const DownloadList& list, const DownloadTask& article)
{
    std::vector<const DownloadTask*> found;
    if (article.Kind != TaskKind::Paper)
        return found;
    for (const DownloadTask& task : list.tasks()) {
        if (belongsTo(task, article))
            found.push_back(&task);
    }
    return found;
}

const DownloadTask* ArticleTaskOf(const DownloadList& list, const DownloadTask& supporting)
{
    for (const DownloadTask& task : list.tasks()) {
        // The first listed Paper the supporting file matches.
        if (task.Kind == TaskKind::Paper && belongsTo(supporting, task))
            return &task;
    }
    return nullptr;
}

QString TaskNameToolTip(const DownloadTask& task)
{
    // The citation's title is preferred; ArticleName is the fallback.
    const QString article = task.Cited && !task.Cited->Title.isEmpty() ? task.Cited->Title : task.ArticleName;
    switch (task.Kind) {
    case TaskKind::Paper: return task.Name;
    case TaskKind::ArticlePage: return task.Name + u"\n读取文章页面，查找支持信息文件：\n"_s + article;
    case TaskKind::SupportingFile: return task.Name + u"\n支持信息文件，属于文章：\n"_s + article;
    }
    // Reached only for a Kind outside the enum.
    return task.Name;
}
