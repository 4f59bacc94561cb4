// Supporting files: a paper that arrived has its article's page read once,
// through the same slots, host gate and sign-in as any task, and the page's
// row then becomes the files it links.

#include "downloadscheduler.h"

#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/papersbydoi.h"

#include "core/pathfunctions.h"
#include "core/programvalues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

void DownloadScheduler::askForSupportingFiles(const DownloadTask& paper)
{
    if (!m_values.SupportingFiles)
        return;
    // A page listed already (a paper fetched again) is not listed, nor read, twice.
    if (std::optional<DownloadTask> page = ArticlePageTaskFor(paper))
        m_model.AddTask(std::move(*page));
}

QString DownloadScheduler::articlePagePath(const DownloadTask& page)
{
    if (!m_pageFolder) {
        m_pageFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/paperpull-pages-XXXXXX"_s);
        m_pageFolder->setAutoRemove(true);
    }
    // One file a page, named by its address: two pages read at once never share one.
    const QByteArray key = QCryptographicHash::hash(page.Url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_pageFolder->filePath(QString::fromLatin1(key) + u".htm"_s);
}

void DownloadScheduler::readArticlePage(int position, bool whole)
{
    DownloadTask& page = *m_model.list().TaskAt(position);
    // The row has a web page's type only as a sign-in page; what the
    // single-transfer method's headers or a re-download put there goes.
    page.Type.clear();
    const QString path = articlePagePath(page);
    QByteArray html;
    QFile file(path);
    // The page's body stays within the size limit, as every body does.
    if (whole && file.open(QIODevice::ReadOnly))
        html = file.readAll();
    file.close();
    QFile::remove(path);
    if (!whole || html.isEmpty()) {
        SetTaskOutcome(page, TaskOutcome::Failed);
        m_model.taskChanged(position);
        return;
    }
    const ArticlePageReading reading = m_pageReader ? m_pageReader(html, page.Url, DoiOfTask(page))
                                                    : ArticlePageReading{};
    if (reading.SignInPage) {
        // A web page result like a paper's sign-in page: the sign-in runs,
        // and the re-download of web pages reads the page again after it.
        page.Type = u"htm"_s;
        m_model.taskChanged(position);
        return;
    }
    const int listed =
        m_model.replaceTask(position, SupportingFileTasks(page, reading.Files, m_values.SupportingInSubFolder));
    if (listed == 0) {
        // Nothing to fetch and nothing wrong: the row says so and counts as done.
        // The page's own byte counts are no file's.
        DownloadTask& none = *m_model.list().TaskAt(position);
        ClearTaskProgress(none);
        SetTaskOutcome(none, TaskOutcome::NoSupportingFiles);
        m_model.taskChanged(position);
    }
}
