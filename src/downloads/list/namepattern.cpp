/*
 * Builds a file name from a pattern by replacing each {field} token with the article's value for
 * it. It then collapses runs of blanks and passes the result through SafeFileName.
 */
#include "namepattern.h"

#include "core/textfunctions.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

QString fieldValue(const QString& name, const QString& title, const Citation& meta)
{
    if (name == u"title"_s)
        return RemoveLineBreaks(title);
    if (name == u"author"_s)
        return meta.Authors.isEmpty() ? QString() : citationtext::surname(meta.Authors.front());
    if (name == u"authors"_s)
        return meta.Authors.join(u", "_s);
    if (name == u"year"_s)
        return meta.Year;
    if (name == u"journal"_s)
        return meta.Journal;
    if (name == u"book"_s)
        return meta.BookTitle;
    // Slashes would split the name into folders: "a/b\c" becomes "a_b_c".
    if (name == u"doi"_s)
        return QString(meta.Doi).replace(u'/', u'_').replace(u'\\', u'_');
    if (name == u"volume"_s)
        return meta.Volume;
    if (name == u"pages"_s)
        return meta.Pages;
    return {};
}

const QStringList& fieldNames()
{
    // One list feeds both the token expression and NamePatternFields, so a field added here is
    // offered and replaced at once.
    static const QStringList names{u"title"_s, u"author"_s, u"authors"_s, u"year"_s,  u"journal"_s,
                                   u"book"_s,  u"doi"_s,    u"volume"_s,  u"pages"_s};
    return names;
}

} // namespace

QStringList NamePatternFields()
{
    QStringList fields;
    for (const QString& name : fieldNames())
        fields.append(u'{' + name + u'}');
    return fields;
}

QString NameFromPattern(const QString& pattern, const QString& title, const Citation& meta)
{
    // Built once. Matching is case-sensitive, so a braced word outside the list, such as {Title}
    // or {x}, stays in the name as typed.
    static const QRegularExpression token(u"\\{("_s + fieldNames().join(u'|') + u")\\}"_s);
    QString name;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the literal text between the previous token and this one.
        name += pattern.mid(from, match.capturedStart() - from);
        name += citationtext::oneLine(fieldValue(match.captured(1), title, meta));
        from = match.capturedEnd();
    }
    name += pattern.mid(from);
    // Twice: an empty field, and a character the file system cannot take,
    // can each leave two blanks side by side.
    static const QRegularExpression blanks(u" {2,}"_s);
    // Example: "{year} - {title}" with no year gives " - T", which is trimmed to "- T".
    name = SafeFileName(name.replace(blanks, u" "_s).trimmed());
    return name.replace(blanks, u" "_s);
}
