#pragma once
// The program's icon, drawn for Scrubwell; the files installed into the icon
// theme are the same drawing.

#include <QIcon>

namespace scrubwell::gui {

inline const char kDesktopFileName[] = "io.github.scrubwell.Scrubwell";

// The drawing as SVG (used where Qt's SVG icon engine is present) and
// rendered at 48, 128 and 256 pixels (everywhere else).
QIcon ProgramIcon();

}  // namespace scrubwell::gui
