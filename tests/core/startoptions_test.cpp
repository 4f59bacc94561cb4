/*
 * Checks the start-up helpers. ParseStartOptions turns the argument list into an action plus a
 * home page, a verbose flag and an error text. StartOptionsHelp must name every option, and
 * LoggingRulesFor decides which logging filter rules are installed. RefuseRootWithSandbox and
 * BrowserSandboxSwitchedOff decide whether a start with the browser sandbox on is refused, and
 * ShippedFilesFolder picks the folder shipped files are read from. The table-driven tests run
 * every case and tag each failure with the case label, so one bad case does not hide the rest.
 */
#include "core/programfolders.h"
#include "core/startoptions.h"
#include "support/tempfolder.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Action = StartOptions::Action;

TEST(StartOptionsTest, TheCommandLineAsked)
{
    // The cases pin the parsing rules. A home page may follow --home-page as the next word or
    // after '=', is trimmed, must be an http or https address with a host, and the last one given
    // wins. --help ahead of an unknown option still shows help, and --version wins over an earlier
    // home page. Unknown options, stray words, a missing value or a value on --verbose refuse.
    const struct {
        const char* Label;
        QStringList Arguments;
        Action Expected;
        QString HomePage;
        // Defaults to false so only the verbose cases spell it out. A help or refused case expects
        // false even when --verbose was given, as verbose_and_help and verbose_then_stray_word
        // show.
        bool Verbose = false;
    } cases[] = {
        {"nothing", {}, Action::Run, {}},
        {"home_page", {u"--home-page"_s, u"http://127.0.0.1:8080/"_s}, Action::Run, u"http://127.0.0.1:8080/"_s},
        {"home_page_joined", {u"--home-page= https://example.org/search "_s}, Action::Run,
         u"https://example.org/search"_s},
        {"last_one_wins", {u"--home-page=http://a.test/"_s, u"--home-page"_s, u"http://b.test/"_s}, Action::Run,
         u"http://b.test/"_s},
        {"help_before_anything", {u"--help"_s, u"--bogus"_s}, Action::ShowHelp, {}},
        {"short_help", {u"-h"_s}, Action::ShowHelp, {}},
        {"version", {u"--home-page=http://a.test/"_s, u"--version"_s}, Action::ShowVersion, {}},
        {"missing_address", {u"--home-page"_s}, Action::Refuse, {}},
        {"not_a_web_address", {u"--home-page"_s, u"file:///etc/passwd"_s}, Action::Refuse, {}},
        {"no_host", {u"--home-page=http://"_s}, Action::Refuse, {}},
        {"a_bare_word", {u"--home-page=pubs.example.org"_s}, Action::Refuse, {}},
        {"unknown_option", {u"--homepage=http://a.test/"_s}, Action::Refuse, {}},
        {"stray_word", {u"http://a.test/"_s}, Action::Refuse, {}},
        {"verbose", {u"--verbose"_s}, Action::Run, {}, true},
        {"verbose_after_home_page", {u"--home-page=http://a.test/"_s, u"--verbose"_s}, Action::Run, u"http://a.test/"_s,
         true},
        {"verbose_and_help", {u"--verbose"_s, u"--help"_s}, Action::ShowHelp, {}},
        {"verbose_then_stray_word", {u"--verbose"_s, u"loud"_s}, Action::Refuse, {}},
        {"verbose_with_a_value", {u"--verbose=1"_s}, Action::Refuse, {}},
    };
    for (const auto& c : cases) {
        const StartOptions options = ParseStartOptions(c.Arguments);
        EXPECT_EQ(options.Do, c.Expected) << c.Label;
        // HomePage stays empty whenever the action is not Run, even after a valid --home-page, as
        // the version case shows.
        EXPECT_EQ(options.HomePage, c.HomePage) << c.Label;
        EXPECT_EQ(options.Verbose, c.Verbose) << c.Label;
        // An error text goes with a refusal and only with it; Run, ShowHelp and ShowVersion leave
        // it empty.
        EXPECT_EQ(options.Error.isEmpty(), c.Expected != Action::Refuse) << c.Label;
    }
}

TEST(StartOptionsTest, TheHelpNamesEveryOption)
{
    // Options are matched as plain substrings, so --home-page must appear with its URL placeholder
    // exactly as written. The later check runs simplified(), which collapses whitespace, so the
    // phrase still matches when it is wrapped across lines.
    const QString help = StartOptionsHelp();
    for (const QString& option : {u"--home-page URL"_s, u"--verbose"_s, u"--version"_s, u"--help"_s})
        EXPECT_TRUE(help.contains(option)) << option.toStdString();
    // An installed program comes without the source tree's scripts: the help
    // says where one it names lives.
    EXPECT_TRUE(!help.contains(u"tools/"_s) || help.simplified().contains(u"source tree"_s)) << help.toStdString();
}

// Decides what the terminal shows on every start: the engine's info and debug
// lines only with --verbose, or as the user's own logging rules say; its
// warnings and the program's own messages always.
TEST(StartOptionsTest, TheBrowserEnginesStartUpDiagnosticsOnlyWhenAsked)
{
    const struct {
        const char* Label;
        bool Verbose;
        bool UserRules;
        bool EngineInfo;
    } cases[] = {
        {"plain_start", false, false, false},
        {"verbose", true, false, true},
        {"users_own_rules", false, true, true}, // none of the program's: the user's decide
        {"both", true, true, true},
    };
    for (const auto& c : cases) {
        // Rules come back empty when verbose is asked or the user has rules of their own, leaving
        // those in force. Only a plain start gets rules, and those silence the engine's info
        // lines.
        const QString rules = LoggingRulesFor(c.Verbose, c.UserRules);
        EXPECT_EQ(rules.isEmpty(), c.Verbose || c.UserRules) << c.Label;
        // Each case installs its own rules over the previous ones, so the cases do not depend on
        // their order.
        QLoggingCategory::setFilterRules(rules);
        const QLoggingCategory engine("qt.webenginecontext");
        EXPECT_EQ(engine.isInfoEnabled(), c.EngineInfo) << c.Label;
        EXPECT_FALSE(engine.isDebugEnabled()) << c.Label; // the toolkit's own default
        EXPECT_TRUE(engine.isWarningEnabled()) << c.Label;
        // Warnings from other engine categories, and the default category's info and warnings,
        // must survive the program's rules. The rules therefore cannot switch everything off.
        EXPECT_TRUE(QLoggingCategory("qt.webengine.compositor").isWarningEnabled()) << c.Label;
        EXPECT_TRUE(QLoggingCategory::defaultCategory()->isInfoEnabled()) << c.Label;
        EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled()) << c.Label;
    }
    // Filter rules are global to the process; clearing them keeps the last case's rules from
    // reaching the tests that run after this one.
    QLoggingCategory::setFilterRules({});
}

TEST(StartOptionsTest, RootWithTheBrowsersSandboxOnIsRefusedWithAReason)
{
    // Going by the test's name, the first flag is running as root and the second is the sandbox
    // having been switched off. Only root with the sandbox still on is refused.
    EXPECT_TRUE(RefuseRootWithSandbox(false, false).ForTerminal.isEmpty());
    EXPECT_TRUE(RefuseRootWithSandbox(true, true).ForTerminal.isEmpty()); // switched off knowingly
    const SandboxRefusal refusal = RefuseRootWithSandbox(true, false);
    // The refusal comes as two texts, one for the terminal and one for a window. Both name the
    // environment variable that switches the sandbox off, and the terminal text also points to
    // starting as a normal user.
    EXPECT_TRUE(refusal.ForTerminal.contains(u"normal user"_s));
    EXPECT_TRUE(refusal.ForTerminal.contains(u"QTWEBENGINE_DISABLE_SANDBOX=1"_s));
    EXPECT_TRUE(refusal.ForWindow.contains(u"QTWEBENGINE_DISABLE_SANDBOX=1"_s));

    // The sandbox counts as off when the first flag is set, or when the flags string holds
    // --no-sandbox as a whole word among others. A longer word that begins with it, as in the next
    // case, does not count.
    EXPECT_TRUE(BrowserSandboxSwitchedOff(true, {}));
    EXPECT_TRUE(BrowserSandboxSwitchedOff(false, u"--disable-gpu --no-sandbox"_s));
    EXPECT_FALSE(BrowserSandboxSwitchedOff(false, u"--no-sandboxes"_s));
    EXPECT_FALSE(BrowserSandboxSwitchedOff(false, {}));
}

TEST(ShippedFilesFolderTest, InstalledUnderShareElseBesideTheExecutable)
{
    TempFolder temp;
    const QString bin = temp.makeFolder(u"usr/bin"_s);
    // Installed: bin/ with share/paperpull/ beside it.
    EXPECT_EQ(ShippedFilesFolder(bin), bin); // not yet: share/paperpull is missing
    const QString share = temp.makeFolder(u"usr/share/paperpull"_s);
    // Once share/paperpull exists beside bin's parent, it is chosen over the executable's own
    // folder.
    EXPECT_EQ(ShippedFilesFolder(bin), share);
    // A build tree's folder is not called bin, whatever lies beside it.
    const QString build = temp.makeFolder(u"build/src/app"_s);
    // This is the same share/paperpull placement relative to the parent, so only the folder's name
    // tells the two layouts apart.
    temp.makeFolder(u"build/src/share/paperpull"_s);
    EXPECT_EQ(ShippedFilesFolder(build), build);
}

} // namespace
