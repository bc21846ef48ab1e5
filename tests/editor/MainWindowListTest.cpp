// The list commands from a real main window: "L&oad a List" in the middle of
// a run, the editor's list reaching the next run, and the three modal windows
// opened from the main window.

#include <QCheckBox>
#include <QDialog>
#include <functional>

#include "EditorFixture.h"
#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// Drives a real main window over a world of 2400 objects and compares the whole output file with
// one computed from a removal rule. Lists are changed either from inside the run's event pump, by
// triggering the load menu once 1000 objects are processed, or before the run through a scripted
// editor window. The fake platform has to be given its dialog answers, pump hook or modal script
// before the click that uses them. The object count must stay well above 1000, so that objects
// remain for the newly loaded list to decide.
constexpr size_t kObjects = 2400;

std::string ListOf(const std::vector<FilterItem>& items) { return editor_tests::ListFileText(items, {}); }

class MainWindowListTest : public GoldRunTest {
public:
    MainWindowListTest() : GoldRunTest(kObjects, "in.scp", "out.scp") {}
};

struct LoadDuringRun {
    const char* Label;
    // A function rather than a string, because the path lies in the fixture's folder, which exists
    // only once the test object does; the rows are built earlier.
    std::function<std::string(MainWindowListTest&)> ListFile;  // the path the dialog hands back
    // Null when the load leaves no items, so nothing is removed after it.
    const char* RemovedAfterLoad;                             // the code removed from then on, or none
    bool Reported;
};

class LoadDuringRunTest : public MainWindowListTest, public ::testing::WithParamInterface<LoadDuringRun> {};

// GoogleTest finds this by argument lookup and shows the label in failures instead of the row's
// raw bytes.
void PrintTo(const LoadDuringRun& row, std::ostream* out) { *out << row.Label; }

// The load runs inside the run's event pump, reads with a file of its own,
// and the run tests the objects after it against the new list.
TEST_P(LoadDuringRunTest, NextObjectsAreDecidedByTheLoadedList) {
    const LoadDuringRun& row = GetParam();
    Prepare();
    platform.FileDialogs.Answers.push_back(QString::fromStdString(row.ListFile(*this)));
    // Zero also means "not loaded yet", which keeps later pumps from opening the dialog a second
    // time.
    size_t loadedAfter = 0;
    platform.EventPump.OnPump = [&] {
        if (loadedAfter == 0 && Processed() >= 1000) {
            // Noted before the trigger, so it is the exact boundary: if the pump first sees 1000,
            // objects 0 to 999 belong to the gold list and index 1000 is the first for the new
            // one.
            loadedAfter = static_cast<size_t>(Processed());
            Menu("mnuLoadList")->trigger();
        }
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_GT(loadedAfter, 0u);
    // A load after the last object would leave nothing for the new list to decide, and the output
    // check would prove nothing about it.
    ASSERT_LT(loadedAfter, kObjects);
    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    auto removed = [&](size_t i) {
        if (i < loadedAfter) return world.Codes[i] == "i_gold";
        // The old code no longer counts here: after the load, i_gold objects are kept unless the
        // new list names them.
        return row.RemovedAfterLoad != nullptr && world.Codes[i] == row.RemovedAfterLoad;
    };
    EXPECT_EQ(Output(), world.Output(kObjects, removed, true));
    EXPECT_EQ(Messages().contains(QStringLiteral("Error in list loading module.  Pffft....")), row.Reported)
        << Log().toStdString();
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    EXPECT_EQ(platform.FileDialogs.Asked[0].Title, QStringLiteral("Select a list file to load"));
    // Neither the run nor the load made in the middle of it may leave one of these file numbers
    // open, even when the load failed.
    for (int32_t number = 1; number <= 3; ++number) EXPECT_FALSE(state.Engine.Files.IsOpen(number)) << number;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LoadDuringRunTest,
    ::testing::Values(
        LoadDuringRun{"Torches",
                      [](MainWindowListTest& t) {
                          const std::string path = t.folder.File("torches.lst");
                          files::WriteBytes(path, ListOf({editor_tests::Item("Torches", "i_torch")}));
                          return path;
                      },
                      "i_torch", false},
        // A read that fails leaves the part read before the failure.
        LoadDuringRun{"FailsAfterTheItems",
                      [](MainWindowListTest& t) {
                          const std::string path = t.folder.File("broken.lst");
                          // The rectangle breaks off after one number, but the items section is
                          // already complete, so i_rock decides the rest of the run.
                          files::WriteBytes(path, "<ITEMS>\r\nRocks\r\ni_rock\r\n</ITEMS>\r\n<RECTANGLES>\r\nA\r\n1\r\n");
                          return path;
                      },
                      "i_rock", true},
        LoadDuringRun{"MissingFile", [](MainWindowListTest& t) { return t.folder.File("missing.lst"); }, nullptr,
                      true}),
    [](const auto& info) { return std::string(info.param.Label); });

// No dialog answer is queued, and the test expects the load to act as cancelled.
TEST_F(MainWindowListTest, CancelledLoadDuringARunChangesNothing) {
    Prepare();
    bool loaded = false;
    platform.EventPump.OnPump = [&] {
        if (!loaded && Processed() >= 1000) {
            loaded = true;
            Menu("mnuLoadList")->trigger();
        }
    };
    Find<QPushButton>("cmdRun")->click();
    // Without this the output check would also pass if the load had never been tried.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Output(), world.Output(kObjects, [&](size_t i) { return world.Codes[i] == "i_gold"; }, true));
}

struct EditorClosing {
    const char* Label;
    MessageAnswer CloseAnswer;
    const char* RemovedByNextRun;
};

class EditorToRunTest : public MainWindowListTest, public ::testing::WithParamInterface<EditorClosing> {};

void PrintTo(const EditorClosing& row, std::ostream* out) { *out << row.Label; }

// The run sees the editor's list only once the editor has closed; No at the
// close prompt still hands it over, Cancel keeps the old list.
TEST_P(EditorToRunTest, EditorListReachesTheNextRunOnlyThroughTheHandOver) {
    Prepare();
    // Runs while the editor is showing, so it acts as the user: change the first item into i_rock,
    // then leave an answer for the prompt that comes at closing.
    platform.Modals.Script = [this](QDialog& shown) {
        EXPECT_TRUE(shown.isModal());
        shown.findChild<QListWidget*>(QStringLiteral("lstItem"))->setCurrentRow(0);
        shown.findChild<QLineEdit*>(QStringLiteral("txtItemName"))->setText(QStringLiteral("Rocks"));
        shown.findChild<QLineEdit*>(QStringLiteral("txtItem"))->setText(QStringLiteral("i_rock"));
        shown.findChild<QPushButton*>(QStringLiteral("mnuEditItem"))->click();
        EXPECT_TRUE(state.Engine.Filters.IsInItemList("i_gold")) << "no hand-over before the window closes";
        // Queued last, because the prompt appears only after this script has returned and the
        // window closes.
        platform.MessageBoxes.Answers.push_back(GetParam().CloseAnswer);
    };
    Find<QPushButton>("cmdEditor")->click();
    EXPECT_EQ(platform.Modals.Shown, std::vector<QString>({QStringLiteral("frmEditor")}));

    Find<QPushButton>("cmdRun")->click();
    // After No only i_rock objects go and the gold stays, since the edit replaced the gold entry;
    // after Cancel it is the other way round.
    EXPECT_EQ(Output(),
              world.Output(kObjects, [&](size_t i) { return world.Codes[i] == GetParam().RemovedByNextRun; }, true));
}

INSTANTIATE_TEST_SUITE_P(Answers, EditorToRunTest,
                         ::testing::Values(EditorClosing{"No", MessageAnswer::No, "i_rock"},
                                           EditorClosing{"Cancel", MessageAnswer::Cancel, "i_gold"}),
                         [](const auto& info) { return std::string(info.param.Label); });

struct ModalCase {
    const char* Opener;
    // Chooses how Opener is looked up: as a menu action to trigger or as a button to click.
    bool IsMenu;
    const char* Window;
};

class OpensModallyTest : public MainWindowListTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(OpensModallyTest, WindowOpensModallyFromTheMainWindow) {
    Open();
    // Starts false, so a window that never reaches the script fails the check; modality is read
    // while the dialog is showing.
    bool wasModal = false;
    platform.Modals.Script = [&](QDialog& shown) { wasModal = shown.isModal(); };
    if (GetParam().IsMenu) {
        Menu(GetParam().Opener)->trigger();
    } else {
        Find<QPushButton>(GetParam().Opener)->click();
    }
    EXPECT_EQ(platform.Modals.Shown, std::vector<QString>({QString::fromLatin1(GetParam().Window)}));
    EXPECT_TRUE(wasModal);
}

INSTANTIATE_TEST_SUITE_P(Windows, OpensModallyTest,
                         ::testing::Values(ModalCase{"cmdEditor", false, "frmEditor"},
                                           ModalCase{"mnuHelp", true, "frmHelp"},
                                           ModalCase{"mnuAbout", true, "frmAbout"}),
                         [](const auto& info) { return std::string(info.param.Window); });

}  // namespace
}  // namespace scrubwell::gui::window_tests
