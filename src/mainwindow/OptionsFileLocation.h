#pragma once
// Where the options file lives: beside the program while its folder can be
// written (a build folder, a copy carried on a stick), otherwise in the
// user's configuration folder, so an installed copy can still save it. An
// installed copy keeps it in the configuration folder always: root can write
// into /usr/bin, but no package owns a file there.

#include <QString>

namespace scrubwell::gui {

// The path of DSCPOPTS.INI for a program in programFolder. When the path is
// in the configuration folder, that folder is created if it is missing.
QString ChooseOptionsFilePath(const QString& programFolder);

// Where the install puts the desktop entry, seen from the folder of the
// installed program (../share/applications/... from bin): a copy that finds
// it there is an installed one.
QString InstalledDesktopEntry(const QString& programFolder);

}  // namespace scrubwell::gui
