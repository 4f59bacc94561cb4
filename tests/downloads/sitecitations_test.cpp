/*
 * Checks how the engine uses the site's citation export after each paper downloads: one request
 * per paper, only a good RIS answer fills fields the result page left empty, and sign-in pages,
 * garbage, a record for another DOI or a 429 change nothing. The fixture serves each paper's PDF
 * and answers export requests by DOI from answers, recording every asked DOI and referer. The
 * engine's pacing clock is the test's now, so host-gate waits move only when a test advances it.
 * runAll starts housekeeping, then downloads, then waits for papers and citations to finish.
 */
#include "listfixture.h"
#include "schedulerfakes.h"

#include "core/programvalues.h"
#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/sitecitations.h"
#include "support/testhttpserver.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

// The site's citation export as the engine asks it for each paper it
// downloaded, against a local server that answers with RIS, a sign-in page,
// "slow down" and garbage; the engine's clock is the test's.
class SiteCitationsTest : public ::testing::Test, public ListFixture {
protected:
    SiteCitationsTest()
    {
        // The server must be listening before url() below gives a usable address.
        EXPECT_TRUE(server.listen());
        // Points the engine at the local server, so export requests reach the handler below.
        values.SiteAddress = server.url(QString());
        values.CitationsFromSite = true;
        // Zero pacing between starts on one host; the gate test raises it to 2.
        values.SecondsBetweenHostStarts = 0;
        values.BrowserFallback = false;
        // Fixes the scheduler's wall clock so every run sees the same moment.
        engine.scheduler().setUtcClock([] { return QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::UTC); });
        // Papers download one at a time.
        engine.scheduler().switches().ThreadCount = 1;
        // Only the export path is handled here; other paths fall through to the PDF routes added
        // by paper().
        server.setHandler([this](const TestHttpServer::Request& request) -> std::optional<Route> {
            const QUrl url(QString::fromLatin1(request.Target));
            if (url.path() != u"/action/downloadCitation"_s)
                return std::nullopt;
            const QUrlQuery query(url);
            const QString doi = query.queryItemValue(u"doi"_s, QUrl::FullyDecoded);
            asked.append(doi);
            referers.append(QString::fromLatin1(request.Headers.value("referer")));
            EXPECT_EQ(query.queryItemValue(u"include"_s), u"abs"_s);
            EXPECT_EQ(query.queryItemValue(u"format"_s), u"ris"_s);
            EXPECT_EQ(query.queryItemValue(u"direct"_s), u"true"_s);
            // A DOI with no entry in answers gets a 404.
            return answers.value(doi, Route{.Status = 404, .Body = "not here", .ContentType = "text/plain"});
        });
    }

    // A paper from a result page that showed its title, authors and pages.
    int paper(const QString& doi)
    {
        // The PDF lives under /doi/pdf/, while the referer expected later is the article page
        // under /doi/.
        const QString target = u"/doi/pdf/"_s + doi;
        server.route(target.toLatin1(), Route{.Body = PdfBody(3000)});
        // Names follow the next position, so the first paper is p1 and the third is p3.
        const QString name = u"p"_s + QString::number(engine.list().count() + 1);
        engine.model().AddTask(server.url(target), name, u"pdf"_s, temp.path(), {});
        CitedArticle cited;
        cited.Title = u"Paper "_s + doi;
        cited.Url = server.url(target);
        cited.Meta.Doi = doi;
        cited.Meta.Authors = {u"Ana García"_s};
        cited.Meta.Pages = u"99"_s;
        // AddTask appends, so the new task sits at position count(); positions start at 1. Pages
        // "99" is what later tests expect to survive the RIS SP/EP values.
        engine.list().TaskAt(engine.list().count())->Cited = cited;
        return engine.list().count();
    }

    // Returns a reference into the task itself, valid only while that task stays in the list.
    const Citation& citationOf(int position) { return engine.list().TaskAt(position)->Cited->Meta; }

    void runAll()
    {
        engine.scheduler().startHousekeeping();
        engine.scheduler().StartDownloads();
        // Citation requests follow finished papers, so settled tasks alone are not enough; the
        // wait also needs the citation queue idle.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine.list().AllTasksSettled() && engine.siteCitations().idle(); }, 20000));
    }

    TestHttpServer server;
    // Engine clock in seconds; only the gate test moves it, by 2.
    double now = 36000;
    ProgramValues values;
    FakeSounds sounds;
    // Keys are the DOIs as the handler decodes them from the query.
    QHash<QString, Route> answers; // by DOI
    QStringList asked;
    QStringList referers;
    // Declared last so values, sounds and now exist before the engine is built and outlive it.
    DownloadsController engine{values, prompts, shell, sounds, {.UserAgent = u"PaperpullTest"_s, .Clock = [this] { return now; }}};
};

QByteArray risOf(const QString& doi)
{
    // A provider line precedes TY, and SP/EP give 1234–1240, which must not replace the page's
    // pages.
    return ("Provider: Example\r\n\r\nTY  - JOUR\r\nTI  - A <i>title</i>\r\nAU  - García, Ana\r\nDO  - " + doi.toUtf8()
            + "\r\nSP  - 1234\r\nEP  - 1240\r\nSN  - 0002-7863\r\nPB  - Example Chemical Society\r\n"
              "KW  - sulfate\r\nKW  - transport\r\nAB  - Sulfate crosses the membrane.\r\nER  - \r\n");
}

TEST_F(SiteCitationsTest, TheAnswerFillsWhatThePageDidNotShowAndOddAnswersChangeNothing)
{
    const int good = paper(u"10.1021/a1"_s);
    const int signIn = paper(u"10.1021/a2"_s);
    const int garbage = paper(u"10.1021/a3"_s);
    const int other = paper(u"10.1021/a4"_s);
    const int slow = paper(u"10.1021/a5"_s);
    // The record's DOI differs from the asked one only in case, yet this paper is expected to be
    // filled.
    answers.insert(u"10.1021/a1"_s, Route{.Body = risOf(u"10.1021/A1"_s), .ContentType = "application/x-research-info-systems"});
    answers.insert(u"10.1021/a2"_s, Route{.Body = "<html><head><title>Sign in</title></head><body><form>"
                                                  "<input type=password name=p></form></body></html>",
                                          .ContentType = "text/html"});
    // The explicit length of 15 keeps the embedded NUL bytes in the body.
    answers.insert(u"10.1021/a3"_s, Route{.Body = QByteArray("\x00\xff\x13garbage TY  - \x01", 15), .ContentType = "text/plain"});
    // A well-formed record for a different DOI; the paper must stay unchanged.
    answers.insert(u"10.1021/a4"_s, Route{.Body = risOf(u"10.1021/zz9"_s), .ContentType = "text/plain"});
    // Retry-After 120 should close the host for more than 100 seconds, checked at the end.
    answers.insert(u"10.1021/a5"_s, Route{.Status = 429, .Body = "slow down", .ContentType = "text/html",
                                          .Headers = {{"Retry-After", "120"}}});
    // Counts completion signals; only the good paper should raise one.
    QSignalSpy completed(&engine.siteCitations(), &SiteCitations::citationCompleted);
    runAll();

    // One request a paper, never a second, with the article's page as referring page.
    EXPECT_EQ(asked, (QStringList{u"10.1021/a1"_s, u"10.1021/a2"_s, u"10.1021/a3"_s, u"10.1021/a4"_s, u"10.1021/a5"_s}));
    // The referer is the article page, not the PDF URL that was downloaded.
    EXPECT_EQ(referers.front(), server.url(u"/doi/10.1021/a1"_s));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0][0].toInt(), good);

    const Citation& filled = citationOf(good);
    EXPECT_EQ(filled.Abstract, u"Sulfate crosses the membrane."_s);
    EXPECT_EQ(filled.Issn, u"0002-7863"_s);
    EXPECT_EQ(filled.Keywords, (QStringList{u"sulfate"_s, u"transport"_s}));
    EXPECT_EQ(filled.Publisher, u"Example Chemical Society"_s);
    EXPECT_EQ(filled.Pages, u"99"_s) << "what the page showed stays";
    EXPECT_EQ(filled.Authors, QStringList{u"Ana García"_s});
    // Every odd answer leaves the citation as the page showed it and the paper Completed.
    for (const int unchanged : {signIn, garbage, other, slow}) {
        SCOPED_TRACE(unchanged);
        EXPECT_TRUE(citationOf(unchanged).Abstract.isEmpty());
        EXPECT_TRUE(citationOf(unchanged).Issn.isEmpty());
        EXPECT_EQ(citationOf(unchanged).Pages, u"99"_s);
        EXPECT_EQ(engine.list().TaskAt(unchanged)->State, TaskState::Completed) << "a citation fails no paper";
    }
    // The host's "slow down" holds it like any transfer's would.
    EXPECT_GT(engine.scheduler().hostGate().waitSeconds(u"127.0.0.1"_s), 100);

}

// The citation beside a paper, written when it arrived, is written again with
// what the site added.
TEST_F(SiteCitationsTest, TheCitationBesideThePaperTakesWhatTheSiteAdded)
{
    // With the file written beside the paper, the rewrite must carry the abstract and ISSN.
    values.CitationBesideFile = true;
    const int good = paper(u"10.1021/b1"_s);
    answers.insert(u"10.1021/b1"_s, Route{.Body = risOf(u"10.1021/b1"_s), .ContentType = "text/plain"});
    runAll();
    const DownloadTask& task = *engine.list().TaskAt(good);
    // The citation file sits in the task's folder as its name plus .ris.
    QFile beside(task.Folder + task.Name + u".ris"_s);
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly)) << beside.fileName().toStdString();
    const QByteArray text = beside.readAll();
    EXPECT_TRUE(text.contains("AB  - Sulfate crosses the membrane.")) << text.constData();
    EXPECT_TRUE(text.contains("SN  - 0002-7863")) << text.constData();
}

TEST_F(SiteCitationsTest, ARequestWaitsForItsTurnAtTheHostGate)
{
    // Two seconds between starts on one host, so the export must wait after the paper's start.
    values.SecondsBetweenHostStarts = 2;
    answers.insert(u"10.1021/b1"_s, Route{.Body = risOf(u"10.1021/b1"_s), .ContentType = "text/plain"});
    const int only = paper(u"10.1021/b1"_s);
    engine.scheduler().startHousekeeping();
    engine.scheduler().StartDownloads();
    // Waits only for the paper; the citation request is meant to still be pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.list().AllTasksSettled(); }, 10000));
    // The paper started at this second: the export waits for the pace.
    QTest::qWait(1200);
    // Real time passes but the engine clock has not, so the gate still holds the request.
    EXPECT_TRUE(asked.isEmpty());
    // Moving the clock by the full pace opens the gate.
    now += 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() && engine.siteCitations().idle(); }, 5000));
    EXPECT_EQ(citationOf(only).Issn, u"0002-7863"_s);
}

TEST_F(SiteCitationsTest, NothingIsAskedWithTheOptionOff)
{
    // Option off: the paper downloads but the export is never asked.
    values.CitationsFromSite = false;
    paper(u"10.1021/c1"_s);
    runAll();
    // A short extra wait so a late request would still be recorded.
    QTest::qWait(50);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
