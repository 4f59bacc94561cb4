/*
 * Runs ExtractPage over saved result pages parsed by SnapshotFromHtml and compares what each
 * record's citation holds, per page layout: issue items, article boxes, chapter boxes, a book's
 * contents and a result list. Fields are flattened into one string per record, so a whole page is
 * compared in one assertion and a missing field shows as an empty slot. Further tables check which
 * DOIs name a book section, the DOI read from an article address, and the order in which
 * ElementText joins an element's texts.
 */
#include "search/analysislist.h"
#include "search/citationextraction.h"
#include "search/extraction.h"
#include "search/htmlsnapshot.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every fixture is parsed as if it had been loaded from this address.
const QString kPageUrl = u"https://pubs.example.org/toc/jacsat/146/3"_s;

DomSnapshot fixturePage(const QString& name)
{
    QFile file(QStringLiteral(PAPERPULL_FIXTURES "/pages/") + name);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return SnapshotFromHtml(file.readAll(), kPageUrl);
}

// "doi | authors; ... | journal | year | volume | issue | pages | date | type | oa|-"
QString shown(const Citation& c)
{
    // Ten slots in a fixed order: an empty field leaves two separators side by side, and
    // OpenAccess shows as oa or a dash.
    return QStringList{c.Doi, c.Authors.join(u"; "_s), c.Journal, c.Year, c.Volume, c.Issue, c.Pages,
                       c.PublicationDate, c.ArticleType, c.OpenAccess ? u"oa"_s : u"-"_s}
        .join(u" | "_s);
}

struct PageCase {
    const char* Label;
    QString File;
    QStringList Citations; // one per record, in the list's order
};

// Lets gtest print the case's label in its output instead of the struct's bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.Label; }

class CitationTest : public ::testing::TestWithParam<PageCase> {};

// Every field the page shows, and nothing it does not: the other layouts show
// little more than the DOI in their addresses.
TEST_P(CitationTest, FieldsPerEntry)
{
    const PageCase& c = GetParam();
    AnalysisList list;
    ExtractPage(fixturePage(c.File), {false, QString()}, list);
    QStringList got;
    for (const AnalysisRecord& r : list.records())
        got.append(shown(r.Meta));
    // Comparing the whole page at once makes an extra or missing record fail as well as a wrong
    // field.
    EXPECT_EQ(got, c.Citations);
}

// The first entry of result_list has no DOI, so its whole line is empty slots; the plain layouts
// give only the DOI.
INSTANTIATE_TEST_SUITE_P(Layouts, CitationTest, ::testing::Values(
    PageCase{"issue_items_full", u"issueitems-citations.html"_s, {
        u"10.1021/jacs.4c01234 | Jürgen Müller; Zoë O'Brien; Wei Zhang | Journal of the Example Chemical Society"
        " | 2024 | 146 | 3 | 1234–1240 | January 3, 2024 | Communication | oa"_s,
        u"10.1021/acs.orglett.4c00077 | Ana Lima | Organic Letters | 2024 | 26 |  |  | Feb 29, 2024 | Letter | -"_s,
        u"10.1021/acs.jpcb.3c0099 |  |  |  |  |  |  |  |  | -"_s}},
    PageCase{"issue_items_plain", u"issueitems.html"_s, {
        u"10.1021/jacs.4c00001 |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/jacs.4c00002 |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/jacs.4c00003+x |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/jacs.4c00004 |  |  |  |  |  |  |  |  | -"_s}},
    PageCase{"article_boxes_full", u"articlebox-citations.html"_s, {
        u"10.1021/ja100001a | A. B. Smith; C. Doe |  | 2010 |  |  | 1234–1240 | March 24, 2010 |  | -"_s,
        u"10.1021/ja100002b |  |  |  |  |  |  |  |  | -"_s}},
    PageCase{"article_boxes_plain", u"articlebox.html"_s, {
        u"10.1021/ja0001 |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/ja0002 |  |  |  |  |  |  |  |  | -"_s}},
    PageCase{"chapter_boxes", u"chapterbox.html"_s, {
        u"10.1021/bk-2015-1200.ch001 | Ann Lee |  |  | 1200 |  | 1–20 |  |  | -"_s,
        u"10.1021/bk-2015-1200.ch002 |  |  |  |  |  |  |  |  | -"_s}},
    PageCase{"result_list", u"resultlist.html"_s, {
        u" |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/ol0001 |  |  |  |  |  |  |  |  | -"_s,
        u"10.1021/ol0002 |  |  |  |  |  |  |  |  | -"_s}}));

// "doi | chapter|- | book | series | volume | publisher | journal | year | date"
QString shownBook(const Citation& c)
{
    // Nine slots for the book side of a citation: chapter flag, book title, series, volume and
    // publisher, then the journal, year and date an entry carries itself.
    return QStringList{c.Doi, c.BookChapter ? u"chapter"_s : u"-"_s, c.BookTitle, c.Series, c.Volume, c.Publisher,
                       c.Journal, c.Year, c.PublicationDate}
        .join(u" | "_s);
}

// What each layout shows of a chapter's book; a book's table of contents
// shows it once, above the chapters, and an entry's own date stays its own.
TEST(Citation, ChaptersAndTheirBooksPerLayout)
{
    // In book_contents every entry takes the book's title, series, volume, publisher and year from
    // the heading above it, while ch002 keeps its own December date. In mixed pages, only entries
    // with a book-section DOI are chapters.
    const struct {
        const char* Label;
        QString File;
        QStringList Citations;
    } cases[] = {
        {"chapter_boxes", u"chapterbox.html"_s, {
            u"10.1021/bk-2015-1200.ch001 | chapter | Sustainable Process Chemistry | Symposium Series | 1200"
            " | Example Chemical Society |  |  | "_s,
            u"10.1021/bk-2015-1200.ch002 | chapter |  |  |  |  |  |  | "_s}},
        {"issue_items_with_chapters", u"issueitems-chapters.html"_s, {
            u"10.1021/jacs.4c01234 | - |  |  | 146 |  | Journal of the Example Chemical Society |  | "_s,
            u"10.1021/bk-2011-1071.ch005 | chapter | Green Chemistry in Practice | Symposium Series | 1071"
            " | Example Chemical Society |  | 2011 | October 4, 2011"_s,
            u"10.1021/acsinfocus.7e4001 | chapter | Flow Chemistry in Focus |  |  |  |  |  | "_s}},
        {"book_contents", u"booktoc.html"_s, {
            u"10.1021/bk-2015-1200.pr001 | chapter | Sustainable Process Chemistry | Symposium Series | 1200"
            " | Example Chemical Society |  | 2015 | November 5, 2015"_s,
            u"10.1021/bk-2015-1200.ch001 | chapter | Sustainable Process Chemistry | Symposium Series | 1200"
            " | Example Chemical Society |  | 2015 | November 5, 2015"_s,
            u"10.1021/bk-2015-1200.ch002 | chapter | Sustainable Process Chemistry | Symposium Series | 1200"
            " | Example Chemical Society |  | 2015 | December 1, 2015"_s}},
        {"boxes_of_both_kinds", u"boxes-mixed.html"_s, {
            u"10.1021/ja0001 | - |  |  |  |  |  |  | "_s,
            u"10.1021/bk-2015-1200.ch004 | chapter |  |  |  |  |  |  | "_s,
            u"10.1021/ja0002 | - |  |  |  |  |  |  | "_s}},
        {"result_list", u"resultlist-chapters.html"_s, {
            u"10.1021/ol0001 | - |  |  |  |  |  |  | "_s,
            u"10.1021/bk-2015-1200.ch003 | chapter |  |  |  |  |  |  | "_s}},
    };
    for (const auto& c : cases) {
        AnalysisList list;
        ExtractPage(fixturePage(c.File), {false, QString()}, list);
        QStringList got;
        for (const AnalysisRecord& r : list.records())
            got.append(shownBook(r.Meta));
        EXPECT_EQ(got, c.Citations) << c.Label;
    }
}

// The title link's inline markup is kept beside its plain text; the record's
// title, which names the file, stays plain.
TEST(Citation, TitleMarkupFromTheTitleLink)
{
    AnalysisList list;
    ExtractPage(fixturePage(u"issueitems-markup.html"_s), {false, QString()}, list);
    ASSERT_EQ(list.count(), 4);
    // Titles are plain text: subscripts and superscripts join the words, and the entity comes out
    // as a bare ampersand.
    const QStringList titles{list.at(0)->Title, list.at(1)->Title, list.at(2)->Title, list.at(3)->Title};
    EXPECT_EQ(titles, (QStringList{u"Transport of SO42− and CO2 across Membranes"_s,
                                   u"Escherichia coli and the pH of MoS2 Films"_s,
                                   u"d-Glucose & NMR: 50% in vivo"_s, u"A Title of Text Alone"_s}));
    EXPECT_EQ(list.at(0)->Meta.TitleMarkup,
              u"Transport of SO<sub>4</sub><sup>2−</sup> and CO<sub>2</sub> across Membranes"_s);
    EXPECT_EQ(list.at(1)->Meta.TitleMarkup,
              u"<i>Escherichia coli</i> and the <i>p</i>H of <b>MoS<sub>2</sub></b> Films"_s);
    // The markup keeps inline tags, nested ones included, and leaves the ampersand escaped.
    EXPECT_EQ(list.at(2)->Meta.TitleMarkup, u"<sc>d</sc>-Glucose &amp; NMR: 50% <i>in <b>vivo</b></i>"_s);
    // A title link holding text alone gives no markup at all.
    EXPECT_TRUE(list.at(3)->Meta.TitleMarkup.isEmpty());
}

TEST(Citation, BookSectionDois)
{
    // From the cases: a bk- DOI, with the prefix in any case, counts only with a section suffix
    // such as ch, pr or ix and nothing after it. The bare book DOI, a trailing path, a leading
    // character and empty text do not count.
    const struct {
        QString Doi;
        bool Part;
    } cases[] = {
        {u"10.1021/bk-2011-1071.ch005"_s, true},  {u"10.1021/BK-2015-1200.pr001"_s, true},
        {u"10.1021/bk-2015-1200.ix001"_s, true},  {u"10.1021/bk-2011-1071"_s, false}, // the book itself
        {u"10.1021/jacs.4c01234"_s, false},       {u"10.1021/bk-2011-1071.ch005/suppl"_s, false},
        {u"x10.1021/bk-2011-1071.ch005"_s, false}, {u""_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBookSectionDoi(c.Doi), c.Part) << c.Doi.toStdString();
}

TEST(Citation, ChaptersAreMarkedAsSuch)
{
    AnalysisList list;
    ExtractPage(fixturePage(u"chapterbox.html"_s), {false, QString()}, list);
    ASSERT_FALSE(list.isEmpty());
    // A chapter box's record is marked as a chapter; an article box's record is not.
    EXPECT_TRUE(list.at(0)->Meta.BookChapter);
    AnalysisList articles;
    ExtractPage(fixturePage(u"articlebox.html"_s), {false, QString()}, articles);
    EXPECT_FALSE(articles.at(0)->Meta.BookChapter);
}

TEST(Citation, DoiFromAddressTable)
{
    // The DOI is whatever follows the doi segment and an optional kind such as abs or PDF. It is
    // percent-decoded, with a .pdf ending and the query dropped. An address without a doi segment,
    // or one whose text there does not start with 10., gives empty text.
    const std::pair<QString, QString> cases[] = {
        {u"https://pubs.example.org/doi/abs/10.1021/ja0001"_s, u"10.1021/ja0001"_s},
        {u"https://pubs.example.org/doi/PDF/10.1021/ja0001.pdf?download=1"_s, u"10.1021/ja0001"_s},
        {u"https://pubs.example.org/doi/10.1021/a%2Fb%20c"_s, u"10.1021/a/b c"_s},
        {u"https://pubs.example.org/doi/suppl/10.1021/x/suppl_file/y.pdf"_s, u"10.1021/x/suppl_file/y"_s},
        {u"https://pubs.example.org/toc/jacsat/146/3"_s, u""_s},
        {u"https://pubs.example.org/doi/abs/not-a-doi"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto& [address, doi] : cases)
        EXPECT_EQ(DoiFromAddress(address), doi) << address.toStdString();
}

TEST(Citation, ElementTextReadsOwnTextsInDocumentOrder)
{
    // Own texts are per element, in document order: the parts of a citation
    // line sit in elements of their own, so their order is the page's.
    const DomSnapshot parts = SnapshotFromHtml(
        "<div id=d><span>146</span> <span>(3)</span><span>, 1–2</span><script>x</script></div>", kPageUrl);
    // Each span's text is joined by a space even where the page has none, and the script's text is
    // left out; the index -1 gives empty text.
    EXPECT_EQ(ElementText(parts, parts.getElementById(u"d"_s)), u"146 (3) , 1–2"_s);
    EXPECT_EQ(ElementText(parts, -1), u""_s);
}

} // namespace
