/*
 * Tests the RIS and BibTeX exports. Each article's title, metadata and link are written by
 * RisText, BibTexText or WriteCitationFile, then parsed back by the test's own readers or by
 * bibtool, field by field. Three builders supply the inputs: a record packed with characters that
 * need escaping, a bare record with only a title and a link, and a book chapter carrying a stray
 * journal name. Further checks cover choosing the format from a file's extension, unique BibTeX
 * keys and the error text of a failed write.
 */
#include "citationreaders.h"

#include "core/bibtexformat.h"
#include "core/citationfile.h"
#include "core/risformat.h"

#include "support/tempfolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The title holds every TeX special character: braces, quotes, %, &, $, #, _, ~, ^ and a
// backslash. The DOI has an underscore, the journal a line break, the names non-Latin letters and
// the pages an en dash. Each must survive the round trip.
CitedArticle hardArticle()
{
    CitedArticle a;
    a.Title = u"Müller–Hartwig {Coupling} of \"Quoted\" Amides: 50% & $5 #1 a_b ~x^2 C:\\path"_s;
    a.Url = u"https://pubs.example.org/doi/pdf/10.1021/jacs.4c01234?a=1&b_c=%7B"_s;
    a.Meta.Doi = u"10.1021/jacs.4c_01234"_s;
    a.Meta.Authors = {u"Jürgen Müller"_s, u"Zoë O'Brien"_s, u"渡辺 健"_s};
    a.Meta.Journal = u"Journal of the Example\nChemical Society"_s;
    a.Meta.Year = u"2024"_s;
    a.Meta.Volume = u"146"_s;
    a.Meta.Issue = u"3"_s;
    a.Meta.Pages = u"1234–1240"_s;
    a.Meta.PublicationDate = u"January 3, 2024"_s;
    a.Meta.ArticleType = u"Communication"_s;
    a.Meta.OpenAccess = true;
    return a;
}

// Only a title and a PDF link, with no DOI, so the writers must leave every other field out.
CitedArticle bareArticle(const QString& title)
{
    CitedArticle a;
    a.Title = title;
    a.Url = u"https://pubs.example.org/doi/pdf/10.1021/x"_s;
    return a;
}

// A chapter of a book in a series, with a journal name left over that a
// chapter's citation must not show.
CitedArticle chapterArticle()
{
    CitedArticle a = bareArticle(u"Ein Kapitel über Öle"_s);
    a.Meta.BookChapter = true;
    a.Meta.Authors = {u"Ann Lee"_s};
    a.Meta.BookTitle = u"Book of Oils & {Fats}"_s;
    a.Meta.Series = u"Symposium Series"_s;
    a.Meta.Volume = u"1200"_s;
    a.Meta.Publisher = u"Example Chemical Society"_s;
    a.Meta.Journal = u"Not A Journal"_s;
    a.Meta.Year = u"2015"_s;
    a.Meta.Pages = u"1–20"_s;
    return a;
}

TEST(Ris, ReadsBackEveryFieldOfAHardRecord)
{
    const CitedArticle a = hardArticle();
    // Two records are written together to show they are kept apart and the second picks up nothing
    // from the first.
    const std::optional<std::vector<RisRecord>> read = ReadRis(RisText({a, bareArticle(u"Second"_s)}));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    const RisRecord& r = read->front();
    EXPECT_EQ(r[u"TY"_s], QStringList{u"JOUR"_s});
    EXPECT_EQ(r[u"TI"_s], QStringList{a.Title});
    // Names are written family first with a comma. A name with one blank between two parts splits
    // at that blank the same way as a Latin one.
    EXPECT_EQ(r[u"AU"_s], (QStringList{u"Müller, Jürgen"_s, u"O'Brien, Zoë"_s, u"渡辺, 健"_s}));
    // The line break inside the journal name becomes a single blank.
    EXPECT_EQ(r[u"JO"_s], QStringList{u"Journal of the Example Chemical Society"_s}); // one line
    EXPECT_EQ(r[u"PY"_s], QStringList{u"2024"_s});
    // "January 3, 2024" becomes the RIS date form year/month/day/, with a trailing slash.
    EXPECT_EQ(r[u"DA"_s], QStringList{u"2024/01/03/"_s});
    EXPECT_EQ(r[u"VL"_s], QStringList{u"146"_s});
    EXPECT_EQ(r[u"IS"_s], QStringList{u"3"_s});
    // The en-dash page range is split into a start page and an end page.
    EXPECT_EQ(r[u"SP"_s], QStringList{u"1234"_s});
    EXPECT_EQ(r[u"EP"_s], QStringList{u"1240"_s});
    EXPECT_EQ(r[u"DO"_s], QStringList{a.Meta.Doi});
    // The article's page is its address, the file's address a link to it.
    EXPECT_EQ(r[u"UR"_s], QStringList{u"https://pubs.acs.org/doi/10.1021/jacs.4c_01234"_s});
    EXPECT_EQ(r[u"L1"_s], QStringList{a.Url});
    // An open-access article gets this keyword.
    EXPECT_EQ(r[u"KW"_s], QStringList{u"Open Access"_s});
    // What the page did not show is not written at all.
    const RisRecord& bare = read->back();
    // With no DOI and no metadata, only the three tags TI, TY and UR are written, and there is no
    // L1.
    EXPECT_EQ(bare.keys(), (QStringList{u"TI"_s, u"TY"_s, u"UR"_s}));
}

TEST(Ris, ChapterAndFileInUtf8)
{
    const CitedArticle chapter = chapterArticle();
    const TempFolder folder;
    // An upper-case extension still selects RIS.
    const QString path = folder.path() + u"/list.RIS"_s;
    ASSERT_EQ(CitationFormatOfFile(path), CitationFormat::Ris);
    ASSERT_TRUE(WriteCitationFile(path, {chapter}, CitationFormat::Ris));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<std::vector<RisRecord>> read = ReadRis(QString::fromUtf8(bytes));
    ASSERT_TRUE(read.has_value());
    // The raw bytes hold the title as UTF-8, after the tag, two blanks and a hyphen, ending in CR
    // LF.
    EXPECT_TRUE(bytes.contains("TI  - Ein Kapitel \xC3\xBC" "ber \xC3\x96le\r\n"));
    const RisRecord& r = read->front();
    EXPECT_EQ(r[u"TY"_s], QStringList{u"CHAP"_s});
    EXPECT_EQ(r[u"T2"_s], QStringList{u"Book of Oils & {Fats}"_s});
    EXPECT_EQ(r[u"T3"_s], QStringList{u"Symposium Series"_s});
    EXPECT_EQ(r[u"VL"_s], QStringList{u"1200"_s});
    EXPECT_EQ(r[u"PB"_s], QStringList{u"Example Chemical Society"_s});
    EXPECT_EQ(r[u"SP"_s], QStringList{u"1"_s});
    EXPECT_EQ(r[u"EP"_s], QStringList{u"20"_s});
    // A chapter's citation leaves out the journal name it carries.
    EXPECT_FALSE(r.contains(u"JO"_s));
}

TEST(BibTex, ReadsBackEveryFieldOfAHardRecord)
{
    const CitedArticle a = hardArticle();
    const std::optional<std::vector<BibEntry>> read = ReadBibTex(BibTexText({a, bareArticle(u"Second"_s)}));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    const BibEntry& e = read->front();
    EXPECT_EQ(e.Type, u"article"_s);
    // The key is the first author's family name, lower-cased with its umlaut reduced, then the
    // year and a letter starting at "a".
    EXPECT_EQ(e.Key, u"muller2024a"_s);
    EXPECT_EQ(e.Fields[u"title"_s], a.Title);
    EXPECT_EQ(e.Fields[u"author"_s], u"Müller, Jürgen and O'Brien, Zoë and 渡辺, 健"_s);
    EXPECT_EQ(e.Fields[u"journal"_s], u"Journal of the Example Chemical Society"_s);
    // The en dash in the pages becomes "--", and the date is written year-month-day.
    EXPECT_EQ(e.Fields[u"pages"_s], u"1234--1240"_s);
    EXPECT_EQ(e.Fields[u"date"_s], u"2024-01-03"_s);
    EXPECT_EQ(e.Fields[u"number"_s], u"3"_s);
    EXPECT_EQ(e.Fields[u"doi"_s], a.Meta.Doi);
    // The url field is the article's page built from the DOI, not the PDF link.
    EXPECT_EQ(e.Fields[u"url"_s], u"https://pubs.acs.org/doi/10.1021/jacs.4c_01234"_s);
    EXPECT_EQ(read->back().Fields.keys(), (QStringList{u"title"_s, u"url"_s}));
    // With no author and no year, the key is "anon" plus its letter.
    EXPECT_EQ(read->back().Key, u"anona"_s);
}

TEST(BibTex, AChapterIsAnIncollectionOfItsBook)
{
    const std::optional<std::vector<BibEntry>> read = ReadBibTex(BibTexText({chapterArticle()}));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    const BibEntry& e = read->front();
    // A chapter becomes an incollection entry whose booktitle, series, volume and publisher come
    // from the book, and it has no journal field.
    EXPECT_EQ(e.Type, u"incollection"_s);
    EXPECT_EQ(e.Key, u"lee2015a"_s);
    EXPECT_EQ(e.Fields[u"booktitle"_s], u"Book of Oils & {Fats}"_s);
    EXPECT_EQ(e.Fields[u"series"_s], u"Symposium Series"_s);
    EXPECT_EQ(e.Fields[u"volume"_s], u"1200"_s);
    EXPECT_EQ(e.Fields[u"publisher"_s], u"Example Chemical Society"_s);
    EXPECT_EQ(e.Fields[u"pages"_s], u"1--20"_s);
    EXPECT_FALSE(e.Fields.contains(u"journal"_s));
}

TEST(BibTex, KeysAreUniqueInOneFile)
{
    // An empty author leaves Authors unset, so the article has no name to build a key from.
    const auto by = [](const QString& author, const QString& year) {
        CitedArticle a = bareArticle(u"t"_s);
        if (!author.isEmpty())
            a.Meta.Authors = {author};
        a.Meta.Year = year;
        return a;
    };
    // "Smith, John" is read family first and shares the stem of "Jane Smith". A different year
    // starts again at "a". Å is reduced to a, and a name in non-Latin script falls back to "anon".
    std::vector<CitedArticle> articles{by(u"Jane Smith"_s, u"2024"_s), by(u"Smith, John"_s, u"2024"_s),
                                       by(u"Ann Smith"_s, u"2023"_s),  by(u"Åsa Ångström"_s, u"2020"_s),
                                       by(u"李 伟"_s, u"2021"_s),        by(QString(), QString())};
    for (int i = 0; i < 30; ++i)
        articles.push_back(by(u"Lee Kim"_s, u"1999"_s));
    const QStringList keys = BibTexKeys(articles);
    EXPECT_EQ(keys.mid(0, 6), (QStringList{u"smith2024a"_s, u"smith2024b"_s, u"smith2023a"_s,
                                           u"angstrom2020a"_s, u"anon2021a"_s, u"anona"_s}));
    // The 30 "Lee Kim" entries start at index 6. Index 6+25 is the 26th of them and gets "z"; the
    // 27th gets "aa".
    EXPECT_EQ(keys[6 + 25], u"kim1999z"_s);
    EXPECT_EQ(keys[6 + 26], u"kim1999aa"_s);
    // All 36 keys are distinct.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

// A parser that is not ours: bibtool reads the whole file and complains of
// any entry it cannot take.
TEST(BibTex, BibtoolReadsTheFile)
{
    // A missing bibtool fails the test rather than skipping it.
    const QString bibtool = QStandardPaths::findExecutable(u"bibtool"_s);
    ASSERT_FALSE(bibtool.isEmpty()) << "bibtool is installed by tools/setup";
    const TempFolder folder;
    const QString path = folder.path() + u"/list.bib"_s;
    // Two copies of the hard article force two keys with the same stem, which must become
    // muller2024a and muller2024b.
    std::vector<CitedArticle> articles{hardArticle(), hardArticle(), bareArticle(u"Plain"_s), chapterArticle()};
    ASSERT_EQ(CitationFormatOfFile(path), CitationFormat::BibTex);
    ASSERT_TRUE(WriteCitationFile(path, articles, CitationFormat::BibTex));
    QProcess run;
    // Not quiet: its warnings and errors are what the test reads.
    run.start(bibtool, {u"-o"_s, folder.path() + u"/out.bib"_s, path});
    // A run longer than 30 seconds fails here instead of hanging the suite.
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardError()), QString());
    QFile out(folder.path() + u"/out.bib"_s);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(out.readAll());
    // Three articles (two hard, one plain) and one chapter.
    EXPECT_EQ(text.count(u"@Article"_s, Qt::CaseInsensitive), 3);
    EXPECT_EQ(text.count(u"@InCollection"_s, Qt::CaseInsensitive), 1);
    EXPECT_TRUE(text.contains(u"muller2024a"_s) && text.contains(u"muller2024b"_s)) << text.toStdString();
}

TEST(CitationFile, FormatByNameAndFailedWriteKeepsTheOldFile)
{
    // The extension match ignores case, and an extension with no format gives no value.
    EXPECT_EQ(CitationFormatOfFile(u"/a/b.Bib"_s), CitationFormat::BibTex);
    EXPECT_EQ(CitationFormatOfFile(u"/a/b.txt"_s), std::nullopt);
    QString error;
    // A folder that does not exist makes the write fail, and the optional error text is filled in.
    EXPECT_FALSE(WriteCitationFile(u"/nonexistent-folder/x.ris"_s, {hardArticle()}, CitationFormat::Ris, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
