/*
 * Sets fields on the caller's dialog without showing it; only saving assigns Flags, so loading
 * with the same dialog does not reset that value.
 */
#include "ListDialogSettings.h"

#include "FileDialog.h"

namespace scrubwell::gui {

void PrepareLoadListDialog(CommonDialog& dialog) {
    dialog.DialogTitle = kLoadListTitle;
    dialog.Filter = kListFileFilter;
    dialog.DefaultExt = kListDefaultExt;
}

void PrepareSaveListDialog(CommonDialog& dialog) {
    dialog.DialogTitle = kSaveListTitle;
    dialog.Filter = kListFileFilter;
    dialog.DefaultExt = kListDefaultExt;
    dialog.Flags = kPromptBeforeOverwrite;
}

}  // namespace scrubwell::gui
