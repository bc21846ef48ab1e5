#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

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

// The bytes in a heap block of exactly their size, so that a read past the
// view's end is one past the block (which a sanitizer build reports).
class ExactBytes {
public:
    explicit ExactBytes(const std::string& text) : size_(text.size()), bytes_(new char[text.size()]) {
        text.copy(bytes_.get(), text.size());
    }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    size_t size_;
    std::unique_ptr<char[]> bytes_;
};

// What the header promises: the value is the line up to LF, less a CR before
// it, or the whole rest when no LF follows, read as ParseSerial reads it.
std::optional<uint64_t> SerialOfLine(const std::string& rest) {
    const size_t lf = rest.find('\n');
    if (lf == std::string::npos) return ParseSerial(rest);
    std::string value = rest.substr(0, lf);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return ParseSerial(value);
}

// Hex digits after the line end, which must not be read into the value, and
// enough of them that every view is long enough for sixteen bytes at once.
const std::string kNextLine = "0123456789abcdef\r\n";

struct LineCase {
    const char* Text;  // a value and its line end, or a value the bytes cut off
    std::optional<uint64_t> Serial;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.Text)); }

class ParseSerialLineTest : public ::testing::TestWithParam<LineCase> {};

// Each value is read as it stands, the view ending with it (short views take
// the general reading), and, when it has a line end, with the next line
// after it (every such view long enough for the sixteen-byte reading).
TEST_P(ParseSerialLineTest, ReadsTheValueUpToItsLineEnd) {
    const std::string text = GetParam().Text;
    EXPECT_EQ(ParseSerialLine(ExactBytes(text).View()), GetParam().Serial) << "as the last bytes";
    if (text.find('\n') != std::string::npos) {
        EXPECT_EQ(ParseSerialLine(ExactBytes(text + kNextLine).View()), GetParam().Serial) << "before another line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DigitsAndEnds, ParseSerialLineTest,
    ::testing::Values(
        LineCase{"4\r\n", 0x4}, LineCase{"0400000a\r\n", 0x400000a}, LineCase{"040000064\r\n", 0x40000064},
        LineCase{"04000006404000a\r\n", 0x4000006404000aull},
        LineCase{"ABCDEF0123456789\r\n", 0xabcdef0123456789ull}, LineCase{"abcdef0123456789\n", 0xabcdef0123456789ull},
        LineCase{"0aBcDeF9\n", 0x0abcdef9}, LineCase{"00000000040000064\r\n", std::nullopt},
        LineCase{"0x40000064\r\n", 0x40000064}, LineCase{"0X4000006A\r\n", 0x4000006a},
        LineCase{"0x0123456789abcdef\r\n", 0x0123456789abcdefull}, LineCase{"0x\r\n", std::nullopt},
        LineCase{" 040000064\t\r\n", 0x40000064}, LineCase{"040000064 \r\n", 0x40000064},
        LineCase{"0400 00064\r\n", std::nullopt}, LineCase{"\r\n", std::nullopt}, LineCase{"\n", std::nullopt},
        // A CR that no LF follows belongs to the value.
        LineCase{"040000064\r040000064\r\n", std::nullopt}, LineCase{"040000064\r\r\n", std::nullopt},
        // Bytes next to the digits' and letters' ranges.
        LineCase{"04000006:\r\n", std::nullopt}, LineCase{"04000006/\r\n", std::nullopt},
        LineCase{"04000006@\r\n", std::nullopt}, LineCase{"04000006G\r\n", std::nullopt},
        LineCase{"04000006`\r\n", std::nullopt}, LineCase{"04000006g\r\n", std::nullopt},
        LineCase{"04000006\xc1\r\n", std::nullopt}, LineCase{"04000006\x19\r\n", std::nullopt},
        // Cut off by the end of the bytes, with no line end.
        LineCase{"040000064", 0x40000064}, LineCase{"0123456789abcdef", 0x0123456789abcdefull},
        LineCase{"0123456789abcdef0", std::nullopt}, LineCase{"0123456789abcdef01", std::nullopt},
        LineCase{"0123456789abcdef\r", std::nullopt}, LineCase{"0123456789abcdef\r\n", 0x0123456789abcdefull},
        LineCase{"", std::nullopt}));

// Every byte in every place of values of one to seventeen digits, and in the
// place of the line end, reads as its line does.
TEST(ParseSerialLineSweepTest, EveryByteInEveryPlaceReadsAsItsLine) {
    const std::string digits = "0123456789abcDEF0";
    for (size_t length = 1; length <= digits.size(); ++length) {
        for (size_t place = 0; place <= length; ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string value = digits.substr(0, length);
                if (place == length) value += '?';
                value[place] = static_cast<char>(byte);
                for (const char* lineEnd : {"\r\n", "\n"}) {
                    for (const std::string& after : {std::string(), kNextLine}) {
                        const std::string rest = value + lineEnd + after;
                        ASSERT_EQ(ParseSerialLine(ExactBytes(rest).View()), SerialOfLine(rest))
                            << ::testing::PrintToString(rest);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace scrubwell
