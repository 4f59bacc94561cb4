#pragma once

#include "historytablemodel.h"

#include <QList>
#include <QObject>

class Shell;
class UserPrompts;

// The logic of the history window ("下载历史"): the window binds its search
// box, table and buttons to this; tests drive it without widgets. Rows are
// the model's rows.
class HistoryWindowController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryWindowController)

public:
    HistoryWindowController(DownloadHistory& history, UserPrompts& prompts, Shell& shell, QObject* parent = nullptr);

    HistoryTableModel& model() { return m_model; }
    DownloadHistory& history() { return m_history; }

    void search(const QString& text) { m_model.setSearchText(text); }
    // Each answers whether it did anything.
    bool openFile(int row);
    bool showInFolder(int row);
    bool copyDois(const QList<int>& rows);
    // Looks in a folder the user picks (and its subfolders) for the files of
    // the rows that are gone, by size and SHA-256; found files are the rows'
    // files from now on. Returns how many were found.
    int findMovedFiles(const QList<int>& rows);
    // Writes the rows' citations, files attached, to a file the user picks.
    bool exportRows(const QList<int>& rows);
    // Removes the rows from the history after the user agrees; the files stay.
    bool removeRows(const QList<int>& rows);

private:
    std::vector<HistoryEntry> entriesOf(const QList<int>& rows) const;

    DownloadHistory& m_history;
    HistoryTableModel m_model;
    UserPrompts& m_prompts;
    Shell& m_shell;
};
