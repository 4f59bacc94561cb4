/*
 * Runs the search window, the cover and the download window against a local test server. The
 * server serves three result pages of three articles each, linked first to second to third. Each
 * test gets a program run from the fixture's windows(). openSearch shows the search window and
 * waits for the first page to finish loading. The tests cover adding every page, hand-off to the
 * download window, extracting ticked entries, stopping a run, address prompts, when the cover
 * returns, leaving the program, version notices and lists kept between runs.
 */
#include "windowfixture.h"

#include "downloads/list/downloadtablemodel.h"
#include "ui/browser/webbrowserview.h"
#include "ui/browser/websearchbrowser.h"
#include "ui/fcover.h"
#include "ui/ffiledownload.h"
#include "ui/fwebsearch.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

// Wraps a body fragment in a full HTML document served as text/html; every result route is built
// through it.
Route page(const QByteArray& body)
{
    Route route;
    route.Body = "<html><head><title>ACS Publications: results</title></head><body>" + body + "</body></html>";
    route.ContentType = "text/html";
    return route;
}

// A result page of the current layout with three articles, linking to the next page.
QByteArray results(int first, const QByteArray& next)
{
    // Produces articles first to first+2; for first=4 the DOIs are 10.1021/jacs.4c04, 4c05 and
    // 4c06, and the titles end in Part 4, 5 and 6.
    QByteArray html;
    for (int n = first; n < first + 3; ++n) {
        const QByteArray number = QByteArray::number(n);
        html += "<div class='issue-item'><input type='checkbox' name='doi' value='10.1021/jacs.4c0" + number
            + "'><h3 class='issue-item_title'><a href='/doi/10.1021/jacs.4c0" + number
            + "'>Selective Catalysis, Part " + number + "</a></h3></div>";
    }
    // An empty next leaves out the next-page link, so the third page is the last one reachable.
    if (!next.isEmpty())
        html += "<a class='pagination__btn--next' title='Next Page' href='" + next + "'>Next</a>";
    return html;
}

class SearchWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The chain 1→2→3 gives nine articles numbered 1 to 9, which the add-all test counts.
        server.route("/results/1", page(results(1, "/results/2")));
        server.route("/results/2", page(results(4, "/results/3")));
        server.route("/results/3", page(results(7, {})));
    }

    fWebSearch* openSearch(MainWindows& w)
    {
        w.showSearchWindow();
        fWebSearch* search = w.searchWindow();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void; callers check the returned pointer themselves.
        EXPECT_NE(search, nullptr);
        if (search != nullptr)
            EXPECT_TRUE(WaitUntil([&] { return search->browser().url().path() == u"/results/1"_s
                                                   && !search->browser().Busy(); }));
        return search;
    }
};

TEST_F(SearchWindowTest, AllPagesThenTheHandOffReachesTheDownloadWindow)
{
    MainWindows& w = windows(server.url(u"/results/1"_s));
    w.start();
    fWebSearch* search = openSearch(w);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), u"ACS数据检索分析 - Paperpull"_s);
    EXPECT_TRUE(find<QCheckBox>(search, u"Check2"_s)->isChecked());
    EXPECT_FALSE(w.cover().isVisible());

    find<QPushButton>(search, u"Command4"_s)->click();
    // Add-all pages through the site asynchronously, so the test polls for the run to end,
    // allowing up to 60 s.
    ASSERT_TRUE(WaitUntil([&] { return !search->controller().addAllRunning(); }, 60000));
    auto* list = find<QTableView>(search, u"ListView1"_s);
    // Three pages of three give 9 rows; row index 8 is the last article, Part 9.
    ASSERT_EQ(list->model()->rowCount(), 9);
    EXPECT_EQ(find<QLabel>(search, u"Label1"_s)->text(), u"9"_s);
    EXPECT_EQ(list->model()->index(8, 0).data().toString(), u"Selective Catalysis, Part 9"_s);

    // With rows selected, "分析下载" pops up the analysis menu.
    list->selectRow(0);
    // With a row selected, Command2 opens the analysis menu instead of handing off at once.
    find<QPushButton>(search, u"Command2"_s)->click();
    auto* analyse = search->findChild<QMenu*>(u"mnuAnalyse"_s);
    ASSERT_NE(analyse, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return analyse->isVisible(); }, 2000));
    // The menu is hidden and its action is triggered directly, not by a click inside the popup.
    analyse->hide();
    for (QAction* action : analyse->actions()) {
        if (action->text() == u"分析选中项"_s)
            action->trigger();
    }
    ASSERT_TRUE(WaitUntil([&] { return w.downloadWindow() != nullptr && w.downloadWindow()->isVisible(); }, 10000));
    // Only the single selected record reaches the download list.
    EXPECT_EQ(w.downloadWindow()->engine().list().count(), 1);
    // Without a selection every record goes.
    list->clearSelection();
    // With nothing selected, the same button hands off every record without the menu.
    find<QPushButton>(search, u"Command2"_s)->click();
    ASSERT_TRUE(WaitUntil([&] { return w.downloadWindow()->engine().list().count() == 9; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return w.downloadWindow() != nullptr && w.downloadWindow()->isVisible(); }, 10000));
    const DownloadList& tasks = w.downloadWindow()->engine().list();
    ASSERT_EQ(tasks.count(), 9);
    // TaskAt counts from 1, as the last test shows where TaskAt(2) is the second task added. The
    // PDF address is the article link with /doi/ turned into /doi/pdf/, and the referer is the
    // results page.
    EXPECT_EQ(tasks.TaskAt(1)->Name, u"Selective Catalysis, Part 1"_s);
    EXPECT_EQ(tasks.TaskAt(1)->Url, server.url(u"/doi/pdf/10.1021/jacs.4c01"_s));
    EXPECT_EQ(tasks.TaskAt(1)->Referer, server.url(u"/results/1"_s));
    // The folder comes from the fixture's SaveFolder, trailing slash included.
    EXPECT_EQ(tasks.TaskAt(1)->Folder, temp.path() + u'/');
    // The save-folder prompt ran once for each of the two hand-offs.
    EXPECT_EQ(saveFolder.asked, 2);
    search->raise();
    QTest::qWait(400); // the page is painted a moment after it is complete
    savePicture(*search, u"fwebsearch"_s);
}

TEST_F(SearchWindowTest, OnlyTickedEntriesAndAStopMidRun)
{
    MainWindows& w = windows(server.url(u"/results/1"_s));
    fWebSearch* search = openSearch(w);
    ASSERT_NE(search, nullptr);
    // A box ticked through the page counts under "只提取网页勾选项".
    auto& browser = static_cast<WebSearchBrowser&>(search->browser().searchBrowser());
    const DomSnapshot shown = ReadNow(browser);
    const std::vector<int> boxes = shown.getElementsByTagName(u"INPUT"_s);
    // One checkbox per article; boxes[1] belongs to the second article.
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_TRUE(ClickNow(browser, boxes[1], u"INPUT"_s));
    // With Check1 on, Command9 takes only entries ticked on the page, so exactly one row appears.
    find<QCheckBox>(search, u"Check1"_s)->setChecked(true);
    find<QPushButton>(search, u"Command9"_s)->click();
    ASSERT_TRUE(WaitUntil([&] { return search->findChild<QTableView*>(u"ListView1"_s)->model()->rowCount() == 1; }));
    // Unticked again so the add-all run below is not limited to ticked entries.
    find<QCheckBox>(search, u"Check1"_s)->setChecked(false);

    auto* addAll = find<QPushButton>(search, u"Command4"_s);
    addAll->click();
    // The run has already started when click() returns, and the button shows other text while it
    // runs.
    EXPECT_TRUE(search->controller().addAllRunning());
    EXPECT_NE(addAll->text(), u"加入全部到列表"_s);
    addAll->click(); // the same button stops the run
    ASSERT_TRUE(WaitUntil([&] { return !search->controller().addAllRunning(); }, 60000));
    // Stopped early, the run collects fewer than the nine rows a full run gives.
    EXPECT_LT(search->findChild<QTableView*>(u"ListView1"_s)->model()->rowCount(), 9);
    EXPECT_EQ(addAll->text(), u"加入全部到列表"_s);
}

TEST_F(SearchWindowTest, AnAddressInCapitalsWithHttpsAllowsScriptDialogs)
{
    MainWindows& w = windows(server.url(u"/results/1"_s));
    fWebSearch* search = openSearch(w);
    ASSERT_NE(search, nullptr);
    // The two answers are used in order by the two OpenAddress calls. The first is an HTTPS
    // address in capitals with padding spaces; the second is a plain server address.
    prompts.textAnswers = {u"  HTTPS://127.0.0.1:1/  "_s, server.url(u"/results/2"_s)};
    search->OpenAddress();
    EXPECT_FALSE(find<QCheckBox>(search, u"Check2"_s)->isChecked());
    EXPECT_FALSE(search->browser().isSilent());
    search->OpenAddress();
    EXPECT_TRUE(find<QCheckBox>(search, u"Check2"_s)->isChecked());
    EXPECT_TRUE(WaitUntil([&] { return search->browser().url().path() == u"/results/2"_s; }));
}

TEST_F(SearchWindowTest, CoverComesBackOnlyWhenTheLastMainWindowCloses)
{
    MainWindows& w = windows(server.url(u"/results/1"_s));
    w.start();
    fCover& cover = w.cover();
    // Command1 on the cover opens the search window; pressing it again after showCover must reuse
    // the same window.
    find<QPushButton>(&cover, u"Command1"_s)->click();
    fWebSearch* first = w.searchWindow();
    cover.showCover();
    find<QPushButton>(&cover, u"Command1"_s)->click();
    EXPECT_EQ(w.searchWindow(), first); // one search window, never two

    w.ShowDownloadWindow();
    first->close();
    // The cover stays hidden while any main window is still open.
    EXPECT_FALSE(cover.isVisible()); // the download window is still open
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // gone, not just hidden
    ASSERT_EQ(w.searchWindow(), nullptr);
    fFileDownload* download = w.downloadWindow();
    ASSERT_NE(download, nullptr);
    download->close();
    // Closing the last main window brings the cover back.
    EXPECT_TRUE(cover.isVisible());
    savePicture(cover, u"fcover"_s);
}

// Either main window may close first; the cover comes back with the last,
// even when both close in one turn (the first not yet deleted).
TEST_F(SearchWindowTest, CoverComesBackAfterBothMainWindowsCloseInEitherOrder)
{
    // Each order runs in a fresh program run, so state from the first pass cannot leak into the
    // second.
    for (const bool downloadFirst : {true, false}) {
        SCOPED_TRACE(downloadFirst ? "download window first" : "search window first");
        MainWindows& w = windows(server.url(u"/results/1"_s)); // a run of its own
        w.start();
        w.showSearchWindow();
        w.ShowDownloadWindow();
        // The cast gives the conditional operator a common QWidget* type.
        QWidget* first = downloadFirst ? static_cast<QWidget*>(w.downloadWindow()) : w.searchWindow();
        QWidget* last = downloadFirst ? static_cast<QWidget*>(w.searchWindow()) : w.downloadWindow();
        ASSERT_TRUE(first->close());
        EXPECT_FALSE(w.cover().isVisible());
        ASSERT_TRUE(last->close());
        EXPECT_TRUE(w.cover().isVisible());
        // Deletes the closed windows before the next pass resets the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SearchWindowTest, LeavingTheProgramClosesEveryWindowAtOnce)
{
    MainWindows& w = windows(server.url(u"/results/1"_s));
    w.start();
    w.showSearchWindow();
    w.ShowDownloadWindow();
    // A waiting task would make the download window ask; leaving asks nothing.
    w.downloadWindow()->engine().model().AddTask(u"https://pubs.example.org/doi/pdf/x"_s, u"x"_s, u"pdf"_s,
                                                 temp.path(), {});
    // The spy confirms programEnded fires exactly once.
    QSignalSpy ended(&w, &MainWindows::programEnded);
    w.cover().showCover();
    find<QPushButton>(&w.cover(), u"Command3"_s)->click();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(w.searchWindow(), nullptr);
    EXPECT_EQ(w.downloadWindow(), nullptr);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(SearchWindowTest, VersionNoticeFromTheServer)
{
    const struct {
        const char* Label;
        Route Answer;
        QString Notice; // "" = none
        bool NetworkMessage;
    } cases[] = {
        {"newer", Route{.Body = "  99.0.0 ", .ContentType = "text/plain"}, u"有最新版本：V99.0.0"_s, false},
        {"older", Route{.Body = "0.0.1", .ContentType = "text/plain"}, u""_s, false},
        {"server_error", Route{.Status = 500, .Body = "oops", .ContentType = "text/plain"}, u""_s, true},
    };
    for (const auto& c : cases) {
        // The route is replaced for each case and the recorded shell calls are cleared, so each
        // case sees only its own answer.
        server.route("/Paperpull/newver.txt", c.Answer);
        shell.calls.clear();
        MainWindows& w = windows(server.url(u"/results/1"_s), server.url(u"/"_s));
        w.start();
        auto* notice = find<QLabel>(&w.cover(), u"Label2"_s);
        // The wait stops at the first sign of an answer; the extra 300 ms then lets the label
        // settle before it is read.
        const bool answered = WaitUntil([&] {
            return notice->isVisible() || w.cover().findChild<QWidget*>(u"NetworkNotice"_s) != nullptr
                || server.requests.size() > 0;
        }, 5000);
        ASSERT_TRUE(answered) << c.Label;
        QTest::qWait(300);
        EXPECT_EQ(notice->isVisible() ? notice->text() : QString(), c.Notice) << c.Label;
        EXPECT_EQ(w.cover().findChild<QWidget*>(u"NetworkNotice"_s) != nullptr, c.NetworkMessage) << c.Label;
        // The shell is asked to open the /Paperpull/ page only in the cases that show a notice.
        EXPECT_EQ(shell.calls.contains(u"openAddress "_s + server.url(u"/Paperpull/"_s)), !c.Notice.isEmpty())
            << c.Label;
        // Clearing the requests keeps the next case's wait from succeeding on an old request.
        server.requests.clear();
    }
}

} // namespace

TEST_F(SearchWindowTest, BothListsAreThereAgainWhenTheirWindowsReopen)
{
    // Both files sit in the temp folder, which outlives the two runs in this test.
    const QString downloadList = temp.filePath(u"downloads.dat"_s);
    const QString analysisList = temp.filePath(u"analysis.dat"_s);
    MainWindows* w = &windows(server.url(u"/results/1"_s), {}, downloadList, analysisList);
    w->start();
    fWebSearch* search = openSearch(*w);
    ASSERT_NE(search, nullptr);
    // Adds the first page's three records to the analysis list.
    search->controller().AddCurrentPage();
    const QAbstractItemModel* records = find<QTableView>(search, u"ListView1"_s)->model();
    ASSERT_TRUE(WaitUntil([&] { return records->rowCount() > 0; }));
    const QString firstTitle = records->index(0, 0).data().toString();
    const int recordCount = records->rowCount();

    w->ShowDownloadWindow();
    DownloadTableModel& tasks = w->downloadWindow()->engine().model();
    tasks.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/a"_s, u"a"_s, u"pdf"_s, temp.path() + u'/', {});
    tasks.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/b"_s, u"b"_s, u"pdf"_s, temp.path() + u'/', {});
    // The second task is marked Downloading directly; the next run must read it back as Waiting.
    tasks.list().TaskAt(2)->State = TaskState::Downloading; // as if the program ended mid-transfer
    // Tells the model about the direct edit so the change is seen and saved.
    tasks.taskChanged(2);

    search->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w->searchWindow(), nullptr);
    // The list belongs to the program, not to the window: opened again in
    // the same run, the window shows the same records.
    search = openSearch(*w);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(find<QTableView>(search, u"ListView1"_s)->model()->rowCount(), recordCount);
    search->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w->searchWindow(), nullptr);
    // Leaving the program takes the download window down without closing it
    // (a close would stop the transfer first); its list is saved all the same.
    w->cover().showCover();
    find<QPushButton>(&w->cover(), u"Command3"_s)->click();
    ASSERT_EQ(w->downloadWindow(), nullptr);

    // The next run reads both lists back.
    w = &windows(server.url(u"/results/1"_s), {}, downloadList, analysisList);
    w->start();
    search = openSearch(*w);
    ASSERT_NE(search, nullptr);
    records = find<QTableView>(search, u"ListView1"_s)->model();
    ASSERT_EQ(records->rowCount(), recordCount);
    EXPECT_EQ(records->index(0, 0).data().toString(), firstTitle);
    // Label1 shows the number of records read back.
    EXPECT_EQ(find<QLabel>(search, u"Label1"_s)->text(), QString::number(recordCount));
    w->ShowDownloadWindow();
    const DownloadList& list = w->downloadWindow()->engine().list();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.TaskAt(2)->Name, u"b"_s);
    EXPECT_EQ(list.TaskAt(2)->State, TaskState::Waiting);
    EXPECT_TRUE(prompts.shown.isEmpty()); // nothing asked, nothing to report: both files were good
}
