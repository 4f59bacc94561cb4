// The history file: what goes in comes back as it was, whatever its text; a
// file that cannot serve (damaged, newer, read-only, held by another copy)
// is said once and never stops the program.

#include "historyfixture.h"

#include "history/historytexts.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({u"history.sqlite.damaged-*"_s}, QDir::Files);
}

TEST(DownloadHistoryTest, AnArrivalIsFoundByItsDoiInAnyCaseAndAFileThatChangedIsNoLongerThere)
{
    HistoryFixture f;
    ASSERT_TRUE(f.open());
    const HistoryArrival a = f.arrive(u"10.1021/JACS.3c01234"_s, u"Vinigrol"_s, u"papers/vinigrol.pdf"_s);
    f.history.recordArrival(a);
    const QList<HistoryFile> found = f.history.recordedFiles(u"10.1021/jacs.3C01234"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().Path, a.Path);
    EXPECT_EQ(found.front().Size, a.Size);
    EXPECT_TRUE(FileStillThere(f.history, u"10.1021/jacs.3c01234"_s));
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/jacs.3c0123"_s).isEmpty());

    // Same name, other bytes: a file of another size is not the paper.
    f.temp.writeFile(u"papers/vinigrol.pdf"_s, "short");
    EXPECT_FALSE(FileStillThere(f.history, u"10.1021/jacs.3c01234"_s));
    QFile::remove(a.Path);
    EXPECT_FALSE(FileStillThere(f.history, u"10.1021/jacs.3c01234"_s));
    EXPECT_TRUE(f.prompts.shown.isEmpty());
}

// A supporting file is kept under its article's DOI, but is never the article:
// a run that has only the supporting file still fetches the paper.
TEST(DownloadHistoryTest, ASupportingFileIsKeptButNeverTakenForItsArticle)
{
    HistoryFixture f;
    ASSERT_TRUE(f.open());
    HistoryArrival si = f.arrive(u"10.1021/si"_s, u"With SI"_s, u"papers/With SI SI 1.cif"_s);
    si.Supporting = true;
    f.history.recordArrival(si);
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/si"_s).isEmpty());
    EXPECT_FALSE(FileStillThere(f.history, u"10.1021/si"_s));
    const HistoryArrival paper = f.arrive(u"10.1021/si"_s, u"With SI"_s, u"papers/With SI.pdf"_s);
    f.history.recordArrival(paper);
    const QList<HistoryFile> found = f.history.recordedFiles(u"10.1021/si"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().Path, paper.Path);
}

// A file put in place just before a kill, before its row was written, is
// recorded at the next start; one that never arrived leaves no row.
TEST(DownloadHistoryTest, AFileOnItsWayIsRecordedAtTheNextStartOnlyIfItArrived)
{
    HistoryFixture f;
    const HistoryArrival arrived = f.arrive(u"10.1021/arrived"_s, u"Arrived"_s, u"papers/arrived.pdf"_s);
    HistoryArrival lost = f.arrive(u"10.1021/lost"_s, u"Lost"_s, u"papers/lost.pdf"_s);
    const HistoryArrival told = f.arrive(u"10.1021/told"_s, u"Told"_s, u"papers/told.pdf"_s);
    const HistoryArrival replaced = f.arrive(u"10.1021/replaced"_s, u"Replaced"_s, u"papers/replaced.pdf"_s);
    {
        DownloadHistory killed(f.prompts);
        ASSERT_TRUE(killed.open(f.path));
        killed.recordArrival(replaced); // fetched once, then again under "覆盖"
        for (const HistoryArrival& a : {arrived, lost, told, replaced})
            killed.expectArrival(a);
        killed.recordArrival(told);
        // What a kill leaves: nothing recorded for the others.
        EXPECT_TRUE(killed.recordedFiles(arrived.Doi).isEmpty());
    }
    QFile::remove(lost.Path); // its body never took its name
    f.temp.writeFile(u"papers/replaced.pdf"_s, "%PDF-1.7 the newer, longer body"); // put over the old one
    ASSERT_TRUE(f.open());
    const QList<HistoryFile> found = f.history.recordedFiles(arrived.Doi);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().Path, arrived.Path);
    EXPECT_EQ(found.front().Size, arrived.Size);
    EXPECT_TRUE(f.history.recordedFiles(lost.Doi).isEmpty());
    EXPECT_EQ(f.history.recordedFiles(told.Doi).size(), 1);
    const QList<HistoryFile> over = f.history.recordedFiles(replaced.Doi);
    ASSERT_EQ(over.size(), 1);
    EXPECT_EQ(over.front().Size, 31) << "the row is the file now in place";
    QSqlQuery q(f.history.database());
    ASSERT_TRUE(q.exec(u"SELECT count(*) FROM expected"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(f.prompts.shown.isEmpty());
}

TEST(DownloadHistoryTest, AFileFetchedAgainOverItsOwnPathIsOneRowAndTheNewestCopyElsewhereWins)
{
    HistoryFixture f;
    ASSERT_TRUE(f.open());
    f.history.recordArrival(f.arrive(u"10.1021/a"_s, u"A"_s, u"one/a.pdf"_s));
    f.history.recordArrival(f.arrive(u"10.1021/a"_s, u"A"_s, u"one/a.pdf"_s, "longer body"));
    const HistoryArrival second = f.arrive(u"10.1021/a"_s, u"A"_s, u"two/a.pdf"_s);
    f.history.recordArrival(second);
    const QList<HistoryFile> found = f.history.recordedFiles(u"10.1021/a"_s);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).Path, second.Path);
    EXPECT_EQ(found.at(1).Size, 11);
    // The newest gone, the older copy still serves.
    QFile::remove(second.Path);
    const std::optional<HistoryFile> there = FileStillThere(f.history, u"10.1021/a"_s);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->Path, f.temp.filePath(u"one/a.pdf"_s));
}

TEST(DownloadHistoryTest, TextThatLooksLikeSqlOrHoldsNulOrIsVeryLongIsStoredAndFoundAsItIs)
{
    const QString nul = u"10.1021/nul"_s + QChar(0) + u"after"_s;
    const QString table[][2] = {
        {u"10.1021/quote'\"x"_s, u"It's \"quoted\""_s},
        {u"10.1021/semi;DROP TABLE arrivals;--"_s, u"a; DELETE FROM arrivals; --"_s},
        {nul, u"title"_s + QChar(0) + u" with NUL"_s},
        {u"10.1021/"_s + QString(10000, u'x'), QString(10000, u'标')},
        {u"10.1021/percent%_under"_s, u"100% _pure_"_s},
    };
    HistoryFixture f;
    ASSERT_TRUE(f.open());
    int n = 0;
    for (const auto& row : table) {
        HistoryArrival a = f.arrive(row[0], row[1], u"p/"_s + QString::number(n++) + u".pdf"_s);
        f.history.recordArrival(a);
        const QList<HistoryFile> found = f.history.recordedFiles(row[0]);
        ASSERT_EQ(found.size(), 1) << qPrintable(row[0].left(40));
        EXPECT_EQ(found.front().Path, a.Path);
    }
    // Every row is there and the table whole: nothing was read as SQL.
    QSqlQuery q(f.history.database());
    ASSERT_TRUE(q.exec(u"SELECT doi, title FROM arrivals ORDER BY id"_s));
    int i = 0;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString(), table[i][0]) << i;
        EXPECT_EQ(q.value(1).toString(), table[i][1]) << i;
        ++i;
    }
    EXPECT_EQ(i, 5);
    // A DOI that only begins like a stored one finds nothing.
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/nul"_s).isEmpty());
}

TEST(DownloadHistoryTest, AKeptHistoryComesBackInTheNextRunInWalMode)
{
    HistoryFixture f;
    {
        DownloadHistory first(f.prompts);
        ASSERT_TRUE(first.open(f.path));
        first.recordArrival(f.arrive(u"10.1021/kept"_s, u"Kept"_s, u"k.pdf"_s));
    }
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.history.recordedFiles(u"10.1021/kept"_s).size(), 1);
    QSqlQuery q(f.history.database());
    ASSERT_TRUE(q.exec(u"PRAGMA journal_mode"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"wal"_s);
    ASSERT_TRUE(q.exec(u"PRAGMA user_version"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), DownloadHistory::kSchemaVersion);
}

TEST(DownloadHistoryTest, ADamagedFileIsSetAsideOnceAndANewHistoryBegins)
{
    const struct {
        const char* Label;
        QByteArray Bytes;
    } cases[] = {
        {"no database at all", QByteArray("this is no database\n").repeated(300)},
        {"a database cut short", {}}, // filled below from a real one
    };
    for (const auto& c : cases) {
        HistoryFixture f;
        QByteArray bytes = c.Bytes;
        if (bytes.isEmpty()) {
            {
                DownloadHistory real(f.prompts);
                ASSERT_TRUE(real.open(f.path));
                for (int i = 0; i < 300; ++i)
                    real.recordArrival(f.arrive(u"10.1021/r"_s + QString::number(i), QString(200, u't'), u"r.pdf"_s));
            }
            QFile file(f.path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            // The header stays, pages in the middle are overwritten.
            bytes.replace(4096, 8192, QByteArray(8192, '\xA5'));
            file.close();
            QFile::remove(f.path + u"-wal"_s);
            QFile::remove(f.path + u"-shm"_s);
        }
        f.temp.writeFile(u"data/history.sqlite"_s, bytes);
        ASSERT_TRUE(f.open()) << c.Label;
        const QStringList aside = asideFiles(f.temp.filePath(u"data"_s));
        ASSERT_EQ(aside.size(), 1) << c.Label;
        QFile kept(f.temp.filePath(u"data/"_s + aside.front()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes) << c.Label;
        ASSERT_EQ(f.prompts.shown.size(), 1) << c.Label;
        EXPECT_EQ(f.prompts.shown.front().Text, historytexts::DamagedSetAside(kept.fileName())) << c.Label;
        // The new history works.
        f.history.recordArrival(f.arrive(u"10.1021/new"_s, u"New"_s, u"n.pdf"_s));
        EXPECT_EQ(f.history.recordedFiles(u"10.1021/new"_s).size(), 1) << c.Label;
        EXPECT_EQ(f.prompts.shown.size(), 1) << c.Label;
    }
}

TEST(DownloadHistoryTest, AFileOfANewerSchemaIsLeftAloneWithAMessage)
{
    HistoryFixture f;
    {
        DownloadHistory newer(f.prompts);
        ASSERT_TRUE(newer.open(f.path));
        newer.recordArrival(f.arrive(u"10.1021/later"_s, u"Later"_s, u"l.pdf"_s));
        QSqlQuery q(newer.database());
        ASSERT_TRUE(q.exec(u"PRAGMA user_version = 7"_s));
    }
    QFile file(f.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    EXPECT_FALSE(f.open());
    EXPECT_FALSE(f.history.isOpen());
    EXPECT_EQ(f.prompts.messages(), QStringList{historytexts::NewerRefused(f.path, 7)});
    // Asked and told nothing; the file untouched and not set aside.
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/later"_s).isEmpty());
    f.history.recordArrival(f.arrive(u"10.1021/now"_s, u"Now"_s, u"n.pdf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(asideFiles(f.temp.filePath(u"data"_s)).isEmpty());
    EXPECT_EQ(f.prompts.shown.size(), 1);
}

TEST(DownloadHistoryTest, AnOlderFileIsMigratedKeepingWhatItHolds)
{
    HistoryFixture f;
    // Version 0: a database the program never finished setting up, with a
    // table of someone's own beside it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
        QDir().mkpath(f.temp.filePath(u"data"_s));
        db.setDatabaseName(f.path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE notes (text TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO notes VALUES ('kept')"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"older"_s);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.prompts.shown.isEmpty());
    QSqlQuery q(f.history.database());
    ASSERT_TRUE(q.exec(u"SELECT text FROM notes"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"kept"_s);
    f.history.recordArrival(f.arrive(u"10.1021/m"_s, u"M"_s, u"m.pdf"_s));
    EXPECT_EQ(f.history.recordedFiles(u"10.1021/m"_s).size(), 1);
}

// A history of the first version, without the files on their way, keeps its
// rows and gains them.
TEST(DownloadHistoryTest, AFirstVersionHistoryKeepsItsRowsAndLearnsFilesOnTheirWay)
{
    HistoryFixture f;
    const HistoryArrival kept = f.arrive(u"10.1021/v1"_s, u"V1"_s, u"v1.pdf"_s);
    {
        DownloadHistory first(f.prompts);
        ASSERT_TRUE(first.open(f.path));
        first.recordArrival(kept);
        QSqlQuery q(first.database());
        ASSERT_TRUE(q.exec(u"DROP TABLE expected"_s));
        ASSERT_TRUE(q.exec(u"PRAGMA user_version = 1"_s));
    }
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.prompts.shown.isEmpty());
    EXPECT_EQ(f.history.recordedFiles(kept.Doi).size(), 1);
    QSqlQuery q(f.history.database());
    ASSERT_TRUE(q.exec(u"PRAGMA user_version"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), DownloadHistory::kSchemaVersion);
    EXPECT_TRUE(q.exec(u"SELECT count(*) FROM expected"_s));
}

TEST(DownloadHistoryTest, AFolderThatCannotBeWrittenIsSaidOnceAndNothingStops)
{
    // The data folder's place is taken by a file: no folder, no database,
    // whoever runs the test.
    HistoryFixture f;
    f.temp.writeFile(u"data"_s, "a file, not a folder");
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(f.history.isOpen());
    for (int i = 0; i < 3; ++i)
        f.history.recordArrival(f.arrive(u"10.1021/x"_s + QString::number(i), u"X"_s, u"x.pdf"_s));
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/x0"_s).isEmpty());
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_TRUE(f.prompts.shown.front().Text.contains(u"无法写入"_s));
}

TEST(DownloadHistoryTest, AWriteThatFailsIsSaidOnceARunAndTheNextWritesGoOn)
{
    HistoryFixture f;
    ASSERT_TRUE(f.open());
    // A table the writes need, gone: every write fails, as on a full disk.
    {
        QSqlQuery q(f.history.database());
        ASSERT_TRUE(q.exec(u"ALTER TABLE arrivals RENAME TO away"_s));
    }
    for (int i = 0; i < 3; ++i)
        f.history.recordArrival(f.arrive(u"10.1021/f"_s + QString::number(i), u"F"_s, u"f.pdf"_s));
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_TRUE(f.prompts.shown.front().Text.startsWith(u"下载历史 "_s));
    EXPECT_TRUE(f.prompts.shown.front().Text.contains(u"无法写入"_s));
}

TEST(DownloadHistoryTest, TwoCopiesOfTheProgramShareTheFileAndNeitherLosesARow)
{
    HistoryFixture f;
    RecordingPrompts otherPrompts;
    DownloadHistory other(otherPrompts);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(other.open(f.path));
    for (int i = 0; i < 20; ++i) {
        f.history.recordArrival(f.arrive(u"10.1021/one"_s + QString::number(i), u"1"_s, u"a/"_s + QString::number(i)));
        other.recordArrival(f.arrive(u"10.1021/two"_s + QString::number(i), u"2"_s, u"b/"_s + QString::number(i)));
    }
    EXPECT_EQ(f.history.recordedFiles(u"10.1021/two19"_s).size(), 1);
    EXPECT_EQ(other.recordedFiles(u"10.1021/one19"_s).size(), 1);

    // While one holds the file for writing, the other waits, then says so once and goes on.
    QSqlQuery hold(other.database());
    ASSERT_TRUE(hold.exec(u"BEGIN IMMEDIATE"_s));
    f.history.recordArrival(f.arrive(u"10.1021/late1"_s, u"L"_s, u"c/1"_s));
    f.history.recordArrival(f.arrive(u"10.1021/late2"_s, u"L"_s, u"c/2"_s));
    ASSERT_TRUE(hold.exec(u"COMMIT"_s));
    EXPECT_EQ(f.prompts.messages(), QStringList{historytexts::HeldByAnother(f.path)});
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/one0"_s).size() == 1);
    f.history.recordArrival(f.arrive(u"10.1021/after"_s, u"A"_s, u"c/3"_s));
    EXPECT_EQ(other.recordedFiles(u"10.1021/after"_s).size(), 1);
}

} // namespace
