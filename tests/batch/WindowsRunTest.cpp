// scrubwell-batch.exe on what only Windows has: file names the ANSI code page
// cannot hold, further spellings of the input as the output, and bytes a
// text-mode stream would change (a lone LF, Ctrl-Z, which ends a text file).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

using namespace std::string_literals;

constexpr const char* kItemsEqual = "Filtering item where value is equal to list values.";

// Standard output of an items-only run up to the end of validation. A completed run writes more
// after these lines, while a refused one stops here, so both kinds of test share them.
std::vector<std::string> ValidatedItemRun() {
    return ValidatedLines("Not filtering Facets....", "Not filtering rectangles....", kItemsEqual);
}

TEST(WindowsRunTest, InputAndOutputUnderAFolderNamedWithAnAWithRing) {
    BatchFiles files;
    // C3 85 is the UTF-8 form of U+00C5. The folder is created through PathOf because on Windows a
    // path made straight from a narrow string is read in the ANSI code page.
    std::string folder = files.Folder() + "\\Users\\\xC3\x85sa\\Shard";  // C:\Users\Åsa\Shard
    std::filesystem::create_directories(PathOf(folder));
    WriteBytes(folder + "\\world.scp", files.InputBytes());

    ProcessResult result = files.Run({"--input=" + folder + "\\world.scp", "--output=" + folder + "\\clean.scp",
                                      "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(ReadBytes(folder + "\\clean.scp"), WorldOutputKeeping({false, true, true}));
    ExpectCompletedRun(result.StdoutLines(), ValidatedItemRun(), 1, kObjectCount);
}

TEST(WindowsRunTest, LoneLineFeedsAndCtrlZAreReadAsBytes) {
    // A text-mode reader would stop at the Ctrl-Z and lose the torch.
    BatchFiles files("[WORLDITEM i_gold]\nDATA=a\x1a" "b\r\n\n[WORLDITEM i_torch]\nP=1,1\n\n[EOF]\n"s);

    ProcessResult result = files.Run({"--input={in}", "--output={out}", "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    // The torch matches the list and is dropped. Even without a preamble the output opens with an
    // empty line, and the CR LF after b comes out once, not as CR CR LF. The literal is split
    // after \x1a because the b would otherwise be read as another hex digit.
    EXPECT_EQ(ReadBytes(files.Output()), CrLfLines({"", "[WORLDITEM i_gold]", "DATA=a\x1a" "b", "", "[EOF]"}));
    ExpectCompletedRun(result.StdoutLines(), ValidatedItemRun(), 1, 2);
}

struct SpellingCase {
    const char* Name;
    std::function<std::string(const BatchFiles&)> Output;  // empty: the volume keeps no such name
};

std::ostream& operator<<(std::ostream& out, const SpellingCase& c) { return out << c.Name; }

// The length is 0 when the call fails, and the needed size with its terminator when the buffer is
// too small. Both cases, and a result equal to the name passed in, give an empty string, which
// makes the test skip.
std::string ShortNameOf(const std::string& path) {
    std::wstring wide = PathOf(path).wstring();
    wchar_t shortName[MAX_PATH];
    DWORD length = ::GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || std::wstring(shortName, length) == wide) return {};
    return Utf8Of(std::filesystem::path(std::wstring(shortName, length)));
}

class WindowsSameFileTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(WindowsSameFileTest, IsRefusedWithFileAlreadyOpen) {
    BatchFiles files;
    std::string output = GetParam().Output(files);
    if (output.empty()) GTEST_SKIP() << "this volume keeps no such name";

    ProcessResult result = files.Run({"--input={in}", "--output=" + output, "--list={list}", "--items=equal"});

    EXPECT_EQ(result.ExitCode, 1);
    // Validation is reported before the refusal, and no line about processing follows it.
    EXPECT_EQ(result.StdoutLines(), ValidatedItemRun());
    ExpectErrorLines(result.StderrLines(), Report("File already open: " + output, 55, kFilterEngineLine));
    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
    EXPECT_FALSE(files.OutputExists());
}

// Each spelling leads to the input world.scp by a string that differs from the one given as
// --input, so comparing the two texts would not find the conflict.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsSameFileTest,
    ::testing::Values(SpellingCase{"UpperCase", [](const BatchFiles& f) { return f.Folder() + "\\WORLD.SCP"; }},
                      SpellingCase{"LongPathPrefix", [](const BatchFiles& f) { return "\\\\?\\" + f.Input(); }},
                      SpellingCase{"ShortFolderName",
                                   [](const BatchFiles& f) {
                                       // An empty result is passed on as it is: with the file name
                                       // appended it would no longer be empty, and the test would
                                       // not skip.
                                       std::string folder = ShortNameOf(f.Folder());
                                       return folder.empty() ? folder : folder + "\\world.scp";
                                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
