#pragma once
// The main window's "L&oad a List": a list file straight into the
// program-wide tables, also while a run is in progress.

#include <QString>

class QWidget;

namespace scrubwell::gui {

class CommonDialog;
class ProgramState;

// Shows the dialog as the caller left it, with the list settings; the path
// chosen (also when reading it failed), or empty for a cancel. A list read
// whole is reported in one status line.
QString LoadListIntoProgramTables(ProgramState& state, CommonDialog& cdlgMain, QWidget* parent);

}  // namespace scrubwell::gui
