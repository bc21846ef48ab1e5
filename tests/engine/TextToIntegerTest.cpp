/*
 * Checks TextToInteger against one table of texts, each of which either yields a 32-bit number or
 * fails with a given number. Blanks around a number are accepted and fractions are rounded, but
 * other characters, a tab included, make the text fail.
 */
#include "TextToInteger.h"

#include <gtest/gtest.h>

namespace scrubwell {
namespace {

// Value is compared when Converts is true and FailureNumber otherwise; the unused one is 0 in the
// table.
struct Conversion {
    const char* Text;
    bool Converts;
    int32_t Value;
    int32_t FailureNumber;
};

class TextToIntegerTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(TextToIntegerTest, ConvertsOrFailsWithTheRightNumber) {
    const Conversion& c = GetParam();
    Result<int32_t> result = TextToInteger(c.Text);
    // Has to stop the test on a mismatch, because the lines below read the value or the failure
    // according to what was expected.
    ASSERT_EQ(result.ok(), c.Converts) << '"' << c.Text << '"';
    if (c.Converts) {
        EXPECT_EQ(result.value(), c.Value) << '"' << c.Text << '"';
    } else {
        EXPECT_EQ(result.failure().Number, c.FailureNumber) << '"' << c.Text << '"';
    }
}

// Failure 6 means out of range and 13 means not a number. The range applies after rounding:
// 2147483646.5 goes to the even 2147483646 and fits, while 2147483647.5 would become 2147483648
// and fails. The lowest value is written as a subtraction because 2147483648 by itself does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntegerTest,
    ::testing::Values(
        Conversion{"0", true, 0, 0}, Conversion{"1200", true, 1200, 0}, Conversion{"-20", true, -20, 0},
        Conversion{"+7", true, 7, 0}, Conversion{" 250 ", true, 250, 0}, Conversion{"  7  ", true, 7, 0},
        // halves go to the even neighbour; anything past a half goes up
        Conversion{"2.5", true, 2, 0}, Conversion{"3.5", true, 4, 0}, Conversion{"-2.5", true, -2, 0},
        Conversion{"-3.5", true, -4, 0}, Conversion{"12.5", true, 12, 0}, Conversion{"13.5", true, 14, 0},
        Conversion{"2.51", true, 3, 0}, Conversion{"2.4999", true, 2, 0}, Conversion{"0.5", true, 0, 0},
        Conversion{".5", true, 0, 0}, Conversion{"1.", true, 1, 0}, Conversion{"-0.4", true, 0, 0},
        Conversion{"2147483647", true, 2147483647, 0}, Conversion{"-2147483648", true, -2147483647 - 1, 0},
        Conversion{"2147483646.5", true, 2147483646, 0},
        Conversion{"2147483647.5", false, 0, 6}, Conversion{"2147483648", false, 0, 6},
        Conversion{"-2147483649", false, 0, 6}, Conversion{"99999999999999999999", false, 0, 6},
        Conversion{"", false, 0, 13}, Conversion{"   ", false, 0, 13}, Conversion{"abc", false, 0, 13},
        Conversion{"12a", false, 0, 13}, Conversion{"1 2", false, 0, 13}, Conversion{"-", false, 0, 13},
        Conversion{".", false, 0, 13}, Conversion{"\t5", false, 0, 13}, Conversion{"5,3", false, 0, 13},
        Conversion{"--5", false, 0, 13}));

}  // namespace
}  // namespace scrubwell
