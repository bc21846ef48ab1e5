#include "LoadListCommand.h"

#include "FileDialog.h"
#include "ListDialogSettings.h"
#include "ListFile.h"
#include "ListLoadReport.h"
#include "ProgramState.h"

namespace scrubwell::gui {

// During a run this runs inside the run's event pump; it reads with a file
// number of its own, and the run matches its next object against the new
// tables (the item index is rebuilt through MutableItemList).
QString LoadListIntoProgramTables(ProgramState& state, CommonDialog& cdlgMain, QWidget* parent) {
    PrepareLoadListDialog(cdlgMain);
    const QString path = cdlgMain.ShowOpen(parent);
    if (path.isEmpty()) return path;
    FilterTables& filters = state.Engine.Filters;
    Status failed = ReadListFile(ToEnginePath(path), filters.MutableRectangleList(), filters.MutableItemList(),
                                 filters.MutablePropertyList(), state.Engine.ReadHandler, state);
    if (!failed) {
        state.AppendStatus(LoadedListLine(filters.RectangleList(), filters.ItemList(), filters.PropertyList(), path));
    }
    return path;
}

}  // namespace scrubwell::gui
