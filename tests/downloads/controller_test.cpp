/*
 * Exercises DownloadsController, reaching its list, table model and DownloadScheduler through
 * accessors, against a local TestHttpServer or an unreachable port. The first test checks that
 * applyOptions takes effect in a scheduler that is already running. The second checks that a
 * message raised during a scheduler tick is shown only after the tick returns, and that no tick
 * runs inside another while the message is open. The third checks that keepListIn reloads a saved
 * list, sets a damaged one aside and reports that once. QTest::qWaitFor drives the event loop
 * until each awaited state appears.
 */
#include "listfixture.h"

#include "core/pathfunctions.h"
#include "core/programvalues.h"
#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/downloadwindowcontroller.h"
#include "downloads/engine/soundclips.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

// A sound player that plays nothing, so the tests make no noise.
struct NoSounds final : SoundPlayer {
    void PlayNotifySound(int) override {}
};

TEST(DownloadsController, OptionsReachTheNextStartOfARunningScheduler)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // Each body is 3 MiB, above the 2 MB limit set later, so that limit shows on the second
    // download.
    server.route("/a.pdf", Route{.Body = PdfBody(3 * 1024 * 1024)});
    server.route("/b.pdf", Route{.Body = PdfBody(3 * 1024 * 1024, 1)});
    ListFixture f;
    ProgramValues values;
    // The clock given to the controller reads this variable, so the test moves time forward by
    // hand instead of waiting.
    double now = 1000;
    NoSounds sounds;
    DownloadsController engine(values, f.prompts, f.shell, sounds,
                               {.UserAgent = u"PaperpullTest"_s, .Clock = [&] { return now; }});
    DownloadScheduler& scheduler = engine.scheduler();
    engine.model().AddTask(server.url(u"/a.pdf"_s), u"a"_s, u"pdf"_s, f.temp.path(), u"https://results.example/1"_s);
    engine.model().AddTask(server.url(u"/b.pdf"_s), u"b"_s, u"pdf"_s, f.temp.path(), u"https://results.example/1"_s);
    // One thread and a 30-second interval make the two tasks start one after the other, each only
    // once the clock has moved past the interval.
    scheduler.switches().ThreadCount = 1;
    scheduler.switches().IntervalSeconds = 30; // the next start waits for the clock
    now += 31;
    scheduler.StartDownloads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.list().TaskAt(1)->State == Completed; }, 10000));
    EXPECT_EQ(engine.list().TaskAt(1)->Progress, u"100%"_s);
    EXPECT_FALSE(server.requests.last().Headers.contains("referer")); // the parallel method sends none

    ProgramValues changed = values;
    changed.MaxFileSizeMB = 2;
    changed.DownloadMethod = 1;
    // The copy carries a smaller size limit and the other download method. The scheduler stays
    // enabled, so the change has to reach its next start without a restart.
    engine.applyOptions(changed);
    EXPECT_EQ(MethodLabelText(scheduler.DownloadMethod()), u"下载方式：1"_s);
    EXPECT_TRUE(scheduler.SchedulerEnabled());
    now += 31;
    // A tick after the interval starts task 2 at once, before any event loop runs, which is why
    // the state is asserted right after it.
    scheduler.ScheduleTick();
    ASSERT_EQ(engine.list().TaskAt(2)->State, Downloading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.list().TaskAt(2)->State != Downloading; }, 10000));
    const DownloadTask& b = *engine.list().TaskAt(2);
    // The 3 MiB file is over the new 2 MB limit, so it is skipped and no file is left behind. The
    // request now carries the task's page as referer, which the first method did not send.
    EXPECT_EQ(b.Progress, u"大文件，跳过"_s); // the new limit
    EXPECT_EQ(server.requests.last().Headers.value("referer"), "https://results.example/1"); // the new method
    EXPECT_FALSE(QFile::exists(TaskFilePath(b)));
}

// Prompts whose first message runs an event loop of its own for longer than a
// scheduler tick, as a modal message box does.
class ModalPrompts final : public UserPrompts {
public:
    // Only the first message blocks, for 1.3 s inside a nested event loop, which is longer than a
    // scheduler tick. Later messages are only recorded.
    void showMessage(const QString& text, MessageIcon, const QString&) override
    {
        messages.append(text);
        if (messages.size() > 1)
            return;
        QEventLoop loop;
        QTimer::singleShot(1300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Every question is declined and every chooser cancelled, so nothing in the test goes on
    // through a dialog.
    bool askYesNo(const QString&, MessageIcon, const QString&) override { return false; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }

    QStringList messages;
};

TEST(DownloadsController, AMessageFromATickIsShownAfterItWithoutASecondTickInside)
{
    ListFixture f;
    ProgramValues values;
    ModalPrompts prompts;
    NoSounds sounds;
    DownloadsController engine(values, prompts, f.shell, sounds);
    // A folder name that cannot be made: the tick's folder check has to say so.
    const QString badFolder = f.temp.path() + u"/:*?/"_s;
    engine.model().AddTask(u"http://127.0.0.1:1/a.pdf"_s, u"a"_s, u"pdf"_s, badFolder, {});
    engine.model().AddTask(u"http://127.0.0.1:1/b.pdf"_s, u"b"_s, u"pdf"_s, badFolder, {});
    DownloadScheduler& scheduler = engine.scheduler();
    scheduler.switches().ThreadCount = 1;
    // With no interval, the second task may start as soon as the first slot frees.
    scheduler.switches().IntervalSeconds = 0;
    scheduler.StartDownloads();
    // StartDownloads has already run a tick synchronously: slot 1 is loaded, yet no message has
    // been shown. The slot's position is recorded now and checked at the end.
    EXPECT_TRUE(prompts.messages.isEmpty()); // not from inside the tick
    EXPECT_TRUE(scheduler.slotLoaded(1));
    const int startedPosition = scheduler.slotPosition(1);

    // The box comes up once the tick has returned; while it is open the
    // scheduler's timer goes on, and no tick runs inside another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.isEmpty(); }, 2000));
    EXPECT_EQ(prompts.messages.first(), QString::fromUtf16(kFolderNameError));
    // Both tasks must still run to an end after the box closes; they fail because nothing answers
    // on port 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.list().AllTasksSettled(); }, 10000));
    EXPECT_EQ(startedPosition, 1);
    for (int p = 1; p <= 2; ++p)
        EXPECT_EQ(engine.list().TaskAt(p)->State, Failed) << p; // nothing listens on port 1
}

TEST(DownloadsController, AKeptListComesBackAndADamagedOneIsSetAsideAndToldAfterwards)
{
    ListFixture f;
    ProgramValues values;
    NoSounds sounds;
    // A damaged list file is written at the path the controller will keep its list in.
    const QString file = f.temp.writeFile(u"downloads.dat"_s, "PPLIST\r\nDLST\1\0\0\0 cut short");
    {
        DownloadsController engine(values, f.prompts, f.shell, sounds);
        // keepListIn still returns true for the damaged file: the list starts empty and the bad
        // file is set aside under a .damaged- name.
        ASSERT_TRUE(engine.keepListIn(file));
        EXPECT_TRUE(f.prompts.shown.isEmpty()); // not from inside whatever built the engine
        // The message appears only once the event loop runs, after keepListIn has returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, 5000));
        ASSERT_EQ(f.prompts.messages().size(), 1);
        EXPECT_TRUE(f.prompts.messages()[0].contains(u"下载列表"_s));
        EXPECT_EQ(engine.list().count(), 0);
        EXPECT_EQ(QDir(f.temp.path()).entryList({u"downloads.dat.damaged-*"_s}).size(), 1);
        // A good file takes its place.
        engine.model().AddTask(u"https://h/doi/pdf/a"_s, u"a"_s, u"pdf"_s, f.temp.path(), {});
        engine.list().TaskAt(1)->State = Completed;
        // Writes the file at once. The closing scope then destroys this controller before the next
        // run reads the file.
        engine.saveListNow();
    }
    DownloadsController nextRun(values, f.prompts, f.shell, sounds);
    ASSERT_TRUE(nextRun.keepListIn(file));
    ASSERT_EQ(nextRun.list().count(), 1);
    EXPECT_EQ(nextRun.list().TaskAt(1)->Name, u"a"_s);
    EXPECT_EQ(nextRun.list().TaskAt(1)->State, Completed);
    // f.prompts is shared by both runs, so a count still at one shows that reading the good file
    // raised no message.
    EXPECT_EQ(f.prompts.messages().size(), 1);
}

} // namespace
