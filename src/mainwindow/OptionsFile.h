#pragma once
// DSCPOPTS.INI: the translucency option, the last input and output file
// names, whether held objects follow their holder and the preview window's
// size, one per line. Read once at start; written by "Translucency",
// "Contents Follow Their Holder" and when the preview window closes.

#include "ProgramState.h"

namespace scrubwell::gui {

// Sets TranslucencyOn, InputFileName, OutputFileName, ContentsFollowOn and
// PreviewSize from the file at OptionsFilePath, in that order, or logs that
// there is none. A file of three lines (written before the fourth setting
// existed) leaves ContentsFollowOn on; one of four, or a fifth line that is
// not "width,height", leaves PreviewSize unset. A failure is reported with the options-loading
// line; what was read before it stays.
void LoadOptions(ProgramState& state);

// Writes the settings as they are now (the size only once it is known); a failure is reported with the
// options-saving line.
void SaveOptions(ProgramState& state);

}  // namespace scrubwell::gui
