/*
 * Reads and changes single rows of a list box, with -1 for no selection.
 */
#include "ListBoxRows.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace scrubwell::gui {

int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

void AppendRow(QListWidget& list, const QString& text) { list.addItem(text); }

void ReplaceRowText(QListWidget& list, int row, const QString& text) {
    if (QListWidgetItem* item = list.item(row)) item->setText(text);
}

void RemoveRow(QListWidget& list, int row) {
    // Taking a row out can make Qt select a neighbour; with signals blocked until the selection is
    // cleared, no listener hears of it.
    const QSignalBlocker quiet(list);
    // takeItem gives up ownership, and returns null for a row that does not exist, which delete
    // ignores.
    delete list.takeItem(row);
    list.clearSelection();
    list.setCurrentItem(nullptr);
}

}  // namespace scrubwell::gui
