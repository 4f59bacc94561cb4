#include "downloads/list/supportingnaming.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(NameSupportingFile, BesideTheArticleOrInItsFolder)
{
    const QString article = u"Total Synthesis"_s;
    const struct {
        const char* Label;
        QString FileName;
        int Number;
        bool InSubFolder;
        QString Path;
    } cases[] = {
        {"beside_cif", u"ja5c01234_si_003.cif"_s, 1, false, u"Total Synthesis SI 1.cif"_s},
        {"beside_counts_on", u"ja5c01234_si_001.pdf"_s, 12, false, u"Total Synthesis SI 12.pdf"_s},
        {"beside_keeps_extension_as_written", u"Movie S1.MP4"_s, 2, false, u"Total Synthesis SI 2.MP4"_s},
        {"beside_digit_extension", u"raw data.7z"_s, 3, false, u"Total Synthesis SI 3.7z"_s},
        {"beside_tar_archive", u"spectra.tar.gz"_s, 4, false, u"Total Synthesis SI 4.tar.gz"_s},
        {"beside_no_extension", u"README"_s, 5, false, u"Total Synthesis SI 5"_s},
        {"beside_dot_in_name", u"data.v2.xlsx"_s, 6, false, u"Total Synthesis SI 6.xlsx"_s},
        {"folder_keeps_own_name", u"ja5c01234_si_003.cif"_s, 1, true, u"Total Synthesis/ja5c01234_si_003.cif"_s},
        {"folder_tar_archive", u"spectra.tar.gz"_s, 1, true, u"Total Synthesis/spectra.tar.gz"_s},
        {"folder_unsafe_characters", u"a:b?c.csv"_s, 1, true, u"Total Synthesis/abc.csv"_s},
        {"folder_nothing_left_of_the_name", u".."_s, 7, true, u"Total Synthesis/SI 7"_s},
        {"folder_no_extension", u"README"_s, 1, true, u"Total Synthesis/README"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameSupportingFile(article, c.FileName, c.Number, c.InSubFolder).relativePath(), c.Path) << c.Label;
}

TEST(NameSupportingFile, PartsForTheTask)
{
    EXPECT_EQ(NameSupportingFile(u"Vinigrol"_s, u"x.cif"_s, 1, false),
              (SupportingFileTarget{u""_s, u"Vinigrol SI 1"_s, u"cif"_s}));
    EXPECT_EQ(NameSupportingFile(u"Vinigrol"_s, u"x.cif"_s, 1, true),
              (SupportingFileTarget{u"Vinigrol"_s, u"x"_s, u"cif"_s}));
}

// A title that fills the file system's 255 bytes would lose " SI n" to the
// cut that fits it, and every file of the article would take one name.
TEST(NameSupportingFile, LongTitleKeepsTheCountAndExtension)
{
    const QString longTitle = QString(120, u'合'); // 360 bytes in UTF-8
    for (const int number : {1, 10, 100}) {
        const SupportingFileTarget target = NameSupportingFile(longTitle, u"x.xlsx"_s, number, false);
        const QString file = target.relativePath();
        EXPECT_LE(file.toUtf8().size(), 255) << number;
        EXPECT_TRUE(file.endsWith(u" SI "_s + QString::number(number) + u".xlsx"_s)) << file.toStdString();
        EXPECT_TRUE(file.startsWith(u"合合合"_s));
    }
    // 247 bytes, one too many for " SI 1.pdf": the last test tube goes whole
    // (taking only its second half would still fit, and leave half a character).
    const QString tubes = QString(107, u'a') + QString::fromUtf8("\xF0\x9F\xA7\xAA").repeated(35);
    const QString cut = NameSupportingFile(tubes, u"x.pdf"_s, 1, false).Name;
    EXPECT_EQ(cut, QString(QString(107, u'a') + QString::fromUtf8("\xF0\x9F\xA7\xAA").repeated(34) + u" SI 1"_s));
}

TEST(SupportingFileType, OwnExtensionInLowerCase)
{
    const std::pair<QString, QString> cases[] = {
        {u"a.PDF"_s, u"pdf"_s},        {u"a.zip"_s, u"zip"_s},   {u"a.cif"_s, u"cif"_s},
        {u"a.xlsx"_s, u"xlsx"_s},      {u"a.csv"_s, u"csv"_s},   {u"a.txt"_s, u"txt"_s},
        {u"a.mp4"_s, u"mp4"_s},        {u"a.xyz"_s, u"xyz"_s},   {u"a.mol"_s, u"mol"_s},
        {u"a.sdf"_s, u"sdf"_s},        {u"a.json"_s, u"json"_s}, {u"a.Tar.GZ"_s, u"tar.gz"_s},
        {u"a.supplementary1"_s, u""_s}, {u"noextension"_s, u""_s}, {u".cif"_s, u""_s},
        {u"a.c-f"_s, u""_s},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(SupportingFileType(name), type) << name.toStdString();
}

} // namespace
