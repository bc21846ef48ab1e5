// Closing the editor: the prompt for a changed list, and the hand-over of the
// editor's tables to the program-wide tables that the run tests against.

#include <QKeyEvent>
#include <QTest>
#include <optional>

#include "EditorFixture.h"

namespace scrubwell::gui::editor_tests {
namespace {

// These differ from what the tests load or add, so a check can tell whether the program's tables
// were replaced or left alone.
const std::vector<FilterRectangle> kProgramRectangles = {Rect("Before", 1, 1, 9, 9)};
const std::vector<FilterItem> kProgramItems = {Item("Before item", "i_before")};

enum class CloseBy { CloseBox, CloseMenu, Reject };

struct CloseCase {
    const char* Label;
    bool Changed;
    std::optional<MessageAnswer> PromptAnswer;  // nothing: closed without a button
    std::optional<std::string> SavePath;        // for Yes: nothing is a cancelled save dialog
    bool Closes;
    bool Saved;
};

void PrintTo(const CloseCase& row, std::ostream* out) { *out << row.Label; }

class CloseTest : public EditorTest, public ::testing::WithParamInterface<std::tuple<CloseCase, CloseBy>> {
public:
    void CloseWindow(CloseBy by) const {
        switch (by) {
            case CloseBy::CloseBox: editor->close(); break;
            case CloseBy::CloseMenu: Menu("mnuClose")->trigger(); break;
            case CloseBy::Reject: editor->reject(); break;
        }
    }
};

TEST_P(CloseTest, PromptAnswerDecidesWhetherTheTablesAreHandedOver) {
    const auto& [row, by] = GetParam();
    // The program's tables must be filled before the window opens. The load below then replaces
    // the editor's copy, while these stay in place until the close hands over.
    SetProgramList(kProgramRectangles, kProgramItems);
    Open();
    // The editor's own list: loaded (which leaves the mark off), then maybe edited.
    AnswerDialog(WriteListFile("own.lst", ListFileText({Item("Own item", "i_own")}, {Rect("Own", 2, 3, 4, 5)})));
    Menu("mnuLoad")->trigger();
    statusLog.clear();  // the load's own line
    std::vector<FilterRectangle> editorRectangles = {Rect("Own", 2, 3, 4, 5)};
    if (row.Changed) {
        MakeAChange();
        editorRectangles.push_back(Rect("Added", 1, 2, 3, 4));
    }
    // Answers are queued before closing, because the prompt and the save dialog are answered while
    // CloseWindow is still running. An empty path stands for a cancelled save dialog, and the
    // closed-without-a-button case queues nothing at all.
    if (row.PromptAnswer) Answer(*row.PromptAnswer);
    if (row.PromptAnswer == MessageAnswer::Yes) AnswerDialog(row.SavePath ? folder.File(*row.SavePath) : "");

    CloseWindow(by);

    EXPECT_EQ(platform.MessageBoxes.Asked.size(), row.Changed ? 1u : 0u);
    if (row.Changed) {
        const MessageRequest& prompt = platform.MessageBoxes.Asked[0];
        EXPECT_EQ(prompt.Text, QStringLiteral("Do you want to save before exiting?"));
        EXPECT_EQ(prompt.Title, QStringLiteral("Si teh save?"));
        EXPECT_EQ(prompt.Icon, MessageIcon::Question);
        EXPECT_EQ(prompt.Buttons, MessageButtons::YesNoCancel);
    }
    EXPECT_EQ(editor->isVisible(), !row.Closes);
    const FilterTables& filters = state.Engine.Filters;
    if (row.Closes) {
        // This holds for a cancelled or failed save too: answering Yes hands the tables over
        // whatever became of the file. Just Cancel and a prompt closed without a button keep the
        // window open.
        EXPECT_EQ(UsedPart(filters.RectangleList()), editorRectangles);
        EXPECT_EQ(UsedPart(filters.ItemList()), std::vector<FilterItem>({Item("Own item", "i_own")}));
        EXPECT_TRUE(filters.IsInItemList("i_own")) << "the run's code index must see the new list";
        EXPECT_FALSE(filters.IsInItemList("i_before"));
    } else {
        EXPECT_EQ(UsedPart(filters.RectangleList()), kProgramRectangles);
        EXPECT_EQ(UsedPart(filters.ItemList()), kProgramItems);
        // Refusing to close must lose nothing: the change mark, the rows and the editor's table
        // are as they were before the attempt.
        EXPECT_EQ(editor->windowTitle(), kChangedCaption);
        EXPECT_EQ(Rows("lstRectangle"), QStringList({"Own", "Added"}));
        EXPECT_EQ(UsedPart(editor->EditorRectangleList()), editorRectangles);
    }
    // For the failed save the path names a file that was not written, so the check below relies on
    // ReadBytes giving an empty string there.
    const std::string saved = row.SavePath ? files::ReadBytes(folder.File(*row.SavePath)) : std::string();
    EXPECT_EQ(!saved.empty(), row.Saved);
    if (row.Saved) {
        EXPECT_EQ(saved, ListFileText({Item("Own item", "i_own")}, editorRectangles));
    }
    // A row without a path compares unequal to any string, so a log line is tolerated for the
    // failed save alone. The load's line was cleared earlier for this reason.
    EXPECT_TRUE(statusLog.isEmpty() || row.SavePath == std::string("missing/own.lst"));
}

std::string CloseCaseName(const ::testing::TestParamInfo<std::tuple<CloseCase, CloseBy>>& info) {
    // Joins both parameters, for example YesSaved_CloseMenu. The names must follow the order of
    // the CloseBy enumerators, whose numeric value is the index.
    static const char* const kBy[] = {"CloseBox", "CloseMenu", "Reject"};
    return std::string(std::get<0>(info.param).Label) + "_" + kBy[static_cast<int>(std::get<1>(info.param))];
}

// Seven prompt outcomes times three ways of closing give 21 tests. The two flags at the end of a
// row are Closes and Saved; a cancelled or failed save changes Saved but not Closes.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTest,
    ::testing::Combine(
        ::testing::Values(CloseCase{"Unchanged", false, std::nullopt, std::nullopt, true, false},
                          CloseCase{"YesSaved", true, MessageAnswer::Yes, "saved.lst", true, true},
                          CloseCase{"YesSaveCancelled", true, MessageAnswer::Yes, std::nullopt, true, false},
                          CloseCase{"YesSaveFailed", true, MessageAnswer::Yes, "missing/own.lst", true, false},
                          CloseCase{"No", true, MessageAnswer::No, std::nullopt, true, false},
                          CloseCase{"Cancel", true, MessageAnswer::Cancel, std::nullopt, false, false},
                          CloseCase{"ClosedWithoutAButton", true, std::nullopt, std::nullopt, false, false}),
        ::testing::Values(CloseBy::CloseBox, CloseBy::CloseMenu, CloseBy::Reject)),
    CloseCaseName);

TEST_F(EditorTest, FailedSaveAtTheClosePromptIsReportedAndTheWindowStillCloses) {
    Open();
    MakeAChange();
    Answer(MessageAnswer::Yes);
    AnswerDialog(folder.File("missing/own.lst"));
    EXPECT_TRUE(editor->close());
    // The error must be the third and last line of the log, and the close still hands over the
    // list that could not be saved.
    ASSERT_EQ(statusLog.size(), 3);
    EXPECT_EQ(statusLog[2], QStringLiteral("Error in list saving module.  Pffft...."));
    EXPECT_EQ(UsedPart(state.Engine.Filters.RectangleList()), std::vector<FilterRectangle>({Rect("Added", 1, 2, 3, 4)}));
}

TEST_F(EditorTest, AfterCancelTheWindowCanStillBeClosed) {
    Open();
    MakeAChange();
    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(editor->close());
    // The refused close left the change mark set, so closing again asks a second time, which is
    // why two requests are counted. No skips the save but still hands the change over.
    Answer(MessageAnswer::No);
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(platform.MessageBoxes.Asked.size(), 2u);
    EXPECT_EQ(UsedPart(state.Engine.Filters.RectangleList()), std::vector<FilterRectangle>({Rect("Added", 1, 2, 3, 4)}));
}

// Escape neither closes the window nor asks; Enter outside the text boxes
// presses nothing.
TEST_F(EditorTest, EscapeAndEnterOutsideTheFieldsDoNothing) {
    SetProgramList(kProgramRectangles, {});
    Open();
    MakeAChange();
    // Valid entries wait in the boxes, so a stray press of Add would show up as a third row named
    // Typed. Without special handling a Qt dialog would press its default button on Enter and
    // reject itself on Escape.
    TypeRectangle("Typed", "1", "2", "3", "4");
    QTest::keyClick(List("lstRectangle"), Qt::Key_Return);
    QTest::keyClick(editor.get(), Qt::Key_Enter);
    QTest::keyClick(Box("txtY2"), Qt::Key_Escape);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Before", "Added"}));
    EXPECT_EQ(UsedPart(state.Engine.Filters.RectangleList()), kProgramRectangles);
}

// Slots keep their numbers in the hand-over; the packed editor tables have
// no gaps to carry over.
TEST_F(EditorTest, HandOverReplacesTheWholeProgramList) {
    // The removals cover three positions of a five-entry table: the last rectangle, the first item
    // and the middle property. The added property then goes behind the four that remain.
    SetProgramList(NumberedRectangles(5), NumberedItems(5));
    SetProgramProperties(NumberedProperties(5));
    Open();
    Select("lstRectangle", 4);
    Button("mnuRemoveRect")->click();
    Select("lstItem", 0);
    Button("mnuRemoveItem")->click();
    Select("lstProperty", 2);
    Button("mnuRemoveProperty")->click();
    TypeProperty("Corpses", "TYPE=t_corpse");
    Button("mnuAddProperty")->click();
    const uint64_t generationBefore = state.Engine.Filters.Generation();
    Answer(MessageAnswer::No);
    ASSERT_TRUE(editor->close());
    const FilterTables& filters = state.Engine.Filters;
    EXPECT_EQ(UsedPart(filters.RectangleList()), std::vector<FilterRectangle>(NumberedRectangles(4)));
    std::vector<FilterItem> items = NumberedItems(5);
    items.erase(items.begin());
    EXPECT_EQ(UsedPart(filters.ItemList()), items);
    // Slot 4 held an entry before. It has to be blank now, or the run would keep using an entry
    // that the user deleted.
    EXPECT_EQ(filters.RectangleList()[4], FilterRectangle{});
    EXPECT_EQ(filters.ItemList()[4], FilterItem{});
    std::vector<FilterProperty> properties = NumberedProperties(5);
    properties.erase(properties.begin() + 2);
    properties.push_back(Prop("Corpses", "TYPE=t_corpse"));
    EXPECT_EQ(UsedPart(filters.PropertyList()), properties);
    EXPECT_GT(filters.Generation(), generationBefore) << "a run in progress must see the new properties";
}

// Cancel at the close prompt keeps the program's properties; the next close
// hands the editor's over.
TEST_F(EditorTest, PropertiesAreHandedOverOnlyWhenTheWindowCloses) {
    SetProgramProperties({Prop("Before", "TYPE=t_before")});
    Open();
    Select("lstProperty", 0);
    TypeProperty("Corpses", "TYPE=t_corpse");
    Button("mnuEditProperty")->click();
    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(UsedPart(state.Engine.Filters.PropertyList()),
              std::vector<FilterProperty>({Prop("Before", "TYPE=t_before")}));
    Answer(MessageAnswer::No);
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(UsedPart(state.Engine.Filters.PropertyList()),
              std::vector<FilterProperty>({Prop("Corpses", "TYPE=t_corpse")}));
}

// The main window shows the editor through the modal seam; the window must
// run its close sequence when the seam closes it.
TEST_F(EditorTest, ShownModallyItClosesThroughItsCloseSequence) {
    frmEditor window(state, platform.Seams());
    // The script runs while the window is shown. It looks the controls up in the dialog it is
    // given, because this test uses its own window and does not open the fixture's editor. Adding
    // an item sets the change mark, which is why an answer must be queued before the seam closes
    // the window.
    platform.Modals.Script = [this](QDialog& shown) {
        auto* name = shown.findChild<QLineEdit*>(QStringLiteral("txtItemName"));
        auto* code = shown.findChild<QLineEdit*>(QStringLiteral("txtItem"));
        name->setText(QStringLiteral("Gold"));
        code->setText(QStringLiteral("i_gold"));
        shown.findChild<QPushButton*>(QStringLiteral("mnuAddItem"))->click();
        Answer(MessageAnswer::No);
    };
    platform.Modals.ShowModal(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(platform.Modals.Shown, std::vector<QString>({QStringLiteral("frmEditor")}));
    // The item reaches the program's tables through the hand-over, which proves that the close
    // sequence ran and the window was not merely hidden.
    EXPECT_TRUE(state.Engine.Filters.IsInItemList("i_gold"));
}

}  // namespace
}  // namespace scrubwell::gui::editor_tests
