// The scheduler and the download history: a paper the history has, its file
// still there, is never asked for again; every paper that arrives whole is
// told to the history, and nothing else is.

#include "listfixture.h"
#include "schedulerfakes.h"

#include "core/programvalues.h"
#include "downloads/engine/downloadscheduler.h"
#include "support/fakehistorybook.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HistoryRun : ListFixture {
    ProgramValues values;
    FakeTransfers transfers;
    FakeSounds sounds;
    FakeHistoryBook history;
    DownloadScheduler scheduler{model, values, transfers, sounds, prompts, [] { return 100.0; }};

    HistoryRun()
    {
        values.SecondsBetweenHostStarts = 0;
        scheduler.setHistory(&history);
        scheduler.setLastFinishTime(0);
    }
    // A waiting task for the paper with this DOI, as a record hands it over.
    void paper(const QString& doi)
    {
        add({{Waiting}});
        DownloadTask& task = *list.TaskAt(list.count());
        task.Cited = CitedArticle{u"Paper "_s + doi, task.Url, {}};
        task.Cited->Meta.Doi = doi;
    }
};

TEST(HistoryCheckTest, APaperTheHistoryHasMakesNoRequestUnlessItsFileIsGoneOrTheUserSaidOtherwise)
{
    const struct {
        const char* Label;
        DuplicatePolicy Policy;
        bool CheckOn;
        QByteArray FileThere; // null: no file at the recorded path
        bool Requested;
    } cases[] = {
        {"there, same size", DuplicatePolicy::Skip, true, "%PDF-1.7 twelve", false},
        {"there, under rename", DuplicatePolicy::Rename, true, "%PDF-1.7 twelve", false},
        {"gone", DuplicatePolicy::Skip, true, QByteArray(), true},
        {"changed size", DuplicatePolicy::Skip, true, "%PDF-1.7 other length", true},
        {"overwrite asked", DuplicatePolicy::Overwrite, true, "%PDF-1.7 twelve", true},
        {"check switched off", DuplicatePolicy::Skip, false, "%PDF-1.7 twelve", true},
    };
    for (const auto& c : cases) {
        HistoryRun r;
        const QString elsewhere = r.temp.makeFolder(u"other folder"_s) + u"/Vinigrol 2009.pdf"_s;
        if (!c.FileThere.isNull())
            r.temp.writeFile(u"other folder/Vinigrol 2009.pdf"_s, c.FileThere);
        r.history.files.insert(u"10.1021/ja0001"_s, {{elsewhere, 15}});
        r.values.SkipPapersInHistory = c.CheckOn;
        r.scheduler.switches().Policy = c.Policy;
        r.paper(u"10.1021/JA0001"_s);
        r.paper(u"10.1021/ja0002"_s); // not in the history: always fetched
        r.scheduler.switches().ThreadCount = 2;
        r.scheduler.ScheduleTick();

        const DownloadTask& task = *r.list.TaskAt(1);
        ASSERT_EQ(r.transfers.started.size(), c.Requested ? 2 : 1) << c.Label;
        EXPECT_EQ(r.transfers.started.last()->Url, r.list.TaskAt(2)->Url) << c.Label;
        if (c.Requested) {
            EXPECT_EQ(task.State, TaskState::Downloading) << c.Label;
            continue;
        }
        // The row is the file that is there: where it is, its name, its size.
        EXPECT_EQ(task.State, TaskState::Completed) << c.Label;
        EXPECT_EQ(task.Outcome, TaskOutcome::AlreadyThere) << c.Label;
        EXPECT_EQ(task.Progress, u"已有"_s) << c.Label;
        EXPECT_EQ(TaskFilePath(task), elsewhere) << c.Label;
        EXPECT_EQ(task.Size, u"15"_s) << c.Label;
    }
}

TEST(HistoryCheckTest, OnlyAPaperThatArrivedWholeIsToldToTheHistory)
{
    const struct {
        const char* Label;
        QByteArray Body;
        bool Whole;
        bool WithDoi;
        bool Recorded;
    } cases[] = {
        {"a whole paper", "%PDF-1.4 a whole paper", true, true, true},
        {"cut short", "%PDF-1.4 half", false, true, false},
        {"a sign-in page", "<html><head><title>Sign in</title></head></html>", true, true, false},
        {"an address without a DOI", "%PDF-1.4 a whole paper", true, false, false},
    };
    for (const auto& c : cases) {
        HistoryRun r;
        if (c.WithDoi) {
            r.paper(u"10.1021/ja0001"_s);
        } else {
            r.add({{Waiting}});
            r.list.setUrl(1, u"https://host/files/t0.pdf"_s);
        }
        r.scheduler.ScheduleTick();
        ASSERT_EQ(r.transfers.started.size(), 1) << c.Label;
        // The history hears of the file before it is on its way, so a kill
        // after it took its name cannot leave it unrecorded.
        ASSERT_EQ(r.history.expected.size(), c.WithDoi ? 1 : 0) << c.Label;
        if (c.WithDoi)
            EXPECT_EQ(r.history.expected.front().Path, QFileInfo(r.transfers.started[0]->SaveFile).absoluteFilePath());
        const QString path = r.temp.writeFile(u"t0.pdf"_s, c.Body);
        const qint64 size = c.Body.size();
        emit r.transfers.started[0]->DownloadComplete(c.Whole ? size : size - 3, size, {});
        ASSERT_EQ(r.history.arrivals.size(), c.Recorded ? 1 : 0) << c.Label;
        if (!c.Recorded)
            continue;
        const HistoryArrival& a = r.history.arrivals.front();
        EXPECT_EQ(a.Doi, u"10.1021/ja0001"_s);
        EXPECT_EQ(a.Path, QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(a.Size, size);
        EXPECT_EQ(a.Sha256, QCryptographicHash::hash(c.Body, QCryptographicHash::Sha256));
        EXPECT_EQ(a.Title, u"Paper 10.1021/ja0001"_s);
        EXPECT_EQ(a.Url, r.list.TaskAt(1)->Url);
        EXPECT_EQ(a.Method, u"2"_s);
        ASSERT_TRUE(a.Cited);
        EXPECT_EQ(a.Cited->Meta.Doi, u"10.1021/ja0001"_s);
    }
}

} // namespace
