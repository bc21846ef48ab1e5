/*
 * Reads hexadecimal serials from text, with one digit table behind both parsers. ParseSerialLine
 * makes a single pass over the plain form, digits running straight to a line end, and hands
 * everything else to ParseSerial, which trims blanks and a 0x prefix. Both return nullopt rather
 * than a partly read value.
 */
#include "ContainerSerial.h"

#include <array>
#include <cstdint>

#include "LineEnds.h"

namespace scrubwell {

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Every serial's every digit goes through here: a table lookup instead of
// three range tests. 0xFF: not a hex digit.
constexpr auto kHexDigitValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
    return values;
}();

}  // namespace

std::optional<uint64_t> ParseSerial(std::string_view value) {
    while (!value.empty() && IsBlankOrTab(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlankOrTab(value.back())) value.remove_suffix(1);
    // A bare "0x" is left empty by this and refused below.
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
    // Sixteen digits fill 64 bits exactly, leading zeros included.
    if (value.empty() || value.size() > 16) return std::nullopt;
    uint64_t serial = 0;
    for (char c : value) {
        uint8_t digit = kHexDigitValues[static_cast<unsigned char>(c)];
        if (digit == 0xFF) return std::nullopt;
        serial = (serial << 4) | static_cast<uint64_t>(digit);
    }
    return serial;
}

std::optional<uint64_t> ParseSerialLine(std::string_view rest) {
    const char* next = rest.data();
    const char* const end = next + rest.size();
    uint64_t serial = 0;
    // Past sixteen digits the high ones are shifted out, which does no harm: the digit count below
    // rejects that value. "1F" gives 1, then 1 * 16 + 15 = 31.
    for (; next != end; ++next) {
        uint8_t digit = kHexDigitValues[static_cast<unsigned char>(*next)];
        if (digit == 0xFF) break;
        serial = (serial << 4) | static_cast<uint64_t>(digit);
    }
    const size_t digits = static_cast<size_t>(next - rest.data());
    if (digits >= 1 && digits <= 16 && next != end &&
        (*next == '\n' || (*next == '\r' && next + 1 != end && next[1] == '\n'))) {
        return serial;
    }
    const char* lf = FindLineFeed(rest.data(), end);
    std::string_view value(rest.data(), static_cast<size_t>(lf - rest.data()));
    // The carriage return is dropped only as part of a line end; one that closes the text without
    // a line feed stays and makes ParseSerial refuse the value.
    if (lf != end && !value.empty() && value.back() == '\r') value.remove_suffix(1);
    return ParseSerial(value);
}

}  // namespace scrubwell
