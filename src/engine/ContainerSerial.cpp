#include "ContainerSerial.h"

namespace scrubwell {

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<uint64_t> ParseSerial(std::string_view value) {
    while (!value.empty() && IsBlankOrTab(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlankOrTab(value.back())) value.remove_suffix(1);
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
    // Sixteen digits fill 64 bits exactly, leading zeros included.
    if (value.empty() || value.size() > 16) return std::nullopt;
    uint64_t serial = 0;
    for (char c : value) {
        int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        serial = (serial << 4) | static_cast<uint64_t>(digit);
    }
    return serial;
}

}  // namespace scrubwell
