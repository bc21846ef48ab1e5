// Blocks whose header does not begin with [WORLD hold settings ([SECTOR
// ...], [GLOBALS], [VarNames]): copied as they stand, counted, never
// removed, and none of their lines is a position, a serial or a reference to
// a holder. Each settings block below carries lines that would change the
// outcome if they were read so.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "BlockText.h"
#include "EngineFixtures.h"

namespace scrubwell {
namespace {

using scrubwell::testing::CrLfLines;
using scrubwell::testing::RunFixture;
using scrubwell::testing::SetItems;
using scrubwell::testing::SetRectangles;

// The sector opens the file: A, without a position line, stands at the
// start's 0,0 on facet 0, not at the sector's P=. B names the sector's
// serial as its holder, so it has none and stands at its own 5,5. The
// globals block names A as its holder and has a P= of its own, which D,
// after it and without one, must not inherit: D stands where C does.
const std::string kWorld = CrLfLines({
    "TITLE=t", "",
    "[SECTOR 1088,192,0,1]", "RAINCHANCE=30", "P=500,500,0,1", "SERIAL=040000001", "TYPE=t_x", "ID=S", "",
    "[WORLDITEM i_torch]", "SERIAL=040000002", "ID=A", "",
    "[WORLDITEM i_gold]", "CONT=040000001", "P=5,5", "ID=B", "",
    "[WORLDITEM i_lamp]", "P=3000,3000,0,1", "ID=C", "",
    "[globals]", "CONT=040000002", "P=7,7,0,0", "P=12x", "ID=G", "",
    "[WORLDITEM i_box]", "ID=D", "",
    "[VarNames]", "P=1", "ID=V", "",
    "[EOF]"});

struct SettingsCase {
    const char* Name;
    RunOptions Options;
    int32_t FacetNumber;
    std::string Kept;
    int Removed;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.Name; }

class SettingsBlockTest : public RunFixture, public ::testing::WithParamInterface<std::tuple<SettingsCase, bool>> {
protected:
    std::string KeptIds() const { return testing::IdsIn(Output()); }
};

TEST_P(SettingsBlockTest, SettingsBlocksStayAndMoveNothing) {
    const auto& [c, follow] = GetParam();
    SetItems(engine.Filters, {{"Torch", "i_torch"}});
    SetRectangles(engine.Filters, {{"Low", 0, 0, 10, 10}});
    engine.Filters.MutablePropertyList()[0] = {"X", "TYPE=t_x"};
    engine.Filters.FacetNumber = c.FacetNumber;
    RunOptions options = c.Options;
    options.ContentsFollow = follow;
    ASSERT_EQ(RunOn(kWorld, options), RunOutcome::Completed);
    EXPECT_EQ(KeptIds(), c.Kept);
    EXPECT_EQ(host.Status[1], "Removed " + std::to_string(c.Removed) + " items.");
    if (follow) {
        EXPECT_EQ(host.Status[2], "0 of them went with their holder.");
    }
    EXPECT_EQ(host.Status.back(), "Processed 7 items.");
    // Kept blocks are copied as they stand.
    EXPECT_NE(Output().find(CrLfLines({"[globals]", "CONT=040000002", "P=7,7,0,0", "P=12x", "ID=G", ""})),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SettingsBlockTest,
    ::testing::Combine(
        ::testing::Values(SettingsCase{"Facet0", {.UseFacet = true, .FacetEqual = true}, 0, "SCGDV", 2},
                          SettingsCase{"Facet1", {.UseFacet = true, .FacetEqual = true}, 1, "SABGV", 2},
                          SettingsCase{"Facet1NotIn", {.UseFacet = true, .FacetEqual = false}, 1, "SCGDV", 2},
                          SettingsCase{"RectangleOverZeroZero", {.UseRectangles = true, .RectanglesIn = true}, 0, "SCGDV", 2},
                          SettingsCase{"ItemsNotEqual", {.UseItems = true, .ItemsEqual = false}, 0, "SAGV", 3},
                          SettingsCase{"PropertiesNotEqual", {.UseProperties = true, .PropertiesEqual = false}, 0, "SGV", 4},
                          SettingsCase{"PropertiesEqual", {.UseProperties = true, .PropertiesEqual = true}, 0, "SABCGDV", 0}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "Follow" : "OwnLines");
    });

TEST(SettingsHeaderTest, ObjectsAreTheHeadersThatBeginWithWorldInAnyLetterCase) {
    for (const char* object : {"[WORLDITEM i_torch]", "[worldchar c_man]", "[wOrLd", "[WORLD]", "[WORLDS x]"}) {
        EXPECT_FALSE(IsSettingsHeader(object)) << object;
    }
    for (const char* settings : {"[SECTOR 1088,192,0,1]", "[VarNames]", "[GLOBALS]", "[WORL", "[W0RLD x]",
                                 "{WORLDITEM i_x}", "WORLDITEM i_x", "[ WORLDITEM i_x]", ""}) {
        EXPECT_TRUE(IsSettingsHeader(settings)) << settings;
    }
}

}  // namespace
}  // namespace scrubwell
