// "Contents Follow Their Holder": on by default, kept in the options file's
// fourth line whenever it changes, and handed to the engine by "&Run".

#include <QMenu>
#include <filesystem>

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

// Drives the checkable menu entry through window starts, clicks and saves, and compares three
// views of one setting: the mark on the entry, the value in the run request and the bytes of the
// options file. The tests write the options file before Open() when a loaded value matters, since
// the window reads it at its start. Restart() replaces the window while the fixture's state object
// lives on.
class ContentsFollowTest : public MainWindowTest {
public:
    QAction* Entry() const { return Menu("mnuContentsFollow"); }
    std::string SavedOptions() const { return files::ReadBytes(OptionsPath()); }
    // A second start of the program on the same options folder.
    void Restart() {
        window.reset();
        // The state object is not rebuilt with the window, so the setting goes back to on by hand.
        // An entry found off after Open() must then have been read from the options file, not left
        // over from the first window.
        state.ContentsFollowOn = kTrue;
        Open();
    }
};

TEST_F(ContentsFollowTest, OnWithoutAnOptionsFileAndInTheMiscMenu) {
    Open();
    ASSERT_TRUE(Entry()->isCheckable());
    EXPECT_TRUE(Entry()->isChecked());
    EXPECT_EQ(Entry()->text(), QStringLiteral("Contents &Follow Their Holder"));
    EXPECT_TRUE(Find<QMenu>("mnuMiscRoot")->actions().contains(Entry()));
    EXPECT_TRUE(window->ReadRunRequest().ContentsFollow);
}

struct Loaded {
    const char* Label;
    std::string Bytes;
    bool Checked;
};

class LoadedContentsFollowTest : public ContentsFollowTest, public ::testing::WithParamInterface<Loaded> {};

TEST_P(LoadedContentsFollowTest, MarkAndRunRequestFollowTheLoadedSetting) {
    WriteOptions(GetParam().Bytes);
    Open();
    EXPECT_EQ(Entry()->isChecked(), GetParam().Checked);
    EXPECT_EQ(window->ReadRunRequest().ContentsFollow, GetParam().Checked);
}

// A missing fourth line and one that is no number both leave the setting on, so "0" is the one row
// here that loads as off. "-1" is the stored form of on.
INSTANTIATE_TEST_SUITE_P(MainWindow, LoadedContentsFollowTest,
                         ::testing::Values(Loaded{"ThreeLines", "False\r\na\r\nb\r\n", true},
                                           Loaded{"Off", "False\r\na\r\nb\r\n0\r\n", false},
                                           Loaded{"On", "False\r\na\r\nb\r\n-1\r\n", true},
                                           Loaded{"Unreadable", "False\r\na\r\nb\r\nmaybe\r\n", true}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ContentsFollowTest, EveryChangeIsWrittenAndReadBackAtTheNextStart) {
    WriteOptions("True\r\n/w/in.scp\r\n/w/out.scp\r\n");
    Open();
    Entry()->trigger();
    EXPECT_FALSE(Entry()->isChecked());
    EXPECT_EQ(state.ContentsFollowOn, kFalse);
    EXPECT_FALSE(window->ReadRunRequest().ContentsFollow);
    // The loaded file had three lines; the change adds the fourth and leaves the first three byte
    // for byte as they were.
    EXPECT_EQ(SavedOptions(), "True\r\n/w/in.scp\r\n/w/out.scp\r\n0\r\n");

    Restart();
    EXPECT_FALSE(Entry()->isChecked()) << "read back off";
    EXPECT_EQ(state.TranslucencyOn, kTrue) << "the other settings are kept as they were";
    EXPECT_EQ(state.InputFileName, QStringLiteral("/w/in.scp"));

    Entry()->trigger();
    EXPECT_TRUE(Entry()->isChecked());
    EXPECT_TRUE(window->ReadRunRequest().ContentsFollow);
    EXPECT_EQ(SavedOptions(), "True\r\n/w/in.scp\r\n/w/out.scp\r\n-1\r\n");
    Restart();
    EXPECT_TRUE(Entry()->isChecked());
}

TEST_F(ContentsFollowTest, RunRequestCarriesTheFileNamesAndTheSetting) {
    Open();
    UseFiles("/w/in.scp", "/w/out.scp");
    Entry()->trigger();
    const RunRequest request = window->ReadRunRequest();
    EXPECT_EQ(request.InputFileName, "/w/in.scp");
    EXPECT_EQ(request.OutputFileName, "/w/out.scp");
    EXPECT_FALSE(request.ContentsFollow);
    EXPECT_TRUE(request.RemovedFileName.empty());
}

TEST_F(ContentsFollowTest, SaveFailureIsReportedAndTheChoiceStillHolds) {
    Open();
    // A folder standing at the options path cannot be opened for writing, so the save fails. It is
    // made after Open() so that the start itself still finds no options file.
    std::filesystem::create_directory(OptionsPath());
    Entry()->trigger();
    EXPECT_EQ(Messages().first(), QStringLiteral("Error in options saving module.  Pffft...."));
    EXPECT_FALSE(window->ReadRunRequest().ContentsFollow);
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
