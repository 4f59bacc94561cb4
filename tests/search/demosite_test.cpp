// The demo site is what tools/demo and the end-to-end tests stand on: its
// pages must read with the program's own rules, and its server must keep the
// papers for signed-in readers as a journal site does.

#include "searchfakes.h"

#include "search/analysiscontroller.h"
#include "search/analysislist.h"
#include "search/extraction.h"
#include "search/htmlsnapshot.h"
#include "search/loginform.h"
#include "core/doi.h"
#include "support/demosite.h"
#include "support/fakehistorybook.h"
#include "support/tempfolder.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// PAPERPULL_FIXTURES must expand to a string literal, since it is joined to "/site" by literal
// concatenation; the DemoSite serves pages from that folder.
const QString kSite = QStringLiteral(PAPERPULL_FIXTURES "/site");

// One HTTP reply split at the first blank line: Status comes from the status line, Head is
// everything before the blank line and Body everything after it.
struct Answer {
    int Status = 0;
    QByteArray Head; // status line and headers
    QByteArray Body;
};

// One request, as raw as a test wants it (extra header lines included).
Answer get(DemoSite& site, const QString& target, const QByteArray& extraHeaders = {})
{
    // The wait below ends only once the socket is unconnected, so each request needs its own
    // socket and relies on the server closing the connection after its answer; a connection kept
    // open would make every call wait the full ten seconds.
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, site.server().port());
    QByteArray whole;
    // A connection not made within two seconds gives a default Answer with Status 0 and empty
    // parts, which the callers' status checks then report.
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n");
    // The server answers in the event loop of this thread: wait on it, not on the socket.
    QTest::qWaitFor([&] {
        // Reading inside the predicate drains the socket while the event loop runs, instead of
        // leaving the whole reply buffered until the close.
        whole += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 10000);
    // Bytes that arrived together with the close are read once more after the wait.
    whole += socket.readAll();
    // The head ends at the first CRLF CRLF, and the body starts four bytes later, just past that
    // blank line.
    const qsizetype end = whole.indexOf("\r\n\r\n");
    Answer answer{0, whole.left(end), whole.mid(end + 4)};
    // In "HTTP/1.1 404 Not Found" the bytes from index 9 to 11 are "404". A short or empty reply
    // converts to 0.
    answer.Status = whole.mid(9, 3).toInt();
    return answer;
}

// Gives the name=value pair of the first Set-Cookie header without its attributes: "Set-Cookie:
// sid=abc; Path=/" gives "sid=abc". It is empty when no cookie is set, which the sign-in tests
// read as a refused sign-in.
QByteArray cookieOf(const Answer& answer)
{
    // Head lines end in CRLF, so splitting on LF leaves a trailing CR that trimmed() removes. The
    // match ignores case, and 11 is the length of "set-cookie:".
    for (const QByteArray& line : answer.Head.split('\n')) {
        if (line.toLower().startsWith("set-cookie:"))
            return line.mid(11).trimmed().split(';').front();
    }
    return {};
}

// Each test gets a fresh DemoSite. SetUp fails the test when the site cannot listen, so no test
// goes on to talk to a server that is not there.
class DemoSiteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site.listen()); }

    // Reads the page at target as the search window would, following the next
    // links; returns the pages' addresses.
    QStringList walk(const QString& target, AnalysisList& list)
    {
        QStringList pages;
        QString address = site.url(target);
        // At most ten pages, so a next link that leads back to an earlier page cannot hang the
        // test; the layouts below expect three pages at most.
        while (!address.isEmpty() && pages.size() < 10) {
            pages.append(address);
            // get connects to the site's port itself, so the request target is the address with
            // its scheme and host removed, which leaves the path and query.
            const Answer answer = get(site, QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
            EXPECT_EQ(answer.Status, 200) << address.toStdString();
            const DomSnapshot page = SnapshotFromHtml(answer.Body, address);
            // Every page must yield at least one entry. ExtractPage counts entries that are
            // already in the list too, so a page repeating earlier papers still passes this check.
            EXPECT_GT(ExtractPage(page, {}, list), 0) << address.toStdString();
            const int next = FindNextLink(page);
            // FindNextLink gives an element index, or a negative number when there is none. The
            // Href is already absolute, resolved against the address passed to SnapshotFromHtml,
            // and an empty address ends the loop.
            address = next >= 0 ? page.element(next)->Href : QString();
        }
        return pages;
    }

    // Serves the fixture folder; SetUp starts it listening before each test.
    DemoSite site{kSite};
};

TEST_F(DemoSiteTest, EveryLayoutReadsThreePagesOfPapersTheSiteHas)
{
    const struct {
        const char* Label;
        QString Start;
        int Pages;
        int Papers;
        QString Source;
        QString Book = {}; // the book every record is a chapter of; "" for articles
    } cases[] = {
        {"current", u"/action/doSearch?AllField=catalysis"_s, 3, 9, u"ACS"_s},
        {"articlebox", u"/layouts/articlebox-1.html"_s, 3, 6, u"ACS"_s},
        {"chapterbox", u"/layouts/chapterbox-1.html"_s, 3, 6, u"ACSbook"_s},
        {"resultlist", u"/layouts/resultlist-1.html"_s, 3, 6, u"ACS"_s},
        {"issue", u"/toc/jdemo-4-1.html"_s, 1, 3, u"ACS"_s},
        {"book", u"/doi/book/10.1021/bk-2015-1200"_s, 1, 6, u"ACS"_s, u"Sustainable Process Chemistry"_s},
    };
    // Each layout starts from an empty list, so Pages counts the addresses that walk visited and
    // Papers counts only the records from this case's pages.
    for (const auto& c : cases) {
        AnalysisList list;
        EXPECT_EQ(walk(c.Start, list).size(), c.Pages) << c.Label;
        ASSERT_EQ(list.count(), c.Papers) << c.Label;
        for (const AnalysisRecord& record : list.records()) {
            EXPECT_EQ(record.Source, c.Source) << c.Label;
            EXPECT_EQ(record.FileType, u"pdf"_s) << c.Label;
            // The address leads to a paper of the catalogue, under its own title.
            QString doi = QUrl(record.ArticleUrl).path().section(u"/doi/pdf/"_s, 1);
            if (doi.endsWith(u".pdf"_s))
                doi.chop(4);
            ASSERT_TRUE(site.papers().contains(doi)) << c.Label << " " << record.ArticleUrl.toStdString();
            EXPECT_EQ(site.papers().value(doi).Title, record.Title) << c.Label;
            // Articles carry an empty BookTitle; only the book contents case expects the book's
            // title on every record.
            EXPECT_EQ(record.Meta.BookTitle, c.Book) << c.Label;
        }
    }
}

TEST_F(DemoSiteTest, PapersAreForSignedInReadersOnly)
{
    const QString paper = u"/doi/pdf/10.1021/jacs.5c01001"_s;
    // Before sign-in the paper's address still answers 200, but with an HTML page linking to the
    // sign-in page. A client must tell from the content type whether it got the file.
    const Answer before = get(site, paper);
    EXPECT_EQ(before.Status, 200);
    EXPECT_TRUE(before.Head.contains("text/html"));
    EXPECT_TRUE(before.Body.contains("/action/showLogin"));

    // The sign-in page fills and submits with the program's own rules.
    const Answer form = get(site, u"/action/showLogin"_s);
    const DomSnapshot login = SnapshotFromHtml(form.Body, site.url(u"/action/showLogin"_s));
    // Plans an account sign-in with user name and password both "demo". The two fills are the two
    // credential fields, and SubmitIndex is the button to press.
    const LoginFormPlan plan = PlanAccountLogin(login, u"demo"_s, u"demo"_s);
    EXPECT_EQ(plan.Fills.size(), 2u);
    EXPECT_GE(plan.SubmitIndex, 0);
    // The same page also offers the IP sign-in button that the "ip" case below uses.
    EXPECT_GE(IpLoginButton(login), 0);

    const struct {
        const char* Label;
        QString Target;
        bool SignsIn;
    } logins[] = {
        {"account", u"/action/doLogin?username=demo&password=demo"_s, true},
        {"wrong_password", u"/action/doLogin?username=demo&password=guess"_s, false},
        {"ip", u"/action/ipLogin"_s, true},
    };
    // Each sign-in is its own request, and its cookie is sent back by hand, so no state carries
    // over from one case to the next.
    for (const auto& l : logins) {
        const QByteArray cookie = cookieOf(get(site, l.Target));
        // A refused sign-in sets no cookie at all; that is how the wrong password case is told
        // apart from the others.
        EXPECT_EQ(!cookie.isEmpty(), l.SignsIn) << l.Label;
        if (cookie.isEmpty())
            continue;
        const Answer after = get(site, paper, "Cookie: " + cookie + "\r\n");
        EXPECT_EQ(after.Status, 200) << l.Label;
        EXPECT_TRUE(after.Head.contains("application/pdf")) << l.Label;
        // The body must be a whole PDF: the header first, the end-of-file marker last, and the
        // paper's title drawn as text in between.
        EXPECT_TRUE(after.Body.startsWith("%PDF-1.4")) << l.Label;
        EXPECT_TRUE(after.Body.trimmed().endsWith("%%EOF")) << l.Label;
        EXPECT_TRUE(after.Body.contains("(Total Synthesis of Vinigrol by Radical Cyclization) Tj")) << l.Label;
    }
}

TEST_F(DemoSiteTest, TheLargePaperAndTheBotCheck)
{
    // IP sign-in needs no credentials, and the cookie it gives serves as the member cookie for the
    // rest of the test.
    const QByteArray member = cookieOf(get(site, u"/action/ipLogin"_s));
    ASSERT_FALSE(member.isEmpty());
    const Answer large = get(site, u"/doi/pdf/10.1021/jacs.5c01005"_s, "Cookie: " + member + "\r\n");
    // kLargeSize only bounds the body from below; the next check holds the paper above 10 MiB
    // whatever kLargeSize is.
    EXPECT_GE(large.Body.size(), DemoSite::kLargeSize);
    EXPECT_GT(large.Body.size(), 10 * 1024 * 1024); // above the program's default limit
    EXPECT_TRUE(large.Body.startsWith("%PDF-"));

    // This paper sits behind a bot check. It needs both the demo_clearance cookie and a
    // Sec-Fetch-Mode: navigate header, and the four cases show that either one alone still gets
    // 403.
    const QString guarded = u"/doi/pdf/10.1021/jdemo.4c00901"_s;
    const struct {
        const char* Label;
        QByteArray Headers;
        int Status;
    } cases[] = {
        {"signed_in_plain_client", "Cookie: " + member + "\r\n", 403},
        {"cleared_plain_client", "Cookie: " + member + "; demo_clearance=passed\r\n", 403},
        {"browser_without_clearance", "Cookie: " + member + "\r\nSec-Fetch-Mode: navigate\r\n", 403},
        {"cleared_browser", "Cookie: " + member + "; demo_clearance=passed\r\nSec-Fetch-Mode: navigate\r\n", 200},
    };
    for (const auto& c : cases) {
        const Answer answer = get(site, guarded, c.Headers);
        EXPECT_EQ(answer.Status, c.Status) << c.Label;
        // A refused request gets a full challenge page rather than an empty 403, so the program's
        // tests see the page a browser would see.
        if (c.Status == 403) {
            EXPECT_TRUE(answer.Body.contains("<title>Just a moment...</title>")) << c.Label;
            EXPECT_TRUE(answer.Body.contains("/cdn-cgi/challenge-platform/")) << c.Label;
        }
    }
    // Nothing outside the pages is served: not the catalogue, not a path out of the folder.
    EXPECT_EQ(get(site, u"/articles.tsv"_s).Status, 404);
    // A literal ".." in the target is refused.
    EXPECT_EQ(get(site, u"/../CMakeLists.txt"_s).Status, 404);
    // Percent-encoded dots are refused as well, so decoding the target cannot reach a path above
    // the served folder.
    EXPECT_EQ(get(site, u"/%2e%2e/%2e%2e/pages/gbk.html"_s).Status, 404);
}

TEST_F(DemoSiteTest, TheSearchListMarksPapersTheHistoryHasAndAddingLeavesThemOut)
{
    const Answer page = get(site, u"/action/doSearch?AllField=catalysis"_s);
    ASSERT_EQ(page.Status, 200);
    AnalysisList list;
    AnalysisTableModel model{list};
    FakeBrowser browser;
    // The fake browser's one page is the search page fetched above, and AddCurrentPage reads from
    // it.
    browser.pages = {{page.Body}};
    ProgramValues values;
    // No prompt for a save folder, and at first downloaded papers are not left out, so every entry
    // becomes a row and the marks can be checked on each.
    values.PromptSaveFolder = false;
    values.LeaveOutDownloaded = false;
    FakeSaveFolder saveFolder{values};
    FakeDownloadWindow downloads;
    RecordingPrompts prompts;
    AnalysisController controller{model, browser, values, saveFolder, downloads.model, downloads, prompts};
    controller.AddCurrentPage();
    ASSERT_GE(list.count(), 3);

    // The history has the first paper with its file, and the second whose file is gone.
    TempFolder temp;
    FakeHistoryBook history;
    const QString there = temp.writeFile(u"papers/first.pdf"_s, "%PDF-1.7 first");
    // History entries are keyed by doi::Key of the record's DOI. The size 14 is the length of the
    // bytes written to the file.
    history.files.insert(doi::Key(DoiOfRecord(*list.at(0))), {{there, 14}});
    // This entry points at a file that was never written, so the model must report it as moved or
    // deleted.
    history.files.insert(doi::Key(DoiOfRecord(*list.at(1))), {{temp.filePath(u"papers/gone.pdf"_s), 99}});
    ASSERT_FALSE(DoiOfRecord(*list.at(0)).isEmpty());
    model.setHistory(&history);
    const auto mark = [&](int row, int role) {
        return model.index(row, AnalysisTableModel::History).data(role);
    };
    // Both rows carry the same downloaded mark. The tooltip tells them apart: row 0 shows the
    // file's path, and row 1 says the file is gone.
    EXPECT_EQ(mark(0, Qt::DisplayRole).toString(), u"已下载"_s);
    EXPECT_EQ(mark(0, Qt::ToolTipRole).toString(), there);
    EXPECT_EQ(mark(1, Qt::DisplayRole).toString(), u"已下载"_s);
    EXPECT_TRUE(mark(1, Qt::ToolTipRole).toString().endsWith(u"（文件已移动或删除）"_s));
    // A file that is gone still counts as downloaded for DownloadedRole.
    EXPECT_TRUE(model.index(1, 0).data(AnalysisTableModel::DownloadedRole).toBool());
    for (int row = 2; row < list.count(); ++row) {
        EXPECT_EQ(mark(row, Qt::DisplayRole).toString(), QString()) << row;
        EXPECT_FALSE(model.index(row, 0).data(AnalysisTableModel::DownloadedRole).toBool()) << row;
    }
    // Asked once a DOI, not once a paint.
    const qsizetype asked = history.asked.size();
    for (int i = 0; i < 5; ++i)
        mark(0, Qt::DisplayRole);
    EXPECT_EQ(history.asked.size(), asked);

    // "不加入已下载的文献": the paper whose file is there stays out; the one whose file is gone comes in.
    const int all = list.count();
    const QString kept = list.at(1)->ArticleUrl;
    const QString leftOut = list.at(0)->ArticleUrl;
    // The list is cleared through changeAll so the model stays in step with it. browser.current is
    // rewound so that AddCurrentPage reads the same page again.
    model.changeAll([](AnalysisList& l) { l.clear(); });
    values.LeaveOutDownloaded = true;
    browser.current = 0;
    controller.AddCurrentPage();
    // Only the paper whose file is still on disk is left out. The one whose file is gone comes
    // back in, and the hidden-entries text counts the one left out.
    EXPECT_EQ(list.count(), all - 1);
    EXPECT_FALSE(list.contains(leftOut));
    EXPECT_TRUE(list.contains(kept));
    EXPECT_EQ(controller.hiddenEntriesText(), u"（未加入已下载：1）"_s);
}

} // namespace
