// Opening for writing a file that is already open is refused by file
// identity, so no spelling or link of the input can empty it.

#include <gtest/gtest.h>
#include <ostream>

#include <filesystem>
#include <functional>
#include <string>

#include "EngineFixtures.h"
#include "FileTable.h"

namespace scrubwell {
namespace {

using scrubwell::testing::ReadBytes;
using scrubwell::testing::TempDir;
using scrubwell::testing::WriteBytes;

// Each line ends in CR LF, the last one too, so the bytes can be rebuilt from lines by adding that
// ending to each.
const std::string kInputBytes = "[WORLDITEM i_torch]\r\nP=1,2\r\n\r\n[EOF]\r\n";

// One way to name the input file, built at run time because it depends on the temporary folder.
struct SpellingCase {
    const char* Name;
    // Another way to reach the input file, made inside the folder; empty
    // when this system cannot make one.
    std::function<std::string(const TempDir&)> Spelling;
};

// Names the case in test listings.
void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.Name; }

// The order of the members matters: inputPath is built from dir, so dir must come first. It is
// also destroyed last, after files.
class SameFileTest : public ::testing::TestWithParam<SpellingCase> {
protected:
    void SetUp() override {
        // The spelling that goes through sub/.. needs this folder to exist on systems that walk a
        // path step by step.
        std::filesystem::create_directory(dir.Path() / "sub");
        WriteBytes(inputPath, kInputBytes);
    }
    TempDir dir;
    std::string inputPath = dir.File("in.scp");
    FileTable files;
};

// The input is opened first and stays open while the same file is requested for writing under
// another name. The refusal has to come before the file is emptied, so both the bytes on disk and
// the open reader are checked.
TEST_P(SameFileTest, WriteIsRefusedWith55AndTheInputStaysWhole) {
    Result<int32_t> input = files.OpenForRead(inputPath);
    ASSERT_TRUE(input.ok());
    // Links can be made only to a file that is there, so the spelling is built after SetUp has
    // written the input.
    std::string spelling = GetParam().Spelling(dir);
    if (spelling.empty()) GTEST_SKIP() << "no such spelling can be made here";

    Result<int32_t> output = files.OpenForWrite(spelling);
    ASSERT_FALSE(output.ok()) << spelling;
    EXPECT_EQ(output.failure().Number, kFileAlreadyOpen);

    EXPECT_EQ(ReadBytes(inputPath), kInputBytes);
    // The open input still reads to its end: nothing was truncated under it.
    std::string reread;
    while (!files.AtEnd(input.value()).value()) reread += std::string(files.ReadLine(input.value()).value()) + "\r\n";
    // ReadLine returns lines without their ending and the loop adds it back, so equality means
    // that the reader met each original line in order.
    EXPECT_EQ(reread, kInputBytes);
    // Close returns something that tests true on failure, hence the EXPECT_FALSE around a
    // successful close.
    EXPECT_FALSE(files.Close(input.value()));
    EXPECT_FALSE(testing::AnyFileOpen(files));
}

// The counterpart of the test above: the same names are accepted once the input is closed, which
// shows that the refusal comes from the open file and not from the form of the name.
TEST_P(SameFileTest, TheSameSpellingIsAcceptedOnceTheInputIsClosed) {
    Result<int32_t> input = files.OpenForRead(inputPath);
    ASSERT_TRUE(input.ok());
    // An input still open would make the refusal below correct, so the test stops if the close
    // fails.
    ASSERT_FALSE(files.Close(input.value()));
    std::string spelling = GetParam().Spelling(dir);
    if (spelling.empty()) GTEST_SKIP() << "no such spelling can be made here";
    Result<int32_t> output = files.OpenForWrite(spelling);
    ASSERT_TRUE(output.ok());
    EXPECT_FALSE(files.Close(output.value()));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SameFileTest,
    ::testing::Values(
        SpellingCase{"SamePath", [](const TempDir& d) { return d.File("in.scp"); }},
        SpellingCase{"SymbolicLink",
                     [](const TempDir& d) {
                         // An empty string tells the test to skip where the system does not allow
                         // the link.
                         return testing::MakeSymbolicLink(d.File("in.scp"), d.File("link.scp")) ? d.File("link.scp")
                                                                                                 : std::string();
                     }},
        SpellingCase{"HardLink",
                     [](const TempDir& d) {
                         // A hard link is a second directory entry for the same file. Resolving
                         // the path does not lead back to in.scp, so comparing paths could not
                         // detect it; the file's identity can.
                         std::filesystem::create_hard_link(d.File("in.scp"), d.File("hard.scp"));
                         return d.File("hard.scp");
                     }},
        // None on Windows when the folder is on another drive than the working folder.
        SpellingCase{"RelativePath",
                     [](const TempDir& d) {
                         return std::filesystem::relative(d.File("in.scp"), std::filesystem::current_path()).string();
                     }},
        SpellingCase{"ThroughParentFolder", [](const TempDir& d) { return (d.Path() / "sub/../in.scp").string(); }},
        SpellingCase{"DotAndDoubleSlash", [](const TempDir& d) { return d.Path().string() + "/.//in.scp"; }}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) { return std::string(info.param.Name); });

// The rule also holds between two writers. A second open that emptied the file would lose the line
// already written by the first.
TEST(SameFileForWriting, ASecondWriterOfTheSameFileIsRefused) {
    TempDir dir;
    FileTable files;
    Result<int32_t> first = files.OpenForWrite(dir.File("out.scp"));
    ASSERT_TRUE(first.ok());
    ASSERT_FALSE(files.WriteLine(first.value(), "kept"));
    // The same name again where the system makes no links.
    bool linked = testing::MakeSymbolicLink(dir.File("out.scp"), dir.File("link.scp"));
    // Falls back to the plain name where no link could be made, so the refusal is tested either
    // way.
    Result<int32_t> second = files.OpenForWrite(dir.File(linked ? "link.scp" : "out.scp"));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure().Number, kFileAlreadyOpen);
    // Closed before the bytes are read back, so that the written line is complete on disk.
    EXPECT_FALSE(files.Close(first.value()));
    EXPECT_EQ(ReadBytes(dir.File("out.scp")), "kept\r\n");
}

// Guards against refusing too much: a different file in the same folder must open for writing
// while the input is open.
TEST(SameFileForWriting, AnotherFileOfTheSameFolderIsAccepted) {
    TempDir dir;
    FileTable files;
    WriteBytes(dir.File("in.scp"), kInputBytes);
    Result<int32_t> input = files.OpenForRead(dir.File("in.scp"));
    ASSERT_TRUE(input.ok());
    Result<int32_t> output = files.OpenForWrite(dir.File("sub-out.scp"));
    ASSERT_TRUE(output.ok()) << output.failure().Description;
    files.CloseAll();
    EXPECT_EQ(ReadBytes(dir.File("in.scp")), kInputBytes);
}

}  // namespace
}  // namespace scrubwell
