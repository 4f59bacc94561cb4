/*
 * Tests how finished and waiting download tasks are reported. A task's state and outcome decide
 * one FetchResult. That result picks the word that FinishedLine pads into a text line and the
 * result that FinishedJson writes. The results are counted in a FetchTally, which SummaryText
 * turns into the closing message. ProgressBarLine draws the running count, the size and, once
 * there is a rate, the speed and time left. Tasks are built by hand with a fixed name, folder,
 * address and byte count, varying only state, outcome and type.
 */
#include "fetch/fetchreport.h"

#include "downloads/list/downloadtask.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A report's file path is Folder, then Name, a dot and Type. For example, /papers/ with
// jacs.3c01234 and pdf gives /papers/jacs.3c01234.pdf.
DownloadTask taskWith(TaskState state, TaskOutcome outcome, const QString& type = u"pdf"_s)
{
    DownloadTask task;
    task.Name = u"jacs.3c01234"_s;
    task.Type = type;
    task.Folder = u"/papers/"_s;
    task.Url = u"https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s;
    task.State = state;
    task.Outcome = outcome;
    task.ReceivedBytes = 2048;
    return task;
}

TEST(FetchReport, EachTaskCountsUnderOneResult)
{
    // The result word is padded to 15 characters, so "fetched" gets 8 spaces and "already-there"
    // gets 2. Results without a file show the address instead. An htm file counts as a sign-in
    // page, a bot check counts as refused, and a cancel counts as failed with its reason in
    // brackets. Waiting tasks have no line.
    const struct {
        const char* Label;
        DownloadTask Task;
        FetchResult Result;
        QString Line;
    } cases[] = {
        {"paper", taskWith(TaskState::Completed, TaskOutcome::Completed), FetchResult::Fetched,
         u"fetched        /papers/jacs.3c01234.pdf"_s},
        {"sign_in_page", taskWith(TaskState::Completed, TaskOutcome::Completed, u"htm"_s), FetchResult::SignInPage,
         u"sign-in-page   /papers/jacs.3c01234.htm"_s},
        {"there", taskWith(TaskState::Completed, TaskOutcome::AlreadyThere), FetchResult::AlreadyThere,
         u"already-there  /papers/jacs.3c01234.pdf"_s},
        {"too_large", taskWith(TaskState::Completed, TaskOutcome::TooLarge), FetchResult::TooLarge,
         u"too-large      https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s},
        {"refused", taskWith(TaskState::Failed, TaskOutcome::Refused), FetchResult::Refused,
         u"refused        https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234 (网站拒绝访问)"_s},
        {"bot_check", taskWith(TaskState::Failed, TaskOutcome::BotCheck), FetchResult::Refused,
         u"refused        https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234 (网页验证未通过)"_s},
        {"failed", taskWith(TaskState::Failed, TaskOutcome::Failed), FetchResult::Failed,
         u"failed         https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s},
        {"cancelled", taskWith(TaskState::Failed, TaskOutcome::Cancelled), FetchResult::Failed,
         u"failed         https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234 (下载取消)"_s},
        {"waiting", taskWith(TaskState::Waiting, TaskOutcome::None), FetchResult::NotStarted, {}},
        {"waiting_for_host", taskWith(TaskState::Waiting, TaskOutcome::WaitingForHost), FetchResult::NotStarted, {}},
    };
    FetchTally tally;
    for (const auto& c : cases) {
        EXPECT_EQ(ResultOf(c.Task), c.Result) << c.Label;
        if (!c.Line.isEmpty())
            EXPECT_EQ(FinishedLine(c.Task), c.Line) << c.Label;
        tally.count(ResultOf(c.Task));
    }
    // Ten cases give a total of ten, and since some tasks never arrived, allArrived is false.
    EXPECT_EQ(tally.total(), 10);
    EXPECT_FALSE(tally.allArrived());
    // The counts appear in a fixed order, including zero ones, as the last test shows. Because
    // sign-in pages came, a hint line follows.
    EXPECT_EQ(SummaryText(tally, u"/papers"_s, false, false),
              u"1 fetched, 1 already there, 1 sign-in pages, 1 too large, 2 refused, 2 failed, 2 not started — in "
              "/papers\n"
              "Sign-in pages came instead of papers: sign in to the site in Paperpull's \"网页登录\" panel "
              "(download window), then run again; this command uses that sign-in.\n"_s);
}

TEST(FetchReport, JsonCarriesTheDoiFileAndResult)
{
    // The DOI is taken from the address, after /doi/pdf/.
    const QJsonObject fetched = FinishedJson(taskWith(TaskState::Completed, TaskOutcome::Completed));
    EXPECT_EQ(fetched.value(u"doi"_s).toString(), u"10.1021/jacs.3c01234"_s);
    EXPECT_EQ(fetched.value(u"file"_s).toString(), u"/papers/jacs.3c01234.pdf"_s);
    EXPECT_EQ(fetched.value(u"result"_s).toString(), u"fetched"_s);
    EXPECT_EQ(fetched.value(u"bytes"_s).toInt(), 2048);
    const QJsonObject refused = FinishedJson(taskWith(TaskState::Failed, TaskOutcome::Refused));
    // A refused task reports no file, and its reason is the outcome's own text.
    EXPECT_EQ(refused.value(u"file"_s).toString(), u""_s);
    EXPECT_EQ(refused.value(u"reason"_s).toString(), u"网站拒绝访问"_s);
    // Where the row says more than the outcome's word, the report says it too.
    DownloadTask untrusted = taskWith(TaskState::Failed, TaskOutcome::Untrusted);
    untrusted.Progress = u"证书无效：证书已过期或尚未生效"_s;
    EXPECT_EQ(FinishedJson(untrusted).value(u"reason"_s).toString(), u"证书无效：证书已过期或尚未生效"_s);
    EXPECT_TRUE(FinishedLine(untrusted).endsWith(u"(证书无效：证书已过期或尚未生效)"_s));
    // A step down from https to http is no certificate's fault: the row's words, not "证书无效".
    untrusted.Progress = u"拒绝从 HTTPS 转到不加密的 HTTP"_s;
    EXPECT_EQ(FinishedJson(untrusted).value(u"reason"_s).toString(), u"拒绝从 HTTPS 转到不加密的 HTTP"_s);
    // The disk-full reason also comes from the row's Progress text.
    DownloadTask full = taskWith(TaskState::Failed, TaskOutcome::DiskFull);
    full.Progress = u"磁盘空间不足"_s;
    EXPECT_EQ(FinishedJson(full).value(u"reason"_s).toString(), u"磁盘空间不足"_s);
}

TEST(FetchReport, TheBarAndTheSummaryOfAStoppedRun)
{
    // At 0 tasks and 0 bytes there is no rate, so only the count and size are shown.
    EXPECT_EQ(ProgressBarLine(0, 40, 0, 0), u"[0/40] 0.0 MB"_s);
    // 10 MB in 5 seconds gives 2.0 MB/s, and 0:15 left matches the 30 remaining tasks at the pace
    // so far. When all 40 are done, no time left is shown.
    EXPECT_EQ(ProgressBarLine(10, 40, 10 * 1024 * 1024, 5), u"[10/40] 10.0 MB  2.0 MB/s  about 0:15 left"_s);
    EXPECT_EQ(ProgressBarLine(40, 40, 1024 * 1024, 1), u"[40/40] 1.0 MB  1.0 MB/s"_s);
    FetchTally tally;
    // The tally's counts are set directly, and the rest stay at zero.
    tally.Fetched = 2;
    tally.NotStarted = 3;
    const QString summary = SummaryText(tally, u"/p"_s, true, true);
    EXPECT_TRUE(summary.startsWith(u"2 fetched, 0 already there, 0 sign-in pages, 0 too large, 0 refused, 0 failed, "
                                   "3 not started — in /p\n"_s));
    EXPECT_TRUE(summary.contains(u"Stopped by the user"_s));
    EXPECT_TRUE(summary.contains(u"--allow-bulk"_s));
}

} // namespace
