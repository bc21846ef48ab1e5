#pragma once
// DSCPOPTS.INI: the translucency option and the last input and output file
// names, one per line. Read once at start; written by "Translucency" only.

#include "ProgramState.h"

namespace scrubwell::gui {

// Sets TranslucencyOn, InputFileName and OutputFileName from the file at
// OptionsFilePath, in that order, or logs that there is none. A failure is
// reported with the options-loading line; what was read before it stays.
void LoadOptions(ProgramState& state);

// Writes the three settings as they are now; a failure is reported with the
// options-saving line.
void SaveOptions(ProgramState& state);

}  // namespace scrubwell::gui
