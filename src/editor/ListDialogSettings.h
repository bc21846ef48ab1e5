#pragma once
// The settings every list command gives its file dialog before showing it,
// shared by the main window's "L&oad a List" and the editor's File menu.

#include <QString>

namespace scrubwell::gui {

class CommonDialog;

inline const QString kListFileFilter = QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*");
inline const QString kListDefaultExt = QStringLiteral("*.LST");
inline const QString kLoadListTitle = QStringLiteral("Select a list file to load");
inline const QString kSaveListTitle = QStringLiteral("Select a file to save this list to");

// Title, filter and default extension for opening a list; other settings are
// left as the dialog's last use set them.
void PrepareLoadListDialog(CommonDialog& dialog);

// The same for saving, and the dialog asks before replacing a file.
void PrepareSaveListDialog(CommonDialog& dialog);

}  // namespace scrubwell::gui
