/*
 * Parses CSL-JSON text into ReferenceEntry values. The text must be one JSON array or object,
 * every element must look like a work, and each one is mapped field by field onto a Citation. A
 * single element that fails the check rejects the whole text, so nothing is returned for JSON of
 * another kind.
 */
#include "csljsonreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace referencefields;

namespace {

// Fields are strings, but numbers are common ("volume": 12) and some
// exporters give a title or journal as an array of strings.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().simplified();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        // Only an array's first element counts, read by the same rules, so ["A", "B"] reads as
        // "A".
        return items.isEmpty() ? QString() : textOf(items.first());
    }
    return {};
}

QString nameOf(const QJsonObject& person)
{
    // A literal name wins. Otherwise family and given join as "Smith, Jane", and either part alone
    // is returned as it is; with neither part the name is empty and is skipped.
    if (const QString literal = textOf(person.value(u"literal"_s)); !literal.isEmpty())
        return literal;
    const QString family = textOf(person.value(u"family"_s));
    const QString given = textOf(person.value(u"given"_s));
    if (family.isEmpty() || given.isEmpty())
        return family.isEmpty() ? given : family;
    return family + u", "_s + given;
}

QString yearOf(const QJsonObject& date)
{
    // The first date's first part is taken through yearIn: [[2024, 1, 3]] gives 2024. Once such a
    // part exists its result is returned even when empty; "raw" and "literal" are tried only when
    // date-parts yields no part.
    const QJsonArray parts = date.value(u"date-parts"_s).toArray();
    if (!parts.isEmpty()) {
        const QJsonArray first = parts.first().toArray();
        if (!first.isEmpty())
            return yearIn(textOf(first.first()));
    }
    for (const QString& key : {u"raw"_s, u"literal"_s}) {
        if (const QString year = yearIn(textOf(date.value(key))); !year.isEmpty())
            return year;
    }
    return {};
}

// An item says what it is by at least one field a work has.
bool isItem(const QJsonValue& value)
{
    if (!value.isObject())
        return false;
    const QJsonObject item = value.toObject();
    // One of these keys is enough; a non-object, or an object with none of them, fails the check.
    for (const QString& key : {u"type"_s, u"title"_s, u"DOI"_s, u"URL"_s, u"author"_s, u"container-title"_s}) {
        if (item.contains(key))
            return true;
    }
    return false;
}

ReferenceEntry entryOf(const QJsonObject& item)
{
    ReferenceEntry e;
    titleIn(textOf(item.value(u"title"_s)), e.Title, e.Meta.TitleMarkup);
    Citation& c = e.Meta;
    for (const QJsonValue& person : item.value(u"author"_s).toArray()) {
        if (const QString name = nameOf(person.toObject()); !name.isEmpty())
            c.Authors.append(name);
    }
    // Only the exact type "chapter" marks a part of a book; every other type reads as a journal
    // article.
    c.BookChapter = textOf(item.value(u"type"_s)) == u"chapter"_s;
    // A chapter's container is its book, and its collection the book's series,
    // whose number stands where an article's volume would.
    if (c.BookChapter) {
        c.BookTitle = textOf(item.value(u"container-title"_s));
        c.Series = textOf(item.value(u"collection-title"_s));
        c.Volume = textOf(item.value(u"collection-number"_s));
    } else {
        c.Journal = textOf(item.value(u"container-title"_s));
    }
    // An article's volume comes from "volume", and so does a chapter's when it has no
    // "collection-number".
    if (c.Volume.isEmpty())
        c.Volume = textOf(item.value(u"volume"_s));
    c.Year = yearOf(item.value(u"issued"_s).toObject());
    c.Issue = textOf(item.value(u"issue"_s));
    c.Pages = textOf(item.value(u"page"_s));
    c.Publisher = textOf(item.value(u"publisher"_s));
    c.Abstract = textOf(item.value(u"abstract"_s));
    c.Issn = textOf(item.value(u"ISSN"_s));
    e.Doi = doiIn(textOf(item.value(u"DOI"_s)));
    // The Citation's DOI is the same value doiIn produced for the entry, so the two copies agree.
    c.Doi = e.Doi;
    // A URL is kept only when isWebAddress accepts it; otherwise the entry's Url stays empty.
    if (const QString url = textOf(item.value(u"URL"_s)); isWebAddress(url))
        e.Url = url;
    return e;
}

} // namespace

std::optional<std::vector<ReferenceEntry>> ReadCslJsonEntries(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // A quick first check refuses text that does not open with "[" or "{" before it is parsed.
    if (!trimmed.startsWith(u'[') && !trimmed.startsWith(u'{'))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonArray items;
    // A lone object is treated as an array of one item.
    if (document.isArray())
        items = document.array();
    else
        items.append(document.object());
    std::vector<ReferenceEntry> entries;
    for (const QJsonValue& item : items) {
        if (!isItem(item))
            return std::nullopt;
        entries.push_back(entryOf(item.toObject()));
    }
    // An empty array also yields nothing, so "[]" is not taken as a list of zero entries.
    if (entries.empty())
        return std::nullopt;
    return entries;
}
