// Opening the editor: the controls it starts with, the program-wide list
// copied in and shown in slot order, translucency, and what selecting a row
// shows.

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <limits>

#include "AccessKeys.h"
#include "EditorFixture.h"
#include "FileDialog.h"
#include "LoadListCommand.h"
#include "SmallScreen.h"
#include "Translucency.h"

namespace scrubwell::gui::editor_tests {
namespace {

// Sets up the program's tables and options through the fixture, opens the editor, then reads its
// widgets by object name and its own tables through their accessors. The setup has to come before
// Open(), because the window is expected to reflect the state it finds at that moment. Select()
// and the Type helpers then stand in for the user, and the program's tables are looked at again
// after close(), when the editor has handed its copy back. Two parameterised fixtures repeat one
// test over a row of values, for coordinates and for translucency.
const char* const kAllBoxes[] = {"txtRectangleName", "txtX1",           "txtY1",      "txtX2", "txtY2",
                                 "txtItemName",      "txtItem",         "txtPropertyName", "txtProperty"};

TEST_F(EditorTest, OpeningWithEmptyTablesShowsAnEmptyEditor) {
    Open();
    EXPECT_EQ(List("lstRectangle")->count(), 0);
    EXPECT_EQ(List("lstItem")->count(), 0);
    EXPECT_EQ(List("lstProperty")->count(), 0);
    // All nine boxes share this one check, so the box name is streamed into the message to tell
    // which of them failed.
    for (const char* box : kAllBoxes) EXPECT_TRUE(Box(box)->text().isEmpty()) << box;
    for (const char* button : {"mnuAddRect", "mnuAddItem", "mnuAddProperty"}) {
        EXPECT_TRUE(Button(button)->isEnabled()) << button;
    }
    // Edit and Delete have no row to act on yet; the selection tests further down see them enabled
    // once a row is chosen. Add works without a selection.
    for (const char* button :
         {"mnuEditRect", "mnuRemoveRect", "mnuEditItem", "mnuRemoveItem", "mnuEditProperty", "mnuRemoveProperty"}) {
        EXPECT_FALSE(Button(button)->isEnabled()) << button;
    }
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
    EXPECT_FALSE(editor->ListChanged());
    // Row -1 stands for no selection, so this also rules out a window that preselects something.
    EXPECT_EQ(SelectedRow("lstRectangle"), -1);
    EXPECT_EQ(SelectedRow("lstItem"), -1);
    EXPECT_EQ(SelectedRow("lstProperty"), -1);
}

struct ControlRow {
    const char* Name;
    const char* Caption;
};

// The controls the commands and the tests reach by name, with their captions.
TEST_F(EditorTest, EveryControlCarriesItsNameAndCaption) {
    Open();
    EXPECT_EQ(editor->objectName(), QStringLiteral("frmEditor"));
    const ControlRow labels[] = {{"Label1", "Rectangle Listing"}, {"Label8", "Rectangle Name:"}, {"Label4", "X1:"},
                                 {"Label6", "Y1:"},           {"Label7", "X2:"},             {"Label5", "Y2:"},
                                 {"Label2", "Item Listing"},  {"Label9", "Item Name:"},      {"Label3", "Item Code:"},
                                 {"Label10", "Property Listing"}, {"Label11", "Property Name:"},
                                 {"Label12", "Property (KEY=PATTERN):"}};
    for (const ControlRow& row : labels) EXPECT_EQ(Find<QLabel>(row.Name)->text(), QString::fromLatin1(row.Caption));
    const ControlRow buttons[] = {{"mnuAddRect", "Add"},  {"mnuEditRect", "Edit"}, {"mnuRemoveRect", "Delete"},
                                  {"mnuAddItem", "Add"},  {"mnuEditItem", "Edit"}, {"mnuRemoveItem", "Delete"},
                                  {"mnuAddProperty", "Add"}, {"mnuEditProperty", "Edit"},
                                  {"mnuRemoveProperty", "Delete"}};
    for (const ControlRow& row : buttons) {
        EXPECT_EQ(Button(row.Name)->text(), QString::fromLatin1(row.Caption));
        // Qt makes a push button inside a dialog auto-default unless told otherwise, and Enter in
        // a line edit would then click one. The property box handles Return itself, so such a
        // button would act on top of that.
        EXPECT_FALSE(Button(row.Name)->autoDefault()) << row.Name << ": Enter in a text box must press nothing";
    }
    EXPECT_EQ(Find<QMenu>("mnuFileRoot")->title(), QStringLiteral("&File"));
    const QList<QAction*> entries = Find<QMenu>("mnuFileRoot")->actions();
    // The separator is an action too and counts as one of the four. This has to be an ASSERT,
    // since the lines below index up to entries[3].
    ASSERT_EQ(entries.size(), 4);
    // Comparing the pointers ties the position in the menu to the named action, which a comparison
    // of captions alone would not do.
    EXPECT_EQ(entries[0], Menu("mnuLoad"));
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&Load a List"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&Save a List"));
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[2]->objectName(), QStringLiteral("mnuBreak0001"));
    EXPECT_EQ(entries[3], Menu("mnuClose"));
    EXPECT_EQ(entries[3]->text(), QStringLiteral("&Close Window"));
    // The ampersands in the captions only give access keys inside the open menu; shortcut() is the
    // separate key sequence that would work without opening it.
    for (QAction* entry : entries) EXPECT_TRUE(entry->shortcut().isEmpty());
    for (const char* line : {"Line1", "Line2"}) EXPECT_EQ(Find<QFrame>(line)->frameShape(), QFrame::VLine) << line;
}

TEST_F(EditorTest, NoTwoControlsShareAnAccessKey) {
    Open();
    // Each access key comes with the controls that claim it. With two owners, Qt would move
    // between them instead of activating one.
    for (const auto& [key, owners] : fakes::AccessKeysOf(*editor)) {
        EXPECT_EQ(owners.size(), 1u) << "Alt+" << QString(key).toStdString();
    }
}

// The next widget that the Tab key reaches.
QWidget* NextTabStop(QWidget* from) {
    // The focus chain is a ring that also holds widgets without Tab focus, such as labels, so
    // these are stepped over. Arriving back at 'from' ends the walk, and 'from' itself is then
    // returned. Disabled widgets are not skipped, which is why the order checked below can include
    // Edit and Delete while no row is selected.
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

TEST_F(EditorTest, WindowHasItsFixedSizeAndTabOrder) {
    Open();
    // The height of the menu bar depends on the style and font, so it is measured and added to the
    // fixed 346 pixels below it.
    const int menuHeight = editor->findChild<QMenuBar*>()->height();
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize()) << "the border cannot be dragged";
    // Three columns of 208 pixels make 624, and one more pixel gives the width of 625.
    EXPECT_EQ(editor->size(), QSize(625, 346 + menuHeight)) << "three halves of 208 pixels";
    EXPECT_TRUE(fakes::FitsSmallScreen(editor->size()));
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Find<QWidget>("txtX2")->geometry(), QRect(40, 278, 49, 19));
    // The third column begins at 2 * 208 = 416, and its list sits 8 pixels further in, at 424. It
    // ends at 424 + 193 = 617, which leaves 8 pixels to the window's edge at 625.
    EXPECT_EQ(Find<QWidget>("lstProperty")->geometry(), QRect(424, 24, 193, 173));
    EXPECT_EQ(Find<QWidget>("txtProperty")->geometry(), QRect(432, 272, 137, 19));
    EXPECT_EQ(Find<QWidget>("mnuRemoveProperty")->geometry(), QRect(560, 312, 49, 25));
    // geometry() is relative to the parent, so only direct children can be compared with the
    // client area's own rectangle. Deeper widgets, such as a list's viewport, use other
    // coordinates.
    for (QWidget* control : Find<QWidget>("ClientArea")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(Find<QWidget>("ClientArea")->rect().contains(control->geometry()))
            << control->objectName().toStdString();
    }

    const char* order[] = {"lstRectangle",    "txtRectangleName", "txtX1",          "txtY1",
                           "txtX2",           "txtY2",            "mnuAddRect",     "mnuEditRect",
                           "mnuRemoveRect",   "lstItem",          "txtItemName",    "txtItem",
                           "mnuAddItem",      "mnuEditItem",      "mnuRemoveItem",  "lstProperty",
                           "txtPropertyName", "txtProperty",      "mnuAddProperty", "mnuEditProperty",
                           "mnuRemoveProperty"};
    // The 21 names give 20 neighbouring pairs; the bound i + 1 keeps order[i + 1] inside the
    // array. The step from the last button back to the start is not compared.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(NextTabStop(Find<QWidget>(order[i])), Find<QWidget>(order[i + 1])) << order[i];
    }
}

TEST_F(EditorTest, FullProgramTablesOpenWithEveryRowInSlotOrder) {
    // The numbered rows fill slots 0 to 500, and each name carries its slot number, so a row that
    // is lost, doubled or moved shows up as a wrong name.
    SetProgramList(NumberedRectangles(501), NumberedItems(501));
    SetProgramProperties(NumberedProperties(501));
    Open();
    // item(i) returns null for a row that does not exist, so the counts must hold before the loop
    // dereferences it.
    ASSERT_EQ(List("lstRectangle")->count(), 501);
    ASSERT_EQ(List("lstItem")->count(), 501);
    ASSERT_EQ(List("lstProperty")->count(), 501);
    for (int i = 0; i < 501; ++i) {
        EXPECT_EQ(List("lstRectangle")->item(i)->text(), QStringLiteral("R%1").arg(i));
        EXPECT_EQ(List("lstItem")->item(i)->text(), QStringLiteral("I%1").arg(i));
        EXPECT_EQ(List("lstProperty")->item(i)->text(), QStringLiteral("P%1").arg(i));
    }
    EXPECT_EQ(UsedPart(editor->EditorPropertyList()), NumberedProperties(501));
    EXPECT_EQ(editor->EditorRectangleList()[500], NumberedRectangles(501)[500]);
}

TEST_F(EditorTest, RowsKeepSlotOrderAndSameNamesShowTheirOwnSlot) {
    // A sorted list would begin with Alpha, and a lookup by name would find slot 0 for both rows
    // called Zeta. The different coordinates, Y1 being 1 or 30, show which slot was really read.
    SetProgramList({Rect("Zeta", 1, 1, 1, 1), Rect("Alpha", 2, 2, 2, 2), Rect("Zeta", 3, 30, 300, 3000)},
                   {Item("Torch", "i_torch_a"), Item("Torch", "i_torch_b")});
    Open();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Zeta", "Alpha", "Zeta"}));
    Select("lstRectangle", 2);
    EXPECT_EQ(Box("txtY1")->text(), QStringLiteral("30"));
    EXPECT_EQ(Box("txtX2")->text(), QStringLiteral("300"));
    Select("lstRectangle", 0);
    EXPECT_EQ(Box("txtY1")->text(), QStringLiteral("1"));
    // Both rows read Torch, so only the code box can tell slot 1 from slot 0.
    Select("lstItem", 1);
    EXPECT_EQ(Box("txtItem")->text(), QStringLiteral("i_torch_b"));
}

TEST_F(EditorTest, SecondOpeningShowsTheListTheMainWindowLoadedMeanwhile) {
    // The old list has two rectangles and the new one only one, so a row kept from the first
    // opening would show as an extra row.
    SetProgramList({Rect("Old", 1, 2, 3, 4), Rect("Older", 5, 6, 7, 8)}, {Item("Old item", "i_old")});
    Open();
    // close() returns false when the window refuses to close, and the rest of the test would then
    // run against a window still open.
    ASSERT_TRUE(editor->close());
    editor.reset();

    CommonDialog cdlgMain(platform.FileDialogs);
    // The answer has to be waiting before the load command runs, because the command asks the
    // dialog during the call.
    AnswerDialog(WriteListFile("new.lst", ListFileText({Item("New item", "i_new")}, {Rect("New", 9, 9, 9, 9)})));
    LoadListIntoProgramTables(state, cdlgMain, nullptr);

    Open();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"New"}));
    EXPECT_EQ(Rows("lstItem"), QStringList({"New item"}));
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()), std::vector<FilterRectangle>({Rect("New", 9, 9, 9, 9)}));
}

struct ShownCoordinate {
    int32_t Value;
    const char* Text;
};

class CoordinateShownTest : public EditorTest, public ::testing::WithParamInterface<ShownCoordinate> {};

TEST_P(CoordinateShownTest, SelectingARectangleShowsItsCoordinatesAsPlainDecimals) {
    const ShownCoordinate& row = GetParam();
    // Slot 0 holds other values, so showing the wrong slot is noticed. The tested value goes into
    // the first and the last coordinate with 1 and 2 between them, so that swapped boxes are
    // noticed too.
    SetProgramList({Rect("Before", 7, 7, 7, 7), Rect("Shown", row.Value, 1, 2, row.Value)}, {});
    Open();
    Select("lstRectangle", 1);
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Shown"));
    EXPECT_EQ(Box("txtX1")->text(), QString::fromLatin1(row.Text));
    EXPECT_EQ(Box("txtY1")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("txtX2")->text(), QStringLiteral("2"));
    EXPECT_EQ(Box("txtY2")->text(), QString::fromLatin1(row.Text));
    EXPECT_TRUE(Button("mnuEditRect")->isEnabled());
    EXPECT_TRUE(Button("mnuRemoveRect")->isEnabled());
    // The selection is in the rectangle list, so the buttons of the item list must stay as they
    // were.
    EXPECT_FALSE(Button("mnuEditItem")->isEnabled());
}

// 1234567 would reveal digit grouping such as 1,234,567. The lowest 32-bit value has no positive
// counterpart in that type, so formatting that negates it first would fail there, and the highest
// value marks the other end.
INSTANTIATE_TEST_SUITE_P(Values, CoordinateShownTest,
                         ::testing::Values(ShownCoordinate{-250, "-250"}, ShownCoordinate{0, "0"},
                                           ShownCoordinate{1234567, "1234567"},
                                           ShownCoordinate{std::numeric_limits<int32_t>::min(), "-2147483648"},
                                           ShownCoordinate{std::numeric_limits<int32_t>::max(), "2147483647"}));

TEST_F(EditorTest, SelectingARowReplacesTypedTextOfThatHalfOnly) {
    SetProgramList({Rect("Town", 10, 20, 30, 40)}, {Item("Torch", "i_torch")});
    SetProgramProperties({Prop("Corpses", "TYPE=t_corpse")});
    Open();
    // The coordinate boxes receive letters on purpose: selecting a row must replace them without
    // first reading them as numbers.
    TypeRectangle("typed", "a", "b", "c", "d");
    TypeItem("typed name", "typed code");
    TypeProperty("typed property", "typed entry");
    Select("lstRectangle", 0);
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Town"));
    EXPECT_EQ(Box("txtX1")->text(), QStringLiteral("10"));
    EXPECT_EQ(Box("txtY2")->text(), QStringLiteral("40"));
    EXPECT_EQ(Box("txtItemName")->text(), QStringLiteral("typed name"));
    EXPECT_EQ(Box("txtItem")->text(), QStringLiteral("typed code"));

    // The town name must survive this selection just as the typed item text survived the one
    // before; each list writes to its own boxes only.
    Select("lstItem", 0);
    EXPECT_EQ(Box("txtItemName")->text(), QStringLiteral("Torch"));
    EXPECT_EQ(Box("txtItem")->text(), QStringLiteral("i_torch"));
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Town"));
    EXPECT_TRUE(Button("mnuEditItem")->isEnabled());
    EXPECT_TRUE(Button("mnuRemoveItem")->isEnabled());
    EXPECT_EQ(Box("txtProperty")->text(), QStringLiteral("typed entry"));
    EXPECT_FALSE(Button("mnuEditProperty")->isEnabled());

    Select("lstProperty", 0);
    EXPECT_EQ(Box("txtPropertyName")->text(), QStringLiteral("Corpses"));
    EXPECT_EQ(Box("txtProperty")->text(), QStringLiteral("TYPE=t_corpse"));
    EXPECT_EQ(Box("txtItemName")->text(), QStringLiteral("Torch"));
    EXPECT_TRUE(Button("mnuEditProperty")->isEnabled());
    EXPECT_TRUE(Button("mnuRemoveProperty")->isEnabled());
}

TEST_F(EditorTest, ClickingTheSelectedRowAgainShowsItsSlotAgain) {
    SetProgramList({Rect("Town", 10, 20, 30, 40)}, {});
    Open();
    Select("lstRectangle", 0);
    // Typing leaves row 0 selected, so the click that follows changes no selection. The window has
    // to react to the click itself to bring the slot's values back.
    TypeRectangle("typed", "a", "b", "c", "d");
    QListWidget* list = List("lstRectangle");
    // visualItemRect() answers in viewport coordinates, which is why the click goes to the
    // viewport and not to the list widget.
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Town"));
    EXPECT_EQ(Box("txtX1")->text(), QStringLiteral("10"));
}

TEST_F(EditorTest, ASelectionChangeToNoRowChangesNothing) {
    SetProgramList({Rect("Town", 10, 20, 30, 40)}, {});
    Open();
    Select("lstRectangle", 0);
    Box("txtX1")->setText(QStringLiteral("typed"));
    // This empties the selection but leaves the list's current row alone. The change signal
    // arrives with nothing selected, and treating that as a row would overwrite the typed text.
    List("lstRectangle")->clearSelection();
    EXPECT_EQ(Box("txtX1")->text(), QStringLiteral("typed"));
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Town"));
    EXPECT_TRUE(Button("mnuEditRect")->isEnabled());
}

// A list loaded by the main window from a file with empty name lines leaves
// gaps; the editor packs its copy so that row r shows slot r, and hands the
// packed tables back.
TEST_F(EditorTest, GapsInTheProgramTablesArePackedSoRowsMatchSlots) {
    // A reference to the program's live tables, so the checks after the close see what the editor
    // handed back.
    FilterTables& filters = state.Engine.Filters;
    // Rectangles in slots 1 and 3 have to appear as rows 0 and 1.
    filters.MutableRectangleList()[1] = Rect("B", 1, 1, 1, 1);
    filters.MutableRectangleList()[3] = Rect("D", -4, -4, 4, 4);
    // An entry with a code but no name counts as a gap too: it is dropped, and Torch moves from
    // slot 2 to slot 0.
    filters.MutableItemList()[0] = Item("", "i_nameless");
    filters.MutableItemList()[2] = Item("Torch", "i_torch");
    filters.MutablePropertyList()[1] = Prop("Corpses", "TYPE=t_corpse");
    Open();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"B", "D"}));
    EXPECT_EQ(Rows("lstItem"), QStringList({"Torch"}));
    EXPECT_EQ(Rows("lstProperty"), QStringList({"Corpses"}));
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()),
              std::vector<FilterRectangle>({Rect("B", 1, 1, 1, 1), Rect("D", -4, -4, 4, 4)}));
    EXPECT_EQ(UsedPart(editor->EditorItemList()), std::vector<FilterItem>({Item("Torch", "i_torch")}));

    // Row 1 is D, which came from the program's slot 3. Without packing, the row would point at
    // the empty slot 1 or at B.
    Select("lstRectangle", 1);
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("D"));
    EXPECT_EQ(Box("txtX1")->text(), QStringLiteral("-4"));
    Button("mnuRemoveRect")->click();
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"B"}));

    // Removing D changed the list, so closing asks a question whose answer must be queued
    // beforehand. No declines saving to a file, yet the tables still go back to the program.
    Answer(MessageAnswer::No);
    ASSERT_TRUE(editor->close());
    EXPECT_EQ(UsedPart(filters.RectangleList()), std::vector<FilterRectangle>({Rect("B", 1, 1, 1, 1)}));
    EXPECT_EQ(UsedPart(filters.ItemList()), std::vector<FilterItem>({Item("Torch", "i_torch")}));
    // Torch now lives in slot 0, so its former slot must be blank, or the program would hold the
    // item twice.
    EXPECT_EQ(filters.ItemList()[2], FilterItem{});
    EXPECT_EQ(UsedPart(filters.PropertyList()), std::vector<FilterProperty>({Prop("Corpses", "TYPE=t_corpse")}));
    EXPECT_EQ(filters.PropertyList()[1], FilterProperty{});
}

// One combination of the user's option and the platform's ability, with the window opacity
// expected from it.
struct TranslucencyCase {
    Boolean16 TranslucencyOn;
    bool OpacityAvailable;
    double Opacity;
};

class EditorTranslucencyTest : public EditorTest, public ::testing::WithParamInterface<TranslucencyCase> {};

TEST_P(EditorTranslucencyTest, OpensTranslucentExactlyWhenTheOptionIsOnAndAvailable) {
    state.TranslucencyOn = GetParam().TranslucencyOn;
    platform.Opacity.Available = GetParam().OpacityAvailable;
    Open();
    // 200/255 is about 0.784, far enough from 1.0 that a tolerance of 0.01 absorbs rounding
    // without confusing the two outcomes.
    EXPECT_NEAR(editor->windowOpacity(), GetParam().Opacity, 0.01);
}

// Either condition missing on its own must leave the window fully opaque, so each is switched off
// once while the other holds.
INSTANTIATE_TEST_SUITE_P(Options, EditorTranslucencyTest,
                         ::testing::Values(TranslucencyCase{kTrue, true, 200.0 / 255.0},
                                           TranslucencyCase{kFalse, true, 1.0},
                                           TranslucencyCase{kTrue, false, 1.0}));

}  // namespace
}  // namespace scrubwell::gui::editor_tests
