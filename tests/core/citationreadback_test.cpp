// The exports read back by the readers reference managers and TeX users run:
// bibutils' ris2xml for RIS, pybtex and bibtool for BibTeX, a JSON parser for
// CSL-JSON. What they read must be what was written: titles with their markup,
// every author's family and given name apart, DOIs, links and attachments.

#include "citationtables.h"

#include "core/bibtexformat.h"
#include "core/citationfile.h"
#include "core/personname.h"
#include "core/titlemarkup.h"

#include "support/tempfolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A path with what file names hold: blanks, brackets, non-Latin letters.
const QString kPaperFile = u"/home/user/论文 papers/García (2024) CO2.pdf"_s;

// One article per title; the names spread over them, every one used.
std::vector<CitedArticle> articles()
{
    // The list is rebuilt the same way on every call, so the file write() produces and the
    // expectations of each test describe the same articles.
    std::vector<CitedArticle> out;
    const size_t nameCount = std::size(kNames);
    size_t nextName = 0;
    int n = 0;
    for (const TitleCase& t : kTitles) {
        CitedArticle a;
        const QString kept = titlemarkup::clean(t.Page);
        a.Title = t.Plain;
        // Markup is kept only when the cleaned title still has tags; otherwise the plain title
        // stands alone.
        a.Meta.TitleMarkup = titlemarkup::hasTags(kept) ? kept : QString();
        // n counts from 1, so the DOIs run acs.test.1, acs.test.2 and so on, and even-numbered
        // articles get the file.
        a.Meta.Doi = u"10.1021/acs.test.%1"_s.arg(++n);
        a.Url = u"https://pubs.acs.org/doi/pdf/"_s + a.Meta.Doi;
        a.Meta.Journal = u"Journal of Tests"_s;
        a.Meta.Year = u"2024"_s;
        // Each article takes two names until the table runs out.
        for (int k = 0; k < 2 && nextName < nameCount; ++k)
            a.Meta.Authors.append(kNames[nextName++].Written);
        // Every other paper is downloaded: its file is attached.
        if (n % 2 == 0)
            a.Files = {kPaperFile};
        out.push_back(a);
    }
    // Names left over go to the first article, so every name is exported even when there are fewer
    // than half as many titles as names.
    while (nextName < nameCount)
        out.front().Meta.Authors.append(kNames[nextName++].Written);
    return out;
}

// Maps an exported author back to its table row, to learn how the name should split. An author not
// in the table throws, and gtest reports the exception as a failure.
const NameCase& nameCase(const QString& written)
{
    for (const NameCase& c : kNames) {
        if (c.Written == written)
            return c;
    }
    // Throwing is needed because a reference must be returned.
    throw std::logic_error("not in the table");
}

QString write(const TempFolder& folder, const QString& name, CitationFormat format)
{
    const QString path = folder.path() + u'/' + name;
    // A failed write is recorded, but the path is still returned, so the external reader then
    // fails on the missing file as well.
    EXPECT_TRUE(WriteCitationFile(path, articles(), format));
    return path;
}

struct ProcessRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

// Starts a program and waits up to 60 seconds. A run that cannot start, times out or crashes
// leaves Exit at −1, so a test's exit check fails.
ProcessRun run(const QString& program, const QStringList& arguments)
{
    ProcessRun r;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return r;
    // Only a normal exit reports the program's own code.
    r.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.Out = process.readAllStandardOutput();
    r.Err = process.readAllStandardError();
    return r;
}

// A namePart typed "family" or "given" goes to that field; a namePart with any other type, or
// none, goes to Untyped.
struct ModsName {
    QString Family;
    QString Given;
    QString Untyped; // a name with no parts named
};

struct ModsRecord {
    QString Title;
    std::vector<ModsName> Names;
    QString Doi;
    QStringList Urls;
};

// MODS as ris2xml writes it: the article's own title, names, DOI and
// locations (the journal's title, inside relatedItem, is left out).
std::vector<ModsRecord> readMods(const QByteArray& xml)
{
    // Collects one record per <mods> element.
    std::vector<ModsRecord> out;
    QXmlStreamReader reader(xml);
    // Counts how deep the reader is inside relatedItem elements. Anything inside one, such as the
    // journal's title, is skipped so it cannot overwrite the article's own fields.
    int related = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // End elements are checked before the start-element filter below, which would otherwise
        // skip them and leave the depth wrong.
        if (reader.isEndElement() && reader.name() == u"relatedItem"_s)
            --related;
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == u"mods"_s) {
            out.emplace_back();
        } else if (name == u"relatedItem"_s) {
            ++related;
        } else if (related > 0 || out.empty()) {
            // Elements before the first <mods> have no record to fill.
            continue;
        } else if (name == u"title"_s) {
            out.back().Title = reader.readElementText();
        } else if (name == u"name"_s) {
            out.back().Names.emplace_back();
        } else if (name == u"namePart"_s) {
            const QString type = reader.attributes().value(u"type"_s).toString();
            const QString text = reader.readElementText();
            ModsName& person = out.back().Names.back();
            QString& part = type == u"family"_s ? person.Family : type == u"given"_s ? person.Given : person.Untyped;
            // Parts of the same type are joined with one blank, so given parts "J" and "A" make "J
            // A".
            part += (part.isEmpty() ? QString() : u" "_s) + text;
        } else if (name == u"identifier"_s && reader.attributes().value(u"type"_s) == u"doi"_s) {
            out.back().Doi = reader.readElementText();
        } else if (name == u"url"_s) {
            out.back().Urls.append(reader.readElementText());
        }
    }
    // Malformed XML ends the loop through atEnd; the error is reported, and the records read up to
    // that point are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

TEST(CitationReadBack, Ris2xmlReadsTitlesNamesAndLinks)
{
    const QString ris2xml = QStandardPaths::findExecutable(u"ris2xml"_s);
    ASSERT_FALSE(ris2xml.isEmpty()) << "bibutils is installed by tools/setup";
    const TempFolder folder;
    // Both the RIS input and the MODS output are read and written as UTF-8.
    const ProcessRun r = run(ris2xml, {u"-i"_s, u"utf8"_s, u"-o"_s, u"utf8"_s, write(folder, u"list.ris"_s, CitationFormat::Ris)});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const std::vector<CitedArticle> written = articles();
    const std::vector<ModsRecord> read = readMods(r.Out);
    ASSERT_EQ(read.size(), written.size()) << r.Out.toStdString();
    for (size_t i = 0; i < read.size(); ++i) {
        const CitedArticle& a = written[i];
        const ModsRecord& m = read[i];
        SCOPED_TRACE(a.Title.toStdString());
        // The MODS title must be the article's markup title with its tags kept as text.
        EXPECT_EQ(m.Title, titlemarkup::tagsWithText(citationtext::titleMarkupOf(a)));
        EXPECT_EQ(m.Doi, a.Meta.Doi);
        ASSERT_EQ(m.Names.size(), static_cast<size_t>(a.Meta.Authors.size()));
        for (qsizetype k = 0; k < a.Meta.Authors.size(); ++k) {
            const NameCase& c = nameCase(a.Meta.Authors[k]);
            SCOPED_TRACE(c.Written.toStdString());
            const ModsName& got = m.Names[static_cast<size_t>(k)];
            // A name with no given part may come back untyped or as a family part, so their
            // concatenation accepts either.
            if (c.Given.isEmpty()) {
                EXPECT_EQ(got.Untyped + got.Family, c.Family);
            } else {
                EXPECT_EQ(got.Family, c.Family);
                // RIS has "Family, Given, Suffix": ris2xml keeps the comma
                // before a suffix with the given name, and writes initials
                // without their periods ("J. A." is "J A").
                QString given = got.Given;
                // A given name followed by a suffix keeps the RIS comma, which is dropped before
                // comparing.
                if (given.endsWith(u','))
                    given.chop(1);
                // Periods are removed from the expected given name, so "J. A." is compared as "J
                // A".
                EXPECT_EQ(given, QString(c.Given).remove(u'.'));
            }
        }
        // The page first; then the file, downloaded (ris2xml drops "file:")
        // or at the site.
        ASSERT_EQ(m.Urls.size(), 2);
        EXPECT_EQ(m.Urls[0], u"https://pubs.acs.org/doi/"_s + a.Meta.Doi);
        if (a.Files.isEmpty())
            EXPECT_EQ(m.Urls[1], a.Url);
        else
            EXPECT_EQ(QUrl::fromPercentEncoding(m.Urls[1].toUtf8()), u"//"_s + kPaperFile);
    }
}

TEST(CitationReadBack, PybtexReadsTitlesNamesAndFiles)
{
    // A fixed interpreter path. READBIB_SCRIPT must expand to a string literal, since
    // QStringLiteral requires one.
    const QString python = u"/usr/bin/python3"_s;
    ASSERT_TRUE(QFile::exists(python));
    const TempFolder folder;
    const ProcessRun r = run(python, {QStringLiteral(READBIB_SCRIPT), write(folder, u"list.bib"_s, CitationFormat::BibTex)});
    ASSERT_EQ(r.Exit, 0) << "python3-pybtex is installed by tools/setup: " << r.Err.toStdString();
    // The script prints a JSON array with one object per entry, holding key, fields and authors.
    const QJsonArray read = QJsonDocument::fromJson(r.Out).array();
    const std::vector<CitedArticle> written = articles();
    // Keys are computed from the same article list, so they must match those in the file.
    const QStringList keys = BibTexKeys(written);
    ASSERT_EQ(static_cast<size_t>(read.size()), written.size()) << r.Out.toStdString();
    for (size_t i = 0; i < written.size(); ++i) {
        const CitedArticle& a = written[i];
        const QJsonObject e = read[static_cast<qsizetype>(i)].toObject();
        const QJsonObject fields = e[u"fields"_s].toObject();
        SCOPED_TRACE(a.Title.toStdString());
        EXPECT_EQ(e[u"key"_s].toString(), keys[static_cast<qsizetype>(i)]);
        EXPECT_EQ(fields[u"title"_s].toString(), BibTexTitle(citationtext::titleMarkupOf(a)));
        EXPECT_EQ(fields[u"doi"_s].toString(), a.Meta.Doi);
        EXPECT_EQ(fields[u"url"_s].toString(), u"https://pubs.acs.org/doi/"_s + a.Meta.Doi);
        if (a.Files.isEmpty())
            EXPECT_FALSE(fields.contains(u"file"_s));
        else
            EXPECT_EQ(fields[u"file"_s].toString(), u":"_s + kPaperFile + u":PDF"_s);
        const QJsonArray authors = e[u"authors"_s].toArray();
        ASSERT_EQ(authors.size(), a.Meta.Authors.size());
        for (qsizetype k = 0; k < authors.size(); ++k) {
            const NameCase& c = nameCase(a.Meta.Authors[k]);
            SCOPED_TRACE(c.Written.toStdString());
            const QJsonObject person = authors[k].toObject();
            EXPECT_EQ(person[u"last"_s].toString(), c.Family);
            EXPECT_EQ(person[u"first"_s].toString(), c.Given);
            // Lineage must equal the suffix SplitPersonName finds, which is empty when the name
            // has none.
            EXPECT_EQ(person[u"lineage"_s].toString(), SplitPersonName(c.Written).Suffix);
        }
    }
}

TEST(CitationReadBack, BibtoolTakesEveryEntryWithoutAComplaint)
{
    const QString bibtool = QStandardPaths::findExecutable(u"bibtool"_s);
    ASSERT_FALSE(bibtool.isEmpty()) << "bibtool is installed by tools/setup";
    const TempFolder folder;
    const QString out = folder.path() + u"/out.bib"_s;
    // bibtool reads the exported file and writes what it parsed to out.bib.
    const ProcessRun r = run(bibtool, {u"-o"_s, out, write(folder, u"list.bib"_s, CitationFormat::BibTex)});
    ASSERT_EQ(r.Exit, 0);
    // An empty error stream means bibtool took every entry without a warning.
    EXPECT_EQ(QString::fromUtf8(r.Err), QString());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const std::vector<CitedArticle> written = articles();
    for (const QString& key : BibTexKeys(written))
        EXPECT_TRUE(text.contains(key)) << key.toStdString();
    // bibtool writes the titles as it read them, markup and braces whole.
    EXPECT_TRUE(text.contains(u"{SO$_{4}^{2-}$}"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\\textit{The \\textbf{{pH}} of {MoS}$_{2}$}"_s)) << text.toStdString();
}

// CSL-JSON is checked with Qt's own JSON parser; no outside tool is run.
TEST(CitationReadBack, CslJsonParsesToTheSameWorks)
{
    const TempFolder folder;
    QFile file(write(folder, u"list.json"_s, CitationFormat::CslJson));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonArray read = QJsonDocument::fromJson(file.readAll(), &error).array();
    // A parse error is checked before any item is read, since the array would otherwise just come
    // back empty.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const std::vector<CitedArticle> written = articles();
    ASSERT_EQ(static_cast<size_t>(read.size()), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        const CitedArticle& a = written[i];
        const QJsonObject item = read[static_cast<qsizetype>(i)].toObject();
        SCOPED_TRACE(a.Title.toStdString());
        EXPECT_EQ(item[u"type"_s].toString(), u"article-journal"_s);
        EXPECT_EQ(item[u"title"_s].toString(), titlemarkup::tagsWithText(citationtext::titleMarkupOf(a)));
        EXPECT_EQ(item[u"DOI"_s].toString(), a.Meta.Doi);
        EXPECT_EQ(item[u"URL"_s].toString(), u"https://pubs.acs.org/doi/"_s + a.Meta.Doi);
        EXPECT_EQ(item[u"container-title"_s].toString(), a.Meta.Journal);
        // The first element of the first date-parts array is the year.
        EXPECT_EQ(item[u"issued"_s].toObject()[u"date-parts"_s].toArray()[0].toArray()[0].toInt(), 2024);
        const QJsonArray authors = item[u"author"_s].toArray();
        ASSERT_EQ(authors.size(), a.Meta.Authors.size());
        for (qsizetype k = 0; k < authors.size(); ++k) {
            const NameCase& c = nameCase(a.Meta.Authors[k]);
            SCOPED_TRACE(c.Written.toStdString());
            const QJsonObject person = authors[k].toObject();
            // A name with no given part is written as a literal rather than split into family and
            // given.
            if (c.Given.isEmpty()) {
                EXPECT_EQ(person[u"literal"_s].toString(), c.Family);
            } else {
                EXPECT_EQ(person[u"family"_s].toString(), c.Family);
                EXPECT_EQ(person[u"given"_s].toString(), c.Given);
            }
        }
    }
}

} // namespace
