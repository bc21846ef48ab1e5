#include "TextToInteger.h"

#include <cstdint>
#include <limits>
#include <string>

namespace scrubwell {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(std::string_view text, size_t shown) {
    std::string quoted(1, '"');
    quoted.append(text.substr(0, shown));
    if (text.size() > shown) quoted.append("...");
    quoted.push_back('"');
    return quoted;
}

Failure Mismatch(std::string_view text) {
    // Quote only the start of a long text: a description is one line of a log.
    constexpr size_t kShown = 80;
    return Failure::Make(kTypeMismatch, Quoted(text, kShown));
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return text.substr(first, last - first);
}

Result<int32_t> TextToInteger(std::string_view text) {
    std::string_view number = TrimBlanks(text);
    size_t pos = 0;
    bool negative = false;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
        negative = number[pos] == '-';
        ++pos;
    }
    // The magnitude saturates just past the 32-bit range, so long digit runs
    // still end in Overflow rather than wrapping.
    constexpr int64_t kBeyond = int64_t{1} << 32;
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; pos < number.size() && IsDigit(number[pos]); ++pos, ++digits) {
        magnitude = magnitude * 10 + (number[pos] - '0');
        if (magnitude > kBeyond) magnitude = kBeyond;
    }
    int firstFraction = -1;
    bool laterFractionNonZero = false;
    if (pos < number.size() && number[pos] == '.') {
        for (++pos; pos < number.size() && IsDigit(number[pos]); ++pos, ++digits) {
            if (firstFraction < 0) firstFraction = number[pos] - '0';
            else if (number[pos] != '0') laterFractionNonZero = true;
        }
    }
    if (digits == 0 || pos != number.size()) return Mismatch(text);

    // Round half to even on the exact decimal value.
    bool roundUp = firstFraction > 5 || (firstFraction == 5 && (laterFractionNonZero || (magnitude % 2) == 1));
    if (roundUp && magnitude < kBeyond) ++magnitude;

    int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return Failure::Make(kOverflow, Quoted(number, 80));
    }
    return static_cast<int32_t>(value);
}

}  // namespace scrubwell
