#pragma once
// The dialogs' picture and help text live in a resource file compiled into
// the static library; nothing would pull it into a program by itself.

namespace scrubwell::gui {

void EnsureDialogResources();

inline const char kAboutPicturePath[] = ":/dialogs/AboutLogo.jpg";
inline const char kHelpTextPath[] = ":/dialogs/HelpText.txt";

}  // namespace scrubwell::gui
