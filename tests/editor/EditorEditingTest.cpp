// The Add, Edit and Delete buttons of both halves: what each leaves in the
// table, the list box, the text boxes, the buttons and the change mark; the
// field check; full tables; coordinates that do not convert.

#include <QTest>
#include <functional>
#include <limits>

#include "EditorFixture.h"
#include "EditorTableSlots.h"

namespace scrubwell::gui::editor_tests {
namespace {

// Public wrappers, so that the function objects in Half, which stand outside the class, can fill a
// program table on a test's behalf. Rectangles and items are set together, so filling one of them
// empties the other.
class HalfHelpers : public EditorTest {
public:
    void FillProgramRectangles(int count) { SetProgramList(NumberedRectangles(count), {}); }
    void FillProgramItems(int count) { SetProgramList({}, NumberedItems(count)); }
    void FillProgramProperties(int count) { SetProgramProperties(NumberedProperties(count)); }
};

// One half of the window, so that a case runs against both halves.
struct Half {
    const char* Label;
    const char* List;
    // The name box comes first; tests rely on index 0 being the field that takes the focus back.
    std::vector<const char*> Fields;
    const char* Add;
    const char* Edit;
    const char* Remove;
    std::vector<QString> ValidEntry;  // texts for Fields
    // Has to run before the window opens, as the editor takes its rows from the program's table at
    // that moment.
    std::function<void(HalfHelpers&, int)> FillProgramList;
    // FilledSlots and SlotName read the editor's table, not the list box, so a test can compare
    // the two.
    std::function<int32_t(const frmEditor&)> FilledSlots;
    std::function<std::string(const frmEditor&, size_t)> SlotName;
};

// The coordinate boxes are listed as X1, X2, Y1, Y2, so the entry 1, 3, 2, 4 fills X1 with 1, Y1
// with 2, X2 with 3 and Y2 with 4.
const Half kRectangles{
    "Rectangles",
    "lstRectangle",
    {"txtRectangleName", "txtX1", "txtX2", "txtY1", "txtY2"},
    "mnuAddRect",
    "mnuEditRect",
    "mnuRemoveRect",
    {"New", "1", "3", "2", "4"},
    [](HalfHelpers& test, int count) { test.FillProgramRectangles(count); },
    [](const frmEditor& e) { return FilledSlotCount(e.EditorRectangleList()); },
    [](const frmEditor& e, size_t slot) { return e.EditorRectangleList()[slot].Name; },
};

const Half kItems{
    "Items",
    "lstItem",
    {"txtItemName", "txtItem"},
    "mnuAddItem",
    "mnuEditItem",
    "mnuRemoveItem",
    {"New", "i_new"},
    [](HalfHelpers& test, int count) { test.FillProgramItems(count); },
    [](const frmEditor& e) { return FilledSlotCount(e.EditorItemList()); },
    [](const frmEditor& e, size_t slot) { return e.EditorItemList()[slot].Name; },
};

// The entry has the KEY=PATTERN form because Add and Edit refuse anything else for a property, and
// the shared tests need a text that is accepted.
const Half kProperties{
    "Properties",
    "lstProperty",
    {"txtPropertyName", "txtProperty"},
    "mnuAddProperty",
    "mnuEditProperty",
    "mnuRemoveProperty",
    {"New", "TYPE=t_new"},
    [](HalfHelpers& test, int count) { test.FillProgramProperties(count); },
    [](const frmEditor& e) { return FilledSlotCount(e.EditorPropertyList()); },
    [](const frmEditor& e, size_t slot) { return e.EditorPropertyList()[slot].Name; },
};

void PrintTo(const Half& half, std::ostream* out) { *out << half.Label; }

// The first letter of the numbered entries' names: R, I or P.
std::string PrefixOf(const Half& half) { return std::string(1, half.Label[0]); }

class HalfTest : public HalfHelpers, public ::testing::WithParamInterface<Half> {
public:
    const Half& H() const { return GetParam(); }
    void OpenWith(int entries) {
        H().FillProgramList(*this, entries);
        Open();
    }
    void TypeValid() const {
        for (size_t i = 0; i < H().Fields.size(); ++i) Box(H().Fields[i])->setText(H().ValidEntry[i]);
    }
    QStringList FieldTexts() const {
        QStringList texts;
        for (const char* field : H().Fields) texts << Box(field)->text();
        return texts;
    }
    bool FieldsEmpty() const {
        for (const char* field : H().Fields) {
            if (!Box(field)->text().isEmpty()) return false;
        }
        return true;
    }
    bool EditDeleteEnabled() const { return Button(H().Edit)->isEnabled() && Button(H().Remove)->isEnabled(); }
    // Not the negation of EditDeleteEnabled: with one button enabled and the other disabled, both
    // functions return false, so either check also proves that the two agree.
    bool EditDeleteDisabled() const { return !Button(H().Edit)->isEnabled() && !Button(H().Remove)->isEnabled(); }
    // Row r shows slot r, and there are as many rows as filled slots.
    void ExpectRowsMatchSlots() const {
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next statement.
        ASSERT_EQ(List(H().List)->count(), H().FilledSlots(*editor));
        for (int r = 0; r < List(H().List)->count(); ++r) {
            EXPECT_EQ(List(H().List)->item(r)->text().toStdString(), H().SlotName(*editor, static_cast<size_t>(r)));
        }
    }
    std::vector<std::string> Names(std::initializer_list<int> numbers) const {
        std::vector<std::string> names;
        for (int n : numbers) names.push_back(PrefixOf(H()) + std::to_string(n));
        return names;
    }
    std::vector<std::string> SlotNames() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < kTableSlots; ++i) {
            if (!H().SlotName(*editor, i).empty()) names.push_back(H().SlotName(*editor, i));
        }
        return names;
    }
};

TEST_P(HalfTest, AddOnAnEmptyListFillsSlotZeroAndEmptiesTheBoxes) {
    OpenWith(0);
    TypeValid();
    Button(H().Add)->click();
    EXPECT_EQ(Rows(H().List), QStringList({"New"}));
    EXPECT_EQ(H().SlotName(*editor, 0), "New");
    EXPECT_TRUE(FieldsEmpty());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
    EXPECT_TRUE(editor->ListChanged());
    EXPECT_TRUE(EditDeleteDisabled());
    EXPECT_EQ(SelectedRow(H().List), -1);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

TEST_P(HalfTest, AddWhileARowIsSelectedAppendsAndKeepsTheSelection) {
    OpenWith(3);
    // Row 2 is the last of three, so the new entry lands in row 3 right behind the selected one,
    // and the selection must not slide along to it.
    Select(H().List, 2);
    TypeValid();
    Button(H().Add)->click();
    EXPECT_EQ(List(H().List)->count(), 4);
    EXPECT_EQ(List(H().List)->item(3)->text(), QStringLiteral("New"));
    EXPECT_EQ(SelectedRow(H().List), 2);
    EXPECT_TRUE(EditDeleteEnabled());
    EXPECT_TRUE(FieldsEmpty());
    ExpectRowsMatchSlots();

    // The boxes were emptied, so Edit at once meets the field check.
    Button(H().Edit)->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("You didn't fill out all the fields"));
    EXPECT_EQ(List(H().List)->item(2)->text().toStdString(), PrefixOf(H()) + "2");
}

TEST_P(HalfTest, EditReplacesTheSelectedRowInPlaceAndDisablesItsButtons) {
    OpenWith(3);
    Select(H().List, 1);
    TypeValid();
    Button(H().Edit)->click();
    EXPECT_EQ(Rows(H().List), QStringList({QString::fromStdString(PrefixOf(H()) + "0"), QStringLiteral("New"),
                                           QString::fromStdString(PrefixOf(H()) + "2")}));
    EXPECT_EQ(H().SlotName(*editor, 1), "New");
    // Edit differs from Add here: the boxes keep their text and the row stays selected, yet both
    // buttons go off until a row is selected again.
    EXPECT_EQ(FieldTexts(), QStringList(H().ValidEntry.begin(), H().ValidEntry.end())) << "the boxes keep the text";
    EXPECT_TRUE(EditDeleteDisabled());
    EXPECT_EQ(SelectedRow(H().List), 1) << "the selection stays";
    EXPECT_TRUE(editor->ListChanged());
    ExpectRowsMatchSlots();
}

TEST_P(HalfTest, EditThatStoresTheSameValuesStillMarksTheList) {
    OpenWith(2);
    // Selecting fills the boxes with the row's own values, so Edit writes back what is already
    // there. The mark follows the command, not a comparison of old and new.
    Select(H().List, 0);
    Button(H().Edit)->click();
    EXPECT_TRUE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

struct DeleteCase {
    int Rows;
    int Removed;
    std::vector<int> Remaining;  // numbers of the entries left, in order
};

class DeleteTest : public HalfHelpers, public ::testing::WithParamInterface<std::tuple<Half, DeleteCase>> {};

TEST_P(DeleteTest, DeleteMovesLaterSlotsUpAndLeavesNoSelection) {
    const auto& [half, row] = GetParam();
    half.FillProgramList(*this, row.Rows);
    Open();
    Select(half.List, row.Removed);
    Button(half.Remove)->click();

    QStringList expectedRows;
    for (int n : row.Remaining) expectedRows << QString::fromStdString(PrefixOf(half) + std::to_string(n));
    EXPECT_EQ(Rows(half.List), expectedRows);
    for (size_t r = 0; r < row.Remaining.size(); ++r) {
        EXPECT_EQ(half.SlotName(*editor, r), PrefixOf(half) + std::to_string(row.Remaining[r]));
    }
    // Entries move up by one, so with 3 rows slot 2 must end up blank; without that the last entry
    // would be stored twice. With a single row it is slot 0 itself.
    EXPECT_EQ(half.SlotName(*editor, static_cast<size_t>(row.Rows - 1)), "") << "the old last slot is emptied";
    EXPECT_EQ(half.FilledSlots(*editor), row.Rows - 1);
    EXPECT_EQ(SelectedRow(half.List), -1);
    for (const char* field : half.Fields) EXPECT_TRUE(Box(field)->text().isEmpty()) << field;
    EXPECT_FALSE(Button(half.Edit)->isEnabled());
    EXPECT_FALSE(Button(half.Remove)->isEnabled());
    EXPECT_EQ(editor->windowTitle(), kChangedCaption);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "no confirmation is asked";
}

void PrintTo(const DeleteCase& row, std::ostream* out) { *out << "row " << row.Removed << " of " << row.Rows; }

// Lists 0 to count - 1 without one number: AllBut(501, 250) gives 0 to 249 and 251 to 500, which
// is 500 numbers.
std::vector<int> AllBut(int count, int removed) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        if (i != removed) numbers.push_back(i);
    }
    return numbers;
}

// Three halves times seven deletions give 21 tests. The 501-row cases use a full table, where the
// last slot has no slot behind it to move up, and remove its first, middle and last entry.
INSTANTIATE_TEST_SUITE_P(Rows, DeleteTest,
                         ::testing::Combine(::testing::Values(kRectangles, kItems, kProperties),
                                            ::testing::Values(DeleteCase{3, 0, {1, 2}}, DeleteCase{3, 1, {0, 2}},
                                                              DeleteCase{3, 2, {0, 1}}, DeleteCase{1, 0, {}},
                                                              DeleteCase{501, 0, AllBut(501, 0)},
                                                              DeleteCase{501, 250, AllBut(501, 250)},
                                                              DeleteCase{501, 500, AllBut(501, 500)})),
                         [](const auto& info) {
                             const DeleteCase& row = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).Label) + "_Row" +
                                    std::to_string(row.Removed) + "Of" + std::to_string(row.Rows);
                         });

TEST_P(HalfTest, EditAndDeleteWithoutASelectedRowDoNothing) {
    OpenWith(2);
    // Selecting a row first is what enables the buttons; the load then clears the selection. The
    // two assertions further down make sure this odd state is really reached before the buttons
    // are pressed.
    Select(H().List, 0);
    // Loading empties the list boxes but leaves the buttons enabled.
    AnswerDialog(WriteListFile("other.lst", ListFileText(NumberedItems(1), NumberedRectangles(1), NumberedProperties(1))));
    Menu("mnuLoad")->trigger();
    ASSERT_TRUE(EditDeleteEnabled());
    ASSERT_EQ(SelectedRow(H().List), -1);
    TypeValid();

    Button(H().Edit)->click();
    Button(H().Remove)->click();
    EXPECT_EQ(List(H().List)->count(), 1);
    EXPECT_EQ(H().SlotName(*editor, 0), PrefixOf(H()) + "0");
    EXPECT_EQ(FieldTexts(), QStringList(H().ValidEntry.begin(), H().ValidEntry.end()));
    EXPECT_TRUE(EditDeleteEnabled());
    EXPECT_FALSE(editor->ListChanged());
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

// A full table (501 entries) refuses Add with its own message; 500 entries
// still take one more.
TEST_P(HalfTest, AddOnAFullTableIsRefusedAndChangesNothing) {
    // 501 entries occupy slots 0 to 500. Row 7 is selected so that the refusal can be seen to
    // leave selection, boxes, buttons and change mark as they were.
    OpenWith(501);
    Select(H().List, 7);
    TypeValid();
    Button(H().Add)->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked[0];
    EXPECT_EQ(box.Text, QStringLiteral("The list is full: it holds 501 entries."));
    EXPECT_EQ(box.Title, QStringLiteral("Shiz...."));
    EXPECT_EQ(box.Style(), 64);
    EXPECT_EQ(List(H().List)->count(), 501);
    EXPECT_EQ(H().SlotName(*editor, 500), PrefixOf(H()) + "500");
    EXPECT_EQ(FieldTexts(), QStringList(H().ValidEntry.begin(), H().ValidEntry.end()));
    EXPECT_EQ(SelectedRow(H().List), 7);
    EXPECT_TRUE(EditDeleteEnabled());
    EXPECT_FALSE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
}

TEST_P(HalfTest, AddFillsTheLastSlotOfATableOf500) {
    // 500 entries occupy slots 0 to 499, which leaves slot 500 as the one free place; filling it
    // must bring no message.
    OpenWith(500);
    TypeValid();
    Button(H().Add)->click();
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_EQ(List(H().List)->count(), 501);
    EXPECT_EQ(H().SlotName(*editor, 500), "New");
}

TEST_P(HalfTest, DeleteInAFullTableThenAddRefillsSlot500) {
    OpenWith(501);
    // Deleting row 0 moves the entry of slot 500 to slot 499 and empties slot 500, which the
    // following Add must find and fill.
    Select(H().List, 0);
    Button(H().Remove)->click();
    EXPECT_EQ(List(H().List)->count(), 500);
    EXPECT_EQ(H().SlotName(*editor, 500), "");
    TypeValid();
    Button(H().Add)->click();
    EXPECT_EQ(H().SlotName(*editor, 500), "New");
    ExpectRowsMatchSlots();
}

// The keyboard flow of a half: after each command the next entry can be
// typed at once, and Enter in any of its fields adds.
TEST_P(HalfTest, FocusGoesBackToTheFirstFieldAfterEachCommand) {
    OpenWith(2);
    QWidget* first = Box(H().Fields[0]);
    // The commands run in this order on one window and build on each other: the list grows from
    // two rows to three, has row 0 replaced, then loses row 1 and is back at two.
    const std::vector<std::function<void()>> commands = {
        [&] {
            TypeValid();
            // click() does not move the focus by itself. Putting it on the button first makes the
            // check fail unless the command really sends it back to the name box.
            Button(H().Add)->setFocus();
            Button(H().Add)->click();
        },
        [&] {
            Select(H().List, 0);
            Button(H().Edit)->setFocus();
            Button(H().Edit)->click();
        },
        [&] {
            Select(H().List, 1);
            // The preceding Edit disabled the buttons, and click() on a disabled button does
            // nothing, so the selection must have enabled Delete again.
            ASSERT_TRUE(Button(H().Remove)->isEnabled());
            Button(H().Remove)->setFocus();
            Button(H().Remove)->click();
        },
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        commands[i]();
        EXPECT_EQ(editor->focusWidget(), first) << "after command " << i;
    }
    EXPECT_EQ(List(H().List)->count(), 2) << "added one, deleted one";
}

TEST_P(HalfTest, EnterInAnyFieldOfTheHalfPressesItsAdd) {
    OpenWith(0);
    // Compared as std::string because comparing two const char pointers would compare addresses.
    // For Properties the two names become lstItem and lstRectangle, for Items lstRectangle and
    // lstProperty.
    const char* otherList = H().List == std::string("lstItem") ? "lstRectangle" : "lstItem";
    const char* thirdList = H().List == std::string("lstProperty") ? "lstRectangle" : "lstProperty";
    int added = 0;
    for (const char* field : H().Fields) {
        // The boxes are refilled in every round because a successful Add empties them. The name is
        // then overwritten with the name of the field that gets the key, for example From txtX1,
        // so that the new row shows which press added it.
        TypeValid();
        Box(H().Fields[0])->setText(QStringLiteral("From %1").arg(QLatin1String(field)));
        QTest::keyClick(Box(field), Qt::Key_Return);
        ++added;
        ASSERT_EQ(List(H().List)->count(), added) << field;
        EXPECT_EQ(Rows(H().List).last(), QStringLiteral("From %1").arg(QLatin1String(field)));
        EXPECT_TRUE(FieldsEmpty());
    }
    EXPECT_EQ(List(otherList)->count(), 0) << "the other halves are not touched";
    EXPECT_EQ(List(thirdList)->count(), 0);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());

    QTest::keyClick(Box(H().Fields[0]), Qt::Key_Enter);  // empty fields: the usual notice
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("You didn't fill out all the fields"));
}

INSTANTIATE_TEST_SUITE_P(Halves, HalfTest, ::testing::Values(kRectangles, kItems, kProperties),
                         [](const auto& info) { return std::string(info.param.Label); });

// Each required field left empty, for Add and for Edit.
struct EmptyFieldCase {
    Half WhichHalf;
    size_t EmptyField;
    bool Edit;
};

void PrintTo(const EmptyFieldCase& row, std::ostream* out) {
    *out << (row.Edit ? "Edit, " : "Add, ") << row.WhichHalf.Fields[row.EmptyField] << " empty";
}

class FieldCheckTest : public HalfHelpers, public ::testing::WithParamInterface<EmptyFieldCase> {};

TEST_P(FieldCheckTest, AnEmptyFieldShowsTheMessageAndChangesNothing) {
    const EmptyFieldCase& row = GetParam();
    const Half& half = row.WhichHalf;
    half.FillProgramList(*this, 2);
    Open();
    // Selection comes before typing, because selecting a row fills the boxes and would overwrite
    // the prepared texts.
    if (row.Edit) Select(half.List, 1);
    for (size_t i = 0; i < half.Fields.size(); ++i) {
        Box(half.Fields[i])->setText(i == row.EmptyField ? QString() : half.ValidEntry[i]);
    }
    // True in the Edit cases, where a row was selected, and false in the Add cases; the refusal
    // must not change it either way.
    const bool buttonsBefore = Button(half.Edit)->isEnabled();

    Button(row.Edit ? half.Edit : half.Add)->click();

    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked[0];
    EXPECT_EQ(box.Text, QStringLiteral("You didn't fill out all the fields"));
    EXPECT_EQ(box.Title, QStringLiteral("Shiz...."));
    EXPECT_EQ(box.Style(), 64);
    EXPECT_EQ(Rows(half.List), QStringList({QString::fromStdString(PrefixOf(half) + "0"),
                                            QString::fromStdString(PrefixOf(half) + "1")}));
    EXPECT_EQ(half.SlotName(*editor, 1), PrefixOf(half) + "1");
    EXPECT_EQ(half.FilledSlots(*editor), 2);
    for (size_t i = 0; i < half.Fields.size(); ++i) {
        EXPECT_EQ(Box(half.Fields[i])->text(), i == row.EmptyField ? QString() : half.ValidEntry[i]);
    }
    EXPECT_EQ(Button(half.Edit)->isEnabled(), buttonsBefore);
    EXPECT_EQ(SelectedRow(half.List), row.Edit ? 1 : -1);
    EXPECT_FALSE(editor->ListChanged());
    EXPECT_EQ(editor->windowTitle(), kPlainCaption);
}

// The halves have 5, 2 and 2 fields, and each is left empty once for Add and once for Edit, which
// makes 18 cases.
std::vector<EmptyFieldCase> EmptyFieldCases() {
    std::vector<EmptyFieldCase> cases;
    for (const Half& half : {kRectangles, kItems, kProperties}) {
        for (size_t field = 0; field < half.Fields.size(); ++field) {
            cases.push_back({half, field, false});
            cases.push_back({half, field, true});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldCheckTest, ::testing::ValuesIn(EmptyFieldCases()), [](const auto& info) {
    // The control name is enough to tell the halves apart, as no field name occurs in two of them:
    // Edit_txtX1 or Add_txtItem, for example.
    return std::string(info.param.Edit ? "Edit_" : "Add_") + info.param.WhichHalf.Fields[info.param.EmptyField];
});

TEST_F(EditorTest, BlankTextsPassTheFieldCheck) {
    Open();
    // The check asks whether a box is empty, without trimming, so one blank counts as filled and
    // is stored unchanged.
    TypeRectangle(" ", "1", "2", "3", "4");
    Button("mnuAddRect")->click();
    TypeItem(" ", "  ");
    Button("mnuAddItem")->click();
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_EQ(Rows("lstRectangle"), QStringList({" "}));
    EXPECT_EQ(editor->EditorRectangleList()[0].Name, " ");
    EXPECT_EQ(editor->EditorItemList()[0], Item(" ", "  "));
}

TEST_F(EditorTest, NamesNeedNotBeUniqueAndBoundsMayBeReversed) {
    Open();
    for (int i = 0; i < 2; ++i) {
        // The third and fourth numbers are smaller than the first and second. They are stored in
        // the typed order and not swapped, and a second row of the same name is added as its own
        // entry.
        TypeRectangle("Same", "500", "600", "100", "-100");
        Button("mnuAddRect")->click();
    }
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()),
              std::vector<FilterRectangle>({Rect("Same", 500, 600, 100, -100), Rect("Same", 500, 600, 100, -100)}));
}

TEST_F(EditorTest, AnItemCodeIsStoredAsTypedAndShownAgain) {
    Open();
    TypeItem("Torch", "  i_torch  ");
    Button("mnuAddItem")->click();
    EXPECT_EQ(editor->EditorItemList()[0], Item("Torch", "  i_torch  "));
    EXPECT_EQ(Rows("lstItem"), QStringList({"Torch"})) << "the code is not shown in the list";
    Select("lstItem", 0);
    EXPECT_EQ(Box("txtItem")->text(), QStringLiteral("  i_torch  "));
}

struct CoordinateCase {
    const char* Typed;
    int32_t Stored;
};

class CoordinateConversionTest : public EditorTest, public ::testing::WithParamInterface<CoordinateCase> {};

// Add puts the text in the first and fourth coordinate, Edit in the second and third, so all four
// are converted once, and the zeros would reveal a mix-up of boxes.
TEST_P(CoordinateConversionTest, AddAndEditStoreTheRoundedNumber) {
    const CoordinateCase& row = GetParam();
    const QString typed = QString::fromLatin1(row.Typed);
    Open();
    TypeRectangle("Added", typed, "0", "0", typed);
    Button("mnuAddRect")->click();
    EXPECT_EQ(editor->EditorRectangleList()[0], Rect("Added", row.Stored, 0, 0, row.Stored));

    Select("lstRectangle", 0);
    TypeRectangle("Edited", "0", typed, typed, "0");
    Button("mnuEditRect")->click();
    EXPECT_EQ(editor->EditorRectangleList()[0], Rect("Edited", 0, row.Stored, row.Stored, 0));
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

// Halves go to the even neighbour: 12.5 becomes 12, 13.5 becomes 14 and -2.5 becomes -2. Blanks
// around the number and a plus sign are accepted, and the last two texts are the limits of a
// 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Texts, CoordinateConversionTest,
                         ::testing::Values(CoordinateCase{"12.5", 12}, CoordinateCase{"13.5", 14},
                                           CoordinateCase{"-2.5", -2}, CoordinateCase{"-7", -7},
                                           CoordinateCase{" 250 ", 250}, CoordinateCase{"+8", 8},
                                           CoordinateCase{"2147483647", std::numeric_limits<int32_t>::max()},
                                           CoordinateCase{"-2147483648", std::numeric_limits<int32_t>::min()}));

struct BadCoordinateCase {
    const char* Typed;
    size_t Box;  // 0..3: txtX1, txtY1, txtX2, txtY2
    bool Edit;
};

class BadCoordinateTest : public EditorTest, public ::testing::WithParamInterface<BadCoordinateCase> {};

// A coordinate that is not a 32-bit whole number is refused before anything
// changes, so a row never exists without its full slot.
TEST_P(BadCoordinateTest, IsRefusedWithItsOwnMessageAndChangesNothing) {
    const BadCoordinateCase& row = GetParam();
    SetProgramList({Rect("Kept", 1, 2, 3, 4)}, {});
    Open();
    if (row.Edit) Select("lstRectangle", 0);
    QStringList coordinates = {"10", "20", "30", "40"};
    // One of four valid numbers is replaced: with Box 2 and 2147483648 the typed coordinates are
    // 10, 20, 2147483648 and 40. The other three stay valid, so the refusal can come from this one
    // alone.
    coordinates[static_cast<qsizetype>(row.Box)] = QString::fromLatin1(row.Typed);
    TypeRectangle("Typed", coordinates[0], coordinates[1], coordinates[2], coordinates[3]);

    Button(row.Edit ? "mnuEditRect" : "mnuAddRect")->click();

    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("Coordinates must be whole numbers."));
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Title, QStringLiteral("Shiz...."));
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Style(), 64);
    EXPECT_EQ(Rows("lstRectangle"), QStringList({"Kept"}));
    EXPECT_EQ(UsedPart(editor->EditorRectangleList()), std::vector<FilterRectangle>({Rect("Kept", 1, 2, 3, 4)}));
    EXPECT_EQ(Box("txtRectangleName")->text(), QStringLiteral("Typed"));
    // A successful Edit would have disabled the button, so in the Edit cases it must still be
    // enabled; in the Add cases no row was selected.
    EXPECT_EQ(Button("mnuEditRect")->isEnabled(), row.Edit);
    EXPECT_FALSE(editor->ListChanged());
}

// 2147483648 and -2147483649 lie one step outside the 32-bit range. Three blanks pass the field
// check but hold no number, and a blank inside, as in 12 34, is refused although blanks around a
// number are fine.
INSTANTIATE_TEST_SUITE_P(Texts, BadCoordinateTest,
                         ::testing::Values(BadCoordinateCase{"abc", 0, false}, BadCoordinateCase{"   ", 1, false},
                                           BadCoordinateCase{"2147483648", 2, false},
                                           BadCoordinateCase{"-2147483649", 3, false},
                                           BadCoordinateCase{"12 34", 0, true}, BadCoordinateCase{"x1", 3, true},
                                           BadCoordinateCase{"99999999999", 1, true}));

// The empty-field check comes first.
TEST_F(EditorTest, AnEmptyFieldIsToldBeforeABadCoordinate) {
    Open();
    // The entry has both faults at once, a text that is no number and an empty box. Exactly one
    // message may appear.
    TypeRectangle("Typed", "abc", "", "3", "4");
    Button("mnuAddRect")->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("You didn't fill out all the fields"));
}

// A property entry is KEY=PATTERN: a KEY of one or more characters without a
// blank before the first '='; the pattern, the rest, may be empty. What
// passes is stored and shown again exactly as typed.
struct EntryCase {
    const char* Typed;
    bool Accepted;
};

void PrintTo(const EntryCase& row, std::ostream* out) { *out << '"' << row.Typed << '"'; }

class PropertyEntryTest : public EditorTest, public ::testing::WithParamInterface<std::tuple<EntryCase, bool>> {};

TEST_P(PropertyEntryTest, AddAndEditTakeOnlyKeyEqualsPattern) {
    const auto& [row, edit] = GetParam();
    const QString typed = QString::fromLatin1(row.Typed);
    SetProgramProperties({Prop("Kept", "TYPE=t_kept")});
    Open();
    if (edit) Select("lstProperty", 0);
    TypeProperty(QStringLiteral("Typed"), typed);

    Button(edit ? "mnuEditProperty" : "mnuAddProperty")->click();

    if (row.Accepted) {
        EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
        // Edit replaces the one entry there was, so one is expected; Add puts the new entry behind
        // it, so two are.
        const std::vector<FilterProperty> expected =
            edit ? std::vector<FilterProperty>{Prop("Typed", row.Typed)}
                 : std::vector<FilterProperty>{Prop("Kept", "TYPE=t_kept"), Prop("Typed", row.Typed)};
        EXPECT_EQ(UsedPart(editor->EditorPropertyList()), expected);
        EXPECT_TRUE(editor->ListChanged());
        // The changed entry is the last in either case: index 0 after Edit, index 1 after Add. Add
        // emptied the boxes, so for it the text must come back from the table.
        Select("lstProperty", static_cast<int>(expected.size()) - 1);
        EXPECT_EQ(Box("txtProperty")->text(), typed) << "shown again as typed";
        return;
    }
    // From here on the entry was refused: the list, the table, the boxes, the buttons and the
    // change mark must all be as before the click.
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked[0];
    EXPECT_EQ(box.Text, QStringLiteral("A property reads KEY=PATTERN: a key without blanks, then = and the pattern."));
    EXPECT_EQ(box.Title, QStringLiteral("Shiz...."));
    EXPECT_EQ(box.Style(), 64);
    EXPECT_EQ(Rows("lstProperty"), QStringList({"Kept"}));
    EXPECT_EQ(UsedPart(editor->EditorPropertyList()), std::vector<FilterProperty>({Prop("Kept", "TYPE=t_kept")}));
    EXPECT_EQ(Box("txtPropertyName")->text(), QStringLiteral("Typed"));
    EXPECT_EQ(Box("txtProperty")->text(), typed);
    EXPECT_EQ(Button("mnuEditProperty")->isEnabled(), edit);
    EXPECT_FALSE(editor->ListChanged());
}

// Twelve entries times two buttons give 24 tests. MORE=a=b passes because the first = ends the key
// and the rest is pattern. =t_corpse has no key, TYPE has no =, and in TYPE =x the blank falls
// inside the key part. Three blanks are not empty, so they reach this check and fail it.
INSTANTIATE_TEST_SUITE_P(
    Entries, PropertyEntryTest,
    ::testing::Combine(::testing::Values(EntryCase{"TYPE=t_corpse", true}, EntryCase{"type=T_CORPSE", true},
                                         EntryCase{"COLOR=", true}, EntryCase{"NAME=*", true},
                                         EntryCase{"MORE=a=b", true}, EntryCase{"NAME= two words ", true},
                                         EntryCase{"=t_corpse", false}, EntryCase{"TYPE", false},
                                         EntryCase{" TYPE=t_corpse", false}, EntryCase{"MY KEY=x", false},
                                         EntryCase{"TYPE =x", false}, EntryCase{"   ", false}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, which the entries do not keep
        // to, so the running index is used, as in Add_0.
        return std::string(std::get<1>(info.param) ? "Edit_" : "Add_") + std::to_string(info.index);
    });

// The empty-field check comes first here too.
TEST_F(EditorTest, AnEmptyNameIsToldBeforeABadPropertyEntry) {
    Open();
    // The entry has no =, so it would be refused as well; the single message must be that of the
    // field check.
    TypeProperty(QString(), QStringLiteral("no equals sign"));
    Button("mnuAddProperty")->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked[0].Text, QStringLiteral("You didn't fill out all the fields"));
}

}  // namespace
}  // namespace scrubwell::gui::editor_tests
