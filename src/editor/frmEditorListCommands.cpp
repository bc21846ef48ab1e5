// The editor's File menu and its close sequence: lists move between list
// files and the editor's tables, and back to the program-wide tables when
// the window closes.

#include <QCloseEvent>
#include <QListWidget>

#include "EditorTableSlots.h"
#include "ListDialogSettings.h"
#include "ListFile.h"
#include "ListLoadReport.h"
#include "frmEditor.h"

namespace scrubwell::gui {

namespace {
const QString kLoadPromptText = QStringLiteral("Do you want to save your current list?");
const QString kLoadPromptTitle = QStringLiteral("And teh munky says....");
const QString kClosePromptText = QStringLiteral("Do you want to save before exiting?");
const QString kClosePromptTitle = QStringLiteral("Si teh save?");
}  // namespace

bool frmEditor::LoadList() {
    PrepareLoadListDialog(cdlgEdit_);
    const QString path = cdlgEdit_.ShowOpen(this);
    if (path.isEmpty()) return false;
    controls_.lstItem->clear();
    controls_.lstRectangle->clear();
    controls_.lstProperty->clear();
    Status failed =
        ReadListFile(ToEnginePath(path), editorRectangleList_, editorItemList_, editorPropertyList_,
                     state_.Engine.ReadHandler, state_);
    // Also after a failure: the entries read before it are in the tables,
    // and the rows must show them.
    FillListBoxes();
    if (failed) {
        // The report also went to the main window's log, which this window covers.
        platform_.MessageBoxes.Show(this, MessageRequest{FailureReportText(*failed, FailingPart::ListLoading),
                                                         kListNotLoadedTitle, MessageIcon::Error, MessageButtons::Ok});
    } else {
        state_.AppendStatus(LoadedListLine(editorRectangleList_, editorItemList_, editorPropertyList_, path));
    }
    return true;
}

bool frmEditor::SaveList() {
    PrepareSaveListDialog(cdlgEdit_);
    const QString path = cdlgEdit_.ShowSave(this);
    if (path.isEmpty()) return false;
    Status failed =
        WriteListFile(ToEnginePath(path), editorRectangleList_, editorItemList_, editorPropertyList_,
                      state_.Engine.WriteHandler, state_);
    return !failed;
}

MessageAnswer frmEditor::AskToSave(const QString& text, const QString& title) {
    MessageAnswer answer = platform_.MessageBoxes.Show(
        this, MessageRequest{text, title, MessageIcon::Question, MessageButtons::YesNoCancel});
    return answer == MessageAnswer::Yes || answer == MessageAnswer::No ? answer : MessageAnswer::Cancel;
}

// The mark is cleared only when it stops being true: after the list was
// written, or once a chosen file replaced the list.
void frmEditor::mnuLoad_Click() {
    if (listChanged_) {
        switch (AskToSave(kLoadPromptText, kLoadPromptTitle)) {
            case MessageAnswer::Cancel: return;
            case MessageAnswer::Yes:
                if (SaveList()) SetListChanged(false);
                break;
            default: break;
        }
    }
    if (LoadList()) SetListChanged(false);
}

void frmEditor::mnuSave_Click() {
    if (SaveList()) SetListChanged(false);
}

void frmEditor::mnuClose_Click() { close(); }

void frmEditor::reject() { close(); }

void frmEditor::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::reject();
}

void frmEditor::Form_Unload(bool& cancel) {
    if (listChanged_) {
        switch (AskToSave(kClosePromptText, kClosePromptTitle)) {
            case MessageAnswer::Cancel: cancel = true; return;
            // The window closes whatever the save did.
            case MessageAnswer::Yes: SaveList(); break;
            default: break;
        }
    }
    HandOverTables();
}

void frmEditor::HandOverTables() {
    FilterTables& filters = state_.Engine.Filters;
    CopyFilledSlots(editorRectangleList_, filters.MutableRectangleList());
    CopyFilledSlots(editorItemList_, filters.MutableItemList());
    CopyFilledSlots(editorPropertyList_, filters.MutablePropertyList());
}

}  // namespace scrubwell::gui
