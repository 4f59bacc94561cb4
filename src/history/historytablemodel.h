#pragma once

#include "downloadhistory.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The history window's table: a view on the database, not a copy of it. It
// holds the ids of the rows the search finds, in the chosen order, and reads
// a row's values only when a view asks for them (a few hundred at a time at
// most), so a history of a hundred thousand files opens as fast as a short one.
class HistoryTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryTableModel)

public:
    enum Column { Title, Doi, Authors, Journal, Year, File, Size, Arrived, FileState, ColumnCount };
    enum Role { IdRole = Qt::UserRole + 1, PathRole, DoiRole, RawValueRole };

    explicit HistoryTableModel(DownloadHistory& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Rows whose title, DOI, authors, journal or year hold the text (letter
    // case of Latin letters ignored); all rows for an empty text.
    void setSearchText(const QString& text);
    QString searchText() const { return m_search; }

    qint64 idAt(int row) const { return row >= 0 && row < m_ids.size() ? m_ids.at(row) : 0; }
    std::optional<HistoryEntry> entryAt(int row) const;
    // The rows are read again (the database changed under the view).
    void refresh();

private:
    struct Row {
        HistoryEntry Entry;
        bool Intact = false; // the file is there with its recorded size
    };
    const Row* rowAt(int row) const;
    void sortByFileState();

    DownloadHistory& m_history;
    QString m_search;
    int m_sortColumn = Arrived;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    QList<qint64> m_ids;
    // The rows a view has asked for since the last refresh; a few screens' worth.
    mutable QHash<qint64, Row> m_rows;
};
