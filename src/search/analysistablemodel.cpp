/*
 * Presents an AnalysisList that it refers to but does not own as a six-column table. Extra roles
 * expose the article and page addresses, the selection flag and the downloaded state. Edits reach
 * views in three ways: appendWith announces new rows as one insertion, changeAll wraps a bulk edit
 * in a reset, and rowsChanged reports edited rows. The History column is looked up through
 * DownloadedMarks on each read, and setHistory and historyChanged refresh it for every row.
 */
#include "analysistablemodel.h"

#include "history/historytexts.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

AnalysisTableModel::AnalysisTableModel(AnalysisList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // During appendWith, m_announcedRows holds the count views were last told, so rows the append
    // has already added stay hidden until they are announced.
    return m_announcedRows >= 0 ? m_announcedRows : m_list.count();
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AnalysisRecord& record = *m_list.at(index.row());
    // DownloadedRole is answered from the history whatever the column, so it can be asked of any
    // cell in a row.
    if (index.column() == History || role == DownloadedRole)
        return historyData(record, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case Title: return record.Title;
        case FileType: return record.FileType;
        case AnalysisState: return record.AnalysisState;
        case SavePath: return record.SavePath;
        case Source: return record.Source;
        default: return {};
        }
    case ArticleUrlRole: return record.ArticleUrl;
    case PageUrlRole: return record.PageUrl;
    case SelectedRole: return record.Selected;
    default: return {};
    }
}

QVariant AnalysisTableModel::historyData(const AnalysisRecord& record, int role) const
{
    const std::optional<DownloadedMarks::Mark> mark = m_marks.markOf(record);
    switch (role) {
    case DownloadedRole: return mark.has_value();
    case Qt::DisplayRole: return mark ? QString::fromUtf16(historytexts::kDownloaded) : QString();
    case Qt::ToolTipRole:
        if (!mark)
            return {};
        // The tooltip is the file's path with native separators, followed by the kFileGone text in
        // full-width brackets when the mark is not intact.
        return QString(QDir::toNativeSeparators(mark->Path) + (mark->Intact ? QString() : u"（"_s + QString::fromUtf16(historytexts::kFileGone) + u"）"_s));
    default: return {};
    }
}

void AnalysisTableModel::setHistory(DownloadHistoryBook* history)
{
    m_marks.setHistory(history);
    // On an empty list this asks for rows 0 to −1, which rowsChanged turns into no signal.
    rowsChanged(0, m_list.count() - 1);
}

void AnalysisTableModel::historyChanged()
{
    m_marks.forget();
    rowsChanged(0, m_list.count() - 1);
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString headers[ColumnCount] = {u"标题"_s, u"类型"_s, u"分析状态"_s, u"保存路径"_s, u"TYPE"_s,
                                                   u"历史"_s};
    return headers[section];
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const
{
    // Titles are never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int AnalysisTableModel::appendWith(const std::function<int(AnalysisList&)>& append)
{
    // Extraction only appends, so the new rows are announced after the fact:
    // until then views keep seeing the old row count.
    const int before = m_list.count();
    m_announcedRows = before;
    const int result = append(m_list);
    const int after = m_list.count();
    if (after > before) {
        // Example: with 10 rows, an append that adds 5 leaves views seeing 10 rows until this
        // point, and then rows 10 to 14 are inserted. The announced count is dropped before
        // endInsertRows, so views read the new count of 15 after the insertion.
        beginInsertRows({}, before, after - 1);
        m_announcedRows = -1;
        endInsertRows();
    }
    // This is also reached when nothing was added, so the model never stays pinned to the old
    // count.
    m_announcedRows = -1;
    return result;
}

void AnalysisTableModel::changeAll(const std::function<void(AnalysisList&)>& change)
{
    beginResetModel();
    change(m_list);
    endResetModel();
}

void AnalysisTableModel::rowsChanged(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    // The range is clamped to the list: rowsChanged(−3, 100) on 20 rows reports rows 0 to 19
    // across every column.
    lastRow = std::min(lastRow, m_list.count() - 1);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount - 1));
}
