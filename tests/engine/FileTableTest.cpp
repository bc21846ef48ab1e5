/*
 * Exercises a table of open files that callers address by small numbers: opening, splitting input
 * into lines, writing lines and closing, on real files in a temporary folder. Opens and reads hand
 * back a Result, while writes, flushes and closes hand back an optional Failure, so EXPECT_FALSE
 * on one of those means it succeeded. The fixture gives every test its own folder and table, so
 * numbering starts again at 1. Parameterized suites run the same steps over line ends, over
 * operations on numbers that are not open and over paths that cannot be opened. The rest covers
 * refusals, a full device and byte-for-byte copies.
 */
#include "FileTable.h"

#include <gtest/gtest.h>
#include <ostream>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "StuckOpenRescue.h"
#include "fileHandler.h"

namespace scrubwell {
namespace {

using scrubwell::testing::ReadBytes;
using scrubwell::testing::TempDir;
using scrubwell::testing::WriteBytes;

// Every line of the file, testing for the end before each read as callers must.
std::vector<std::string> ReadAllLines(FileTable& files, int32_t number) {
    // Failures here are EXPECTs followed by a return, because ASSERT cannot be used in a function
    // that returns a value; the caller then compares whatever was gathered so far and fails there
    // too.
    std::vector<std::string> lines;
    for (;;) {
        Result<bool> atEnd = files.AtEnd(number);
        EXPECT_TRUE(atEnd.ok());
        if (!atEnd.ok() || atEnd.value()) return lines;
        Result<std::string_view> line = files.ReadLine(number);
        EXPECT_TRUE(line.ok());
        if (!line.ok()) return lines;
        // The view owns no bytes, so each line is copied into a string of its own before the next
        // read.
        lines.emplace_back(line.value());
    }
}

class FileTableTest : public ::testing::Test {
protected:
    // Writes the bytes first, then opens them for reading. A failed open is reported and gives 0,
    // which is never a file number, so later operations on it fail instead of reaching some other
    // file.
    int32_t OpenInput(const std::string& name, const std::string& bytes) {
        WriteBytes(dir.File(name), bytes);
        Result<int32_t> number = files.OpenForRead(dir.File(name));
        EXPECT_TRUE(number.ok()) << (number.ok() ? "" : number.failure().Description);
        return number.ok() ? number.value() : 0;
    }

    TempDir dir;
    // Declared after dir and therefore destroyed before it: the table goes while the folder object
    // still exists. Keep this order.
    FileTable files;
};

TEST_F(FileTableTest, HandsOutTheLowestFreeNumberFromOne) {
    EXPECT_EQ(OpenInput("a", "a"), 1);
    EXPECT_EQ(OpenInput("b", "b"), 2);
    EXPECT_EQ(OpenInput("c", "c"), 3);
    // Frees a number in the middle: with 1 and 3 still open, the next open must fill the gap with
    // 2 and not go on to 4.
    ASSERT_FALSE(files.Close(2));
    EXPECT_EQ(OpenInput("d", "d"), 2);
    ASSERT_FALSE(files.Close(1));
    // Inputs and outputs draw from the same numbers, so the output takes the 1 just freed. With 1,
    // 2 and 3 then in use, the next input gets 4, and after CloseAll counting begins at 1 again.
    Result<int32_t> output = files.OpenForWrite(dir.File("out"));
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output.value(), 1);
    EXPECT_EQ(OpenInput("e", "e"), 4);
    files.CloseAll();
    EXPECT_EQ(OpenInput("f", "f"), 1);
}

// Lines holds what the reader should return for Bytes, without the line ends.
struct LineEndCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
};

// Names the case in test listings.
void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.Name; }

class LineEndTest : public FileTableTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndTest, SplitsLinesAndThenFailsPastTheEnd) {
    const LineEndCase& c = GetParam();
    int32_t number = OpenInput("in", c.Bytes);
    EXPECT_EQ(ReadAllLines(files, number), c.Lines);
    // ReadAllLines stopped because AtEnd said so, which makes this the first read past the end;
    // for the empty file it is the first read of all. It must fail and not return an empty line.
    Result<std::string_view> past = files.ReadLine(number);
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.failure().Number, kInputPastEndOfFile);
}

// A CR is dropped only as the single byte right before an LF: "a\r\r\n" keeps its first CR and
// gives "a\r". A final line end closes the last line without starting another, so "a\nb\n" is two
// lines and an empty file is none, while text after the last line end still counts as a line.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LineEndTest,
    ::testing::Values(LineEndCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, LineEndCase{"Lf", "a\nb\n", {"a", "b"}},
                      LineEndCase{"Mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
                      LineEndCase{"LoneCrStaysInTheLine", "a\rb\r\n", {"a\rb"}},
                      LineEndCase{"LoneCrAtTheEnd", "a\r", {"a\r"}},
                      LineEndCase{"CrBeforeCrLf", "a\r\r\n", {"a\r"}},
                      LineEndCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
                      LineEndCase{"EmptyLines", "\r\n\n\r\n", {"", "", ""}},
                      LineEndCase{"EmptyFile", "", {}},
                      LineEndCase{"BlanksKept", "  x  \r\n", {"  x  "}}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.Name); });

// Lines of every length up to a few vector widths, with lone CRs inside and
// both line ends, so each byte of a line end lands at every alignment.
TEST_F(FileTableTest, LinesOfEveryLengthAndAlignmentSplitAlike) {
    std::vector<std::string> lines;
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (size_t length = 0; length <= 140; ++length) {
            std::string line(length, static_cast<char>('a' + length % 26));
            // The bound i + 1 < length keeps the last character a letter. A CR there, followed by
            // the bare LF some lines get, would be read as a CR LF and the line would come back
            // one byte short.
            for (size_t i = round; i + 1 < length; i += 13 + round) line[i] = '\r';
            lines.push_back(line);
            // The parity of length plus round picks the line end, so every length meets both:
            // length 5 ends in LF in round 0, in CR LF in round 1 and in LF again in round 2.
            bytes += line + ((length + round) % 2 ? "\n" : "\r\n");
        }
    }
    WriteBytes(dir.File("lengths"), bytes);
    Result<int32_t> in = files.OpenForRead(dir.File("lengths"));
    ASSERT_TRUE(in.ok());
    std::vector<std::string> read = ReadAllLines(files, in.value());
    // Fatal, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(read.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(read[i], lines[i]) << "line " << i;
}

TEST_F(FileTableTest, EmptyFileIsAtItsEndAtOnce) {
    int32_t number = OpenInput("empty", "");
    Result<bool> atEnd = files.AtEnd(number);
    ASSERT_TRUE(atEnd.ok());
    EXPECT_TRUE(atEnd.value());
}

TEST_F(FileTableTest, WritingAppendsCrLfAndAnEmptyTextWritesAnEmptyLine) {
    fileHandler handler(files);
    handler.SetFileName(dir.File("out"));
    EXPECT_EQ(handler.GetFileName(), dir.File("out"));
    Result<int32_t> number = handler.OpenFileForWrite();
    ASSERT_TRUE(number.ok());
    // The handler takes the text first and the number second, the reverse of FileTable::WriteLine.
    EXPECT_FALSE(handler.WriteNextLine("first", number.value()));
    EXPECT_FALSE(handler.WriteNextLine("", number.value()));
    EXPECT_FALSE(handler.WriteNextLine("last", number.value()));
    EXPECT_FALSE(handler.CloseWriteFile(number.value()));
    // Read only after the close, since written lines may still sit in a buffer until then.
    EXPECT_EQ(ReadBytes(dir.File("out")), "first\r\n\r\nlast\r\n");
}

TEST_F(FileTableTest, OpeningForWriteEmptiesAnExistingFile) {
    // The old content is longer than the new, so an open that overwrote without emptying would
    // leave a tail behind "new".
    WriteBytes(dir.File("out"), "an older and much longer content\r\n");
    Result<int32_t> number = files.OpenForWrite(dir.File("out"));
    ASSERT_TRUE(number.ok());
    EXPECT_FALSE(files.WriteLine(number.value(), "new"));
    EXPECT_FALSE(files.Close(number.value()));
    EXPECT_EQ(ReadBytes(dir.File("out")), "new\r\n");
}

// Which open file the operation does not apply to, if any.
enum class WrongWay { None, Output, Input };

struct NotOpenCase {
    const char* Name;
    WrongWay OpenTheOtherWay;
    // Brings every operation to one shape, a Failure or nothing, so that one test body can run
    // them all; the FailureOf overloads convert those that return a Result.
    std::function<std::optional<Failure>(FileTable&, int32_t)> Operation;
};

// Names the case in test listings.
void PrintTo(const NotOpenCase& c, std::ostream* out) { *out << c.Name; }

std::optional<Failure> FailureOf(const Result<std::string_view>& r) {
    return r.ok() ? std::nullopt : std::optional<Failure>(r.failure());
}
std::optional<Failure> FailureOf(const Result<bool>& r) {
    return r.ok() ? std::nullopt : std::optional<Failure>(r.failure());
}

class NotOpenTest : public FileTableTest, public ::testing::WithParamInterface<NotOpenCase> {};

// Numbers never handed out, one already closed, and one open the other way.
TEST_P(NotOpenTest, AnOperationOnANumberThatIsNotOpenGives52) {
    const NotOpenCase& c = GetParam();
    int32_t input = OpenInput("in", "line\r\n");
    Result<int32_t> output = files.OpenForWrite(dir.File("out"));
    ASSERT_TRUE(output.ok());
    // Opened last and closed at once, with no open after it: a later open would be given this
    // lowest free number, and the number would no longer stand for a closed file.
    int32_t closed = OpenInput("closed", "x\r\n");
    ASSERT_FALSE(files.Close(closed));
    for (int32_t number : {0, -1, 9, closed}) {
        std::optional<Failure> failure = c.Operation(files, number);
        ASSERT_TRUE(failure.has_value()) << "file number " << number;
        EXPECT_EQ(failure->Number, kBadFileNameOrNumber) << "file number " << number;
    }
    // Reading from an output or writing to an input gives the same error as a number that is not
    // open. Close has no wrong way, since it applies to both kinds.
    if (c.OpenTheOtherWay != WrongWay::None) {
        int32_t number = c.OpenTheOtherWay == WrongWay::Output ? output.value() : input;
        std::optional<Failure> wrongWay = c.Operation(files, number);
        ASSERT_TRUE(wrongWay.has_value());
        EXPECT_EQ(wrongWay->Number, kBadFileNameOrNumber);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NotOpenTest,
    ::testing::Values(
        NotOpenCase{"ReadLine", WrongWay::Output, [](FileTable& f, int32_t n) { return FailureOf(f.ReadLine(n)); }},
        NotOpenCase{"AtEnd", WrongWay::Output, [](FileTable& f, int32_t n) { return FailureOf(f.AtEnd(n)); }},
        NotOpenCase{"WriteLine", WrongWay::Input, [](FileTable& f, int32_t n) { return f.WriteLine(n, "x"); }},
        NotOpenCase{"Flush", WrongWay::Input, [](FileTable& f, int32_t n) { return f.Flush(n); }},
        NotOpenCase{"Close", WrongWay::None, [](FileTable& f, int32_t n) { return f.Close(n); }}),
    [](const ::testing::TestParamInfo<NotOpenCase>& info) { return std::string(info.param.Name); });

TEST_F(FileTableTest, ClosingTwiceGives52) {
    int32_t number = OpenInput("in", "x");
    EXPECT_FALSE(files.Close(number));
    // Nothing may be opened between the two closes. The new file would get the same number, and
    // the second close would succeed by closing that file.
    std::optional<Failure> again = files.Close(number);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Number, kBadFileNameOrNumber);
}

struct OpenErrorCase {
    const char* Name;
    bool ForWrite;
    std::string RelativePath;  // inside the test folder, which holds "folder/" and "plain"
    int32_t Number;
};

// Names the case in test listings.
void PrintTo(const OpenErrorCase& c, std::ostream* out) { *out << c.Name; }

class OpenErrorTest : public FileTableTest, public ::testing::WithParamInterface<OpenErrorCase> {};

TEST_P(OpenErrorTest, FailsWithTheNumberOfItsKindAndCreatesNothing) {
    const OpenErrorCase& c = GetParam();
    std::filesystem::create_directory(dir.Path() / "folder");
    WriteBytes(dir.File("plain"), "x\r\n");
    std::string path = dir.File(c.RelativePath);
    Result<int32_t> opened = c.ForWrite ? files.OpenForWrite(path) : files.OpenForRead(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.failure().Number, c.Number) << opened.failure().Description;
    EXPECT_FALSE(testing::AnyFileOpen(files));
    // The access-error cases are left out because their path may exist: "folder" is made above by
    // the test itself. For the others, a failed open must not leave a file behind.
    if (c.Number != kPathFileAccessError) {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Windows tells a missing folder, and a plain file used as one, from a
// missing file; POSIX says ENOENT for the first and ENOTDIR for the second.
#ifdef _WIN32
constexpr int32_t kMissingFolderOnRead = kPathNotFound;
constexpr int32_t kUnderAPlainFileOnRead = kPathNotFound;
#else
constexpr int32_t kMissingFolderOnRead = kFileNotFound;
constexpr int32_t kUnderAPlainFileOnRead = kPathFileAccessError;
#endif

// Writing into a missing folder expects "path not found" on every platform, unlike reading: an
// open that would create the file cannot fail for want of the file itself, only for want of its
// folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenErrorTest,
    ::testing::Values(OpenErrorCase{"MissingInput", false, "missing.scp", kFileNotFound},
                      OpenErrorCase{"InputInAMissingFolder", false, "nowhere/missing.scp", kMissingFolderOnRead},
                      OpenErrorCase{"FolderAsInput", false, "folder", kPathFileAccessError},
                      OpenErrorCase{"OutputInAMissingFolder", true, "nowhere/out.scp", kPathNotFound},
                      OpenErrorCase{"FolderAsOutput", true, "folder", kPathFileAccessError},
                      OpenErrorCase{"InputUnderAPlainFile", false, "plain/x", kUnderAPlainFileOnRead}),
    [](const ::testing::TestParamInfo<OpenErrorCase>& info) { return std::string(info.param.Name); });

TEST_F(FileTableTest, EmptyPathIsRefused) {
    EXPECT_FALSE(files.OpenForRead("").ok());
    EXPECT_FALSE(files.OpenForWrite("").ok());
    EXPECT_FALSE(testing::AnyFileOpen(files));
}

#ifndef _WIN32
// Windows' counterpart, a file held without sharing, is in WindowsFileTest.
TEST_F(FileTableTest, UnreadableOrUnwritableFileGives75) {
    // Permission bits do not stop root, so both opens below would succeed and the test would fail
    // for no fault of the table.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes regardless of permissions";
    WriteBytes(dir.File("locked"), "keep\r\n");
    ::chmod(dir.File("locked").c_str(), 0);
    Result<int32_t> read = files.OpenForRead(dir.File("locked"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().Number, kPathFileAccessError);
    Result<int32_t> write = files.OpenForWrite(dir.File("locked"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.failure().Number, kPathFileAccessError);
    ::chmod(dir.File("locked").c_str(), 0600);
    // Also shows that the refused open for write did not empty the file. The permissions had to be
    // given back first, or this read would be refused as well.
    EXPECT_EQ(ReadBytes(dir.File("locked")), "keep\r\n");
}
#endif

#ifndef _WIN32
// A table that must never wait opens a named pipe without waiting for a
// writer and refuses it before any read; a file on a disk it reads as ever.
TEST_F(FileTableTest, NeverWaitRefusesAPipeAtOnceAndReadsAFile) {
    using namespace std::chrono_literals;
    const std::string pipe = dir.File("pipe");
    // Set up before the open, because opening a pipe for reading normally blocks until a writer
    // comes, and a table that waited would otherwise hang the test.
    testing::StuckOpenRescue rescue(pipe, 2000ms);
    ASSERT_TRUE(rescue.Made());
    WriteBytes(dir.File("file"), "a\r\nb\r\n");
    files.SetNeverWait(true);

    Result<int32_t> refused = files.OpenForRead(pipe);

    EXPECT_FALSE(rescue.Rescued()) << "the open waited for a writer";
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().Number, kPathFileAccessError);
    EXPECT_EQ(refused.failure().Description,
              "Path/File access error: " + pipe +
                  " is a pipe or a device, not a file on a disk; reading it could hold the window up "
                  "(scrubwell-batch reads pipes)");
    EXPECT_FALSE(testing::AnyFileOpen(files));
    // Same table, setting still on: only the kind of file makes the difference.
    Result<int32_t> opened = files.OpenForRead(dir.File("file"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(ReadAllLines(files, opened.value()), (std::vector<std::string>{"a", "b"}));
}
#endif

TEST_F(FileTableTest, FullDeviceReportsDiskFullAtTheLatestWhenClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Result<int32_t> number = files.OpenForWrite("/dev/full");
    ASSERT_TRUE(number.ok());
    std::optional<Failure> first;
    // Ten lines of 31 bytes come to 310, which may all fit in a buffer, so no write needs to fail.
    // The flush is tried next and the close last; whichever fails first is the one checked.
    for (int i = 0; i < 10 && !first; ++i) first = files.WriteLine(number.value(), "a line that has nowhere to go");
    if (!first) first = files.Flush(number.value());
    std::optional<Failure> closed = files.Close(number.value());
    std::optional<Failure> reported = first ? first : closed;
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->Number, kDiskFull);
    // A close that fails still gives the number up, so the caller must not close it again.
    EXPECT_FALSE(files.IsOpen(number.value()));
}

TEST_F(FileTableTest, FullDeviceFailsOnCloseWhenNothingWasFlushed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Result<int32_t> number = files.OpenForWrite("/dev/full");
    ASSERT_TRUE(number.ok());
    // The write reports success because the line is only buffered; the loss shows in the result of
    // Close alone, which callers therefore must not ignore.
    EXPECT_FALSE(files.WriteLine(number.value(), "buffered"));
    std::optional<Failure> closed = files.Close(number.value());
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->Number, kDiskFull);
    EXPECT_FALSE(files.IsOpen(number.value()));
}

// Reads the file line by line and writes every line to a new file.
std::string CopyThroughLines(FileTable& files, const std::string& from, const std::string& to) {
    // Every line is written with CR LF, so the copy equals the source only if each source line,
    // the last included, ends that way. The two paths must differ, since opening for write empties
    // the file.
    Result<int32_t> in = files.OpenForRead(from);
    Result<int32_t> out = files.OpenForWrite(to);
    EXPECT_TRUE(in.ok() && out.ok());
    if (!in.ok() || !out.ok()) return {};
    for (;;) {
        Result<bool> atEnd = files.AtEnd(in.value());
        if (!atEnd.ok() || atEnd.value()) break;
        Result<std::string_view> line = files.ReadLine(in.value());
        if (!line.ok()) break;
        EXPECT_FALSE(files.WriteLine(out.value(), line.value()));
    }
    EXPECT_FALSE(files.Close(in.value()));
    EXPECT_FALSE(files.Close(out.value()));
    return ReadBytes(to);
}

TEST_F(FileTableTest, TenMegabyteLineIsReadAndWrittenBackIntact) {
    std::string longLine(10u << 20, 'x');
    // Letters at every 4093rd byte, such as 'a' at 0, 'l' at 4093 and 'w' at 8186, break up the
    // run of x, so that a piece lost, repeated or moved inside the line changes the comparison.
    for (size_t i = 0; i < longLine.size(); i += 4093) longLine[i] = static_cast<char>('a' + (i % 26));
    std::string bytes = "before\r\n" + longLine + "\r\nafter\r\n";
    WriteBytes(dir.File("long"), bytes);
    Result<int32_t> in = files.OpenForRead(dir.File("long"));
    ASSERT_TRUE(in.ok());
    std::vector<std::string> lines = ReadAllLines(files, in.value());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "before");
    // Compared inside EXPECT_TRUE so that a mismatch prints a length and not ten megabytes of
    // text.
    EXPECT_TRUE(lines[1] == longLine) << "the long line differs, length " << lines[1].size();
    EXPECT_EQ(lines[2], "after");
    ASSERT_FALSE(files.Close(in.value()));
    EXPECT_TRUE(CopyThroughLines(files, dir.File("long"), dir.File("copy")) == bytes);
}

TEST_F(FileTableTest, NulAndHighBytesArePreservedByteForByte) {
    std::string line;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n' && byte != '\r') line.push_back(static_cast<char>(byte));
    }
    line += "\rmid";  // a lone CR inside the line stays too
    // The length is given for the two NULs because a string built from the bare literal would stop
    // at the first one and be empty.
    std::string bytes = line + "\r\n" + std::string("\0\0", 2) + "\r\n\xff\xfe\x80\r\n";
    WriteBytes(dir.File("bytes"), bytes);
    Result<int32_t> in = files.OpenForRead(dir.File("bytes"));
    ASSERT_TRUE(in.ok());
    std::vector<std::string> lines = ReadAllLines(files, in.value());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(lines[1], std::string("\0\0", 2));
    EXPECT_EQ(lines[2], "\xff\xfe\x80");
    ASSERT_FALSE(files.Close(in.value()));
    EXPECT_EQ(CopyThroughLines(files, dir.File("bytes"), dir.File("copy")), bytes);
}

}  // namespace
}  // namespace scrubwell
