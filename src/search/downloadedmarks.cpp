/*
 * Caches per DOI key whether the download history holds a file for a record, storing "none"
 * answers too, so each DOI is asked once until forget(). LeaveOutDownloaded uses those marks to
 * drop records whose file is still intact.
 */
#include "downloadedmarks.h"

#include "analysislist.h"

#include "core/doi.h"

#include <QSet>

QString DoiOfRecord(const AnalysisRecord& record)
{
    if (!record.Meta.Doi.isEmpty())
        return record.Meta.Doi;
    return doi::OfAddress(record.ArticleUrl, record.ArticleUrl);
}

std::optional<DownloadedMarks::Mark> DownloadedMarks::markOf(const AnalysisRecord& record) const
{
    if (m_history == nullptr)
        return std::nullopt;
    const QString doi = DoiOfRecord(record);
    if (doi.isEmpty())
        return std::nullopt;
    const QString key = doi::Key(doi);
    auto known = m_known.constFind(key);
    if (known != m_known.constEnd())
        return *known;
    // Takes the first intact file in recordedFiles' order; failing that, the first recorded file,
    // marked not intact.
    std::optional<Mark> mark;
    const QList<HistoryFile> files = m_history->recordedFiles(doi);
    for (const HistoryFile& file : files) {
        if (HistoryFileIntact(file)) {
            mark = Mark{file.Path, true};
            break;
        }
    }
    if (!mark && !files.isEmpty())
        mark = Mark{files.front().Path, false};
    // An empty result is cached as well, so a DOI with no history is not asked again.
    m_known.insert(key, mark);
    return mark;
}

int LeaveOutDownloaded(AnalysisList& list, int fromRow, const DownloadedMarks& marks)
{
    // Addresses are gathered first and removed in one removeIf pass, so rows are not removed while
    // the loop reads them.
    QSet<QString> leftOut;
    for (int row = fromRow; row < list.count(); ++row) {
        const AnalysisRecord& record = *list.at(row);
        const std::optional<DownloadedMarks::Mark> mark = marks.markOf(record);
        if (mark && mark->Intact)
            leftOut.insert(record.ArticleUrl);
    }
    if (leftOut.isEmpty())
        return 0;
    return list.removeIf([&](const AnalysisRecord& r) { return leftOut.contains(r.ArticleUrl); });
}
