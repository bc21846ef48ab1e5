// The main window as its layout table describes it: every control where the
// table puts it, with its caption, its start state, the keyboard order and
// the menus.

#include <QAbstractButton>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "AccessKeys.h"
#include "MainWindowFixture.h"
#include "SmallScreen.h"

namespace scrubwell::gui::window_tests {
namespace {

// Compares the built window with tables of what it should hold. The placement table feeds one test
// per control and also the check that siblings do not overlap, so a new row is covered by both.
// The other tests read the start state, the focus chain, the access keys and the menus from a
// freshly opened window. Controls are looked up by object name, which ties the rows to the
// widgets.
struct Placement {
    const char* Name;
    const char* Inside;  // the parent control's name
    // Left and Top count from the parent's corner, not the window's. 15 twips make one pixel, so a
    // width of 3855 is 257 pixels; the values here are multiples of 15, so the division loses
    // nothing.
    int Left, Top, Width, Height;  // twips
    // Null means the caption is not checked, as for the log box; an empty string is checked and
    // must match an empty text.
    const char* Caption;
};

const Placement kPlacements[] = {
    {"frmRectangle", "clientArea", 120, 600, 3855, 975, "Rectangle Settings"},
    {"chkRectangles", "frmRectangle", 120, 240, 1695, 255, "Filter Rectangles"},
    {"optRectangleIn", "frmRectangle", 120, 600, 1335, 255, "In Rectangle"},
    {"optRectangleNotIn", "frmRectangle", 1920, 600, 1575, 255, "Not In Rectangle"},
    {"frmItems", "clientArea", 120, 1680, 3855, 1095, "Item Settings"},
    {"chkItems", "frmItems", 120, 240, 1215, 255, "Filter Items"},
    {"optItemIn", "frmItems", 120, 600, 1095, 255, "Equal To"},
    {"optItemNotIn", "frmItems", 1200, 600, 1095, 255, "Not Equal"},
    {"frmFacet", "clientArea", 120, 2880, 3855, 1335, "Facet Settings"},
    {"chkFacet", "frmFacet", 120, 240, 2415, 255, "Filter Faucets"},
    {"optFacetIn", "frmFacet", 120, 600, 1095, 255, "In Facet"},
    {"optFacetNotIn", "frmFacet", 1440, 600, 1335, 255, "Not in Facet"},
    {"mnuFaucetText", "frmFacet", 120, 960, 1215, 255, "Facet Number:"},
    {"txtFacet", "frmFacet", 1440, 960, 1095, 285, ""},
    {"frmProperties", "clientArea", 120, 4320, 3855, 975, "Property Settings"},
    {"chkProperties", "frmProperties", 120, 240, 1695, 255, "Filter Properties"},
    {"optPropertyIn", "frmProperties", 120, 600, 1095, 255, "Equal To"},
    {"optPropertyNotIn", "frmProperties", 1440, 600, 1335, 255, "Not Equal To"},
    {"lblInfo", "clientArea", 480, 240, 3135, 255, "(Pacing like a mindless robot)"},
    {"txtInfo", "clientArea", 4200, 120, 3015, 3975, nullptr},
    {"cmdEditor", "clientArea", 4200, 4320, 2895, 375, "Rec&tangle and Item List Editor"},
    {"cmdRun", "clientArea", 4200, 4800, 855, 375, "&Run"},
    {"cmdHalt", "clientArea", 5280, 4800, 735, 375, "&Halt"},
    {"cmdExit", "clientArea", 6240, 4800, 855, 375, "E&xit"},
};

// Returns the raw text, with the & of an access key still in it, so the table has to spell it the
// same way. Check boxes, radio buttons and push buttons share the first branch through their base
// class. A control of another kind gives an empty string.
QString CaptionOf(const QWidget& control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&control)) return frame->title();
    if (auto* box = qobject_cast<const QLineEdit*>(&control)) return box->text();
    return QString();
}

class PlacementTest : public MainWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, ControlSitsWhereTheTableSaysWithItsCaption) {
    const Placement& row = GetParam();
    Open();
    auto* control = Find<QWidget>(row.Name);
    // The parent is dereferenced next, so a control without one has to end the test here.
    ASSERT_NE(control->parentWidget(), nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.Inside));
    EXPECT_EQ(control->geometry(), QRect(row.Left / 15, row.Top / 15, row.Width / 15, row.Height / 15));
    if (row.Caption != nullptr) {
        EXPECT_EQ(CaptionOf(*control), QString::fromLatin1(row.Caption));
    }
}

// Each row becomes a case named after its control, so a name may appear once in the table.
INSTANTIATE_TEST_SUITE_P(MainWindow, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, WindowHasFixedClientAreaCaptionAndTimer) {
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scrubwell"));
    // In pixels 489 by 361.
    EXPECT_EQ(Find<QWidget>("clientArea")->size(), QSize(7335 / 15, 5415 / 15));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window must not be resizable";
    EXPECT_GT(window->height(), 5415 / 15) << "the menu bar lies outside the client area";
    EXPECT_TRUE(fakes::FitsSmallScreen(window->size())) << window->width() << "x" << window->height();
    auto* timer = Find<QTimer>("Timer1");
    // In milliseconds: the 250 ticks between two idle remarks take about 25 seconds.
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
}

// Every control lies whole inside its parent and clear of its neighbours,
// so nothing is cut off or hidden. The table's own item options share one
// 15-twip column, a seam of one pixel, which hides nothing.
TEST_F(MainWindowTest, EveryControlLiesInsideItsParentAndClearOfTheOthers) {
    Open();
    for (const Placement& row : kPlacements) {
        const auto* control = Find<QWidget>(row.Name);
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << row.Name;
        for (const Placement& other : kPlacements) {
            // Geometry is relative to the parent, so just controls with the same parent can be
            // compared. The string_view makes this a comparison of the text; two plain char
            // pointers would be compared by address.
            if (&other == &row || std::string_view(other.Inside) != row.Inside) continue;
            const QRect shared = control->geometry().intersected(Find<QWidget>(other.Name)->geometry());
            // In pixels the item options span 8 to 80 and 80 to 152, so they share column 80, a
            // width of 1. The allowance holds for any pair of siblings but covers width alone: an
            // overlap one pixel high and several wide still fails.
            EXPECT_TRUE(shared.isEmpty() || shared.width() <= 1) << row.Name << " overlaps " << other.Name;
        }
    }
}

TEST_F(MainWindowTest, FreshStartHasEveryGroupOffAndTheButtonsOn) {
    Open();
    for (const char* name : {"chkRectangles", "chkItems", "chkFacet", "chkProperties"}) {
        EXPECT_EQ(Find<QCheckBox>(name)->checkState(), Qt::Unchecked) << name;
    }
    for (const char* name : {"optRectangleIn", "optRectangleNotIn", "optItemIn", "optItemNotIn", "optFacetIn",
                             "optFacetNotIn", "optPropertyIn", "optPropertyNotIn"}) {
        EXPECT_FALSE(Find<QRadioButton>(name)->isEnabled()) << name;
        // Neither option of a pair is chosen at first. The choice appears when the group's box is
        // first checked, so a test must not expect one before that.
        EXPECT_FALSE(Find<QRadioButton>(name)->isChecked()) << name;
    }
    EXPECT_FALSE(Find<QLineEdit>("txtFacet")->isEnabled());
    for (const char* name : {"cmdEditor", "cmdRun", "cmdHalt", "cmdExit"}) {
        auto* button = Find<QPushButton>(name);
        EXPECT_TRUE(button->isEnabled()) << name;
        // A default button would be pressed by Enter while the focus is elsewhere.
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name << " must not be a default button";
    }
    auto* log = Find<StatusTextBox>("txtInfo");
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "the log is never trimmed";
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Lines wrap at the width of the box, and a long path without blanks may break inside a word;
    // with the horizontal bar switched off, text that did not wrap would be out of reach.
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(log->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(state.IdleFlag, kTrue);
}

TEST_F(MainWindowTest, TabKeyVisitsTheControlsInTableOrder) {
    Open();
    // This order differs from kPlacements: the log box comes first, and txtFacet comes last
    // although it sits in the facet frame.
    const QStringList expected = {"txtInfo",       "chkRectangles", "optRectangleIn",   "optRectangleNotIn",
                                  "chkItems",      "optItemIn",     "optItemNotIn",     "chkFacet",
                                  "optFacetIn",    "optFacetNotIn", "chkProperties",    "optPropertyIn",
                                  "optPropertyNotIn", "cmdEditor",  "cmdRun",           "cmdHalt",
                                  "cmdExit",       "txtFacet"};
    QStringList visited;
    // The focus chain is a ring, so the walk can start at the first expected control and ends when
    // it comes round again or has found as many names as expected.
    QWidget* current = Find<QWidget>("txtInfo");
    do {
        // The chain also holds widgets that Tab does not stop at and inner parts of controls,
        // which are passed over. The policy does not depend on being enabled, so the options
        // disabled at start are still counted.
        if ((current->focusPolicy() & Qt::TabFocus) && expected.contains(current->objectName())) {
            visited << current->objectName();
        }
        current = current->nextInFocusChain();
    } while (current != Find<QWidget>("txtInfo") && visited.size() < expected.size());
    EXPECT_EQ(visited, expected);
}

// Alt+letter reaches one control. "&Halt" and the Help menu share H, and the
// menu gives its key up while a run is going (see WindowRunHost).
TEST_F(MainWindowTest, NoTwoControlsShareAnAccessKey) {
    Open();
    for (const auto& [key, owners] : fakes::AccessKeysOf(*window)) {
        // H may have two owners for the reason given above; a third would fail. The continue keeps
        // this key from the stricter check below.
        if (key == QLatin1Char('H')) {
            EXPECT_LE(owners.size(), 2u);
            continue;
        }
        EXPECT_EQ(owners.size(), 1u) << "Alt+" << QString(key).toStdString() << " is held by "
                                     << QStringList(owners.begin(), owners.end()).join(", ").toStdString();
    }
}

struct MenuEntry {
    const char* Name;
    const char* Caption;  // "-" for a separator
    // Defaults to false so that a row names it just where an entry starts checked, as the one for
    // mnuContentsFollow does.
    bool CheckedAtStart = false;
};

struct MenuRow {
    const char* Root;
    const char* Caption;
    std::vector<MenuEntry> Entries;
};

class MenuTest : public MainWindowTest, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(MenuTest, MenuHoldsItsEntriesInOrder) {
    const MenuRow& row = GetParam();
    Open();
    auto* menu = Find<QMenu>(row.Root);
    EXPECT_EQ(menu->title(), QString::fromLatin1(row.Caption));
    EXPECT_TRUE(window->menuBar()->actions().contains(menu->menuAction()));
    const QList<QAction*> actions = menu->actions();
    // Must stop the test on a mismatch: the loop runs over the actions and indexes Entries with
    // the same number, so an extra action would read past the end.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(row.Entries.size()));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto& [name, caption, checked] = row.Entries[static_cast<size_t>(i)];
        // Adds the entry's name to a failure message, which would otherwise not tell which turn of
        // the loop failed.
        SCOPED_TRACE(name);
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(name));
        // A separator is recognised by its kind, so the "-" in the table is a marker and is not
        // compared with the action's text.
        if (std::string_view(caption) == "-") {
            EXPECT_TRUE(actions[i]->isSeparator());
        } else {
            EXPECT_EQ(actions[i]->text(), QString::fromLatin1(caption));
        }
        // Entries carry no key combination of their own; the & in a caption is an access key and
        // does not count as a shortcut.
        EXPECT_TRUE(actions[i]->shortcut().isEmpty());
        // An action that cannot be checked reports false, so plain commands and separators pass
        // with the default.
        EXPECT_EQ(actions[i]->isChecked(), checked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, MenuTest,
    ::testing::Values(MenuRow{"mnuFileRoot",
                              "&File",
                              {{"mnuLoadList", "L&oad a List"},
                               {"mnuBreak002", "-"},
                               {"mnuLoad", "&File to Read"},
                               {"mnuSave", "&Save Output As"},
                               {"mnuSaveRemoved", "Save R&emoved Objects As..."},
                               {"mnuBreak003", "-"},
                               {"mnuRun", "&Run"},
                               {"mnuPreview", "Pre&view"},
                               {"mnuLastReport", "View the &Last Report"},
                               {"mnuBreak01", "-"},
                               {"mnuExit", "E&xit"}}},
                      MenuRow{"mnuMiscRoot",
                              "Misc",
                              {{"mnuTranslucent", "Translucency"},
                               {"mnuContentsFollow", "Contents &Follow Their Holder", true}}},
                      MenuRow{"mnuHelpRoot", "&Help", {{"mnuHelp", "Help"}, {"mnuBreak02", "-"}, {"mnuAbout", "&About"}}}),
    [](const auto& info) { return std::string(info.param.Root); });

}  // namespace
}  // namespace scrubwell::gui::window_tests
