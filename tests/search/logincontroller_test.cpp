/*
 * Tests LoginController against a FakeLoginBrowser that logs each navigate, complete, read, set,
 * click and refresh, and a RecordingPrompts that keeps each message shown. A login runs as a chain
 * of steps: navigate to the trimmed address, wait for the page or for the page wait to run out,
 * read the page, fill the account and password (or find submitip in IP mode), click, wait for the
 * answer, and settle before loginRunning turns false. The tests use short LoginTiming values and
 * wait on the Qt event loop. They also cover refusals before the start, dropped repeat requests,
 * auto refresh, and which page the browser shows when the panel opens and is put away.
 */
#include "fakeloginbrowser.h"

#include "search/logincontroller.h"
#include "support/recordingprompts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fake names elements by number in its log; with this form the expected log sets 4 and 5 to
// the account and password and clicks 6.
const char* const kForm = "<form><input name=UserName><input type=password name=Password>"
                          "<input type=submit name=go></form>";

class LoginSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        browser.setPage(kForm);
        // The spaces around the address and the account are there to show that both are trimmed
        // before they reach the browser.
        login.setAddress(u" https://pubs.example.org/login "_s);
        login.setAccount(u" reader "_s);
        login.setPassword(u"s3cret"_s);
    }

    bool waitForEnd(int timeoutMs = 5000)
    {
        // Returns false if the timeout passes while a login is still running; callers wrap it in
        // ASSERT_TRUE so a hung login stops the test.
        return QTest::qWaitFor([this] { return !login.loginRunning(); }, timeoutMs);
    }

    FakeLoginBrowser browser;
    RecordingPrompts prompts;
    // The page and submit waits are long enough for the fake's quick answers to end them first,
    // while SettleMs and RefreshMs are short so that settling and auto refresh finish fast.
    LoginTiming timing{.PageWaitMs = 4000, .SubmitWaitMs = 4000, .SettleMs = 30, .RefreshMs = 20};
    // Declared after browser, prompts and timing, so it is built only once they exist, since
    // members are set up in the order they are declared.
    LoginController login{browser, prompts, timing};
};

TEST_F(LoginSequence, AccountLoginLoadsFillsSubmitsAndSettles)
{
    QSignalSpy running(&login, &LoginController::loginRunningChanged);
    QSignalSpy loading(&login, &LoginController::pageLoadingChanged);
    browser.completeAfterMs = 20;
    login.LoginToSite(false);
    // Both flags are already set when LoginToSite returns, before any event is processed.
    EXPECT_TRUE(login.loginRunning());
    EXPECT_TRUE(login.pageLoading());
    ASSERT_TRUE(waitForEnd());

    // Nothing is read before the page is there, nothing clicked before the
    // fields are filled, and the login ends only after the submit's answer.
    const QStringList expected{u"navigate https://pubs.example.org/login"_s,
                               u"complete"_s,
                               u"read"_s,
                               u"set 4=reader"_s,
                               u"set 5=s3cret"_s,
                               u"click 6"_s,
                               u"complete"_s};
    EXPECT_EQ(browser.log, expected);
    // One change to true when the login starts and one to false when it ends.
    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    ASSERT_EQ(loading.count(), 2);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(LoginSequence, ASecondRequestDuringALoginIsDropped)
{
    browser.completeAfterMs = 20;
    login.LoginToSite(true);
    // Requests made while a login runs are dropped, whatever their silent flag.
    login.LoginToSite(true);
    login.LoginToSite(false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(browser.log.count(u"navigate https://pubs.example.org/login"_s), 1);
    // Once over, the next request runs again.
    login.LoginToSite(true);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(browser.log.count(u"navigate https://pubs.example.org/login"_s), 2);
}

TEST_F(LoginSequence, APageThatNeverFinishesIsGivenUpAfterTheWait)
{
    LoginTiming shortWaits = timing;
    shortWaits.PageWaitMs = 60;
    shortWaits.SubmitWaitMs = 60;
    LoginController quick(browser, prompts, shortWaits);
    quick.setAddress(u"https://pubs.example.org/login"_s);
    quick.setAccount(u"reader"_s);
    quick.setPassword(u"s3cret"_s);
    // A value of -1 means no page ever completes, so each wait has to run out on its own.
    browser.completeAfterMs = -1;
    QElapsedTimer clock;
    clock.start();
    quick.LoginToSite(true);
    QTest::qWait(20);
    // After 20 ms the 60 ms page wait is still running, so nothing has been read yet.
    EXPECT_EQ(browser.log, QStringList{u"navigate https://pubs.example.org/login"_s}) << "read before the wait ran out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quick.loginRunning(); }, 5000));
    // The steps went on regardless: filled, clicked, waited again, settled.
    EXPECT_EQ(browser.log.count(u"click 6"_s), 1);
    // Page wait, submit wait and settle must each run in full: 60 + 60 + 30 = 150 ms at least.
    EXPECT_GE(clock.elapsed(), 60 + 60 + 30);
}

TEST_F(LoginSequence, TheSettleWaitRunsAfterTheSubmitsAnswer)
{
    LoginTiming longSettle = timing;
    longSettle.SettleMs = 300;
    LoginController slow(browser, prompts, longSettle);
    slow.setAddress(u"https://pubs.example.org/login"_s);
    slow.setAccount(u"reader"_s);
    slow.setPassword(u"s3cret"_s);
    slow.LoginToSite(true);
    // The second complete is the submit's answer; the 300 ms settle has only just begun, so the
    // login must still be running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.log.count(u"complete"_s) == 2; }, 5000));
    EXPECT_TRUE(slow.loginRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slow.loginRunning(); }, 5000));
}

TEST_F(LoginSequence, NothingToSubmitStillSettlesAndEnds)
{
    struct Case {
        const char* label;
        const char* html;
        LoginMode mode;
        QStringList afterRead;
    };
    // In each case the log stops after the read, or after a lone fill: nothing is clicked and no
    // answer is awaited, yet the login still ends. With only the password input matched, the
    // password is filled but there is no click.
    const Case cases[] = {
        {"no document", "", LoginMode::Account, {}},
        {"no matching inputs", "<input name=q><input type=submit>", LoginMode::Account, {}},
        {"one field only", "<input name=account><input name=pass><input type=submit>", LoginMode::Account,
         {u"set 4=s3cret"_s}},
        {"no submitip", "<input type=submit id=submit>", LoginMode::Ip, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the log keeps each case's expectation to its own login on the shared fixture.
        browser.log.clear();
        // An empty html string stands for a page with no document, not for parsed empty markup.
        if (*c.html == '\0')
            browser.page = DomSnapshot();
        else
            browser.setPage(c.html);
        login.setMode(c.mode);
        login.LoginToSite(true);
        ASSERT_TRUE(waitForEnd());
        const QStringList expected = QStringList{u"navigate https://pubs.example.org/login"_s, u"complete"_s, u"read"_s}
                                   + c.afterRead;
        EXPECT_EQ(browser.log, expected);
    }
}

TEST_F(LoginSequence, IpLoginClicksTheSubmitIpElementWithoutCredentials)
{
    browser.setPage("<p>Sign in by address</p><a id=submitip href='#'>IP</a>");
    // With the credentials cleared, the test shows that IP mode neither refuses nor prompts
    // without them.
    login.setAccount({});
    login.setPassword({});
    login.setMode(LoginMode::Ip);
    login.LoginToSite(false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(prompts.shown.isEmpty());
    // mid(2) skips the navigate and the page's complete.
    EXPECT_EQ(browser.log.mid(2), (QStringList{u"read"_s, u"click 4"_s, u"complete"_s}));
}

TEST_F(LoginSequence, AMissedClickWaitsForNoAnswer)
{
    LoginTiming longWait = timing;
    longWait.SubmitWaitMs = 60000;
    LoginController login2(browser, prompts, longWait);
    login2.setAddress(u"https://pubs.example.org/login"_s);
    login2.setAccount(u"reader"_s);
    login2.setPassword(u"s3cret"_s);
    // The click finds no element and is logged as missed; with a 60 s submit wait the login still
    // ends within 5 s, so a missed click waits for no answer.
    browser.clickFinds = false;
    login2.LoginToSite(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !login2.loginRunning(); }, 5000));
    EXPECT_TRUE(browser.log.contains(u"click 6 (missed)"_s));
}

TEST(LoginRefusals, MissingAddressOrCredentials)
{
    struct Case {
        const char* label;
        QString address, account, password;
        LoginMode mode;
        QString message; // empty: the login starts
    };
    const QString noAddress = u"必须先设置登录网址！"_s;
    const QString noCredentials = u"帐号登录,必须先设置登录帐号和登录密码！"_s;
    // An address of spaces counts as missing, and the address is checked first, so an IP login
    // with nothing set gets noAddress. A blank account or password refuses only an account login.
    const Case cases[] = {
        {"no address", u"  "_s, u"reader"_s, u"s3cret"_s, LoginMode::Account, noAddress},
        {"no address, IP login", {}, {}, {}, LoginMode::Ip, noAddress},
        {"no account", u"https://a.example/"_s, u" "_s, u"s3cret"_s, LoginMode::Account, noCredentials},
        {"no password", u"https://a.example/"_s, u"reader"_s, u"  "_s, LoginMode::Account, noCredentials},
        {"IP login needs no credentials", u"https://a.example/"_s, {}, {}, LoginMode::Ip, {}},
        {"all there", u"https://a.example/"_s, u"reader"_s, u"s3cret"_s, LoginMode::Account, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs loud and silent: a silent refusal still emits autoLoginRefused and starts
        // nothing, but shows no message.
        for (const bool silent : {false, true}) {
            FakeLoginBrowser browser;
            // A started login never completes here, so loginRunning can still be checked right
            // after LoginToSite.
            browser.completeAfterMs = -1;
            RecordingPrompts prompts;
            LoginController login(browser, prompts);
            login.setAddress(c.address);
            login.setAccount(c.account);
            login.setPassword(c.password);
            login.setMode(c.mode);
            QSignalSpy refused(&login, &LoginController::autoLoginRefused);
            login.LoginToSite(silent);
            const bool refusedNow = !c.message.isEmpty();
            EXPECT_EQ(login.loginRunning(), !refusedNow);
            EXPECT_EQ(refused.count(), refusedNow ? 1 : 0);
            // A refused login never touches the browser, and a started one has navigated at once.
            EXPECT_EQ(browser.log.isEmpty(), refusedNow);
            EXPECT_EQ(prompts.messages(), refusedNow && !silent ? QStringList{c.message} : QStringList{});
            if (refusedNow && !silent)
                EXPECT_EQ(prompts.shown.first().Icon, MessageIcon::Error);

            // Ticking "自动登录" asks the same, always aloud.
            RecordingPrompts tickPrompts;
            LoginController ticking(browser, tickPrompts);
            ticking.setAddress(c.address);
            ticking.setAccount(c.account);
            ticking.setPassword(c.password);
            ticking.setMode(c.mode);
            // True exactly when LoginToSite would have started.
            EXPECT_EQ(ticking.AcceptAutoLogin(), !refusedNow);
            EXPECT_EQ(tickPrompts.messages(), refusedNow ? QStringList{c.message} : QStringList{});
        }
    }
}

TEST_F(LoginSequence, LoadLoginPageWaitsForThePage)
{
    QSignalSpy loading(&login, &LoginController::pageLoadingChanged);
    browser.completeAfterMs = 30;
    login.LoadLoginPage();
    EXPECT_TRUE(login.pageLoading());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !login.pageLoading(); }, 5000));
    EXPECT_EQ(browser.log, (QStringList{u"navigate https://pubs.example.org/login"_s, u"complete"_s}));
    EXPECT_EQ(loading.count(), 2);

    login.setAddress(u"   "_s);
    // A blank address loads nothing: no navigation and no loading flag.
    login.LoadLoginPage();
    EXPECT_FALSE(login.pageLoading());
    EXPECT_EQ(browser.log.size(), 2);
}

TEST_F(LoginSequence, AutoRefreshReloadsWhileTicked)
{
    browser.completeAfterMs = 0;
    login.setAutoRefresh(true);
    // The refresh timer's interval is RefreshMs.
    EXPECT_EQ(login.refreshTimer().interval(), 20);
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser.log.count(u"refresh"_s) >= 2; }, 5000));
    login.setAutoRefresh(false);
    const qsizetype refreshes = browser.log.count(u"refresh"_s);
    // 80 ms is four refresh intervals with no new refresh once auto refresh is turned off.
    QTest::qWait(80);
    EXPECT_EQ(browser.log.count(u"refresh"_s), refreshes);
}

// The panel opened and put away: which page the sign-in browser is sent to.
TEST_F(LoginSequence, OpeningAndHidingThePanelLeaveASignInPageAlone)
{
    // The setting or state in place before the panel opens on a task.
    enum class Keep { Nothing, AutoRefresh, AutoLogin, AutoLoginRefused, SignInRunning };
    const struct {
        const char* Label;
        Keep Kept;
        QString TaskUrl;
        QStringList Shown;    // navigations when the panel opens on the task
        QStringList Released; // and when it is put away
    } cases[] = {
        {"task_page_then_blank", Keep::Nothing, u" https://pubs.example.org/doi/pdf/1 "_s,
         {u"navigate https://pubs.example.org/doi/pdf/1"_s}, {u"navigate about:blank"_s}},
        {"no_task_selected", Keep::Nothing, u""_s, {}, {u"navigate about:blank"_s}},
        {"auto_refresh_keeps_the_session", Keep::AutoRefresh, u"https://pubs.example.org/doi/pdf/1"_s, {}, {}},
        {"auto_login_keeps_it_while_shown", Keep::AutoLogin, u"https://pubs.example.org/doi/pdf/1"_s, {},
         {u"navigate about:blank"_s}},
        {"refused_auto_login_keeps_nothing", Keep::AutoLoginRefused, u"https://pubs.example.org/doi/pdf/2"_s,
         {u"navigate https://pubs.example.org/doi/pdf/2"_s}, {u"navigate about:blank"_s}},
        // A sign-in half way (the scheduler's, after a web-page result) is not broken off.
        {"sign_in_running", Keep::SignInRunning, u"https://pubs.example.org/doi/pdf/1"_s, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        FakeLoginBrowser b;
        // Pages never complete, so a login started in the SignInRunning case is still running when
        // the panel opens.
        b.completeAfterMs = -1;
        LoginController l(b, prompts, timing);
        l.setAddress(u"https://pubs.example.org/login"_s);
        // IP mode lets LoginToSite start with only an address.
        l.setMode(LoginMode::Ip);
        switch (c.Kept) {
        case Keep::Nothing: break;
        case Keep::AutoRefresh: l.setAutoRefresh(true); break;
        case Keep::AutoLogin: l.setAutoLogin(true); break;
        case Keep::AutoLoginRefused:
            l.setAutoLogin(true);
            // Without an address the login is refused, and the panel then behaves as if nothing
            // were kept.
            l.setAddress({});
            l.LoginToSite(true);
            break;
        case Keep::SignInRunning:
            l.LoginToSite(true);
            ASSERT_TRUE(l.loginRunning());
            break;
        }
        // Returns the navigations other than those to the login address and clears the log, so
        // each call sees only what happened since the last one.
        const auto navigations = [&b] {
            QStringList out = b.log.filter(u"navigate "_s);
            out.removeAll(u"navigate https://pubs.example.org/login"_s);
            b.log.clear();
            return out;
        };
        // Throws away the navigations made while setting up.
        navigations();
        // The task address is trimmed before navigating, and an empty one navigates nowhere.
        l.showTaskPage(c.TaskUrl);
        EXPECT_EQ(navigations(), c.Shown);
        l.releasePage();
        EXPECT_EQ(navigations(), c.Released);
    }
}

} // namespace
