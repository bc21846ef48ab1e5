// The filter-group rule and the file commands on the shared dialog: each keeps
// its own last choice.

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

// Drives the filter groups and the file commands of the main window through clicks and menu
// triggers. The parameterised suites run the same test bodies over a table whose rows name the
// widgets or the menu entry. Each test opens the window, acts, then reads back the widgets, the
// program state, the log or the requests that the scripted file dialog recorded. Answers are set
// before a trigger and handed out in order; a trigger with no answer left counts as a cancel. The
// later tests mix the commands to show which name and folder each dialog starts with.
struct FilterGroup {
    const char* Box;
    const char* First;
    const char* Second;
    // True where the group also owns txtFacet, which must then follow its box; in the other rows
    // the field has to stay disabled.
    bool HasText;
};

class FilterGroupTest : public MainWindowTest, public ::testing::WithParamInterface<FilterGroup> {};

TEST_P(FilterGroupTest, CheckingSelectsTheFirstOptionAndUncheckingKeepsTheChoice) {
    const FilterGroup& row = GetParam();
    Open();
    auto* box = Find<QCheckBox>(row.Box);
    auto* first = Find<QRadioButton>(row.First);
    auto* second = Find<QRadioButton>(row.Second);
    auto* text = Find<QLineEdit>("txtFacet");

    // click() toggles the box and emits clicked as a user's click would; setChecked() would not
    // emit that signal.
    box->click();
    EXPECT_TRUE(first->isEnabled() && first->isChecked());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(text->isEnabled(), row.HasText);

    // This works because the box has just enabled the option: click() does nothing on a disabled
    // button.
    second->click();
    // setText() works on a disabled field too, so rows without text can run the same steps. The
    // blanks around the 3 show that toggling the box neither clears nor trims the text.
    text->setText(QStringLiteral(" 3 "));
    box->click();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(second->isChecked()) << "unchecking leaves the selection as it was";
    EXPECT_FALSE(text->isEnabled());
    EXPECT_EQ(text->text(), QStringLiteral(" 3 "));

    box->click();
    EXPECT_TRUE(first->isChecked()) << "checking again selects the first option";
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(text->isEnabled(), row.HasText);
    EXPECT_EQ(text->text(), QStringLiteral(" 3 "));
}

TEST_P(FilterGroupTest, EachBoxTouchesOnlyItsOwnFrame) {
    const FilterGroup& row = GetParam();
    Open();
    Find<QCheckBox>(row.Box)->click();
    // Counts over the options of all four groups: one clicked box must give 2, its own pair, while
    // a box that also enabled a second group would give 4.
    int enabledOptions = 0;
    for (const char* name : {"optRectangleIn", "optRectangleNotIn", "optItemIn", "optItemNotIn", "optFacetIn",
                             "optFacetNotIn", "optPropertyIn", "optPropertyNotIn"}) {
        if (Find<QRadioButton>(name)->isEnabled()) ++enabledOptions;
    }
    EXPECT_EQ(enabledOptions, 2);
}

// Four rows through two tests give eight cases. The lambda names each case after its box, so the
// box names must differ and be valid in a test name.
INSTANTIATE_TEST_SUITE_P(MainWindow, FilterGroupTest,
                         ::testing::Values(FilterGroup{"chkRectangles", "optRectangleIn", "optRectangleNotIn", false},
                                           FilterGroup{"chkItems", "optItemIn", "optItemNotIn", false},
                                           FilterGroup{"chkFacet", "optFacetIn", "optFacetNotIn", true},
                                           FilterGroup{"chkProperties", "optPropertyIn", "optPropertyNotIn", false}),
                         [](const auto& info) { return std::string(info.param.Box); });

struct FileCommand {
    const char* Menu;
    FileDialogKind Kind;
    const char* Title;
    const char* Filter;
    int Options;
    const char* LogPrefix;
    // Pointer to the ProgramState member that the command writes; state.*row.Name reads it, so the
    // same test body serves three different fields.
    QString ProgramState::*Name;
};

class FileCommandTest : public MainWindowTest, public ::testing::WithParamInterface<FileCommand> {};

TEST_P(FileCommandTest, ChosenFileIsStoredAndLogged) {
    const FileCommand& row = GetParam();
    Open();
    platform.FileDialogs.Answers = {QStringLiteral("/w/first world.scp")};
    Menu(row.Menu)->trigger();

    // Stops here unless exactly one dialog was asked for, since Asked[0] below needs an element to
    // refer to.
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& asked = platform.FileDialogs.Asked[0];
    EXPECT_EQ(asked.Kind, row.Kind);
    EXPECT_EQ(asked.Title, QString::fromLatin1(row.Title));
    EXPECT_EQ(asked.Filter, QString::fromLatin1(row.Filter));
    EXPECT_EQ(asked.DefaultExtension, QStringLiteral("*.SCP"));
    EXPECT_EQ(asked.Options, row.Options);
    // The blank in the path must come through whole, both in the stored name and in the log line.
    EXPECT_EQ(state.*row.Name, QStringLiteral("/w/first world.scp"));
    EXPECT_EQ(Messages().first(), QString::fromLatin1(row.LogPrefix) + QStringLiteral("/w/first world.scp"));
}

TEST_P(FileCommandTest, SameFileChosenTwiceIsLoggedTwice) {
    const FileCommand& row = GetParam();
    Open();
    platform.FileDialogs.Answers = {QStringLiteral("/w/a.scp"), QStringLiteral("/w/a.scp")};
    Menu(row.Menu)->trigger();
    Menu(row.Menu)->trigger();
    const QString line = QString::fromLatin1(row.LogPrefix) + QStringLiteral("/w/a.scp");
    // Two equal lines at the front show that choosing the stored name again still counts as a
    // choice.
    EXPECT_EQ(Messages().mid(0, 2), QStringList({line, line}));
    EXPECT_EQ(platform.FileDialogs.Asked[1].FileName, QStringLiteral("/w/a.scp")) << "the dialog keeps the name";
}

TEST_P(FileCommandTest, CancelKeepsTheEarlierChoiceAndLogsNothing) {
    const FileCommand& row = GetParam();
    Open();
    platform.FileDialogs.Answers = {QStringLiteral("/w/first.scp")};
    Menu(row.Menu)->trigger();
    // Taken after the first choice, which writes a line of its own; from here on the cancel must
    // leave the text identical.
    const QString logBefore = Log();
    Menu(row.Menu)->trigger();  // unscripted: a cancel
    EXPECT_EQ(state.*row.Name, QStringLiteral("/w/first.scp"));
    EXPECT_EQ(Log(), logBefore);
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 2u);
    EXPECT_EQ(platform.FileDialogs.Asked[1].FileName, QStringLiteral("/w/first.scp"));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FileCommandTest,
    ::testing::Values(FileCommand{"mnuLoad", FileDialogKind::Open, "Select a script file to shread",
                                  "Script Files (*.scp)|*.scp|All Files (*.*)|*.*", 0, "File to load: ",
                                  &ProgramState::InputFileName},
                      FileCommand{"mnuSave", FileDialogKind::Save, "Select a file to save the output to",
                                  "Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*", kPromptBeforeOverwrite,
                                  "File to save: ", &ProgramState::OutputFileName},
                      FileCommand{"mnuSaveRemoved", FileDialogKind::Save, "Select a file to save the removed objects to",
                                  "Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*", kPromptBeforeOverwrite,
                                  "File to save removed: ", &ProgramState::RemovedFileName}),
    [](const auto& info) { return std::string(info.param.Menu); });

// The commands share one dialog, but none opens on another's file: an output
// never on the input, a list never on a world file (Enter would load it).
TEST_F(MainWindowTest, EachCommandOpensOnItsOwnLastChoiceOrInTheLastFolder) {
    Open();
    const QString output = Folder() + QStringLiteral("/clean/out.scp");
    const QString input = Folder() + QStringLiteral("/worlds/in.scp");
    const QString list = QString::fromStdString(folder.File("towns.LST"));
    // The list command reads the file it is given, so the list has to exist, here with both
    // sections empty. The input and output are just names in this test.
    files::WriteBytes(list.toStdString(), "<ITEMS>\r\n</ITEMS>\r\n<RECTANGLES>\r\n</RECTANGLES>\r\n");
    // Five answers for six triggers: they go to the first five commands in this order, and the
    // final mnuSaveRemoved finds none and is cancelled.
    platform.FileDialogs.Answers = {output, input, list, output, list};
    for (const char* menu : {"mnuSave", "mnuLoad", "mnuLoadList", "mnuSave", "mnuLoadList", "mnuSaveRemoved"}) {
        Menu(menu)->trigger();
    }

    const auto& asked = platform.FileDialogs.Asked;
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0].FileName, QString());
    EXPECT_EQ(asked[0].Folder, QString()) << "no file chosen yet";
    EXPECT_EQ(asked[1].FileName, QString()) << "the input has no choice of its own yet";
    // Without a name of its own, the dialog starts in the folder of the last file chosen through
    // another command, here the output from request 0.
    EXPECT_EQ(asked[1].Folder, Folder() + QStringLiteral("/clean"));
    EXPECT_EQ(asked[1].Options, 0) << "an open dialog asks nothing about replacing";
    EXPECT_EQ(asked[2].FileName, QString()) << "never the world file just chosen";
    EXPECT_EQ(asked[2].Folder, Folder() + QStringLiteral("/worlds"));
    EXPECT_EQ(asked[2].Filter, QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*"));
    EXPECT_EQ(asked[3].FileName, output) << "the output, not the list or the input";
    EXPECT_EQ(asked[3].Options, kPromptBeforeOverwrite);
    EXPECT_EQ(asked[4].FileName, list);
    EXPECT_EQ(asked[5].FileName, QString());
    EXPECT_EQ(asked[5].Folder, Folder()) << "the list was the last file chosen";
    EXPECT_EQ(state.InputFileName, input);
    EXPECT_EQ(state.OutputFileName, output);
}

TEST_F(MainWindowTest, NamesFromTheOptionsFileAreEachCommandsOwnChoice) {
    // Written before Open() so that the names are there when the window starts: the second line
    // becomes the input, the third the output.
    WriteOptions("False\r\n/w/in.scp\r\n/x/out.scp\r\n");
    Open();
    Menu("mnuSave")->trigger();
    Menu("mnuLoad")->trigger();
    Menu("mnuLoadList")->trigger();
    const auto& asked = platform.FileDialogs.Asked;
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].FileName, QStringLiteral("/x/out.scp"));
    EXPECT_EQ(asked[1].FileName, QStringLiteral("/w/in.scp"));
    EXPECT_EQ(asked[2].FileName, QString());
    EXPECT_EQ(asked[2].Folder, QStringLiteral("/w")) << "the folder of the input";
    EXPECT_EQ(state.InputFileName, QStringLiteral("/w/in.scp")) << "all three were cancelled";
    EXPECT_EQ(state.OutputFileName, QStringLiteral("/x/out.scp"));
}

}  // namespace
}  // namespace scrubwell::gui::window_tests

namespace scrubwell::gui::window_tests {
namespace {

// Reads the run request anew after each step, so it shows what a run started at that moment would
// be given: an empty name, then the chosen path, then the same path after a cancel.
TEST_F(MainWindowTest, RemovedObjectsFileGoesToTheRun) {
    Open();
    EXPECT_TRUE(window->ReadRunRequest().RemovedFileName.empty()) << "none until one is chosen";
    platform.FileDialogs.Answers = {QStringLiteral("/w/removed objects.scp")};
    Menu("mnuSaveRemoved")->trigger();
    EXPECT_EQ(window->ReadRunRequest().RemovedFileName, "/w/removed objects.scp");
    Menu("mnuSaveRemoved")->trigger();  // cancelled
    EXPECT_EQ(window->ReadRunRequest().RemovedFileName, "/w/removed objects.scp");
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
