#include "browsertesting.h"

#include "core/programvalues.h"
#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/programcookiejar.h"
#include "downloads/engine/soundclips.h"
#include "support/recordingprompts.h"
#include "support/recordingshell.h"
#include "support/tempfolder.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"
#include "downloads/list/taskoutcome.h"
#include "ui/browser/browsertransferfactory.h"
#include "ui/browser/cookiebridge.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

struct NoSounds final : SoundPlayer {
    void PlayNotifySound(int id) override { played.append(id); }
    QList<int> played;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The browser's engine trusts the authorities of the user's certificate
// database besides the system's; this process's home is a scratch folder of
// its own (see the test main), so the test's authority goes there and
// nowhere else.
bool TrustInTheBrowser(const QString& authority)
{
    const QString database = QDir::homePath() + u"/.pki/nssdb"_s;
    if (!QDir().mkpath(database))
        return false;
    const auto certutil = [&](const QStringList& arguments) {
        QProcess run;
        run.start(u"certutil"_s, QStringList{u"-d"_s, u"sql:"_s + database} + arguments);
        return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    };
    return (QFile::exists(database + u"/cert9.db"_s) || certutil({u"-N"_s, u"--empty-password"_s}))
        && certutil({u"-A"_s, u"-n"_s, u"Paperpull test authority"_s, u"-t"_s, u"C,,"_s, u"-i"_s, authority});
}

// The engine of a download window with the browser's transfers, against a
// site on 127.0.0.1 whose papers sit behind a bot check. Each test uses
// folders of its own on the site: the clearance cookie holds for one folder.
class BrowserTransferTest : public ::testing::Test {
protected:
    BrowserTransferTest()
    {
        values.MaxFileSizeMB = 10;
        engine.scheduler().setBrowserTransferFactories(&browser, &retry);
        engine.scheduler().switches().ThreadCount = 3;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        server.route("/cdn-cgi/challenge-platform/check.js",
                     Route{.Body = Fixture(u"botcheck/check.js"_s), .ContentType = "application/javascript"});
        ASSERT_FALSE(Fixture(u"botcheck/challenge.html"_s).isEmpty());
    }

    // A paper at /<folder>/paper.pdf and its result page /<folder>/abstract,
    // both behind the check (page: the check's page).
    void guarded(const QByteArray& folder, Route paper, const QString& page = u"botcheck/challenge.html"_s)
    {
        paper.BotCheckPage = Fixture(page);
        server.route('/' + folder + "/paper.pdf", paper);
        Route abstract{.Body = "<html><head><title>Abstract</title></head><body>the abstract</body></html>",
                       .ContentType = "text/html"};
        abstract.BotCheckPage = Fixture(u"botcheck/challenge.html"_s);
        server.route('/' + folder + "/abstract", abstract);
    }

    // The task for /<folder>/paper.pdf, with its result page as Referer.
    int add(const QByteArray& folder)
    {
        const QString base = server.url(u"/"_s + QString::fromLatin1(folder));
        engine.model().AddTask(base + u"/paper.pdf"_s, QString::fromLatin1(folder), u"pdf"_s, temp.path() + u'/',
                               base + u"/abstract"_s);
        return engine.list().count();
    }

    const DownloadTask& task(int position) { return *engine.list().TaskAt(position); }

    bool settled()
    {
        for (int slot = 1; slot <= DownloadScheduler::kMaxSlots; ++slot) {
            if (engine.scheduler().slotLoaded(slot))
                return false;
        }
        return engine.list().AllTasksSettled();
    }

    bool runAll()
    {
        engine.scheduler().StartDownloads();
        return WaitUntil([this] { return settled(); }, 40000);
    }

    // What the folder holds besides the targets: part files left behind.
    QStringList hiddenFiles() const
    {
        return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(u".part"_s);
    }

    double clockOffset = 0;
    SecondsClock clock = [this] { return SecondsSinceMidnight() + clockOffset; };
    TempFolder temp;
    TestHttpServer server;
    ProgramValues values;
    RecordingPrompts prompts;
    RecordingShell shell;
    NoSounds sounds;
    ProgramCookieJar jar;
    CookieBridge bridge{jar, *SharedProfile().profile()->cookieStore()};
    DownloadsController engine{values, prompts, shell, sounds,
                               {.UserAgent = SharedProfile().httpUserAgent(), .Clock = clock, .CookieJar = &jar}};
    BrowserTransferFactory browser{SharedProfile(), values, clock, false};
    BrowserTransferFactory retry{SharedProfile(), values, clock, true};
};

TEST_F(BrowserTransferTest, APaperOnlyABrowserMayFetchArrivesByTheBrowserAndByTheFallback)
{
    struct Case {
        const char* Folder;
        int Method;
        bool Fallback;
        bool Arrives;
    };
    const Case cases[] = {
        {"parallel-alone", 2, false, false},
        {"single-alone", 1, false, false},
        {"browser", 3, true, true},
        {"parallel-fallback", 2, true, true},
        {"single-fallback", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        ProgramValues chosen = values;
        chosen.DownloadMethod = c.Method;
        chosen.BrowserFallback = c.Fallback;
        engine.applyOptions(chosen);
        const QByteArray pdf = PdfBody(300 * 1024, c.Method);
        guarded(c.Folder, Route{.Body = pdf});
        const int position = add(c.Folder);
        ASSERT_TRUE(runAll());
        const DownloadTask& t = task(position);
        if (c.Arrives) {
            EXPECT_EQ(t.State, TaskState::Completed);
            EXPECT_EQ(t.Type, u"pdf"_s);
            EXPECT_EQ(t.Progress, u"100%"_s);
            EXPECT_EQ(readAll(TaskFilePath(t)), pdf);
        } else {
            // A failed check, not a web page that would call the sign-in.
            EXPECT_EQ(t.State, TaskState::Failed);
            EXPECT_EQ(t.Progress, u"网页验证未通过"_s);
            EXPECT_EQ(t.Type, u"pdf"_s);
            EXPECT_FALSE(readAll(TaskFilePath(t)).contains("Just a moment"));
        }
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(u' ').toStdString();
    }
    EXPECT_TRUE(sounds.played.isEmpty());

    // The fallback let the check run on the result page first, and asked for
    // the paper from there.
    const QByteArray abstract = "/parallel-fallback/abstract";
    qsizetype visited = -1;
    qsizetype served = -1;
    for (qsizetype i = 0; i < server.requests.size(); ++i) {
        const TestHttpServer::Request& r = server.requests[i];
        if (r.Target == abstract && visited < 0)
            visited = i;
        if (r.Target == "/parallel-fallback/paper.pdf" && r.Headers.value("cookie").contains(kClearanceCookie))
            served = i;
    }
    ASSERT_GE(visited, 0);
    ASSERT_GT(served, visited);
    EXPECT_TRUE(server.requests[served].Headers.value("referer").endsWith(abstract))
        << server.requests[served].Headers.value("referer").constData();
}

TEST_F(BrowserTransferTest, TheBrowsersMethodFollowsTheSizeLimitWithAndWithoutAnAnnouncedSize)
{
    values.DownloadMethod = 3;
    values.MaxFileSizeMB = 1;
    guarded("announced", Route{.Body = PdfBody(1536 * 1024)});
    guarded("unannounced", Route{.Body = PdfBody(1536 * 1024), .Chunked = true});
    guarded("small", Route{.Body = PdfBody(512 * 1024), .Chunked = true});
    const int announced = add("announced");
    const int unannounced = add("unannounced");
    const int small = add("small");
    ASSERT_TRUE(runAll());
    for (const int position : {announced, unannounced}) {
        EXPECT_EQ(task(position).State, TaskState::Completed);
        EXPECT_EQ(task(position).Progress, u"大文件，跳过"_s);
        EXPECT_FALSE(readAll(TaskFilePath(task(position))).startsWith("%PDF"));
    }
    EXPECT_EQ(task(small).State, TaskState::Completed);
    EXPECT_EQ(task(small).Progress, u"100%"_s);
    EXPECT_EQ(readAll(TaskFilePath(task(small))).size(), 512 * 1024);
    // The engine ends a cancelled download on its own time; nothing of it stays.
    EXPECT_TRUE(WaitUntil([this] { return hiddenFiles().isEmpty(); }, 5000)) << hiddenFiles().join(u' ').toStdString();
}

TEST_F(BrowserTransferTest, StopAndAStallEndTheBrowsersTransferAndAnOverwrittenFileSurvives)
{
    values.DownloadMethod = 3;
    // All three running before the clock jumps: no second between their starts.
    values.SecondsBetweenHostStarts = 0;
    engine.scheduler().switches().Policy = DuplicatePolicy::Overwrite;
    guarded("stopped", Route{.Body = PdfBody(1200 * 1024), .DripBytes = 4 * 1024, .DripMs = 100});
    guarded("stalled", Route{.Body = PdfBody(400 * 1024), .StallAfter = 100 * 1024});
    guarded("dropped", Route{.Body = PdfBody(400 * 1024), .DropAfter = 100 * 1024});
    const int stopped = add("stopped");
    const int stalled = add("stalled");
    for (const int position : {stopped, stalled})
        temp.writeFile(QFileInfo(TaskFilePath(task(position))).fileName(), "the old file");

    engine.scheduler().StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return task(stopped).ReceivedBytes > 0; }, 30000))
        << task(stopped).Progress.toStdString();
    // The dropped body joins once the others flow: the engine restarts a
    // dropped download by itself, and a download it begins in that moment
    // may be left without its connection (seen with Qt WebEngine 6.4).
    const int dropped = add("dropped");
    temp.writeFile(QFileInfo(TaskFilePath(task(dropped))).fileName(), "the old file");
    ASSERT_TRUE(WaitUntil([&] { return task(dropped).State != TaskState::Waiting; }, 10000));
    QTest::qWait(1500);
    // A body that stopped coming after its headers, on an open or a dropped
    // connection, is given up once no byte came for 30 s (the engine leaves
    // such a download "in progress" for good) and tried once more on a fresh
    // page (the scheduler's tests follow that retry); whatever the retry
    // meets, the task ends by the next 30 s. One that still comes goes on.
    // (The engine sometimes ends a stalled or dropped body itself, sooner.)
    clockOffset += 25;
    QTest::qWait(1500);
    EXPECT_EQ(task(stalled).State, TaskState::Downloading) << "not before 30 s";
    clockOffset += 6;
    QTest::qWait(3000);
    clockOffset += 31;
    ASSERT_TRUE(WaitUntil([&] {
        return task(stalled).State == TaskState::Failed && task(dropped).State == TaskState::Failed;
    }, 10000));
    EXPECT_EQ(task(stopped).State, TaskState::Downloading);
    engine.scheduler().StopDownloads();
    EXPECT_EQ(task(stopped).State, TaskState::Failed);
    EXPECT_TRUE(WaitUntil([&] { return settled() && hiddenFiles().isEmpty(); }, 5000)) << hiddenFiles().join(u' ').toStdString();
    for (const int position : {stopped, stalled, dropped})
        EXPECT_EQ(readAll(TaskFilePath(task(position))), "the old file") << position;
}

// The browser's method over HTTPS, with certificates of the test's own whose
// authority the browser trusts.
class BrowserHttpsTest : public BrowserTransferTest {
protected:
    void SetUp() override
    {
        BrowserTransferTest::SetUp();
        ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
        ASSERT_TRUE(TrustInTheBrowser(certificates.authority()));
        values.DownloadMethod = 3;
        values.SecondsBetweenHostStarts = 0;
    }

    const TestCertificates certificates;
};

TEST_F(BrowserHttpsTest, TheBrowserNeverTakesAPaperFromAHostWithABadCertificate)
{
    const struct {
        TestCertificates::Kind Kind;
        const char16_t* Reason;
    } cases[] = {
        {TestCertificates::Kind::WrongHost, u"证书无效：证书不属于此网站"},
        {TestCertificates::Kind::Expired, u"证书无效：证书已过期或尚未生效"},
        {TestCertificates::Kind::UnknownAuthority, u"证书无效：签发机构不受信任"},
    };
    for (const auto& [kind, reason] : cases) {
        TestHttpServer secure;
        const TestCertificates::Pair pair = certificates.server(kind);
        ASSERT_TRUE(secure.listenTls(pair.Certificate, pair.Key)) << KindName(kind);
        secure.route("/paper.pdf", Route{.Body = PdfBody(50 * 1024)});
        engine.model().AddTask(secure.url(u"/paper.pdf"_s), QString::fromLatin1(KindName(kind)), u"pdf"_s,
                               temp.path() + u'/', {});
        const int position = engine.list().count();
        ASSERT_TRUE(runAll()) << KindName(kind);
        EXPECT_EQ(task(position).State, TaskState::Failed) << KindName(kind);
        EXPECT_EQ(task(position).Outcome, TaskOutcome::Untrusted) << KindName(kind);
        EXPECT_EQ(task(position).Progress, QString::fromUtf16(reason)) << KindName(kind);
        EXPECT_TRUE(secure.requests.isEmpty()) << KindName(kind);
    }
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing is saved";
}

TEST_F(BrowserHttpsTest, FromATrustedHostThePaperArrivesButNotOverADowngrade)
{
    TestHttpServer secure;
    const TestCertificates::Pair pair = certificates.server(TestCertificates::Kind::Good);
    ASSERT_TRUE(secure.listenTls(pair.Certificate, pair.Key));
    const QByteArray pdf = PdfBody(80 * 1024, 5);
    secure.route("/paper.pdf", Route{.Body = pdf});
    secure.route("/moved.pdf", Route{.Status = 302, .Location = server.url(u"/plain.pdf"_s).toLatin1()});
    server.route("/plain.pdf", Route{.Body = PdfBody(60 * 1024, 6)});
    engine.model().AddTask(secure.url(u"/paper.pdf"_s), u"secure"_s, u"pdf"_s, temp.path() + u'/', {});
    engine.model().AddTask(secure.url(u"/moved.pdf"_s), u"downgraded"_s, u"pdf"_s, temp.path() + u'/', {});
    ASSERT_TRUE(runAll());
    EXPECT_EQ(task(1).State, TaskState::Completed) << task(1).Progress.toStdString();
    EXPECT_EQ(readAll(TaskFilePath(task(1))), pdf);
    EXPECT_EQ(task(2).State, TaskState::Failed);
    EXPECT_EQ(task(2).Progress, u"拒绝从 HTTPS 转到不加密的 HTTP"_s);
    EXPECT_FALSE(QFile::exists(TaskFilePath(task(2))));
    EXPECT_TRUE(WaitUntil([this] { return hiddenFiles().isEmpty(); }, 5000)) << hiddenFiles().join(u' ').toStdString();
}

TEST_F(BrowserTransferTest, ACheckThatNeedsThePersonWaitsForThemAndThenTheTaskCompletes)
{
    values.DownloadMethod = 3;
    browser.setTiming({.UserCheckAfterMs = 300});
    const QByteArray pdf = PdfBody(100 * 1024, 7);
    guarded("person", Route{.Body = pdf}, u"botcheck/interactive.html"_s);
    const int position = add("person");
    QSignalSpy needed(&browser, &BrowserTransferFactory::userCheckNeeded);
    QSignalSpy over(&browser, &BrowserTransferFactory::userCheckOver);
    engine.scheduler().StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return !needed.isEmpty(); }, 20000));
    auto* page = qobject_cast<BrowserPage*>(needed.first().first().value<QWebEnginePage*>());
    ASSERT_NE(page, nullptr);
    // Waiting for the person is no stall and no failure.
    clockOffset += 400;
    QTest::qWait(1500);
    EXPECT_EQ(task(position).State, TaskState::Downloading);
    EXPECT_EQ(needed.count(), 1);

    RunInPage(*page, u"document.getElementById('verify').click(); true"_s);
    ASSERT_TRUE(WaitUntil([&] { return settled(); }, 20000));
    EXPECT_EQ(task(position).State, TaskState::Completed);
    EXPECT_EQ(readAll(TaskFilePath(task(position))), pdf);
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.first().first().value<QWebEnginePage*>(), needed.first().first().value<QWebEnginePage*>());
}

TEST_F(BrowserTransferTest, TheBrowsersMethodKeepsNoRefusalAndHoldsAHostThatAsksToSlowDown)
{
    values.DownloadMethod = 3;
    values.SecondsBetweenHostStarts = 0;
    engine.scheduler().switches().ThreadCount = 1; // the answers in the list's order
    const QByteArray busyPage = "<html><head><title>Too Many Requests</title></head><body>slow down</body></html>";
    server.route("/slow/paper.pdf", Route{.Status = 429, .Body = busyPage, .ContentType = "text/html",
                                          .Headers = {{"Retry-After", "120"}}});
    server.route("/plain/paper.pdf", Route{.Status = 403, .Body = "<html><head><title>Forbidden</title></head>"
                                                                  "<body>no</body></html>",
                                           .ContentType = "text/html"});
    server.route("/members/paper.pdf", Route{.Status = 403, .Body = "<html><head><title>Sign in</title></head>"
                                                                    "<body>please sign in</body></html>",
                                             .ContentType = "text/html"});
    const auto paper = [&](const char* folder) {
        engine.model().AddTask(server.url(u"/"_s + QLatin1StringView(folder) + u"/paper.pdf"_s),
                               QString::fromLatin1(folder), u"pdf"_s, temp.path() + u'/', {});
        return engine.list().count();
    };
    const int members = paper("members");
    const int plain = paper("plain");
    const int slow = paper("slow");
    engine.scheduler().StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return task(slow).Progress.startsWith(u"等待"_s); }, 40000))
        << task(slow).Progress.toStdString();

    EXPECT_EQ(task(members).Type, u"htm"_s) << "a sign-in page is kept, as before";
    EXPECT_EQ(task(plain).State, TaskState::Failed);
    EXPECT_EQ(task(plain).Progress, u"网站拒绝访问"_s);
    // The engine shows no headers: the host's own back-off stands in for "Retry-After".
    EXPECT_EQ(task(slow).State, TaskState::Waiting);
    EXPECT_EQ(task(slow).Progress, u"等待 10 秒"_s);
    const QStringList files = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(files, QStringList{u"members.htm"_s});
    // Nothing more goes to the host while it waits.
    const qsizetype asked = server.requests.size();
    QTest::qWait(1500);
    EXPECT_EQ(server.requests.size(), asked);
    EXPECT_TRUE(sounds.played.isEmpty());
    engine.scheduler().StopDownloads();
}

// The browser's method says why a body could not be kept, as the others do:
// a page that arrives after its folder went away fails with that reason.
TEST_F(BrowserTransferTest, APageWhoseFolderWentAwayFailsWithThatReason)
{
    values.DownloadMethod = 3;
    values.SecondsBetweenHostStarts = 0;
    const QString folder = temp.makeFolder(u"gone"_s);
    server.route("/gone/paper.pdf",
                 Route{.Body = "<html><head><title>Sign in</title></head><body>" + QByteArray(4000, 'x')
                           + "</body></html>",
                       .ContentType = "text/html", .DripBytes = 500, .DripMs = 100});
    engine.model().AddTask(server.url(u"/gone/paper.pdf"_s), u"gone"_s, u"pdf"_s, folder + u'/', {});
    engine.scheduler().StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return !server.requests.isEmpty(); }, 20000));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(WaitUntil([this] { return settled(); }, 40000));
    EXPECT_EQ(task(1).State, TaskState::Failed);
    EXPECT_EQ(task(1).Progress, u"保存文件夹不存在"_s);
}

TEST_F(BrowserTransferTest, ABodyLeftWithoutAConnectionArrivesWholeOnAFreshPage)
{
    values.DownloadMethod = 3;
    values.SecondsBetweenHostStarts = 0;
    // The first answer of each address stops after its headers (with or
    // without a part of the body) on an open connection; the next one
    // brings the paper. Only the retry on a fresh page can fetch it.
    const struct {
        const char* Folder;
        qint64 StallAfter;
    } cases[] = {{"headers-only", 0}, {"part-of-the-body", 64 * 1024}};
    QHash<QByteArray, int> asked;
    const QByteArray pdf = PdfBody(300 * 1024, 11);
    server.setHandler([&](const TestHttpServer::Request& request) -> std::optional<Route> {
        for (const auto& c : cases) {
            if (request.Target == '/' + QByteArray(c.Folder) + "/paper.pdf")
                return ++asked[c.Folder] == 1 ? Route{.Body = pdf, .StallAfter = c.StallAfter} : Route{.Body = pdf};
        }
        return std::nullopt;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = QString::fromLatin1(c.Folder);
        engine.model().AddTask(server.url(u'/' + folder + u"/paper.pdf"_s), folder, u"pdf"_s, temp.path() + u'/', {});
        const int position = engine.list().count();
        engine.scheduler().StartDownloads();
        // The engine has taken the first answer as a download: its size is known.
        ASSERT_TRUE(WaitUntil([&] { return task(position).SizeBytes == pdf.size(); }, 30000))
            << task(position).Progress.toStdString();
        QTest::qWait(1500);
        EXPECT_EQ(task(position).State, TaskState::Downloading);
        clockOffset += 31;
        ASSERT_TRUE(WaitUntil([&] { return settled(); }, 30000)) << task(position).Progress.toStdString();
        EXPECT_EQ(asked.value(c.Folder), 2);
        EXPECT_EQ(task(position).State, TaskState::Completed) << task(position).Progress.toStdString();
        EXPECT_EQ(task(position).Progress, u"100%"_s);
        EXPECT_EQ(readAll(TaskFilePath(task(position))), pdf);
        // Neither the first body's part file nor the second's stays.
        EXPECT_TRUE(WaitUntil([this] { return hiddenFiles().isEmpty(); }, 5000))
            << hiddenFiles().join(u' ').toStdString();
    }
}

} // namespace
