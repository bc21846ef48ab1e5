#pragma once
// The main window's "L&oad a List": a list file straight into the
// program-wide tables, also while a run is in progress.

class QWidget;

namespace scrubwell::gui {

class CommonDialog;
class ProgramState;

void LoadListIntoProgramTables(ProgramState& state, CommonDialog& cdlgMain, QWidget* parent);

}  // namespace scrubwell::gui
