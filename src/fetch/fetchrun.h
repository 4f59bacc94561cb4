#pragma once

#include "fetchreport.h"

#include "downloads/list/savenaming.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <vector>

class DownloadsController;

struct FetchRunSetup {
    int Threads = 6;
    DuplicatePolicy Policy = DuplicatePolicy::Rename;
    bool Quiet = false;    // no line a task
    bool Json = false;     // a JSON object a task instead of a line
    bool Terminal = false; // standard error is a terminal: a progress bar there
};

// One run of the engine over its list, without windows: starts every task,
// reports each as it ends (a line, or a JSON object, on standard output) and
// the whole run on a terminal's one bar, and ends once every task is settled
// or nothing more will start.
class FetchRun final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FetchRun)

public:
    FetchRun(DownloadsController& engine, FetchRunSetup setup, std::FILE* out = stdout, std::FILE* bar = stderr);

    // Runs the event loop until the run is over; what became of the tasks.
    FetchTally run();

    // Ctrl-C: every transfer stops (their bodies go, no half file stays) and
    // nothing more starts; the run ends once they are gone.
    void interrupt();
    bool interrupted() const { return m_interrupted; }

private:
    // Reports the tasks that settled since the last look, and ends the run
    // when nothing is running and nothing more will start.
    void look();
    void drawBar();
    // A run that waits for a site says why, or it would look hung.
    void sayHostWait(const QString& text);
    void clearBar();

    DownloadsController& m_engine;
    FetchRunSetup m_setup;
    std::FILE* m_out;
    std::FILE* m_bar;
    std::vector<bool> m_reported;
    int m_reportedCount = 0;
    qint64 m_bytesDone = 0;
    bool m_interrupted = false;
    bool m_barShown = false;
    QElapsedTimer m_clock;
    QTimer m_lookTimer;
};
