// The editor's File menu: loading and saving with a chosen, a cancelled and
// a failing file, the save prompt before a load, the caption's asterisk and
// the editor's own file dialog.

#include <optional>

#include "EditorFixture.h"

namespace scrubwell::gui::editor_tests {
namespace {

// Runs the editor's load and save commands against a fake platform whose file dialogs and message
// boxes give scripted answers. A test fills the program's tables, opens the editor, queues the
// answers, triggers the menu entry and then reads the outcome. The outcome shows in the rows, the
// editor's tables, the caption, the status log and the bytes on disk. The recorded requests pile
// up over a whole test, so their index counts the dialogs or boxes since its start.
const QString kFilter = QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*");

const std::vector<FilterItem> kFileItems = {Item("Gold", "i_gold"), Item("Torch", "i_torch")};
// Rect takes X1, Y1, X2, Y2, but a list file stores X1, X2, Y1, Y2. Town is therefore written as
// 100, 300, 200, 400, the order that the hand-written files below use.
const std::vector<FilterRectangle> kFileRectangles = {Rect("Town", 100, 200, 300, 400), Rect("Cave", -5, -6, 7, 8)};

// The editor's own list and the file's list share no name, so a check of the rows tells at once
// which of the two the editor holds.
class ListCommandsTest : public EditorTest {
public:
    // An editor holding one rectangle and one item of its own.
    void OpenWithOwnList() {
        // The tables must be filled before Open, because the editor copies them when it opens and
        // works on that copy.
        SetProgramList({Rect("Mine", 1, 2, 3, 4)}, {Item("Mine item", "i_mine")});
        Open();
    }
    std::string FileList() const { return WriteListFile("file.lst", ListFileText(kFileItems, kFileRectangles)); }
    void ExpectFileListShown() const {
        EXPECT_EQ(Rows("lstRectangle"), QStringList({"Town", "Cave"}));
        EXPECT_EQ(Rows("lstItem"), QStringList({"Gold", "Torch"}));
        EXPECT_EQ(UsedPart(editor->EditorRectangleList()), kFileRectangles);
        EXPECT_EQ(UsedPart(editor->EditorItemList()), kFileItems);
    }
    void ExpectOwnListShown() const {
        EXPECT_EQ(Rows("lstRectangle"), QStringList({"Mine"}));
        EXPECT_EQ(Rows("lstItem"), QStringList({"Mine item"}));
        EXPECT_EQ(UsedPart(editor->EditorRectangleList()), std::vector<FilterRectangle>({Rect("Mine", 1, 2, 3, 4)}));
    }
    // Keeps just the kind of each request, in the order asked, so that one comparison covers both
    // which dialogs came up and their order. The result is empty when no dialog was asked for.
    std::vector<FileDialogKind> DialogKinds() const {
        std::vector<FileDialogKind> kinds;
        for (const FileDialogRequest& request : platform.FileDialogs.Asked) kinds.push_back(request.Kind);
        return kinds;
    }
};

TEST_F(ListCommandsTest, SaveWritesTheListAndClearsTheMark) {
    OpenWithOwnList();
    MakeAChange();
    AnswerDialog(folder.File("saved.lst"));
    Menu("mnuSave")->trigger();

    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& request = platform.FileDialogs.Asked[0];
    EXPECT_EQ(request.Kind, FileDialogKind::Save);
    EXPECT_EQ(request.Title, QStringLiteral("Select a file to save this list to"));
    EXPECT_EQ(request.Filter, kFilter);
    EXPECT_EQ(request.DefaultExtension, QStringLiteral("*.LST"));
    EXPECT_EQ(request.Options, kPromptBeforeOverwrite);
    EXPECT_TRUE(request.FileName.isEmpty()) << "the editor's dialog starts without a name";
    EXPECT_EQ(files::ReadBytes(folder.File("saved.lst")),
              ListFileText({Item("Mine item", "i_mine")}, {Rect("Mine", 1, 2, 3, 4), Rect("Added", 1, 2, 3, 4)}));
    EXPECT_FALSE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
    EXPECT_TRUE(statusLog.isEmpty());
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

// Property entries go into a section of their own after the rectangles and
// come back in the property half when the file is loaded.
TEST_F(ListCommandsTest, PropertiesAreSavedInTheirSectionAndLoadedBack) {
    SetProgramProperties({Prop("Corpses", "TYPE=t_corpse")});
    Open();
    TypeProperty(QStringLiteral("Red dye"), QStringLiteral("COLOR=0x0021"));
    Button("mnuAddProperty")->click();
    const std::vector<FilterProperty> saved = {Prop("Corpses", "TYPE=t_corpse"), Prop("Red dye", "COLOR=0x0021")};
    AnswerDialog(folder.File("saved.lst"));
    Menu("mnuSave")->trigger();
    EXPECT_EQ(files::ReadBytes(folder.File("saved.lst")), ListFileText({}, {}, saved));

    Select("lstProperty", 0);
    Button("mnuRemoveProperty")->click();
    Select("lstProperty", 0);
    Answer(MessageAnswer::No);  // not saving the list without Corpses
    AnswerDialog(folder.File("saved.lst"));
    Menu("mnuLoad")->trigger();
    EXPECT_EQ(Rows("lstProperty"), QStringList({"Corpses", "Red dye"}));
    EXPECT_EQ(UsedPart(editor->EditorPropertyList()), saved);
    EXPECT_EQ(statusLog.last(), QStringLiteral("Loaded 0 items, 0 rectangles and 2 properties from %1.")
                                    .arg(QString::fromStdString(folder.File("saved.lst"))));
    Select("lstProperty", 1);
    EXPECT_EQ(Box("txtProperty")->text(), QStringLiteral("COLOR=0x0021"));
}

// The mark tells the truth: what was not written is still unsaved.
TEST_F(ListCommandsTest, CancelledOrFailedSaveKeepsTheMarkAndTheClosePrompt) {
    OpenWithOwnList();
    MakeAChange();
    CancelDialog();
    Menu("mnuSave")->trigger();
    EXPECT_TRUE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);

    // The folder in this path does not exist, so the dialog returns a name but the file cannot be
    // created.
    AnswerDialog(folder.File("no-such-folder/saved.lst"));
    Menu("mnuSave")->trigger();
    EXPECT_TRUE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
    // All three lines come from the failed save, so this count also shows that the cancelled one
    // before it logged nothing.
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_TRUE(statusLog[0].startsWith(QStringLiteral("Oops description: "))) << statusLog[0].toStdString();
    EXPECT_TRUE(statusLog[1].startsWith(QStringLiteral("Oops number: "))) << statusLog[1].toStdString();
    EXPECT_EQ(statusLog[2], QStringLiteral("Error in list saving module.  Pffft...."));
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "a failure shows no message box";

    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(editor->close());
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("Do you want to save before exiting?"));
}

TEST_F(ListCommandsTest, LoadReplacesTheListAndLeavesBoxesAndButtons) {
    OpenWithOwnList();
    // Selecting row 0 fills the rectangle boxes with Mine and enables Edit. Both outlast the load
    // below, although the row they came from is gone.
    Select("lstRectangle", 0);
    Box("txtItem")->setText(QStringLiteral("typed"));
    const std::string path = FileList();
    AnswerDialog(path);
    Menu("mnuLoad")->trigger();

    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& request = platform.FileDialogs.Asked[0];
    EXPECT_EQ(request.Kind, FileDialogKind::Open);
    EXPECT_EQ(request.Title, QStringLiteral("Select a list file to load"));
    EXPECT_EQ(request.Filter, kFilter);
    EXPECT_EQ(request.DefaultExtension, QStringLiteral("*.LST"));
    ExpectFileListShown();
    // The new rows come in with none selected, yet Edit stays enabled, so a click on it can arrive
    // without a selected row.
    EXPECT_EQ(SelectedRow("lstRectangle"), -1);
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Mine"));
    EXPECT_EQ(Box("txtItem")->text(), QStringLiteral("typed"));
    EXPECT_TRUE(Button("mnuEditRect")->isEnabled());
    EXPECT_FALSE(editor->ListChanged());
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "an unchanged list is not offered for saving";
    EXPECT_EQ(statusLog, QStringList({QStringLiteral("Loaded 2 items and 2 rectangles from %1.")
                                          .arg(QString::fromStdString(path))}));
}

// An entry with an empty name line leaves a gap in the tables; the rows
// must still show slot r in row r.
TEST_F(ListCommandsTest, LoadedGapsArePackedBeforeTheRowsAreFilled) {
    Open();
    // An item takes two lines, name and code, and a rectangle five: name, X1, X2, Y1 and Y2.
    // Town's 5, 6, 7, 8 thus become Rect("Town", 5, 7, 6, 8).
    AnswerDialog(WriteListFile("gaps.lst", "<ITEMS>\r\n\r\ni_nameless\r\nTorch\r\ni_torch\r\n</ITEMS>\r\n"
                                           "<RECTANGLES>\r\n\r\n1\r\n2\r\n3\r\n4\r\nTown\r\n5\r\n6\r\n7\r\n8\r\n"
                                           "</RECTANGLES>\r\n"));
    Menu("mnuLoad")->trigger();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Town"}));
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()), std::vector<FilterRectangle>({Rect("Town", 5, 7, 6, 8)}));
    // Town was read into slot 1, behind the nameless entry. Packing moves it to slot 0 and must
    // reset slot 1, or Town would stand in the table twice.
    EXPECT_EQ(editor->EditorRectangleList()[1], FilterRectangle{}) << "the emptied slot holds no coordinates";
    EXPECT_EQ(UsedPart(editor->EditorItemList()), std::vector<FilterItem>({Item("Torch", "i_torch")}));
    EXPECT_EQ(editor->EditorItemList()[1], FilterItem{});
    Select("lstRectangle", 0);
    EXPECT_EQ(Box("txtX1")->text(), QStringLiteral("5"));
}

// The load stops at a bad coordinate: the rows show what was read, so rows
// and slots stay in step, and the failure goes to the status log and, since
// this window covers that log, into a box of its own.
TEST_F(ListCommandsTest, FailedLoadShowsTheEntriesReadBeforeTheFailure) {
    OpenWithOwnList();
    MakeAChange();
    Answer(MessageAnswer::No);
    // Cave's third number is the word six, in the place of Y1. X1 and X2 have been read by then,
    // so the slot keeps -5 and 7, while Y1 and Y2 stay 0; the 8 is never reached.
    AnswerDialog(WriteListFile("broken.lst", "<ITEMS>\r\nGold\r\ni_gold\r\n</ITEMS>\r\n<RECTANGLES>\r\n"
                                             "Town\r\n100\r\n300\r\n200\r\n400\r\nCave\r\n-5\r\n7\r\nsix\r\n8\r\n"));
    Menu("mnuLoad")->trigger();

    EXPECT_EQ(Rows("lstItem"), QStringList({"Gold"}));
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Town", "Cave"}));
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()),
              std::vector<FilterRectangle>({Rect("Town", 100, 200, 300, 400), Rect("Cave", -5, 0, 7, 0)}));
    Select("lstRectangle", 1);
    EXPECT_EQ(Box("txtX2")->text(), QStringLiteral("7"));
    EXPECT_EQ(Box("txtY1")->text(), QStringLiteral("0"));
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_TRUE(statusLog[0].startsWith(QStringLiteral("Oops description: ")));
    EXPECT_EQ(statusLog[1], QStringLiteral("Oops number: 13"));
    EXPECT_EQ(statusLog[2], QStringLiteral("Error in list loading module.  Pffft...."));
    // A load that fails halfway has already replaced the old list, so the mark of that list is
    // cleared too.
    EXPECT_FALSE(editor->ListChanged()) << "the editor holds the file's list";
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 2u) << "the save prompt, then the failure";
    const MessageRequest& failure = platform.MessageBoxes.Asked[1];
    EXPECT_EQ(failure.Text, statusLog.join(QLatin1Char('\n')));
    EXPECT_EQ(failure.Title, QStringLiteral("List not loaded"));
    EXPECT_EQ(failure.Icon, MessageIcon::Error);
    EXPECT_EQ(failure.Buttons, MessageButtons::Ok);
}

TEST_F(ListCommandsTest, MissingFileIsToldInABoxAndEmptiesTheList) {
    OpenWithOwnList();
    // No file of this name was written. Unlike a cancelled dialog, a chosen name that cannot be
    // opened still costs the editor its own list.
    AnswerDialog(folder.File("gone.lst"));
    Menu("mnuLoad")->trigger();
    EXPECT_TRUE(Rows("lstRectangle").isEmpty());
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_EQ(statusLog[1], QStringLiteral("Oops number: 53"));
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, statusLog.join(QLatin1Char('\n')));
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Style(), 16);
}

TEST_F(ListCommandsTest, CancelledLoadKeepsTheListAndTheMark) {
    OpenWithOwnList();
    CancelDialog();
    Menu("mnuLoad")->trigger();
    ExpectOwnListShown();
    EXPECT_FALSE(editor->ListChanged());

    MakeAChange();
    // No declines the save but does not drop the changes by itself. When the file dialog is then
    // cancelled, the added rectangle and the mark are both still there.
    Answer(MessageAnswer::No);
    CancelDialog();
    Menu("mnuLoad")->trigger();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Mine", "Added"}));
    EXPECT_TRUE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
}

// The prompt before a load, with every answer, for a changed list.
struct LoadPromptCase {
    const char* Label;
    std::optional<MessageAnswer> PromptAnswer;  // nothing: closed without a button
    std::vector<FileDialogKind> Dialogs;
    bool SaveChosen;
    bool OpenChosen;
    bool FileListShown;
    bool ChangedAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadPromptCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LoadPromptCase& row, std::ostream* out) { *out << row.Label; }

class LoadPromptTest : public ListCommandsTest, public ::testing::WithParamInterface<LoadPromptCase> {};

TEST_P(LoadPromptTest, AnswerDecidesWhatHappensBeforeTheLoad) {
    const LoadPromptCase& row = GetParam();
    OpenWithOwnList();
    MakeAChange();
    if (row.PromptAnswer) Answer(*row.PromptAnswer);
    if (row.PromptAnswer == MessageAnswer::Yes) {
        // Answers are used in the order queued, so the one for the save dialog has to go in before
        // the one for the open dialog.
        row.SaveChosen ? AnswerDialog(folder.File("saved.lst")) : CancelDialog();
    }
    // A file can be queued even for the cases that stop at the prompt. If the load went on by
    // mistake, it would find this file, and the rows would show it.
    row.OpenChosen ? AnswerDialog(FileList()) : CancelDialog();

    Menu("mnuLoad")->trigger();

    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& prompt = platform.MessageBoxes.Asked[0];
    EXPECT_EQ(prompt.Text, QStringLiteral("Do you want to save your current list?"));
    EXPECT_EQ(prompt.Title, QStringLiteral("And teh munky says...."));
    EXPECT_EQ(prompt.Icon, MessageIcon::Question);
    EXPECT_EQ(prompt.Buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(DialogKinds(), row.Dialogs);
    EXPECT_EQ(files::ReadBytes(folder.File("saved.lst")),
              row.SaveChosen ? ListFileText({Item("Mine item", "i_mine")},
                                            {Rect("Mine", 1, 2, 3, 4), Rect("Added", 1, 2, 3, 4)})
                             : std::string());
    if (row.FileListShown) {
        ExpectFileListShown();
    } else {
        EXPECT_EQ(Rows("lstRectangle"), QStringList({"Mine", "Added"}));
    }
    EXPECT_EQ(editor->ListChanged(), row.ChangedAfter);
    EXPECT_EQ(editor->windowTitle(), row.ChangedAfter ? kChangedCaption : kPlainCaption);
}

using K = FileDialogKind;

// A save alone clears the mark, so YesSavedOpenCancelled ends with the old rows and no asterisk.
// Cancelling the save does not stop the load: YesSaveCancelledThenLoaded replaces the list, and
// its changes are lost. The lambda turns the labels into test names, which must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoadPromptTest,
    ::testing::Values(LoadPromptCase{"YesSavedThenLoaded", MessageAnswer::Yes, {K::Save, K::Open}, true, true, true, false},
                      LoadPromptCase{"YesSaveCancelledThenLoaded", MessageAnswer::Yes, {K::Save, K::Open}, false, true,
                                     true, false},
                      LoadPromptCase{"YesSavedOpenCancelled", MessageAnswer::Yes, {K::Save, K::Open}, true, false, false,
                                     false},
                      LoadPromptCase{"YesNothingChosen", MessageAnswer::Yes, {K::Save, K::Open}, false, false, false, true},
                      LoadPromptCase{"NoThenLoaded", MessageAnswer::No, {K::Open}, false, true, true, false},
                      LoadPromptCase{"Cancel", MessageAnswer::Cancel, {}, false, true, false, true},
                      LoadPromptCase{"ClosedWithoutAButton", std::nullopt, {}, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.Label); });

// Each opening starts the editor's dialog without a name; within one opening
// it shows the name last chosen, and a cancel never hands an old name back.
TEST_F(ListCommandsTest, EditorDialogRemembersItsNameOnlyWithinOneOpening) {
    Open();
    const std::string path = FileList();
    AnswerDialog(path);
    Menu("mnuLoad")->trigger();
    CancelDialog();
    Menu("mnuLoad")->trigger();
    ExpectFileListShown();
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 2u);
    EXPECT_TRUE(platform.FileDialogs.Asked[0].FileName.isEmpty());
    EXPECT_EQ(platform.FileDialogs.Asked[1].FileName, QString::fromStdString(path));

    AnswerDialog(folder.File("saved.lst"));
    Menu("mnuSave")->trigger();
    EXPECT_TRUE(platform.FileDialogs.Asked[2].FileName.isEmpty()) << "the cancel cleared the name";
    ASSERT_TRUE(editor->close());

    Open();
    // saved.lst was the last name chosen, so an empty name here shows that it did not carry over.
    CancelDialog();
    Menu("mnuSave")->trigger();
    EXPECT_TRUE(platform.FileDialogs.Asked[3].FileName.isEmpty()) << "a new opening starts without a name";
}

TEST_F(ListCommandsTest, CaptionCarriesTheAsteriskExactlyWhileChanged) {
    OpenWithOwnList();
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
    Select("lstItem", 0);
    // Delete is enabled once a row is selected, and click does nothing on a disabled button in Qt,
    // so the selection has to come first.
    Button("mnuRemoveItem")->click();
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
    AnswerDialog(folder.File("saved.lst"));
    Menu("mnuSave")->trigger();
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
    Select("lstRectangle", 0);
    // The boxes still hold what the selection put there, so an Edit that alters no value counts as
    // a change too.
    Button("mnuEditRect")->click();
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
}

}  // namespace
}  // namespace scrubwell::gui::editor_tests
