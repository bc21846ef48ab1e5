// What only Windows has: wide-character file names, more spellings of one
// file (letter case, the 8.3 short name, the \\?\ prefix, either slash), and
// files that another program holds without sharing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "EngineFixtures.h"
#include "FileTable.h"

namespace scrubwell {
namespace {

using scrubwell::testing::PathOf;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::TempDir;
using scrubwell::testing::WriteBytes;

// The refused opens below must leave exactly these bytes behind.
const std::string kInputBytes = "[WORLDITEM i_torch]\r\nP=1,2\r\n\r\n[EOF]\r\n";

// Opens the file by its wide name without going through FileTable, so a mistake in the table's own
// name conversion cannot hide itself. A file that does not open gives an empty string, which then
// fails the comparison.
std::string ReadThroughWideName(const std::wstring& name) {
    std::string bytes;
    // Binary mode keeps the CR LF pairs, which text mode would turn into single line feeds.
    if (FILE* file = _wfopen(name.c_str(), L"rb")) {
        char chunk[4096];
        // The last chunk is usually shorter than the buffer, so just the bytes received are
        // appended; a count of 0 ends the loop.
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

TEST(WindowsNames, ASaveUnderAFolderNamedInUtf8LandsUnderThatName) {
    TempDir dir;
    // C3 85 is the letter Å in UTF-8. A hex escape runs on through all hex digits that follow, and
    // the s after 85 ends it.
    std::string folder = dir.File("Users\\\xC3\x85sa\\Shard");  // C:\Users\Åsa\Shard as a player has it
    std::filesystem::create_directories(PathOf(folder));
    FileTable files;
    Result<int32_t> output = files.OpenForWrite(folder + "\\save.scp");
    ASSERT_TRUE(output.ok()) << output.failure().Description;
    // A true result means failure, for WriteLine as well as for Close.
    EXPECT_FALSE(files.WriteLine(output.value(), "[WORLDITEM i_torch]"));
    EXPECT_FALSE(files.Close(output.value()));

    // The folder's name is the letter Å itself, not its two UTF-8 bytes read
    // as two letters of the ANSI code page.
    std::wstring wideFolder = dir.Path().wstring() + L"\\Users\\\u00C5sa\\Shard";
    EXPECT_EQ(ReadThroughWideName(wideFolder + L"\\save.scp"), "[WORLDITEM i_torch]\r\n");
    // Reading through the same UTF-8 name shows that opening for reading converts names in the
    // same way as opening for writing.
    Result<int32_t> input = files.OpenForRead(folder + "\\save.scp");
    ASSERT_TRUE(input.ok()) << input.failure().Description;
    Result<std::string_view> line = files.ReadLine(input.value());
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(line.value(), "[WORLDITEM i_torch]");
}

// The byte C3 announces a second byte, but a full stop follows, so the name is not valid UTF-8. It
// has to be refused, not repaired into some other name.
TEST(WindowsNames, ANameThatIsNotUtf8IsRefusedAndCreatesNothing) {
    TempDir dir;
    FileTable files;
    Result<int32_t> output = files.OpenForWrite(testing::Utf8Of(dir.Path()) + "\\bad-\xC3.scp");
    ASSERT_FALSE(output.ok());
    EXPECT_EQ(output.failure().Number, kPathFileAccessError) << output.failure().Description;
    // An empty folder shows that no file was created under a substitute name before the refusal.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// One Windows way of naming an existing file, made from its full path.
struct WindowsSpelling {
    const char* Name;
    // Another name of the file at 'path' (absolute, with backslashes); empty
    // when this volume has no such name.
    std::function<std::string(const std::string& path)> Spell;
};

void PrintTo(const WindowsSpelling& c, std::ostream* out) { *out << c.Name; }

// Gives the 8.3 form of the path, or an empty string, on which the test skips.
std::string ShortName(const std::string& path) {
    std::wstring wide = PathOf(path).wstring();
    wchar_t shortName[MAX_PATH];
    DWORD length = ::GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small. A result
    // equal to the input means that there is no separate short name to test with.
    if (length == 0 || length >= MAX_PATH || std::wstring(shortName, length) == wide) return {};
    return testing::Utf8Of(std::filesystem::path(std::wstring(shortName, length)));
}

class WindowsSpellingTest : public ::testing::TestWithParam<WindowsSpelling> {};

// Each spelling names the file that is already open for reading, so the write must be refused
// although the text of the path differs.
TEST_P(WindowsSpellingTest, WriteIsRefusedWith55AndTheInputStaysWhole) {
    TempDir dir;
    // The blanks and the length do not fit the 8.3 form, so a volume that keeps short names has a
    // different one for this file.
    std::string input = dir.File("world file of the shard.scp");
    WriteBytes(input, kInputBytes);
    std::string spelling = GetParam().Spell(input);
    if (spelling.empty()) GTEST_SKIP() << "this volume keeps no such name";
    // An unchanged path would only repeat the plain case and say nothing about the other spelling.
    ASSERT_NE(spelling, input);
    FileTable files;
    Result<int32_t> reading = files.OpenForRead(input);
    ASSERT_TRUE(reading.ok());

    Result<int32_t> output = files.OpenForWrite(spelling);
    ASSERT_FALSE(output.ok()) << spelling;
    EXPECT_EQ(output.failure().Number, kFileAlreadyOpen) << output.failure().Description;
    files.CloseAll();
    EXPECT_EQ(ReadBytes(input), kInputBytes);
}

// Works on its own copy of the text, so the caller's path keeps its slashes.
std::string Replaced(std::string text, char from, char to) {
    for (char& c : text) c = c == from ? to : c;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, WindowsSpellingTest,
    ::testing::Values(
        WindowsSpelling{"OtherLetterCase",
                        [](const std::string& path) {
                            return path.substr(0, path.size() - 9) + "SHARD.SCP";  // "shard.scp" is the end
                        }},
        WindowsSpelling{"ForwardSlashes", [](const std::string& path) { return Replaced(path, '\\', '/'); }},
        WindowsSpelling{"LongPathPrefix", [](const std::string& path) { return "\\\\?\\" + path; }},
        WindowsSpelling{"ShortName", ShortName}),
    [](const ::testing::TestParamInfo<WindowsSpelling>& info) { return std::string(info.param.Name); });

// Windows' counterpart of a file without read or write permission: one that
// another program holds open without sharing it.
TEST(WindowsSharing, AFileHeldWithoutSharingGives75BothWaysAndKeepsItsBytes) {
    TempDir dir;
    std::string path = dir.File("held.scp");
    WriteBytes(path, kInputBytes);
    // The share mode 0 makes Windows refuse other opens of this file until the handle is closed,
    // whatever access they ask for.
    HANDLE held = ::CreateFileW(PathOf(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FileTable files;
    // Both opens are tried while the handle is held, and their results are kept for later.
    Result<int32_t> read = files.OpenForRead(path);
    Result<int32_t> write = files.OpenForWrite(path);
    ::CloseHandle(held);

    // The assertions come after the handle is closed, because a failing ASSERT leaves the test at
    // once and would keep the file held.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().Number, kPathFileAccessError) << read.failure().Description;
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.failure().Number, kPathFileAccessError) << write.failure().Description;
    // Can be read again now that the handle is gone, and shows that the refused write did not
    // empty the file.
    EXPECT_EQ(ReadBytes(path), kInputBytes);
}

}  // namespace
}  // namespace scrubwell
