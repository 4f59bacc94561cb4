/*
 * Reads citation details out of a DomSnapshot of a result page, where an element's descendants
 * follow it in index order up to its End. IssueItemCitation and BoxCitation each handle one entry
 * layout, finding elements inside the entry by class name and stripping labels and separators from
 * their text. BookOfPage reads a book block from the whole page, and TakeBookDetails copies its
 * details into a chapter's citation. The DOI comes from link addresses or INPUT values, and for an
 * issue item it also helps decide whether the entry is a chapter.
 */
#include "citationextraction.h"

#include "domsnapshot.h"

#include "core/titlemarkup.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// The substring test is a quick reject. The token comparison then stops "hlFld" from matching a
// class list that holds only "hlFld-ContribAuthor".
bool hasClass(const DomElement& element, QStringView token)
{
    if (!element.ClassName.contains(token, Qt::CaseInsensitive))
        return false;
    const QStringList tokens = element.ClassName.simplified().split(u' ', Qt::SkipEmptyParts);
    return std::any_of(tokens.begin(), tokens.end(),
                       [&](const QString& t) { return t.compare(token, Qt::CaseInsensitive) == 0; });
}

// The first element inside the entry (the entry itself excluded) with the class.
int firstWithClass(const DomSnapshot& page, int entry, QStringView token)
{
    const int end = page.element(entry)->End;
    for (int i = entry + 1; i < end; ++i) {
        if (hasClass(*page.element(i), token))
            return i;
    }
    return -1;
}

std::vector<int> allWithClass(const DomSnapshot& page, int entry, QStringView token)
{
    std::vector<int> found;
    const int end = page.element(entry)->End;
    for (int i = entry + 1; i < end; ++i) {
        if (hasClass(*page.element(i), token)) {
            found.push_back(i);
            i = page.element(i)->End - 1; // a match's own parts are not matches of their own
        }
    }
    return found;
}

QString textOfClass(const DomSnapshot& page, int entry, QStringView token)
{
    const int at = firstWithClass(page, entry, token);
    return at < 0 ? QString() : ElementText(page, at);
}

// Separators and labels around a shown value: ", 123-130" is "123-130",
// "Vol. 12," is "12", "Publication Date (Web): May 1, 2020" is "May 1, 2020".
QString withoutLabel(QString text, const QRegularExpression& label)
{
    // Example: "Vol. 12," with volumeLabel loses "Vol. " here and the trailing comma below.
    // noLabel matches only an empty text, so with it only the edges and brackets are stripped.
    text.remove(label);
    static const QRegularExpression edges(u"^[\\s,;:.]+|[\\s,;]+$"_s);
    // Dots are removed at the start only, so a trailing dot survives. The bracket step that
    // follows needs exactly one "(", so "(a) and (b)" stays whole.
    text.remove(edges);
    // "(3)": the brackets are the page's way of setting the issue apart.
    if (text.startsWith(u'(') && text.endsWith(u')') && text.count(u'(') == 1)
        text = text.sliced(1, text.size() - 2).trimmed();
    return text;
}

QString cleanAuthor(QString name)
{
    // Footnote marks and the list's own joining words are not part of a name.
    static const QRegularExpression marks(u"^(?:and\\s+|by\\s+)|[\\s*\u2020\u2021,;]+$|\\s+and$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QString previous;
    // The cleanup repeats until nothing changes, because one removal can expose another. "Name,
    // and" loses " and" on the first pass and the comma, now at the end, on the second.
    while (previous != name) {
        previous = name;
        name = name.trimmed().remove(marks).trimmed();
    }
    return name;
}

QStringList authorsIn(const DomSnapshot& page, int list)
{
    QStringList authors;
    // Authors come from three sources in turn: elements of the contributor class, else the list's
    // LI items, else the list's whole text split at commas and " and ".
    std::vector<int> parts = allWithClass(page, list, u"hlFld-ContribAuthor");
    if (parts.empty())
        parts = page.getElementsByTagName(list, u"LI"_s);
    if (parts.empty()) {
        static const QRegularExpression separators(u",|\\sand\\s"_s);
        for (const QString& name : ElementText(page, list).split(separators, Qt::SkipEmptyParts))
            if (const QString clean = cleanAuthor(name); !clean.isEmpty())
                authors.append(clean);
        return authors;
    }
    for (const int part : parts)
        if (const QString clean = cleanAuthor(ElementText(page, part)); !clean.isEmpty())
            authors.append(clean);
    return authors;
}

QString yearOf(const QString& date)
{
    // Takes the first year from 1800 to 2999 that stands as a whole word: "May 1, 2020" gives
    // "2020", and a text with no such year gives an empty result.
    static const QRegularExpression year(u"\\b(1[89]\\d\\d|2\\d\\d\\d)\\b"_s);
    const QRegularExpressionMatch match = year.match(date);
    return match.hasMatch() ? match.captured(1) : QString();
}

const QRegularExpression volumeLabel(u"^\\s*(?:vol(?:ume)?\\.?)\\s*"_s, QRegularExpression::CaseInsensitiveOption);
const QRegularExpression dateLabel(u"^.*:\\s*"_s);
const QRegularExpression noLabel(u"^$"_s);

bool isDoi(const QString& text)
{
    // This is only a shape check: "10." followed by a slash past the prefix. In "10.1234/x" the
    // slash is at index 7.
    return text.startsWith(u"10."_s) && text.indexOf(u'/') > 3;
}

// Links never count, whatever their class or title.
bool marksOpenAccess(const DomElement& e)
{
    static const QRegularExpression words(u"open[\\s_-]?access"_s, QRegularExpression::CaseInsensitiveOption);
    // Read from marks only (a class, an icon's title): an article titled
    // "Open access to ..." is not therefore open.
    return e.Tag != u"A"_s && (e.ClassName.contains(words) || e.Title.contains(words));
}

bool showsOpenAccess(const DomSnapshot& page, int entry)
{
    const int end = page.element(entry)->End;
    for (int i = entry + 1; i < end; ++i) {
        if (marksOpenAccess(*page.element(i)))
            return true;
    }
    return false;
}

} // namespace

QString DoiFromAddress(const QString& address)
{
    const QUrl url(address);
    // Only the path is used, so a query or fragment never reaches the DOI. The part after "/doi/"
    // is percent-decoded and loses one view prefix and a ".pdf" ending, so
    // "/doi/pdf/10.1234/abc.pdf" gives "10.1234/abc". A result that does not look like a DOI
    // becomes empty.
    const QString path = url.path(QUrl::FullyEncoded);
    const qsizetype at = path.indexOf(u"/doi/"_s, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString doi = QUrl::fromPercentEncoding(path.sliced(at + 5).toUtf8());
    for (const QString& view : {u"abs/"_s, u"full/"_s, u"epdf/"_s, u"pdf/"_s, u"pdfplus/"_s, u"suppl/"_s}) {
        if (doi.startsWith(view, Qt::CaseInsensitive)) {
            doi = doi.sliced(view.size());
            break;
        }
    }
    if (doi.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        doi.chop(4);
    return isDoi(doi) ? doi : QString();
}

QString TitleMarkupOfLink(const DomElement& link)
{
    // The result is empty unless the cleaned markup still holds tags, so a plain-text title gets
    // no markup.
    if (link.InnerMarkup.isEmpty())
        return {};
    const QString kept = titlemarkup::clean(link.InnerMarkup);
    return titlemarkup::hasTags(kept) ? kept : QString();
}

QString ElementText(const DomSnapshot& page, int element)
{
    const DomElement* e = page.element(element);
    if (e == nullptr)
        return {};
    QString text;
    // Joins the own text of the element and every descendant with spaces in index order, then
    // collapses the whitespace: own texts "A" and " B " give "A B". An index with no element gives
    // an empty text.
    for (int i = element; i < e->End; ++i) {
        const QString& own = page.element(i)->OwnText;
        if (own.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += own;
    }
    return text.simplified();
}

Citation IssueItemCitation(const DomSnapshot& page, int entry, int titleLink)
{
    static const QRegularExpression issueLabel(u"^\\s*(?:issue|no\\.?)\\s*"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pagesLabel(u"^[\\s,]*(?:pp?\\.?)\\s+"_s, QRegularExpression::CaseInsensitiveOption);

    Citation c;
    if (const int list = firstWithClass(page, entry, u"issue-item_loa"); list >= 0)
        c.Authors = authorsIn(page, list);
    c.Journal = withoutLabel(textOfClass(page, entry, u"issue-item_jour-name"), noLabel);
    c.Volume = withoutLabel(textOfClass(page, entry, u"issue-item_vol-num"), volumeLabel);
    c.Issue = withoutLabel(textOfClass(page, entry, u"issue-item_issue-num"), issueLabel);
    // ", pp. 123-130" loses its label here. ", 123-130" has no label to lose and only sheds the
    // leading separator.
    c.Pages = withoutLabel(textOfClass(page, entry, u"issue-item_page-range"), pagesLabel);
    c.PublicationDate = withoutLabel(textOfClass(page, entry, u"pub-date-value"), noLabel);
    c.Year = yearOf(c.PublicationDate);
    // When the date shows no year, the separate year element is tried.
    if (c.Year.isEmpty())
        c.Year = yearOf(textOfClass(page, entry, u"issue-item_year"));
    c.ArticleType = withoutLabel(textOfClass(page, entry, u"issue-item_type"), noLabel);
    c.BookTitle = withoutLabel(textOfClass(page, entry, u"issue-item_book-title"), noLabel);
    c.Series = withoutLabel(textOfClass(page, entry, u"issue-item_series"), noLabel);
    c.Publisher = withoutLabel(textOfClass(page, entry, u"issue-item_publisher"), noLabel);
    c.OpenAccess = showsOpenAccess(page, entry);
    // The title link's DOI first: it is the one the record's address is built on.
    if (titleLink >= 0)
        c.Doi = DoiFromAddress(page.element(titleLink)->Href);
    // INPUT values are read only when the title link gave no DOI, and the first one that looks
    // like a DOI wins.
    for (const int input : page.getElementsByTagName(entry, u"INPUT"_s)) {
        if (!c.Doi.isEmpty())
            break;
        if (isDoi(page.element(input)->Value.trimmed()))
            c.Doi = page.element(input)->Value.trimmed();
    }
    // Either a book-section DOI or a type that mentions "chapter" marks the entry as a chapter.
    c.BookChapter = IsBookSectionDoi(c.Doi) || c.ArticleType.contains(u"chapter"_s, Qt::CaseInsensitive);
    // A list that mixes papers and chapters names a chapter's book where a
    // paper's journal would stand.
    if (c.BookChapter) {
        if (c.BookTitle.isEmpty())
            c.BookTitle = c.Journal;
        c.Journal.clear();
    }
    return c;
}

Citation BoxCitation(const DomSnapshot& page, int entry, const std::vector<int>& links)
{
    static const QRegularExpression pagesLabel(u"^[\\s,]*(?:pp?\\.?)\\s+"_s, QRegularExpression::CaseInsensitiveOption);

    Citation c;
    for (const int author : allWithClass(page, entry, u"entryAuthor"))
        if (const QString clean = cleanAuthor(ElementText(page, author)); !clean.isEmpty())
            c.Authors.append(clean);
    c.PublicationDate = withoutLabel(textOfClass(page, entry, u"epubdate"), dateLabel);
    c.Year = yearOf(c.PublicationDate);
    c.Pages = withoutLabel(textOfClass(page, entry, u"articlePageRange"), pagesLabel);
    c.BookTitle = withoutLabel(textOfClass(page, entry, u"bookTitle"), noLabel);
    c.Series = withoutLabel(textOfClass(page, entry, u"seriesTitle"), noLabel);
    c.Volume = withoutLabel(textOfClass(page, entry, u"seriesVolume"), volumeLabel);
    c.Publisher = withoutLabel(textOfClass(page, entry, u"publisherName"), noLabel);
    c.OpenAccess = showsOpenAccess(page, entry);
    // The order here is the reverse of IssueItemCitation: INPUT values first, then the links in
    // the given order. The first DOI found ends both searches.
    for (const int input : page.getElementsByTagName(entry, u"INPUT"_s)) {
        if (isDoi(page.element(input)->Value.trimmed())) {
            c.Doi = page.element(input)->Value.trimmed();
            break;
        }
    }
    for (size_t i = 0; c.Doi.isEmpty() && i < links.size(); ++i)
        c.Doi = DoiFromAddress(page.element(links[i])->Href);
    return c;
}

bool IsBookSectionDoi(const QString& doi)
{
    // Matches, ignoring case and after trimming, forms like "10.1234/bk-2020-1234.ch005": a prefix
    // of 4 to 9 digits, "bk-", four digits, a number, then two letters and digits.
    static const QRegularExpression part(u"^10\\.\\d{4,9}/bk-\\d{4}-\\d+\\.[a-z]{2}\\d+$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return part.match(doi.trimmed()).hasMatch();
}

Citation BookOfPage(const DomSnapshot& page)
{
    Citation book;
    int info = -1;
    // Only the first book-info element on the page is used, and with none the citation comes back
    // empty.
    for (int i = 0; i < page.size() && info < 0; ++i) {
        if (hasClass(*page.element(i), u"book-info"))
            info = i;
    }
    if (info < 0)
        return book;
    book.BookTitle = withoutLabel(textOfClass(page, info, u"book-info_title"), noLabel);
    book.Series = withoutLabel(textOfClass(page, info, u"book-info_series"), noLabel);
    book.Volume = withoutLabel(textOfClass(page, info, u"book-info_vol-num"), volumeLabel);
    book.Publisher = withoutLabel(textOfClass(page, info, u"book-info_publisher"), noLabel);
    book.PublicationDate = withoutLabel(textOfClass(page, info, u"book-info_pub-date"), dateLabel);
    book.Year = yearOf(book.PublicationDate);
    return book;
}

void TakeBookDetails(Citation& chapter, const Citation& book)
{
    // Only empty fields are filled, so the chapter's own values win. A chapter with Year "2021"
    // keeps it, while an empty Publisher takes the book's.
    for (auto field : {&Citation::BookTitle, &Citation::Series, &Citation::Volume, &Citation::Publisher,
                       &Citation::PublicationDate, &Citation::Year}) {
        if ((chapter.*field).isEmpty())
            chapter.*field = book.*field;
    }
}
