// Refused before the Run command starts: an input that cannot be read twice
// while contents follow their holder, and a --removed file that is the input
// or the output under any name.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BatchFiles.h"

namespace scrubwell::testing {
namespace {

struct ContentsCase {
    const char* Name;
    std::string Input;      // "{tmp}/fifo.scp" is a named pipe nobody writes
    std::string StdinPath;  // "{in}" or empty for /dev/null
    std::string Reason;     // how the refusal names the input
};

std::ostream& operator<<(std::ostream& out, const ContentsCase& c) { return out << c.Name; }

class ContentsFollowTest : public ::testing::TestWithParam<ContentsCase> {};

// Nothing is opened: a named pipe without a writer would block an open.
TEST_P(ContentsFollowTest, RefusesAnInputThatCannotBeReadTwice) {
    const ContentsCase& c = GetParam();
    BatchFiles files;
    ASSERT_EQ(::mkfifo((files.Folder() + "/fifo.scp").c_str(), 0600), 0);
    SpawnOptions options;
    if (!c.StdinPath.empty()) options.StdinPath = files.Expand({c.StdinPath})[0];

    ProcessResult result =
        files.Run({"--input=" + c.Input, "--output={out}", "--list={list}", "--items=equal"}, options);

    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Stdout, "");
    EXPECT_EQ(result.StderrLines(),
              std::vector<std::string>{"scrubwell-batch: " + files.Expand({c.Reason})[0] +
                                       " cannot be read twice, which --contents=follow needs; give "
                                       "--contents=own-lines to judge every object by its own lines."});
    EXPECT_FALSE(files.OutputExists());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentsFollowTest,
    ::testing::Values(ContentsCase{"NamedPipe", "{tmp}/fifo.scp", "", "{tmp}/fifo.scp is not a regular file and"},
                      ContentsCase{"Device", "/dev/zero", "", "/dev/zero is not a regular file and"},
                      // Standard input is judged by what it is open on; a regular
                      // file there is read twice (ContentsTest).
                      ContentsCase{"StandardInputFromADevice", "-", "", "standard input"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct RemovedCase {
    const char* Name;
    std::string Output;
    std::string Removed;
    bool RunInFolder;       // the batch starts in {tmp}
    std::string Described;  // after "File already open: "; empty: no conflict
};

std::ostream& operator<<(std::ostream& out, const RemovedCase& c) { return out << c.Name; }

class RemovedFileTest : public ::testing::TestWithParam<RemovedCase> {};

TEST_P(RemovedFileTest, IsRefusedWhenItIsTheInputOrTheOutput) {
    const RemovedCase& c = GetParam();
    BatchFiles files;
    std::filesystem::path folder = files.Folder();
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink(files.Input(), folder / "link.scp");
    std::filesystem::create_hard_link(files.Input(), folder / "hard.scp");
    SpawnOptions options;
    if (c.RunInFolder) options.WorkingDirectory = files.Folder();

    ProcessResult result = files.Run(
        {"--input={in}", "--output=" + c.Output, "--removed=" + c.Removed, "--list={list}", "--items=equal"}, options);

    EXPECT_EQ(ReadBytes(files.Input()), files.InputBytes());
    if (c.Described.empty()) {
        EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
        EXPECT_EQ(ReadBytes(files.Output()), WorldOutputKeeping({false, true, true}));
        return;
    }
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Stdout, "");
    ExpectErrorLines(result.StderrLines(),
                     Report("File already open: " + files.Expand({c.Described})[0], 55, kFilterEngineLine));
    EXPECT_FALSE(files.OutputExists());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemovedFileTest,
    ::testing::Values(
        RemovedCase{"TheInput", "{out}", "{in}", false, "{in} is the same file as the input {in}"},
        RemovedCase{"TheOutput", "{out}", "{out}", false, "{out} is the same file as the output {out}"},
        RemovedCase{"TheInputThroughALink", "{out}", "{tmp}/link.scp", false,
                    "{tmp}/link.scp is the same file as the input {in}"},
        RemovedCase{"TheInputByAHardLink", "{out}", "{tmp}/hard.scp", false,
                    "{tmp}/hard.scp is the same file as the input {in}"},
        RemovedCase{"TheInputByARelativeName", "{out}", "./world.scp", true,
                    "./world.scp is the same file as the input {in}"},
        // The output does not exist yet: the same place by another spelling.
        RemovedCase{"TheOutputByAnotherSpelling", "{out}", "{tmp}/sub/..//clean.scp", false,
                    "{tmp}/sub/..//clean.scp is the same file as the output {out}"},
        RemovedCase{"BothStandardOutput", "-", "-", false, "- is the same file as the output -"},
        RemovedCase{"AFileOfItsOwn", "{out}", "{tmp}/removed.scp", false, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell::testing
