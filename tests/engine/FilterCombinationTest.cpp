// With two or three filters on, an object goes only when every enabled filter
// selects it; with one, that filter's sense decides alone.

#include <gtest/gtest.h>
#include <ostream>

#include <set>
#include <string>
#include <vector>

#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;

// Object names spell what each filter sees: L/u listed code or not, R/o inside
// the rectangle or outside, F/o on the facet or off it.
struct TestObject {
    std::string Id;
    // The block's lines without the empty line that ends it. The test adds that line itself, to
    // the input and to the expected output.
    std::vector<std::string> Lines;
};

// Builds the list once, on the first call, from 2 x 2 x 2 letters, so it holds eight objects in
// the order LRF, LRo, LoF up to uoo. The "Processed 8 items." check in the test depends on that
// number.
const std::vector<TestObject>& Objects() {
    static const std::vector<TestObject> objects = [] {
        std::vector<TestObject> list;
        for (std::string code : {"L", "u"}) {
            for (std::string place : {"R", "o"}) {
                for (std::string facet : {"F", "o"}) {
                    std::string id = code + place + facet;
                    std::string position = place == "R" ? "5,5" : "50,50";
                    // "uoF" becomes "[WORLDITEM i_other]", "ID=uoF", "P=50,50,0,1". The fourth
                    // number of P is the facet, and the third stays 0 so that it cannot play a
                    // part.
                    list.push_back({id,
                                    {"[WORLDITEM " + std::string(code == "L" ? "i_listed" : "i_other") + "]",
                                     "ID=" + id, "P=" + position + ",0," + (facet == "F" ? "1" : "2")}});
                }
            }
        }
        return list;
    }();
    return objects;
}

// Removed lists the expected Ids literally instead of working them out from Options, so a wrong
// rule in the engine cannot be repeated in the expectation. Each Id must match one from Objects(),
// because the statistics check uses the size of the set.
struct CombinationCase {
    const char* Name;
    RunOptions Options;
    std::set<std::string> Removed;
};

// Names the case in test listings.
void PrintTo(const CombinationCase& c, std::ostream* out) { *out << c.Name; }

class FilterCombinationTest : public RunFixture, public ::testing::WithParamInterface<CombinationCase> {};

TEST_P(FilterCombinationTest, RemovesOnlyWhatEveryEnabledFilterSelects) {
    const CombinationCase& c = GetParam();
    // All three filters get their data in every case, and only Options switches them on. A filter
    // that is off therefore still has entries that would select objects, and the case fails if it
    // is consulted. The box spans 0 to 10 on both axes, so 5,5 is inside and 50,50 outside.
    SetItems(engine.Filters, {{"Listed", "i_listed"}});
    SetRectangles(engine.Filters, {{"Box", 0, 0, 10, 10}});
    engine.Filters.FacetNumber = 1;

    // Expected output starts with an empty line because the run writes one before the first object
    // even when no text precedes it.
    std::vector<std::string> input, expected{""};
    for (const TestObject& object : Objects()) {
        input.insert(input.end(), object.Lines.begin(), object.Lines.end());
        input.emplace_back("");
        // The input has already received this object, so skipping here leaves it out of the
        // expectation only. Kept objects stay in input order.
        if (c.Removed.count(object.Id)) continue;
        expected.insert(expected.end(), object.Lines.begin(), object.Lines.end());
        expected.emplace_back("");
    }
    input.emplace_back("[EOF]");
    expected.emplace_back("[EOF]");

    ASSERT_EQ(RunOn(CrLfLines(input), c.Options), RunOutcome::Completed);
    EXPECT_EQ(Output(), CrLfLines(expected));
    // The removed count is the second message, after the one that announces the start. The
    // processed count below includes kept and removed objects alike.
    EXPECT_EQ(host.Status[1], "Removed " + std::to_string(c.Removed.size()) + " items.");
    EXPECT_EQ(host.Status.back(), "Processed 8 items.");
}

// Each Removed set is the intersection of what the enabled filters select. For
// ItemsNotEqualFacetIn the items filter selects the four u objects and the facet filter the four
// ending in F, which leaves uRF and uoF. With all three on, exactly one of the eight remains.
// Options not named in an initializer keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    OptionSets, FilterCombinationTest,
    ::testing::Values(
        CombinationCase{"ItemsEqual", {.UseItems = true, .ItemsEqual = true}, {"LRF", "LRo", "LoF", "Loo"}},
        CombinationCase{"ItemsNotEqual", {.UseItems = true, .ItemsEqual = false}, {"uRF", "uRo", "uoF", "uoo"}},
        CombinationCase{"RectanglesIn", {.UseRectangles = true, .RectanglesIn = true}, {"LRF", "LRo", "uRF", "uRo"}},
        CombinationCase{"FacetNotIn", {.UseFacet = true, .FacetEqual = false}, {"LRo", "Loo", "uRo", "uoo"}},
        CombinationCase{"ItemsEqualRectanglesIn",
                        {.UseItems = true, .ItemsEqual = true, .UseRectangles = true, .RectanglesIn = true},
                        {"LRF", "LRo"}},
        CombinationCase{"ItemsEqualRectanglesNotIn",
                        {.UseItems = true, .ItemsEqual = true, .UseRectangles = true, .RectanglesIn = false},
                        {"LoF", "Loo"}},
        CombinationCase{"ItemsNotEqualFacetIn",
                        {.UseItems = true, .ItemsEqual = false, .UseFacet = true, .FacetEqual = true},
                        {"uRF", "uoF"}},
        CombinationCase{"RectanglesInFacetNotIn",
                        {.UseRectangles = true, .RectanglesIn = true, .UseFacet = true, .FacetEqual = false},
                        {"LRo", "uRo"}},
        CombinationCase{"AllThreeSelecting",
                        {.UseItems = true, .ItemsEqual = true, .UseRectangles = true, .RectanglesIn = true,
                         .UseFacet = true, .FacetEqual = true},
                        {"LRF"}},
        CombinationCase{"AllThreeInverted",
                        {.UseItems = true, .ItemsEqual = false, .UseRectangles = true, .RectanglesIn = false,
                         .UseFacet = true, .FacetEqual = false},
                        {"uoo"}},
        CombinationCase{"AllThreeMixed",
                        {.UseItems = true, .ItemsEqual = false, .UseRectangles = true, .RectanglesIn = true,
                         .UseFacet = true, .FacetEqual = false},
                        {"uRo"}}),
    [](const ::testing::TestParamInfo<CombinationCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace scrubwell
