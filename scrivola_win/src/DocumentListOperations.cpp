/*
 * Implements the row rules on DocumentRowAccess alone. A move swaps the first selected row with
 * its neighbour and then reselects it. The default deletions remove rows one by one, starting from
 * the highest index.
 */
#include "DocumentListOperations.h"

#include <algorithm>
#include <functional>

namespace scrivola_win {

namespace {

int FirstSelectedRow(const DocumentRowAccess& rows) {
    const std::vector<int> selected = rows.SelectedRows();
    return selected.empty() ? -1 : selected.front();
}

bool IsRow(const DocumentRowAccess& rows, int row) {
    return row >= 0 && row < rows.RowCount();
}

void MoveFirstSelectedRowBy(DocumentRowAccess& rows, int step) {
    const int from = FirstSelectedRow(rows);
    if (from < 0) {
        return;
    }
    const int to = from + step;
    // SwapRows ignores an index outside the list. At the top (from 0, step -1, to -1) nothing
    // changes and the selection stays. Otherwise SwapRows clears the selection and the lines below
    // select and scroll to the moved row.
    SwapRows(rows, from, to);
    if (IsRow(rows, to)) {
        rows.SelectRow(to);
        rows.ScrollToRow(to);
    }
}

}  // namespace

void SwapRows(DocumentRowAccess& rows, int a, int b) {
    if (a == b || !IsRow(rows, a) || !IsRow(rows, b)) {
        return;
    }
    rows.ExchangeRows(a, b);
    rows.ClearSelection();
}

void MoveSelectionUp(DocumentRowAccess& rows) {
    MoveFirstSelectedRowBy(rows, -1);
}

void MoveSelectionDown(DocumentRowAccess& rows) {
    MoveFirstSelectedRowBy(rows, +1);
}

void DocumentRowAccess::RemoveRows(std::vector<int> rows) {
    // Rows are sorted highest first and duplicates removed, so each removal leaves the indices
    // still to come in place. For example, {3, 5, 3, 2} becomes {5, 3, 2}.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (IsRow(*this, row)) {
            RemoveRow(row);
        }
    }
}

void DocumentRowAccess::RemoveAllRows() {
    for (int row = RowCount() - 1; row >= 0; --row) {
        RemoveRow(row);
    }
}

// All at once: asking for the first selected row after each removal made
// deleting thousands of selected rows quadratic.
void DeleteSelectedRows(DocumentRowAccess& rows) {
    rows.RemoveRows(rows.SelectedRows());
}

void DeleteAllRows(DocumentRowAccess& rows) {
    rows.RemoveAllRows();
}

}  // namespace scrivola_win
