/*
 * Feeds reference entries through ReferenceIntake into a DownloadTableModel over a DownloadList.
 * It checks which entries become waiting PDF tasks, which count as duplicates of tasks already
 * listed or just added, and which come back skipped with a reason text. IntakeFixture gives each
 * test a list that already holds one task, listed under another origin, and program values naming
 * the site and the save folder. The tests read the returned outcome, the list rows from position 2
 * on, and the model's reset and insert signals. The last test builds an outcome by hand and checks
 * only the message it formats.
 */
#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/referenceintake.h"

#include "core/programvalues.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the DOI both on the entry and on its metadata, so an entry built with an empty DOI has none
// in either place; address and attached links stay empty unless given.
ReferenceEntry reference(const QString& title, const QString& doi, const QString& url = {},
                         const QStringList& links = {})
{
    ReferenceEntry e;
    e.Title = title;
    e.Doi = doi;
    e.Url = url;
    e.Links = links;
    e.Meta.Doi = doi;
    return e;
}

struct IntakeFixture {
    // The model is built over list in the initializer list, which works only because list is
    // declared before model and members are built in declaration order.
    IntakeFixture() : model(list)
    {
        // Listed under another origin of the site: its DOI is listed all the same.
        list.AddTask(u"https://mirror.example/doi/pdf/10.1021/listed.1"_s, u"listed"_s, u"pdf"_s, u"/f/"_s, {});
        // The expected tasks below all get a PDF address under this origin, whatever address the
        // entry itself gave.
        values.SiteAddress = u"https://pubs.acs.org"_s;
        // The tasks' Folder is expected as "/papers/", so a separator is added to this value.
        values.SaveFolder = u"/papers"_s;
    }

    DownloadList list;
    DownloadTableModel model;
    ProgramValues values;
};

TEST(ReferenceIntake, SiteEntriesBecomeTasksOthersComeBackWithTheirReasons)
{
    IntakeFixture f;
    ReferenceEntry full = reference(u"Selective C–H Activation"_s, u"10.1021/jacs.8b13010"_s,
                                    u"https://doi.org/10.1021/jacs.8b13010"_s);
    full.Meta.Authors = {u"Smith, Jane Q."_s, u"李, 华"_s};
    full.Meta.Journal = u"Journal of the American Chemical Society"_s;
    full.Meta.Year = u"2019"_s;
    full.Meta.Pages = u"4870-4878"_s;
    // Eleven entries, traced in order: 1, 2, 9 and 10 become tasks. Entry 5 repeats entry 1's DOI
    // in capitals and entry 6 the listed task's DOI in capitals, so DOIs compare without case and
    // across origins. Entries 3, 4, 7, 8 and 11 are skipped.
    const std::vector<ReferenceEntry> entries{
        full,
        reference(u"From its article address"_s, {}, u"https://pubs.acs.org/doi/abs/10.1021/acs.orglett.9b01234"_s),
        reference(u"Water"_s, u"10.1126/science.aam8743"_s),
        reference(u"Lecture notes"_s, {}),
        reference(u"Again, in capitals"_s, u"10.1021/JACS.8B13010"_s),
        reference(u"Listed already"_s, u"10.1021/LISTED.1"_s),
        reference({}, {}, u"https://example.org/paper"_s),
        reference({}, {}),
        reference(u"From an attached file's link"_s, {}, {}, {u"https://pubs.acs.org/doi/pdf/10.1021/ja0001"_s}),
        reference(u"Foreign DOI, the site's address"_s, u"10.1126/x.1"_s, u"https://pubs.acs.org/doi/10.1021/jx1"_s),
        reference({}, {}, u"https://doi.org/10.1016/j.cell.2022.01.001"_s),
    };
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&f.model, &QAbstractItemModel::rowsInserted);

    // The intake object lives only for this call; the list changes through the model it was given.
    const ReferenceIntakeOutcome outcome = ReferenceIntake(f.model, f.values).AddEntries(entries);

    EXPECT_EQ(outcome.Added, 4);
    EXPECT_EQ(outcome.Duplicates, 2);
    // Skipped entries come back in entry order, labelled by title, else by address, else by their
    // 1-based position: the eighth entry has neither, hence its position label. The eleventh has
    // no DOI field, yet its prefix is read from its doi.org address.
    const QList<std::pair<QString, QString>> skipped{
        {u"Water"_s, u"不是本网站的文献 (DOI 前缀 10.1126)"_s},
        {u"Lecture notes"_s, u"没有 DOI 或本网站的地址"_s},
        {u"https://example.org/paper"_s, u"没有 DOI 或本网站的地址"_s},
        {u"第 8 条"_s, u"没有 DOI 或本网站的地址"_s},
        {u"https://doi.org/10.1016/j.cell.2022.01.001"_s, u"不是本网站的文献 (DOI 前缀 10.1016)"_s},
    };
    ASSERT_EQ(outcome.Skipped.size(), skipped.size());
    for (qsizetype i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(outcome.Skipped[i].Text, skipped[i].first);
        EXPECT_EQ(outcome.Skipped[i].Reason, skipped[i].second);
    }
    // The four tasks arrive in one model reset, not as row inserts.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(inserts.size(), 0);

    const struct {
        QString Url;
        QString Name;
        QString Doi;
    } tasks[] = {
        {u"https://pubs.acs.org/doi/pdf/10.1021/jacs.8b13010"_s, u"Selective C–H Activation"_s,
         u"10.1021/jacs.8b13010"_s},
        {u"https://pubs.acs.org/doi/pdf/10.1021/acs.orglett.9b01234"_s, u"From its article address"_s,
         u"10.1021/acs.orglett.9b01234"_s},
        {u"https://pubs.acs.org/doi/pdf/10.1021/ja0001"_s, u"From an attached file's link"_s, u"10.1021/ja0001"_s},
        {u"https://pubs.acs.org/doi/pdf/10.1021/jx1"_s, u"Foreign DOI, the site's address"_s, u"10.1021/jx1"_s},
    };
    // One listed task plus four new ones; positions start at 1, so the new tasks sit at 2 to 5 in
    // entry order.
    ASSERT_EQ(f.list.count(), 5);
    for (int i = 0; i < 4; ++i) {
        const DownloadTask& task = *f.list.TaskAt(i + 2);
        EXPECT_EQ(task.Url, tasks[i].Url);
        EXPECT_EQ(task.Name, tasks[i].Name);
        EXPECT_EQ(task.Type, u"pdf"_s);
        EXPECT_EQ(task.Folder, u"/papers/"_s);
        EXPECT_EQ(task.State, TaskState::Waiting);
        ASSERT_TRUE(task.Cited.has_value()) << i;
        // Each task carries the entry it came from; entries that had only an article address or an
        // attached link still get the DOI read from it, as their metadata DOI shows.
        EXPECT_EQ(task.Cited->Title, tasks[i].Name);
        EXPECT_EQ(task.Cited->Meta.Doi, tasks[i].Doi);
    }
    // The entry's own address and everything it said about the work stay with the task.
    const CitedArticle& first = *f.list.TaskAt(2)->Cited;
    EXPECT_EQ(first.Url, u"https://doi.org/10.1021/jacs.8b13010"_s);
    EXPECT_EQ(first.Meta, full.Meta);
    // Without an address of its own the entry is cited at the task's.
    EXPECT_EQ(f.list.TaskAt(4)->Cited->Url, u"https://pubs.acs.org/doi/pdf/10.1021/ja0001"_s);
}

TEST(ReferenceIntake, TasksAreNamedByTheSaveFolderDialogsChoice)
{
    // The slash and colon in the title are dropped from every title-based name below.
    ReferenceEntry entry = reference(u"A/B study: part 2"_s, u"10.1021/acs.jmc.0c01234"_s);
    entry.Meta.Authors = {u"Smith, Jane"_s};
    entry.Meta.Year = u"2020"_s;
    const struct {
        const char* Label;
        bool ByPattern;
        bool ByOriginalFile;
        QString Name;
    } cases[] = {
        {"title", false, false, u"AB study part 2"_s},
        {"pattern", true, false, u"2020 Smith AB study part 2"_s},
        {"pattern_wins", true, true, u"2020 Smith AB study part 2"_s},
        // As the hand-off names a record by its address: a DOI's last dot is no extension.
        {"original_file", false, true, u"acs.jmc.0c01234"_s},
    };
    // A fresh fixture per case, so the one new task is always at position 2 and no earlier case's
    // name is taken. With the pattern on, it wins whether or not the original-file choice is also
    // set.
    for (const auto& c : cases) {
        IntakeFixture f;
        f.values.NameByPattern = c.ByPattern;
        f.values.NamePattern = u"{year} {author} {title}"_s;
        f.values.NameByOriginalFile = c.ByOriginalFile;
        ReferenceIntake(f.model, f.values).AddEntries({entry});
        ASSERT_EQ(f.list.count(), 2) << c.Label;
        EXPECT_EQ(f.list.TaskAt(2)->Name, c.Name) << c.Label;
    }
}

TEST(ReferenceIntake, NothingToAddChangesNothing)
{
    IntakeFixture f;
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    const ReferenceIntakeOutcome outcome =
        ReferenceIntake(f.model, f.values).AddEntries({reference(u"Listed"_s, u"10.1021/listed.1"_s)});
    EXPECT_EQ(outcome.Added, 0);
    EXPECT_EQ(outcome.Duplicates, 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(f.list.count(), 1);
}

TEST(ReferenceIntake, TheMessageListsTheFirstSkippedEntriesAndCountsTheRest)
{
    ReferenceIntakeOutcome outcome;
    outcome.Added = 3;
    outcome.Duplicates = 1;
    for (int n = 1; n <= 25; ++n)
        outcome.Skipped.append({u"Title %1"_s.arg(n), u"没有 DOI 或本网站的地址"_s});

    // The message is a summary line, then at most 20 "text — reason" lines, then one line counting
    // the rest: 1 + 20 + 1 = 22 lines, the last counting 25 − 20 = 5.
    const QStringList lines = outcome.message().split(u'\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], u"加入 3 个任务，重复 1 个，未加入 25 条。"_s);
    EXPECT_EQ(lines[1], u"Title 1 — 没有 DOI 或本网站的地址"_s);
    EXPECT_EQ(lines[20], u"Title 20 — 没有 DOI 或本网站的地址"_s);
    EXPECT_EQ(lines[21], u"…等 5 条"_s);

    // With two skipped entries nothing is left over, so no counting line follows.
    outcome.Skipped.resize(2);
    EXPECT_EQ(outcome.message(),
              u"加入 3 个任务，重复 1 个，未加入 2 条。\nTitle 1 — 没有 DOI 或本网站的地址\nTitle 2 — 没有 DOI 或本网站的地址"_s);
}

} // namespace
