#pragma once

#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/programcookiejar.h"
#include "history/downloadhistory.h"
#include "search/searchresults.h"

#include <QString>

class Shell;
class SoundPlayer;
class UserPrompts;
struct ProgramValues;

// Where the program keeps what lasts from run to run; an empty path keeps
// nothing (a command's own run, a benchmark).
struct ProgramEngineSetup {
    QString UserAgent{};      // the browser's, sent by every transfer
    QString CookieFile{};     // the sign-ins every browser and transfer shares
    QString DownloadListFile{};
    QString AnalysisListFile{};
    QString HostWaitsFile{};  // what each site asked to wait, kept over a restart
    QString HistoryFile{};    // every paper that arrived, by DOI, across folders and runs
};

// What the program is besides its windows, built once before any of them,
// by the windowed program and by the command without windows alike: the
// cookie jar every transfer and browser shares, the one download engine
// (its HTTP layer, transfer factories, list and scheduler) and the search's
// analysis list, each list with its saver, and the download history the
// scheduler asks before a start and tells of every whole file, and the
// search's list marks its records by. Windows and commands get
// references; nothing owns a second copy. The browser's transfers are given
// to the engine by the caller, since they need the browser engine.
class ProgramEngine final {
    Q_DISABLE_COPY_MOVE(ProgramEngine)

public:
    ProgramEngine(ProgramValues& values, UserPrompts& prompts, Shell& shell, SoundPlayer& sounds,
                  const ProgramEngineSetup& setup);
    ~ProgramEngine();

    ProgramCookieJar& cookies() { return m_cookies; }
    DownloadsController& downloads() { return m_downloads; }
    SearchResults& results() { return m_results; }
    // Open only when a history file was given and could serve.
    DownloadHistory& history() { return m_history; }

private:
    // The jar first: the engine's transfers use it until they go.
    ProgramCookieJar m_cookies;
    DownloadsController m_downloads;
    // After the engine: it reports through the engine's queued prompts, since
    // a file arrives inside a transfer's handler.
    DownloadHistory m_history;
    SearchResults m_results;
};
