#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ContainerSerial.h"

namespace scrubwell {
namespace {

struct SerialCase {
    const char* Text;
    std::optional<uint64_t> Serial;
};

void PrintTo(const SerialCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }

class ParseSerialTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(ParseSerialTest, ReadsHexWithTheServersLeadingZero) {
    EXPECT_EQ(ParseSerial(GetParam().Text), GetParam().Serial);
}

// Read where it stands in a block, the value ends at its line's end, and
// what follows never counts; a lone CR stays part of the value.
TEST_P(ParseSerialTest, ReadsTheSameValueAtTheStartOfALine) {
    const std::string text = GetParam().Text;
    for (const char* lineEnd : {"\r\n", "\n", ""}) {
        // A value's last CR before an LF would be a CR LF line end.
        if (*lineEnd == '\n' && text.ends_with('\r')) continue;
        const std::string rest = text + lineEnd + (*lineEnd ? "P=1,2\r\n\r\n" : "");
        EXPECT_EQ(ParseSerialLine(rest), GetParam().Serial) << "line end " << ::testing::PrintToString(lineEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ParseSerialTest,
    ::testing::Values(SerialCase{"040002606", 0x40002606}, SerialCase{"02650", 0x2650}, SerialCase{"0", 0},
                      SerialCase{"0x40001abc", 0x40001abc}, SerialCase{"0X40001ABC", 0x40001abc},
                      SerialCase{" \t040001ABC\t ", 0x40001abc}, SerialCase{"ffffffffffffffff", 0xffffffffffffffffull},
                      SerialCase{"0x0000000040001abc", 0x40001abc},
                      // Seventeen digits overflow 64 bits, leading zeros or not.
                      SerialCase{"00000000040001abc", std::nullopt}, SerialCase{"0x", std::nullopt},
                      SerialCase{"", std::nullopt}, SerialCase{"   ", std::nullopt},
                      SerialCase{"040001000z", std::nullopt}, SerialCase{"04 0001", std::nullopt},
                      SerialCase{"-1", std::nullopt}, SerialCase{"0x-1", std::nullopt},
                      SerialCase{"040001000\r", std::nullopt}));

}  // namespace
}  // namespace scrubwell
