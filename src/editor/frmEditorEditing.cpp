// The Add, Edit and Delete buttons of the three halves. Each changes a table
// and its list box together, so row r keeps showing slot r; the halves
// differ only in their controls and in what makes a record of their fields.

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

// The fields are checked before anything changes: empty fields first, then
// whether the fields make a record at all.
template <typename Record>
std::optional<Record> frmEditor::RecordOfFields(const EditorHalf& half, FromFields<Record> fromFields,
                                                const QString& refusedText) {
    const QStringList texts = FieldTexts(half);
    if (AnyFieldEmpty(texts)) {
        ShowNotice(kFieldsEmptyText);
        return std::nullopt;
    }
    std::optional<Record> record = fromFields(texts);
    if (!record) ShowNotice(refusedText);
    return record;
}

template <typename Record>
void frmEditor::AddEntry(const EditorHalf& half, Table<Record>& table, FromFields<Record> fromFields,
                         const QString& refusedText) {
    // A full table is told first: filling in the fields would not help.
    if (half.List->count() >= kTableSlots) return ShowNotice(kListFullText);
    std::optional<Record> record = RecordOfFields(half, fromFields, refusedText);
    if (!record) return;
    AppendRow(*half.List, half.Fields.front()->text());
    table[static_cast<size_t>(half.List->count() - 1)] = std::move(*record);
    ClearFields(half);
    SetListChanged(true);
    FocusFirstField(half);
}

template <typename Record>
void frmEditor::EditEntry(const EditorHalf& half, Table<Record>& table, FromFields<Record> fromFields,
                          const QString& refusedText) {
    const int row = SelectedRow(*half.List);
    if (row < 0) return;
    std::optional<Record> record = RecordOfFields(half, fromFields, refusedText);
    if (!record) return;
    ReplaceRowText(*half.List, row, half.Fields.front()->text());
    table[static_cast<size_t>(row)] = std::move(*record);
    SetEditDeleteEnabled(half, false);
    SetListChanged(true);
    FocusFirstField(half);
}

// The table is packed first, while the list box still shows the row being
// removed: its row count is then the number of filled slots.
template <typename Record>
void frmEditor::RemoveEntry(const EditorHalf& half, Table<Record>& table) {
    const int row = SelectedRow(*half.List);
    if (row < 0) return;
    RemoveSlotAt(table, row, half.List->count());
    RemoveRow(*half.List, row);
    ClearFields(half);
    SetEditDeleteEnabled(half, false);
    SetListChanged(true);
    FocusFirstField(half);
}

void frmEditor::mnuAddRect_Click() {
    AddEntry(RectangleHalf(controls_), editorRectangleList_, &RectangleFromFields, kCoordinatesText);
}

void frmEditor::mnuEditRect_Click() {
    EditEntry(RectangleHalf(controls_), editorRectangleList_, &RectangleFromFields, kCoordinatesText);
}

void frmEditor::mnuRemoveRect_Click() { RemoveEntry(RectangleHalf(controls_), editorRectangleList_); }

// Every pair of texts makes an item: the notice is never shown.
void frmEditor::mnuAddItem_Click() { AddEntry(ItemHalf(controls_), editorItemList_, &ItemFromFields, QString()); }

void frmEditor::mnuEditItem_Click() { EditEntry(ItemHalf(controls_), editorItemList_, &ItemFromFields, QString()); }

void frmEditor::mnuRemoveItem_Click() { RemoveEntry(ItemHalf(controls_), editorItemList_); }

void frmEditor::mnuAddProperty_Click() {
    AddEntry(PropertyHalf(controls_), editorPropertyList_, &PropertyFromFields, kPropertyEntryText);
}

void frmEditor::mnuEditProperty_Click() {
    EditEntry(PropertyHalf(controls_), editorPropertyList_, &PropertyFromFields, kPropertyEntryText);
}

void frmEditor::mnuRemoveProperty_Click() { RemoveEntry(PropertyHalf(controls_), editorPropertyList_); }

}  // namespace scrubwell::gui
