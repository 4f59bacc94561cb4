/*
 * Turns the citation fields that have no column of their own into compact JSON and back, and joins
 * author lists into one string with a separator character.
 */
#include "storedcitation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

QString StoredCitationText(const CitedArticle& article)
{
    const Citation& c = article.Meta;
    QJsonObject o{{u"url"_s, article.Url},
                  {u"volume"_s, c.Volume},
                  {u"issue"_s, c.Issue},
                  {u"pages"_s, c.Pages},
                  {u"date"_s, c.PublicationDate},
                  {u"type"_s, c.ArticleType},
                  {u"openAccess"_s, c.OpenAccess},
                  {u"chapter"_s, c.BookChapter},
                  {u"book"_s, c.BookTitle},
                  {u"series"_s, c.Series},
                  {u"publisher"_s, c.Publisher}};
    // Empty fields are left out: a hundred thousand rows of empty keys add up.
    for (auto it = o.begin(); it != o.end();) {
        // A false bool is dropped as well as an empty string or array. Reading back, a missing key
        // gives false or an empty string, so the round trip keeps the values.
        const bool empty = (it->isString() && it->toString().isEmpty()) || (it->isBool() && !it->toBool())
            || (it->isArray() && it->toArray().isEmpty());
        it = empty ? o.erase(it) : it + 1;
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<CitedArticle> StoredCitationFromText(const QString& text, const CitedArticle& columns)
{
    // Empty text, or text that is not a JSON object, gives nothing.
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // Starts from the row's columns. The url replaces the column's only when stored, while every
    // other field is set from the JSON even when absent (to empty or false).
    CitedArticle a = columns;
    if (const QString url = o.value(u"url"_s).toString(); !url.isEmpty())
        a.Url = url;
    Citation& c = a.Meta;
    c.Volume = o.value(u"volume"_s).toString();
    c.Issue = o.value(u"issue"_s).toString();
    c.Pages = o.value(u"pages"_s).toString();
    c.PublicationDate = o.value(u"date"_s).toString();
    c.ArticleType = o.value(u"type"_s).toString();
    c.OpenAccess = o.value(u"openAccess"_s).toBool();
    c.BookChapter = o.value(u"chapter"_s).toBool();
    c.BookTitle = o.value(u"book"_s).toString();
    c.Series = o.value(u"series"_s).toString();
    c.Publisher = o.value(u"publisher"_s).toString();
    return a;
}

namespace {
constexpr QChar kAuthorSeparator = QChar(0x1f);
}

QString StoredAuthorsText(const QStringList& authors)
{
    return authors.join(kAuthorSeparator);
}

QStringList StoredAuthorsFromText(const QString& text)
{
    // Splitting an empty string would give one empty name; an empty list is returned instead.
    return text.isEmpty() ? QStringList() : text.split(kAuthorSeparator);
}
