/*
 * Copies a view's row selection into a list's own marks, and lists the rows that are selected.
 */
#include "rowselection.h"

#include <QItemSelectionModel>

void CopyRowSelection(const QItemSelectionModel& selection, int rowCount,
                      const std::function<void(int row, bool selected)>& mark)
{
    // Every row gets a call, so rows the view no longer selects are cleared as well.
    for (int row = 0; row < rowCount; ++row)
        mark(row, selection.isRowSelected(row, {}));
}

QList<int> SelectedRowNumbers(const QItemSelectionModel& selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index.row());
    return rows;
}
