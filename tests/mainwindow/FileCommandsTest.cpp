// The filter-group rule and the two world file commands on the shared dialog.

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

struct FilterGroup {
    const char* Box;
    const char* First;
    const char* Second;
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

    box->click();
    EXPECT_TRUE(first->isEnabled() && first->isChecked());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(text->isEnabled(), row.HasText);

    second->click();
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
    int enabledOptions = 0;
    for (const char* name :
         {"optRectangleIn", "optRectangleNotIn", "optItemIn", "optItemNotIn", "optFacetIn", "optFacetNotIn"}) {
        if (Find<QRadioButton>(name)->isEnabled()) ++enabledOptions;
    }
    EXPECT_EQ(enabledOptions, 2);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, FilterGroupTest,
                         ::testing::Values(FilterGroup{"chkRectangles", "optRectangleIn", "optRectangleNotIn", false},
                                           FilterGroup{"chkItems", "optItemIn", "optItemNotIn", false},
                                           FilterGroup{"chkFacet", "optFacetIn", "optFacetNotIn", true}),
                         [](const auto& info) { return std::string(info.param.Box); });

struct FileCommand {
    const char* Menu;
    FileDialogKind Kind;
    const char* Title;
    const char* Filter;
    int Options;
    const char* LogPrefix;
    QString ProgramState::*Name;
};

class FileCommandTest : public MainWindowTest, public ::testing::WithParamInterface<FileCommand> {};

TEST_P(FileCommandTest, ChosenFileIsStoredAndLogged) {
    const FileCommand& row = GetParam();
    Open();
    platform.FileDialogs.Answers = {QStringLiteral("/w/first world.scp")};
    Menu(row.Menu)->trigger();

    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& asked = platform.FileDialogs.Asked[0];
    EXPECT_EQ(asked.Kind, row.Kind);
    EXPECT_EQ(asked.Title, QString::fromLatin1(row.Title));
    EXPECT_EQ(asked.Filter, QString::fromLatin1(row.Filter));
    EXPECT_EQ(asked.DefaultExtension, QStringLiteral("*.SCP"));
    EXPECT_EQ(asked.Options, row.Options);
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
    EXPECT_EQ(Messages().mid(0, 2), QStringList({line, line}));
    EXPECT_EQ(platform.FileDialogs.Asked[1].FileName, QStringLiteral("/w/a.scp")) << "the dialog keeps the name";
}

TEST_P(FileCommandTest, CancelEmptiesTheNameEvenWhenLoadedFromOptionsAndLogsNothing) {
    const FileCommand& row = GetParam();
    WriteOptions("False\r\n/w/in.scp\r\n/w/out.scp\r\n");
    Open();
    Menu(row.Menu)->trigger();  // unscripted: a cancel
    EXPECT_TRUE((state.*row.Name).isEmpty());
    EXPECT_EQ(Log(), QString());

    platform.MessageBoxes.Asked.clear();
    Find<QPushButton>("cmdRun")->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Title, QStringLiteral("Not Enuf Info"));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FileCommandTest,
    ::testing::Values(FileCommand{"mnuLoad", FileDialogKind::Open, "Select a script file to shread",
                                  "Script Files (*.scp)|*.scp|All Files (*.*)|*.*", 0, "File to load: ",
                                  &ProgramState::InputFileName},
                      FileCommand{"mnuSave", FileDialogKind::Save, "Select a file to save the output to",
                                  "Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*", kPromptBeforeOverwrite,
                                  "File to save: ", &ProgramState::OutputFileName}),
    [](const auto& info) { return std::string(info.param.Menu); });

TEST_F(MainWindowTest, SharedDialogKeepsNameAndOverwritePromptAcrossCommands) {
    Open();
    platform.FileDialogs.Answers = {QStringLiteral("/w/out.scp"), QStringLiteral("/w/in.scp"), QString()};
    Menu("mnuSave")->trigger();
    Menu("mnuLoad")->trigger();
    Menu("mnuLoad")->trigger();  // cancelled
    Menu("mnuSave")->trigger();  // unscripted: cancelled

    const auto& asked = platform.FileDialogs.Asked;
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].FileName, QString());
    EXPECT_EQ(asked[1].FileName, QStringLiteral("/w/out.scp")) << "opens on the name chosen by the other command";
    EXPECT_EQ(asked[1].Options, kPromptBeforeOverwrite) << "the save command's option stays set";
    EXPECT_EQ(asked[2].FileName, QStringLiteral("/w/in.scp"));
    EXPECT_EQ(asked[3].FileName, QString()) << "a cancel hands back no earlier name";
    EXPECT_TRUE(state.InputFileName.isEmpty());
    EXPECT_TRUE(state.OutputFileName.isEmpty());
    EXPECT_EQ(Messages(), QStringList({"File to load: /w/in.scp", "File to save: /w/out.scp",
                                       "No options found, using defaults."}));
}

}  // namespace
}  // namespace scrubwell::gui::window_tests

namespace scrubwell::gui::window_tests {
namespace {

TEST_F(MainWindowTest, RemovedObjectsFileGoesToTheRunAndACancelKeepsIt) {
    Open();
    EXPECT_TRUE(window->ReadRunRequest().RemovedFileName.empty()) << "none until one is chosen";
    platform.FileDialogs.Answers = {QStringLiteral("/w/removed objects.scp"), QString()};
    Menu("mnuSaveRemoved")->trigger();

    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& asked = platform.FileDialogs.Asked[0];
    EXPECT_EQ(asked.Kind, FileDialogKind::Save);
    EXPECT_EQ(asked.Title, QStringLiteral("Select a file to save the removed objects to"));
    EXPECT_EQ(asked.Filter, QStringLiteral("Script Files (*.SCP)|*.SCP|All Files (*.*)|*.*"));
    EXPECT_EQ(asked.DefaultExtension, QStringLiteral("*.SCP"));
    EXPECT_EQ(asked.Options, kPromptBeforeOverwrite);
    EXPECT_EQ(state.RemovedFileName, QStringLiteral("/w/removed objects.scp"));
    EXPECT_EQ(Messages().first(), QStringLiteral("File to save removed: /w/removed objects.scp"));
    EXPECT_EQ(window->ReadRunRequest().RemovedFileName, "/w/removed objects.scp");

    const QString logBefore = Log();
    Menu("mnuSaveRemoved")->trigger();  // cancelled
    EXPECT_EQ(state.RemovedFileName, QStringLiteral("/w/removed objects.scp"));
    EXPECT_EQ(window->ReadRunRequest().RemovedFileName, "/w/removed objects.scp");
    EXPECT_EQ(Log(), logBefore);
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
