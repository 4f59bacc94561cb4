/*
 * Runs the paperpull-extract program as a separate process on saved pages and checks its standard
 * output, its standard error and its exit status. The extract helper starts the executable named
 * by PAPERPULL_EXTRACT with the given arguments, waits for it, and collects the exit code and both
 * streams, so each test sees what a user at the command line would see. The tests cover the
 * tab-separated record lines and the next link, the citation and json formats, how each --url
 * applies to the pages after it, the message for relative links without an address, and
 * supporting-files mode. Across the cases, status 0 marks a successful run, 1 a page that was read
 * but gave nothing usable, and 2 bad arguments or an unreadable page.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit code and both output streams, decoded as UTF-8.
struct Outcome {
    int Status;
    QString Out;
    QString Err;
};

Outcome extract(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(PAPERPULL_EXTRACT), args);
    // The result of the wait is not checked; the assertions on status and output are what catch a
    // run that did not finish.
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Ends with a slash, so fixture names are appended directly.
const QString kPages = QStringLiteral(PAPERPULL_FIXTURES "/pages/");

TEST(ExtractCommand, PrintsRecordsAndTheNextLink)
{
    // With --url, relative links resolve against that address. Each record line has five
    // tab-separated fields: title, article address, page address, file type and source. The last
    // line is "next" followed by the next page's address.
    const Outcome run = extract({u"--url"_s, u"https://pubs.example.org/action/doSearch?q=x"_s, kPages + u"articlebox.html"_s});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              u"Total Synthesis of Vinigrol\thttps://pubs.example.org/doi/pdf/10.1021/ja0001\t"
              "https://pubs.example.org/action/doSearch?q=x\tpdf\tACS\n"
              "Unticked & Second\thttps://pubs.example.org/doi/pdf/10.1021/ja0002\t"
              "https://pubs.example.org/action/doSearch?q=x\tpdf\tACS\n"
              "next\thttps://pubs.example.org/action/doSearch?page=2\n"_s);
}

TEST(ExtractCommand, OneLinePerRecordAndOnlyChecked)
{
    // --only-checked drops the unticked entry, and four tabs on a line mean the five usual fields.
    const Outcome run = extract({u"--only-checked"_s, u"--url"_s, u"https://pubs.example.org/toc/jacsat/147/1"_s,
                             kPages + u"issueitems.html"_s});
    EXPECT_EQ(run.Status, 0);
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4); // three records and the next link
    EXPECT_TRUE(lines[0].startsWith(u"Catalytic C\u2013H Activation in Water\t"_s)); // line break became a space
    EXPECT_EQ(lines[0].count(u'\t'), 4);
}

TEST(ExtractCommand, SaysHowManyHiddenEntriesItLeftOut)
{
    // Hidden entries are not printed, and their count goes to stderr as one line, which leaves
    // stdout to records alone.
    const Outcome run = extract({u"--url"_s, u"https://pubs.example.org/action/doSearch?q=x"_s,
                                 kPages + u"hiddenentries.html"_s});
    EXPECT_EQ(run.Status, 0);
    EXPECT_FALSE(run.Out.contains(u"Hidden Attribute"_s));
    EXPECT_EQ(run.Err, u"paperpull-extract: left out 4 hidden entries\n"_s);
}

TEST(ExtractCommand, ExitStatuses)
{
    const Outcome none = extract({kPages + u"articlebox.html"_s});
    EXPECT_EQ(none.Status, 1) << "no --url: relative links become file addresses, which are not fetchable";
    // An unreadable file exits 2 and is named on stderr. The same status covers a folder, no
    // arguments at all, and an unknown option.
    const Outcome missing = extract({kPages + u"no-such-page.html"_s});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Err.contains(u"no-such-page.html"_s));
    EXPECT_EQ(extract({kPages}).Status, 2); // a folder
    EXPECT_EQ(extract({}).Status, 2);
    EXPECT_EQ(extract({u"--bogus"_s, kPages + u"gbk.html"_s}).Status, 2);
}

} // namespace

namespace {

// The citation formats print the same records; tsv stays the default.
TEST(ExtractCommand, CitationFormats)
{
    const QString page = kPages + u"issueitems-citations.html"_s;
    const QStringList site{u"--url"_s, u"https://pubs.example.org/toc/jacsat/146/3"_s};
    // Passing --format tsv gives exactly the output of passing no format.
    EXPECT_EQ(extract(site + QStringList{u"--format"_s, u"tsv"_s, page}).Out, extract(site + QStringList{page}).Out);

    const Outcome ris = extract(site + QStringList{u"--format"_s, u"ris"_s, page});
    EXPECT_EQ(ris.Status, 0);
    // RIS lines end in CRLF and each record opens with a TY line, so three records give three "TY
    // - JOUR" lines. An author line holds the family name, a comma and the given names, with
    // non-ASCII letters kept.
    EXPECT_EQ(ris.Out.count(u"TY  - JOUR"_s), 3);
    EXPECT_TRUE(ris.Out.contains(u"AU  - O'Brien, Zoë\r\n"_s)) << ris.Out.toStdString();

    const Outcome bib = extract(site + QStringList{u"--format"_s, u"bibtex"_s, page});
    // For the first record, the BibTeX key here and the CSL-JSON id below are the same string.
    EXPECT_TRUE(bib.Out.contains(u"@article{muller2024a,"_s)) << bib.Out.toStdString();

    const Outcome csl = extract(site + QStringList{u"--format"_s, u"csl-json"_s, page});
    EXPECT_EQ(csl.Status, 0);
    const QJsonArray items = QJsonDocument::fromJson(csl.Out.toUtf8()).array();
    ASSERT_EQ(items.size(), 3) << csl.Out.toStdString();
    EXPECT_EQ(items[0][u"id"_s].toString(), u"muller2024a"_s);
    EXPECT_EQ(items[0][u"DOI"_s].toString(), u"10.1021/jacs.4c01234"_s);
    // CSL-JSON authors are an array of name objects; index 1 is the second author, whose family
    // name keeps its apostrophe.
    EXPECT_EQ(items[0][u"author"_s][1][u"family"_s].toString(), u"O'Brien"_s);

    // A title's formula reaches every citation format in its own form.
    const QString marked = kPages + u"issueitems-markup.html"_s;
    // The same formula comes out as sub and sup tags in RIS and as TeX math in braces for BibTeX,
    // so the superscript minus becomes an ASCII hyphen inside math.
    EXPECT_TRUE(extract(site + QStringList{u"--format"_s, u"ris"_s, marked})
                    .Out.contains(u"TI  - Transport of SO<sub>4</sub><sup>2−</sup> and CO<sub>2</sub> across Membranes\r\n"_s));
    EXPECT_TRUE(extract(site + QStringList{u"--format"_s, u"bibtex"_s, marked})
                    .Out.contains(u"title = {Transport of {SO$_{4}^{2-}$} and {CO$_{2}$} across Membranes},"_s));
    // In CSL-JSON, record 1 of the marked page keeps italics and bold as i and b tags along with
    // sub.
    EXPECT_EQ(QJsonDocument::fromJson(extract(site + QStringList{u"--format"_s, u"csl-json"_s, marked}).Out.toUtf8())
                  .array()[1][u"title"_s]
                  .toString(),
              u"<i>Escherichia coli</i> and the <i>p</i>H of <b>MoS<sub>2</sub></b> Films"_s);
    // The lines of tsv keep the plain title.
    EXPECT_TRUE(extract(site + QStringList{marked}).Out.startsWith(u"Transport of SO42− and CO2 across Membranes\t"_s));

    // The json format wraps the records in an object under "records". Volume is a string, authors
    // is an array, and record 2, which has no journal, reads as an empty string.
    const Outcome json = extract(site + QStringList{u"--format"_s, u"json"_s, page});
    const QJsonObject root = QJsonDocument::fromJson(json.Out.toUtf8()).object();
    const QJsonArray records = root[u"records"_s].toArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0][u"volume"_s].toString(), u"146"_s);
    EXPECT_EQ(records[0][u"authors"_s].toArray().size(), 3);
    EXPECT_TRUE(records[0][u"openAccess"_s].toBool());
    EXPECT_EQ(records[2][u"journal"_s].toString(), u""_s);

    // A chapter's record names its book.
    const Outcome chapters = extract({u"--format"_s, u"json"_s, u"--url"_s, u"https://pubs.example.org/x"_s,
                                      kPages + u"chapterbox.html"_s});
    const QJsonObject chapter
        = QJsonDocument::fromJson(chapters.Out.toUtf8()).object()[u"records"_s].toArray().first().toObject();
    EXPECT_TRUE(chapter[u"bookChapter"_s].toBool());
    EXPECT_EQ(chapter[u"bookTitle"_s].toString(), u"Sustainable Process Chemistry"_s);
    EXPECT_EQ(chapter[u"series"_s].toString(), u"Symposium Series"_s);
    EXPECT_EQ(chapter[u"publisher"_s].toString(), u"Example Chemical Society"_s);

    // An unknown format exits 2 with a message on stderr; csv is not one of the formats this test
    // uses.
    const Outcome bad = extract(site + QStringList{u"--format"_s, u"csv"_s, page});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_TRUE(bad.Err.contains(u"unknown format"_s));
}

} // namespace

namespace {

// Without --url a saved page's relative links point at files, which no
// transfer can fetch: the articles behind them are left out, and one line on
// stderr says so and names the option that gives the page's address.
TEST(ExtractCommand, SaysWhenRelativeLinksNeedTheAddress)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A page whose only links are relative and none of them is an article. It exits 1 but writes
    // nothing to stderr, since no article was left out.
    const QString noArticles = temp.filePath(u"about.html"_s);
    {
        QFile file(noArticles);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><a href=\"/about\">About</a> <a href=\"/help\">Help</a></body></html>");
    }
    const QString boxes = kPages + u"articlebox.html"_s;
    const QString tsvSite = u"https://pubs.example.org/action/doSearch?q=x"_s;
    // The message counts the articles left out and turns singular for one, so with --only-checked
    // only the ticked box is counted. issueitems.html resolves its links through its own base
    // address and gbk.html has absolute links, so neither needs --url.
    const struct {
        const char* Label;
        QStringList Arguments;
        int Status;
        QString Err; // the whole of stderr
    } cases[] = {
        {"relative_links_without_url", {boxes}, 1,
         u"paperpull-extract: the 2 articles in "_s + boxes
             + u" were left out: their links are relative, and only --url ADDRESS (where the page was saved "
               u"from) can resolve them\n"_s},
        {"only_the_ticked_one", {u"--only-checked"_s, u"--format"_s, u"json"_s, boxes}, 1,
         u"paperpull-extract: the article in "_s + boxes
             + u" was left out: its link is relative, and only --url ADDRESS (where the page was saved from) can "
               u"resolve it\n"_s},
        {"with_url", {u"--url"_s, tsvSite, boxes}, 0, {}},
        {"own_base_address", {kPages + u"issueitems.html"_s}, 0, {}},
        {"absolute_links", {kPages + u"gbk.html"_s}, 0, {}},
        {"relative_links_but_no_articles", {noArticles}, 1, {}},
    };
    // Err is compared as a whole, so the cases without a message also prove that stderr stays
    // empty.
    for (const auto& c : cases) {
        const Outcome run = extract(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Label;
        EXPECT_EQ(run.Err, c.Err) << c.Label;
    }

    // A page it could read keeps its articles; the other's are still named.
    const Outcome both = extract({boxes, kPages + u"gbk.html"_s});
    EXPECT_EQ(both.Status, 0);
    EXPECT_TRUE(both.Out.contains(u"\thttps://pubs.example.org/doi/pdf/10.1021/cn0001.pdf\t"_s)) << both.Out.toStdString();
    EXPECT_FALSE(both.Out.contains(u"Vinigrol"_s)) << both.Out.toStdString();
    EXPECT_TRUE(both.Err.startsWith(u"paperpull-extract: the 2 articles in "_s + boxes)) << both.Err.toStdString();
}

} // namespace

namespace {

// Each --url holds for the pages after it; pages before the first take it.
TEST(ExtractCommand, EachAddressHoldsForThePagesAfterIt)
{
    const QString boxes = kPages + u"articlebox.html"_s;
    const QString site = u"https://pubs.example.org/action/doSearch?q=x"_s;
    const QString mirror = u"https://mirror.example.org/action/doSearch?q=x"_s;

    // An --url placed after the only page still applies to it, and the output equals that of
    // putting the address first.
    const Outcome before = extract({boxes, u"--url"_s, site});
    EXPECT_EQ(before.Status, 0);
    EXPECT_EQ(before.Out, extract({u"--url"_s, site, boxes}).Out);

    // The second --url replaces the first for the pages after it. The same page read twice
    // therefore resolves once against each host: the first three output lines, next link included,
    // come from the first host and the last three from the mirror.
    const Outcome two = extract({u"--url"_s, site, boxes, u"--url"_s, mirror, boxes});
    EXPECT_EQ(two.Status, 0);
    const QStringList lines = two.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << two.Out.toStdString(); // two records and the next link, twice
    EXPECT_TRUE(lines[0].contains(u"\thttps://pubs.example.org/doi/pdf/10.1021/ja0001\t"_s + site + u'\t'));
    EXPECT_EQ(lines[2], u"next\thttps://pubs.example.org/action/doSearch?page=2"_s);
    EXPECT_TRUE(lines[3].contains(u"\thttps://mirror.example.org/doi/pdf/10.1021/ja0001\t"_s + mirror + u'\t'));
    EXPECT_EQ(lines[5], u"next\thttps://mirror.example.org/action/doSearch?page=2"_s);
}

// Address of an article page. With --supporting, its DOI must name the article on the page,
// otherwise the run exits 1.
const QString kArticle = u"https://pubs.example.org/doi/10.1021/jacs.5c01234"_s;

TEST(ExtractCommand, SupportingFilesOfArticlePages)
{
    // Prefix shared by the seven supporting files. Each expected line adds a digit and an
    // extension, for example ja5c01234_si_003.cif.
    const QString files = u"https://pubs.example.org/doi/suppl/10.1021/jacs.5c01234/suppl_file/ja5c01234_si_00"_s;
    // With --supporting in tsv, the output is just one file address per line, and stderr stays
    // empty.
    const Outcome today = extract({u"--supporting"_s, u"--url"_s, kArticle, kPages + u"supporting-today.html"_s});
    EXPECT_EQ(today.Status, 0);
    QString expected;
    for (const QString& rest : {u"1.pdf"_s, u"2.zip"_s, u"3.cif"_s, u"4.xlsx"_s, u"5.csv"_s, u"6.txt"_s, u"7.mp4"_s})
        expected += files + rest + u'\n';
    EXPECT_EQ(today.Out, expected);
    EXPECT_EQ(today.Err, u""_s);

    // Two articles, each known by the address before it, in the order given.
    const Outcome two = extract({u"--supporting"_s,
                                 u"--url"_s, u"https://pubs.example.org/doi/abs/10.1021/ol0123456"_s,
                                 kPages + u"supporting-intext.html"_s,
                                 u"--url"_s, u"https://pubs.example.org/doi/10.1021%2Fja0012345"_s,
                                 kPages + u"supporting-sibox.html"_s});
    EXPECT_EQ(two.Status, 0);
    const QStringList lines = two.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << two.Out.toStdString();
    EXPECT_TRUE(lines[2].endsWith(u"/ol0123456_si_006.sdf"_s));
    // File names with spaces come out percent-encoded.
    EXPECT_TRUE(lines[5].endsWith(u"/coordinates%20set%20A.xyz"_s));

    const Outcome json = extract({u"--supporting"_s, u"--format"_s, u"json"_s, u"--url"_s, kArticle,
                                  kPages + u"supporting-today.html"_s});
    EXPECT_EQ(json.Status, 0);
    // In json the files sit under "supporting". Each object holds the address, the file name, the
    // type, the DOI and the page address.
    const QJsonArray found = QJsonDocument::fromJson(json.Out.toUtf8()).object()[u"supporting"_s].toArray();
    ASSERT_EQ(found.size(), 7) << json.Out.toStdString();
    EXPECT_EQ(found[2].toObject(), (QJsonObject{{u"address"_s, QString(files + u"3.cif"_s)},
                                                {u"fileName"_s, u"ja5c01234_si_003.cif"_s},
                                                {u"type"_s, u"cif"_s},
                                                {u"doi"_s, u"10.1021/jacs.5c01234"_s},
                                                {u"pageUrl"_s, kArticle}}));
}

TEST(ExtractCommand, SupportingExitStatuses)
{
    const QString none = kPages + u"supporting-none.html"_s;
    const QString noFiles = u"https://pubs.example.org/doi/10.1021/acs.orglett.5c00001"_s;
    const QString search = u"https://pubs.example.org/action/doSearch?q=x"_s;
    const QString today = kPages + u"supporting-today.html"_s;
    // Exit 1 means the page was read but gave no files for the article named, and that includes an
    // address naming another article. Exit 2 means the arguments or the page could not be used,
    // and stdout then stays empty. An empty --url counts as no address for the pages after it,
    // even after a good one.
    const struct {
        const char* Label;
        QStringList Arguments;
        int Status;
        QString ErrStart;
    } cases[] = {
        {"page_without_files", {u"--supporting"_s, u"--url"_s, noFiles, none}, 1, {}},
        {"json_without_files", {u"--supporting"_s, u"--format"_s, u"json"_s, u"--url"_s, noFiles, none}, 1, {}},
        {"another_articles_address",
         {u"--supporting"_s, u"--url"_s, u"https://pubs.example.org/doi/10.1021/jacs.5c09999"_s, today}, 1, {}},
        {"no_address", {u"--supporting"_s, today}, 2,
         u"paperpull-extract: --supporting needs --url with the address of the article in "_s + today},
        {"address_of_no_article", {u"--supporting"_s, u"--url"_s, search, today}, 2,
         u"paperpull-extract: --supporting needs --url"_s},
        {"one_page_without_address", {u"--supporting"_s, u"--url"_s, kArticle, today, u"--url"_s, u""_s, today}, 2,
         u"paperpull-extract: --supporting needs --url"_s},
        {"citation_format", {u"--supporting"_s, u"--format"_s, u"ris"_s, u"--url"_s, kArticle, today}, 2,
         u"paperpull-extract: --supporting prints tsv or json"_s},
        {"only_checked", {u"--supporting"_s, u"--only-checked"_s, u"--url"_s, kArticle, today}, 2,
         u"paperpull-extract: --only-checked reads result pages"_s},
        {"missing_page", {u"--supporting"_s, u"--url"_s, kArticle, kPages + u"no-such-page.html"_s}, 2,
         u"paperpull-extract: cannot read "_s},
    };
    for (const auto& c : cases) {
        const Outcome run = extract(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Label;
        // An empty ErrStart matches any stderr, so those cases check only the status.
        EXPECT_TRUE(run.Err.startsWith(c.ErrStart)) << c.Label << ": " << run.Err.toStdString();
        if (c.Status == 2) {
            EXPECT_EQ(run.Out, u""_s) << c.Label;
        }
    }
}

} // namespace
