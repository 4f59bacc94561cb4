#include "historyexport.h"

#include "core/doi.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// One citation a DOI, in the order the entries come, carrying every file of
// it the entries name: a paper and its supporting files are one work.
std::vector<CitedArticle> citationsWithFiles(const std::vector<HistoryEntry>& entries)
{
    std::vector<CitedArticle> articles;
    QHash<QString, size_t> byDoi;
    for (const HistoryEntry& e : entries) {
        const QString key = doi::Key(e.Doi);
        const auto known = key.isEmpty() ? byDoi.constEnd() : byDoi.constFind(key);
        if (known != byDoi.constEnd()) {
            articles[*known].Files.append(e.Path);
            continue;
        }
        CitedArticle article = CitationOfEntry(e);
        article.Files = {e.Path};
        if (!key.isEmpty())
            byDoi.insert(key, articles.size());
        articles.push_back(std::move(article));
    }
    return articles;
}

} // namespace

CitedArticle CitationOfEntry(const HistoryEntry& entry)
{
    CitedArticle article = entry.Cited.value_or(CitedArticle{});
    if (article.Title.isEmpty())
        article.Title = entry.Title;
    if (article.Url.isEmpty())
        article.Url = entry.Url;
    if (article.Meta.Doi.isEmpty())
        article.Meta.Doi = entry.Doi;
    return article;
}

std::vector<CitedArticle> HistoryCitations(const std::vector<HistoryEntry>& entries)
{
    return citationsWithFiles(entries);
}
