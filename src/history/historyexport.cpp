#include "historyexport.h"

#include "core/bibtexformat.h"
#include "core/risformat.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<CitedArticle> citationsOf(const std::vector<HistoryEntry>& entries)
{
    std::vector<CitedArticle> articles;
    articles.reserve(entries.size());
    for (const HistoryEntry& e : entries)
        articles.push_back(CitationOfEntry(e));
    return articles;
}

// "L1  - <path>" in each record, before its end.
QString risWithFiles(const std::vector<HistoryEntry>& entries)
{
    QString text = RisText(citationsOf(entries));
    static const QString end = u"ER  - \r\n"_s;
    qsizetype from = 0;
    for (const HistoryEntry& e : entries) {
        const qsizetype at = text.indexOf(end, from);
        if (at < 0)
            break;
        const QString line = u"L1  - "_s + citationtext::oneLine(QDir::toNativeSeparators(e.Path)) + u"\r\n"_s;
        text.insert(at, line);
        from = at + line.size() + end.size();
    }
    return text;
}

// "file = {<path>}" after each entry's first line ("@article{key,").
QString bibTexWithFiles(const std::vector<HistoryEntry>& entries)
{
    QString text = BibTexText(citationsOf(entries));
    qsizetype from = 0;
    for (const HistoryEntry& e : entries) {
        const qsizetype start = text.startsWith(u'@') && from == 0 ? 0 : text.indexOf(u"\n@"_s, from);
        if (start < 0)
            break;
        const qsizetype lineEnd = text.indexOf(u'\n', start + 1);
        if (lineEnd < 0)
            break;
        // Reference managers read the field as the path itself: only a path
        // whose braces would end the value early is escaped.
        const QString path = QDir::toNativeSeparators(e.Path);
        const bool plain = !path.contains(u'{') && !path.contains(u'}');
        const QString field = u"  file = {"_s + (plain ? path : BibTexEscape(path)) + u"},\n"_s;
        text.insert(lineEnd + 1, field);
        from = lineEnd + 1 + field.size();
    }
    return text;
}

} // namespace

const std::vector<HistoryExportChoice>& HistoryExportChoices()
{
    static const std::vector<HistoryExportChoice> choices{
        {HistoryExportFormat::Ris, u"RIS (*.ris)"_s, u"ris"_s},
        {HistoryExportFormat::BibTex, u"BibTeX (*.bib)"_s, u"bib"_s},
    };
    return choices;
}

std::optional<HistoryExportFormat> HistoryExportFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const HistoryExportChoice& c : HistoryExportChoices()) {
        if (c.Suffix == suffix)
            return c.Format;
    }
    return std::nullopt;
}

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

QString HistoryExportText(const std::vector<HistoryEntry>& entries, HistoryExportFormat format)
{
    switch (format) {
    case HistoryExportFormat::Ris: return risWithFiles(entries);
    case HistoryExportFormat::BibTex: return bibTexWithFiles(entries);
    }
    return {};
}
