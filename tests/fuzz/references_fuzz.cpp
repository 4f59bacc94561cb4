// What reference managers export, read by content (RIS, BibTeX, CSL-JSON,
// text with DOIs), and the program's own RIS and BibTeX read back.
#include "fuzzsupport.h"

#include "core/bibtexformat.h"
#include "core/bibtexreader.h"
#include "core/csljsonreader.h"
#include "core/referencefile.h"
#include "core/risformat.h"
#include "core/risreader.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One RIS export with a line before its first record, a title continued on the next line, a DOI
// given as an address, and a second record ended by bare line feeds.
const QByteArray kRis = "Provider: x\r\n\r\nTY  - JOUR\r\nAU  - Smith, Jane Q.\r\nAU  - \xe6\x9d\x8e, \xe5\x8d\x8e\r\n"
                        "TI  - Selective C-H Activation\r\n  of Arenes\r\nT2  - J. Am. Chem. Soc.\r\nPY  - 2019///\r\n"
                        "VL  - 141\r\nIS  - 12\r\nSP  - 4870\r\nEP  - 4878\r\nDO  - https://doi.org/10.1021/jacs.8b13010\r\n"
                        "UR  - https://pubs.acs.org/doi/10.1021/jacs.8b13010\r\nL1  - internal-pdf://0/S.pdf\r\nER  - \r\n"
                        "TY  - CHAP\nTI  - Flow\nER  - \n";
// BibTeX with a string macro, a comment block that holds an entry, a preamble, TeX accents and
// braces, # joins, and an entry delimited by parentheses with a date field instead of a year.
const QByteArray kBibTex =
    "% Encoding: UTF-8\n@string{jacs = \"Journal of the American Chemical Society\"}\n"
    "@comment{x; @article{not, title={not}}}\n@preamble{\"\\newcommand\"}\n"
    "@Article{mueller2021,\n  author = {M{\\\"u}ller, J{\\\"o}rg and {The {ACS} Consortium} and Garc\\'{\\i}a, Ana},\n"
    "  title = {{DNA} Origami {\\&} the $\\alpha$-Helix},\n  journal = jacs # \" (Communications)\",\n"
    "  year = 2021, pages = {2801--2810}, doi = {10.1021/jacs.0c12345},\n"
    "  file = {:m.pdf:PDF;Online:https\\://pubs.acs.org/doi/pdf/10.1021/jacs.0c12345:PDF},\n}\n"
    "@inproceedings(other,\n  title = \"Quoted {\"}Title{\"} here\",\n  date = {2022-05-01},\n"
    "  doi = {https://doi.org/10.1016/j.cell.2022.01.001}\n)\n";
// CSL-JSON with a literal author, a number for the volume, a title given as a list and a year
// given as a string.
const QByteArray kCslJson =
    R"([{"id": "a", "type": "article-journal", "title": "Water harvesting", "DOI": "10.1021/acscentsci.7b00123",)"
    R"( "URL": "https://pubs.acs.org/doi/10.1021/x", "author": [{"family": "Kim", "given": "Hyunho"},)"
    R"( {"literal": "ACS Team"}], "container-title": "ACS Central Science", "issued": {"date-parts": [[2017, 4, 13]]},)"
    R"( "volume": 3, "issue": "5", "page": "430-434"}, {"type": "chapter", "title": ["Flow"],)"
    R"( "issued": {"date-parts": [["2020"]]}}])";
// Plain text whose DOIs are followed by punctuation.
const QByteArray kDoiText = "See doi:10.1021/jacs.3c01234, and https://doi.org/10.1016/j.x.2024.01.003).\n";

// Every entry's Doi must equal the one in its Meta, and a nonempty Doi must start with "10.".
QString entriesProblem(const std::vector<ReferenceEntry>& entries)
{
    for (const ReferenceEntry& e : entries) {
        if (e.Meta.Doi != e.Doi)
            return u"DOI %1 beside citation DOI %2"_s.arg(e.Doi, e.Meta.Doi);
        if (!e.Doi.isEmpty() && !e.Doi.startsWith(u"10."_s))
            return u"not a DOI: "_s + e.Doi;
    }
    return {};
}

using EntryReader = std::optional<std::vector<ReferenceEntry>> (*)(QStringView);

// One reader of one format, fed the text as UTF-8.
QString formatReaderProblem(EntryReader read, const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    // The reader runs twice on the same text and must agree both on refusing and on every entry.
    const auto first = read(text);
    const auto second = read(text);
    if (first.has_value() != second.has_value() || (first && *first != *second))
        return u"read two ways"_s;
    return first ? entriesProblem(*first) : QString();
}

TEST(FuzzReferences, FileByContent)
{
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/references"_s);
    // The hand-made seeds join the corpus, with kRis added twice: once as it is and once behind a
    // three-byte prefix.
    for (const QByteArray& seed : {kRis, kBibTex, kCslJson, kDoiText, QByteArray(QByteArray("\xef\xbb\xbf") + kRis)})
        seeds.push_back(seed);
    Mutator mutator(FuzzSeed(20240612), std::move(seeds));
    mutator.addTokens({"TY  - ", "ER  - ", "\r\nAU  - ", "@article{", "@string{", "@comment{", " # ", "={", "\\\"",
                       "{\\", "$", "\"author\": [", "\"date-parts\": [[", "{\"literal\": 1}"});
    RunFuzz(u"references"_s, mutator, FuzzCount(3000), [](const QByteArray& input) -> QString {
        const ReferenceFileReading first = ReadReferenceFile(input);
        const ReferenceFileReading second = ReadReferenceFile(input);
        if (first.Format != second.Format || first.Problem != second.Problem || first.Entries != second.Entries)
            return u"read two ways"_s;
        // A format must be found exactly when no problem is given.
        if (first.Format.has_value() != first.Problem.isEmpty())
            return u"format and problem disagree: "_s + first.Problem;
        return entriesProblem(first.Entries);
    });
}

TEST(FuzzReferences, EachFormatsReader)
{
    // Seed is the hand-made input; Seed32 is the mutator's fixed seed.
    struct Reader {
        QString Name;
        EntryReader Read;
        QByteArray Seed;
        quint32 Seed32;
    };
    const std::vector<Reader> readers = {
        {u"ris"_s, ReadRisEntries, kRis, 20240613},
        {u"bibtex"_s, ReadBibTexEntries, kBibTex, 20240614},
        {u"csljson"_s, ReadCslJsonEntries, kCslJson, 20240615},
    };
    for (const Reader& reader : readers) {
        // Each reader draws its corpus from the fixture folder named after it.
        std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/"_s + reader.Name);
        seeds.push_back(reader.Seed);
        Mutator mutator(FuzzSeed(reader.Seed32), std::move(seeds));
        mutator.addTokens({"TY  - ", "ER  - ", "@article{", "@string{", "{", "}", "#", "\"author\": ["});
        // Each reader runs under its own name, which paperpull-libfuzz matches against its READER
        // argument.
        RunFuzz(reader.Name, mutator, FuzzCount(1500),
                [&reader](const QByteArray& input) { return formatReaderProblem(reader.Read, input); });
    }
}

// The articles an input describes: its pieces between 0x1f bytes are the
// texts of their fields in turn, so a damaged input gives titles, names and
// journals with every character a page may show, markup and line breaks
// included, and a failing input alone brings the same articles back.
std::vector<CitedArticle> articlesOf(const QByteArray& input)
{
    // Splitting never gives an empty list, so the modulo in text() is defined; texts repeat from
    // the start when the pieces run out.
    const QList<QByteArray> pieces = input.split('\x1f');
    qsizetype next = 0;
    auto text = [&] { return QString::fromUtf8(pieces[next++ % pieces.size()]); };
    // Between one and three articles, as 1 + pieces / 7 % 3: 8 pieces give 2 articles and 21 give
    // 1.
    std::vector<CitedArticle> articles(static_cast<size_t>(1 + pieces.size() / 7 % 3));
    for (size_t i = 0; i < articles.size(); ++i) {
        CitedArticle& a = articles[i];
        // Each article takes seven texts (title, two authors, journal, volume, pages, date), so 7
        // pieces fill one article, each used once.
        a.Title = text();
        // The address and DOI come from the index, never from the input, so the read-back DOIs can
        // be checked exactly.
        a.Url = u"https://pubs.example.org/doi/10.1021/a"_s + QString::number(i);
        a.Meta.Doi = u"10.1021/a"_s + QString::number(i);
        a.Meta.Authors = {text(), text()};
        a.Meta.Journal = text();
        a.Meta.Year = u"2024"_s;
        a.Meta.Volume = text();
        a.Meta.Pages = text();
        a.Meta.PublicationDate = text();
        // Odd indexes are book chapters, so any input with more than one article mixes both kinds.
        a.Meta.BookChapter = i % 2 == 1;
    }
    return articles;
}

TEST(FuzzReferences, OwnRisAndBibTexReadBack)
{
    struct Format {
        QString Name;
        QString (*Write)(const std::vector<CitedArticle>&);
        EntryReader Read;
        quint32 Seed;
    };
    for (const Format& format : {Format{u"ris-written"_s, RisText, ReadRisEntries, 20240616},
                                 Format{u"bibtex-written"_s, BibTexText, ReadBibTexEntries, 20240617}}) {
        std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/"_s + format.Name);
        // One seed is an ordinary article; the other puts markup, escapes, a line break and each
        // format's record markers into the fields, with empty pieces after.
        seeds.push_back("Selective C\xe2\x80\x93H Activation\x1fSmith, J.\x1f\xe6\x9d\x8e \xe9\x9b\xb7\x1f"
                        "J. Am. Chem. Soc.\x1f" "141\x1f" "4870-4878\x1fJanuary 3, 2024");
        seeds.push_back("{DNA} & 50% of $x$ \\ \"quoted\"\x1fline\r\nbreak\x1fTY  - JOUR\x1f" "ER  - \x1f}, title = {"
                        "\x1f@article{x,\x1f\x1f\x1f\x1f\x1f\x1f\x1f");
        Mutator mutator(FuzzSeed(format.Seed), std::move(seeds));
        mutator.addTokens({"\x1f", "TY  - ", "ER  - ", "\nER  - ", "@article{", "}", "{", "\\", "%", "&", "$"});
        RunFuzz(format.Name, mutator, FuzzCount(1000), [&format](const QByteArray& input) -> QString {
            const std::vector<CitedArticle> articles = articlesOf(input);
            const QString written = format.Write(articles);
            const auto read = format.Read(written);
            // The written text must read back as exactly as many entries as there are articles;
            // the failure shows the first 2000 characters.
            if (!read || read->size() != articles.size())
                return u"%1 articles written, %2 read back from:\n%3"_s.arg(articles.size())
                    .arg(read ? static_cast<int>(read->size()) : -1)
                    .arg(written.left(2000));
            for (size_t i = 0; i < articles.size(); ++i) {
                // Entries must come back in order, each with its own article's DOI.
                if ((*read)[i].Doi != articles[i].Meta.Doi)
                    return u"DOI %1 read back as %2 from:\n%3"_s.arg(articles[i].Meta.Doi, (*read)[i].Doi,
                                                                     written.left(2000));
            }
            // A second read of the written text must equal the first.
            if (format.Read(written) != read)
                return u"read two ways"_s;
            return {};
        });
    }
}

} // namespace
