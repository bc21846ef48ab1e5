// A list file cut off anywhere reads to a clean failure, or to success once
// the closing rectangles tag is whole; never anything else.

#include <gtest/gtest.h>

#include <string>

#include "ListFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLf;
using scrubwell::testing::ListFileFixture;

TEST_F(ListFileFixture, EveryTruncationFailsCleanlyOrSucceedsWhole) {
    const std::string whole = CrLf({"<ITEMS>", "Torch", "i_torch", "", "i_blank", "<Skipped", "Lamp", "i_lamp",
                                    "</ITEMS>", "<RECTANGLES>", "Town", "100", "300", "-200", "400", "Cave", " 7 ",
                                    "8.5", "-9", "10", "</RECTANGLES>", "after"});
    const size_t closingEnd = whole.find("</RECTANGLES>") + std::string("</RECTANGLES>").size();
    for (size_t length = 0; length <= whole.size(); ++length) {
        host.Status.clear();
        Status failed = ReadBytesAsList(whole.substr(0, length));
        // Cut right after the tag's carriage return, the line is the tag and
        // a lone CR, which is not the tag.
        bool complete = length >= closingEnd && length != closingEnd + 1;
        if (complete) {
            EXPECT_FALSE(failed) << "length " << length << ": " << failed->Description;
            EXPECT_EQ(items[1], (FilterItem{"", "i_blank"})) << "length " << length;
            EXPECT_EQ(items[2], (FilterItem{"Lamp", "i_lamp"})) << "length " << length;
            EXPECT_EQ(rectangles[1], (FilterRectangle{"Cave", 7, -9, 8, 10})) << "length " << length;
        } else {
            ASSERT_TRUE(failed) << "length " << length;
            EXPECT_TRUE(failed->Number == kInputPastEndOfFile || failed->Number == kTypeMismatch)
                << "length " << length << ": " << failed->Number;
            EXPECT_EQ(host.Status.size(), 3u) << "length " << length;
        }
        // Nothing is stored beyond what the whole file holds.
        EXPECT_EQ(items[3], FilterItem{}) << "length " << length;
        EXPECT_EQ(rectangles[2], FilterRectangle{}) << "length " << length;
        EXPECT_FALSE(scrubwell::testing::AnyOpen(files)) << "length " << length;
    }
}

}  // namespace
}  // namespace scrubwell
