#pragma once
// Where the options file lives: beside the program while its folder can be
// written (a build folder, a copy carried on a stick), otherwise in the
// user's configuration folder, so an installed copy can still save it.

#include <QString>

namespace scrubwell::gui {

// The path of DSCPOPTS.INI for a program in programFolder. When the path is
// in the configuration folder, that folder is created if it is missing.
QString ChooseOptionsFilePath(const QString& programFolder);

}  // namespace scrubwell::gui
