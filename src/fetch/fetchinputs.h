#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DownloadTableModel;
struct ProgramValues;

// An input, or a line or entry of one, that gave no task.
struct FetchInputProblem {
    QString Input;  // as given, with the line ("refs.txt:3") where it had several
    QString Reason;
};

struct FetchInputsOutcome {
    int Added = 0;
    int Duplicates = 0;
    QList<FetchInputProblem> Problems;
};

// Turns the command's inputs into waiting tasks in the values' save folder:
// DOIs and addresses (through the same rules as pasted ones), saved result
// pages (read as the search window reads the pages it shows, their links
// resolved against the site), reference managers' exports (RIS, BibTeX,
// CSL-JSON: each entry with its citation, named by the naming rules), and
// other files with DOIs and addresses (the lines without either passed over),
// "-" being standard input, whose every line counts. All new tasks reach the list as one change an input.
FetchInputsOutcome AddFetchInputs(const QStringList& inputs, DownloadTableModel& tasks, const ProgramValues& values,
                                  const std::function<QByteArray()>& readStandardInput);
