/*
 * Checks that analysislistfile writes an AnalysisList and reads it back whole. It also checks that
 * byte streams laid out by hand with ListWriter in the two earlier formats still read when their
 * format number is passed. A third check is that Restore sets aside a file stamped with a newer
 * format. Decode returns an empty optional when the bytes run short or the format number does not
 * match the one they were laid out in.
 */
#include "search/analysislistfile.h"
#include "search/analysistablemodel.h"

#include "core/listfile.h"
#include "core/listwriter.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Three records: a full article citation with non-ASCII text, a book chapter with its book's
// fields, and a record without a citation. One has succeeded, and another has failed and is
// selected.
AnalysisList variedList()
{
    AnalysisList list;
    Citation full;
    full.Doi = u"10.1021/jacs.3c01234"_s;
    full.Authors = {u"Zoë Müller"_s, u"李 华"_s, u"O'Brien, {J.}"_s};
    full.Journal = u"J. Am. Chem. Soc."_s;
    full.Year = u"2024"_s;
    full.Volume = u"146"_s;
    full.Issue = u"3"_s;
    full.Pages = u"1234–1240"_s;
    full.PublicationDate = u"January 3, 2024"_s;
    full.ArticleType = u"Communication"_s;
    full.OpenAccess = true;
    Citation chapter;
    chapter.BookChapter = true;
    chapter.Pages = u"1-20"_s;
    chapter.BookTitle = u"Green Chemistry «in» Practice"_s;
    chapter.Series = u"Symposium Series"_s;
    chapter.Volume = u"1200"_s;
    chapter.Publisher = u"Example Chemical Society"_s;
    list.AddAnalysisRecord(u"Catalysis «neu»"_s, u"https://pubs.example.org/doi/10.1021/jacs.3c01234"_s,
                           u"https://pubs.example.org/action/doSearch?q=x"_s, u"pdf"_s, u"/data/论文/"_s, u"ACS"_s,
                           full);
    list.AddAnalysisRecord(u"A chapter"_s, u"https://pubs.example.org/doi/10.1021/bk-2020-1"_s, {}, u"htm"_s, {},
                           u"ACSbook"_s, chapter);
    list.AddAnalysisRecord(u"No citation"_s, u"https://pubs.example.org/doi/abs/x"_s, {}, u"pdf"_s, {}, u"ACS"_s);
    list.at(0)->AnalysisState = QString::fromUtf16(kAnalysisSucceeded);
    list.at(1)->AnalysisState = QString::fromUtf16(kAnalysisFailed);
    list.at(1)->Selected = true;
    return list;
}

TEST(AnalysisListFile, EveryFieldAndTheCitationComeBack)
{
    const AnalysisList list = variedList();
    const std::optional<AnalysisList> back = analysislistfile::Decode(analysislistfile::Encode(list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->records(), list.records());
    EXPECT_TRUE(back->contains(u"https://pubs.example.org/doi/abs/x"_s));

    const QByteArray bytes = analysislistfile::Encode(list);
    // Dropping the last byte or claiming a newer format number both make Decode fail rather than
    // return a partial list.
    EXPECT_FALSE(analysislistfile::Decode(bytes.chopped(1)));
    EXPECT_FALSE(analysislistfile::Decode(bytes, analysislistfile::kFormat + 1));
}

// Lists kept before citations held a chapter's book: the same record, one
// field after another, without the book's three texts.
TEST(AnalysisListFile, AListOfTheFirstFormatStillReads)
{
    // First-format layout: the record count, seven texts of the record, then the citation's fields
    // without the book title, series or publisher.
    ListWriter out;
    out.write(qint64{1});
    for (const QString& text : {u"A chapter"_s, u"pdf"_s, QString(), u"/data/"_s, u"ACSbook"_s,
                                u"https://pubs.example.org/doi/pdf/10.1021/bk-2015-1200.ch001"_s,
                                u"https://pubs.example.org/toc"_s})
        out.write(text);
    out.write(true);
    out.write(u"10.1021/bk-2015-1200.ch001"_s);
    out.write(QStringList{u"Ann Lee"_s});
    for (const QString& text : {QString(), u"2015"_s, u"1200"_s, QString(), u"1-20"_s, QString(), u"Chapter"_s})
        out.write(text);
    out.write(false);
    out.write(true);
    const QByteArray firstFormat = out.take();

    // Decode is told the format is 1; read that way, the chapter flag survives and the book's
    // title comes back empty.
    const std::optional<AnalysisList> back = analysislistfile::Decode(firstFormat, 1);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 1);
    const AnalysisRecord& r = *back->at(0);
    EXPECT_EQ(r.Title, u"A chapter"_s);
    EXPECT_EQ(r.PageUrl, u"https://pubs.example.org/toc"_s);
    EXPECT_TRUE(r.Selected);
    EXPECT_EQ(r.Meta.Authors, QStringList{u"Ann Lee"_s});
    EXPECT_EQ(r.Meta.Pages, u"1-20"_s);
    EXPECT_TRUE(r.Meta.BookChapter);
    EXPECT_TRUE(r.Meta.BookTitle.isEmpty());
    // Read as the newest format, the same bytes end before the book's fields.
    EXPECT_FALSE(analysislistfile::Decode(firstFormat));
}

// Lists kept before citations held the title's markup and the site's
// fields: the record of the second format, the book's texts included.
TEST(AnalysisListFile, AListOfTheSecondFormatStillReads)
{
    ListWriter out;
    out.write(qint64{1});
    for (const QString& text : {u"CO2 capture"_s, u"pdf"_s, QString(), u"/data/"_s, u"ACS"_s,
                                u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s, u"https://pubs.example.org/toc"_s})
        out.write(text);
    out.write(false);
    out.write(u"10.1021/ja1"_s);
    out.write(QStringList{u"Ann Lee"_s});
    for (const QString& text : {u"J. Tests"_s, u"2015"_s, u"12"_s, QString(), u"1-20"_s, QString(), u"Article"_s})
        out.write(text);
    out.write(false);
    out.write(false);
    // These are the three book texts the first format lacks; the last one is the publisher.
    for (const QString& text : {QString(), QString(), u"Example Chemical Society"_s})
        out.write(text);
    const QByteArray secondFormat = out.take();

    const std::optional<AnalysisList> back = analysislistfile::Decode(secondFormat, 2);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 1);
    const Citation& c = back->at(0)->Meta;
    EXPECT_EQ(c.Journal, u"J. Tests"_s);
    EXPECT_EQ(c.Publisher, u"Example Chemical Society"_s);
    // Title markup, abstract, ISSN and keywords are absent from the second format and come back
    // empty.
    EXPECT_TRUE(c.TitleMarkup.isEmpty() && c.Abstract.isEmpty() && c.Issn.isEmpty() && c.Keywords.isEmpty());
    EXPECT_FALSE(analysislistfile::Decode(secondFormat));

    // The newest format keeps them.
    AnalysisList list;
    // Copying the decoded citation and adding those four fields checks that the newest format
    // keeps them.
    Citation marked = c;
    marked.TitleMarkup = u"CO<sub>2</sub> capture"_s;
    marked.Abstract = u"Carbon dioxide, captured."_s;
    marked.Issn = u"0002-7863"_s;
    marked.Keywords = {u"MOF"_s, u"sorption"_s};
    list.AddAnalysisRecord(u"CO2 capture"_s, u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s, u"p"_s, u"pdf"_s,
                           {}, u"ACS"_s, marked);
    const std::optional<AnalysisList> kept = analysislistfile::Decode(analysislistfile::Encode(list));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->at(0)->Meta, marked);
}

TEST(AnalysisListFile, AFileFromANewerProgramIsKeptAndTheListStartsEmpty)
{
    TempFolder temp;
    const QString path = temp.filePath(u"analysis.dat"_s);
    // The file carries the ALST header and a format number one past kFormat.
    ASSERT_TRUE(listfile::Write(path, "ALST", analysislistfile::kFormat + 1, analysislistfile::Encode(variedList())));
    AnalysisList list;
    AnalysisTableModel model(list);
    RecordingPrompts prompts;
    // Restore still reports success and leaves the list empty. It says once that the file is from
    // a newer version and keeps it beside the path under a damaged- name.
    EXPECT_TRUE(analysislistfile::Restore(path, model, prompts));
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(u"较新版本"_s));
    EXPECT_EQ(QDir(temp.path()).entryList({u"analysis.dat.damaged-*"_s}).size(), 1);

    // After a normal Save, the same path restores the full list and no further message is shown.
    ASSERT_TRUE(analysislistfile::Save(path, variedList()));
    EXPECT_TRUE(analysislistfile::Restore(path, model, prompts));
    EXPECT_EQ(list.records(), variedList().records());
    EXPECT_EQ(prompts.messages().size(), 1);
}

} // namespace
