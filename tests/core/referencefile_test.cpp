/*
 * Tests reading reference files by their content. ReadReferenceFile takes raw bytes, works out
 * their encoding, picks RIS, BibTeX or CSL-JSON, falls back to collecting DOIs from other text,
 * and returns a ReferenceFileReading holding the format found, the entries and a problem text.
 * Each ReferenceEntry is compared whole against one built with the entry and cited helpers, so
 * every field not set there must come back empty. Further tests cover reading from disk, reading
 * back the program's own RisText and BibTexText output, and PlainFromLatex.
 */
#include "core/bibtexformat.h"
#include "core/latextext.h"
#include "core/referencefile.h"
#include "core/risformat.h"
#include "support/tempfolder.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the DOI both on the entry and in its citation, since the reader fills both.
ReferenceEntry entry(const QString& title, const QString& doi, const QString& url, Citation meta,
                     const QStringList& links = {})
{
    meta.Doi = doi;
    return {title, doi, url, links, meta};
}

// Fields left out stay empty, matching what a record without them yields.
Citation cited(QStringList authors, QString journal, QString year, QString volume = {}, QString issue = {},
               QString pages = {})
{
    Citation c;
    c.Authors = std::move(authors);
    c.Journal = std::move(journal);
    c.Year = std::move(year);
    c.Volume = std::move(volume);
    c.Issue = std::move(issue);
    c.Pages = std::move(pages);
    return c;
}

// Encodes as UTF-8, the plainest input the reader takes.
ReferenceFileReading readText(const QString& text)
{
    return ReadReferenceFile(text.toUtf8());
}

TEST(ReferenceFile, EndNoteRisWithCrLfAndAResolverAddressAsDoi)
{
    // Lines end in CRLF. The DO line holds a resolver address and must come back as the bare DOI;
    // SP and EP join into one page range with a hyphen; T2 gives the journal while J2 is not used;
    // the internal-pdf L1 link is not kept, so the entry has no links.
    const ReferenceFileReading read = readText(
        u"TY  - JOUR\r\n"
        "AU  - Smith, Jane Q.\r\n"
        "AU  - 李, 华\r\n"
        "TI  - Selective C–H Activation of Arenes\r\n"
        "T2  - Journal of the American Chemical Society\r\n"
        "J2  - J. Am. Chem. Soc.\r\n"
        "PY  - 2019\r\n"
        "VL  - 141\r\n"
        "IS  - 12\r\n"
        "SP  - 4870\r\n"
        "EP  - 4878\r\n"
        "DO  - https://doi.org/10.1021/jacs.8b13010\r\n"
        "UR  - https://pubs.acs.org/doi/10.1021/jacs.8b13010\r\n"
        "L1  - internal-pdf://0123456789/Smith-2019.pdf\r\n"
        "ER  - \r\n"_s);

    EXPECT_EQ(read.Problem, u""_s);
    EXPECT_EQ(read.Format, ReferenceFormat::Ris);
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0],
              entry(u"Selective C–H Activation of Arenes"_s, u"10.1021/jacs.8b13010"_s,
                    u"https://pubs.acs.org/doi/10.1021/jacs.8b13010"_s,
                    cited({u"Smith, Jane Q."_s, u"李, 华"_s}, u"Journal of the American Chemical Society"_s, u"2019"_s,
                          u"141"_s, u"12"_s, u"4870-4878"_s)));
}

TEST(ReferenceFile, ZoteroRisAfterAHeaderWithWrappedLinesAndAChapter)
{
    const ReferenceFileReading read = readText(
        u"Provider: Example Export\n"
        "Content: text/plain; charset=\"UTF-8\"\n"
        "\n"
        "TY  - JOUR\n"
        "TI  - Metal–organic frameworks for water harvesting\n"
        "AU  - Kim, Hyunho\n"
        "AU  - Yaghi, Omar M.\n"
        "T2  - Science\n"
        "DA  - 2017/04/13/\n"
        "DO  - 10.1126/science.aam8743\n"
        "VL  - 356\n"
        "IS  - 6336\n"
        "SP  - 430\n"
        "EP  - 434\n"
        "UR  - https://www.science.org/doi/10.1126/science.aam8743\n"
        "L1  - file:///home/u/Zotero/storage/AB12/Kim2017.pdf\n"
        "L2  - https://www.science.org/doi/pdf/10.1126/science.aam8743\n"
        "AB  - Atmospheric water is a resource\n"
        "  equivalent to ~10% of all fresh water.\n"
        "ER  -\n"
        "\n"
        "TY  - CHAP\n"
        "TI  - Catalysis in Flow\n"
        "AU  - Ley, Steven\n"
        "T2  - Flow Chemistry\n"
        "PY  - 2020///\n"
        "SP  - e2020001\n"
        "ER  - \n"_s);

    EXPECT_EQ(read.Format, ReferenceFormat::Ris);
    ASSERT_EQ(read.Entries.size(), 2u);
    ReferenceEntry article
        = entry(u"Metal–organic frameworks for water harvesting"_s, u"10.1126/science.aam8743"_s,
                u"https://www.science.org/doi/10.1126/science.aam8743"_s,
                cited({u"Kim, Hyunho"_s, u"Yaghi, Omar M."_s}, u"Science"_s, u"2017"_s, u"356"_s, u"6336"_s,
                      u"430-434"_s),
                {u"https://www.science.org/doi/pdf/10.1126/science.aam8743"_s});
    // The wrapped abstract is one line.
    article.Meta.Abstract = u"Atmospheric water is a resource equivalent to ~10% of all fresh water."_s;
    EXPECT_EQ(read.Entries[0], article);
    // The chapter has no journal, and SP alone becomes the whole pages field.
    Citation chapter = cited({u"Ley, Steven"_s}, {}, u"2020"_s, {}, {}, u"e2020001"_s);
    chapter.BookChapter = true;
    chapter.BookTitle = u"Flow Chemistry"_s;
    EXPECT_EQ(read.Entries[1], entry(u"Catalysis in Flow"_s, {}, {}, chapter));
}

TEST(ReferenceFile, BibTexWithMacrosCommentsNestedBracesAndAFileField)
{
    // The @string macro expands and joins the quoted text through #; @comment is skipped though it
    // holds text shaped like an entry; accents in names are decoded and brace groups unwrapped;
    // the file field's local path is dropped while its escaped online address becomes a link. The
    // second entry uses parentheses, a quoted title with {"}, a comment line between fields, an
    // ISO date for the year and a resolver address as its DOI.
    const ReferenceFileReading read = readText(
        u"% Encoding: UTF-8\n"
        "% mail questions to me@lab.org (any time)\n"
        "@string{jacs = \"Journal of the American Chemical Society\"}\n"
        "@comment{jabref-meta: databaseType:bibtex; @article{not, title={not an entry}}}\n"
        "\n"
        "@Article{mueller2021,\n"
        "  author    = {M{\\\"u}ller, J{\\\"o}rg and {The {ACS} Consortium} and Garc\\'{\\i}a, Ana},\n"
        "  title     = {{DNA} Origami {\\&} the $\\alpha$-Helix: a {{Nested}} Study},\n"
        "  journal   = jacs # \" (Communications)\",\n"
        "  year      = 2021,\n"
        "  volume    = \"143\",\n"
        "  number    = {7},\n"
        "  pages     = {2801--2810},\n"
        "  doi       = {10.1021/jacs.0c12345},\n"
        "  url       = {https://pubs.acs.org/doi/10.1021/jacs.0c12345},\n"
        "  file      = {:mueller2021.pdf:PDF;Online:https\\://pubs.acs.org/doi/pdf/10.1021/jacs.0c12345:PDF},\n"
        "}\n"
        "\n"
        "@inproceedings(other,\n"
        "  title = \"Quoted {\"}Title{\"} here\",\n"
        "  % a comment between fields\n"
        "  date = {2022-05-01},\n"
        "  doi = {https://doi.org/10.1016/j.cell.2022.01.001}\n"
        ")\n"_s);

    EXPECT_EQ(read.Format, ReferenceFormat::BibTex);
    ASSERT_EQ(read.Entries.size(), 2u);
    EXPECT_EQ(read.Entries[0],
              entry(u"DNA Origami & the α-Helix: a Nested Study"_s, u"10.1021/jacs.0c12345"_s,
                    u"https://pubs.acs.org/doi/10.1021/jacs.0c12345"_s,
                    cited({u"Müller, Jörg"_s, u"The ACS Consortium"_s, u"García, Ana"_s},
                          u"Journal of the American Chemical Society (Communications)"_s, u"2021"_s, u"143"_s,
                          u"7"_s, u"2801-2810"_s),
                    {u"https://pubs.acs.org/doi/pdf/10.1021/jacs.0c12345"_s}));
    // Only the year comes from the date, and the entry has neither URL nor authors.
    EXPECT_EQ(read.Entries[1], entry(u"Quoted \"Title\" here"_s, u"10.1016/j.cell.2022.01.001"_s, {},
                                     cited({}, {}, u"2022"_s)));
}

TEST(ReferenceFile, CslJsonAsAnArrayOrAsOneItem)
{
    // A literal author stays as written, a family name alone gives just that, and a numeric volume
    // becomes text. In the second item a title given as an array, a year given as a string inside
    // date-parts, and the chapter type all still read.
    const ReferenceFileReading array = readText(
        uR"([
  {"id": "a", "type": "article-journal", "title": "Water harvesting",
   "DOI": "10.1021/acscentsci.7b00123", "URL": "https://pubs.acs.org/doi/10.1021/acscentsci.7b00123",
   "author": [{"family": "Kim", "given": "Hyunho"}, {"literal": "ACS Team"}, {"family": "Solo"}],
   "container-title": "ACS Central Science", "issued": {"date-parts": [[2017, 4, 13]]},
   "volume": 3, "issue": "5", "page": "430-434"},
  {"type": "chapter", "title": ["Flow"], "issued": {"date-parts": [["2020"]]}}
])"_s);
    EXPECT_EQ(array.Format, ReferenceFormat::CslJson);
    ASSERT_EQ(array.Entries.size(), 2u);
    EXPECT_EQ(array.Entries[0],
              entry(u"Water harvesting"_s, u"10.1021/acscentsci.7b00123"_s,
                    u"https://pubs.acs.org/doi/10.1021/acscentsci.7b00123"_s,
                    cited({u"Kim, Hyunho"_s, u"ACS Team"_s, u"Solo"_s}, u"ACS Central Science"_s, u"2017"_s, u"3"_s,
                          u"5"_s, u"430-434"_s)));
    Citation chapter = cited({}, {}, u"2020"_s);
    chapter.BookChapter = true;
    EXPECT_EQ(array.Entries[1], entry(u"Flow"_s, {}, {}, chapter));

    // A single object counts as one item; the doi: prefix is stripped, and with no type the entry
    // is an ordinary article.
    const ReferenceFileReading one = readText(uR"({"title": "One", "DOI": "doi:10.1021/ja00001"})"_s);
    EXPECT_EQ(one.Format, ReferenceFormat::CslJson);
    ASSERT_EQ(one.Entries.size(), 1u);
    EXPECT_EQ(one.Entries[0], entry(u"One"_s, u"10.1021/ja00001"_s, {}, {}));
}

// Every format names a chapter's book, series and publisher its own way;
// each comes back in the same fields.
TEST(ReferenceFile, ChaptersKeepTheirBookInEveryFormat)
{
    // The volume field is filled from RIS VL, BibTeX volume and CSL collection-number alike.
    Citation expected = cited({u"Lee, Ann"_s}, {}, u"2011"_s, u"1071"_s, {}, u"75-90"_s);
    expected.BookChapter = true;
    expected.BookTitle = u"Green Chemistry in Practice"_s;
    expected.Series = u"Symposium Series"_s;
    expected.Publisher = u"Example Chemical Society"_s;
    const struct {
        const char* Label;
        QString Text;
    } cases[] = {
        {"ris_t2_t3", u"TY  - CHAP\nTI  - Solvents\nAU  - Lee, Ann\nT2  - Green Chemistry in Practice\n"
                      "T3  - Symposium Series\nVL  - 1071\nPB  - Example Chemical Society\nPY  - 2011\n"
                      "SP  - 75\nEP  - 90\nDO  - 10.1021/bk-2011-1071.ch005\nER  - \n"_s},
        {"ris_bt_of_older_writers", u"TY  - CHAP\nTI  - Solvents\nA1  - Lee, Ann\nBT  - Green Chemistry in Practice\n"
                                    "T3  - Symposium Series\nVL  - 1071\nPB  - Example Chemical Society\n"
                                    "Y1  - 2011///\nSP  - 75-90\nDO  - 10.1021/bk-2011-1071.ch005\nER  - \n"_s},
        {"bibtex_incollection", u"@incollection{lee2011,\n  title = {Solvents},\n  author = {Lee, Ann},\n"
                                "  booktitle = {Green Chemistry in Practice},\n  series = {Symposium Series},\n"
                                "  volume = 1071,\n  publisher = {Example Chemical Society},\n  year = 2011,\n"
                                "  pages = {75--90},\n  doi = {10.1021/bk-2011-1071.ch005}\n}\n"_s},
        {"csl_chapter", uR"([{"type": "chapter", "title": "Solvents", "author": [{"family": "Lee", "given": "Ann"}],
            "container-title": "Green Chemistry in Practice", "collection-title": "Symposium Series",
            "collection-number": 1071, "publisher": "Example Chemical Society",
            "issued": {"date-parts": [[2011]]}, "page": "75-90", "DOI": "10.1021/bk-2011-1071.ch005"}])"_s},
    };
    // No record here carries a URL, so the expected address is empty in all four.
    for (const auto& c : cases) {
        const ReferenceFileReading read = readText(c.Text);
        ASSERT_EQ(read.Entries.size(), 1u) << c.Label;
        EXPECT_EQ(read.Entries[0], entry(u"Solvents"_s, u"10.1021/bk-2011-1071.ch005"_s, {}, expected)) << c.Label;
    }
}

TEST(ReferenceFile, AnyOtherTextIsReadForItsDois)
{
    // Parenthesised words and a resolver address followed by a full stop surround the DOIs; only
    // two come out. The last line repeats the first DOI in capitals and is dropped, while the
    // second DOI keeps its own capitals.
    const ReferenceFileReading read = readText(
        u"Reading list (ask me@lab.org (PI) for more)\n"
        "See doi:10.1021/ja00001 and https://doi.org/10.1016/J.X.2020.1.\n"
        "Again: 10.1021/JA00001\n"_s);
    EXPECT_EQ(read.Format, ReferenceFormat::DoiText);
    ASSERT_EQ(read.Entries.size(), 2u);
    EXPECT_EQ(read.Entries[0], entry({}, u"10.1021/ja00001"_s, {}, {}));
    EXPECT_EQ(read.Entries[1], entry({}, u"10.1016/J.X.2020.1"_s, {}, {}));
}

TEST(ReferenceFile, EncodingsOfChineseAndWesternExports)
{
    const QString ris = u"TY  - JOUR\r\nTI  - 金属有机框架的合成\r\nAU  - 王, 小明\r\nT2  - 化学学报\r\n"
                        "PY  - 2020\r\nDO  - 10.6023/A20010001\r\nER  - \r\n"_s;
    // Encodes the same RIS text with the given encoder and fails the test if any character could
    // not be encoded.
    const auto encoded = [&ris](QStringEncoder encoder) {
        const QByteArray bytes = encoder.encode(ris);
        EXPECT_FALSE(encoder.hasError());
        return bytes;
    };
    QStringEncoder gb18030("GB18030");
    // Without a GB18030 codec the encoded cases below cannot be built, so the test stops here.
    ASSERT_TRUE(gb18030.isValid()) << "this Qt has no GB18030 codec";
    // Byte order marks for UTF-8 and both UTF-16 orders, and GB18030 with none: each must decode
    // to the same single record.
    const struct {
        const char* Label;
        QByteArray Bytes;
    } cases[] = {
        {"utf8", ris.toUtf8()},
        {"utf8_bom", encoded(QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::WriteBom))},
        {"utf16le_bom", encoded(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom))},
        {"utf16be_bom", encoded(QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom))},
        {"gb18030", encoded(std::move(gb18030))},
    };
    const ReferenceEntry expected = entry(u"金属有机框架的合成"_s, u"10.6023/A20010001"_s, {},
                                          cited({u"王, 小明"_s}, u"化学学报"_s, u"2020"_s));
    for (const auto& c : cases) {
        const ReferenceFileReading read = ReadReferenceFile(c.Bytes);
        EXPECT_EQ(read.Format, ReferenceFormat::Ris) << c.Label;
        ASSERT_EQ(read.Entries.size(), 1u) << c.Label;
        EXPECT_EQ(read.Entries[0], expected) << c.Label;
    }

    // Neither UTF-8 nor GB18030: an old export in a Western code page.
    const ReferenceFileReading western = ReadReferenceFile("TY  - JOUR\nTI  - Caf\xe9 \x93" "culture\x94\nER  - \n");
    ASSERT_EQ(western.Entries.size(), 1u);
    // The expected title shows the single bytes of this input read as é and typographic quotes,
    // rather than dropped or replaced.
    EXPECT_EQ(western.Entries[0].Title, u"Café “culture”"_s);
}

TEST(ReferenceFile, WhatIsNoneOfTheFormatsSaysSo)
{
    const struct {
        const char* Label;
        QByteArray Bytes;
    } cases[] = {
        {"pdf_with_a_doi_in_its_metadata", QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj <</Subject (doi:10.1021/ja1)>>")},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR 10.1021/ja1", 24)},
        {"text_without_doi", "Notes for Monday: read the review, ask about the catalyst.\n"},
        {"empty", ""},
        {"json_of_another_kind", R"({"name": "settings", "size": 3})"},
        {"empty_json_array", "[]"},
        {"bibtex_without_entries", "@comment{nothing here}\n@string{x = {y}}\n"},
    };
    // A PDF header or PNG signature rejects the input even with a DOI inside; empty input, JSON
    // without reference fields, an empty array and BibTeX holding only @comment and @string all
    // give the same problem text, no format and no entries.
    for (const auto& c : cases) {
        const ReferenceFileReading read = ReadReferenceFile(c.Bytes);
        EXPECT_EQ(read.Problem, u"不是可识别的引用文件 (RIS、BibTeX、CSL-JSON 或含 DOI 的文本)"_s) << c.Label;
        EXPECT_FALSE(read.Format.has_value()) << c.Label;
        EXPECT_TRUE(read.Entries.empty()) << c.Label;
    }
}

TEST(ReferenceFile, ReadFromDiskByContentWhateverTheName)
{
    TempFolder temp;
    // The file is named .txt yet holds RIS, and the format still comes from the contents.
    const QString path = temp.writeFile(u"library.txt"_s, "TY  - JOUR\nTI  - T\nDO  - 10.1021/ja1\nER  - \n");
    const ReferenceFileReading read = ReadReferenceFileAt(path);
    EXPECT_EQ(read.Format, ReferenceFormat::Ris);
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0].Doi, u"10.1021/ja1"_s);

    const ReferenceFileReading missing = ReadReferenceFileAt(temp.filePath(u"gone.ris"_s));
    // A file that cannot be opened gives a problem naming its path and no entries.
    EXPECT_TRUE(missing.Problem.contains(temp.filePath(u"gone.ris"_s)));
    EXPECT_TRUE(missing.Entries.empty());
}

// The program's own citation files are what a reference manager wrote after
// an earlier import: read back, they keep every field both forms carry.
TEST(ReferenceFile, TheProgramsOwnCitationFilesReadBack)
{
    // Authors are written given name first; the reader must give them back family name first.
    Citation meta = cited({u"Jane Q. Smith"_s, u"Zoë Müller"_s}, u"J. Am. Chem. Soc."_s, u"2024"_s, u"146"_s, u"3"_s,
                          u"123-130"_s);
    meta.Doi = u"10.1021/jacs.4c00001"_s;
    Citation chapter = cited({u"Ann Lee"_s}, {}, u"2015"_s, u"1200"_s, {}, u"1-20"_s);
    chapter.Doi = u"10.1021/bk-2015-1200.ch001"_s;
    chapter.BookChapter = true;
    // Braces and an ampersand in the book title must survive escaping on write and decoding on
    // read.
    chapter.BookTitle = u"Sustainable {Process} Chemistry & Co"_s;
    chapter.Series = u"Symposium Series"_s;
    chapter.Publisher = u"Example Chemical Society"_s;
    // The first title holds every TeX special character and a double quote, testing the BibTeX
    // writer's escaping against the reader.
    const std::vector<CitedArticle> articles{
        {u"50% yield & {braces}: under_score #1 costs $5 ~ ^ \\ \"q\""_s,
         u"https://pubs.acs.org/doi/10.1021/jacs.4c00001"_s, meta},
        {u"Green Solvents"_s, u"https://pubs.acs.org/doi/pdf/10.1021/bk-2015-1200.ch001"_s, chapter},
    };
    // Written family name first; the article's page is the address, and RIS
    // links the file's address besides.
    Citation metaRead = meta;
    metaRead.Authors = {u"Smith, Jane Q."_s, u"Müller, Zoë"_s};
    Citation chapterRead = chapter;
    chapterRead.Authors = {u"Lee, Ann"_s};
    // The page address expected for the chapter is its PDF address with the pdf path segment
    // removed.
    const QString chapterPage = u"https://pubs.acs.org/doi/10.1021/bk-2015-1200.ch001"_s;
    const std::vector<ReferenceEntry> expectedRis{
        {articles[0].Title, meta.Doi, articles[0].Url, {}, metaRead},
        {articles[1].Title, chapter.Doi, chapterPage, {articles[1].Url}, chapterRead}};
    const std::vector<ReferenceEntry> expectedBibTex{{articles[0].Title, meta.Doi, articles[0].Url, {}, metaRead},
                                                     {articles[1].Title, chapter.Doi, chapterPage, {}, chapterRead}};
    // Both writers' output goes through the same content detection as any other import.
    EXPECT_EQ(readText(RisText(articles)).Entries, expectedRis);
    EXPECT_EQ(readText(BibTexText(articles)).Entries, expectedBibTex);
}

TEST(LatexText, ReadsAsPlainText)
{
    const struct {
        QString Latex;
        QString Plain;
    } cases[] = {
        {u"{\\\"u}ber \\\"{o}l \\'e"_s, u"über öl é"_s},
        {u"\\c{c}a \\v c Stra\\ss e {\\aa}ngstr{\\\"o}m"_s, u"ça č Straße ångström"_s},
        {u"Garc\\'{\\i}a Pe\\~na"_s, u"García Peña"_s},
        {u"\\emph{Very} \\textbf{bold} {DNA}"_s, u"Very bold DNA"_s},
        {u"H$_2$O and $\\beta$-lactam, $\\Delta$G"_s, u"H2O and β-lactam, ΔG"_s},
        {u"pages 1--2 and---so"_s, u"pages 1–2 and—so"_s},
        {u"50\\% \\& more \\_ \\# \\$ \\{x\\}"_s, u"50% & more _ # $ {x}"_s},
        {u"A~B multi\n   line \\textbackslash{}n"_s, u"A B multi line \\n"_s},
    };
    // Accents come with or without braces, dotless i and ß included; formatting commands leave
    // their argument; math subscripts lose their marks and Greek letters become Unicode; -- and
    // --- turn into en and em dashes; escaped specials lose the backslash; a tilde and a line
    // break with its indentation each become one space; \textbackslash{} gives a backslash.
    for (const auto& c : cases)
        EXPECT_EQ(PlainFromLatex(c.Latex), c.Plain) << c.Latex.toStdString();
}

} // namespace
