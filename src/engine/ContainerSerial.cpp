#include "ContainerSerial.h"

#include <array>
#include <cstdint>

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

}  // namespace scrubwell
