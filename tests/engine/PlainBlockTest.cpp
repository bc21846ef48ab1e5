// Blocks as a server writes them take a scan of their own; everything else
// goes through the general reader. Each case puts one block of an odd shape
// among ordinary ones and runs it both ways: the output, the removed
// objects, the status lines and the position the next run inherits must be
// the same, and the ordinary blocks around it must really have taken the
// plain scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell::testing {
namespace {

// Ordinary blocks of every kind the filters below look at: listed and
// unlisted codes, positions in and out of the rectangle, on and off the
// facet, holders and what they hold.
std::string OrdinaryBlocks(int first, int count) {
    std::vector<std::string> lines;
    for (int i = first; i < first + count; ++i) {
        const std::string serial = "SERIAL=04000" + std::to_string(1000 + i);
        switch (i % 4) {
            case 0:
                lines.insert(lines.end(), {"[WORLDCHAR c_man]", serial, "NAME=a man",
                                           "P=" + std::to_string(i * 37 % 400) + "," + std::to_string(i * 11 % 400) + ",0,1"});
                break;
            case 1:
                lines.insert(lines.end(), {"[WORLDITEM i_backpack]", serial, "CONT=04000" + std::to_string(999 + i),
                                           "LAYER=21", "P=65,122"});
                break;
            case 2:
                lines.insert(lines.end(), {"[WORLDITEM i_gold]", serial, "CONT=04000" + std::to_string(999 + i),
                                           "AMOUNT=12", "P=44,87,0"});
                break;
            default:
                lines.insert(lines.end(), {"[WORLDITEM i_torch]", serial, "COLOR=05fd",
                                           "P=" + std::to_string(i * 53 % 400) + "," + std::to_string(i * 7 % 400) + ",5,0"});
                break;
        }
        lines.emplace_back("");
    }
    return CrLfLines(lines);
}

struct OddBlock {
    const char* Label;
    std::string Bytes;  // put between two runs of ordinary blocks
};

std::vector<OddBlock> OddBlocks() {
    return {
        {"none", ""},
        {"LfOnlyLine", "[WORLDITEM i_torch]\r\nSERIAL=0400000aa\nP=10,10\r\n\r\n"},
        {"LfOnlyEmptyLine", "[WORLDITEM i_torch]\r\nP=10,10\r\n\n"},
        {"HeaderTrailingBlank", "[WORLDITEM i_gold] \r\nP=10,10\r\n\r\n"},
        {"HeaderLeadingBlank", "  [WORLDITEM i_gold]\r\nP=10,10\r\n\r\n"},
        {"EndMarkerAmongObjects", "[EOF]\r\n"},
        {"EndMarkerWithBlanks", " [EOF] \r\n"},
        {"NumberNeedingConversion", "[WORLDITEM i_gold]\r\nP= 12 ,+34\r\n\r\n"},
        {"NumberThatDoesNotConvert", "[WORLDITEM i_gold]\r\nP=12x,34\r\n\r\n"},
        {"TenDigitNumber", "[WORLDITEM i_gold]\r\nP=1234567890,34\r\n\r\n"},
        {"NineDigitPieces", "[WORLDITEM i_gold]\r\nP=123456789,987654321,555555555,1\r\n\r\n"},
        {"LongPositionLine", "[WORLDITEM i_gold]\r\nP=123456789,987654321,555555555,123456789,7,8,9\r\n\r\n"},
        {"FivePositionLines", "[WORLDITEM i_gold]\r\nP=1,1\r\nP=2,2\r\nP=3,3\r\nP=4,4\r\nP=150,150,0,1\r\n\r\n"},
        {"OnePiecePositionAfterTwo", "[WORLDITEM i_gold]\r\nP=150,150\r\nP=7\r\n\r\n"},
        {"OnePiecePositionAlone", "[WORLDITEM i_gold]\r\nP=7\r\n\r\n"},
        {"NoPositionLine", "[WORLDITEM i_gold]\r\nLAYER=3\r\n\r\n"},
        {"JunkLineBetweenBlocks", "junk between blocks\r\n"},
        {"TwoEmptyLinesBetweenBlocks", "\r\n\r\n"},
        {"LoneCarriageReturn", "[WORLDITEM i_gold]\r\nNAME=a\rb\r\nP=10,10\r\n\r\n"},
        {"HeaderOnly", "[WORLDITEM i_torch]\r\n\r\n"},
        {"SerialSpellings", "[WORLDITEM i_bag]\r\nSERIAL= 0x40001002 \r\nCONT=\t040001001\r\ncont=junk\r\nP=1,2\r\n\r\n"},
        // Lines that look like a key, or end like a value, and are not: were
        // one taken for a serial, the torch held by it would follow the gold
        // out; for a position, the gold would leave the rectangle or facet.
        {"KeysNearlyWritten",
         "[WORLDITEM i_gold]\r\nSERIAL 040009001\r\nSERIALS=040009001\r\nCONTAINER=040009002\r\n"
         "CONT =040009002\r\nP=150,150,0,1\r\np=7,7\r\n P=8,8\r\nPP7,7,0,1\r\n\r\n"
         "[WORLDITEM i_torch]\r\nSERIAL=040009002\r\nCONT=040009001\r\nP=20,20\r\n\r\n"},
        {"LoneCarriageReturnAfterValues",
         "[WORLDITEM i_gold]\r\nSERIAL=040009003\rx\r\nP=150,150,0\r7,1\r\n\r\n"
         "[WORLDITEM i_torch]\r\nCONT=040009003\r\nP=20,20\r\n\r\n"
         "[WORLDITEM i_torch]\r\nSERIAL=040009004\r\nCONT=040009003\r\r\nP=20,20\r\n\r\n"},
        {"ContainerJunk", "[WORLDITEM i_bag]\r\nSERIAL=040009999\r\nCONT=zz\r\nCONT=040001004\r\nP=1,2\r\n\r\n"},
        {"LongHeader", "[WORLDITEM i_a_code_much_longer_than_thirty_two_bytes with more pieces]\r\nP=150,150\r\n\r\n"},
        {"LongLine", "[WORLDITEM i_gold]\r\nNAME=" + std::string(700, 'x') + "\r\nP=150,150\r\n\r\n"},
        // Settings blocks: none of these lines may count as a position, a
        // serial or a holder; the last would fail the run if read.
        {"SettingsBlock", "[SECTOR 1,2,0,0]\r\nRAINCHANCE=30\r\nP=150,150,0,1\r\nSERIAL=040001004\r\nCOLOR=05fa\r\n\r\n"},
        {"SettingsBlockHeldByNothing", "[GLOBALS]\r\nCONT=040001001\r\nNAME=a man\r\n\r\n"},
        {"SettingsBlockWithBadPosition", "[VarNames]\r\nP=12x,34\r\n\r\n"},
        {"SettingsBlockWithManyPositions", "[SECTOR 9]\nP=1,1\nP=2,2\nP=3,3\nP=4,4\nP=150,150,0,1\n\n"},
        {"WorldInSmallLetters", "[worldItem i_gold]\r\nP=150,150\r\nCOLOR=05FA\r\n\r\n"},
        // Lines the property filter reads in every form.
        {"PropertyLinesInOtherCase", "[WORLDITEM i_torch]\r\ncolor=05FA\r\nname=A MAN\r\nP=150,150\r\n\r\n"},
        {"PropertyLineWithLoneCarriageReturn", "[WORLDITEM i_torch]\r\nCOLOR=05f\rd\r\nP=150,150\r\n\r\n"},
        {"PropertyLineEndedByLfOnly", "[WORLDITEM i_torch]\r\nCOLOR=05fd\nP=150,150\r\n\r\n"},
        // The failure names its line: the lines of the block passed over
        // before it count.
        {"FailureAfterOddBlocks",
         "[WORLDITEM i_gold] \r\nNAME=a\r\nP=1,1\r\n\r\n[WORLDITEM i_an_item_code_of_more_than_forty_bytes_in_all]\r\n"
         "NAME=b\r\nP=1,1\r\n\r\n[WORLDITEM i_gold]\r\nNAME=c\r\nP= 12 ,+34\r\n\r\n[WORLDITEM i_torch]\r\nP=5,5\r\n\r\n"
         "[WORLDITEM i_gold]\r\nP=12x,34\r\n\r\n"},
    };
}

struct RunSeen {
    RunOutcome Outcome;
    std::string Output;
    std::string Removed;
    std::vector<std::string> Status;
    int32_t X, Y, Facet;
    int64_t PlainBlocks;
    int64_t ReadAhead;
};

// Runs a world both ways, in a folder of its own.
class BothWays {
public:
    // How a run reads: everything through the general reader, plain blocks
    // by their own scan, and that with each pass read ahead on threads in
    // slices small enough that blocks run over their ends.
    enum class Way { General, Plain, PlainReadAhead };
    // What comes at pump 'actAtPump': a halt; a file of the program opened
    // and closed, as a list load does; or the load itself, which gives every
    // list a new generation.
    enum class Act { Halt, CloseAFile, LoadList };

    RunSeen RunWith(const std::string& world, const RunOptions& options, Way way, int actAtPump = 0) {
        WriteBytes(inputPath, world);
        EngineContext engine;
        SetItems(engine.Filters, {{"Gold", "i_gold"}, {"Backpack", "i_backpack"}});
        SetRectangles(engine.Filters, {{"Town", 100, 0, 300, 200}});
        engine.Filters.FacetNumber = 1;
        engine.Filters.MutablePropertyList()[0] = {"Dye", "COLOR=05f?"};
        engine.Filters.MutablePropertyList()[1] = {"Named", "NAME=a*"};
        RecordingHost host;
        FilterRun run(engine, host);
        run.SetPlainBlocks(way != Way::General);
        run.SetParseAhead(way == Way::PlainReadAhead ? 3 : 0, SliceBytes);
        host.OnPump = [&] {
            if (host.Pumps != actAtPump) return;
            switch (act) {
                case Act::Halt: run.HaltRequested = true; break;
                case Act::CloseAFile: {
                    Result<int32_t> other = engine.Files.OpenForRead(inputPath);
                    ASSERT_TRUE(other.ok());
                    EXPECT_FALSE(engine.Files.Close(other.value()));
                    break;
                }
                case Act::LoadList: LoadOtherLists(engine.Filters); break;
            }
        };
        RunOutcome outcome = run.RunFilter(options, inputPath, outputPath, removedPath);
        const WorldObject& working = run.Reader().Working();
        return {outcome,   ReadBytes(outputPath), ReadBytes(removedPath), host.Status,
                working.X, working.Y,             working.Facet,          run.PlainBlocksTaken(),
                run.BlocksReadAhead()};
    }

    void ExpectSameBothWays(const std::string& world, int actAtPump = 0) {
        const RunOptions optionsCases[] = {
            {.UseItems = true, .ItemsEqual = true},
            {.UseItems = true, .ItemsEqual = false, .UseRectangles = true, .RectanglesIn = true},
            {.UseRectangles = true, .RectanglesIn = false, .UseFacet = true, .FacetEqual = true},
            {.UseItems = true, .ItemsEqual = true, .ContentsFollow = true},
            {.UseRectangles = true, .RectanglesIn = true, .UseFacet = true, .FacetEqual = false, .ContentsFollow = true},
        };
        // The property filter reads every line; the halts and list loads at
        // every pump are shown by the others.
        const RunOptions propertyCases[] = {
            {.UseProperties = true, .PropertiesEqual = true},
            {.UseItems = true, .ItemsEqual = false, .UseProperties = true, .PropertiesEqual = false, .ContentsFollow = true},
            {.UseRectangles = true, .RectanglesIn = true, .UseProperties = true, .PropertiesEqual = true,
             .ContentsFollow = true},
        };
        std::vector<RunOptions> cases(std::begin(optionsCases), std::end(optionsCases));
        if (actAtPump == 0 || act == Act::LoadList) {
            cases.insert(cases.end(), std::begin(propertyCases), std::end(propertyCases));
        }
        for (const RunOptions& options : cases) {
            SCOPED_TRACE(::testing::Message() << "contents follow " << options.ContentsFollow << ", items "
                                              << options.UseItems << ", rectangles " << options.UseRectangles
                                              << ", facet " << options.UseFacet << ", properties "
                                              << options.UseProperties);
            RunSeen general = RunWith(world, options, Way::General, actAtPump);
            EXPECT_EQ(general.PlainBlocks, 0);
            // Slice ends fall at other places in each.
            RunSeen readAhead{};
            for (uint64_t sliceBytes : SliceSizes) {
                SliceBytes = sliceBytes;
                readAhead = RunWith(world, options, Way::PlainReadAhead, actAtPump);
                ExpectSame(readAhead, general, ("read ahead in slices of " + std::to_string(sliceBytes)).c_str());
            }
            RunSeen plain = RunWith(world, options, Way::Plain, actAtPump);
            ExpectSame(plain, general, "plain");
            if (actAtPump == 0 || act != Act::Halt) {
                EXPECT_GT(plain.PlainBlocks, 20) << "the ordinary blocks took the plain scan";
                EXPECT_GT(readAhead.ReadAhead, 20) << "threads read ahead";
            } else if (actAtPump > 2) {
                EXPECT_GT(plain.PlainBlocks, 0) << "the ordinary blocks took the plain scan";
            }
        }
    }

    static void ExpectSame(const RunSeen& seen, const RunSeen& general, const char* way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(seen.Outcome, general.Outcome);
        EXPECT_EQ(seen.Output, general.Output);
        EXPECT_EQ(seen.Removed, general.Removed);
        EXPECT_EQ(seen.Status, general.Status);
        EXPECT_EQ(seen.X, general.X);
        EXPECT_EQ(seen.Y, general.Y);
        EXPECT_EQ(seen.Facet, general.Facet);
    }

    // Lists that judge the ordinary blocks, and those after the last
    // position line, otherwise than those RunWith starts with.
    static void LoadOtherLists(FilterTables& filters) {
        SetItems(filters, {{"Torch", "i_torch"}, {"Shirt", "i_shirt"}});
        SetRectangles(filters, {{"West", 0, 0, 150, 400}});
        filters.MutablePropertyList()[0] = {"Worn", "LAYER=5"};
        filters.MutablePropertyList()[1] = {"Man", "NAME=a man"};
    }

    Act act = Act::Halt;
    std::vector<uint64_t> SliceSizes{300, 700, 1900};
    uint64_t SliceBytes = 700;

private:
    TempDir dir;
    std::string inputPath = dir.File("in.scp");
    std::string outputPath = dir.File("out.scp");
    std::string removedPath = dir.File("removed.scp");
};

class PlainBlockTest : public ::testing::TestWithParam<OddBlock> {
protected:
    BothWays both;
};

TEST_P(PlainBlockTest, OddBlockAmongOrdinaryOnesGivesWhatTheGeneralReaderGives) {
    const std::string world = CrLfLines({"TITLE=world", ""}) + OrdinaryBlocks(0, 30) + GetParam().Bytes +
                              OrdinaryBlocks(30, 30) + CrLfLines({"[EOF]"});
    both.ExpectSameBothWays(world);
}

TEST_P(PlainBlockTest, OddBlockLastInTheFileGivesWhatTheGeneralReaderGives) {
    std::string odd = GetParam().Bytes;
    // The last block also without its empty line, or its line end.
    for (size_t cut : {size_t{0}, size_t{2}, size_t{4}}) {
        SCOPED_TRACE(cut);
        std::string last = odd.size() >= cut ? odd.substr(0, odd.size() - cut) : odd;
        both.ExpectSameBothWays(CrLfLines({"TITLE=world", ""}) + OrdinaryBlocks(0, 40) + last);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlainBlockTest, ::testing::ValuesIn(OddBlocks()),
                         [](const auto& info) { return std::string(info.param.Label); });

// The pumps at which the tests below act, cut into ranges of a few pumps,
// one case each, so that no case runs long under Wine.
struct PumpRange {
    int First;
    int Last;
};

std::vector<PumpRange> PumpRanges(int lastPump, int pumpsPerCase) {
    std::vector<PumpRange> ranges;
    for (int first = 1; first <= lastPump; first += pumpsPerCase) {
        ranges.push_back({first, std::min(first + pumpsPerCase - 1, lastPump)});
    }
    return ranges;
}

std::string PumpRangeName(const ::testing::TestParamInfo<PumpRange>& info) {
    return "Pumps" + std::to_string(info.param.First) + "To" + std::to_string(info.param.Last);
}

class PlainBlockHaltTest : public ::testing::TestWithParam<PumpRange> {};

// A halt after any object leaves the output and the position as the general
// reader leaves them, also when the objects before it were decided ahead.
TEST_P(PlainBlockHaltTest, HaltAfterEachObjectGivesWhatTheGeneralReaderGives) {
    BothWays test;
    const std::string world = CrLfLines({"TITLE=world", ""}) + OrdinaryBlocks(0, 12) +
                              "[WORLDITEM i_gold]\r\nP=5,5\n\r\n" + OrdinaryBlocks(12, 24);
    for (int pump = GetParam().First; pump <= GetParam().Last; ++pump) {
        SCOPED_TRACE(::testing::Message() << "halt at pump " << pump);
        test.ExpectSameBothWays(world, pump);
    }
}

INSTANTIATE_TEST_SUITE_P(EachObject, PlainBlockHaltTest, ::testing::ValuesIn(PumpRanges(40, 2)), PumpRangeName);

// Ordinary blocks, then objects without a position line, which stand where
// the last position line left the position.
std::string WorldEndingWithoutPositions() {
    std::string world = CrLfLines({"TITLE=world", ""}) + OrdinaryBlocks(0, 12);
    for (int i = 0; i < 24; ++i) world += CrLfLines({"[WORLDITEM i_shirt]", "SERIAL=04000" + std::to_string(5000 + i), "LAYER=5", ""});
    return world;
}

// What happens at the pumps of a case: a list load opens and closes a file
// (the run's own files are untouched), or a new list is loaded.
struct ListEventCase {
    BothWays::Act Event;
    PumpRange Pumps;
};

std::vector<ListEventCase> ListEventCases() {
    std::vector<ListEventCase> cases;
    for (const PumpRange& pumps : PumpRanges(80, 4)) cases.push_back({BothWays::Act::CloseAFile, pumps});
    for (const PumpRange& pumps : PumpRanges(40, 2)) cases.push_back({BothWays::Act::LoadList, pumps});
    return cases;
}

std::string ListEventCaseName(const ::testing::TestParamInfo<ListEventCase>& info) {
    const char* event = info.param.Event == BothWays::Act::CloseAFile ? "FileClosed" : "ListLoaded";
    return event + PumpRangeName({info.param.Pumps, info.index});
}

class PlainBlockListEventTest : public ::testing::TestWithParam<ListEventCase> {};

// A file closed during the run changes nothing for it, down to the position
// the last position line leaves when no object after it has one. A list
// loaded during the run judges from the next object on, also where threads
// judged the blocks ahead by the lists before: the property filter from the
// block's lines, the rectangle and facet filters of an object without a
// position line from the place the run's thread gives it. In the second
// pass of a run whose contents follow their holder, the load is only told
// to apply next time.
TEST_P(PlainBlockListEventTest, EventDuringTheRunGivesWhatTheGeneralReaderGives) {
    BothWays test;
    test.act = GetParam().Event;
    const std::string world = WorldEndingWithoutPositions();
    for (int pump = GetParam().Pumps.First; pump <= GetParam().Pumps.Last; ++pump) {
        SCOPED_TRACE(::testing::Message() << "event at pump " << pump);
        test.ExpectSameBothWays(world, pump);
    }
}

INSTANTIATE_TEST_SUITE_P(EachObject, PlainBlockListEventTest, ::testing::ValuesIn(ListEventCases()),
                         ListEventCaseName);

// Refills of the input's buffer fall inside blocks of every kind: a world of
// several buffers, ordinary blocks with every odd shape among them.
TEST(PlainBlockBufferTest, WorldOfSeveralBuffersGivesWhatTheGeneralReaderGives) {
    BothWays test;
    test.SliceSizes = {64 << 10};
    std::string world = CrLfLines({"TITLE=world", ""});
    const std::vector<OddBlock> odd = OddBlocks();
    for (int round = 0; world.size() < (size_t{5} << 20); ++round) {
        world += OrdinaryBlocks(round * 17, 17 + round % 5);
        const std::string& shape = odd[static_cast<size_t>(round) % odd.size()].Bytes;
        // A block that ends the objects or fails the run would end the test early.
        if (shape.find("EOF") == std::string::npos && shape.find("12x") == std::string::npos &&
            shape.find("1234567890,") == std::string::npos) {
            world += shape;
        }
    }
    test.ExpectSameBothWays(world);
}

}  // namespace
}  // namespace scrubwell::testing
