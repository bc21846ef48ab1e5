#pragma once
// The about window's picture lives in a resource file compiled into
// the static library; nothing would pull it into a program by itself.

namespace scrubwell::gui {

void EnsureDialogResources();

inline const char kAboutPicturePath[] = ":/dialogs/AboutLogo.jpg";

}  // namespace scrubwell::gui
