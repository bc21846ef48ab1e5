// The Run command from the window: every refusal with its box and the state
// it leaves, the summary lines the controls give, and a facet text that does
// not convert.

#include <filesystem>
#include <functional>

#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// Presses Run in a window with prepared files, filters and controls, then checks the message box,
// the log and the state that remain. One table covers runs refused before they start, another the
// summary lines of runs that complete, and single tests cover the cursor and a facet text that is
// no number. Settings are made after Open(), because the window has to exist before its controls
// can be used. The refusal rows also fix the order of the checks: the files come before the filter
// options, and the facet comes before the rectangles.
class RunRefusalTest;

struct Refused {
    const char* Label;
    // Takes the fixture by reference, and the fixture in turn is built on this struct as its
    // parameter, hence the forward declaration above. It runs after Open(), so it may use the
    // controls.
    std::function<void(RunRefusalTest&)> Setup;
    const char* Text;
    const char* Title;
    bool LogCleared;  // false: the log keeps its old content
    // True where the run is refused for its files, before the controls are touched; false once the
    // filter options have been scanned.
    bool HaltEnabledAfter;
    // 99 where no facet text was converted, otherwise the converted number.
    int32_t FacetNumberAfter;
    bool ViaMenu = false;
};

class RunRefusalTest : public MainWindowTest, public ::testing::WithParamInterface<Refused> {
public:
    // Sets the two names only. The test body writes in.scp, and out.scp must not come into being.
    void WithFiles() { UseFiles(folder.File("in.scp"), folder.File("out.scp")); }
    // click() flips the box and fires its handlers as a user would, so a second call for the same
    // box would clear it.
    void Check(const char* name) { Find<QCheckBox>(name)->click(); }
    void FacetText(const char* text) { Find<QLineEdit>("txtFacet")->setText(QString::fromLatin1(text)); }
};

TEST_P(RunRefusalTest, RefusalShowsOneBoxAndLeavesTheWindowIdle) {
    const Refused& row = GetParam();
    files::WriteBytes(folder.File("in.scp"), MakeWorld(3, {"i_gold"}).Input());
    Open();
    // A marker that no row enters as a facet, so a changed number shows that the facet text was
    // converted.
    state.Engine.Filters.FacetNumber = 99;
    row.Setup(*this);
    // Taken after Setup, so that the comparison covers the Run command alone.
    const QString logBefore = Log();

    if (row.ViaMenu) {
        Menu("mnuRun")->trigger();
    } else {
        Find<QPushButton>("cmdRun")->click();
    }

    // Must hold before the first request is read below.
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked[0];
    EXPECT_EQ(box.Text, QString::fromLatin1(row.Text));
    EXPECT_EQ(box.Title, QString::fromLatin1(row.Title));
    EXPECT_EQ(box.Style(), 64);
    // A refusal during the scan leaves exactly one message, so the comparison also shows that the
    // older content is gone.
    EXPECT_EQ(Log(), row.LogCleared ? LogOf({"Scanning filter options..."}) : logBefore);
    EXPECT_EQ(state.IdleFlag, kTrue);
    EXPECT_TRUE(Find<QPushButton>("cmdEditor")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
    EXPECT_TRUE(Menu("mnuRun")->isEnabled());
    EXPECT_EQ(Find<QPushButton>("cmdHalt")->isEnabled(), row.HaltEnabledAfter);
    EXPECT_EQ(state.Engine.Filters.FacetNumber, row.FacetNumberAfter);
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.scp"))) << "no run may start";
    EXPECT_EQ(LastOutcome(), RunOutcome::Refused);
}

INSTANTIATE_TEST_SUITE_P(
    RunCommand, RunRefusalTest,
    ::testing::Values(
        Refused{"NoInputFile",
                [](RunRefusalTest& t) {
                    // The items box is ticked with an empty list, yet the box shown is the one
                    // about files: they are checked first.
                    t.state.OutputFileName = QStringLiteral("/w/out.scp");
                    t.Check("chkItems");
                },
                "You need to pick a file to load and save in order to run a report.", "Not Enuf Info", false, true, 99},
        Refused{"NoOutputFileFromMenu",
                [](RunRefusalTest& t) { t.state.InputFileName = QStringLiteral("/w/in.scp"); },
                "You need to pick a file to load and save in order to run a report.", "Not Enuf Info", false, true, 99,
                true},
        Refused{"EmptyFacetText",
                [](RunRefusalTest& t) {
                    t.WithFiles();
                    t.Check("chkFacet");
                },
                "You didn't specify a Facet, but you chose to use it as a filter.", "nooOOO!!!", true, false, 99},
        Refused{"FacetThenEmptyRectangles",
                [](RunRefusalTest& t) {
                    // The facet is converted and stored before the rectangles are looked at, so 3
                    // replaces the marker 99 although the run is refused.
                    t.WithFiles();
                    t.Check("chkFacet");
                    t.FacetText("3");
                    t.Check("chkRectangles");
                },
                "You didn't specify any rectangles, but you chose to use them as a filter.", "nooOOO!!!", true, false,
                3},
        Refused{"RectangleOnlyInSlotOne",
                [](RunRefusalTest& t) {
                    // Slot 0 decides whether a list counts as empty. An entry in slot 1 alone does
                    // not help.
                    t.WithFiles();
                    t.state.Engine.Filters.MutableRectangleList()[1] = FilterRectangle{"Town", 0, 0, 10, 10};
                    t.Check("chkRectangles");
                },
                "You didn't specify any rectangles, but you chose to use them as a filter.", "nooOOO!!!", true, false,
                99},
        Refused{"EmptyItemList",
                [](RunRefusalTest& t) {
                    t.WithFiles();
                    t.Check("chkItems");
                },
                "You didn't specify any items, but you chose to use them as a filter.", "nooOOO!!!", true, false, 99},
        Refused{"EmptyPropertyList",
                [](RunRefusalTest& t) {
                    t.WithFiles();
                    t.Check("chkProperties");
                },
                "You didn't specify any properties, but you chose to use them as a filter.", "nooOOO!!!", true, false,
                99},
        Refused{"PropertyOnlyInSlotOneAfterItems",
                [](RunRefusalTest& t) {
                    // The item list has its slot 0 filled and passes, so the refusal comes from
                    // the properties, whose only entry is in slot 1.
                    t.WithFiles();
                    t.AddItem(0, "Gold", "i_gold");
                    t.Check("chkItems");
                    t.state.Engine.Filters.MutablePropertyList()[1] = FilterProperty{"Corpses", "TYPE=t_corpse"};
                    t.Check("chkProperties");
                },
                "You didn't specify any properties, but you chose to use them as a filter.", "nooOOO!!!", true, false,
                99},
        Refused{"NoFilterFromMenu", [](RunRefusalTest& t) { t.WithFiles(); },
                "You didn't chose any filters.", "Is teh duh....", true, false, 99, true}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(MainWindowTest, EmptyFacetTextPutsTheCursorThere) {
    Open();
    // These files need not exist, because the refusal comes before they would be opened.
    UseFiles("/w/in.scp", "/w/out.scp");
    Find<QCheckBox>("chkFacet")->click();
    // Moves the focus away first, so that finding it in txtFacet can only be the work of the
    // refusal.
    Find<QPushButton>("cmdRun")->setFocus();
    Find<QPushButton>("cmdRun")->click();
    // Asks the window which child holds its focus, which works even if the window is not the
    // active one.
    EXPECT_EQ(window->focusWidget(), Find<QLineEdit>("txtFacet"));
}

// A row gives the settings of the controls, the three summary lines they must produce and the
// facet number left in the engine. The In and Equal members matter only where their filter is
// switched on.
struct Summary {
    const char* Label;
    bool Facet, FacetIn;
    const char* FacetText;
    bool Rectangles, RectanglesIn;
    bool Items, ItemsEqual;
    const char* FacetLine;
    const char* RectangleLine;
    const char* ItemLine;
    int32_t FacetNumber;
};

class SummaryTest : public MainWindowTest, public ::testing::WithParamInterface<Summary> {};

TEST_P(SummaryTest, SummaryFollowsTheControls) {
    const Summary& row = GetParam();
    files::WriteBytes(folder.File("in.scp"), MakeWorld(5, {"i_gold", "i_rock"}).Input());
    Open();
    UseFiles(folder.File("in.scp"), folder.File("out.scp"));
    // Both lists get an entry in slot 0 for every row, so that ticking a box does not lead to a
    // refusal.
    AddItem(0, "Gold", "i_gold");
    state.Engine.Filters.MutableRectangleList()[0] = FilterRectangle{"Town", 0, 0, 10, 10};
    // Ticks the filter's box and, for the negative sense, picks the second option. For the
    // positive sense it picks nothing and relies on the first option being the preset one.
    auto choose = [&](bool on, const char* box, bool firstSense, const char* second) {
        if (!on) return;
        Find<QCheckBox>(box)->click();
        if (!firstSense) Find<QRadioButton>(second)->click();
    };
    choose(row.Facet, "chkFacet", row.FacetIn, "optFacetNotIn");
    Find<QLineEdit>("txtFacet")->setText(QString::fromLatin1(row.FacetText));
    choose(row.Rectangles, "chkRectangles", row.RectanglesIn, "optRectangleNotIn");
    choose(row.Items, "chkItems", row.ItemsEqual, "optItemNotIn");

    Find<QPushButton>("cmdRun")->click();

    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    // Takes the last seven of the newest-first list, which are the oldest. With nine messages
    // these are indexes 2 to 8; what the run logs later stays out of the comparison.
    const QStringList oldest = Messages().mid(Messages().size() - 7);
    // Read from the end, this is the order of logging: the scan, the facet, the rectangles, the
    // items, then the start of the run. The line about contents appears because the setting is on
    // by default when there is no options file.
    EXPECT_EQ(oldest, QStringList({"Processing file...", "Passed validation.", "Contents follow their holder.",
                                   QString::fromLatin1(row.ItemLine),
                                   QString::fromLatin1(row.RectangleLine), QString::fromLatin1(row.FacetLine),
                                   "Scanning filter options..."}));
    EXPECT_EQ(state.Engine.Filters.FacetNumber, row.FacetNumber);
}

// The facet line repeats the text as typed, blanks included, while the number is converted: " 7 "
// gives 7. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
INSTANTIATE_TEST_SUITE_P(
    RunCommand, SummaryTest,
    ::testing::Values(
        Summary{"ItemsEqual", false, true, "", false, true, true, true, "Not filtering Facets....",
                "Not filtering rectangles....", "Filtering item where value is equal to list values.", 0},
        Summary{"ItemsNotEqual", false, true, "", false, true, true, false, "Not filtering Facets....",
                "Not filtering rectangles....", "Filtering item where value is NOT equal to list values.", 0},
        Summary{"RectanglesIn", false, true, "", true, true, false, true, "Not filtering Facets....",
                "Filtering rectangles where value is equal to list values.", "Not filtering items....", 0},
        Summary{"RectanglesNotIn", false, true, "", true, false, false, true, "Not filtering Facets....",
                "Filtering rectangles where value is NOT equal to list values.", "Not filtering items....", 0},
        Summary{"FacetWithBlanks", true, true, " 7 ", false, true, false, true,
                "Filtering Facets where value is equal to  7 .", "Not filtering rectangles....",
                "Not filtering items....", 7},
        Summary{"FacetNotInHalfToEven", true, false, "2.5", false, true, false, true,
                "Filtering Facets where value is NOT equal to 2.5.", "Not filtering rectangles....",
                "Not filtering items....", 2},
        Summary{"AllThree", true, true, "3.5", true, false, true, false,
                "Filtering Facets where value is equal to 3.5.",
                "Filtering rectangles where value is NOT equal to list values.",
                "Filtering item where value is NOT equal to list values.", 4}),
    [](const auto& info) { return std::string(info.param.Label); });

// A text that is present but no number passes the check for an empty facet and fails in the
// conversion. That is reported in the log as an error of the filter engine, without a message box.
TEST_F(MainWindowTest, FacetTextThatDoesNotConvertFailsLikeTheRun) {
    files::WriteBytes(folder.File("in.scp"), MakeWorld(3, {"i_gold"}).Input());
    Open();
    UseFiles(folder.File("in.scp"), folder.File("out.scp"));
    Find<QCheckBox>("chkFacet")->click();
    Find<QLineEdit>("txtFacet")->setText(QStringLiteral("north"));

    Find<QPushButton>("cmdRun")->click();

    const QStringList messages = Messages();
    // Three error lines above the scan message. The scan message is the oldest, since the log was
    // cleared before it.
    ASSERT_EQ(messages.size(), 4) << Log().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Error in filter engine.  Pffft...."));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: 13"));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Oops description: Type mismatch")));
    EXPECT_EQ(messages[3], QStringLiteral("Scanning filter options..."));
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    // The failure must put the window back as a refusal does: idle, with Run and the editor
    // available and Halt off, or the user could not correct the text and try again.
    EXPECT_EQ(state.IdleFlag, kTrue);
    EXPECT_TRUE(Find<QPushButton>("cmdEditor")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("cmdHalt")->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.scp")));
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
