// The filter groups and the two world file choices of the main window.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "frmMain.h"

namespace scrubwell::gui {

namespace {

// Checking a group always selects its first option, whatever was chosen
// before; unchecking disables the group and keeps its selection and text.
void ApplyFilterGroupRule(const QCheckBox& box, QRadioButton& first, QRadioButton& second, QLineEdit* text) {
    if (box.checkState() == Qt::Checked) {
        first.setEnabled(true);
        first.setChecked(true);
        second.setEnabled(true);
        if (text) text->setEnabled(true);
    } else {
        first.setEnabled(false);
        second.setEnabled(false);
        if (text) text->setEnabled(false);
    }
}

}  // namespace

void frmMain::chkRectangles_Click() {
    ApplyFilterGroupRule(*chkRectangles, *optRectangleIn, *optRectangleNotIn, nullptr);
}

void frmMain::chkItems_Click() { ApplyFilterGroupRule(*chkItems, *optItemIn, *optItemNotIn, nullptr); }

void frmMain::chkFacet_Click() { ApplyFilterGroupRule(*chkFacet, *optFacetIn, *optFacetNotIn, txtFacet); }

void frmMain::ChooseInputFile() {
    cdlgMain.DefaultExt = QStringLiteral("*.SCP");
    cdlgMain.Filter = QStringLiteral("Script Files (*.scp)|*.scp|All Files (*.*)|*.*");
    cdlgMain.DialogTitle = QStringLiteral("Select a script file to shread");
    state_.InputFileName = cdlgMain.ShowOpen(this);
    if (state_.InputFileName.isEmpty()) return;
    state_.AppendStatus(QStringLiteral("File to load: ") + state_.InputFileName);
}

void frmMain::mnuLoad_Click() { ChooseInputFile(); }

void frmMain::mnuSave_Click() {
    cdlgMain.DefaultExt = QStringLiteral("*.SCP");
    cdlgMain.Filter = QStringLiteral("Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*");
    cdlgMain.DialogTitle = QStringLiteral("Select a file to save the output to");
    // Stays set on the shared dialog for the commands that follow.
    cdlgMain.Flags = kPromptBeforeOverwrite;
    state_.OutputFileName = cdlgMain.ShowSave(this);
    if (state_.OutputFileName.isEmpty()) return;
    state_.AppendStatus(QStringLiteral("File to save: ") + state_.OutputFileName);
}

// A world file of the removed objects beside the output; a cancel keeps the
// earlier choice.
void frmMain::mnuSaveRemoved_Click() {
    cdlgMain.DefaultExt = QStringLiteral("*.SCP");
    cdlgMain.Filter = QStringLiteral("Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*");
    cdlgMain.DialogTitle = QStringLiteral("Select a file to save the removed objects to");
    cdlgMain.Flags = kPromptBeforeOverwrite;
    const QString chosen = cdlgMain.ShowSave(this);
    if (chosen.isEmpty()) return;
    state_.RemovedFileName = chosen;
    state_.AppendStatus(QStringLiteral("File to save removed: ") + state_.RemovedFileName);
}

}  // namespace scrubwell::gui
