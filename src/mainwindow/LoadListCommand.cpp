#include "LoadListCommand.h"

#include "FileDialog.h"
#include "ProgramState.h"

namespace scrubwell::gui {

void LoadListIntoProgramTables(ProgramState&, CommonDialog&, QWidget*) {}

}  // namespace scrubwell::gui
