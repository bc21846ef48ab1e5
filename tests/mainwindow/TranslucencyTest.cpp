// "Translucency" through the whole state table, for both answers of the
// window system's capability, with the options file each toggle saves.

#include <filesystem>

#include "MainWindowFixture.h"
#include "Translucency.h"

namespace scrubwell::gui::window_tests {
namespace {

// Opens the main window on a fake platform, clicks its "Translucency" item and compares opacity,
// check mark and saved options file with a table of expected looks. The capability answer and the
// start file are set before the window opens, because the look after loading already depends on
// both. Further tests load a saved file into a second window, make a save fail, and try the
// layered style on a bare widget.
constexpr double kTranslucent = 200.0 / 255.0;

// Opacity and check mark are held apart because they can differ: a file that starts with "True"
// opens a translucent window whose item is still unchecked.
struct Look {
    bool Translucent;
    bool Checked;
    const char* Saved;  // line 1 of the options file; nullptr: there is none
};

struct Scenario {
    const char* Label;
    bool Capable;
    const char* StartOption;  // line 1 of the file at start; nullptr: no file
    Look AfterLoad;
    std::vector<Look> AfterClicks;
};

class TranslucencyTest : public MainWindowTest, public ::testing::WithParamInterface<Scenario> {
public:
    const std::string names = "/w/my world, 1.scp\r\n/w/out.scp\r\n-1\r\n";

    void ExpectLook(const Look& look) const {
        // One alpha step is 1/255, about 0.0039, so the tolerance of 0.002 absorbs rounding but
        // still tells 200 from 199.
        EXPECT_NEAR(window->windowOpacity(), look.Translucent ? kTranslucent : 1.0, 0.002);
        EXPECT_EQ(Menu("mnuTranslucent")->isChecked(), look.Checked);
        if (look.Saved) {
            EXPECT_EQ(files::ReadBytes(OptionsPath()), look.Saved + ("\r\n" + names));
        } else {
            EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
        }
    }
};

TEST_P(TranslucencyTest, EveryClickFollowsTheStateTable) {
    const Scenario& row = GetParam();
    platform.Opacity.Available = row.Capable;
    if (row.StartOption) WriteOptions(row.StartOption + ("\r\n" + names));
    Open();
    {
        SCOPED_TRACE("after load");
        ExpectLook(row.AfterLoad);
    }
    for (size_t click = 0; click < row.AfterClicks.size(); ++click) {
        SCOPED_TRACE("after click " + std::to_string(click + 1));
        // Emptied before each click, so that the count of one below belongs to this click alone.
        platform.MessageBoxes.Asked.clear();
        Menu("mnuTranslucent")->trigger();
        ExpectLook(row.AfterClicks[click]);
        if (row.Capable) {
            EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
        } else {
            ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
            EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("Requires Windows 2000 or later."));
            EXPECT_EQ(platform.MessageBoxes.Asked[0].Title, QStringLiteral("Incorrect Windows Version"));
            EXPECT_EQ(platform.MessageBoxes.Asked[0].Style(), 16);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Translucency, TranslucencyTest,
    ::testing::Values(
        Scenario{"CapableStartingOpaque", true, "False", {false, false, "False"},
                 {{true, true, "True"}, {false, false, "False"}, {true, true, "True"}}},
        Scenario{"CapableStartingTranslucent", true, "True", {true, false, "True"},
                 {{false, false, "False"}, {true, true, "True"}, {false, false, "False"}}},
        Scenario{"IncapableStartingWithTrue", false, "True", {false, false, "True"},
                 {{false, false, "True"}, {false, false, "True"}}},
        Scenario{"IncapableWithoutOptionsFile", false, nullptr, {false, false, nullptr},
                 {{false, false, nullptr}, {false, false, nullptr}}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(MainWindowTest, SavedFileHoldsTheNamesOfTheMomentAndLoadsBackUnchanged) {
    Open();
    Menu("mnuTranslucent")->trigger();
    EXPECT_EQ(files::ReadBytes(OptionsPath()), "True\r\n\r\n\r\n-1\r\n") << "no file chosen yet";

    UseFiles("/w/a world, with commas.scp", " /w/out put.scp");
    Menu("mnuTranslucent")->trigger();
    EXPECT_EQ(files::ReadBytes(OptionsPath()), "False\r\n/w/a world, with commas.scp\r\n /w/out put.scp\r\n-1\r\n");

    // The second window starts from a fresh state, so the names it shows have come through the
    // file. The output name keeps its leading blank, hence two blanks after "File to save:".
    window.reset();
    ProgramState fresh;
    frmMain reloaded(fresh, platform.Seams(), Folder());
    EXPECT_EQ(fresh.TranslucencyOn, kFalse);
    EXPECT_EQ(fresh.InputFileName, QStringLiteral("/w/a world, with commas.scp"));
    EXPECT_EQ(fresh.OutputFileName, QStringLiteral(" /w/out put.scp"));
    EXPECT_EQ(reloaded.findChild<StatusTextBox*>(QStringLiteral("txtInfo"))->Text(),
              LogOf({"File to save:  /w/out put.scp", "File to load: /w/a world, with commas.scp"}));
}

TEST_F(MainWindowTest, FailedSaveIsReportedAndTheSwitchStands) {
    Open();
    // A directory in the file's place makes the save fail. It is created after Open(), so loading
    // is not disturbed.
    std::filesystem::create_directory(OptionsPath());
    Menu("mnuTranslucent")->trigger();
    const QStringList messages = Messages();
    ASSERT_GE(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Error in options saving module.  Pffft...."));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: 75"));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Oops description: Path/File access error")));
    EXPECT_EQ(state.TranslucencyOn, kTrue);
    EXPECT_TRUE(Menu("mnuTranslucent")->isChecked());
}

struct Layered {
    Boolean16 On;
    bool Translucent;
};

class LayeredStyleTest : public ::testing::TestWithParam<Layered> {};

TEST_P(LayeredStyleTest, OnlyExactlyTrueMakesTheWindowLayered) {
    QWidget window;
    // Layered first, so that the next call has a style to take away; otherwise the kFalse and 1
    // rows would pass on a window that never had it.
    SetLayeredStyle(window, kTrue);
    SetLayeredStyle(window, GetParam().On);
    SetLayeredWindowAttributes(window, kTranslucentAlpha);
    EXPECT_EQ(IsLayered(window), GetParam().Translucent);
    EXPECT_NEAR(window.windowOpacity(), GetParam().Translucent ? kTranslucent : 1.0, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Translucency, LayeredStyleTest,
                         ::testing::Values(Layered{kTrue, true}, Layered{kFalse, false}, Layered{1, false}));

}  // namespace
}  // namespace scrubwell::gui::window_tests
