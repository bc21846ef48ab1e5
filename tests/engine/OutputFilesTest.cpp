// What the run writes besides the kept objects: a byte order mark kept as it
// was, and the removed objects as a world file of their own.

#include <gtest/gtest.h>

#include <string>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::WriteBytes;
using scrubwell::testing::kItemsEqual;

// Checks the bytes a run writes around and beside the kept blocks. The parameterised test puts the
// three bytes of the UTF-8 byte order mark at different places and expects the same output with
// and without contents following. The other tests call RunFilter directly with a third path, which
// receives the removed objects, and compare that file, the normal output and the status messages.
const std::string kBom = "\xEF\xBB\xBF";

struct BomCase {
    const char* Name;
    std::string Input;
    std::string Output;
};

void PrintTo(const BomCase& c, std::ostream* out) { *out << c.Name; }

class ByteOrderMarkTest : public RunFixture, public ::testing::WithParamInterface<BomCase> {};

TEST_P(ByteOrderMarkTest, IsKeptAndTheLineAfterItIsReadAsIfItWereNotThere) {
    SetItems(engine.Filters, {{"Torch", "i_torch"}});
    // The second round reads the stream in an extra pass, so the mark must not hide the first line
    // from either pass.
    for (bool follow : {false, true}) {
        RunOptions options = kItemsEqual;
        options.ContentsFollow = follow;
        ASSERT_EQ(RunOn(GetParam().Input, options), RunOutcome::Completed);
        EXPECT_EQ(Output(), GetParam().Output) << (follow ? "contents follow" : "own lines");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ByteOrderMarkTest,
    ::testing::Values(
        BomCase{"BeforeTheFirstHeader",
                kBom + CrLfLines({"[WORLDITEM i_torch]", "P=1,1", "", "[WORLDITEM i_rock]", "P=2,2", "", "[EOF]"}),
                kBom + CrLfLines({"", "[WORLDITEM i_rock]", "P=2,2", "", "[EOF]"})},
        BomCase{"BeforeAPreamble",
                kBom + CrLfLines({"// saved", "", "[WORLDITEM i_torch]", "P=1,1", "", "[EOF]"}),
                kBom + CrLfLines({"// saved", "", "[EOF]"})},
        // Both passes end the preamble at the same line: were the first to
        // take the indented header for a block, its serial would hold the
        // rock and the objects' order would shift.
        BomCase{"BeforeAPreambleWithEmptyAndIndentedHeaderLines",
                kBom + CrLfLines({"// saved", "", "  [WORLDITEM i_torch]", "SERIAL=01", "", "[WORLDITEM i_rock]",
                                  "SERIAL=02", "CONT=01", "P=2,2", "", "[EOF]"}),
                kBom + CrLfLines({"// saved", "  [WORLDITEM i_torch]", "SERIAL=01", "", "[WORLDITEM i_rock]",
                                  "SERIAL=02", "CONT=01", "P=2,2", "", "[EOF]"})},
        // Only at the very start: further on the bytes are part of a line,
        // here of the preamble, copied as it stands.
        BomCase{"NotAtTheStart",
                CrLfLines({"// saved", kBom + "[WORLDITEM i_torch]", "P=1,1", "", "[EOF]"}),
                CrLfLines({"// saved", kBom + "[WORLDITEM i_torch]", "P=1,1", "", "[EOF]"})},
        BomCase{"AloneInTheFile", kBom, kBom + CrLfLines({""})}),
    [](const ::testing::TestParamInfo<BomCase>& info) { return std::string(info.param.Name); });

class RemovedObjectsTest : public RunFixture {
protected:
    // The base class is built first, so its folder exists when this path is made.
    std::string removedPath = dir.File("removed.scp");
};

TEST_F(RemovedObjectsTest, GetThePreambleTheRemovedBlocksAndAnEndMarker) {
    SetItems(engine.Filters, {{"Chest", "i_chest"}});
    std::vector<std::string> chest{"[WORLDITEM i_chest]", "SERIAL=040001000", "P=1100,1100"};
    // Gold is not on the filter list. It goes because its CONT value, 040001000, is the chest's
    // SERIAL and contents follow their holder.
    std::vector<std::string> gold{"[WORLDITEM i_gold]", "SERIAL=040001010", "CONT=040001000", "P=5,5"};
    std::vector<std::string> rock{"[WORLDITEM i_rock]", "SERIAL=040001011", "P=7,7"};
    // Builds the input and both expected files from the same blocks, so each has the same preamble
    // and end marker and differs just in the blocks named.
    auto world = [](std::initializer_list<const std::vector<std::string>*> blocks) {
        std::vector<std::string> lines{"TITLE=t", ""};
        for (const auto* block : blocks) {
            lines.insert(lines.end(), block->begin(), block->end());
            lines.emplace_back("");
        }
        lines.emplace_back("[EOF]");
        return CrLfLines(lines);
    };
    // The rock stands between the two removed blocks, so the removed file has to join blocks that
    // were not neighbours, in input order.
    WriteBytes(inputPath, world({&chest, &rock, &gold}));
    RunOptions options = kItemsEqual;
    options.ContentsFollow = true;
    ASSERT_EQ(run.RunFilter(options, inputPath, outputPath, removedPath), RunOutcome::Completed);
    EXPECT_EQ(Output(), world({&rock}));
    EXPECT_EQ(ReadBytes(removedPath), world({&chest, &gold}));
    ExpectIdleState();
}

// Opening the input's own path for writing would destroy the world being read, so the run has to
// fail with the file's bytes unchanged.
TEST_F(RemovedObjectsTest, NamingTheInputIsRefusedAndTheInputKept) {
    SetItems(engine.Filters, {{"Rock", "i_rock"}});
    const std::string input = CrLfLines({"[WORLDITEM i_rock]", "P=7,7", "", "[EOF]"});
    WriteBytes(inputPath, input);
    EXPECT_EQ(run.RunFilter(kItemsEqual, inputPath, outputPath, inputPath), RunOutcome::Failed);
    EXPECT_EQ(ReadBytes(inputPath), input);
    // Stops the test here if the count differs, so that the index below stays within the list.
    ASSERT_EQ(host.Status.size(), 3u);
    EXPECT_EQ(host.Status[1], "Oops number: 55");
    ExpectIdleState();
}

}  // namespace
}  // namespace scrubwell
