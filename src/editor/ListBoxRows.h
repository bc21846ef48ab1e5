#pragma once
// The list box operations the editor relies on: append a row, replace or
// remove row r, the selected row (-1 for none), clear.

#include <QString>

class QListWidget;

namespace scrubwell::gui {

// The selected row, or -1 when no row is selected (the current row does not
// count unless it is selected).
int SelectedRow(const QListWidget& list);

// A new last row; the selection stays as it was.
void AppendRow(QListWidget& list, const QString& text);

void ReplaceRowText(QListWidget& list, int row, const QString& text);

// Removes the row; afterwards no row is selected. The list moves no
// selection onto a neighbour, so no selection event follows.
void RemoveRow(QListWidget& list, int row);

}  // namespace scrubwell::gui
