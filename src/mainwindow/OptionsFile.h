#pragma once
// DSCPOPTS.INI: the translucency option, the last input and output file
// names and whether held objects follow their holder, one per line. Read
// once at start; written by "Translucency" and "Contents Follow Their Holder".

#include "ProgramState.h"

namespace scrubwell::gui {

// Sets TranslucencyOn, InputFileName, OutputFileName and ContentsFollowOn
// from the file at OptionsFilePath, in that order, or logs that there is
// none. A file of three lines (written before the fourth setting existed)
// leaves ContentsFollowOn on. A failure is reported with the options-loading
// line; what was read before it stays.
void LoadOptions(ProgramState& state);

// Writes the four settings as they are now; a failure is reported with the
// options-saving line.
void SaveOptions(ProgramState& state);

}  // namespace scrubwell::gui
