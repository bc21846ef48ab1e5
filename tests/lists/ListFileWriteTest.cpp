/*
 * Checks the writing of a list file: each test fills the fixture's tables, calls Write and
 * compares the file's bytes or reads the list back. The output must hold both sections even when
 * empty, stop each at its own kind of end entry and replace whatever the file held. Failures must
 * return their number and leave the saving report in the log. The read and write handlers share
 * one table of open files, which lets a file held by one be refused to the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "ListFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLf;
using scrubwell::testing::kSavingLine;
using scrubwell::testing::ListFileFixture;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::WriteBytes;

class ListFileWriteTest : public ListFileFixture {
protected:
    // Takes the path from the fixture's member, so a test redirects the output by assigning path
    // before the call.
    Status Write() { return WriteListFile(path, rectangles, items, properties, writeHandler, host); }
};

TEST_F(ListFileWriteTest, EmptyTablesGiveFourLines) {
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path), CrLf({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>"}));
    EXPECT_TRUE(host.Status.empty());
    EXPECT_FALSE(scrubwell::testing::AnyOpen(files));
}

TEST_F(ListFileWriteTest, RectangleIsWrittenWithBothXBoundsFirst) {
    rectangles[0] = {"Town", 100, 200, 300, 400};
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path),
              CrLf({"<ITEMS>", "</ITEMS>", "<RECTANGLES>", "Town", "100", "300", "200", "400", "</RECTANGLES>"}));
    // Separate tables keep the original rectangle for the comparison.
    RectangleTable readBack{};
    ItemTable readItems{};
    ASSERT_FALSE(ReadListFile(path, readBack, readItems, properties, readHandler, host));
    EXPECT_EQ(readBack[0], rectangles[0]);
}

// Items stop at the first empty code and rectangles at the first empty name, so Lamp and Cave are
// left out although both are complete.
TEST_F(ListFileWriteTest, EmptyCodeEndsTheItemsAndEmptyNameEndsTheRectangles) {
    items[0] = {"Torch", "i_torch"};
    items[1] = {"No code", ""};
    items[2] = {"Lamp", "i_lamp"};
    rectangles[0] = {"Town", 1, 2, 3, 4};
    rectangles[1] = {"", 5, 6, 7, 8};
    rectangles[2] = {"Cave", 9, 9, 9, 9};
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path), CrLf({"<ITEMS>", "Torch", "i_torch", "</ITEMS>", "<RECTANGLES>", "Town", "1", "3",
                                     "2", "4", "</RECTANGLES>"}));
}

TEST_F(ListFileWriteTest, ItemWithoutANameButWithACodeIsWritten) {
    items[0] = {"", "i_nameless"};
    items[1] = {"<Bracketed", "i_b"};
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path),
              CrLf({"<ITEMS>", "", "i_nameless", "<Bracketed", "i_b", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>"}));
}

TEST_F(ListFileWriteTest, ReplacesTheWholeOfAnExistingFile) {
    // The old content is far longer than the new list, so any of it left behind would show at the
    // end.
    WriteBytes(path, std::string(5000, 'x') + "\r\n");
    items[0] = {"Torch", "i_torch"};
    ASSERT_FALSE(Write());
    EXPECT_EQ(ReadBytes(path), CrLf({"<ITEMS>", "Torch", "i_torch", "</ITEMS>", "<RECTANGLES>", "</RECTANGLES>"}));
}

TEST_F(ListFileWriteTest, FullTablesComeBackTheSame) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (int32_t slot = 0; slot < kTableSlots; ++slot) {
        std::string n = std::to_string(slot);
        items[static_cast<size_t>(slot)] = {slot % 7 ? "Item " + n : " blank-edged " + n + " ", "i_" + n + "\xe9"};
        // Slot 3 becomes {"Area 3", -3, 9, 6, -12}. Slot 0 carries the smallest int32_t as its
        // first x bound and slot 500 the largest as its second, so both extremes go through text
        // and back.
        rectangles[static_cast<size_t>(slot)] = {"Area " + n, slot == 0 ? kMin : -slot, slot * 3,
                                                 slot == 500 ? kMax : slot * 2, -slot * 4};
    }
    RectangleTable writtenRectangles = rectangles;
    ItemTable writtenItems = items;
    ASSERT_FALSE(Write());
    ASSERT_FALSE(ReadListFile(path, rectangles, items, properties, readHandler, host));
    EXPECT_TRUE(rectangles == writtenRectangles);
    EXPECT_TRUE(items == writtenItems);
    EXPECT_TRUE(host.Status.empty());
}

TEST_F(ListFileWriteTest, MissingFolderIsASavingFailure) {
    // The folder is never created, and the write must not create it or the file.
    path = dir.File("nowhere/list.LST");
    Status failed = Write();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kPathNotFound);
    ExpectReport(kPathNotFound, kSavingLine);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ListFileWriteTest, FullDiskIsASavingFailureAndTheFileIsClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // On Linux this device can be opened, but writing to it fails as if the disk were full.
    path = "/dev/full";
    items[0] = {"Torch", "i_torch"};
    Status failed = Write();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kDiskFull);
    ExpectReport(kDiskFull, kSavingLine);
    EXPECT_FALSE(scrubwell::testing::AnyOpen(files));
}

TEST_F(ListFileWriteTest, ListOpenForReadingIsNotOverwritten) {
    WriteBytes(path, CrLf({"</ITEMS>", "</RECTANGLES>"}));
    // Left open on purpose, so that the write meets a file already in use.
    Result<int32_t> reading = readHandler.Files().OpenForRead(path);
    ASSERT_TRUE(reading.ok());
    Status failed = Write();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Number, kFileAlreadyOpen);
    ExpectReport(kFileAlreadyOpen, kSavingLine);
    // The unchanged bytes show that the refusal comes before the file is emptied.
    EXPECT_EQ(ReadBytes(path), CrLf({"</ITEMS>", "</RECTANGLES>"}));
}

}  // namespace
}  // namespace scrubwell
