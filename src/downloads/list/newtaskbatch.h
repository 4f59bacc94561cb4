#pragma once

#include "core/citation.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class DownloadList;
class DownloadTableModel;

// A waiting task about to be listed.
struct NewTask {
    QString Url;
    QString Name;
    QString Type;
    std::optional<CitedArticle> Cited;
};

// The tasks one intake adds, gathered first and listed together as one
// change. A task is a duplicate, counted and left out, when its address is
// listed, when its DOI is one a listed task's address names (whichever
// origin of the site that address has), or when the batch holds it already.
class NewTaskBatch final {
public:
    explicit NewTaskBatch(const DownloadList& list);

    // doiKey: doi::Key of the DOI the task fetches; empty for an address that
    // names none. False for a duplicate.
    bool take(NewTask task, const QString& doiKey = {});

    int duplicates() const { return m_duplicates; }

    // Lists the tasks taken, saved to folder, as one model change; how many
    // went in.
    int addTo(DownloadTableModel& model, const QString& folder) const;

private:
    const DownloadList& m_list;
    QSet<QString> m_listedDois;
    QSet<QString> m_taken; // DOI keys, or addresses where there is no DOI
    QList<NewTask> m_tasks;
    int m_duplicates = 0;
};
