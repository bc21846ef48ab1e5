// The Add, Edit and Delete buttons of both halves. Each changes a table and
// its list box together, so row r keeps showing slot r.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "EditorFields.h"
#include "EditorTableSlots.h"
#include "ListBoxRows.h"
#include "frmEditor.h"

namespace scrubwell::gui {

// Gives back nothing, so a handler can refuse and leave in one return statement.
void frmEditor::ShowNotice(const QString& text) {
    platform_.MessageBoxes.Show(this, MessageRequest{text, kNoticeTitle, MessageIcon::Information, MessageButtons::Ok});
}

bool frmEditor::RectangleFieldsEmpty() const {
    const EditorControls& c = controls_;
    return AnyFieldEmpty({c.txtRectangleName->text(), c.txtX1->text(), c.txtX2->text(), c.txtY1->text(),
                          c.txtY2->text()});
}

bool frmEditor::ItemFieldsEmpty() const {
    return AnyFieldEmpty({controls_.txtItemName->text(), controls_.txtItem->text()});
}

void frmEditor::ClearRectangleFields() {
    for (QLineEdit* box : {controls_.txtRectangleName, controls_.txtX1, controls_.txtY1, controls_.txtX2,
                           controls_.txtY2}) {
        box->clear();
    }
}

// After a command the next entry of the same half can be typed at once.
void frmEditor::FocusRectangleFields() { controls_.txtRectangleName->setFocus(Qt::OtherFocusReason); }

void frmEditor::FocusItemFields() { controls_.txtItemName->setFocus(Qt::OtherFocusReason); }

void frmEditor::ClearItemFields() {
    controls_.txtItemName->clear();
    controls_.txtItem->clear();
}

// Every check comes before the first change, so a refused entry leaves the table, the list box,
// the typed text and the changed mark as they were.
void frmEditor::mnuAddRect_Click() {
    const EditorControls& c = controls_;
    // A full table is told first: filling in the fields would not help.
    if (c.lstRectangle->count() >= kTableSlots) return ShowNotice(kListFullText);
    if (RectangleFieldsEmpty()) return ShowNotice(kFieldsEmptyText);
    std::optional<FilterRectangle> rectangle = RectangleFromFields(
        c.txtRectangleName->text(), c.txtX1->text(), c.txtY1->text(), c.txtX2->text(), c.txtY2->text());
    if (!rectangle) return ShowNotice(kCoordinatesText);

    AppendRow(*c.lstRectangle, c.txtRectangleName->text());
    // The count already includes the new row: with 3 rows before, it is now 4 and the entry goes
    // to slot 3. The full-table check above keeps this index below kTableSlots.
    const int slot = c.lstRectangle->count() - 1;
    editorRectangleList_[static_cast<size_t>(slot)] = std::move(*rectangle);
    ClearRectangleFields();
    // The mark makes closing the window or loading another list ask about saving first.
    SetListChanged(true);
    FocusRectangleFields();
}

void frmEditor::mnuEditRect_Click() {
    const EditorControls& c = controls_;
    const int row = SelectedRow(*c.lstRectangle);
    // Without this, -1 would turn into a huge index in the cast to size_t below.
    if (row < 0) return;
    if (RectangleFieldsEmpty()) return ShowNotice(kFieldsEmptyText);
    std::optional<FilterRectangle> rectangle = RectangleFromFields(
        c.txtRectangleName->text(), c.txtX1->text(), c.txtY1->text(), c.txtX2->text(), c.txtY2->text());
    if (!rectangle) return ShowNotice(kCoordinatesText);

    // The row holds its own text, so a new name has to go to both the list box and the slot.
    ReplaceRowText(*c.lstRectangle, row, c.txtRectangleName->text());
    editorRectangleList_[static_cast<size_t>(row)] = std::move(*rectangle);
    // Both buttons stay off until a row is selected or clicked again, when lstRectangle_Click
    // refills the fields and turns them on. Unlike adding and removing, editing leaves the typed
    // text in place.
    c.mnuEditRect->setEnabled(false);
    c.mnuRemoveRect->setEnabled(false);
    SetListChanged(true);
    FocusRectangleFields();
}

void frmEditor::mnuRemoveRect_Click() {
    const EditorControls& c = controls_;
    const int row = SelectedRow(*c.lstRectangle);
    if (row < 0) return;
    // The slot goes before the row because RemoveRectangleAt reads the row count. With 5 rows it
    // must pass 5; after RemoveRow it would pass 4, one short of the filled slots.
    RemoveRectangleAt(row);
    RemoveRow(*c.lstRectangle, row);
    // RemoveRow causes no selection event, so the fields and buttons that described the removed
    // entry are reset by hand.
    ClearRectangleFields();
    c.mnuRemoveRect->setEnabled(false);
    c.mnuEditRect->setEnabled(false);
    SetListChanged(true);
    FocusRectangleFields();
}

// The row being removed is still in the list, so the row count is the
// number of filled slots.
void frmEditor::RemoveRectangleAt(int32_t index) {
    RemoveSlotAt(editorRectangleList_, index, controls_.lstRectangle->count());
}

// Works as mnuAddRect_Click does, but with no third refusal: ItemFromFields gives an entry for
// whatever text the two fields hold.
void frmEditor::mnuAddItem_Click() {
    const EditorControls& c = controls_;
    if (c.lstItem->count() >= kTableSlots) return ShowNotice(kListFullText);
    if (ItemFieldsEmpty()) return ShowNotice(kFieldsEmptyText);

    AppendRow(*c.lstItem, c.txtItemName->text());
    const int slot = c.lstItem->count() - 1;
    // The slot is filled before ClearItemFields runs, since the entry is read straight from the
    // text boxes.
    editorItemList_[static_cast<size_t>(slot)] = ItemFromFields(c.txtItemName->text(), c.txtItem->text());
    ClearItemFields();
    SetListChanged(true);
    FocusItemFields();
}

void frmEditor::mnuEditItem_Click() {
    const EditorControls& c = controls_;
    const int row = SelectedRow(*c.lstItem);
    if (row < 0) return;
    if (ItemFieldsEmpty()) return ShowNotice(kFieldsEmptyText);

    ReplaceRowText(*c.lstItem, row, c.txtItemName->text());
    editorItemList_[static_cast<size_t>(row)] = ItemFromFields(c.txtItemName->text(), c.txtItem->text());
    c.mnuEditItem->setEnabled(false);
    c.mnuRemoveItem->setEnabled(false);
    SetListChanged(true);
    FocusItemFields();
}

void frmEditor::mnuRemoveItem_Click() {
    const EditorControls& c = controls_;
    const int row = SelectedRow(*c.lstItem);
    if (row < 0) return;
    // As with rectangles, the table is changed while the row still counts.
    RemoveItemAt(row);
    RemoveRow(*c.lstItem, row);
    ClearItemFields();
    c.mnuRemoveItem->setEnabled(false);
    c.mnuEditItem->setEnabled(false);
    SetListChanged(true);
    FocusItemFields();
}

// The count comes from the item list box, as the two halves can hold different numbers of entries.
void frmEditor::RemoveItemAt(int32_t index) { RemoveSlotAt(editorItemList_, index, controls_.lstItem->count()); }

}  // namespace scrubwell::gui
