/*
 * Checks how save names are chosen: duplicate-policy captions read back from text, the name a
 * handed-off record gets from its title or address, and how MakeSavePath, ChooseSaveTarget and
 * CheckExistingFile treat a name already taken in the folder. Under the rename policy, a taken
 * name gets a three-digit counter in square brackets. Bracketed text already in the name is either
 * reformatted as a counter or turned into corner brackets. SaveNamingTest gives each test a
 * scratch folder, and make() fills it with five-byte files, the size CheckExistingFile later
 * reports.
 */
#include "downloads/list/downloadtask.h"
#include "downloads/list/savenaming.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DuplicatePolicy, CaptionsRoundTripAndUnknownMeansRename)
{
    // Captions padded with spaces still map back to their policy, so the reading trims.
    for (const DuplicatePolicy p : {DuplicatePolicy::Skip, DuplicatePolicy::Overwrite, DuplicatePolicy::Rename})
        EXPECT_EQ(DuplicatePolicyFromCaption(u" "_s + DuplicatePolicyCaption(p) + u" "_s), p);
    // Unknown and empty text both fall back to Rename.
    EXPECT_EQ(DuplicatePolicyFromCaption(u"whatever"_s), DuplicatePolicy::Rename);
    EXPECT_EQ(DuplicatePolicyFromCaption(u""_s), DuplicatePolicy::Rename);
}

TEST(HandOffTaskName, ByTitleOrByAddress)
{
    // The ends are trimmed, the line break and its spaces fold into one space, and the slash and
    // colon are dropped.
    EXPECT_EQ(HandOffTaskName(u"  A/B study:\r\n part 2  "_s, u"https://h/doi/pdf/10.1/x.y"_s, false),
              u"AB study part 2"_s);
    // By address, the last path segment is used with only its last extension removed, so
    // "paper.v2.pdf" keeps ".v2".
    EXPECT_EQ(HandOffTaskName(u"ignored"_s, u"https://h/files/paper.v2.pdf"_s, true), u"paper.v2"_s);
    // Names are cut to 250 characters.
    EXPECT_EQ(HandOffTaskName(QString(500, u'a'), u""_s, false), QString(250, u'a'));
}

class SaveNamingTest : public ::testing::Test {
protected:
    TempFolder temp;
    QString folder() const { return temp.path() + u'/'; }
    void make(std::initializer_list<QString> names) const
    {
        for (const QString& n : names)
            temp.writeFile(n, "12345");
    }
    // Passes the folder without a trailing separator; the expected paths show that one is added.
    SavePath renamed(const QString& name, const QString& type = u"pdf"_s) const
    {
        return MakeSavePath(temp.path(), name, type, DuplicatePolicy::Rename);
    }
};

TEST_F(SaveNamingTest, RenameTable)
{
    struct Case {
        const char* Label;
        std::vector<QString> Existing;
        QString Name;
        QString ExpectedName;
    };
    // Traced cases: a free name stays, even with brackets. A taken "a" gets [001], then [002]. A
    // taken "a[7]" is first rewritten as [007], and counted on to [008] if that is taken too.
    // Non-numeric brackets become corner brackets before any counter is added. Past 999 the
    // counter grows to four digits. Brackets that are not at the end become corners.
    const Case cases[] = {
        {"free_name_kept", {}, u"a[1]"_s, u"a[1]"_s},
        {"first_counter", {u"a.pdf"_s}, u"a"_s, u"a[001]"_s},
        {"next_counter", {u"a.pdf"_s, u"a[001].pdf"_s}, u"a"_s, u"a[002]"_s},
        {"counter_reformatted_first", {u"a[7].pdf"_s}, u"a[7]"_s, u"a[007]"_s},
        {"counter_reformatted_then_counted", {u"a[7].pdf"_s, u"a[007].pdf"_s}, u"a[7]"_s, u"a[008]"_s},
        {"brackets_become_corners", {u"x[abc].pdf"_s}, u"x[abc]"_s, u"x『abc』"_s},
        {"corners_then_counter", {u"x[abc].pdf"_s, u"x『abc』.pdf"_s}, u"x[abc]"_s, u"x『abc』[001]"_s},
        {"four_digits_past_999", {u"b[999].pdf"_s}, u"b[999]"_s, u"b[1000]"_s},
        {"text_after_bracket_kept", {u"a[7]b.pdf"_s}, u"a[7]b"_s, u"a『7』b"_s},
    };
    for (const Case& c : cases) {
        // A scratch folder per case, so one case's files never take another case's name.
        TempFolder scratch;
        for (const QString& n : c.Existing)
            scratch.writeFile(n);
        const SavePath result = MakeSavePath(scratch.path() + u'/', c.Name, u"pdf"_s, DuplicatePolicy::Rename);
        EXPECT_EQ(result.Name, c.ExpectedName) << c.Label;
        EXPECT_EQ(result.Path, scratch.path() + u'/' + c.ExpectedName + u".pdf"_s) << c.Label;
    }
}

TEST_F(SaveNamingTest, OverwriteKeepsThePathSkipNumbersLikeRename)
{
    make({u"a.pdf"_s});
    // Overwrite targets the taken path itself.
    const SavePath overwrite = MakeSavePath(folder(), u"a"_s, u"pdf"_s, DuplicatePolicy::Overwrite);
    EXPECT_EQ(overwrite.Path, folder() + u"a.pdf"_s);
    EXPECT_EQ(overwrite.Name, u"a"_s);
    // Under "跳过" the existing-file check stops the task before it gets here.
    EXPECT_EQ(MakeSavePath(folder(), u"a"_s, u"pdf"_s, DuplicatePolicy::Skip).Name, u"a[001]"_s);
}

// At the headers the task is under way: only "重命名" looks for a free name
// there; at the start every policy goes through the naming rule.
TEST_F(SaveNamingTest, SaveTargetAtTheStartAndAtTheHeaders)
{
    make({u"a.pdf"_s});
    DownloadTask task;
    task.Folder = folder();
    task.Name = u"a"_s;
    task.Type = u"pdf"_s;
    struct Case {
        DuplicatePolicy Policy;
        SaveMoment Moment;
        QString Name;
    };
    const Case cases[] = {
        {DuplicatePolicy::Rename, SaveMoment::AtStart, u"a[001]"_s},
        {DuplicatePolicy::Rename, SaveMoment::AtHeaders, u"a[001]"_s},
        {DuplicatePolicy::Overwrite, SaveMoment::AtStart, u"a"_s},
        {DuplicatePolicy::Overwrite, SaveMoment::AtHeaders, u"a"_s},
        {DuplicatePolicy::Skip, SaveMoment::AtHeaders, u"a"_s},
    };
    for (const Case& c : cases) {
        // At the headers only Rename moves off the taken "a"; Skip and Overwrite keep it, and at
        // the start Overwrite keeps it too.
        const SavePath target = ChooseSaveTarget(task, c.Policy, c.Moment);
        EXPECT_EQ(target.Name, c.Name) << DuplicatePolicyCaption(c.Policy).toStdString();
        EXPECT_EQ(target.Path, folder() + c.Name + u".pdf"_s);
    }
    // A name only a body on its way takes counts as taken when the caller says so.
    const NameTaken onItsWay = [&](const QString& path) { return path == folder() + u"b.pdf"_s; };
    task.Name = u"b"_s;
    EXPECT_EQ(ChooseSaveTarget(task, DuplicatePolicy::Rename, SaveMoment::AtStart, onItsWay).Name, u"b[001]"_s);
}

TEST_F(SaveNamingTest, EmptyTypeHasNoDot)
{
    make({u"data"_s});
    // "data" has no extension, and with an empty type the counter goes on the bare name with no
    // dot.
    EXPECT_EQ(renamed(u"data"_s, u""_s).Path, folder() + u"data[001]"_s);
}

TEST_F(SaveNamingTest, LongTitleAlwaysGivesASavablePath)
{
    // Each character is three bytes in UTF-8, so the 375-byte name must be shortened to fit in 255
    // bytes with its extension, and must still fit once [001] is added.
    const QString title = QString(125, QChar(0x4E2D)); // 250 legacy bytes, 375 UTF-8 bytes
    const SavePath first = renamed(title);
    EXPECT_LE(first.Path.sliced(folder().size()).toUtf8().size(), 255);
    // Taking the first path forces the second call to number its name.
    temp.writeFile(first.Path.sliced(folder().size()));
    const SavePath second = renamed(title);
    EXPECT_NE(second.Path, first.Path);
    EXPECT_TRUE(second.Name.endsWith(u"[001]"_s));
    EXPECT_LE(second.Path.sliced(folder().size()).toUtf8().size(), 255);
}

TEST_F(SaveNamingTest, CheckExistingFileSkipsOnlyUnderSkip)
{
    make({u"a.pdf"_s});
    DownloadTask task;
    task.Folder = temp.path(); // no trailing separator: one is added
    task.Name = u"a"_s;
    task.Type = u"pdf"_s;

    EXPECT_TRUE(CheckExistingFile(task, DuplicatePolicy::Rename));
    EXPECT_TRUE(CheckExistingFile(task, DuplicatePolicy::Overwrite));
    EXPECT_EQ(task.State, TaskState::Waiting);

    // Only Skip stops the task: it completes at once, with the existing file's five bytes as both
    // size and received.
    EXPECT_FALSE(CheckExistingFile(task, DuplicatePolicy::Skip));
    EXPECT_EQ(task.State, TaskState::Completed);
    EXPECT_EQ(task.Size, u"5"_s);
    EXPECT_EQ(task.Received, u"5"_s);
    EXPECT_EQ(task.Progress, u"已存在，跳过"_s);

    DownloadTask fresh;
    fresh.Folder = folder();
    fresh.Name = u"b"_s;
    fresh.Type = u"pdf"_s;
    // Under Skip, a name with no file lets the task go on.
    EXPECT_TRUE(CheckExistingFile(fresh, DuplicatePolicy::Skip));
}

} // namespace
