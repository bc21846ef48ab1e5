#include "frmEditor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "EditorFields.h"
#include "EditorTableSlots.h"
#include "ListBoxRows.h"
#include "Translucency.h"

namespace scrubwell::gui {

frmEditor::frmEditor(ProgramState& state, const Platform& platform, QWidget* parent)
    : QDialog(parent),
      state_(state),
      platform_(platform),
      controls_(BuildEditorControls(*this)),
      cdlgEdit_(platform_.FileDialogs) {
    setObjectName(QStringLiteral("frmEditor"));
    setModal(true);
    ConnectEvents();
    Form_Load();
}

void frmEditor::ConnectEvents() {
    const EditorControls& c = controls_;
    // A click on the row already selected shows its slot again, as a fresh
    // selection does; keyboard moves arrive as selection changes.
    connect(c.lstRectangle, &QListWidget::itemSelectionChanged, this, &frmEditor::lstRectangle_Click);
    connect(c.lstRectangle, &QListWidget::itemClicked, this, &frmEditor::lstRectangle_Click);
    connect(c.lstItem, &QListWidget::itemSelectionChanged, this, &frmEditor::lstItem_Click);
    connect(c.lstItem, &QListWidget::itemClicked, this, &frmEditor::lstItem_Click);
    connect(c.lstProperty, &QListWidget::itemSelectionChanged, this, &frmEditor::lstProperty_Click);
    connect(c.lstProperty, &QListWidget::itemClicked, this, &frmEditor::lstProperty_Click);

    connect(c.mnuAddRect, &QPushButton::clicked, this, &frmEditor::mnuAddRect_Click);
    connect(c.mnuEditRect, &QPushButton::clicked, this, &frmEditor::mnuEditRect_Click);
    connect(c.mnuRemoveRect, &QPushButton::clicked, this, &frmEditor::mnuRemoveRect_Click);
    connect(c.mnuAddItem, &QPushButton::clicked, this, &frmEditor::mnuAddItem_Click);
    connect(c.mnuEditItem, &QPushButton::clicked, this, &frmEditor::mnuEditItem_Click);
    connect(c.mnuRemoveItem, &QPushButton::clicked, this, &frmEditor::mnuRemoveItem_Click);
    connect(c.mnuAddProperty, &QPushButton::clicked, this, &frmEditor::mnuAddProperty_Click);
    connect(c.mnuEditProperty, &QPushButton::clicked, this, &frmEditor::mnuEditProperty_Click);
    connect(c.mnuRemoveProperty, &QPushButton::clicked, this, &frmEditor::mnuRemoveProperty_Click);

    // Enter in a field of a half adds what that half's fields hold.
    const std::pair<EditorHalf, QPushButton*> halves[] = {
        {RectangleHalf(c), c.mnuAddRect}, {ItemHalf(c), c.mnuAddItem}, {PropertyHalf(c), c.mnuAddProperty}};
    for (const auto& [half, add] : halves) {
        for (QLineEdit* field : half.Fields) connect(field, &QLineEdit::returnPressed, add, &QPushButton::click);
    }

    connect(c.mnuLoad, &QAction::triggered, this, &frmEditor::mnuLoad_Click);
    connect(c.mnuSave, &QAction::triggered, this, &frmEditor::mnuSave_Click);
    connect(c.mnuClose, &QAction::triggered, this, &frmEditor::mnuClose_Click);
}

void frmEditor::Form_Load() {
    ApplyTranslucency(*this, state_, platform_.Opacity);
    SetListChanged(false);
    CopyFilledSlots(state_.Engine.Filters.RectangleList(), editorRectangleList_);
    CopyFilledSlots(state_.Engine.Filters.ItemList(), editorItemList_);
    CopyFilledSlots(state_.Engine.Filters.PropertyList(), editorPropertyList_);
    FillListBoxes();
}

namespace {

// A list file with an empty name line leaves a gap before filled slots; the
// table is packed first so that row r always shows slot r.
template <typename Table>
void FillListBox(QListWidget& list, Table& table) {
    PackTable(table);
    for (const auto& record : table) {
        if (IsFilled(record)) AppendRow(list, FromEngineText(record.Name));
    }
}

}  // namespace

void frmEditor::FillListBoxes() {
    FillListBox(*controls_.lstRectangle, editorRectangleList_);
    FillListBox(*controls_.lstItem, editorItemList_);
    FillListBox(*controls_.lstProperty, editorPropertyList_);
}

void frmEditor::SetListChanged(bool changed) {
    listChanged_ = changed;
    setWindowTitle(changed ? kEditorCaption + QLatin1Char('*') : kEditorCaption);
}

// Selecting a row shows its slot in that half's boxes, over whatever was
// typed there, and enables the half's Edit and Delete.
template <typename Record>
void frmEditor::ShowSelectedEntry(const EditorHalf& half, const Table<Record>& table) {
    const int row = SelectedRow(*half.List);
    if (row < 0) return;
    ShowFieldTexts(half, FieldTextsOf(table[static_cast<size_t>(row)]));
    SetEditDeleteEnabled(half, true);
}

void frmEditor::lstRectangle_Click() { ShowSelectedEntry(RectangleHalf(controls_), editorRectangleList_); }

void frmEditor::lstItem_Click() { ShowSelectedEntry(ItemHalf(controls_), editorItemList_); }

void frmEditor::lstProperty_Click() { ShowSelectedEntry(PropertyHalf(controls_), editorPropertyList_); }

// Escape does not close this window, and Enter outside the text boxes
// presses no button (in a text box it adds, see ConnectEvents).
void frmEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->accept(); return;
        default: QDialog::keyPressEvent(event);
    }
}

}  // namespace scrubwell::gui
