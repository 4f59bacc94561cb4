#pragma once

#include "core/citation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One file that arrived whole, as the history keeps it.
struct HistoryArrival {
    QString Doi;          // as the record or address had it; looked up by its key (lower case)
    QString Title;        // plain
    QString TitleMarkup;  // with the record's inline markup; empty where it had none
    QString Path;         // where the file was put
    qint64 Size = 0;
    QByteArray Sha256;    // raw digest of the file's bytes
    QDateTime At;         // when it arrived
    QString Url;          // the address it came from
    QString Method;       // "1", "2" or "3": the transfer method that fetched it
    std::optional<CitedArticle> Cited; // the citation as the record carried it
    // One of the article's supporting files (Doi and Cited are the article's):
    // kept, but never taken for the article itself.
    bool Supporting = false;
};

// A file the history names for a DOI.
struct HistoryFile {
    QString Path;
    qint64 Size = 0;
};

// What the download engine and the search ask of the history: a small
// interface, so that their tests can use a fake and they know nothing of the
// database behind it.
class DownloadHistoryBook {
public:
    virtual ~DownloadHistoryBook() = default;

    // The papers recorded for the DOI (any form of it), newest first, there
    // or not; its supporting files are not among them.
    virtual QList<HistoryFile> recordedFiles(const QString& doi) = 0;
    // A file that arrived whole goes into the history; a failed write is
    // reported once by the history itself and costs the download nothing.
    virtual void recordArrival(const HistoryArrival& arrival) = 0;
    // A file is on its way to arrival.Path (size and digest not known yet):
    // if the program is killed between putting it in place and recording
    // it, the next start records it. An arrival recorded, or a start that
    // finds no file there, forgets it.
    virtual void expectArrival(const HistoryArrival& arrival) = 0;
};

// The newest recorded file of the DOI that is still there with its recorded
// size; nothing when none is.
std::optional<HistoryFile> FileStillThere(DownloadHistoryBook& book, const QString& doi);
// The file at path has the size the history recorded for it.
bool HistoryFileIntact(const HistoryFile& file);

// The SHA-256 of the file's bytes, read in pieces; empty when it cannot be read.
QByteArray FileSha256(const QString& path);
