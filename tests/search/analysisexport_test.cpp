/*
 * Checks ExportAnalysisList, which asks for a file name and writes the records as text lines or,
 * by the name's extension, as RIS, BibTeX or JSON, then reports the size written. RecordingPrompts
 * hands out the queued file answers in order and records each prompt and message.
 */
#include "search/analysisexport.h"
#include "search/analysislist.h"

#include "core/legacytext.h"
#include "core/textfunctions.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Export, LinesSizeMessageAndEncoding)
{
    TempFolder temp;
    AnalysisList list;
    list.AddAnalysisRecord(u"中文标题"_s, u"u1"_s, u"p"_s, u"pdf"_s, {}, u"ACS"_s);
    list.AddAnalysisRecord(u"Second"_s, u"u2"_s, u"p"_s, u"htm"_s, {}, u"ACS"_s);
    list.AddAnalysisRecord(u"Third"_s, u"u3"_s, u"p"_s, u"pdf"_s, {}, u"ACS"_s);
    list.at(1)->AnalysisState = u"成功"_s;
    RecordingPrompts prompts;
    prompts.fileAnswers = {temp.filePath(u"export"_s)}; // no extension: ".txt" added
    ExportAnalysisList(list, prompts);

    QFile file(temp.filePath(u"export.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is the title, then the file type in brackets, then the analysis state, ended by
    // CRLF. The bytes are compared after legacytext::encode, so the file is written in that
    // encoding rather than UTF-8.
    const QByteArray expected = legacytext::encode(u"中文标题-【pdf】\r\nSecond-【htm】成功\r\nThird-【pdf】\r\n"_s);
    EXPECT_EQ(file.readAll(), expected);
    // The message gives the file size in kilobytes as formatted by FormatKilobytes, here a
    // fraction of one.
    EXPECT_EQ(prompts.messages(), QStringList{u"保存文件完毕："_s + FormatKilobytes(expected.size() / 1024.0) + u"KB"_s});
    // The text lines first, then the citation forms beside them.
    EXPECT_EQ(prompts.shown[0].Text, u"|*.txt|*.txt|*.ris|*.ris|*.bib|*.bib|*.json|*.json"_s);
}

// A ".ris" or ".bib" name writes the records' citations instead of the lines.
TEST(Export, CitationFormatsByTheFileType)
{
    TempFolder temp;
    AnalysisList list;
    Citation meta;
    meta.Authors = {u"Jürgen Müller"_s};
    meta.Year = u"2024"_s;
    meta.Doi = u"10.1021/x1"_s;
    list.AddAnalysisRecord(u"Über {Braces}"_s, u"https://h/doi/pdf/10.1021/x1"_s, u"p"_s, u"pdf"_s, {}, u"ACS"_s, meta);
    list.AddAnalysisRecord(u"Second"_s, u"https://h/doi/pdf/10.1021/x2"_s, u"p"_s, u"pdf"_s, {}, u"ACS"_s);
    RecordingPrompts prompts;
    // Three answers serve the three calls; the upper-case BIB still writes BibTeX, so the
    // extension is matched ignoring case.
    prompts.fileAnswers = {temp.filePath(u"list.ris"_s), temp.filePath(u"list.BIB"_s), temp.filePath(u"list.json"_s)};
    ExportAnalysisList(list, prompts);
    ExportAnalysisList(list, prompts);
    ExportAnalysisList(list, prompts);

    QFile ris(temp.filePath(u"list.ris"_s));
    ASSERT_TRUE(ris.open(QIODevice::ReadOnly));
    const QString risText = QString::fromUtf8(ris.readAll());
    EXPECT_EQ(risText.count(u"TY  - JOUR\r\n"_s), 2);
    EXPECT_TRUE(risText.contains(u"TI  - Über {Braces}\r\nAU  - Müller, Jürgen\r\n"_s));
    EXPECT_TRUE(risText.contains(u"DO  - 10.1021/x1\r\n"_s));
    QFile bib(temp.filePath(u"list.BIB"_s));
    ASSERT_TRUE(bib.open(QIODevice::ReadOnly));
    const QString bibText = QString::fromUtf8(bib.readAll());
    // The key is the first author's family name with its accent dropped, then the year and a
    // letter; braces in the title are escaped.
    EXPECT_TRUE(bibText.startsWith(u"@article{muller2024a,\n  title = {Über \\{Braces\\}},\n"_s)) << bibText.toStdString();
    // A record without citation data gets the anon key.
    EXPECT_TRUE(bibText.contains(u"@article{anona,"_s));
    QFile json(temp.filePath(u"list.json"_s));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonArray items = QJsonDocument::fromJson(json.readAll()).array();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0][u"title"_s].toString(), u"Über {Braces}"_s);
    EXPECT_EQ(items[0][u"author"_s][0][u"family"_s].toString(), u"Müller"_s);
    EXPECT_EQ(items[1][u"URL"_s].toString(), u"https://h/doi/pdf/10.1021/x2"_s);
    EXPECT_EQ(prompts.messages().size(), 3);
}

TEST(Export, NothingToDoAndSilentFailures)
{
    TempFolder temp;
    RecordingPrompts prompts;
    AnalysisList empty;
    ExportAnalysisList(empty, prompts);
    // An empty list returns before any prompt is shown.
    EXPECT_TRUE(prompts.shown.isEmpty());

    AnalysisList list;
    list.AddAnalysisRecord(u"t"_s, u"u"_s, u"p"_s, u"pdf"_s, {}, u"ACS"_s);
    // A null answer stands for a cancelled dialog. The second path's folder does not exist, and
    // neither call shows a message.
    prompts.fileAnswers = {QString(), temp.filePath(u"missing/folder/x.txt"_s)};
    ExportAnalysisList(list, prompts); // cancelled
    ExportAnalysisList(list, prompts); // cannot be written: nothing said
    EXPECT_TRUE(prompts.messages().isEmpty());
}

} // namespace
