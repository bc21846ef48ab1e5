#pragma once
// Warnings on standard error about a run that goes on but is likely not what
// was meant: a rectangle that can hold no point, and a world in which no
// object was found. They show also with --quiet.

#include <cstdio>
#include <string>

#include "FilterTables.h"

namespace scrubwell::batch {

// One line for each rectangle in use whose X1 > X2 or Y1 > Y2: the bounds
// are not swapped, so it matches nothing.
void WarnOfEmptyRectangles(const RectangleTable& rectangles, std::FILE* err);

// One line naming the likely cause, found from the first bytes of the input
// where it can be read again (UTF-16 text, binary data, carriage returns
// alone as line ends, no header line at all).
void WarnOfNoObject(const std::string& inputFileName, std::FILE* err);

}  // namespace scrubwell::batch
