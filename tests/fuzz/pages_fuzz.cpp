// Result pages: saved HTML as SnapshotFromHtml reads it, the browser's JSON
// snapshot, and the extraction that reads either.
#include "fuzzsupport.h"

#include "search/analysislist.h"
#include "search/extraction.h"
#include "search/htmlsnapshot.h"
#include "search/jsonsnapshot.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The address every HTML snapshot is read as, so both readings of an input share it.
const QString kPageUrl = u"https://pubs.example.org/action/doSearch?AllField=x"_s;

// One line per record, with its fields joined by '|' and its authors by ';', so two extractions
// compare as text.
QString describeList(const AnalysisList& list)
{
    QString text;
    for (const AnalysisRecord& r : list.records())
        text += QStringList{r.Title, r.ArticleUrl, r.PageUrl, r.FileType, r.Source, r.Meta.Doi,
                            r.Meta.Authors.join(u';'), r.Meta.Journal, r.Meta.Year, r.Meta.Pages}
                    .join(u'|')
            + u'\n';
    return text;
}

// What the extraction makes of a page, and the problems with it.
struct PageReading {
    QString Text;
    QString Problem;
};

PageReading readPage(const DomSnapshot& page)
{
    PageReading reading;
    // Each later problem overwrites this one, so the last problem found is the one reported.
    reading.Problem = SnapshotTreeProblem(page);
    // The extraction runs twice, once over all entries and once over checked ones only, and both
    // results go into Text.
    for (const bool onlyChecked : {false, true}) {
        AnalysisList list;
        int leftOut = 0;
        const ExtractionOptions options{onlyChecked, u"/tmp/papers"_s, &leftOut};
        const int found = ExtractPage(page, options, list);
        // found may exceed the number of records listed but never fall below it, and leftOut must
        // not be negative.
        if (found < list.count() || leftOut < 0)
            reading.Problem = u"found %1 entries, listed %2, left out %3"_s.arg(found).arg(list.count()).arg(leftOut);
        for (const AnalysisRecord& r : list.records()) {
            if (r.ArticleUrl.isEmpty())
                reading.Problem = u"a record without an address: %1"_s.arg(r.Title);
        }
        // Text holds the counts and the records of both runs, so comparing Text compares all of
        // them.
        reading.Text += QString::number(found) + u'/' + QString::number(leftOut) + u'\n' + describeList(list);
    }
    const int next = FindNextLink(page);
    // The next link must be -1 or an index within the page.
    if (next < -1 || next >= page.size())
        reading.Problem = u"next link %1 of %2 elements"_s.arg(next).arg(page.size());
    reading.Text += QString::number(next);
    return reading;
}

// Pieces of the page layouts the extraction looks for, so that mutations
// reach past the parser.
const std::vector<QByteArray> kHtmlTokens = {
    "<div class=\"issue-item\">", "<div class=\"articleBox\">", "<a href=\"/doi/10.1021/x\">", "</div>", "</a>",
    "<input type=\"checkbox\" name=\"doi\" value=\"10.1021/a\" checked>", "<base href=\"", "<meta charset=\"",
    "<table>", "<tr>", "<td>", "<template>", "<svg>", "<math>", "<select>", "<noscript>", "<frameset>",
    "<h5 class=\"issue-item_title\">", "style=\"display:none\"", " hidden ", "<a class=\"next\"",
};

QString htmlProblem(const QByteArray& input)
{
    const QString text = DecodeHtml(input);
    // Decoding is checked on its own first, before the snapshot that reads the same bytes.
    if (DecodeHtml(input) != text)
        return u"decoded two ways"_s;
    const DomSnapshot first = SnapshotFromHtml(input, kPageUrl);
    const DomSnapshot second = SnapshotFromHtml(input, kPageUrl);
    // Snapshots are compared through DescribeSnapshot, which writes out every field of every
    // element.
    if (DescribeSnapshot(first) != DescribeSnapshot(second))
        return u"two different snapshots"_s;
    const PageReading reading = readPage(first);
    if (!reading.Problem.isEmpty())
        return reading.Problem;
    // The second snapshot is extracted too; the same page must give the same Text.
    if (readPage(second).Text != reading.Text)
        return u"two different extractions"_s;
    return {};
}

TEST(FuzzPages, HtmlSnapshotAndExtraction)
{
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/html"_s);
    // Besides the fuzz corpus, the HTML files from the pages and site fixtures become seeds.
    for (const QString& folder : {u"pages"_s, u"site"_s}) {
        for (QByteArray& input : FixtureInputs(folder, {u"*.html"_s}))
            seeds.push_back(std::move(input));
    }
    Mutator mutator(FuzzSeed(20240601), std::move(seeds));
    mutator.addTokens(kHtmlTokens);
    RunFuzz(u"html"_s, mutator, FuzzCount(1500), htmlProblem);
}

TEST(FuzzPages, JsonSnapshotAndExtraction)
{
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/json"_s);
    for (QByteArray& input : FixtureInputs(u"pages"_s, {u"*.json"_s}))
        seeds.push_back(std::move(input));
    // A page with no elements, and a page of two elements where a SPAN is the child of a link.
    seeds.push_back(R"({"url": "https://x/", "elements": []})");
    seeds.push_back(R"({"url": "https://x/", "elements": [{"tag": "A", "parent": -1, "href": "https://x/doi/10.1021/a",)"
                    R"( "innerText": "A", "hidden": false}, {"tag": "SPAN", "parent": 0}]})");
    Mutator mutator(FuzzSeed(20240602), std::move(seeds));
    // The tokens reach the keys the snapshot reader uses, and numbers that are fractional,
    // negative, huge or the largest 32-bit int.
    mutator.addTokens({"\"parent\": ", "\"tag\": \"DIV\"", "\"className\": \"issue-item\"", "\"hidden\": true",
                       "{\"tag\": \"A\", \"parent\": 0}, ", "1.5", "-2", "1e10", "2147483647"});
    int accepted = 0;
    RunFuzz(u"json"_s, mutator, FuzzCount(3000), [&accepted](const QByteArray& input) -> QString {
        const std::optional<DomSnapshot> first = SnapshotFromJson(input);
        const std::optional<DomSnapshot> second = SnapshotFromJson(input);
        // One parse accepting and the other refusing fails on its own, before the snapshots are
        // compared.
        if (first.has_value() != second.has_value())
            return u"accepted once, refused once"_s;
        if (!first)
            return {};
        ++accepted;
        if (DescribeSnapshot(*first) != DescribeSnapshot(*second))
            return u"two different snapshots"_s;
        const PageReading reading = readPage(*first);
        if (!reading.Problem.isEmpty())
            return reading.Problem;
        if (readPage(*second).Text != reading.Text)
            return u"two different extractions"_s;
        return {};
    });
    // Inputs that are all refused would test only the JSON parser.
    EXPECT_GT(accepted, 100);
}

} // namespace
