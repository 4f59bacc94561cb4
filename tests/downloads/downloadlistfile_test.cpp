/*
 * Checks that downloadlistfile turns a DownloadList into bytes and back. Encode followed by Decode
 * must return every task field except transient ones, read an older layout when given its format
 * number, and refuse any damaged input as a whole. Restore is checked on a real file through a
 * DownloadTableModel. On good input it fills the model with one reset; on a file that will not
 * decode it leaves the model empty, prompts once and moves the file aside.
 */
#include "downloads/list/downloadlistfile.h"
#include "downloads/list/downloadtablemodel.h"

#include "core/listfile.h"
#include "core/listwriter.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tasks in every state and outcome, with texts that are easy to mix up:
// non-ASCII letters, empty and unusual fields, byte counts past 4 GB.
DownloadList variedList()
{
    DownloadList list;
    // Indexed by i % 4, so each state recurs across the fourteen tasks; for example, i = 5 gives
    // Downloading.
    const TaskState states[] = {TaskState::Waiting, TaskState::Downloading, TaskState::Completed, TaskState::Failed};
    // Every outcome up to the last one a list may hold.
    const int outcomeCount = static_cast<int>(kLastTaskOutcome) + 1;
    // Fourteen tasks let each i % 3, i % 4, i % 5 and i % 7 pattern below hit every residue at
    // least twice.
    for (int i = 0; i < 14; ++i) {
        const QString url = u"https://pubs.example.org/doi/pdf/10.1021/ja%1"_s.arg(i);
        // The type is empty on every third task (i = 0, 3, 6, 9, 12) and the last field is set
        // only on even i, so empty and filled texts mix independently.
        list.AddTask(url, u"苯环 «Ring» %1"_s.arg(i), i % 3 == 0 ? QString() : u"pdf"_s, u"/home/研究/文献/"_s,
                     i % 2 == 0 ? u"https://pubs.example.org/toc/jacsat/146/1"_s : QString());
        // Positions count from 1, so task i sits at position i + 1.
        DownloadTask& task = *list.TaskAt(i + 1);
        task.State = states[i % 4];
        task.Outcome = static_cast<TaskOutcome>(i % outcomeCount);
        // i = 0, 5 and 10 keep -1 for an unknown size. The rest exceed 2^32 (5,000,000,001 for i =
        // 1), so a count cut to 32 bits would not come back equal.
        task.SizeBytes = i % 5 == 0 ? -1 : 5'000'000'000LL + i;
        task.ReceivedBytes = i % 5 == 0 ? -1 : 1'000LL * i;
        task.Size = i % 5 == 0 ? u"未知"_s : QString::number(task.SizeBytes);
        task.Received = QString::number(task.ReceivedBytes);
        // i = 2 and i = 9 carry a free text instead of a percentage.
        task.Progress = i % 7 == 2 ? u"大文件，跳过"_s : u"%1%"_s.arg(i);
        task.ColumnB = i == 3 ? u"\t\n\"'"_s : QString();
        task.Selected = i % 3 == 1;
        // Citations go to i = 1, 5, 9 and 13. Of these, 5 and 13 also get a kind and an article, 9
        // a book chapter, and 5 the markup and keywords, so each branch is covered.
        if (i % 4 == 1) {
            CitedArticle& cited = task.Cited.emplace();
            cited.Title = u"Ring «closure» {%1}"_s.arg(i);
            cited.Url = url;
            cited.Meta.Authors = {u"Zoë Müller"_s, u"李 华"_s};
            cited.Meta.Doi = u"10.1021/ja%1"_s.arg(i);
            cited.Meta.OpenAccess = i == 5;
            // An article's page and a supporting file keep their article.
            if (i == 5 || i == 13) {
                task.Kind = i == 5 ? TaskKind::ArticlePage : TaskKind::SupportingFile;
                // Names the task built at i = 1.
                task.ArticleName = u"苯环 «Ring» 1"_s;
            }
            if (i == 9) {
                cited.Meta.BookChapter = true;
                cited.Meta.BookTitle = u"Green Chemistry «in» Practice"_s;
                cited.Meta.Series = u"Symposium Series"_s;
                cited.Meta.Publisher = u"Example Chemical Society"_s;
            }
            if (i == 5) {
                cited.Meta.TitleMarkup = u"Ring «closure» of SO<sub>4</sub><sup>2−</sup> &amp; <i>E. coli</i>"_s;
                cited.Meta.Abstract = u"An abstract\twith a tab."_s;
                cited.Meta.Issn = u"0002-7863"_s;
                cited.Meta.Keywords = {u"sulfate"_s, u"硫酸盐"_s};
            }
        }
    }
    return list;
}

TEST(DownloadListFile, EveryFieldComesBackAndDownloadingTasksWait)
{
    const DownloadList list = variedList();
    const std::optional<DownloadList> back = downloadlistfile::Decode(downloadlistfile::Encode(list));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), list.count());
    for (int p = 1; p <= list.count(); ++p) {
        DownloadTask expected = *list.TaskAt(p);
        if (expected.State == TaskState::Downloading)
            expected.State = TaskState::Waiting; // no transfer outlives the program
        EXPECT_EQ(*back->TaskAt(p), expected) << p;
    }
    // The address index is rebuilt: lookups and the duplicate rule still work.
    EXPECT_EQ(back->positionOfUrl(u"https://pubs.example.org/doi/pdf/10.1021/ja7"_s), 8);
    EXPECT_EQ(back->CountByState().Downloading, 0);
    // An empty list still encodes to bytes that decode, giving zero tasks.
    EXPECT_EQ(downloadlistfile::Decode(downloadlistfile::Encode(DownloadList()))->count(), 0);
}

TEST(DownloadListFile, AHostsWaitEndsWithTheRunThatKeptIt)
{
    DownloadList list;
    list.AddTask(u"https://pubs.example.org/doi/pdf/1"_s, u"n"_s, u"pdf"_s, u"/tmp/"_s, {});
    DownloadTask& task = *list.TaskAt(1);
    SetTaskOutcome(task, TaskOutcome::WaitingForHost);
    // The assert pins the countdown text, so the IsUntouched check below shows Decode cleared it
    // rather than it never being set.
    task.Progress = HostWaitText(12);
    ASSERT_EQ(task.Progress, u"等待 12 秒"_s);
    const std::optional<DownloadList> back = downloadlistfile::Decode(downloadlistfile::Encode(list));
    ASSERT_TRUE(back);
    // A host's wait does not survive the round trip: the task comes back as a plain waiting row
    // with no outcome.
    EXPECT_EQ(back->TaskAt(1)->State, TaskState::Waiting);
    EXPECT_TRUE(IsUntouched(*back->TaskAt(1))) << back->TaskAt(1)->Progress.toStdString();
    EXPECT_EQ(back->TaskAt(1)->Outcome, TaskOutcome::None);
}

// A list kept before citations held the title's markup and the site's
// fields reads: its citations end after the book's texts.
TEST(DownloadListFile, AListOfTheSecondFormatStillReads)
{
    // Writes format-2 bytes by hand in the order Decode reads them. These are the task count, nine
    // texts (the address eighth), the state, the selection flag, the two byte counts, the outcome,
    // and then the citation.
    ListWriter out;
    out.write(qint64{1});
    for (const QString& text : {u"n"_s, u"pdf"_s, QString(), QString(), QString(), u"/tmp/"_s, QString(),
                                u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s, QString()})
        out.write(text);
    out.write(static_cast<qint32>(TaskState::Completed));
    out.write(false);
    out.write(qint64{-1});
    out.write(qint64{-1});
    out.write(static_cast<qint32>(TaskOutcome::None));
    out.write(true);
    out.write(u"Title"_s);
    out.write(u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s);
    out.write(u"10.1021/ja1"_s);
    out.write(QStringList{u"Ann Lee"_s});
    for (int i = 0; i < 7; ++i)
        out.write(QString());
    out.write(false);
    out.write(false);
    for (int i = 0; i < 3; ++i)
        out.write(QString());
    const QByteArray secondFormat = out.take();

    // Passing 2 selects the older layout.
    const std::optional<DownloadList> back = downloadlistfile::Decode(secondFormat, 2);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->TaskAt(1)->Cited);
    EXPECT_EQ(back->TaskAt(1)->Cited->Meta.Doi, u"10.1021/ja1"_s);
    EXPECT_EQ(back->TaskAt(1)->Cited->Meta.Authors, QStringList{u"Ann Lee"_s});
    // Without a format number the current layout is assumed, and these bytes do not match it.
    EXPECT_FALSE(downloadlistfile::Decode(secondFormat));
}

TEST(DownloadListFile, DamagedContentsAreRefusedWhole)
{
    const QByteArray good = downloadlistfile::Encode(variedList());
    QByteArray badState = downloadlistfile::Encode([] {
        DownloadList one;
        one.AddTask(u"u"_s, u"n"_s, {}, {}, {});
        return one;
    }());
    // After the state: the selection flag, two 8-byte counts, the outcome,
    // the citation flag, the kind and the article's name (an empty text).
    const qsizetype kindAt = badState.size() - 4 - 4;
    // Stepping back from the kind over the citation flag, outcome, both counts, selection flag and
    // the 4-byte state is kindAt - 26, the state's first byte. Writing 9 there makes the state
    // invalid.
    badState[kindAt - 1 - 4 - 8 - 8 - 1 - 4] = 9;
    QByteArray badKind = downloadlistfile::Encode([] {
        DownloadList one;
        one.AddTask(u"u"_s, u"n"_s, {}, {}, {});
        return one;
    }());
    // This is an identical one-task encoding, so the same kindAt reaches its kind.
    badKind[kindAt] = 7;
    QByteArray twice = downloadlistfile::Encode([] {
        DownloadList two;
        two.AddTask(u"a"_s, u"n"_s, {}, {}, {});
        two.AddTask(u"b"_s, u"n"_s, {}, {}, {});
        return two;
    }());
    twice.replace(QByteArray("b\0", 2), QByteArray("a\0", 2)); // both tasks now share one address

    // Three bytes short and one byte over must both fail, so Decode accepts only bytes that end
    // exactly after the last task.
    EXPECT_FALSE(downloadlistfile::Decode(good.chopped(3)));
    EXPECT_FALSE(downloadlistfile::Decode(good + "x"));
    EXPECT_FALSE(downloadlistfile::Decode(badState));
    EXPECT_FALSE(downloadlistfile::Decode(badKind));
    EXPECT_FALSE(downloadlistfile::Decode(twice));
    // A format newer than kFormat is refused.
    EXPECT_FALSE(downloadlistfile::Decode(good, downloadlistfile::kFormat + 1));
    QByteArray hugeCount = good;
    // The first 8 bytes hold the task count. All 0x7f makes it far larger than the bytes that
    // follow, which must be refused.
    hugeCount.replace(0, 8, QByteArray(8, '\x7f'));
    EXPECT_FALSE(downloadlistfile::Decode(hugeCount));
}

TEST(DownloadListFile, ListsKeptBeforeTaskKindsReadAsPapers)
{
    DownloadList one;
    one.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s, u"n"_s, u"pdf"_s, u"/tmp/"_s, {});
    // Format 2 ended each task after its citation: no kind, no article.
    const QByteArray format2 = downloadlistfile::Encode(one).chopped(4 + 4);
    const std::optional<DownloadList> back = downloadlistfile::Decode(format2, 2);
    ASSERT_TRUE(back);
    // It equals the original because AddTask's task is already a Paper with no article name.
    EXPECT_EQ(*back->TaskAt(1), *one.TaskAt(1));
    EXPECT_EQ(back->TaskAt(1)->Kind, TaskKind::Paper);
    // Read as format 2, the current encoding leaves 8 bytes over, so Decode fails.
    EXPECT_FALSE(downloadlistfile::Decode(downloadlistfile::Encode(one), 2)) << "format 3 contents read as 2";
}

TEST(DownloadListFile, RestoreFillsTheModelInOneResetOrStartsEmptyWithTheFileKept)
{
    TempFolder temp;
    const QString path = temp.filePath(u"downloads.dat"_s);
    ASSERT_TRUE(downloadlistfile::Save(path, variedList()));

    DownloadList list;
    DownloadTableModel model(list);
    // Counts modelReset to show the 14 rows arrive in one reset, not row by row.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    RecordingPrompts prompts;
    EXPECT_TRUE(downloadlistfile::Restore(path, model, prompts));
    EXPECT_EQ(list.count(), 14);
    EXPECT_EQ(model.rowCount(), 14);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Cut short, as by a full disk under a program that did not write atomically.
    QFile::resize(path, QFileInfo(path).size() / 2);
    DownloadList second;
    DownloadTableModel secondModel(second);
    // Restore still returns true on a damaged file. The list starts empty, the user is told once,
    // and the file is moved aside.
    EXPECT_TRUE(downloadlistfile::Restore(path, secondModel, prompts));
    EXPECT_EQ(second.count(), 0);
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(u"下载列表"_s));
    // The damaged file is renamed, not deleted: no downloads.dat remains, and exactly one
    // downloads.dat.damaged-* copy exists.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(temp.path()).entryList({u"downloads.dat.damaged-*"_s}).size(), 1);
}

} // namespace
