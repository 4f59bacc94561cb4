/*
 * Reads the command line and makes start-up decisions. ParseStartOptions walks the arguments in
 * order: help or version ends parsing at once with that action, --verbose sets a flag, --home-page
 * in either spelling takes a web address, and anything else refuses the command line with a
 * reason. The other functions give the help text, the logging rules to set, whether to refuse a
 * root start with the browser's sandbox on, and whether that sandbox was switched off.
 */
#include "startoptions.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

StartOptions refuse(const QString& why)
{
    // A refusal carries no home page, only the reason shown to the user.
    return StartOptions{StartOptions::Action::Refuse, {}, why};
}

// Only a page the browser can show and the site's links can be resolved
// against: a web address with a host.
bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

} // namespace

StartOptions ParseStartOptions(const QStringList& arguments)
{
    StartOptions options;
    // Arguments are handled in order, so "--help" after a bad argument never takes effect, and a
    // later --home-page replaces an earlier one.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == u"--help"_s || arg == u"-h"_s)
            return StartOptions{StartOptions::Action::ShowHelp, {}, {}};
        if (arg == u"--version"_s)
            return StartOptions{StartOptions::Action::ShowVersion, {}, {}};
        if (arg == u"--verbose"_s) {
            options.Verbose = true;
            continue;
        }
        QString page;
        if (arg == u"--home-page"_s) {
            // The next argument is taken as the page whatever it is: "--home-page --verbose" fails
            // the address check below rather than setting the flag.
            if (i + 1 >= arguments.size())
                return refuse(u"--home-page needs an address"_s);
            page = arguments[++i];
        } else if (arg.startsWith(u"--home-page="_s)) {
            // 12 is the length of "--home-page=", so the rest of the argument is the page.
            page = arg.sliced(12);
        } else if (arg.startsWith(u'-')) {
            return refuse(u"unknown option "_s + arg);
        } else {
            return refuse(u"unexpected argument "_s + arg);
        }
        // The page is trimmed before the check and stored trimmed.
        page = page.trimmed();
        if (!isWebAddress(page))
            return refuse(u"--home-page wants an http or https address, not \""_s + page + u'"');
        options.HomePage = page;
    }
    return options;
}

QString StartOptionsHelp()
{
    return u"usage: paperpull [--home-page URL] [--verbose]\n"
           "Finds and fetches journal articles: search the site in the search window,\n"
           "hand the articles to the download window, and let it fetch the PDFs.\n"
           "\n"
           "  --home-page URL  open URL, an http or https address, in the search window\n"
           "                   instead of the site's home page: a copy of the site, such\n"
           "                   as the demo site that tools/demo in Paperpull's source\n"
           "                   tree serves and opens this way\n"
           "  --verbose        also print the browser engine's start-up diagnostics\n"
           "                   (QT_LOGGING_RULES, when set, decides instead)\n"
           "  --version        print the program's version and exit\n"
           "  -h, --help       print this help and exit\n"
           "\n"
           "Exit status: 0 when the program ended normally, 2 for a wrong command line,\n"
           "3 when there is no display to open the windows on, 4 when started by root\n"
           "with the browser's sandbox on.\n"_s;
}

QString LoggingRulesFor(bool verbose, bool userHasLoggingRules)
{
    // An empty result means no rules are set: with --verbose, or with rules the user set, the
    // engine's diagnostics stay as they are.
    if (verbose || userHasLoggingRules)
        return {};
    return u"qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"_s;
}

SandboxRefusal RefuseRootWithSandbox(bool runningAsRoot, bool sandboxSwitchedOff)
{
    // Refuses only a start as root with the sandbox on; otherwise both messages are empty.
    if (!runningAsRoot || sandboxSwitchedOff)
        return {};
    return {u"the browser's sandbox cannot run as root. Start Paperpull as a normal user, or, knowing that "
            u"web pages then run unconfined, set QTWEBENGINE_DISABLE_SANDBOX=1."_s,
            u"浏览器的沙盒不能以 root 身份运行。请以普通用户身份启动 Paperpull；"
            u"或者在明白网页将不受沙盒限制的前提下，设置环境变量 QTWEBENGINE_DISABLE_SANDBOX=1。"_s};
}

bool BrowserSandboxSwitchedOff(bool disableSandboxSet, const QString& chromiumFlags)
{
    // The flag must be a whole blank-separated word of the flags: "--no-sandbox" counts,
    // "--no-sandbox=1" does not.
    return disableSandboxSet || chromiumFlags.split(u' ', Qt::SkipEmptyParts).contains(u"--no-sandbox"_s);
}
