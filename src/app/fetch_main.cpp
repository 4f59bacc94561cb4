// paperpull-fetch: the program's engine without windows. Fetches the PDFs of
// DOIs, addresses, saved result pages and reference files with the same
// engine, host gate, naming rules and cookie jar as the download window.

#include "fetch/fetchcommandline.h"
#include "fetch/fetchinputs.h"
#include "fetch/fetchrun.h"
#include "fetch/terminalprompts.h"

#include "downloads/engine/cookiefile.h"
#include "downloads/engine/hostwaitsfile.h"
#include "program/programengine.h"
#include "ui/browser/browsertransfersondemand.h"

#include "core/appsettings.h"
#include "core/inisettingsstorage.h"
#include "core/programfolders.h"
#include "core/programnames.h"
#include "core/programvalues.h"
#include "core/startoptions.h"
#include "core/systemprobes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit codes of a run. 0 means every task arrived, and --help and --version also return it. 1
// means some task did not arrive or some input was refused. 2 covers a refused command line, an
// output folder that cannot be made, or an empty list. 3 means no task got any answer at all.
constexpr int kAllArrived = 0;
constexpr int kSomeDidNotArrive = 1;
constexpr int kBadInput = 2;
constexpr int kNothingStarted = 3;

// Sent when the windowed program never ran here to say what its browser sends.
constexpr char kFallbackUserAgent[] = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                      "Chrome/102.0.5005.177 Safari/537.36";

// Self-pipe: the signal handler writes one byte to end 1, and a QSocketNotifier on end 0 calls
// interrupt() from the event loop rather than inside the handler. It stays {-1, -1} when pipe()
// fails.
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signals = 0;

// The first Ctrl-C (or SIGTERM) asks the run to stop, through the event loop;
// a second one ends the program at once.
void onStopSignal(int)
{
    // The second stop signal ends the program at once through _exit, which is safe to call from a
    // handler where exit() is not; 130 is the status shells give a program ended by SIGINT.
    g_signals = g_signals + 1;
    if (g_signals >= 2)
        _exit(130);
    // Only write() is called here, which a handler may call. The reader ignores the byte's value,
    // and nothing useful can be done in a handler if the write fails.
    const char one = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &one, 1);
}

// QT_QPA_PLATFORM counts too, since a platform the user chose, offscreen for one, needs no
// display.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void say(const QString& text)
{
    // Messages go to stderr with the program's name in front, leaving stdout for the help and
    // version texts.
    std::fprintf(stderr, "paperpull-fetch: %s\n", qPrintable(text));
}

QByteArray readStandardInput()
{
    // If stdin cannot be opened, an empty array is returned and AddFetchInputs receives no data;
    // it gets this function as a callback, so stdin is read only when it is called.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QString readTerminalLine()
{
    // Blocks until a line or end of input arrives; at end of input the answer stays empty.
    std::string answer;
    std::getline(std::cin, answer);
    return QString::fromLocal8Bit(answer.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Parsed before QApplication exists, so help, version and refusals work without any display or
    // toolkit.
    const FetchParse parse = ParseFetchCommandLine(arguments);
    switch (parse.Do) {
    case FetchParse::Action::ShowHelp:
        std::fputs(FetchHelp().toLocal8Bit().constData(), stdout);
        return kAllArrived;
    case FetchParse::Action::ShowVersion:
        std::printf("paperpull-fetch %s\n", qPrintable(CurrentProgramVersion().text()));
        return kAllArrived;
    case FetchParse::Action::Refuse:
        say(parse.Error);
        std::fputs("Try 'paperpull-fetch --help'.\n", stderr);
        return kBadInput;
    case FetchParse::Action::Run:
        break;
    }
    const FetchCommandLine& line = parse.Line;

    // The browser, when a task needs it, runs offscreen: no display is needed.
    if (!displayAvailable())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the browser's pages need it
    // Constructed only after QT_QPA_PLATFORM may have been set, because the platform plugin is
    // chosen while QApplication is built.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(programnames::kOrganisation);
    QApplication::setApplicationName(programnames::kApplication);

    IniSettingsStorage storage;
    AppSettings settings(storage, ProgramFolder());
    ProgramValues values;
    values.loadFrom(settings);
    // Applied after the stored settings load, so command-line options override them for this run.
    ApplyFetchCommandLine(line, values);
    // An empty save folder means the current directory, and a relative one is made absolute:
    // "papers" given while in /tmp becomes /tmp/papers.
    const QString folder = QDir(values.SaveFolder.isEmpty() ? QDir::currentPath() : values.SaveFolder).absolutePath();
    if (!QDir().mkpath(folder)) {
        say(u"--out: cannot make the folder "_s + folder);
        return kBadInput;
    }
    // The engine's folder ends in a slash; `folder` keeps the form without it for the summary.
    values.SaveFolder = folder + u'/';

    const bool stdinIsInput = line.Inputs.contains(u"-"_s);
    // Prompts get a line reader only when stdin is a terminal that is not also carrying inputs
    // ("-"); otherwise they get nullptr.
    TerminalPrompts prompts(line.AllowBulk,
                            (::isatty(STDIN_FILENO) != 0 && !stdinIsInput) ? readTerminalLine : nullptr);
    // Stored by the windowed program from its browser; when it is empty, the fallback agent is
    // sent.
    const QString agent = settings.browserUserAgent();
    int exitCode = kAllArrived;
    {
        // The program's engine and sign-ins; the lists of this run are its own.
        ProgramEngine program(values, prompts, prompts, prompts,
                              {.UserAgent = agent.isEmpty() ? QString::fromLatin1(kFallbackUserAgent) : agent,
                               .CookieFile = CookieFilePath(),
                               .HostWaitsFile = HostWaitsFilePath(),
                               .HistoryFile = DefaultHistoryPath()});
        DownloadsController& engine = program.downloads();
        // The check runs before the browser starts: it prints the refusal text when there is one
        // and returns it, returning an empty string when there is nothing to refuse.
        BrowserTransfersOnDemand browser(engine, program.cookies(), [] {
            const SandboxRefusal refusal = RefuseRootWithSandbox(
                ::geteuid() == 0,
                BrowserSandboxSwitchedOff(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                                          qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")));
            if (!refusal.ForTerminal.isEmpty())
                say(refusal.ForTerminal);
            return refusal.ForTerminal;
        });

        // Each input that fails is reported and the rest are still added; any problem later raises
        // the exit code to 1.
        const FetchInputsOutcome added = AddFetchInputs(line.Inputs, engine.model(), values, readStandardInput);
        for (const FetchInputProblem& problem : added.Problems)
            say(problem.Input + u": "_s + problem.Reason);
        // An empty list returns 2 even when the problems above were already printed.
        if (engine.list().isEmpty()) {
            say(u"nothing to fetch"_s);
            return kBadInput;
        }

        FetchRunSetup setup;
        // The stored position is 0 to 5, so the default position 2 gives 3 threads when --threads
        // is absent.
        setup.Threads = line.Threads.value_or(settings.threadPosition() + 1);
        setup.Policy = line.SkipExisting ? DuplicatePolicy::Skip : DuplicatePolicyFromCaption(settings.duplicatePolicy());
        setup.Quiet = line.Quiet;
        setup.Json = line.Json;
        // Progress is drawn only when stderr is a terminal and --quiet is off.
        setup.Terminal = ::isatty(STDERR_FILENO) != 0 && !line.Quiet;
        FetchRun run(engine, setup);

        // The pipe exists before the handlers are installed, so a handler never writes to -1; if
        // pipe() fails, the default handlers stay and Ctrl-C ends the program at once.
        if (::pipe(g_signalPipe) == 0) {
            std::signal(SIGINT, onStopSignal);
            std::signal(SIGTERM, onStopSignal);
        }
        QSocketNotifier stopRequest(g_signalPipe[0], QSocketNotifier::Read);
        // The byte is read out so the notifier does not fire again for it; using &run as the
        // context ties the slot to run's lifetime.
        QObject::connect(&stopRequest, &QSocketNotifier::activated, &run, [&run] {
            char ignored = 0;
            [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &ignored, 1);
            run.interrupt();
        });

        const FetchTally tally = run.run();
        std::fputs(
            SummaryText(tally, folder, prompts.declinedAQuestion(), run.interrupted()).toLocal8Bit().constData(),
            stderr);
        bool anyAnswer = false;
        for (const DownloadTask& task : engine.list().tasks())
            anyAnswer = anyAnswer || task.SizeBytes >= 0 || ResultOf(task) != FetchResult::Failed;
        if (!anyAnswer && tally.total() > 0)
            exitCode = kNothingStarted;
        else if (!tally.allArrived() || !added.Problems.isEmpty())
            exitCode = kSomeDidNotArrive;
    }
    // The pages of browser transfers that ended go before the profile they belong to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A deletion in the first pass can post further deferred deletions; this pass handles those.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}
