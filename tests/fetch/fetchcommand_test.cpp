// paperpull-fetch end to end: the command against a scripted site on
// 127.0.0.1, with settings, cookies and profile of its own.

#include "support/articlepdf.h"
#include "support/demosite.h"
#include "support/tempfolder.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

struct Outcome {
    int Status = -1;
    QString Out;
    QString Err;
};

class FetchCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // Any paper of the site: its DOI's last part seeds its bytes.
        server.setHandler([](const TestHttpServer::Request& r) -> std::optional<Route> {
            static const QRegularExpression paper(u"^/doi/pdf/10\\.1021/n(\\d+)$"_s);
            const QRegularExpressionMatch m = paper.match(QString::fromLatin1(r.Target));
            if (!m.hasMatch())
                return std::nullopt;
            return Route{.Body = PdfBody(3000, m.captured(1).toInt())};
        });
    }

    QString papers() const { return temp.filePath(u"papers"_s); }

    void startFetch(QProcess& process, const QStringList& args)
    {
        startFetchAt(process, server.url({}), QStringList{u"--pace"_s, u"0"_s} + args);
    }

    // The command against the site at siteUrl, saving into papers(), with
    // settings, cookies and history of its own.
    void startFetchAt(QProcess& process, const QString& siteUrl, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = temp.makeFolder(u"user/"_s + QString::fromLatin1(name).toLower());
            env.insert(QString::fromLatin1(name), folder);
        }
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PAPERPULL_FETCH), QStringList{u"--site"_s, siteUrl, u"--out"_s, papers()} + args);
    }

    // The server answers from this process's event loop, so the wait spins it.
    Outcome finish(QProcess& process, int timeoutMs = 90000)
    {
        process.closeWriteChannel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    Outcome fetch(const QStringList& args, const QByteArray& standardInput = {})
    {
        QProcess process;
        startFetch(process, args);
        process.write(standardInput);
        return finish(process);
    }

    QByteArray saved(const QString& name) const
    {
        QFile file(papers() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList filesInPapers() const { return QDir(papers()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TestHttpServer server;
    TempFolder temp;
};

TEST_F(FetchCommandTest, DoisArriveWholeInEveryMethodAndASecondRunAsksNothing)
{
    for (const QString& method : {u"1"_s, u"2"_s, u"3"_s}) {
        SCOPED_TRACE(method.toStdString());
        QDir(papers()).removeRecursively();
        server.requests.clear();
        const Outcome first = fetch({u"--method"_s, method, u"10.1021/n1"_s, u"doi:10.1021/n2"_s, u"-"_s},
                                    "https://doi.org/10.1021/n3\n");
        EXPECT_EQ(first.Status, 0) << first.Err.toStdString();
        EXPECT_EQ(saved(u"n1.pdf"_s), PdfBody(3000, 1));
        EXPECT_EQ(saved(u"n2.pdf"_s), PdfBody(3000, 2));
        EXPECT_EQ(saved(u"n3.pdf"_s), PdfBody(3000, 3));
        EXPECT_EQ(filesInPapers(), (QStringList{u"n1.pdf"_s, u"n2.pdf"_s, u"n3.pdf"_s}));
        EXPECT_EQ(first.Out.count(u"fetched "_s), 3) << first.Out.toStdString();
        EXPECT_TRUE(first.Err.contains(u"3 fetched, 0 already there"_s)) << first.Err.toStdString();
        // Method 3 is the browser's, offscreen: its requests say so.
        for (const TestHttpServer::Request& r : std::as_const(server.requests))
            EXPECT_EQ(r.Headers.contains("sec-fetch-mode"), method == u"3"_s) << r.Target.toStdString();

        const qsizetype asked = server.requests.size();
        const Outcome again = fetch({u"--method"_s, method, u"--skip-existing"_s, u"10.1021/n1"_s, u"10.1021/n2"_s});
        EXPECT_EQ(again.Status, 0) << again.Err.toStdString();
        EXPECT_EQ(server.requests.size(), asked);
        EXPECT_EQ(again.Out.count(u"already-there "_s), 2) << again.Out.toStdString();
    }
}

// With --si each paper brings the supporting files its article's page links:
// named after it, each of its own type, the one above the size limit skipped;
// the pages are read through the same pace as the papers.
TEST_F(FetchCommandTest, SupportingFilesArriveBesideTheirPaperOrInItsFolder)
{
    DemoSite site(QStringLiteral(PAPERPULL_FIXTURES "/site"));
    site.setOpenAccess(true);
    ASSERT_TRUE(site.listen());
    const QString vinigrol = u"10.1021/jacs.5c01001"_s;
    const QString amination = u"10.1021/jacs.5c01002"_s;
    const auto run = [&](const QStringList& extra, const QString& pace) {
        QProcess process;
        startFetchAt(process, site.url({}), QStringList{u"--pace"_s, pace} + extra + QStringList{vinigrol, amination});
        return finish(process);
    };
    const auto body = [&](const QString& doi, int index) {
        return site.supportingBody(doi, site.supportingFiles(doi).at(index));
    };

    const Outcome beside = run({u"--si"_s}, u"1"_s);
    // The file above the size limit did not arrive: status 1, as for a paper.
    EXPECT_EQ(beside.Status, 1) << beside.Err.toStdString() << beside.Out.toStdString();
    EXPECT_EQ(filesInPapers(), (QStringList{u"jacs.5c01001 SI 1.pdf"_s, u"jacs.5c01001 SI 2.cif"_s,
                                            u"jacs.5c01001 SI 3.zip"_s, u"jacs.5c01001.pdf"_s,
                                            u"jacs.5c01002 SI 1.pdf"_s, u"jacs.5c01002.pdf"_s}));
    EXPECT_EQ(saved(u"jacs.5c01001 SI 2.cif"_s), body(vinigrol, 1)) << "a crystal structure stays a .cif";
    EXPECT_EQ(saved(u"jacs.5c01001 SI 3.zip"_s), body(vinigrol, 2));
    EXPECT_EQ(saved(u"jacs.5c01002 SI 1.pdf"_s), body(amination, 0));
    EXPECT_TRUE(beside.Out.contains(u"too-large"_s)) << beside.Out.toStdString();
    EXPECT_TRUE(beside.Err.contains(u"6 fetched"_s)) << beside.Err.toStdString();
    // Each article's page was read once, after its paper, at the pace.
    QByteArrayList asked;
    for (const TestHttpServer::Request& r : std::as_const(site.server().requests))
        asked.append(r.Target);
    EXPECT_EQ(asked.count("/doi/10.1021/jacs.5c01001"), 1);
    EXPECT_EQ(asked.count("/doi/10.1021/jacs.5c01002"), 1);
    EXPECT_LT(asked.indexOf("/doi/pdf/10.1021/jacs.5c01001"), asked.indexOf("/doi/10.1021/jacs.5c01001"));

    QDir(papers()).removeRecursively();
    const Outcome inFolders = run({u"--si-folder"_s}, u"0"_s);
    EXPECT_EQ(inFolders.Status, 1) << inFolders.Err.toStdString();
    EXPECT_EQ(saved(u"jacs.5c01001/ja5c01001_si_002.cif"_s), body(vinigrol, 1));
    EXPECT_TRUE(QFile::exists(papers() + u"/jacs.5c01001/ja5c01001_si_001.pdf"_s));
    EXPECT_TRUE(QFile::exists(papers() + u"/jacs.5c01002/ja5c01002_si_001.pdf"_s));
}

// A book's table of contents saved from the site: each chapter arrives, named
// by its title, and its citation beside it is a chapter of the book.
TEST_F(FetchCommandTest, ABooksChaptersArriveAndAreCitedAsChapters)
{
    DemoSite site(QStringLiteral(PAPERPULL_FIXTURES "/site"));
    site.setOpenAccess(true);
    ASSERT_TRUE(site.listen());
    QFile toc(QStringLiteral(PAPERPULL_FIXTURES "/site/book/bk-2015-1200.html"));
    ASSERT_TRUE(toc.open(QIODevice::ReadOnly));
    const QString tocFile = temp.writeFile(u"book.html"_s, toc.readAll());
    // The saved page's addresses are the demo site's, not the scripted server's.
    QProcess run;
    startFetchAt(run, site.url({}), {u"--pace"_s, u"0"_s, u"--ris"_s, tocFile});
    const Outcome outcome = finish(run);
    EXPECT_EQ(outcome.Status, 0) << outcome.Err.toStdString() << outcome.Out.toStdString();
    int chapters = 0;
    for (auto it = site.papers().cbegin(); it != site.papers().cend(); ++it) {
        if (!it.key().startsWith(u"10.1021/bk-2015-1200."_s))
            continue;
        ++chapters;
        EXPECT_EQ(saved(it->Title + u".pdf"_s), ArticlePdf(it->Title)) << it->Title.toStdString();
        const QByteArray ris = saved(it->Title + u".ris"_s);
        EXPECT_TRUE(ris.contains("TY  - CHAP")) << ris.constData();
        EXPECT_TRUE(ris.contains("T2  - Sustainable Process Chemistry")) << ris.constData();
    }
    EXPECT_GT(chapters, 0);
}

// A paper behind the site's bot check: refused to the parallel method, it
// arrives through the browser's retry, which the command starts offscreen;
// the browser's own method gets past the check at once.
TEST_F(FetchCommandTest, APaperBehindTheBotCheckArrivesThroughTheBrowser)
{
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(PAPERPULL_FIXTURES "/botcheck/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    server.route("/cdn-cgi/challenge-platform/check.js",
                 Route{.Body = fixture("check.js"), .ContentType = "application/javascript"});
    server.route("/doi/pdf/10.1021/guarded", Route{.Body = PdfBody(5000, 4), .BotCheckPage = fixture("challenge.html")});
    for (const QString& method : {u"2"_s, u"3"_s}) {
        SCOPED_TRACE(method.toStdString());
        QDir(papers()).removeRecursively();
        const Outcome run = fetch({u"--method"_s, method, u"10.1021/guarded"_s});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(saved(u"guarded.pdf"_s), PdfBody(5000, 4));
    }
}

// With --ris each paper's citation names its DOI: renamed since, the paper is
// still known by it, and --skip-existing asks nothing for it.
TEST_F(FetchCommandTest, APaperRenamedSinceIsKnownByTheDoiItsCitationNames)
{
    ASSERT_EQ(fetch({u"--ris"_s, u"10.1021/n8"_s}).Status, 0);
    ASSERT_TRUE(QFile::exists(papers() + u"/n8.ris"_s));
    ASSERT_TRUE(QFile::rename(papers() + u"/n8.pdf"_s, papers() + u"/My paper.pdf"_s));
    ASSERT_TRUE(QFile::rename(papers() + u"/n8.ris"_s, papers() + u"/My paper.ris"_s));
    const qsizetype asked = server.requests.size();
    const Outcome again = fetch({u"--skip-existing"_s, u"https://doi.org/10.1021/N8"_s});
    EXPECT_EQ(again.Status, 0) << again.Err.toStdString();
    EXPECT_EQ(server.requests.size(), asked);
    EXPECT_EQ(again.Out.trimmed(), u"already-there  "_s + papers() + u"/My paper.pdf"_s);
}

TEST_F(FetchCommandTest, SignInPagesForeignDoisAndJsonLines)
{
    server.route("/doi/pdf/10.1021/locked",
                 Route{.Body = "<html><head><title>Sign in</title></head><body>sign in</body></html>",
                       .ContentType = "text/html"});
    const Outcome run = fetch({u"--json"_s, u"10.1021/n5"_s, u"10.1021/locked"_s, u"10.1016/j.elsewhere.1"_s});
    EXPECT_EQ(run.Status, 1);
    QHash<QString, QString> results;
    for (const QString& line : run.Out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        results.insert(object.value(u"doi"_s).toString(), object.value(u"result"_s).toString());
    }
    EXPECT_EQ(results.value(u"10.1021/n5"_s), u"fetched"_s);
    EXPECT_EQ(results.value(u"10.1021/locked"_s), u"sign-in-page"_s);
    EXPECT_EQ(results.size(), 2);
    EXPECT_TRUE(run.Err.contains(u"10.1016/j.elsewhere.1: 不是本网站的文献 (DOI 前缀 10.1016)"_s)) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(u"网页登录"_s));
}

TEST_F(FetchCommandTest, ExitStatusForBadInputAndForNothingThatCouldStart)
{
    EXPECT_EQ(fetch({u"--threads"_s, u"9"_s, u"10.1021/n1"_s}).Status, 2);
    const Outcome nothing = fetch({u"missing-file.ris"_s});
    EXPECT_EQ(nothing.Status, 2);
    EXPECT_TRUE(nothing.Err.contains(u"missing-file.ris: no such file, DOI or address"_s)) << nothing.Err.toStdString();

    // A port nobody listens on: bound, noted, let go.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = u"http://127.0.0.1:%1"_s.arg(probe.serverPort());
    probe.close();
    QProcess process;
    startFetch(process, {u"--site"_s, closed, u"10.1021/n1"_s});
    const Outcome unreachable = finish(process);
    EXPECT_EQ(unreachable.Status, 3) << unreachable.Err.toStdString();
}

// A site that asks for ten minutes gets them: the run says why it waits, and
// a run started again at once asks nothing of the site either.
TEST_F(FetchCommandTest, ASitesWaitIsSaidAndOutlivesTheRun)
{
    server.route("/doi/pdf/10.1021/busy",
                 Route{.Status = 429, .Body = "busy", .ContentType = "text/plain", .Headers = {{"Retry-After", "600"}}});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        startFetch(process, {u"10.1021/busy"_s});
        QString err;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                err += QString::fromUtf8(process.readAllStandardError());
                return err.contains(u"要求放慢下载"_s);
            },
            30000))
            << err.toStdString() << " requests: " << server.requests.size();
        QTest::qWait(300);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        const Outcome stopped = finish(process);
        EXPECT_EQ(stopped.Status, 1);
        EXPECT_EQ(server.requests.size(), 1); // the second run never asked
    }
}

TEST_F(FetchCommandTest, CtrlCStopsEveryTransferAndLeavesOnlyWholeFiles)
{
    server.route("/doi/pdf/10.1021/slow", Route{.Body = PdfBody(400000, 9), .DripBytes = 4000, .DripMs = 50});
    QProcess process;
    startFetch(process, {u"--method"_s, u"2"_s, u"10.1021/n7"_s, u"10.1021/slow"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(papers() + u"/n7.pdf"_s); }, 60000));
    // Part of the slow body is on its way when the user presses Ctrl-C.
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Outcome run = finish(process);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(filesInPapers(), QStringList{u"n7.pdf"_s});
    EXPECT_EQ(saved(u"n7.pdf"_s), PdfBody(3000, 7));
    EXPECT_TRUE(run.Err.contains(u"Stopped by the user"_s)) << run.Err.toStdString();
}

// More than 200 papers from one site within an hour: with no terminal to ask
// on, the run stops there and says how to go on; --allow-bulk goes on.
TEST_F(FetchCommandTest, ManyPapersFromOneSiteStopAtTheQuestionUnlessAllowed)
{
    QByteArray dois;
    for (int n = 1; n <= 203; ++n)
        dois += "10.1021/n" + QByteArray::number(n) + '\n';
    const Outcome stopped = fetch({u"--quiet"_s, u"--threads"_s, u"6"_s, u"-"_s}, dois);
    EXPECT_EQ(stopped.Status, 1);
    EXPECT_TRUE(stopped.Err.contains(u"200 fetched"_s)) << stopped.Err.toStdString();
    EXPECT_TRUE(stopped.Err.contains(u"3 not started"_s));
    EXPECT_TRUE(stopped.Err.contains(u"--allow-bulk"_s));
    EXPECT_EQ(stopped.Out, u""_s);

    QDir(papers()).removeRecursively();
    const Outcome allowed = fetch({u"--quiet"_s, u"--allow-bulk"_s, u"--threads"_s, u"6"_s, u"-"_s}, dois);
    EXPECT_EQ(allowed.Status, 0) << allowed.Err.toStdString();
    EXPECT_TRUE(allowed.Err.contains(u"203 fetched"_s));
}

} // namespace
