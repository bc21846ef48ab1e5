// Where a line's LF is, found by wide loads: every place of the LF against
// the ends of those loads, and a byte after the view that must not count.

#include "LineEnds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace scrubwell {
namespace {

TEST(FindLineFeedTest, FindsTheFirstLineFeedWhereverTheWideLoadsEnd) {
    // Views up to 80 bytes cross the 32-byte, 16-byte and byte-wise steps;
    // the buffer goes on past each view with an LF that lies outside it.
    for (size_t size = 0; size <= 80; ++size) {
        for (size_t lineFeedAt = 0; lineFeedAt <= size; ++lineFeedAt) {
            std::string bytes(size + 40, 'x');
            bytes[size] = '\n';
            if (lineFeedAt < size) {
                bytes[lineFeedAt] = '\n';
                if (lineFeedAt + 1 < size) bytes[size - 1] = '\n';  // a later one must not win
            }
            const char* from = bytes.data();
            const char* end = from + size;
            const char* expected = std::find(from, end, '\n');
            EXPECT_EQ(FindLineFeed(from, end) - from, expected - from) << "size " << size << ", LF at " << lineFeedAt;
        }
    }
}

}  // namespace
}  // namespace scrubwell
