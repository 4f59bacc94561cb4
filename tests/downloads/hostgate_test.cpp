#include "downloads/engine/hostgate.h"
#include "downloads/engine/hostturns.h"
#include "downloads/engine/hostwaitsfile.h"
#include "downloads/engine/hostwaittexts.h"
#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"
#include "core/programvalues.h"
#include "support/recordingprompts.h"
#include "transfers/transfer.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QSignalSpy>
#include "downloads/engine/retryafter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RetryAfter, SecondsAndHttpDates)
{
    // Just after a whole second: a date names a whole second, and the wait
    // lasts to its end, a number counts from now.
    const QDateTime now(QDate(2026, 12, 10), QTime(8, 0, 0, 250), Qt::UTC);
    const struct {
        const char* Label;
        QString Value;
        std::optional<double> Seconds;
    } cases[] = {
        {"seconds", u"120"_s, 120},
        {"padded_seconds", u"  5 "_s, 5},
        {"fixed_date", u"Thu, 10 Dec 2026 08:00:42 GMT"_s, 42.75},
        {"older_date", u"Thursday, 10-Dec-26 08:01:00 GMT"_s, 60.75},
        {"c_library_date", u"Thu Dec 10 08:10:00 2026"_s, 600.75},
        {"date_three_seconds_on", u"Thu, 10 Dec 2026 08:00:03 GMT"_s, 3.75},
        {"date_of_this_second", u"Thu, 10 Dec 2026 08:00:00 GMT"_s, 0.75},
        {"date_of_the_last_second", u"Thu, 10 Dec 2026 07:59:59 GMT"_s, 0},
        {"date_past", u"Thu, 10 Dec 2026 07:00:00 GMT"_s, 0},
        {"negative", u"-5"_s, std::nullopt},
        {"fraction", u"1.5"_s, std::nullopt},
        {"words", u"soon"_s, std::nullopt},
        {"time_zone_alone", u"GMT"_s, std::nullopt},
        {"month_without_time", u"Dec 2026"_s, std::nullopt},
        {"no_weekday", u"10 Dec 2026 08:00:42 GMT"_s, 42.75},
        {"empty", u""_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RetryAfterSeconds(c.Value, now), c.Seconds) << c.Label;
}

class HostGateTest : public ::testing::Test {
protected:
    double clock = 1000;
    HostGate gate{[this] { return clock; }};
    const QString site = u"pubs.example.org"_s;
    const QString other = u"other.example.org"_s;
};

TEST_F(HostGateTest, PaceSpacesTheStartsToOneHostOnly)
{
    gate.setPace({2, 0});
    EXPECT_EQ(gate.secondsUntilStart(site), 0);
    gate.started(site);
    EXPECT_EQ(gate.secondsUntilStart(site), 2);
    EXPECT_EQ(gate.secondsUntilStart(other), 0);
    clock += 2;
    EXPECT_EQ(gate.secondsUntilStart(site), 0);

    gate.setPace({0, 0});
    gate.started(site);
    EXPECT_EQ(gate.secondsUntilStart(site), 0); // no pace: six at once
}

TEST_F(HostGateTest, HourlyCapCountsTheLastHour)
{
    gate.setPace({0, 3});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gate.secondsUntilStart(site), 0) << i;
        gate.started(site);
        clock += 10;
    }
    EXPECT_EQ(gate.secondsUntilStart(site), 3600 - 30); // until the first start is an hour old
    clock = 1000 + 3600;
    EXPECT_EQ(gate.secondsUntilStart(site), 0);
    EXPECT_EQ(gate.startsInLastHour(site), 2);
}

TEST_F(HostGateTest, SlowDownWaitsForTheHostAndBacksOff)
{
    const struct {
        std::optional<double> RetryAfter;
        int ForTask;
        double Wait;
        bool Fails;
    } answers[] = {
        {std::nullopt, 1, 10, false},
        {std::nullopt, 2, 20, false},
        {std::nullopt, 1, 40, false},
        {30, 1, 30, false},       // the header wins over the back-off
        {7200, 1, 7200, true},    // over an hour: the task fails
        {std::nullopt, 3, 320, true}, // the task's third such answer; the host's sixth
    };
    for (const auto& a : answers) {
        const HostGate::SlowDown verdict = gate.slowDown(site, a.RetryAfter, a.ForTask);
        EXPECT_EQ(verdict.WaitSeconds, a.Wait);
        EXPECT_EQ(verdict.FailTask, a.Fails);
        EXPECT_EQ(gate.secondsUntilStart(site), std::min(a.Wait, 3600.0));
        EXPECT_EQ(gate.secondsUntilStart(other), 0); // other hosts go on
    }
    for (int i = 0; i < 10; ++i)
        gate.slowDown(site, std::nullopt, 1);
    EXPECT_EQ(gate.slowDown(site, std::nullopt, 1).WaitSeconds, 600); // at most ten minutes
    gate.served(site);
    EXPECT_EQ(gate.slowDown(site, std::nullopt, 1).WaitSeconds, 10); // willing again: the back-off starts over
}

TEST_F(HostGateTest, WaitsAndHoursCrossMidnight)
{
    clock = 86390;
    gate.slowDown(site, 30, 1);
    EXPECT_EQ(gate.secondsUntilStart(site), 30);
    clock = 5; // fifteen seconds later, past midnight
    EXPECT_EQ(gate.secondsUntilStart(site), 15);
    clock = 25;
    EXPECT_EQ(gate.secondsUntilStart(site), 0);
    // Half a day later nothing waits again.
    clock = 43300;
    EXPECT_EQ(gate.secondsUntilStart(site), 0);
}

TEST_F(HostGateTest, ThreePlainRefusalsInARowPauseTheHost)
{
    EXPECT_FALSE(gate.refused(site));
    EXPECT_FALSE(gate.refused(site));
    gate.served(site); // the run is broken
    EXPECT_FALSE(gate.refused(site));
    EXPECT_FALSE(gate.refused(site));
    EXPECT_TRUE(gate.refused(site));
    EXPECT_EQ(gate.secondsUntilStart(site), HostGate::kLongestBackOffSeconds);
    EXPECT_EQ(gate.longestWaitingHost(), site);
}

TEST(HostGate, HostOfAnAddress)
{
    EXPECT_EQ(HostGate::hostOf(u" https://PUBS.acs.org/doi/pdf/10.1021/x "_s), u"pubs.acs.org"_s);
    EXPECT_EQ(HostGate::hostOf(u"http://127.0.0.1:8080/a"_s), u"127.0.0.1"_s);
}

} // namespace

namespace {

// A second run reads what the first kept, with a clock of its own: the wait
// a site asked for and the starts of the last hour go on in wall-clock time.
TEST(HostGateKept, AWaitAndTheHoursStartsOutliveTheRun)
{
    const QString site = u"pubs.example.org"_s;
    const QString quiet = u"quiet.example.org"_s;
    const QDateTime utc(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    double firstClock = 1000;
    HostGate first([&] { return firstClock; });
    first.started(quiet);
    firstClock += 3600; // its start is past the hour when the run ends
    first.started(site);
    firstClock += 10;
    first.started(site);
    first.slowDown(site, 600.0, 1);
    const QList<HostGate::KeptHost> kept = first.keep(utc);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].Host, site);
    EXPECT_EQ(kept[0].NotBefore, utc.addSecs(600));
    EXPECT_EQ(kept[0].Starts, (QList<QDateTime>{utc.addSecs(-10), utc}));

    const struct {
        const char* Label;
        int SecondsLater;
        double Wait;
        int Starts;
    } cases[] = {
        {"restarted_at_once", 100, 500, 2},
        {"after_the_wait", 700, 0, 2},
        {"after_the_hour_of_the_first", 3595, 0, 1},
        {"next_day", 86400, 0, 0},
    };
    for (const auto& c : cases) {
        HostGate next([] { return 50.0; }); // another run, another clock
        next.setPace({0, 0});
        next.restore(kept, utc.addSecs(c.SecondsLater));
        EXPECT_NEAR(next.secondsUntilStart(site), c.Wait, 0.01) << c.Label;
        EXPECT_EQ(next.startsInLastHour(site), c.Starts) << c.Label;
        EXPECT_EQ(next.waitSeconds(quiet), 0) << c.Label;
    }
    // The hourly cap counts the last run's starts; the back-off goes on.
    HostGate capped([] { return 50.0; });
    capped.setPace({0, 2});
    capped.restore(kept, utc.addSecs(700));
    EXPECT_NEAR(capped.secondsUntilStart(site), 3600 - 10 - 700, 0.01);
    EXPECT_EQ(capped.slowDown(site, std::nullopt, 1).WaitSeconds, 2 * HostGate::kFirstBackOffSeconds);
}

TEST(HostGateKept, AWaitNoGateGivesIsNoWait)
{
    const QDateTime utc(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    HostGate gate([] { return 0.0; });
    gate.restore({{u"far.example.org"_s, utc.addDays(365), false, 0, {}},
                  {u"future.example.org"_s, {}, false, 0, {utc.addSecs(60)}}},
                 utc);
    EXPECT_EQ(gate.secondsUntilStart(u"far.example.org"_s), 0);
    EXPECT_EQ(gate.startsInLastHour(u"future.example.org"_s), 0); // a start still to come never happened
}

TEST(HostWaitsFile, KeptWholeAndADamagedFileSetAside)
{
    TempFolder temp;
    const QString path = temp.filePath(u"hostwaits.json"_s);
    EXPECT_TRUE(ReadHostWaits(path).Hosts.isEmpty());
    EXPECT_FALSE(ReadHostWaits(path).Damaged);
    const QDateTime utc(QDate(2026, 12, 13), QTime(12, 0, 0, 250), Qt::UTC);
    const QList<HostGate::KeptHost> hosts = {{u"a.example.org"_s, utc.addSecs(600), true, 2, {utc, utc.addSecs(1)}},
                                             {u"b.example.org"_s, {}, false, 0, {utc}}};
    ASSERT_TRUE(SaveHostWaits(path, hosts));
    EXPECT_EQ(ReadHostWaits(path).Hosts, hosts);

    temp.writeFile(u"hostwaits.json"_s, "{\"format\": 1, \"hosts\": [tr");
    const HostWaitsReading damaged = ReadHostWaits(path);
    EXPECT_TRUE(damaged.Damaged);
    EXPECT_TRUE(damaged.Hosts.isEmpty());
    ASSERT_FALSE(damaged.SetAsideTo.isEmpty());
    EXPECT_TRUE(QFile::exists(damaged.SetAsideTo));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

namespace {

// The engine's side: a site's "Retry-After: 600" is saved, and the next run
// holds the site and says so in status panel 3 from its start.
TEST(HostWaitsFile, TheNextRunHoldsTheSiteAndSaysSoAtItsStart)
{
    TempFolder temp;
    const QString path = temp.filePath(u"hostwaits.json"_s);
    const QDateTime utc(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    DownloadList list;
    DownloadTableModel model(list);
    ProgramValues values;
    RecordingPrompts prompts;
    DownloadTask task;
    task.Url = u"https://pubs.example.org/doi/pdf/10.1021/a"_s;
    {
        HostTurns run(model, values, prompts, [] { return 43200.0; });
        run.setUtcClock([&] { return utc; });
        run.keepWaitsIn(path);
        run.started(task);
        run.slowedDown(task, HostAnswer{429, u"600"_s});
    } // the run ends: what is not saved yet is saved now
    HostTurns next(model, values, prompts, [] { return 43300.0; });
    next.setUtcClock([&] { return utc.addSecs(100); });
    QSignalSpy said(&next, &HostTurns::waitTextChanged);
    next.keepWaitsIn(path);
    EXPECT_NEAR(next.secondsUntilStart(task.Url), 500, 0.01);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0][0].toString(), HostSlowDownStatusText(u"pubs.example.org"_s, 43300.0 + 500));
    EXPECT_TRUE(prompts.messages().isEmpty());

    temp.writeFile(u"hostwaits.json"_s, "not json");
    HostTurns damaged(model, values, prompts, [] { return 0.0; });
    damaged.keepWaitsIn(path);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(u"保存的网站等待记录已损坏"_s));
}

} // namespace
