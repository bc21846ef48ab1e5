// The plain scans take a block's item code and its position lines with
// readers of their own that look at many bytes at once; the general reader
// takes them byte by byte. A block must be judged alike whichever reader took
// it, so each pair is run over the same text, followed in the buffer by bytes
// the wide reader sees but must not take as the text's own.

#include "BlockText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrubwell {
namespace {

// What may follow a text in the buffer, each at least kWideReadBytes long:
// the rest of a block as a server writes it, blanks that a mask reaching past
// the text would count, and bytes that are neither blanks nor line ends.
std::vector<std::string> Followers() {
    return {
        "\r\nSERIAL=040001000\r\nP=1,2\r\n\r\n[WORLDITEM i_next]\r\nP=3,4\r\n\r\n",
        std::string(kWideReadBytes, ' '),
        std::string(kWideReadBytes, 'x'),
    };
}

// Control bytes spelled out, so that a failure shows where a text ends and
// what follows it begins.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text) {
        if (c == '\r') shown += "\\r";
        else if (c == '\n') shown += "\\n";
        else if (c == '\t') shown += "\\t";
        else shown += c;
    }
    return shown;
}

struct ItemCodeCase {
    const char* Label;
    std::string Header;
    std::string Code;
};

// The wide reader reads 32 bytes in two halves of 16 and leaves headers of 32
// bytes or more to ItemCodeOf, so the headers crowd around those sizes.
std::vector<ItemCodeCase> ItemCodeCases() {
    return {
        {"Usual", "[WORLDITEM i_gold]", "i_gold"},
        {"NoSecondPiece", "[VarNames]", ""},
        {"Empty", "", ""},
        {"BracketOnly", "[", ""},
        {"BlanksOnly", "   ", ""},
        {"TwoBlanksBetween", "[WORLDITEM  i_gold]", ""},
        {"MorePieces", "[WORLDITEM i_gold 1 2]", "i_gol"},
        {"OneCharacterSecondPiece", "[WORLDITEM x y]", ""},
        {"BracketAloneAfterTheBlank", "[WORLDITEM ]", ""},
        {"TwoCharacterSecondPiece", "[WORLDITEM x]", "x"},
        {"EndsInItsFirstBlank", "[WORLDITEM ", ""},
        {"EndsInItsSecondBlank", "[WORLDITEM i_gold ", "i_gol"},
        {"LeadingBlank", " [WORLDITEM i_gold]", "[WORLDITE"},
        {"TabInsteadOfTheBlank", "[WORLDITEM\ti_gold]", ""},
        {"TabInTheCode", "[WORLDITEM i_\tgold]", "i_\tgold"},
        {"TabBeforeTheBlank", "[WORLDITEM\t i_gold]", "i_gold"},
        {"FifteenBytes", "[WORLDITEM i_a]", "i_a"},
        {"SixteenBytes", "[WORLDITEM i_ab]", "i_ab"},
        {"SeventeenBytes", "[WORLDITEM i_abc]", "i_abc"},
        {"FirstBlankAtByte14", "[WORLDITEM_ABC i_gold]", "i_gold"},
        {"FirstBlankAtByte15", "[WORLDITEM_ABCD i_gold]", "i_gold"},
        {"FirstBlankAtByte16", "[WORLDITEM_ABCDE i_gold]", "i_gold"},
        {"SecondBlankAtByte15", "[WORLDITEM i_go x]", "i_g"},
        {"SecondBlankAtByte16", "[WORLDITEM i_gol x]", "i_go"},
        {"BothBlanksInTheSecondHalf", "[WORLDITEM_ABCDEFG i_gold more]", "i_gol"},
        {"ThirtyOneBytes", "[WORLDITEM i_abcdefghijklmnopq]", "i_abcdefghijklmnopq"},
        {"ThirtyOneBytesEndingInABlank", "[WORLDITEM i_abcdefghijklmnopq ", "i_abcdefghijklmnop"},
        {"ThirtyTwoBytes", "[WORLDITEM i_abcdefghijklmnopqr]", "i_abcdefghijklmnopqr"},
        {"ThirtyTwoBytesEndingInABlank", "[WORLDITEM i_abcdefghijklmnopqr ", "i_abcdefghijklmnopq"},
        {"ThirtyThreeBytes", "[WORLDITEM i_abcdefghijklmnopqrs]", "i_abcdefghijklmnopqrs"},
        {"LongCode", "[WORLDITEM i_a_code_much_longer_than_thirty_two_bytes]",
         "i_a_code_much_longer_than_thirty_two_bytes"},
        {"LongCodeAndMorePieces", "[WORLDITEM i_a_code_much_longer_than_thirty_two_bytes with more pieces]",
         "i_a_code_much_longer_than_thirty_two_byte"},
        {"LongFirstPiece", "[WORLDITEM_WITH_A_FIRST_PIECE_OF_MORE_THAN_32_BYTES i_gold]", "i_gold"},
        {"LongWithoutABlank", "[WORLDITEM_WITH_NO_BLANK_IN_MORE_THAN_THIRTY_TWO_BYTES]", ""},
    };
}

TEST(ItemCodeTest, TheWideReaderGivesTheCodeOfTheGeneralOne) {
    for (const ItemCodeCase& c : ItemCodeCases()) {
        EXPECT_EQ(ItemCodeOf(c.Header), c.Code) << c.Label;
        for (const std::string& after : Followers()) {
            const std::string bytes = c.Header + after;
            const std::string_view header(bytes.data(), c.Header.size());
            EXPECT_EQ(ItemCodeOfWide(header), ItemCodeOf(header))
                << c.Label << ": \"" << Shown(c.Header) << "\" before \"" << Shown(after) << "\"";
        }
    }
}

// A position line as both digit readers see it; 'Read' is none where they
// leave the line to the general reader.
struct PositionCase {
    const char* Label;
    std::string Line;
    std::optional<PlainPosition> Read;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Facet = 0;
};

constexpr int32_t kBefore = -7;  // the position before the line, which only a line that sets it changes

std::vector<PositionCase> PositionCases() {
    const auto set = PlainPosition::Set;
    const auto ordinary = PlainPosition::Ordinary;
    return {
        {"TwoPieces", "P=1200,1500\r\n", set, 1200, 1500, 0},
        {"ThreePieces", "P=1200,1500,5\r\n", set, 1200, 1500, 0},
        {"FourPieces", "P=1200,1500,5,3\r\n", set, 1200, 1500, 3},
        {"PiecesAfterTheFacetAreNotLookedAt", "P=1,2,3,4,x y\r\n", set, 1, 2, 4},
        {"LineFeedAlone", "P=1,2\n", set, 1, 2, 0},
        {"OnePiece", "P=1200\r\n", ordinary, kBefore, kBefore, kBefore},
        {"NineDigits", "P=999999999,000000001,0,000000007\r\n", set, 999999999, 1, 7},
        {"TenDigits", "P=1234567890,1\r\n", std::nullopt},
        {"TenDigitsInTheUnreadPiece", "P=1,2,1234567890,4\r\n", std::nullopt},
        {"EmptyPiece", "P=1,,3\r\n", std::nullopt},
        {"EmptyLine", "P=\r\n", std::nullopt},
        {"Blank", "P=1, 2\r\n", std::nullopt},
        {"Sign", "P=-1,2\r\n", std::nullopt},
        {"TextInTheUnreadPiece", "P=1,2,abc,4\r\n", std::nullopt},
        {"LoneCarriageReturn", "P=1,2\r3\r\n", std::nullopt},
        {"FacetAtTheLooksLastByte", "P=123456789,123456789,123456789,8\r\n", set, 123456789, 123456789, 8},
        {"FacetRunningPastTheLook", "P=123456789,123456789,123456789,88\r\n", set, 123456789, 123456789, 88},
        {"LongerThanOneLook", "P=123456789,987654321,555555555,123456789\r\n", set, 123456789, 987654321, 123456789},
    };
}

TEST(DigitsPositionTest, TheWideReaderGivesTheAnswerOfTheByteWiseOne) {
    for (const PositionCase& c : PositionCases()) {
        for (const std::string& after : Followers()) {
            // The line at the start of the bytes the readers are handed, as a
            // plain block's line is: its line end in them, more bytes after.
            const std::string block = c.Line + after;
            SCOPED_TRACE(std::string(c.Label) + ": \"" + Shown(c.Line) + "\" before \"" + Shown(after) + "\"");
            int32_t x = kBefore, y = kBefore, facet = kBefore;
            std::optional<PlainPosition> bytewise = ReadDigitsPosition(block, 0, x, y, facet);
            EXPECT_EQ(bytewise, c.Read);
            if (bytewise == PlainPosition::Set || bytewise == PlainPosition::Ordinary) {
                EXPECT_EQ(x, c.X);
                EXPECT_EQ(y, c.Y);
                EXPECT_EQ(facet, c.Facet);
            }
            int32_t wideX = kBefore, wideY = kBefore, wideFacet = kBefore;
            std::optional<PlainPosition> wide = ReadDigitsPositionWide(block, 0, wideX, wideY, wideFacet);
            EXPECT_EQ(wide, bytewise);
            if (wide && bytewise) {
                EXPECT_EQ(wideX, x);
                EXPECT_EQ(wideY, y);
                EXPECT_EQ(wideFacet, facet);
            }
        }
    }
}

}  // namespace
}  // namespace scrubwell
