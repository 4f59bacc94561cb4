#pragma once

#include "history/historybook.h"

#include <QHash>
#include <QString>

#include <optional>

class AnalysisList;
struct AnalysisRecord;

// The DOI of a record: the one its page showed, else the one its address names.
QString DoiOfRecord(const AnalysisRecord& record);

// What the download history says of the search's records, asked once a DOI
// and remembered until the history changes: a list of a thousand records is
// marked with a thousand look-ups, not one for every paint.
class DownloadedMarks final {
public:
    void setHistory(DownloadHistoryBook* history)
    {
        m_history = history;
        forget();
    }
    DownloadHistoryBook* history() const { return m_history; }
    void forget() { m_known.clear(); }

    // The file the history has for the record: the newest that is still
    // there, else the newest recorded; nothing when the history has none.
    struct Mark {
        QString Path;
        bool Intact = false;
    };
    std::optional<Mark> markOf(const AnalysisRecord& record) const;

private:
    DownloadHistoryBook* m_history = nullptr;
    mutable QHash<QString, std::optional<Mark>> m_known; // by DOI key
};

// "不加入已下载的文献": removes the records from row fromRow on whose paper
// the history has with its file still there; returns how many.
int LeaveOutDownloaded(AnalysisList& list, int fromRow, const DownloadedMarks& marks);
