/*
 * Runs WorldReader over small files in a temporary folder and checks the objects it returns, the
 * text it writes and the status lines it reports. A test calls Open first, then reads objects one
 * by one or through ReadAll, and calls Output last because that closes the output file. Blocks
 * come back as objects and are not written; only an end marker standing between blocks goes to the
 * output, and that read gives an empty object. The reader carries its position from one object to
 * the next, so several cases first read a block that leaves a known position behind.
 */
#include "WorldReader.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::LinesOf;
using scrubwell::testing::ReadBytes;
using scrubwell::testing::RecordingHost;
using scrubwell::testing::TempDir;
using scrubwell::testing::WriteBytes;
using Lines = std::vector<std::string>;

// Each test gets its own folder, engine, host and reader. The parameterized suites below derive
// from this class, so they share Open and the other helpers.
class WorldReaderTest : public ::testing::Test {
protected:
    // Takes the bytes exactly as given, so a test can leave out the last line end or mix line
    // ends. CrLfLines is used where ordinary line ends will do.
    void Open(const std::string& bytes) {
        WriteBytes(dir.File("in.scp"), bytes);
        engine.ReadHandler.SetFileName(dir.File("in.scp"));
        engine.WriteHandler.SetFileName(dir.File("out.scp"));
        Result<int32_t> in = engine.ReadHandler.OpenFile();
        Result<int32_t> out = engine.WriteHandler.OpenFileForWrite();
        // ASSERT_TRUE can only stand in a function that returns void, which is why the two file
        // numbers are handed on in fields and not returned.
        ASSERT_TRUE(in.ok() && out.ok());
        input = in.value();
        output = out.value();
        reader.Attach(input, output);
    }

    bool InputLeft() {
        // A failed read closes the files, so a closed input counts as finished. This also ends the
        // loop in ReadAll after a failure; a failing AtEnd has the same effect.
        if (!engine.Files.IsOpen(input)) return false;
        Result<bool> atEnd = engine.Files.AtEnd(input);
        return atEnd.ok() && !atEnd.value();
    }

    // Every result, as the run calls the reader: only while input is left.
    std::vector<WorldObject> ReadAll() {
        // The last entry is often an empty object: after the last block there is still input, such
        // as the end marker or spare empty lines, and reading it yields no block.
        std::vector<WorldObject> objects;
        while (InputLeft()) objects.push_back(reader.ReadObject());
        return objects;
    }

    // Closes the output before reading it back, so the bytes compared are those of a finished
    // file. A second call skips the close, but the reader cannot write its end marker after the
    // first.
    std::string Output() {
        if (engine.Files.IsOpen(output)) {
            EXPECT_FALSE(engine.Files.Close(output));
        }
        return ReadBytes(dir.File("out.scp"));
    }

    // The order of these fields matters: members are destroyed in reverse, so the folder outlives
    // the engine that has files open in it, and the reader is built from the engine's handlers and
    // the host declared above it.
    TempDir dir;
    EngineContext engine;
    RecordingHost host;
    WorldReader reader{engine.ReadHandler, engine.WriteHandler, host};
    int32_t input = 0;
    int32_t output = 0;
};

TEST_F(WorldReaderTest, BlockOfHeaderAndTwoKeyLines) {
    Open(CrLfLines({"[WORLDITEM i_torch]", "SERIAL=0x1", "COLOR=0", "", "[EOF]"}));
    WorldObject object = reader.ReadObject();
    // LineCount leaves out the header: three stored lines give 2.
    EXPECT_EQ(object.LineCount(), 2);
    EXPECT_EQ(LinesOf(object), (Lines{"[WORLDITEM i_torch]", "SERIAL=0x1", "COLOR=0"}));
    EXPECT_EQ(object.ItemCode, "i_torch");
    EXPECT_TRUE(reader.ReadObject().IsEmpty());  // "[EOF]"
    EXPECT_FALSE(InputLeft());
    EXPECT_EQ(Output(), "[EOF]\r\n");
}

// Line is the header as it stands in the file, Stored what the object keeps of it, and ItemCode
// the second piece between blanks without its last character.
struct HeaderCase {
    const char* Name;
    std::string Line;
    std::string Stored;
    std::string ItemCode;
};

// Names the case in test listings.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.Name; }

class HeaderTest : public WorldReaderTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, IsStoredTrimmedWithItsItemCode) {
    const HeaderCase& c = GetParam();
    // The key line has blanks on both sides and must keep them: only the header is trimmed.
    Open(CrLfLines({c.Line, "  KEY=value  ", "", "[EOF]"}));
    WorldObject object = reader.ReadObject();
    EXPECT_EQ(LinesOf(object), (Lines{c.Stored, "  KEY=value  "}));
    EXPECT_EQ(object.ItemCode, c.ItemCode);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.Status.empty()) << host.Status.front();
}

// The last character of the second piece is dropped whatever it is. "i_torch]" gives "i_torch",
// but with a third piece or no closing bracket the piece is "i_torch" and gives "i_torc". Two
// blanks in a row make an empty second piece, which stays empty.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(
        HeaderCase{"Plain", "[WORLDITEM i_torch]", "[WORLDITEM i_torch]", "i_torch"},
        HeaderCase{"BlanksAroundBrackets", "   [WORLDITEM i_torch]  ", "[WORLDITEM i_torch]", "i_torch"},
        HeaderCase{"Character", "[WORLDCHAR c_man]", "[WORLDCHAR c_man]", "c_man"},
        HeaderCase{"ThreePieces", "[WORLDITEM i_torch extra]", "[WORLDITEM i_torch extra]", "i_torc"},
        HeaderCase{"NoClosingBracket", "[WORLDITEM i_torch", "[WORLDITEM i_torch", "i_torc"},
        HeaderCase{"NoSecondPiece", "[VarNames]", "[VarNames]", ""},
        HeaderCase{"EmptySecondPiece", "[WORLDITEM  x]", "[WORLDITEM  x]", ""},
        HeaderCase{"OnlyTheBracketAfterTheBlank", "[WORLDITEM ]", "[WORLDITEM ]", ""},
        HeaderCase{"HighBytesInTheCode", "[WORLDITEM i_\xe9t\xe9]", "[WORLDITEM i_\xe9t\xe9]", "i_\xe9t\xe9"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.Name); });

TEST_F(WorldReaderTest, EndMarkerWithBlanksIsWrittenTrimmed) {
    Open(CrLfLines({"[WORLDITEM a]", "K=1", "", "   [EOF]  "}));
    EXPECT_EQ(reader.ReadObject().ItemCode, "a");
    EXPECT_TRUE(reader.ReadObject().IsEmpty());
    EXPECT_EQ(Output(), "[EOF]\r\n");
}

struct PositionCase {
    const char* Name;
    std::string Line;
    bool Converts;
    int32_t X, Y, Facet;  // when it converts
    int32_t FailureNumber;  // when it does not
};

// Names the case in test listings.
void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.Name; }

class PositionLineTest : public WorldReaderTest, public ::testing::WithParamInterface<PositionCase> {};

// The first object leaves the position 7,8 on facet 9 behind, so a line that
// sets nothing shows as those values.
TEST_P(PositionLineTest, SetsThePositionOrFailsTheReader) {
    // A line that converts and a line that is merely ordinary both take the first branch below;
    // the expected 7, 8 and 9 tell that the line set nothing.
    const PositionCase& c = GetParam();
    Open(CrLfLines({"[WORLDITEM first]", "P=7,8,0,9", "", "[WORLDITEM second]", c.Line, "K=1", "", "[EOF]"}));
    WorldObject first = reader.ReadObject();
    ASSERT_EQ(first.Facet, 9);
    WorldObject second = reader.ReadObject();
    if (c.Converts) {
        // A position line is read for its values and also kept among the object's lines,
        // unchanged.
        EXPECT_EQ(LinesOf(second), (Lines{"[WORLDITEM second]", c.Line, "K=1"}));
        EXPECT_EQ(second.X, c.X);
        EXPECT_EQ(second.Y, c.Y);
        EXPECT_EQ(second.Facet, c.Facet);
        EXPECT_TRUE(host.Status.empty());
        return;
    }
    // A piece that cannot be converted costs the whole object, even though its header was already
    // read.
    EXPECT_TRUE(second.IsEmpty());
    ASSERT_EQ(host.Status.size(), 3u);
    EXPECT_TRUE(host.Status[0].starts_with("Oops description: " + std::string(FailureText(c.FailureNumber))))
        << host.Status[0];
    EXPECT_NE(host.Status[0].find(c.Line), std::string::npos) << "the description names the line: " << host.Status[0];
    EXPECT_EQ(host.Status[1], "Oops number: " + std::to_string(c.FailureNumber));
    EXPECT_EQ(host.Status[2], "Error in item loader.  Pffft....");
    EXPECT_TRUE(host.Idle);
    // The failure closes input and output alike, so no further object can be read from this run.
    EXPECT_FALSE(testing::AnyFileOpen(engine.Files));
}

// Two pieces are enough for a position, and without a fourth the facet becomes 0 instead of
// staying 9. The third piece is never converted, so "abc" or nothing may stand there. Halves round
// to the even neighbour: 2.5 gives 2, while 3.5 and 4.5 both give 4. With one piece, a leading
// blank or a small p, the line is ordinary and 7,8 on facet 9 remains.
INSTANTIATE_TEST_SUITE_P(
    Lines, PositionLineTest,
    ::testing::Values(
        PositionCase{"TwoPieces", "P=1200,1500", true, 1200, 1500, 0, 0},
        PositionCase{"ThreePieces", "P=1200,1500,5", true, 1200, 1500, 0, 0},
        PositionCase{"FourPieces", "P=1200,1500,5,3", true, 1200, 1500, 3, 0},
        PositionCase{"FivePieces", "P=1200,1500,5,3,8", true, 1200, 1500, 3, 0},
        PositionCase{"ThirdPieceNeverConverted", "P=1200,1500,abc", true, 1200, 1500, 0, 0},
        PositionCase{"ThirdPieceSkippedWithFacet", "P=1,2,,4", true, 1, 2, 4, 0},
        PositionCase{"NineDigitsAndLeadingZeros", "P=999999999,000000001,0,000000007", true, 999999999, 1, 7, 0},
        PositionCase{"TenDigitsAreStillANumber", "P=1234567890,0000000002", true, 1234567890, 2, 0, 0},
        PositionCase{"NegativeAndBlanks", "P= -10 , 20 ", true, -10, 20, 0, 0},
        PositionCase{"HalvesToEven", "P=2.5,3.5,0,4.5", true, 2, 4, 4, 0},
        PositionCase{"OnePieceIsAnOrdinaryLine", "P=1200", true, 7, 8, 9, 0},
        PositionCase{"EmptyPositionIsAnOrdinaryLine", "P=", true, 7, 8, 9, 0},
        PositionCase{"BlankBeforeIsAnOrdinaryLine", " P=1,2", true, 7, 8, 9, 0},
        PositionCase{"SmallLetterIsAnOrdinaryLine", "p=1,2", true, 7, 8, 9, 0},
        PositionCase{"XIsText", "P=abc,5", false, 0, 0, 0, kTypeMismatch},
        PositionCase{"XIsEmpty", "P=,5", false, 0, 0, 0, kTypeMismatch},
        PositionCase{"YIsText", "P=1,y", false, 0, 0, 0, kTypeMismatch},
        PositionCase{"FacetIsText", "P=1,2,3,x", false, 0, 0, 0, kTypeMismatch},
        PositionCase{"FacetIsEmpty", "P=1,2,3,", false, 0, 0, 0, kTypeMismatch},
        PositionCase{"XOutOfRange", "P=99999999999,1", false, 0, 0, 0, kOverflow}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.Name); });

TEST_F(WorldReaderTest, ObjectWithoutPositionLineKeepsTheLastPosition) {
    Open(CrLfLines(
        {"[WORLDITEM a]", "P=5,6,0,2", "", "[WORLDITEM b]", "K=1", "", "[WORLDITEM c]", "P=1,1", "", "[EOF]"}));
    WorldObject a = reader.ReadObject();
    WorldObject b = reader.ReadObject();
    WorldObject c = reader.ReadObject();
    EXPECT_EQ((std::vector<int32_t>{a.X, a.Y, a.Facet}), (std::vector<int32_t>{5, 6, 2}));
    EXPECT_EQ((std::vector<int32_t>{b.X, b.Y, b.Facet}), (std::vector<int32_t>{5, 6, 2}));
    // The facet is 0, not the 2 left by the first object: a two-piece position line resets it.
    EXPECT_EQ((std::vector<int32_t>{c.X, c.Y, c.Facet}), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(reader.Working().X, 1);
}

// What the passes take from the general reader instead of a record made by
// RecordOf, field for field as RecordOf would give them; the block follows
// one that leaves the position 7,8 on facet 9.
struct RecordCase {
    const char* Name;
    std::string Block;
    // Lines counts the header and the closing empty line, unlike LineCount. HeaderLength is that
    // of the untrimmed header without its line end: two blanks, 13 characters and one blank make
    // 16.
    uint32_t Lines, HeaderLength;
    bool Settings, PositionSet;
    // When PositionSet is false, these are the values carried over from the block before.
    int32_t X, Y, Facet;
    // Empty when the block has no such line, when its value cannot be read, as in SERIAL=zz, or
    // when it is a settings block.
    std::optional<uint64_t> Serial, Container;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.Name; }

class LastRecordTest : public WorldReaderTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(LastRecordTest, DescribesTheBlockAsARecord) {
    const RecordCase& c = GetParam();
    // The end marker is added only after a complete last line. Behind "CONT=7" it would run into
    // that line and change both its value and the block's length.
    Open("[WORLDITEM first]\r\nP=7,8,0,9\r\n\r\n" + c.Block + (c.Block.ends_with("\n") ? "[EOF]\r\n" : ""));
    reader.SetFindSerials(true);
    reader.ReadObject();
    ASSERT_FALSE(reader.ReadObject().IsEmpty());
    // The record describes the latest read only, so these checks must come before the next
    // ReadObject, which sets the length to 0.
    const BlockRecord& record = reader.LastRecord();
    EXPECT_EQ(record.Lines, c.Lines);
    // The length covers the whole block in bytes, with its line ends and the closing empty line,
    // whether lines end in CR LF or LF.
    EXPECT_EQ(record.Length, c.Block.size());
    EXPECT_EQ(record.HeaderLength, c.HeaderLength);
    EXPECT_EQ(record.Settings, c.Settings);
    EXPECT_EQ(record.PositionSet, c.PositionSet);
    EXPECT_EQ((std::vector<int32_t>{record.X, record.Y, record.Facet}), (std::vector<int32_t>{c.X, c.Y, c.Facet}));
    EXPECT_EQ(record.SerialValue(), c.Serial);
    EXPECT_EQ(record.ContainerValue(), c.Container);
    EXPECT_EQ(record.JudgedBy, kNotJudged);
    // Nothing read: nothing of the block is left for a pass to take.
    EXPECT_TRUE(reader.ReadObject().IsEmpty());
    EXPECT_EQ(reader.LastRecord().Length, 0u);
    EXPECT_FALSE(reader.LastRecord().HasSerial || reader.LastRecord().HasContainer);
}

// Serials are read as hexadecimal with or without the x: 0x40 gives 0x40 and 041 gives 0x41.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LastRecordTest,
    ::testing::Values(
        RecordCase{"SerialsAndPosition", "[WORLDITEM a]\r\nSERIAL=0x40\r\nCONT=041\r\nP=1,2,0,3\r\n\r\n", 5, 13,
                   false, true, 1, 2, 3, 0x40, 0x41},
        RecordCase{"LfAndBlanksAroundTheHeader", "  [WORLDITEM a] \nP=1,2\n\n", 3, 16, false, true, 1, 2, 0,
                   std::nullopt, std::nullopt},
        RecordCase{"OnePiecePositionAndNoSerial", "[WORLDITEM a]\r\nP=5\r\nSERIAL=zz\r\n\r\n", 4, 13, false, false,
                   7, 8, 9, std::nullopt, std::nullopt},
        RecordCase{"SettingsBlockForgetsItsLines", "[SECTOR 1]\r\nP=1,2\r\nSERIAL=5\r\nCONT=6\r\n\r\n", 5, 10,
                   true, false, 7, 8, 9, std::nullopt, std::nullopt},
        RecordCase{"LastBlockWithoutAnEmptyLine", "[WORLDITEM a]\r\nCONT=7", 2, 13, false, false, 7, 8, 9,
                   std::nullopt, 7}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.Name); });

// Only an empty line ends a block, so the second header is stored as an ordinary line. The item
// code comes from the first header, the position from the last position line.
TEST_F(WorldReaderTest, TwoBlocksWithoutAnEmptyLineAreOneObject) {
    Open(CrLfLines({"[WORLDITEM a]", "P=1,2", "[WORLDITEM b]", "P=3,4", "", "[EOF]"}));
    WorldObject object = reader.ReadObject();
    EXPECT_EQ(LinesOf(object), (Lines{"[WORLDITEM a]", "P=1,2", "[WORLDITEM b]", "P=3,4"}));
    EXPECT_EQ(object.ItemCode, "a");
    EXPECT_EQ(object.X, 3);
    EXPECT_EQ(object.Y, 4);
}

TEST_F(WorldReaderTest, EndMarkerInsideABlockIsAnOrdinaryLine) {
    Open(CrLfLines({"[WORLDITEM a]", "K=1", "[EOF]"}));
    EXPECT_EQ(LinesOf(reader.ReadObject()), (Lines{"[WORLDITEM a]", "K=1", "[EOF]"}));
    EXPECT_FALSE(InputLeft());
    // Being part of the object, the marker is not written by the reader.
    EXPECT_EQ(Output(), "");
}

TEST_F(WorldReaderTest, LastBlockWithoutAnEmptyLineOrLineEndIsReturned) {
    Open("[WORLDITEM a]\r\nK=1\r\n[WORLDITEM b]\r\nlast");
    std::vector<WorldObject> objects = ReadAll();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(LinesOf(objects[0]), (Lines{"[WORLDITEM a]", "K=1", "[WORLDITEM b]", "last"}));
}

// The first empty line closes the block; a single further read passes over the other three and
// reaches the end of the input.
TEST_F(WorldReaderTest, SeveralEmptyLinesAfterTheLastBlockGiveOneEmptyObject) {
    Open(CrLfLines({"[WORLDITEM a]", "K=1", "", "", "", ""}));
    std::vector<WorldObject> objects = ReadAll();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].ItemCode, "a");
    EXPECT_TRUE(objects[1].IsEmpty());
    EXPECT_EQ(Output(), "");
}

// A line of blanks is not an empty line, so it does not end a block. A tab before the bracket is
// not trimmed as blanks are, so that line is no header and is passed over.
TEST_F(WorldReaderTest, LinesBetweenBlocksArePassedOverButBlankLinesInsideBelong) {
    Open(CrLfLines({"[WORLDITEM a]", "   ", "K=1", "", "stray", "   ", "\t[WORLDITEM tabbed]", "", "[WORLDITEM b]",
                    "", "[EOF]"}));
    std::vector<WorldObject> objects = ReadAll();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(LinesOf(objects[0]), (Lines{"[WORLDITEM a]", "   ", "K=1"}));
    EXPECT_EQ(LinesOf(objects[1]), (Lines{"[WORLDITEM b]"}));
    EXPECT_TRUE(objects[2].IsEmpty());
    EXPECT_EQ(Output(), "[EOF]\r\n");
}

TEST_F(WorldReaderTest, SevenThousandLineBlockIsKeptWhole) {
    Lines lines{"[VarNames]"};
    for (int i = 1; i <= 7000; ++i) lines.push_back("VAR_" + std::to_string(i) + "=" + std::to_string(i * 7));
    Lines file = lines;
    file.insert(file.end(), {"", "[WORLDITEM after]", "", "[EOF]"});
    Open(CrLfLines(file));
    WorldObject block = reader.ReadObject();
    EXPECT_EQ(block.LineCount(), 7000);
    EXPECT_EQ(block.ItemCode, "");
    // Compared with == inside EXPECT_TRUE, so a failure does not print both lists of 7001 lines.
    EXPECT_TRUE(LinesOf(block) == lines);
    EXPECT_EQ(reader.ReadObject().ItemCode, "after");
    EXPECT_TRUE(host.Status.empty());
}

TEST_F(WorldReaderTest, ReturnedObjectIsACopyThatLaterReadsLeaveAlone) {
    Open(CrLfLines({"[WORLDITEM a]", "P=1,2", "A=1", "", "[WORLDITEM b]", "P=3,4", "B=1", "B=2", "", "[EOF]"}));
    WorldObject a = reader.ReadObject();
    WorldObject b = reader.ReadObject();
    WorldObject end = reader.ReadObject();
    EXPECT_EQ(LinesOf(a), (Lines{"[WORLDITEM a]", "P=1,2", "A=1"}));
    EXPECT_EQ(a.ItemCode, "a");
    EXPECT_EQ(a.X, 1);
    EXPECT_EQ(LinesOf(b), (Lines{"[WORLDITEM b]", "P=3,4", "B=1", "B=2"}));
    EXPECT_TRUE(end.IsEmpty());
    // Reading the end marker leaves the working position of the last block in place.
    EXPECT_EQ(reader.Working().X, 3);
}

// ReadNext fills an object the caller owns, so the lines and item code of a longer earlier block
// must be gone, also when nothing is read.
TEST_F(WorldReaderTest, ReadingIntoAReusedObjectLeavesNothingOfTheOldOne) {
    Open(CrLfLines({"[WORLDITEM long]", "A=1", "A=2", "A=3", "", "[WORLDITEM short]", "", "[EOF]"}));
    WorldObject target;
    reader.ReadNext(target);
    EXPECT_EQ(target.LineCount(), 3);
    reader.ReadNext(target);
    EXPECT_EQ(LinesOf(target), (Lines{"[WORLDITEM short]"}));
    EXPECT_EQ(target.ItemCode, "short");
    reader.ReadNext(target);
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.ItemCode, "");
}

TEST_F(WorldReaderTest, LetsEventsRunBetweenObjectsButNotInsideABlock) {
    Lines file{"[WORLDITEM a]"};
    for (int i = 0; i < 100; ++i) file.push_back("A=" + std::to_string(i));
    file.insert(file.end(), {"", "", "stray", "[WORLDITEM b]"});
    for (int i = 0; i < 100; ++i) file.push_back("B=" + std::to_string(i));
    file.insert(file.end(), {"", "[EOF]"});
    Open(CrLfLines(file));
    std::vector<int64_t> linesReadAtPump;
    // Notes how many input lines had been read at each pump. A pump inside block a would show as a
    // number from 1 to 101.
    host.OnPump = [&] { linesReadAtPump.push_back(engine.Files.LineNumber(input)); };
    std::vector<WorldObject> objects = ReadAll();
    ASSERT_EQ(objects.size(), 3u);
    // Before the first header, the extra empty line, the stray line, the
    // second header, and "[EOF]".
    EXPECT_EQ(linesReadAtPump, (std::vector<int64_t>{0, 102, 103, 104, 206}));
}

TEST_F(WorldReaderTest, ReadingFromClosedFilesFailsAndReturnsAnEmptyObject) {
    Open(CrLfLines({"[WORLDITEM a]", "", "[EOF]"}));
    engine.Files.CloseAll();
    // Cleared first, so that finding it true at the end shows the failing read set it.
    host.Idle = false;
    EXPECT_TRUE(reader.ReadObject().IsEmpty());
    ASSERT_EQ(host.Status.size(), 3u);
    EXPECT_EQ(host.Status[1], "Oops number: 52");
    EXPECT_EQ(host.Status[2], "Error in item loader.  Pffft....");
    EXPECT_TRUE(host.Idle);
}

}  // namespace
}  // namespace scrubwell
