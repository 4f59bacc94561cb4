/*
 * Exercises the storage of the program's kept lists. listfile::Write frames contents with a kind
 * tag and a format number, and listfile::Read hands back a status (loaded, damaged, newer,
 * missing, unreadable) so that bad bytes are caught before a decoder sees them. RestoreListFile
 * and RestoreListInto sit on top: they read and decode, and on failure move the file aside and
 * tell the user once through the prompts object. ListWriter and ListReader encode the fields
 * inside, and ListSaver watches a QStringListModel and saves after an interval, on flush and when
 * destroyed.
 */
#include "core/listfile.h"
#include "core/listreader.h"
#include "core/listwriter.h"
#include "core/listrestore.h"
#include "core/listsaver.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every file written here carries this kind; reading with another kind counts as damage.
const QByteArray kKind = "TEST";

// Yields an empty array when the file cannot be opened, so a missing file simply fails the
// comparison instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plants exact bytes, bypassing Write, to build damaged files; a failed ASSERT here returns only
// from this helper.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Folders are listed too, so a leftover of either kind would show up in the comparisons.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ListFile, ReadsBackWhatWasWrittenAndReplacesAnOlderFile)
{
    TempFolder temp;
    const QString path = temp.filePath(u"list.dat"_s);
    // The first write makes an existing file, so the second must replace it rather than create
    // one.
    ASSERT_TRUE(listfile::Write(path, kKind, 1, "old contents"));
    // The length is given because the bytes begin with a NUL; all 20 bytes, NUL and 0xff included,
    // must come back unchanged.
    const QByteArray contents("\0\1 binary \xff contents", 20);
    ASSERT_TRUE(listfile::Write(path, kKind, 1, contents));

    const listfile::ReadResult read = listfile::Read(path, kKind, 1);
    EXPECT_EQ(read.Status, listfile::ReadStatus::Loaded);
    EXPECT_EQ(read.Format, 1u);
    EXPECT_EQ(read.Contents, contents);
    EXPECT_EQ(filesIn(temp.path()), QStringList{u"list.dat"_s}); // no temporary left behind
}

TEST(ListFile, ToldApartFromAGoodFileBeforeItsContentsAreUsed)
{
    TempFolder temp;
    const QString path = temp.filePath(u"list.dat"_s);
    ASSERT_TRUE(listfile::Write(path, kKind, 2, QByteArray(1000, 'x')));
    const QByteArray good = readAll(path);
    QByteArray flipped = good;
    // A single changed byte with the size intact must still be caught, so Read checks the contents
    // themselves and not only the lengths.
    flipped[500] = 'y';

    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray kind;
        quint32 newest;
        listfile::ReadStatus expected;
    };
    // The fourth field is the newest format the reader knows: the file was written as format 2, so
    // newest 1 reports Newer and newest 3 still loads it. Any size change, wrong kind or foreign
    // text reports Damaged.
    const Case cases[] = {
        {"empty", {}, kKind, 2, listfile::ReadStatus::Damaged},
        {"cut in the head", good.left(10), kKind, 2, listfile::ReadStatus::Damaged},
        {"cut in the contents", good.left(good.size() / 2), kKind, 2, listfile::ReadStatus::Damaged},
        {"last byte missing", good.chopped(1), kKind, 2, listfile::ReadStatus::Damaged},
        {"a byte more", good + 'z', kKind, 2, listfile::ReadStatus::Damaged},
        {"one byte changed", flipped, kKind, 2, listfile::ReadStatus::Damaged},
        {"another list's file", good, "ELSE", 2, listfile::ReadStatus::Damaged},
        {"not a list file", "name,url\nx,y\n", kKind, 2, listfile::ReadStatus::Damaged},
        {"from a newer program", good, kKind, 1, listfile::ReadStatus::Newer},
        {"an older format", good, kKind, 3, listfile::ReadStatus::Loaded},
    };
    for (const Case& c : cases) {
        writeRaw(path, c.bytes);
        EXPECT_EQ(listfile::Read(path, c.kind, c.newest).Status, c.expected) << c.what;
    }

    // A path that does not exist is Missing, kept apart from Unreadable; the restore tests treat
    // only the latter as trouble to report.
    EXPECT_EQ(listfile::Read(temp.filePath(u"none.dat"_s), kKind, 2).Status, listfile::ReadStatus::Missing);
    // A folder in the file's place cannot be read, whoever runs the program.
    temp.makeFolder(u"folder.dat"_s);
    EXPECT_EQ(listfile::Read(temp.filePath(u"folder.dat"_s), kKind, 2).Status, listfile::ReadStatus::Unreadable);
}

TEST(ListFile, WriteFailsWithAReasonWhenTheFolderIsMissing)
{
    TempFolder temp;
    QString error;
    // Write does not create parent folders; it returns false and fills the error text.
    EXPECT_FALSE(listfile::Write(temp.filePath(u"no/such/folder/list.dat"_s), kKind, 1, "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ListRestore, AFileThatCannotBeUsedIsSetAsideAndToldOnce)
{
    // make builds the file to restore, decodeAccepts is what the decoder answers, and inMessage is
    // a phrase the single message must contain.
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        bool decodeAccepts;
        QString inMessage;
    };
    const Case cases[] = {
        {"cut short", [](const QString& p) { listfile::Write(p, kKind, 1, "abcdef"); QFile::resize(p, 20); }, true,
         u"已损坏或不完整"_s},
        {"newer", [](const QString& p) { listfile::Write(p, kKind, 7, "abcdef"); }, true, u"较新版本"_s},
        {"contents refused", [](const QString& p) { listfile::Write(p, kKind, 1, "abcdef"); }, false,
         u"已损坏或不完整"_s},
        {"unreadable", [](const QString& p) { QDir().mkpath(p); }, true, u"无法读取"_s},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const QString path = temp.filePath(u"list.dat"_s);
        c.make(path);
        RecordingPrompts prompts;
        bool decoded = false;
        // In every case the call allows saving afterwards, since the bad file has been moved out
        // of the way.
        const bool maySave = RestoreListFile(
            path, {kKind, 1, u"测试列表"_s},
            [&](const QByteArray&, quint32) { return decoded = c.decodeAccepts; }, prompts);

        EXPECT_TRUE(maySave) << c.what;
        // decoded holds the decoder's answer; it stays false both where the decoder is never
        // reached and in the refused case, where its answer is false.
        EXPECT_FALSE(decoded) << c.what;
        ASSERT_EQ(prompts.messages().size(), 1) << c.what;
        EXPECT_TRUE(prompts.messages()[0].contains(c.inMessage)) << c.what;
        EXPECT_TRUE(prompts.messages()[0].contains(u"测试列表"_s)) << c.what;
        // Kept under a new name the message gives; the list's own name is free for the next save.
        const QStringList files = filesIn(temp.path());
        ASSERT_EQ(files.size(), 1) << c.what;
        // The set-aside name is the list's file name followed by a damaged- suffix, and the
        // message quotes it so the user can find the file.
        EXPECT_TRUE(files[0].startsWith(u"list.dat.damaged-"_s)) << c.what;
        EXPECT_TRUE(prompts.messages()[0].contains(files[0])) << c.what;
    }
}

TEST(ListRestore, AGoodOrMissingFileIsQuiet)
{
    TempFolder temp;
    const QString path = temp.filePath(u"list.dat"_s);
    RecordingPrompts prompts;
    // A sentinel: it stays untouched while the file is missing, showing the decoder is not called
    // then.
    QByteArray seen = "untouched";
    auto decode = [&](const QByteArray& contents, quint32) { seen = contents; return true; };
    EXPECT_TRUE(RestoreListFile(path, {kKind, 1, u"测试列表"_s}, decode, prompts));
    EXPECT_EQ(seen, "untouched");
    ASSERT_TRUE(listfile::Write(path, kKind, 1, "contents"));
    EXPECT_TRUE(RestoreListFile(path, {kKind, 1, u"测试列表"_s}, decode, prompts));
    EXPECT_EQ(seen, "contents");
    EXPECT_TRUE(prompts.shown.isEmpty());
    // Neither restore moved, renamed or copied the good file.
    EXPECT_EQ(filesIn(temp.path()), QStringList{u"list.dat"_s});
}

// A list behind a table model, as the kept lists are: its changes counted.
struct CountingModel {
    QStringList list{u"before"_s};
    int changes = 0;
    // The one entry point the restore uses to change the list; each call counts as one change,
    // however much it alters.
    void changeAll(const std::function<void(QStringList&)>& change)
    {
        ++changes;
        change(list);
    }
};

TEST(ListRestore, ARestoredListReplacesTheModelsInOneChangeOrNotAtAll)
{
    // Refuses any contents beginning with bad, otherwise splits them on commas.
    const auto decode = [](const QByteArray& contents, quint32) -> std::optional<QStringList> {
        if (contents.startsWith("bad"))
            return std::nullopt;
        return QString::fromUtf8(contents).split(u',');
    };
    const struct {
        const char* Label;
        QByteArray Contents; // empty: no file
        QStringList List;
        int Changes;
        int Messages;
    } cases[] = {
        {"good", "a,b,c", {u"a"_s, u"b"_s, u"c"_s}, 1, 0},
        {"refused", "bad,b", {u"before"_s}, 0, 1},
        {"missing", "", {u"before"_s}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder temp;
        const QString path = temp.filePath(u"list.dat"_s);
        // An empty Contents writes no file, giving the missing case.
        if (!c.Contents.isEmpty())
            ASSERT_TRUE(listfile::Write(path, kKind, 1, c.Contents));
        RecordingPrompts prompts;
        CountingModel model;
        // Success replaces the list in exactly one change; refusal leaves it untouched and tells
        // once; a missing file changes and tells nothing.
        EXPECT_TRUE(RestoreListInto(path, {kKind, 1, u"测试列表"_s}, model, decode, prompts));
        EXPECT_EQ(model.list, c.List);
        EXPECT_EQ(model.changes, c.Changes);
        EXPECT_EQ(prompts.messages().size(), c.Messages);
    }
}

TEST(ListRestore, SetAsideNeverReusesAName)
{
    TempFolder temp;
    const QString path = temp.filePath(u"list.dat"_s);
    QStringList asides;
    // Distinct contents in each round let every set-aside file be matched to the write it came
    // from.
    for (int i = 0; i < 3; ++i) {
        writeRaw(path, QByteArray::number(i));
        asides << listfile::SetAside(path);
    }
    // Three names left after removing duplicates proves no name was reused.
    asides.removeDuplicates();
    ASSERT_EQ(asides.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readAll(asides[i]), QByteArray::number(i));
    // The list's own path is free after the last set-aside.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ListFields, ReadBackInOrderAndDamageMarksTheReaderFailed)
{
    // Fields carry no tags, so the reader must ask for them in the same order and types they were
    // written.
    ListWriter out;
    out.write(u"Zoë «李»"_s);
    out.write(QString());
    out.write(QStringList{u"a"_s, u""_s, u"ç"_s});
    // A value beyond 32 bits checks that int64 keeps the high half.
    out.write(qint64(-5'000'000'000));
    out.write(qint32(-7));
    out.write(true);
    const QByteArray bytes = out.bytes();

    ListReader in(bytes);
    EXPECT_EQ(in.text(), u"Zoë «李»"_s);
    EXPECT_EQ(in.text(), QString());
    EXPECT_EQ(in.texts(), (QStringList{u"a"_s, u""_s, u"ç"_s}));
    EXPECT_EQ(in.int64(), -5'000'000'000);
    EXPECT_EQ(in.int32(), -7);
    EXPECT_TRUE(in.flag());
    EXPECT_TRUE(in.ok());
    EXPECT_TRUE(in.atEnd());

    // Every read of a cut field fails, and so does everything after it.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        const QByteArray part = bytes.left(cut);
        ListReader damaged(part);
        damaged.text();
        damaged.text();
        damaged.texts();
        damaged.int64();
        damaged.int32();
        damaged.flag();
        EXPECT_FALSE(damaged.ok()) << cut;
    }
    // A length field asking for far more text than the two bytes that follow: the read gives an
    // empty string and marks failure instead of reading past the end.
    const QByteArray hugeText("\xff\xff\xff\x7f" "ab", 6);
    ListReader tooLong(hugeText);
    EXPECT_EQ(tooLong.text(), QString());
    EXPECT_FALSE(tooLong.ok());
    // A byte the reader does not accept as a flag value fails it as well.
    const QByteArray notAFlag("\2", 1);
    ListReader flag(notAFlag);
    flag.flag();
    EXPECT_FALSE(flag.ok());
}

class ListSaverTest : public ::testing::Test {
protected:
    // The save interval handed to ListSaver; the quiet check waits kInterval * 3 milliseconds to
    // span three of them.
    static constexpr int kInterval = 60;

    std::unique_ptr<ListSaver> makeSaver()
    {
        // The save callback snapshots the model on every call, failing or not, so saved counts
        // attempts; when failing it sets the error text the message must quote and returns false.
        return std::make_unique<ListSaver>(
            model,
            [this](QString* error) {
                saved << model.stringList();
                if (failing)
                    *error = u"磁盘已满"_s;
                return !failing;
            },
            prompts, u"测试列表"_s, kInterval);
    }

    // Inserting a row and then setting its data makes two model changes per append, feeding a
    // burst.
    void append(const QString& text)
    {
        const int row = model.rowCount();
        model.insertRows(row, 1);
        model.setData(model.index(row), text);
    }

    QStringListModel model;
    RecordingPrompts prompts;
    QList<QStringList> saved;
    bool failing = false;
};

TEST_F(ListSaverTest, ABurstOfChangesIsSavedOnceAfterTheInterval)
{
    const auto saver = makeSaver();
    append(u"a"_s);
    append(u"b"_s);
    model.setData(model.index(0), u"A"_s);
    EXPECT_TRUE(saved.isEmpty()); // nothing written while the changes come
    EXPECT_TRUE(saver->isSaveScheduled());

    // qWaitFor runs the event loop so the saver's timer can fire; 5000 is only an upper bound on
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 5000));
    EXPECT_EQ(saved, (QList<QStringList>{{u"A"_s, u"b"_s}}));
    EXPECT_FALSE(saver->hasUnsavedChanges());

    // Quiet afterwards: no change, no save.
    QTest::qWait(kInterval * 3);
    EXPECT_EQ(saved.size(), 1);

    // A later change after a save schedules a new one.
    model.removeRows(0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 2; }, 5000));
    EXPECT_EQ(saved.last(), QStringList{u"b"_s});
}

TEST_F(ListSaverTest, FlushSavesWhatIsPendingAndTheEndOfTheSaverToo)
{
    auto saver = makeSaver();
    // With nothing pending, flush writes nothing.
    saver->flush();
    EXPECT_TRUE(saved.isEmpty()); // nothing changed, nothing written

    append(u"a"_s);
    saver->flush();
    EXPECT_EQ(saved.size(), 1);
    EXPECT_FALSE(saver->isSaveScheduled());

    // setStringList resets the model, which the saver must also treat as a change.
    model.setStringList({u"x"_s, u"y"_s}); // a reset
    // Destroying the saver writes the pending reset.
    saver.reset();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last(), (QStringList{u"x"_s, u"y"_s}));
}

TEST_F(ListSaverTest, AFailureIsToldOnceAfterTheTimerHandlerUntilASaveSucceeds)
{
    const auto saver = makeSaver();
    failing = true;
    append(u"a"_s);
    // The failed attempt is still recorded in saved, and its message quotes the callback's error
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.isEmpty(); }, 5000));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(u"磁盘已满"_s));
    EXPECT_TRUE(saver->hasUnsavedChanges());

    append(u"b"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 2; }, 5000));
    // Gives a message that the second failure might queue time to arrive before counting.
    QTest::qWait(10);
    EXPECT_EQ(prompts.messages().size(), 1); // the same trouble is not told again

    failing = false;
    append(u"c"_s);
    // A successful flush clears the unsaved state and the remembered failure, so the next failure
    // is told again.
    saver->flush();
    EXPECT_FALSE(saver->hasUnsavedChanges());
    failing = true;
    append(u"d"_s);
    saver->flush(); // a window closing: told at once
    EXPECT_EQ(prompts.messages().size(), 2);
}

} // namespace
