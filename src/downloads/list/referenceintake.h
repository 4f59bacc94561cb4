#pragma once

#include "core/referenceentry.h"

#include <QList>
#include <QString>

#include <vector>

class DownloadTableModel;
struct ProgramValues;

// An entry of a reference file that did not become a task.
struct SkippedReference {
    QString Text; // its title, else its DOI or address, else "第 N 条"
    QString Reason;
};

struct ReferenceIntakeOutcome {
    int Added = 0;
    int Duplicates = 0; // listed already, or in the file more than once
    QList<SkippedReference> Skipped;

    // "加入 3 个任务，重复 1 个，未加入 2 条。"
    QString summary() const;
    // The summary, then the skipped entries one a line ("标题 — 原因"), the
    // first shownAtMost of them and "…等 N 条" for the rest.
    QString message(int shownAtMost = 20) const;
};

// Turns the entries of a reference manager's file into waiting tasks, by the
// rules pasted DOIs follow (AddressIntake): a DOI of the site, or an address
// of the site's articles or of a DOI resolver naming one, becomes the PDF on
// the site's origin; another registrant's DOI comes back with its reason. An
// entry with neither comes back too. Each task is named as the save folder
// dialog's choice names a handed-over record, and keeps the entry's citation
// for the file written beside the paper and for the list's export.
class ReferenceIntake final {
public:
    // The save folder, the site's address and the naming are values' own.
    ReferenceIntake(DownloadTableModel& model, const ProgramValues& values);

    // All new tasks reach views as one change.
    ReferenceIntakeOutcome AddEntries(const std::vector<ReferenceEntry>& entries);

private:
    DownloadTableModel& m_model;
    const ProgramValues& m_values;
};
