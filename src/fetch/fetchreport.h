#pragma once

#include <QJsonObject>
#include <QString>

struct DownloadTask;

// What became of one task of a fetch run, as the command reports it.
enum class FetchResult {
    Fetched,
    AlreadyThere,
    SignInPage, // a web page arrived instead of the paper: not signed in
    TooLarge,
    Refused,    // the site refused it, held it back too long, or its bot check won
    Failed,
    NotStarted, // still waiting when the run ended (stopped, or the bulk question said no)
};

FetchResult ResultOf(const DownloadTask& task);

// The counts of a run, by result.
struct FetchTally {
    int Fetched = 0;
    int AlreadyThere = 0;
    int SignInPages = 0;
    int TooLarge = 0;
    int Refused = 0;
    int Failed = 0;
    int NotStarted = 0;

    void count(FetchResult result);
    int total() const;
    // Every task fetched or already there.
    bool allArrived() const { return Fetched + AlreadyThere == total(); }
};

// "fetched        /papers/jacs.3c01234.pdf": one line a finished task.
QString FinishedLine(const DownloadTask& task);
// The task as one JSON object: address, DOI, file, result, bytes, reason.
QJsonObject FinishedJson(const DownloadTask& task);

// The summary after the run: the counts and the folder, and what to do next
// where something did not arrive for a reason the user can mend.
QString SummaryText(const FetchTally& tally, const QString& folder, bool bulkDeclined, bool interrupted);

// The one line a terminal shows for the whole run while it goes:
// "[12/40] 3.4 MB  1.2 MB/s  about 0:25 left". The time left is read from the
// files still to come at the pace of those done.
QString ProgressBarLine(int done, int total, qint64 bytes, double seconds);
