/*
 * Checks which positions, facets and item codes the filter tables accept, with small hand-filled
 * tables and with randomly built ones. The rule shared by the rectangle and item lists is that
 * slots count from 0 upward until the first empty name, whatever the later slots hold. Two tests
 * use seeded random data and compare lookups with a reference answer: the packed rectangles
 * against IsInRectangleTable, and the item list against a plain scan written here. A last test
 * measures lookup cost in probes rather than time, so its result does not depend on the machine's
 * speed.
 */
#include "FilterTables.h"

#include <gtest/gtest.h>
#include <ostream>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "RectangleSet.h"

namespace scrubwell {
namespace {

using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;

// The position and facet are written after StartBlock, so the values passed in are the ones the
// object ends up with.
WorldObject At(int32_t x, int32_t y, int32_t facet = 0) {
    WorldObject object;
    object.StartBlock("[WORLDITEM i_test]");
    object.X = x;
    object.Y = y;
    object.Facet = facet;
    return object;
}

struct PointCase {
    int32_t X, Y;
    bool Inside;
};

// Names the case in test listings.
void PrintTo(const PointCase& c, std::ostream* out) { *out << "(" << c.X << ", " << c.Y << ")"; }

class RectangleEdgeTest : public ::testing::TestWithParam<PointCase> {};

// The rectangle's numbers are the low x, low y, high x and high y. All four corners count as
// inside, and one step past any side is outside: x 300 is in, 301 is not.
TEST_P(RectangleEdgeTest, BoundsAreInclusive) {
    FilterTables filters;
    SetRectangles(filters, {{"Town", 100, 200, 300, 400}});
    const PointCase& c = GetParam();
    EXPECT_EQ(filters.IsInRectangleList(At(c.X, c.Y)), c.Inside) << "(" << c.X << ", " << c.Y << ")";
}

INSTANTIATE_TEST_SUITE_P(Points, RectangleEdgeTest,
                         ::testing::Values(PointCase{100, 200, true}, PointCase{300, 400, true},
                                           PointCase{100, 400, true}, PointCase{300, 200, true},
                                           PointCase{200, 300, true}, PointCase{99, 300, false},
                                           PointCase{301, 300, false}, PointCase{200, 199, false},
                                           PointCase{200, 401, false}, PointCase{0, 0, false}));

// Bounds are not put in order before the test. XSwapped would need an x that is at least 300 and
// at most 100, so even x 200, between the two, must fail. The grid also takes in the bounds
// themselves and points beyond them.
TEST(RectangleList, InvertedBoundsContainNoPoint) {
    FilterTables filters;
    SetRectangles(filters, {{"XSwapped", 300, 200, 100, 400}, {"YSwapped", 100, 400, 300, 200}});
    for (int32_t x : {50, 100, 200, 300, 350}) {
        for (int32_t y : {150, 200, 300, 400, 450}) {
            EXPECT_FALSE(filters.IsInRectangleList(At(x, y))) << "(" << x << ", " << y << ")";
        }
    }
}

// Containment has to come from comparing bounds. A width worked out as high minus low would
// overflow int32_t for this rectangle.
TEST(RectangleList, FullRangeRectangleHoldsTheExtremes) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    FilterTables filters;
    SetRectangles(filters, {{"World", kMin, kMin, kMax, kMax}});
    EXPECT_TRUE(filters.IsInRectangleList(At(kMin, kMax)));
    EXPECT_TRUE(filters.IsInRectangleList(At(kMax, kMin)));
    // At (-100, -400) the point lies on a corner, and (100, 400) is the same point with its signs
    // dropped, so a lookup that lost the sign would be caught.
    SetRectangles(filters, {{"Negative", -300, -400, -100, -200}});
    EXPECT_TRUE(filters.IsInRectangleList(At(-100, -400)));
    EXPECT_FALSE(filters.IsInRectangleList(At(100, 400)));
}

TEST(RectangleList, ScanStopsAtTheFirstEmptyName) {
    FilterTables filters;
    filters.MutableRectangleList()[1] = {"Later", 0, 0, 10, 10};
    EXPECT_FALSE(filters.IsInRectangleList(At(5, 5))) << "slot 0 is empty";

    SetRectangles(filters, {{"A", 100, 100, 110, 110}, {"B", 200, 200, 210, 210}});
    // A and B take slots 0 and 1, which leaves slot 2 as the gap. The point (5, 5) lies in neither
    // A nor B, so only a scan that ran past the gap could find it.
    filters.MutableRectangleList()[3] = {"AfterTheGap", 0, 0, 10, 10};
    EXPECT_FALSE(filters.IsInRectangleList(At(5, 5))) << "slot 3 lies after the empty slot 2";
    EXPECT_TRUE(filters.IsInRectangleList(At(205, 205)));

    // A rectangle with coordinates but no name ends the list too.
    filters.MutableRectangleList()[2] = {"", 0, 0, 10, 10};
    EXPECT_FALSE(filters.IsInRectangleList(At(5, 5)));
}

TEST(RectangleList, SlotFiveHundredIsTestedWhenAllSlotsAreInUse) {
    FilterTables filters;
    // Each slot gets a named rectangle of a single point, (slot, 0), so no empty name ends the
    // scan early and none of these covers the points looked up below.
    for (int32_t slot = 0; slot < kTableSlots; ++slot) {
        filters.MutableRectangleList()[static_cast<size_t>(slot)] = {"R" + std::to_string(slot), slot, 0, slot, 0};
    }
    filters.MutableRectangleList()[500] = {"Last", 1000, 1000, 1010, 1010};
    EXPECT_TRUE(filters.IsInRectangleList(At(1005, 1005)));
    // A miss on a full table has to end at the table's last slot, as there is no empty name to
    // stop it.
    EXPECT_FALSE(filters.IsInRectangleList(At(2000, 2000)));
}

// The run tests positions against the rectangles packed four at a time; for
// every count of rectangles (so every filling of the last four), inverted
// ones, the extremes and a gap that ends the list, its answer must be the
// table's, at each rectangle's corners and edges and at random points.
TEST(RectangleList, PackedSetAnswersAsTheTable) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The fixed seed repeats the same tables on each run, so a round named in a failure can be
    // reproduced.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int32_t> coordinate(-50, 50);
    for (int round = 0; round < 400; ++round) {
        RectangleTable table;
        // Counts run from 0 to 10 and start over, which covers an empty set, full groups of four
        // and each possible remainder: 10 is two groups and two left over.
        const int count = round % 11;
        std::vector<int32_t> probes{kMin, kMin + 1, kMax - 1, kMax, 0};
        for (int slot = 0; slot < count; ++slot) {
            // The corners are drawn independently, so many rectangles come out inverted on one
            // axis or both and must then contain nothing.
            int32_t x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
            if (round % 7 == 0 && slot == 0) x1 = y1 = kMin, x2 = y2 = kMax;
            table[static_cast<size_t>(slot)] = {"R" + std::to_string(slot), x1, y1, x2, y2};
            for (int32_t bound : {x1, y1, x2, y2}) {
                // The neighbours are worked out in 64 bits because kMin - 1 and kMax + 1 do not
                // fit in int32_t; the check below drops those two.
                for (int64_t nearBound : {int64_t{bound} - 1, int64_t{bound}, int64_t{bound} + 1}) {
                    if (nearBound >= kMin && nearBound <= kMax) probes.push_back(static_cast<int32_t>(nearBound));
                }
            }
        }
        // Past the first empty name nothing counts.
        table[static_cast<size_t>(count) + 1] = {"AfterTheGap", kMin, kMin, kMax, kMax};
        // The set is built anew in each round, after the table is complete. The entry beyond the
        // gap covers the whole plane, so a set that took it in would answer true for every probe.
        RectangleSet packed;
        packed.Take(table);
        for (int i = 0; i < 40; ++i) probes.push_back(coordinate(random));
        // Each probe serves as x and as y, so bounds of different rectangles are crossed too. With
        // 10 rectangles there are up to 5 + 120 + 40 = 165 probes, or 27225 points.
        for (int32_t x : probes) {
            for (int32_t y : probes) {
                ASSERT_EQ(packed.Contains(x, y), IsInRectangleTable(table, x, y))
                    << "round " << round << ", " << count << " rectangles, (" << x << ", " << y << ")";
            }
        }
    }
}

// A default WorldObject still has a usable position, (0, 0), and its facet equals the default
// FacetNumber, so it is filtered like any other object rather than skipped.
TEST(RectangleList, EmptyObjectIsAtTheOrigin) {
    FilterTables filters;
    SetRectangles(filters, {{"AroundOrigin", -5, -5, 5, 5}});
    WorldObject empty;
    EXPECT_TRUE(filters.IsInRectangleList(empty));
    EXPECT_TRUE(filters.IsOnFacet(empty));
    filters.FacetNumber = 1;
    EXPECT_FALSE(filters.IsOnFacet(empty));
}

TEST(Facet, ComparesWholeNumbersExactly) {
    FilterTables filters;
    filters.FacetNumber = -3;
    EXPECT_TRUE(filters.IsOnFacet(At(0, 0, -3)));
    EXPECT_FALSE(filters.IsOnFacet(At(0, 0, 3)));
}

struct CodeCase {
    const char* Code;
    bool Listed;
};

// Names the case in test listings.
void PrintTo(const CodeCase& c, std::ostream* out) { *out << '"' << c.Code << '"'; }

class ItemComparisonTest : public ::testing::TestWithParam<CodeCase> {};

// The wanted codes sit in the first and second slot, so a match must also be found past an entry
// that differs. "Torch" is an entry's name and must not match as a code.
TEST_P(ItemComparisonTest, IsExactWithLetterCase) {
    FilterTables filters;
    SetItems(filters, {{"Lamp", "i_lamp"}, {"Torch", "i_torch"}});
    EXPECT_EQ(filters.IsInItemList(GetParam().Code), GetParam().Listed) << '"' << GetParam().Code << '"';
}

INSTANTIATE_TEST_SUITE_P(Codes, ItemComparisonTest,
                         ::testing::Values(CodeCase{"i_torch", true}, CodeCase{"i_lamp", true},
                                           CodeCase{"i_Torch", false}, CodeCase{"i_torch ", false},
                                           CodeCase{" i_torch", false}, CodeCase{"i_torches", false},
                                           CodeCase{"i_torc", false}, CodeCase{"", false},
                                           CodeCase{"Torch", false}));

// Only an empty name ends the list; an empty code under a name is an ordinary entry. A default
// object's ItemCode is empty and therefore matches it.
TEST(ItemList, EntryWithAnEmptyCodeMatchesTheEmptyCode) {
    FilterTables filters;
    SetItems(filters, {{"Torch", "i_torch"}, {"Nameless blocks", ""}});
    EXPECT_TRUE(filters.IsInItemList(""));
    EXPECT_TRUE(filters.IsInItemList(WorldObject{}.ItemCode));
}

TEST(ItemList, ScanStopsAtTheFirstEmptyName) {
    FilterTables filters;
    filters.MutableItemList()[1] = {"Later", "i_later"};
    EXPECT_FALSE(filters.IsInItemList("i_later")) << "slot 0 is empty";

    SetItems(filters, {{"A", "i_a"}, {"B", "i_b"}});
    filters.MutableItemList()[3] = {"AfterTheGap", "i_gap"};
    EXPECT_FALSE(filters.IsInItemList("i_gap"));
    // The gap now carries a code but still no name, so it hides itself as well as slot 3.
    filters.MutableItemList()[2] = {"", "i_noname"};
    EXPECT_FALSE(filters.IsInItemList("i_noname")) << "a code without a name ends the list";
    EXPECT_TRUE(filters.IsInItemList("i_b"));
}

TEST(ItemList, SlotFiveHundredIsTestedWhenAllSlotsAreInUse) {
    FilterTables filters;
    ItemTable& items = filters.MutableItemList();
    for (int32_t slot = 0; slot < kTableSlots; ++slot) {
        items[static_cast<size_t>(slot)] = {"Item " + std::to_string(slot), "i_" + std::to_string(slot)};
    }
    EXPECT_TRUE(filters.IsInItemList("i_500"));
    EXPECT_TRUE(filters.IsInItemList("i_0"));
    // Slots 0 to 500 are all filled here, so 501 is the first number without an entry.
    EXPECT_FALSE(filters.IsInItemList("i_501"));
}

// Lookups and edits alternate, so an answer kept from before an edit would show. The edits cover a
// code, a name and the whole table assigned at once.
TEST(ItemList, AChangeBetweenTwoCallsIsSeenByTheSecond) {
    FilterTables filters;
    SetItems(filters, {{"Torch", "i_torch"}});
    EXPECT_TRUE(filters.IsInItemList("i_torch"));
    filters.MutableItemList()[0].Code = "i_lamp";
    EXPECT_FALSE(filters.IsInItemList("i_torch"));
    EXPECT_TRUE(filters.IsInItemList("i_lamp"));
    // Clearing the name of slot 0 empties the list although the code stays stored, which is why
    // giving the name back is enough to make i_lamp match again.
    filters.MutableItemList()[0].Name.clear();
    EXPECT_FALSE(filters.IsInItemList("i_lamp"));
    filters.MutableItemList()[0].Name = "Back";
    EXPECT_TRUE(filters.IsInItemList("i_lamp"));
    ItemTable replacement{};
    replacement[0] = {"Candle", "i_candle"};
    filters.MutableItemList() = replacement;
    EXPECT_TRUE(filters.IsInItemList("i_candle"));
    EXPECT_FALSE(filters.IsInItemList("i_lamp"));
}

// The scan the answers must equal: slot 0 upward, stop at the first empty
// Name, exact comparison.
bool ScanAnswer(const ItemTable& items, const std::string& code) {
    for (const FilterItem& item : items) {
        if (item.Name.empty()) return false;
        if (item.Code == code) return true;
    }
    // Reached only when every slot has a name and none has the code.
    return false;
}

TEST(ItemList, AnswersLikeTheScanAfterEveryChange) {
    const std::vector<std::string> codes{"", "i_a", "i_A", "i_a ", "i_b", "i_c"};
    // Half of the picks come from these slots, since changes at the start of the list and at its
    // last slots move its end in the most telling ways.
    const std::vector<size_t> favouredSlots{0, 1, 2, 3, 250, 499, 500};
    std::mt19937 random(20240611u);
    FilterTables filters;
    for (int step = 0; step < 3000; ++step) {
        // Fetched again in each step, so every change follows a MutableItemList call made after
        // the previous step's lookups.
        ItemTable& items = filters.MutableItemList();
        size_t slot = random() % 2 ? favouredSlots[random() % favouredSlots.size()] : random() % kTableSlots;
        switch (random() % 4) {
            case 0: items[slot].Name.clear(); break;
            case 1: items[slot].Name = "n"; break;
            // The slot may lie beyond the list's end. The new code must then stay unseen until the
            // names before it are filled in.
            case 2: items[slot].Code = codes[random() % codes.size()]; break;
            // Slots that already have a name keep their code. Six codes spread over up to 501
            // slots make many duplicates, so a code must stay listed when just one of its entries
            // goes.
            default:  // fill a run of slots so the list grows long, now and then
                for (size_t i = 0; i <= slot; ++i) {
                    if (items[i].Name.empty()) items[i] = {"f", codes[(i + step) % codes.size()]};
                }
        }
        for (const std::string& code : codes) {
            ASSERT_EQ(filters.IsInItemList(code), ScanAnswer(filters.ItemList(), code))
                << "step " << step << ", code \"" << code << "\"";
        }
    }
}

// Scripts number their codes (i_deco_000 to i_deco_249, c_guard_1 to ...):
// a table that cannot tell such codes apart turns every lookup into a walk
// along the list, listed code or not.
TEST(ItemList, NumberedCodesCostAboutOneProbeEach) {
    // Digits is the least width of the number, filled with zeros on the left: 7 becomes 007 at
    // width 3, while at width 1 nothing is added.
    struct NumberedCodes {
        const char* Prefix;
        int Count;
        int Digits;
    };
    for (const NumberedCodes& family : {NumberedCodes{"i_deco_", 250, 3}, NumberedCodes{"c_guard_", 500, 1},
                                        NumberedCodes{"i_", 400, 4}, NumberedCodes{"i_a_long_numbered_code_", 300, 5}}) {
        ItemTable table;
        std::vector<std::string> listed;
        for (int number = 0; number < family.Count; ++number) {
            std::string digits = std::to_string(number);
            // The size is compared as int before subtracting, because the difference is unsigned:
            // "10" at width 1 would otherwise give 1 - 2 and wrap to a huge count.
            if (static_cast<int>(digits.size()) < family.Digits) digits.insert(0, family.Digits - digits.size(), '0');
            listed.push_back(family.Prefix + digits);
            table[static_cast<size_t>(number)] = {"n", listed.back()};
        }
        ItemCodeSet codes;
        codes.Take(table);
        size_t hitProbes = 0;
        size_t missProbes = 0;
        for (const std::string& code : listed) {
            ASSERT_TRUE(codes.Contains(code)) << code;
            hitProbes += codes.ProbesFor(code);
            // The listed codes all end in a digit, so a code with "x" added is certain to be a
            // miss while still sharing the whole numbered part.
            missProbes += codes.ProbesFor(code + "x");
        }
        // The limits apply to the average, so a few longer walks are allowed. For the 250 i_deco_
        // codes the hits must total under 500 probes and the misses under 750.
        EXPECT_LT(static_cast<double>(hitProbes) / family.Count, 2.0) << family.Prefix;
        EXPECT_LT(static_cast<double>(missProbes) / family.Count, 3.0) << family.Prefix;
    }
}

}  // namespace
}  // namespace scrubwell
