#include "rowselection.h"

#include <QItemSelectionModel>

void CopyRowSelection(const QItemSelectionModel& selection, int rowCount,
                      const std::function<void(int row, bool selected)>& mark)
{
    for (int row = 0; row < rowCount; ++row)
        mark(row, selection.isRowSelected(row, {}));
}
