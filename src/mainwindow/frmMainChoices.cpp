// The filter groups and the two world file choices of the main window.

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include "LoadListCommand.h"
#include "frmMain.h"

namespace scrubwell::gui {

namespace {

const QString kInputLinePrefix = QStringLiteral("File to load: ");
const QString kOutputLinePrefix = QStringLiteral("File to save: ");
const QString kRemovedLinePrefix = QStringLiteral("File to save removed: ");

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

void frmMain::chkProperties_Click() {
    ApplyFilterGroupRule(*chkProperties, *optPropertyIn, *optPropertyNotIn, nullptr);
}

// The main window's file commands share one dialog, but each opens on its
// own last choice (an output never opens on the input's name, a list never on
// a world file), or before it has one in the folder of the last file chosen;
// a cancel keeps the earlier choice.
void frmMain::OpenDialogOn(const QString& ownChoice, FileDialogKind kind) {
    cdlgMain.FileName = ownChoice;
    cdlgMain.InitDir = lastFolder_;
    cdlgMain.Flags = kind == FileDialogKind::Save ? kPromptBeforeOverwrite : 0;
}

bool frmMain::KeepChoice(const QString& chosen, QString& ownChoice) {
    if (chosen.isEmpty()) return false;
    ownChoice = chosen;
    lastFolder_ = QFileInfo(chosen).absolutePath();
    return true;
}

void frmMain::ChooseInputFile() {
    cdlgMain.DefaultExt = QStringLiteral("*.SCP");
    cdlgMain.Filter = QStringLiteral("Script Files (*.scp)|*.scp|All Files (*.*)|*.*");
    cdlgMain.DialogTitle = QStringLiteral("Select a script file to shread");
    OpenDialogOn(state_.InputFileName, FileDialogKind::Open);
    if (!KeepChoice(cdlgMain.ShowOpen(this), state_.InputFileName)) return;
    state_.AppendStatus(kInputLinePrefix + state_.InputFileName);
}

void frmMain::mnuLoad_Click() { ChooseInputFile(); }

// Both world files the run writes are chosen alike; each keeps its own name.
void frmMain::ChooseWorldFileToSave(const QString& title, QString& choice, const QString& linePrefix) {
    cdlgMain.DefaultExt = QStringLiteral("*.SCP");
    cdlgMain.Filter = QStringLiteral("Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*");
    cdlgMain.DialogTitle = title;
    OpenDialogOn(choice, FileDialogKind::Save);
    if (!KeepChoice(cdlgMain.ShowSave(this), choice)) return;
    state_.AppendStatus(linePrefix + choice);
}

void frmMain::mnuSave_Click() {
    ChooseWorldFileToSave(QStringLiteral("Select a file to save the output to"), state_.OutputFileName,
                          kOutputLinePrefix);
}

// A world file of the removed objects beside the output.
void frmMain::mnuSaveRemoved_Click() {
    ChooseWorldFileToSave(QStringLiteral("Select a file to save the removed objects to"), state_.RemovedFileName,
                          kRemovedLinePrefix);
}

void frmMain::mnuLoadList_Click() {
    OpenDialogOn(listFileName_, FileDialogKind::Open);
    KeepChoice(LoadListIntoProgramTables(state_, cdlgMain, this), listFileName_);
}

// The names the options file gave are what "&Run" uses, so they are shown
// as a choice would show them.
void frmMain::ShowLoadedFileNames() {
    if (!state_.InputFileName.isEmpty()) state_.AppendStatus(kInputLinePrefix + state_.InputFileName);
    if (!state_.OutputFileName.isEmpty()) state_.AppendStatus(kOutputLinePrefix + state_.OutputFileName);
    const QString& lastUsed = state_.InputFileName.isEmpty() ? state_.OutputFileName : state_.InputFileName;
    if (!lastUsed.isEmpty()) lastFolder_ = QFileInfo(lastUsed).absolutePath();
}

}  // namespace scrubwell::gui
