#pragma once

#include <QList>

#include <functional>

class QItemSelectionModel;

// The lists keep their own selection (what "清除选中项", "分析选中项" and the
// download commands act on), taken from their view's whenever it changes:
// mark hears, for every row from 0 to rowCount - 1, whether the view shows
// it selected (the whole row: the views select rows).
void CopyRowSelection(const QItemSelectionModel& selection, int rowCount,
                      const std::function<void(int row, bool selected)>& mark);

// The rows the view shows selected, in the order they were selected.
QList<int> SelectedRowNumbers(const QItemSelectionModel& selection);
