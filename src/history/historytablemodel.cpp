/*
 * Shows the download history's database as a table that can be sorted and searched. Its rows are
 * ids fetched by one query, and each row's values are loaded only when a view asks for them.
 * refresh rebuilds the id list with a SELECT on arrivals, filtered by the search text and ordered
 * by the sort column, then resets the model. sort and setSearchText store their new state and call
 * refresh, and the history's changed signal calls it too. data goes through rowAt, which reads an
 * entry on first request and keeps it in a bounded cache that every refresh empties.
 */
#include "historytablemodel.h"

#include "historytexts.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// The table's column each view column sorts by; spelt by the program, never
// taken from input.
QString sortExpression(int column)
{
    // Arrived, FileState and any unlisted column fall to id. For FileState, sortByFileState then
    // regroups that id order, so rows inside each group keep their id order in the chosen
    // direction.
    switch (column) {
    case HistoryTableModel::Title: return u"title"_s;
    case HistoryTableModel::Doi: return u"doi_key"_s;
    case HistoryTableModel::Authors: return u"authors"_s;
    case HistoryTableModel::Journal: return u"journal"_s;
    case HistoryTableModel::Year: return u"year"_s;
    case HistoryTableModel::File: return u"path"_s;
    case HistoryTableModel::Size: return u"size"_s;
    default: return u"id"_s; // arrival order
    }
}

// Beyond this many remembered rows the memory is emptied: a view asks again
// for what it shows.
constexpr int kRememberedRows = 2000;

} // namespace

// Connected before the first refresh, so the model has rows as soon as it is built and resets
// whenever the history reports a change.
HistoryTableModel::HistoryTableModel(DownloadHistory& history, QObject* parent)
    : QAbstractTableModel(parent)
    , m_history(history)
{
    connect(&history, &DownloadHistory::changed, this, &HistoryTableModel::refresh);
    refresh();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions must stay in the order of the Column enum; value() gives an empty QVariant for
    // a section past the end.
    static const QStringList captions{u"标题"_s, u"DOI"_s, u"作者"_s, u"期刊"_s, u"年份"_s,
                                      u"文件"_s, u"大小"_s, u"下载时间"_s, u"文件状态"_s};
    return captions.value(section);
}

// Gives null for a row outside m_ids (idAt gives 0) or for an id the history no longer has. On a
// cache miss the entry is read and its file checked on disk once, so Intact is what the disk said
// at first view. At 2000 cached rows the whole cache is emptied before the insert, so a returned
// pointer holds only until the next miss.
const HistoryTableModel::Row* HistoryTableModel::rowAt(int row) const
{
    const qint64 id = idAt(row);
    if (id == 0)
        return nullptr;
    auto known = m_rows.constFind(id);
    if (known != m_rows.constEnd())
        return &*known;
    std::optional<HistoryEntry> entry = m_history.entry(id);
    if (!entry)
        return nullptr;
    if (m_rows.size() >= kRememberedRows)
        m_rows.clear();
    const bool intact = HistoryFileIntact({entry->Path, entry->Size});
    return &*m_rows.insert(id, Row{std::move(*entry), intact});
}

std::optional<HistoryEntry> HistoryTableModel::entryAt(int row) const
{
    const Row* r = rowAt(row);
    // The entry is copied out, so the caller's value outlives the cache.
    return r != nullptr ? std::optional<HistoryEntry>(r->Entry) : std::nullopt;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    const HistoryEntry& e = row->Entry;
    switch (role) {
    case IdRole: return e.Id;
    case PathRole: return e.Path;
    case DoiRole: return e.Doi;
    case Qt::ToolTipRole:
        if (index.column() == Title || index.column() == File)
            return QDir::toNativeSeparators(e.Path);
        return {};
    // Gives sortable raw values for Size (number), Arrived (date-time) and FileState (bool). Every
    // other column falls through to its display text.
    case RawValueRole:
        if (index.column() == Size)
            return e.Size;
        if (index.column() == Arrived)
            return e.At;
        if (index.column() == FileState)
            return row->Intact;
        [[fallthrough]];
    case Qt::DisplayRole:
        switch (index.column()) {
        case Title: return e.Title;
        case Doi: return e.Doi;
        case Authors: return e.Authors;
        case Journal: return e.Journal;
        case Year: return e.Year;
        case File: return QDir::toNativeSeparators(e.Path);
        case Size: return QString::number(e.Size);
        // Local time to the minute, e.g. a UTC arrival shown as "2024-03-05 14:07" on a machine at
        // UTC+8 would be read from 06:07 UTC.
        case Arrived: return e.At.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
        // An intact file shows an empty cell, so only the rows whose files are missing carry a
        // mark.
        case FileState: return row->Intact ? QString() : QString::fromUtf16(historytexts::kFileGone);
        default: return {};
        }
    default: return {};
    }
}

void HistoryTableModel::sort(int column, Qt::SortOrder order)
{
    // A view that turns sorting on asks for the order the model has already.
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    refresh();
}

void HistoryTableModel::setSearchText(const QString& text)
{
    // The same text again does not run the query again.
    if (text == m_search)
        return;
    m_search = text;
    refresh();
}

// Reads each entry again from the history rather than the cache and checks its file; an id whose
// entry is gone counts as gone. It is called from refresh inside the reset, so no separate signal
// is needed.
void HistoryTableModel::sortByFileState()
{
    // Whether a file is there is the disk's to say, not the table's: each
    // row's file is looked at, in the order the rows arrived.
    QList<qint64> gone;
    QList<qint64> there;
    for (const qint64 id : std::as_const(m_ids)) {
        const std::optional<HistoryEntry> e = m_history.entry(id);
        (e && HistoryFileIntact({e->Path, e->Size}) ? there : gone).append(id);
    }
    // Ascending puts intact rows first, descending puts missing ones first. E.g. ids [5,4,3] with
    // 4 missing, descending, gives [4,5,3].
    m_ids = m_sortOrder == Qt::AscendingOrder ? there + gone : gone + there;
}

void HistoryTableModel::refresh()
{
    beginResetModel();
    m_ids.clear();
    m_rows.clear();
    if (m_history.isOpen()) {
        QSqlQuery q(m_history.database());
        // The ids are read once, in order, so a forward-only query is enough.
        q.setForwardOnly(true);
        QString sql = u"SELECT id FROM arrivals"_s;
        if (!m_search.isEmpty())
            sql += u" WHERE title LIKE ? ESCAPE '\\' OR doi LIKE ? ESCAPE '\\' OR authors LIKE ? ESCAPE '\\'"
                   " OR journal LIKE ? ESCAPE '\\' OR year LIKE ? ESCAPE '\\'"_s;
        const QString direction = m_sortOrder == Qt::AscendingOrder ? u" ASC"_s : u" DESC"_s;
        // id in the same direction breaks ties, so the order is stable. The column name comes only
        // from sortExpression; the search text goes in through bound values.
        sql += u" ORDER BY "_s + sortExpression(m_sortColumn) + direction + u", id"_s + direction;
        q.prepare(sql);
        if (!m_search.isEmpty()) {
            const QString pattern = LikeAnywhere(m_search);
            // The same pattern is bound once for each of the five placeholders of the WHERE
            // clause.
            for (int i = 0; i < 5; ++i)
                q.addBindValue(pattern);
        }
        // A query that fails leaves the table empty.
        if (q.exec()) {
            while (q.next())
                m_ids.append(q.value(0).toLongLong());
        }
        if (m_sortColumn == FileState)
            sortByFileState();
    }
    endResetModel();
}
