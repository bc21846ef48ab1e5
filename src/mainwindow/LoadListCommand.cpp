#include "LoadListCommand.h"

#include "FileDialog.h"
#include "ListDialogSettings.h"
#include "ListFile.h"
#include "ProgramState.h"

namespace scrubwell::gui {

// During a run this runs inside the run's event pump; it reads with a file
// number of its own, and the run matches its next object against the new
// tables (the item index is rebuilt through MutableItemList).
void LoadListIntoProgramTables(ProgramState& state, CommonDialog& cdlgMain, QWidget* parent) {
    PrepareLoadListDialog(cdlgMain);
    const QString path = cdlgMain.ShowOpen(parent);
    if (path.isEmpty()) return;
    FilterTables& filters = state.Engine.Filters;
    ReadListFile(ToEnginePath(path), filters.RectangleList, filters.MutableItemList(), state.Engine.ReadHandler,
                 state);
}

}  // namespace scrubwell::gui
