#include "frmEditor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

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

    connect(c.mnuAddRect, &QPushButton::clicked, this, &frmEditor::mnuAddRect_Click);
    connect(c.mnuEditRect, &QPushButton::clicked, this, &frmEditor::mnuEditRect_Click);
    connect(c.mnuRemoveRect, &QPushButton::clicked, this, &frmEditor::mnuRemoveRect_Click);
    connect(c.mnuAddItem, &QPushButton::clicked, this, &frmEditor::mnuAddItem_Click);
    connect(c.mnuEditItem, &QPushButton::clicked, this, &frmEditor::mnuEditItem_Click);
    connect(c.mnuRemoveItem, &QPushButton::clicked, this, &frmEditor::mnuRemoveItem_Click);

    // Enter in a field of a half adds what that half's fields hold.
    for (QLineEdit* field : {c.txtRectangleName, c.txtX1, c.txtY1, c.txtX2, c.txtY2}) {
        connect(field, &QLineEdit::returnPressed, c.mnuAddRect, &QPushButton::click);
    }
    for (QLineEdit* field : {c.txtItemName, c.txtItem}) {
        connect(field, &QLineEdit::returnPressed, c.mnuAddItem, &QPushButton::click);
    }

    connect(c.mnuLoad, &QAction::triggered, this, &frmEditor::mnuLoad_Click);
    connect(c.mnuSave, &QAction::triggered, this, &frmEditor::mnuSave_Click);
    connect(c.mnuClose, &QAction::triggered, this, &frmEditor::mnuClose_Click);
}

void frmEditor::Form_Load() {
    ApplyTranslucency(*this, state_, platform_.Opacity);
    SetListChanged(false);
    CopyFilledSlots(state_.Engine.Filters.RectangleList, editorRectangleList_);
    CopyFilledSlots(state_.Engine.Filters.ItemList(), editorItemList_);
    CopyFilledSlots(state_.Engine.Filters.PropertyList(), editorPropertyList_);
    FillListBoxes();
}

// A list file with an empty name line leaves a gap before filled slots; the
// tables are packed first so that row r always shows slot r.
void frmEditor::FillListBoxes() {
    PackTable(editorRectangleList_);
    PackTable(editorItemList_);
    PackTable(editorPropertyList_);
    for (size_t i = 0; i < editorRectangleList_.size(); ++i) {
        if (IsFilled(editorRectangleList_[i])) {
            AppendRow(*controls_.lstRectangle, FromEngineText(editorRectangleList_[i].Name));
        }
        if (IsFilled(editorItemList_[i])) AppendRow(*controls_.lstItem, FromEngineText(editorItemList_[i].Name));
    }
}

void frmEditor::SetListChanged(bool changed) {
    listChanged_ = changed;
    setWindowTitle(changed ? kEditorCaption + QLatin1Char('*') : kEditorCaption);
}

void frmEditor::lstRectangle_Click() {
    const int row = SelectedRow(*controls_.lstRectangle);
    if (row < 0) return;
    const FilterRectangle& slot = editorRectangleList_[static_cast<size_t>(row)];
    controls_.txtRectangleName->setText(FromEngineText(slot.Name));
    controls_.txtX1->setText(QString::number(slot.X1));
    controls_.txtY1->setText(QString::number(slot.Y1));
    controls_.txtX2->setText(QString::number(slot.X2));
    controls_.txtY2->setText(QString::number(slot.Y2));
    controls_.mnuRemoveRect->setEnabled(true);
    controls_.mnuEditRect->setEnabled(true);
}

void frmEditor::lstItem_Click() {
    const int row = SelectedRow(*controls_.lstItem);
    if (row < 0) return;
    const FilterItem& slot = editorItemList_[static_cast<size_t>(row)];
    controls_.txtItemName->setText(FromEngineText(slot.Name));
    controls_.txtItem->setText(FromEngineText(slot.Code));
    controls_.mnuRemoveItem->setEnabled(true);
    controls_.mnuEditItem->setEnabled(true);
}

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
