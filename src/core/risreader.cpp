/*
 * Parses RIS text line by line into ReferenceEntry values. taggedLine recognises a "XX  - value"
 * line; Record keeps one record's tag and value pairs in file order, and Record::entry maps them
 * to fields, choosing among tags in a fixed order of preference. ReadRisEntries drives both: a TY
 * line opens a Record, and an ER line, the next TY or the end of the text closes it and turns it
 * into an entry. Lines that are no tag extend the last field of the open record.
 */
#include "risreader.h"

#include <QList>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace referencefields;

namespace {

struct TaggedLine {
    QStringView Tag;
    QStringView Value;
};

// "XX  - value": a capital and a capital or digit, blanks, a hyphen, one
// blank. Writers differ in the blanks, and "ER  -" often loses its last one.
std::optional<TaggedLine> taggedLine(QStringView line)
{
    // At least the two tag characters and the hyphen are needed; "ER  -" passes with the blanks
    // found at 2 and 3, the hyphen at 4 and an empty value.
    if (line.size() < 3 || !(line[0] >= u'A' && line[0] <= u'Z'))
        return std::nullopt;
    const QChar second = line[1];
    if (!((second >= u'A' && second <= u'Z') || (second >= u'0' && second <= u'9')))
        return std::nullopt;
    qsizetype i = 2;
    while (i < line.size() && line[i] == u' ')
        ++i;
    // i == 2 means no blank followed the tag, so "AU- Smith" is no tagged line.
    if (i == 2 || i >= line.size() || line[i] != u'-')
        return std::nullopt;
    ++i;
    // After the hyphen only a blank or the end of the line may follow, so "TY  -x" is refused.
    if (i < line.size() && line[i] != u' ')
        return std::nullopt;
    // min keeps the slice inside the line when the hyphen is its last character, giving an empty
    // value.
    return TaggedLine{line.first(2), line.sliced(std::min(i + 1, line.size())).trimmed()};
}

class Record {
public:
    // Pairs are appended in file order and repeated tags are all kept, so each AU line stays an
    // author of its own.
    void add(QStringView tag, QStringView value) { m_fields.append({tag.toString(), value.toString()}); }
    void continueLast(QStringView more)
    {
        // A continuation joins the last value with one blank; an empty line adds nothing, and one
        // before the record's first field is dropped.
        if (!m_fields.isEmpty() && !more.isEmpty())
            m_fields.last().second += u' ' + more.toString();
    }

    QStringList values(QStringView tag) const
    {
        QStringList out;
        for (const auto& [t, v] : m_fields) {
            if (t == tag && !v.isEmpty())
                out.append(v);
        }
        return out;
    }

    // The first of the tags, in the order given, that the record fills.
    QString first(std::initializer_list<QStringView> tags) const
    {
        // The order of the tags given outranks the order in the file: with both JF and T2 filled,
        // JF is returned even when T2 comes first.
        for (QStringView tag : tags) {
            for (const auto& [t, v] : m_fields) {
                if (t == tag && !v.isEmpty())
                    return v;
            }
        }
        return {};
    }

    ReferenceEntry entry() const
    {
        ReferenceEntry e;
        Citation& c = e.Meta;
        titleIn(first({u"TI", u"T1", u"CT"}), e.Title, c.TitleMarkup);
        c.Authors = values(u"AU");
        // A1 is read only when the record has no AU value at all.
        if (c.Authors.isEmpty())
            c.Authors = values(u"A1");
        const QString type = first({u"TY"});
        c.BookChapter = type == u"CHAP"_s || type == u"ECHAP"_s;
        // A chapter's secondary title is its book; older writers name it BT.
        // A journal article's is the journal: full names before abbreviations.
        if (c.BookChapter) {
            c.BookTitle = first({u"T2", u"BT"});
            c.Series = first({u"T3"});
        } else {
            c.Journal = first({u"JF", u"T2", u"JO", u"JA", u"J2"});
        }
        // The first filled of PY, Y1 and DA goes through yearIn, so "2024///" becomes "2024".
        c.Year = yearIn(first({u"PY", u"Y1", u"DA"}));
        c.Volume = first({u"VL"});
        c.Issue = first({u"IS", u"CP"});
        c.Pages = pagesOf(first({u"SP"}), first({u"EP"}));
        c.Publisher = first({u"PB"});
        c.Abstract = first({u"AB", u"N2"});
        c.Issn = first({u"SN"});
        for (const QString& keyword : values(u"KW")) {
            // The site marks open papers with a keyword of its own; that is a flag here.
            if (keyword.compare(u"Open Access"_s, Qt::CaseInsensitive) == 0)
                c.OpenAccess = true;
            else
                c.Keywords.append(keyword);
        }
        // The first DO field that holds a DOI wins; the loop stops there, and c.Doi copies it.
        for (const QString& field : values(u"DO")) {
            e.Doi = doiIn(field);
            if (!e.Doi.isEmpty())
                break;
        }
        c.Doi = e.Doi;
        // The first UR that is a web address is the entry's own address; later web URs become
        // links, and others are dropped.
        for (const QString& address : values(u"UR")) {
            if (!isWebAddress(address))
                continue;
            if (e.Url.isEmpty())
                e.Url = address;
            else
                e.Links.append(address);
        }
        for (QStringView tag : {u"L1", u"L2", u"L3", u"L4", u"LK"}) {
            // File tags add web addresses only, after the UR links; local paths are left out.
            for (const QString& link : values(tag)) {
                if (isWebAddress(link))
                    e.Links.append(link);
            }
        }
        return e;
    }

private:
    QList<std::pair<QString, QString>> m_fields;
};

} // namespace

std::optional<std::vector<ReferenceEntry>> ReadRisEntries(QStringView text)
{
    std::vector<ReferenceEntry> entries;
    // Holds the record being read: empty before the first TY and after each ER.
    std::optional<Record> open;
    bool anyRecord = false;
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const std::optional<TaggedLine> tagged = taggedLine(line);
        // Outside a record a line that is no tag is skipped, which passes over a header before the
        // first record.
        if (!tagged) {
            if (open)
                open->continueLast(line.trimmed());
            continue;
        }
        if (tagged->Tag == u"TY") {
            // A record the writer never closed ends where the next begins.
            if (open)
                entries.push_back(open->entry());
            open.emplace();
            anyRecord = true;
        }
        // Tags other than TY found outside a record, a stray ER included, are ignored.
        if (!open)
            continue;
        if (tagged->Tag == u"ER") {
            entries.push_back(open->entry());
            open.reset();
            continue;
        }
        open->add(tagged->Tag, tagged->Value);
    }
    // A record still open when the text ends becomes an entry as well.
    if (open)
        entries.push_back(open->entry());
    // Only a TY line counts as RIS; text whose tagged lines never include TY gives nothing.
    if (!anyRecord)
        return std::nullopt;
    return entries;
}
