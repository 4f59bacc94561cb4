/*
 * Shows a DownloadList, which it does not own, as a Qt table model. Row r is list position r + 1,
 * columns are the task's text fields, and custom roles give the raw state, byte counts and
 * outcome. Each change made through the model wraps the list change in Qt's insert, reset or
 * dataChanged notifications. Progress updates gather as positions in a set and go out at most once
 * per timer interval, merged into ranges of adjacent rows.
 */
#include "downloadtablemodel.h"

#include "supportingtasks.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

DownloadTableModel::DownloadTableModel(DownloadList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{
    // The timer is single-shot, and taskProgressed starts it only when it is idle. A burst of
    // progress calls therefore gives one repaint kProgressRepaintMs after the first call.
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kProgressRepaintMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &DownloadTableModel::flushProgress);
}

int DownloadTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : m_list.count();
}

int DownloadTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadTableModel::data(const QModelIndex& index, int role) const
{
    // Once checkIndex passes, the row lies inside the list, so TaskAt cannot return null here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DownloadTask& task = *m_list.TaskAt(index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case Name: return TaskNameToolTip(task);
        case Type: return task.Type;
        case Size: return task.Size;
        case Received: return task.Received;
        case Progress: return task.Progress;
        case Folder: return task.Folder;
        case ColumnB: return task.ColumnB;
        default: return {};
        }
    case Qt::DecorationRole:
        // The name column's decoration carries the state as a number, not an icon.
        return index.column() == Name ? QVariant(static_cast<int>(task.State)) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Size || index.column() == Received || index.column() == Progress)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case StateRole: return static_cast<int>(task.State);
    case SelectedRole: return task.Selected;
    case UrlRole: return task.Url;
    case FractionRole: return TaskFractionDone(task);
    case SizeBytesRole: return task.SizeBytes;
    case ReceivedBytesRole: return task.ReceivedBytes;
    case OutcomeRole: return static_cast<int>(task.Outcome);
    default: return {};
    }
}

QString DownloadTableModel::headerText(int column)
{
    switch (column) {
    case Name: return u"名称"_s;
    case Type: return u"类型"_s;
    case Size: return u"文件大小"_s;
    case Received: return u"已下载数"_s;
    case Progress: return u"百分比"_s;
    case Folder: return u"保存路径"_s;
    case ColumnB: return u"B"_s;
    default: return {};
    }
}

QVariant DownloadTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows, and columns outside the table, are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole && (section == Size || section == Received || section == Progress))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags DownloadTableModel::flags(const QModelIndex& index) const
{
    // Names are never edited in place.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool DownloadTableModel::AddTask(const QString& url, const QString& name, const QString& type,
                                 const QString& folder, const QString& referer)
{
    DownloadTask task;
    task.Url = url;
    task.Name = name;
    task.Type = type;
    task.Folder = folder;
    task.Referer = referer;
    return AddTask(std::move(task));
}

bool DownloadTableModel::AddTask(DownloadTask task)
{
    // The check comes before beginInsertRows, so a refused task sends no signal, and the list's
    // own check cannot then fail.
    if (m_list.positionOfUrl(task.Url) != 0)
        return false;
    // The row count taken before the append is the new row's index.
    const int row = m_list.count();
    beginInsertRows({}, row, row);
    m_list.AddTask(std::move(task));
    endInsertRows();
    return true;
}

// Replaces the task at position with the first of tasks whose Url is not listed, and appends the
// other unlisted tasks as new rows. It returns how many tasks that made. For example, three tasks,
// one of them already listed, give 2: one replaced and one appended.
int DownloadTableModel::replaceTask(int position, std::vector<DownloadTask> tasks)
{
    if (m_list.TaskAt(position) == nullptr)
        return 0;
    std::vector<DownloadTask> rest;
    bool replaced = false;
    for (DownloadTask& task : tasks) {
        // A task whose Url is already in the list is passed over.
        if (m_list.positionOfUrl(task.Url) != 0)
            continue;
        if (!replaced) {
            // setUrl moves the hash key first and cannot refuse, since the Url was just found
            // unlisted. The assignment then replaces every field of the old task.
            m_list.setUrl(position, task.Url);
            *m_list.TaskAt(position) = std::move(task);
            replaced = true;
            // The replaced row stays in place, so it repaints through dataChanged and needs no
            // insert.
            taskChanged(position);
            continue;
        }
        // Two files of one page at one address count once.
        if (std::any_of(rest.begin(), rest.end(), [&](const DownloadTask& t) { return t.Url == task.Url; }))
            continue;
        rest.push_back(std::move(task));
    }
    if (rest.empty())
        return replaced ? 1 : 0;
    const int first = m_list.count();
    // All new rows go out as one insertion.
    beginInsertRows({}, first, first + static_cast<int>(rest.size()) - 1);
    for (DownloadTask& task : rest)
        m_list.AddTask(std::move(task));
    endInsertRows();
    // rest can only fill once a task has been replaced, so the count is 1 plus the appended rows.
    return 1 + static_cast<int>(rest.size());
}

void DownloadTableModel::changeAll(const std::function<void(DownloadList&)>& change)
{
    beginResetModel();
    change(m_list);
    // Rows may have moved or gone: the reset repaints everything anyway.
    m_progressed.clear();
    // Stopping the timer keeps a stale flush from firing after the reset.
    m_repaintTimer.stop();
    endResetModel();
}

void DownloadTableModel::tasksChanged(int firstPosition, int lastPosition)
{
    // The range is clamped to the list. For example, tasksChanged(0, 99) on a list of 5 tasks
    // covers rows 1 to 5.
    firstPosition = std::max(firstPosition, 1);
    lastPosition = std::min(lastPosition, m_list.count());
    if (firstPosition > lastPosition)
        return;
    // Rows repainted now leave the pending progress set, so the next flush does not repaint them
    // again.
    m_progressed.erase(m_progressed.lower_bound(firstPosition), m_progressed.upper_bound(lastPosition));
    emit dataChanged(index(firstPosition - 1, 0), index(lastPosition - 1, ColumnCount - 1));
}

void DownloadTableModel::taskProgressed(int position)
{
    if (position < 1 || position > m_list.count())
        return;
    // The set keeps a row that progresses several times before the flush only once.
    m_progressed.insert(position);
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}

void DownloadTableModel::flushProgress()
{
    // Neighbouring rows go out as one range.
    std::set<int> rows;
    // Swapping empties the pending set before any signal goes out. Positions added while the
    // signals go out wait for the next timer round.
    rows.swap(m_progressed);
    auto it = rows.begin();
    while (it != rows.end()) {
        const int first = *it;
        int last = first;
        // For example, rows {2, 3, 4, 7} go out as two ranges: 2 to 4, and 7.
        while (++it != rows.end() && *it == last + 1)
            last = *it;
        // A range is skipped when the list has since shrunk below its last row.
        if (last <= m_list.count())
            emit dataChanged(index(first - 1, 0), index(last - 1, ColumnCount - 1));
    }
}
