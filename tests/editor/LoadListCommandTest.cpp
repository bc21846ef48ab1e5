// The main window's "L&oad a List": a list file straight into the
// program-wide tables through the main window's own dialog.

#include "EditorFixture.h"
#include "FileDialog.h"
#include "LoadListCommand.h"

namespace scrubwell::gui::editor_tests {
namespace {

// Runs the load command against fake dialogs and real files, and judges it by the program's
// tables, the status lines and the returned path. SetUp() installs one old rectangle and one old
// item, so a replaced list can be told from an untouched one. Each test queues the dialog's answer
// first and then calls the command. A cancelled dialog keeps the old list, while a read that fails
// after a file was chosen has already dropped it.
class LoadListCommandTest : public EditorTest {
public:
    // The platform belongs to the base fixture, which is constructed first, so this initializer
    // can use it.
    CommonDialog cdlgMain{platform.FileDialogs};
    void SetUp() override {
        SetProgramList({Rect("Old", 1, 2, 3, 4)}, {Item("Old item", "i_old")});
        // Proves that the old code is in the index to begin with; otherwise its absence after a
        // load would show nothing.
        ASSERT_TRUE(state.Engine.Filters.IsInItemList("i_old"));
    }
    void ExpectOldList() const {
        EXPECT_EQ(UsedPart(state.Engine.Filters.RectangleList()), std::vector<FilterRectangle>({Rect("Old", 1, 2, 3, 4)}));
        EXPECT_EQ(UsedPart(state.Engine.Filters.ItemList()), std::vector<FilterItem>({Item("Old item", "i_old")}));
    }
};

TEST_F(LoadListCommandTest, ChosenFileReplacesTheProgramList) {
    const std::string path =
        WriteListFile("new.lst", ListFileText({Item("Gold", "i_gold"), Item("Torch", "i_torch")},
                                              {Rect("Town", 10, 20, 30, 40)}));
    AnswerDialog(path);
    EXPECT_EQ(LoadListIntoProgramTables(state, cdlgMain, nullptr), QString::fromStdString(path));

    // Asked[0] is read next, so the count has to be asserted and not merely expected.
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    const FileDialogRequest& request = platform.FileDialogs.Asked[0];
    EXPECT_EQ(request.Kind, FileDialogKind::Open);
    EXPECT_EQ(request.Title, QStringLiteral("Select a list file to load"));
    EXPECT_EQ(request.Filter, QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*"));
    EXPECT_EQ(request.DefaultExtension, QStringLiteral("*.LST"));
    const FilterTables& filters = state.Engine.Filters;
    EXPECT_EQ(UsedPart(filters.RectangleList()), std::vector<FilterRectangle>({Rect("Town", 10, 20, 30, 40)}));
    EXPECT_EQ(UsedPart(filters.ItemList()), std::vector<FilterItem>({Item("Gold", "i_gold"), Item("Torch", "i_torch")}));
    EXPECT_TRUE(filters.IsInItemList("i_gold"));
    EXPECT_FALSE(filters.IsInItemList("i_old")) << "the run's code index must follow the new list";
    // Items are counted before rectangles, and the wording stays plural for one. No properties
    // were loaded, so the line does not mention them.
    EXPECT_EQ(statusLog, QStringList({QStringLiteral("Loaded 2 items and 1 rectangles from %1.")
                                          .arg(QString::fromStdString(path))}));
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "the old list goes without a question";
}

// A list replaces the program's properties too: a file with a properties
// section brings its entries, one without leaves none.
TEST_F(LoadListCommandTest, PropertiesOfTheFileReplaceTheProgramsAndAreCounted) {
    SetProgramProperties({Prop("Old property", "TYPE=t_old")});
    const std::vector<FilterProperty> properties = {Prop("Corpses", "TYPE=t_corpse"), Prop("Red", "COLOR=0x21")};
    const std::string path = WriteListFile("new.lst", ListFileText({Item("Gold", "i_gold")}, {}, properties));
    AnswerDialog(path);
    LoadListIntoProgramTables(state, cdlgMain, nullptr);
    EXPECT_EQ(UsedPart(state.Engine.Filters.PropertyList()), properties);
    // With properties in the file the line gains a third count, and an empty rectangle section is
    // still reported as 0.
    EXPECT_EQ(statusLog, QStringList({QStringLiteral("Loaded 1 items, 0 rectangles and 2 properties from %1.")
                                          .arg(QString::fromStdString(path))}));

    // The tables still hold two properties from the first load, so the blank first slot below
    // shows that the second load cleared them.
    AnswerDialog(WriteListFile("plain.lst", ListFileText({Item("Gold", "i_gold")}, {})));
    LoadListIntoProgramTables(state, cdlgMain, nullptr);
    EXPECT_EQ(state.Engine.Filters.PropertyList()[0], FilterProperty{});
}

// The dialog is shared with the main window's other file commands: it shows
// their last name, but a cancel never loads it.
TEST_F(LoadListCommandTest, CancelLeavesTheProgramListUntouched) {
    // The earlier file really exists and can be read, so loading it by mistake would succeed and
    // visibly replace the old list.
    const std::string earlier = WriteListFile("earlier.lst", ListFileText({}, {Rect("Earlier", 0, 0, 0, 0)}));
    cdlgMain.FileName = QString::fromStdString(earlier);
    CancelDialog();
    EXPECT_EQ(LoadListIntoProgramTables(state, cdlgMain, nullptr), QString());
    ASSERT_EQ(platform.FileDialogs.Asked.size(), 1u);
    EXPECT_EQ(platform.FileDialogs.Asked[0].FileName, QString::fromStdString(earlier));
    ExpectOldList();
    EXPECT_TRUE(state.Engine.Filters.IsInItemList("i_old"));
    EXPECT_TRUE(statusLog.isEmpty());
}

TEST_F(LoadListCommandTest, FailedReadLeavesThePartReadAndReports) {
    // The file stops after the first coordinate. Town therefore keeps X1 = 10 and zeros for the
    // other three, and the completed items section stays loaded.
    AnswerDialog(WriteListFile("short.lst", "<ITEMS>\r\nGold\r\ni_gold\r\n</ITEMS>\r\n<RECTANGLES>\r\nTown\r\n10\r\n"));
    LoadListIntoProgramTables(state, cdlgMain, nullptr);
    const FilterTables& filters = state.Engine.Filters;
    EXPECT_EQ(UsedPart(filters.ItemList()), std::vector<FilterItem>({Item("Gold", "i_gold")}));
    EXPECT_EQ(UsedPart(filters.RectangleList()), std::vector<FilterRectangle>({Rect("Town", 10, 0, 0, 0)}));
    // The code index has to follow the tables even when the read breaks off.
    EXPECT_TRUE(filters.IsInItemList("i_gold"));
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_TRUE(statusLog[0].startsWith(QStringLiteral("Oops description: ")));
    EXPECT_EQ(statusLog[1], QStringLiteral("Oops number: 62"));
    EXPECT_EQ(statusLog[2], QStringLiteral("Error in list loading module.  Pffft...."));
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

TEST_F(LoadListCommandTest, MissingFileEmptiesTheListAndReports) {
    // Only a path is built here and no file is written, so opening it fails. The old list is
    // expected to be gone all the same.
    AnswerDialog(folder.File("gone.lst"));
    LoadListIntoProgramTables(state, cdlgMain, nullptr);
    EXPECT_TRUE(UsedPart(state.Engine.Filters.RectangleList()).empty());
    EXPECT_TRUE(UsedPart(state.Engine.Filters.ItemList()).empty());
    EXPECT_FALSE(state.Engine.Filters.IsInItemList("i_old"));
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_EQ(statusLog[1], QStringLiteral("Oops number: 53"));
    EXPECT_EQ(statusLog[2], QStringLiteral("Error in list loading module.  Pffft...."));
}

}  // namespace
}  // namespace scrubwell::gui::editor_tests
