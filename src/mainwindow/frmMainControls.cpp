// The main window's controls and menus, placed as its layout table gives them.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "IdleChatter.h"
#include "StatusTextBox.h"
#include "Twips.h"
#include "WindowLayout.h"
#include "WindowRunHost.h"
#include "frmMain.h"

namespace scrubwell::gui {

namespace {

// The property group sits under the three others with the gap they keep; the
// window grows by its height and that gap (1080 twips), the log grows with it
// and the buttons under the log move down by as much.
constexpr QSize kClientArea = TwipsSize(7335, 5415);
// In milliseconds, so an idle or running window gets about ten ticks a second, each of which may
// replace the text of lblInfo.
constexpr int kTimerIntervalMs = 100;

// Works for any control whose constructor takes a text and then a parent. The parent owns the
// result, and the geometry is relative to that parent, so a control inside a group box is placed
// from the corner of the box and not of the window.
template <typename Control>
Control* Place(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* control = new Control(caption, parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// The menu owns the action and appends it, so the order of the calls in BuildMenus is the order on
// screen.
QAction* Entry(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void Separator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); }

// The menu and the action that stands for it in the bar carry the same object name; a lookup by
// name has to give the type as well to tell them apart.
QMenu* Root(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

// Has to run before the rest of the constructor: the control pointers are null until here, and
// SetTabOrder, the RunControls copy and ConnectEvents all use them.
void frmMain::BuildControls() {
    setFont(DialogFont());
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    // A plain QWidget has no size hint of its own. This fixed size is what the constructor's
    // SetFixedSize constraint works from when it sizes the window around the client area and the
    // menu bar.
    client->setFixedSize(kClientArea);
    setCentralWidget(client);

    frmRectangle =
        Place<QGroupBox>(client, "frmRectangle", QStringLiteral("Rectangle Settings"), TwipsRect(120, 600, 3855, 975));
    chkRectangles = Place<QCheckBox>(frmRectangle, "chkRectangles", QStringLiteral("Filter Rectangles"),
                                     TwipsRect(120, 240, 1695, 255));
    // Radio buttons exclude each other among siblings only, so each pair needs its own group box
    // as parent; under one shared parent, choosing an item option would clear the rectangle
    // option. Neither button starts checked: ApplyFilterGroupRule selects the first when the group
    // is switched on.
    optRectangleIn = Place<QRadioButton>(frmRectangle, "optRectangleIn", QStringLiteral("In Rectangle"),
                                         TwipsRect(120, 600, 1335, 255));
    optRectangleNotIn = Place<QRadioButton>(frmRectangle, "optRectangleNotIn", QStringLiteral("Not In Rectangle"),
                                            TwipsRect(1920, 600, 1575, 255));

    frmItems = Place<QGroupBox>(client, "frmItems", QStringLiteral("Item Settings"), TwipsRect(120, 1680, 3855, 1095));
    chkItems = Place<QCheckBox>(frmItems, "chkItems", QStringLiteral("Filter Items"), TwipsRect(120, 240, 1215, 255));
    optItemIn = Place<QRadioButton>(frmItems, "optItemIn", QStringLiteral("Equal To"), TwipsRect(120, 600, 1095, 255));
    optItemNotIn =
        Place<QRadioButton>(frmItems, "optItemNotIn", QStringLiteral("Not Equal"), TwipsRect(1200, 600, 1095, 255));

    frmFacet = Place<QGroupBox>(client, "frmFacet", QStringLiteral("Facet Settings"), TwipsRect(120, 2880, 3855, 1335));
    chkFacet = Place<QCheckBox>(frmFacet, "chkFacet", QStringLiteral("Filter Faucets"), TwipsRect(120, 240, 2415, 255));
    optFacetIn =
        Place<QRadioButton>(frmFacet, "optFacetIn", QStringLiteral("In Facet"), TwipsRect(120, 600, 1095, 255));
    optFacetNotIn =
        Place<QRadioButton>(frmFacet, "optFacetNotIn", QStringLiteral("Not in Facet"), TwipsRect(1440, 600, 1335, 255));
    mnuFaucetText =
        Place<QLabel>(frmFacet, "mnuFaucetText", QStringLiteral("Facet Number:"), TwipsRect(120, 960, 1215, 255));
    // For a line edit the caption argument is its starting content, hence the empty string.
    txtFacet = Place<QLineEdit>(frmFacet, "txtFacet", QString(), TwipsRect(1440, 960, 1095, 285));

    // The facet group ends at 2880 + 1335 = 4215, and the usual gap of 105 gives 4320. This group
    // then ends at 5295, which leaves 120 of the client height of 5415 as the bottom margin.
    frmProperties = Place<QGroupBox>(client, "frmProperties", QStringLiteral("Property Settings"),
                                     TwipsRect(120, 4320, 3855, 975));
    chkProperties = Place<QCheckBox>(frmProperties, "chkProperties", QStringLiteral("Filter Properties"),
                                     TwipsRect(120, 240, 1695, 255));
    optPropertyIn = Place<QRadioButton>(frmProperties, "optPropertyIn", QStringLiteral("Equal To"),
                                        TwipsRect(120, 600, 1095, 255));
    optPropertyNotIn = Place<QRadioButton>(frmProperties, "optPropertyNotIn", QStringLiteral("Not Equal To"),
                                           TwipsRect(1440, 600, 1335, 255));

    lblInfo = Place<QLabel>(client, "lblInfo", FirstInfoLine(), TwipsRect(480, 240, 3135, 255));
    // Created with a parent alone, while Place would pass a caption first, so name and geometry
    // are set by hand.
    txtInfo = new StatusTextBox(client);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setGeometry(TwipsRect(4200, 120, 3015, 3975));

    cmdEditor = Place<QPushButton>(client, "cmdEditor", QStringLiteral("Rec&tangle and Item List Editor"),
                                   TwipsRect(4200, 4320, 2895, 375));
    cmdRun = Place<QPushButton>(client, "cmdRun", QStringLiteral("&Run"), TwipsRect(4200, 4800, 855, 375));
    cmdHalt = Place<QPushButton>(client, "cmdHalt", QStringLiteral("&Halt"), TwipsRect(5280, 4800, 735, 375));
    cmdExit = Place<QPushButton>(client, "cmdExit", QStringLiteral("E&xit"), TwipsRect(6240, 4800, 855, 375));
    // With no default button, Enter typed in another control, such as txtFacet, does not start a
    // run or exit.
    for (QPushButton* button : {cmdEditor, cmdRun, cmdHalt, cmdExit}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Matches the unchecked boxes. The toggled signal comes only with a change, so
    // ApplyFilterGroupRule does not run for the starting state and it must be set here.
    for (QRadioButton* option : {optRectangleIn, optRectangleNotIn, optItemIn, optItemNotIn, optFacetIn, optFacetNotIn,
                                 optPropertyIn, optPropertyNotIn}) {
        option->setEnabled(false);
    }
    txtFacet->setEnabled(false);

    // Only prepared here. The constructor starts it as its last step, because Timer1_Timer reads
    // counts through run_, which does not exist yet.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerIntervalMs);
}

// Must come before the RunControls copy, ConnectEvents and Form_Load, which all use these actions
// or menus.
void frmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The underlined letters in this menu are O, F, S, E, R, V, L and X, all different; a new
    // entry needs a letter outside that set.
    mnuFileRoot = Root(bar, "mnuFileRoot", QStringLiteral("&File"));
    mnuLoadList = Entry(mnuFileRoot, "mnuLoadList", QStringLiteral("L&oad a List"));
    Separator(mnuFileRoot, "mnuBreak002");
    mnuLoad = Entry(mnuFileRoot, "mnuLoad", QStringLiteral("&File to Read"));
    mnuSave = Entry(mnuFileRoot, "mnuSave", QStringLiteral("&Save Output As"));
    // "&Run" below holds the R: two entries on one key would only move between them.
    mnuSaveRemoved = Entry(mnuFileRoot, "mnuSaveRemoved", QStringLiteral("Save R&emoved Objects As..."));
    Separator(mnuFileRoot, "mnuBreak003");
    mnuRun = Entry(mnuFileRoot, "mnuRun", QStringLiteral("&Run"));
    mnuPreview = Entry(mnuFileRoot, "mnuPreview", QStringLiteral("Pre&view"));
    mnuLastReport = Entry(mnuFileRoot, "mnuLastReport", QStringLiteral("View the &Last Report"));
    // KeepLastReport enables it, and only cmdRun_Click calls that, so a completed preview leaves
    // the entry as it was.
    mnuLastReport->setEnabled(false);  // until a run has completed
    Separator(mnuFileRoot, "mnuBreak01");
    mnuExit = Entry(mnuFileRoot, "mnuExit", QStringLiteral("E&xit"));

    mnuMiscRoot = Root(bar, "mnuMiscRoot", QStringLiteral("Misc"));
    mnuTranslucent = Entry(mnuMiscRoot, "mnuTranslucent", QStringLiteral("Translucency"));
    // Qt switches the mark before the slot runs, so mnuTranslucent_Click sets it again from
    // translucencyChecked_ on both of its paths.
    mnuTranslucent->setCheckable(true);
    mnuContentsFollow = Entry(mnuMiscRoot, "mnuContentsFollow", QStringLiteral("Contents &Follow Their Holder"));
    // The slot is connected to triggered, which setChecked does not emit, so Form_Load can set the
    // mark from the loaded options without saving them again.
    mnuContentsFollow->setCheckable(true);

    mnuHelpRoot = Root(bar, "mnuHelpRoot", kHelpMenuTitle);
    mnuHelp = Entry(mnuHelpRoot, "mnuHelp", QStringLiteral("Help"));
    Separator(mnuHelpRoot, "mnuBreak02");
    mnuAbout = Entry(mnuHelpRoot, "mnuAbout", QStringLiteral("&About"));
}

void frmMain::SetTabOrder() {
    // The keyboard order of the layout table; labels and frames take no focus.
    QWidget* order[] = {txtInfo,       chkRectangles,    optRectangleIn, optRectangleNotIn, chkItems,
                        optItemIn,     optItemNotIn,     chkFacet,       optFacetIn,        optFacetNotIn,
                        chkProperties, optPropertyIn,    optPropertyNotIn, cmdEditor,       cmdRun,
                        cmdHalt,       cmdExit,          txtFacet};
    // Each call links one neighbouring pair, so the 18 controls take 17 calls, made front to back
    // to build one chain. The bound i + 1 keeps order[i + 1] inside the array. The facet text
    // comes last, after Exit, and not beside its own group.
    for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

}  // namespace scrubwell::gui
