#include "downloads/list/downloadtask.h"
#include "downloads/list/filetypedetection.h"
#include "downloads/list/textdatafiles.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kSignIn = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Sign in</title></head><body></body></html>";

// Bodies a text data file may hold, and what detection makes of each.
const QByteArray kCifWithMarkup = "data_3\n_publ_section_comment\n;\nSee <html lang=en> <title>note</title> "
                                  "in the deposition.\n;\n_cell_length_a 10.1\n";
const QByteArray kCsvStartingMz = "MZ,intensity,retention\n301.1,1200,4.5\n"
                                  "302.1,800,4.6\n303.1,400,4.7\n304.1,200,4.8\n";

TEST(TextDataFiles, TheTextDataTypes)
{
    for (const QString& type : {u"cif"_s, u"csv"_s, u"txt"_s, u"xyz"_s, u"mol"_s, u"sdf"_s, u"json"_s, u"CIF"_s})
        EXPECT_TRUE(IsTextDataType(type)) << type.toStdString();
    for (const QString& type : {u"pdf"_s, u"htm"_s, u"zip"_s, u"xlsx"_s, u"mp4"_s, u""_s, u"cifx"_s})
        EXPECT_FALSE(IsTextDataType(type)) << type.toStdString();
}

TEST(TextDataFiles, StartsAsWebPage)
{
    const std::pair<QByteArray, bool> cases[] = {
        {kSignIn, true},
        {"<html><body>x</body></html>", true},
        {"<HTML lang=en>", true},
        {"\xEF\xBB\xBF  \r\n<!doctype   HTML>", true},
        {"<?xml version=\"1.0\"?>\n<!-- sign in -->\n<html xmlns=\"http://www.w3.org/1999/xhtml\">", true},
        {"<!DOCTYPE svg>", false},
        {"<htmlx>", false},
        {"<html", false}, // nothing after it to say it is the tag
        {"# comment\n<html lang=en><title>t</title>", false},
        {kCifWithMarkup, false},
        {"<!-- never closed <html>", false},
        {"", false},
    };
    for (const auto& [head, page] : cases)
        EXPECT_EQ(StartsAsWebPage(head), page) << head.toStdString();
}

// Every text data type over the bodies that matter: text with markup inside,
// text that starts like a binary signature, a real sign-in page and a binary
// body. Types of other files follow the content as before.
TEST(TextDataFiles, MayCorrectTypeOverTheTypes)
{
    static const char pdfStart[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>stream\n\x00\x01\x02";
    const QByteArray pdf(pdfStart, sizeof pdfStart - 1);
    const struct {
        const char* Label;
        QString Detected;
        QByteArray Head;
        bool TextDataMay;
    } bodies[] = {
        {"markup_inside_text", u"htm"_s, kCifWithMarkup, false},
        {"sign_in_page", u"htm"_s, kSignIn, true},
        {"text_starting_like_exe", u"exe"_s, kCsvStartingMz, false},
        {"text_like_caa", u"caa"_s, "[TARGET]\r\nA1=1\r\nA2=2\r\nb1=3\r\nB2=4\r\n", false},
        {"a_pdf_came_instead", u"pdf"_s, pdf, true},
    };
    for (const QString& type : {u"cif"_s, u"csv"_s, u"txt"_s, u"xyz"_s, u"mol"_s, u"sdf"_s, u"json"_s}) {
        for (const auto& b : bodies)
            EXPECT_EQ(MayCorrectType(type, b.Detected, b.Head), b.TextDataMay) << type.toStdString() << ' ' << b.Label;
    }
    for (const QString& type : {u"pdf"_s, u"zip"_s, u"xlsx"_s, u"mp4"_s, u""_s}) {
        for (const auto& b : bodies)
            EXPECT_TRUE(MayCorrectType(type, b.Detected, b.Head)) << type.toStdString() << ' ' << b.Label;
    }
}

class TextDataCorrectionTest : public ::testing::Test {
protected:
    TempFolder temp;
    DownloadTask written(const QString& name, const QString& type, const QByteArray& body) const
    {
        temp.writeFile(name + u'.' + type, body);
        DownloadTask t;
        t.Folder = temp.path() + u'/';
        t.Name = name;
        t.Type = type;
        t.State = TaskState::Completed;
        return t;
    }
};

// Through the correction a finished download gets, with the type detection
// names from the body as it passed and from the file.
TEST_F(TextDataCorrectionTest, TextDataKeepsItsTypeUnlessAPageCameInstead)
{
    // Long enough for detection to see the markers, as the engine's sample would.
    const QByteArray markupCif = kCifWithMarkup + QByteArray(3000, ' ');
    ASSERT_EQ(DetectFileTypeFromSample(markupCif, markupCif.right(128), markupCif.size()), u"htm"_s);

    DownloadTask cif = written(u"structure"_s, u"cif"_s, markupCif);
    EXPECT_FALSE(CorrectTaskFileType(cif, u"htm"_s));
    EXPECT_FALSE(CorrectTaskFileType(cif));
    EXPECT_EQ(cif.Type, u"cif"_s);
    EXPECT_TRUE(QFile::exists(temp.filePath(u"structure.cif"_s)));

    DownloadTask csv = written(u"peaks"_s, u"csv"_s, kCsvStartingMz);
    EXPECT_FALSE(CorrectTaskFileType(csv));
    EXPECT_EQ(csv.Type, u"csv"_s);

    DownloadTask signIn = written(u"table"_s, u"csv"_s, kSignIn + QByteArray(3000, ' '));
    EXPECT_TRUE(CorrectTaskFileType(signIn));
    EXPECT_EQ(signIn.Type, u"htm"_s);
    EXPECT_TRUE(QFile::exists(temp.filePath(u"table.htm"_s)));

    // A paper named .pdf that is a page is still corrected, as before.
    DownloadTask paper = written(u"paper"_s, u"pdf"_s, markupCif);
    EXPECT_TRUE(CorrectTaskFileType(paper));
    EXPECT_EQ(paper.Type, u"htm"_s);
}

} // namespace
