#pragma once

#include "history/downloadhistory.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"

#include <QFile>

// A history in a scratch folder, and arrivals whose files are really there.
struct HistoryFixture {
    TempFolder temp;
    RecordingPrompts prompts;
    DownloadHistory history{prompts};
    QString path = temp.filePath(QStringLiteral("data/history.sqlite"));

    bool open() { return history.open(path); }

    // A file of bytes at relative, and the arrival that names it.
    HistoryArrival arrive(const QString& doi, const QString& title, const QString& relative,
                          const QByteArray& bytes = QByteArrayLiteral("%PDF-1.7 body"))
    {
        HistoryArrival a;
        a.Doi = doi;
        a.Title = title;
        a.Path = temp.writeFile(relative, bytes);
        a.Size = bytes.size();
        a.Sha256 = FileSha256(a.Path);
        a.At = QDateTime::currentDateTimeUtc();
        a.Url = QStringLiteral("https://pubs.example/doi/pdf/") + doi;
        a.Method = QStringLiteral("2");
        return a;
    }
};
