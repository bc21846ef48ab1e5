#pragma once
// The program's one text-to-number conversion: blanks around the text are
// ignored, an optional sign, digits with an optional fractional part, rounded
// to the nearest whole number with halves going to the even neighbour, and the
// result must fit in 32 bits signed.

#include <cstdint>
#include <string_view>

#include "Result.h"

namespace scrubwell {

// Fails with 13 (Type mismatch) for text that is not a number and with
// 6 (Overflow) for a number outside the 32-bit signed range. The failure's
// description quotes the text; callers add where it came from.
Result<int32_t> TextToInteger(std::string_view text);

// Blanks (spaces only; tabs stay) removed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace scrubwell
