/*
 * Turns BibTeX text into ReferenceEntry values with one cursor, m_at, that every Parser method
 * moves forward. seekEntry finds an "@" that opens a line, name reads the entry type, and the rest
 * depends on that type: "comment" and "preamble" blocks are skipped, "@string" definitions go into
 * the macro table, and any other entry has its key skipped and its fields gathered into a Fields
 * hash. entryOf then maps that hash to a ReferenceEntry. Macros persist for the rest of the text,
 * so a macro used before its "@string" reads as empty.
 */
#include "bibtexreader.h"

#include "latextext.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace referencefields;

namespace {

using Fields = QHash<QString, QString>; // names in lower case, values as written

// The characters allowed in entry types, field names and macro names; value also uses them to
// recognise a macro part.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u':' || c == u'.' || c == u'+' || c == u'/';
}

// The names BibTeX's styles predefine.
QHash<QString, QString> predefinedMacros()
{
    // Keys "jan" to "dec" map to the full English month names, so "month = mar" reads "March".
    const char16_t* months[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                u"July",    u"August",   u"September", u"October", u"November", u"December"};
    QHash<QString, QString> macros;
    for (const char16_t* month : months) {
        const QString name = QString::fromUtf16(month);
        macros.insert(name.first(3).toLower(), name);
    }
    return macros;
}

// An author list: names joined by "and" outside braces, so "{Barnes and
// Noble}" stays one name.
QStringList splitNames(const QString& value)
{
    QStringList names;
    int depth = 0;
    qsizetype from = 0;
    // A separator is whitespace, "and" in any case, then whitespace, all at brace depth zero: in
    // "A and B" the space at index 1 matches, "A" is taken and from moves to index 6, the "B".
    // Unbalanced braces can leave depth off zero, and then nothing more is split.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        else if (depth == 0 && c.isSpace() && value.mid(i + 1, 3).compare(u"and"_s, Qt::CaseInsensitive) == 0
                 && i + 4 < value.size() && value[i + 4].isSpace()) {
            names.append(value.sliced(from, i - from));
            from = i + 5;
            i += 4;
        }
    }
    names.append(value.sliced(std::min(from, value.size())));
    QStringList plain;
    // Names whose plain text comes out empty are dropped.
    for (const QString& name : names) {
        const QString text = PlainFromLatex(name);
        if (!text.isEmpty())
            plain.append(text);
    }
    return plain;
}

// Addresses and DOIs are read verbatim by the styles: only what a writer
// escaped for TeX's sake is undone.
QString verbatim(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'{' || c == u'}')
            continue;
        // Only a backslash before one of "_%&#$~" is removed ("10.1021/ab\_c" gives
        // "10.1021/ab_c"); other backslashes stay, and every brace goes.
        if (c == u'\\' && i + 1 < value.size() && QStringView(u"_%&#$~").contains(value[i + 1])) {
            out += value[++i];
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

// "file": "description:path:type" parts joined by ";", with ":" and ";" in
// paths escaped by "\" (JabRef) — the web addresses among the paths.
QStringList webLinksOfFileField(const QString& value)
{
    QStringList links;
    QStringList parts{QString()};
    QStringList fields{QString()};
    const auto endPart = [&] {
        const QString path = fields.size() >= 3 ? fields.mid(1, fields.size() - 2).join(u':') : fields.join(u':');
        if (isWebAddress(path.trimmed()))
            links.append(path.trimmed());
        fields = {QString()};
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            // An escaped character joins the current part as written, even when it is ":" or ";".
            fields.last() += value[++i];
        } else if (c == u':') {
            fields.append(QString());
        } else if (c == u';') {
            endPart();
        } else if (c != u'{' && c != u'}') {
            fields.last() += c;
        }
    }
    endPart();
    return links;
}

QString pagesText(const QString& value)
{
    // Runs of hyphens, en dashes and em dashes, with any spaces around them, become one "-" before
    // the LaTeX conversion: "12 -- 19" gives "12-19".
    static const QRegularExpression dashes(u"\\s*(?:--+|\u2013|\u2014)\\s*"_s);
    QString pages = PlainFromLatex(QString(value).replace(dashes, u"-"_s));
    return pages;
}

ReferenceEntry entryOf(const QString& type, const Fields& fields)
{
    // firstPlain returns the plain text of the first named field that is not empty, so "journal"
    // wins over "journaltitle".
    const auto plain = [&](const QString& name) { return PlainFromLatex(fields.value(name)); };
    const auto firstPlain = [&](std::initializer_list<QString> names) {
        for (const QString& name : names) {
            if (const QString text = plain(name); !text.isEmpty())
                return text;
        }
        return QString();
    };
    ReferenceEntry e;
    e.Title = plain(u"title"_s);
    Citation& c = e.Meta;
    c.Authors = splitNames(fields.value(u"author"_s));
    // The type arrives in lower case from read, so "@InCollection" also counts as a chapter.
    c.BookChapter = type == u"incollection"_s || type == u"inbook"_s;
    if (c.BookChapter) {
        c.BookTitle = plain(u"booktitle"_s);
        c.Series = plain(u"series"_s);
    } else {
        // A paper in proceedings has its booktitle as the journal's place.
        c.Journal = firstPlain({u"journal"_s, u"journaltitle"_s, u"booktitle"_s});
    }
    // A missing or yearless "year" falls back to the year found in "date".
    c.Year = yearIn(fields.value(u"year"_s));
    if (c.Year.isEmpty())
        c.Year = yearIn(fields.value(u"date"_s));
    c.Volume = plain(u"volume"_s);
    c.Issue = firstPlain({u"number"_s, u"issue"_s});
    c.Pages = pagesText(fields.value(u"pages"_s));
    c.Publisher = plain(u"publisher"_s);
    e.Doi = doiIn(verbatim(fields.value(u"doi"_s)));
    c.Doi = e.Doi;
    const QString url = verbatim(fields.value(u"url"_s));
    // A "url" that is not a web address is dropped and leaves Url empty.
    if (isWebAddress(url))
        e.Url = url;
    e.Links = webLinksOfFileField(fields.value(u"file"_s));
    return e;
}

class Parser {
public:
    explicit Parser(QStringView text) : m_text(text), m_macros(predefinedMacros()) {}

    std::optional<std::vector<ReferenceEntry>> read()
    {
        bool anyEntry = false;
        // Each call of seekEntry starts as if at the start of a line, so an entry that follows the
        // previous close on the same line is still found.
        while (seekEntry()) {
            const QString type = name().toLower();
            skipBlanks();
            // An "@" with no type or no opening bracket is passed over, and the search goes on
            // from there.
            if (type.isEmpty() || (peek() != u'{' && peek() != u'('))
                continue;
            const QChar close = peek() == u'{' ? u'}' : u')';
            ++m_at;
            if (type == u"comment"_s || type == u"preamble"_s) {
                skipGroup(close);
                continue;
            }
            // A later "@string" of the same name replaces the earlier one.
            if (type == u"string"_s) {
                const Fields defined = fields(close);
                for (auto it = defined.cbegin(); it != defined.cend(); ++it)
                    m_macros.insert(it.key(), it.value());
                continue;
            }
            // The key is skipped up to its comma or the close; fields then steps over that comma.
            skipKey(close);
            m_entries.push_back(entryOf(type, fields(close)));
            anyEntry = true;
        }
        // "@string", "@comment" and "@preamble" blocks do not count, so a text holding only them
        // gives nothing.
        if (!anyEntry)
            return std::nullopt;
        return std::move(m_entries);
    }

private:
    QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }

    // Outside entries everything is commentary, "%" lines or not. Writers
    // open each entry on a line of its own, and only there does an "@" open
    // one: commentary may hold an address such as "me@lab.org (PI)".
    bool seekEntry()
    {
        bool lineStart = true;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at++];
            if (c == u'@' && lineStart)
                return true;
            // The newline that ends a skipped line is read next and sets lineStart again.
            if (c == u'%' && lineStart)
                skipLine();
            else if (c == u'\n')
                lineStart = true;
            else if (!c.isSpace())
                lineStart = false;
        }
        return false;
    }

    void skipLine()
    {
        while (m_at < m_text.size() && m_text[m_at] != u'\n')
            ++m_at;
    }

    // A "%" reached here, inside an entry between its parts, starts a comment running to the end
    // of the line.
    void skipBlanks()
    {
        for (;;) {
            while (peek().isSpace())
                ++m_at;
            if (peek() != u'%')
                return;
            skipLine();
        }
    }

    QString name()
    {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isNameCharacter(m_text[m_at]))
            ++m_at;
        return m_text.sliced(from, m_at - from).toString();
    }

    // To the close that ends the block, groups inside it included.
    void skipGroup(QChar close)
    {
        // The close counts only at depth zero; with ")" as the close, a stray "}" at depth zero is
        // ignored. Without a close the cursor stops at the end of the text.
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at++];
            if (c == u'{')
                ++depth;
            else if (c == u'}' && depth > 0)
                --depth;
            else if (c == close && depth == 0)
                return;
        }
    }

    void skipKey(QChar close)
    {
        while (m_at < m_text.size() && m_text[m_at] != u',' && m_text[m_at] != close)
            ++m_at;
    }

    Fields fields(QChar close)
    {
        Fields out;
        for (;;) {
            skipBlanks();
            if (m_at >= m_text.size())
                return out;
            const QChar c = peek();
            if (c == close) {
                ++m_at;
                return out;
            }
            if (c == u',') {
                ++m_at;
                continue;
            }
            const QString field = name().toLower();
            skipBlanks();
            if (field.isEmpty() || peek() != u'=') {
                // Damage: the rest of this entry cannot be read field by field.
                skipGroup(close);
                return out;
            }
            ++m_at;
            // A field named twice keeps its last value.
            out.insert(field, value(close));
        }
    }

    // Parts joined by "#": "{...}", "\"...\"", a number or a macro's name.
    QString value(QChar close)
    {
        QString out;
        for (;;) {
            skipBlanks();
            const QChar c = peek();
            if (c == u'{') {
                ++m_at;
                out += delimited(u'}');
            } else if (c == u'"') {
                ++m_at;
                out += delimited(u'"');
            } else if (c.isDigit()) {
                const qsizetype from = m_at;
                while (peek().isDigit())
                    ++m_at;
                out += m_text.sliced(from, m_at - from);
            } else if (isNameCharacter(c) && c != close) {
                out += m_macros.value(name().toLower());
            } else {
                return out;
            }
            skipBlanks();
            if (peek() != u'#')
                return out;
            ++m_at;
        }
    }

    // Up to the end mark outside any inner braces; the braces inside stay.
    QString delimited(QChar end)
    {
        const qsizetype from = m_at;
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            // A backslash skips the character after it, so "\"" inside quotes and "\}" neither end
            // the value nor change the depth.
            if (c == u'\\' && m_at + 1 < m_text.size()) {
                m_at += 2;
                continue;
            }
            if (depth == 0 && c == end) {
                const QString content = m_text.sliced(from, m_at - from).toString();
                ++m_at;
                return content;
            }
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            ++m_at;
        }
        // An unterminated value takes the rest of the text and leaves the cursor at its end.
        return m_text.sliced(from).toString();
    }

    // Only a view: the text must outlive the parser, which ReadBibTexEntries ensures by using it
    // within one call.
    QStringView m_text;
    qsizetype m_at = 0;
    QHash<QString, QString> m_macros;
    std::vector<ReferenceEntry> m_entries;
};

} // namespace

std::optional<std::vector<ReferenceEntry>> ReadBibTexEntries(QStringView text)
{
    return Parser(text).read();
}
