#include "ContainerSerial.h"

#include <array>
#include <bit>
#include <cstdint>

#include "LineEnds.h"
#include "LineStarts.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define SCRUBWELL_SERIAL_SIXTEEN_AT_ONCE 1
#endif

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

// Sixteen digits fill 64 bits exactly, leading zeros included.
constexpr size_t kMostSerialDigits = 16;
bool IsSerialDigitCount(size_t digits) { return digits >= 1 && digits <= kMostSerialDigits; }

// The usual value, which both line readers fold without ParseSerial: from
// the line's start, 'digits' hex digits, after which the line ends.
[[gnu::always_inline]] inline bool IsUsualSerial(size_t digits, bool lineEndsAfterDigits) {
    return lineEndsAfterDigits && IsSerialDigitCount(digits);
}

}  // namespace

std::optional<uint64_t> ParseSerial(std::string_view value) {
    while (!value.empty() && IsBlankOrTab(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlankOrTab(value.back())) value.remove_suffix(1);
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
    if (!IsSerialDigitCount(value.size())) return std::nullopt;
    uint64_t serial = 0;
    for (char c : value) {
        uint8_t digit = kHexDigitValues[static_cast<unsigned char>(c)];
        if (digit == 0xFF) return std::nullopt;
        serial = (serial << 4) | static_cast<uint64_t>(digit);
    }
    return serial;
}

namespace {

// Any value: its line found, then read as ParseSerial reads it. Apart from
// the usual value, so that the short path needs no stack frame of its own.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
std::optional<uint64_t> ParseSerialLineSlowly(std::string_view rest) {
    const char* next = rest.data();
    const char* const end = next + rest.size();
    uint64_t serial = 0;
    for (; next != end; ++next) {
        uint8_t digit = kHexDigitValues[static_cast<unsigned char>(*next)];
        if (digit == 0xFF) break;
        serial = (serial << 4) | static_cast<uint64_t>(digit);
    }
    const size_t digits = static_cast<size_t>(next - rest.data());
    if (IsUsualSerial(digits, LineEndsAt(next, end))) return serial;
    return ParseSerial(LineTextOf(rest));
}

}  // namespace

std::optional<uint64_t> ParseSerialLine(std::string_view rest) {
#if defined(SCRUBWELL_SERIAL_SIXTEEN_AT_ONCE)
    // The usual value, up to sixteen hex digits and a line end, read sixteen
    // bytes at once: with eighteen in the view, both the load and the two
    // bytes after the longest value lie inside it.
    if (rest.size() >= 18) {
        const char* const at = rest.data();
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // A byte's value as a digit and as a letter of either case, the
        // smaller taken. Each is kept below 128 only where it applies: as a
        // digit, 10 and more (':' to '?' would be 10 to 15, the rest wraps)
        // gets the top bit; as a letter, saturating from 122 up, 0 to 5 give
        // 122 to 127 and the rest 128 and more. So the top bit marks what is
        // no hex digit, and the low four bits are a digit's value either way.
        const __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i asDigit = _mm_or_si128(
            fromZero, _mm_and_si128(_mm_adds_epu8(fromZero, _mm_set1_epi8(0x80 - 10)), _mm_set1_epi8(static_cast<char>(0x80))));
        const __m128i asLetter =
            _mm_adds_epu8(_mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), _mm_set1_epi8(0x80 - 6));
        const __m128i values = _mm_min_epu8(asDigit, asLetter);
        const auto notHex = static_cast<uint32_t>(_mm_movemask_epi8(values));
        const auto digits = static_cast<size_t>(std::countr_zero(uint64_t{notHex} | 0x10000u));
        if (IsUsualSerial(digits, LineEndsAtReadable(at + digits))) {
            // What follows the digits must not carry into them.
            const __m128i nibbles = _mm_and_si128(values, _mm_set1_epi8(0x0F));
            // Per pair of digits a + 256 b; plus itself times 4096, its high
            // byte is 16 a + b.
            const __m128i pairs = _mm_srli_epi16(_mm_add_epi16(nibbles, _mm_slli_epi16(nibbles, 12)), 8);
            const auto packed = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
            // The first pair is the lowest byte; what follows the last digit
            // falls off the end (a shift by 64 - 4 digits, taken mod 64).
            return __builtin_bswap64(packed) >> ((0 - 4 * digits) & 63);
        }
    }
#endif
    return ParseSerialLineSlowly(rest);
}

}  // namespace scrubwell
