#pragma once

#include "history/historybook.h"

#include "core/doi.h"

#include <QHash>

// A history in memory: what the scheduler asked and what it told.
struct FakeHistoryBook final : DownloadHistoryBook {
    QList<HistoryFile> recordedFiles(const QString& doi) override
    {
        asked.append(doi);
        return files.value(doi::Key(doi));
    }
    void recordArrival(const HistoryArrival& arrival) override { arrivals.append(arrival); }
    void expectArrival(const HistoryArrival& arrival) override { expected.append(arrival); }

    QHash<QString, QList<HistoryFile>> files; // by DOI key
    QStringList asked;
    QList<HistoryArrival> arrivals;
    QList<HistoryArrival> expected;
};
