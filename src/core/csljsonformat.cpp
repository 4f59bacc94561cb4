/*
 * Builds a CSL-JSON array in which each article becomes one object whose "id" is the BibTeX key at
 * its index. Empty fields are left out entirely, and the whole array is serialised as indented
 * UTF-8 text.
 */
#include "csljsonformat.h"

#include "bibtexformat.h"
#include "personname.h"
#include "titlemarkup.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace citationtext;

namespace {

void put(QJsonObject& item, const QString& key, const QString& value)
{
    // The value is flattened to one line first, and a key whose line is empty is not inserted, so
    // readers never see empty strings.
    if (const QString line = oneLine(value); !line.isEmpty())
        item.insert(key, line);
}

QJsonObject person(const QString& name)
{
    const PersonName split = SplitPersonName(name);
    // When the split finds neither a given name nor a suffix, its family part goes out as
    // {"literal": ...}.
    if (split.Given.isEmpty() && split.Suffix.isEmpty())
        return {{u"literal"_s, split.Family}};
    QJsonObject out{{u"family"_s, split.Family}};
    if (!split.Given.isEmpty())
        out.insert(u"given"_s, split.Given);
    if (!split.Suffix.isEmpty())
        out.insert(u"suffix"_s, split.Suffix);
    return out;
}

// [[2024, 1, 3]] from the shown date, [[2024]] from the year alone.
QJsonObject issued(const Citation& c)
{
    QJsonArray parts;
    const QDate date = QDate::fromString(isoLikeDate(c.PublicationDate, u'-'), Qt::ISODate);
    // The full shown date wins: "January 3, 2024" becomes "2024-01-03", then [2024, 1, 3].
    // Otherwise a numeric Year gives [2024]; with neither, no "issued" key is written.
    if (date.isValid())
        parts = {date.year(), date.month(), date.day()};
    else if (bool ok = false; c.Year.toInt(&ok), ok)
        parts = {c.Year.toInt()};
    return parts.isEmpty() ? QJsonObject() : QJsonObject{{u"date-parts"_s, QJsonArray{parts}}};
}

QJsonObject item(const CitedArticle& a, const QString& key)
{
    const Citation& c = a.Meta;
    QJsonObject out{{u"id"_s, key}, {u"type"_s, c.BookChapter ? u"chapter"_s : u"article-journal"_s}};
    put(out, u"title"_s, titlemarkup::tagsWithText(titleMarkupOf(a)));
    QJsonArray authors;
    for (const QString& name : c.Authors) {
        if (!oneLine(name).isEmpty())
            authors.append(person(name));
    }
    if (!authors.isEmpty())
        out.insert(u"author"_s, authors);
    put(out, u"container-title"_s, c.BookChapter ? c.BookTitle : c.Journal);
    put(out, u"collection-title"_s, c.Series);
    if (const QJsonObject date = issued(c); !date.isEmpty())
        out.insert(u"issued"_s, date);
    put(out, u"volume"_s, c.Volume);
    put(out, u"issue"_s, c.Issue);
    const auto [first, last] = pageRange(c.Pages);
    // Pages are rewritten with a plain hyphen, so "123–130" gives "123-130"; a single page or
    // article number stays as it is.
    put(out, u"page"_s, last.isEmpty() ? first : first + u'-' + last);
    put(out, u"publisher"_s, c.Publisher);
    put(out, u"ISSN"_s, c.Issn);
    put(out, u"DOI"_s, c.Doi);
    const QString page = articlePage(c.Doi);
    put(out, u"URL"_s, page.isEmpty() ? a.Url : page);
    put(out, u"abstract"_s, c.Abstract);
    QStringList keywords = c.Keywords;
    // Open access has no CSL field of its own, so it travels as one more keyword in the
    // comma-joined list.
    if (c.OpenAccess)
        keywords.append(u"Open Access"_s);
    put(out, u"keyword"_s, keywords.join(u", "_s));
    put(out, u"genre"_s, c.ArticleType);
    return out;
}

} // namespace

QString CslJsonText(const std::vector<CitedArticle>& articles)
{
    const QStringList keys = BibTexKeys(articles);
    QJsonArray items;
    // keys is indexed in step with articles, so BibTexKeys must give one key per article, in the
    // same order.
    for (size_t i = 0; i < articles.size(); ++i)
        items.append(item(articles[i], keys[static_cast<qsizetype>(i)]));
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Indented));
}
