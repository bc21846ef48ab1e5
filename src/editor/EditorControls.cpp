#include "EditorControls.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <limits>

#include "WindowLayout.h"

namespace scrubwell::gui {

namespace {


// Each half is 3120 twips wide; the property half is the item half moved
// one half to the right.
constexpr int kHalfWidth = 3120;
constexpr int kClientWidth = 6255 + kHalfWidth;
constexpr int kClientHeight = 5190;

// Returns nothing because the captions never change; they can still be found by object name.
void AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& at) {
    Place(new QLabel(text, parent), QString::fromLatin1(name), at);
}

QLineEdit* AddTextBox(QWidget* parent, const char* name, const QRect& at) {
    QLineEdit* box = Place(new QLineEdit(parent), QString::fromLatin1(name), at);
    // A line edit otherwise stops at 32767 characters and would cut a longer text without a word.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// Enter in a text box must not press a button: none is a default button.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, bool enabled, const QRect& at) {
    QPushButton* button = Place(new QPushButton(caption, parent), QString::fromLatin1(name), at);
    // A push button in a dialog is auto-default unless told otherwise, so clearing only the
    // default flag would still let Enter press one.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setEnabled(enabled);
    return button;
}

QListWidget* AddListBox(QWidget* parent, const char* name, const QRect& at) {
    QListWidget* list = Place(new QListWidget(parent), QString::fromLatin1(name), at);
    // At most one row can be selected, which is what SelectedRow counts on when it takes the
    // first.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows must stay in the order they were added, since row r stands for slot r of the table;
    // sorting would break that match.
    list->setSortingEnabled(false);
    return list;
}

void BuildMenu(QDialog& window, EditorControls& controls) {
    // The bar is a plain child of the window, not part of a layout, so BuildEditorControls has to
    // place it by hand.
    controls.MenuBar = new QMenuBar(&window);
    controls.MenuBar->setObjectName(QStringLiteral("MenuBar"));
    controls.mnuFileRoot = controls.MenuBar->addMenu(QStringLiteral("&File"));
    controls.mnuFileRoot->setObjectName(QStringLiteral("mnuFileRoot"));
    controls.mnuLoad = controls.mnuFileRoot->addAction(QStringLiteral("&Load a List"));
    controls.mnuLoad->setObjectName(QStringLiteral("mnuLoad"));
    controls.mnuSave = controls.mnuFileRoot->addAction(QStringLiteral("&Save a List"));
    controls.mnuSave->setObjectName(QStringLiteral("mnuSave"));
    // A separator is an action too, so it can carry an object name like the entries around it.
    controls.mnuBreak0001 = controls.mnuFileRoot->addSeparator();
    controls.mnuBreak0001->setObjectName(QStringLiteral("mnuBreak0001"));
    controls.mnuClose = controls.mnuFileRoot->addAction(QStringLiteral("&Close Window"));
    controls.mnuClose->setObjectName(QStringLiteral("mnuClose"));
}

void BuildRectangleHalf(QWidget* area, EditorControls& c) {
    AddLabel(area, "Label1", QStringLiteral("Rectangle Listing"), TwipsRect(840, 0, 1335, 255));
    c.lstRectangle = AddListBox(area, "lstRectangle", TwipsRect(120, 360, 2895, 2595));
    AddLabel(area, "Label8", QStringLiteral("Rectangle Name:"), TwipsRect(600, 3000, 1335, 255));
    c.txtRectangleName = AddTextBox(area, "txtRectangleName", TwipsRect(600, 3240, 2055, 285));
    AddLabel(area, "Label4", QStringLiteral("X1:"), TwipsRect(240, 3720, 255, 255));
    // The box starts 30 twips, or 2 pixels, above its caption so that the two texts line up; the
    // other coordinate boxes do the same.
    c.txtX1 = AddTextBox(area, "txtX1", TwipsRect(600, 3690, 735, 285));
    AddLabel(area, "Label6", QStringLiteral("Y1:"), TwipsRect(1560, 3720, 255, 255));
    c.txtY1 = AddTextBox(area, "txtY1", TwipsRect(1920, 3690, 735, 285));
    AddLabel(area, "Label7", QStringLiteral("X2:"), TwipsRect(240, 4200, 255, 255));
    c.txtX2 = AddTextBox(area, "txtX2", TwipsRect(600, 4170, 735, 285));
    AddLabel(area, "Label5", QStringLiteral("Y2:"), TwipsRect(1560, 4200, 255, 255));
    c.txtY2 = AddTextBox(area, "txtY2", TwipsRect(1920, 4170, 735, 285));
    c.mnuAddRect = AddButton(area, "mnuAddRect", QStringLiteral("Add"), true, TwipsRect(240, 4680, 735, 375));
    // Edit and Delete start disabled because the list starts empty and has no row for them to act
    // on.
    c.mnuEditRect = AddButton(area, "mnuEditRect", QStringLiteral("Edit"), false, TwipsRect(1200, 4680, 735, 375));
    c.mnuRemoveRect =
        AddButton(area, "mnuRemoveRect", QStringLiteral("Delete"), false, TwipsRect(2160, 4680, 735, 375));
}

// A divider runs from (left, 5160) up to (left, 0).
QFrame* AddDivider(QWidget* area, const char* name, int left) {
    auto* line = new QFrame(area);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(TwipsToPixels(left) - 1, 0, 3, TwipsToPixels(5160));
    return line;
}

void BuildItemHalf(QWidget* area, EditorControls& c) {
    AddLabel(area, "Label2", QStringLiteral("Item Listing"), TwipsRect(4320, 0, 855, 255));
    // The same size and height as the rectangle list, starting 120 twips to the right of the
    // divider.
    c.lstItem = AddListBox(area, "lstItem", TwipsRect(3240, 360, 2895, 2595));
    AddLabel(area, "Label9", QStringLiteral("Item Name:"), TwipsRect(3360, 3120, 975, 255));
    c.txtItemName = AddTextBox(area, "txtItemName", TwipsRect(3360, 3360, 2055, 285));
    AddLabel(area, "Label3", QStringLiteral("Item Code:"), TwipsRect(3360, 3840, 855, 255));
    c.txtItem = AddTextBox(area, "txtItem", TwipsRect(3360, 4080, 2055, 285));
    c.mnuAddItem = AddButton(area, "mnuAddItem", QStringLiteral("Add"), true, TwipsRect(3360, 4680, 735, 375));
    c.mnuEditItem = AddButton(area, "mnuEditItem", QStringLiteral("Edit"), false, TwipsRect(4320, 4680, 735, 375));
    c.mnuRemoveItem =
        AddButton(area, "mnuRemoveItem", QStringLiteral("Delete"), false, TwipsRect(5280, 4680, 735, 375));
}

// Laid out as the item half, one half further right.
void BuildPropertyHalf(QWidget* area, EditorControls& c) {
    constexpr int x = 2 * kHalfWidth;
    AddLabel(area, "Label10", QStringLiteral("Property Listing"), TwipsRect(x + 1080, 0, 1215, 255));
    c.lstProperty = AddListBox(area, "lstProperty", TwipsRect(x + 120, 360, 2895, 2595));
    AddLabel(area, "Label11", QStringLiteral("Property Name:"), TwipsRect(x + 240, 3120, 1215, 255));
    c.txtPropertyName = AddTextBox(area, "txtPropertyName", TwipsRect(x + 240, 3360, 2055, 285));
    AddLabel(area, "Label12", QStringLiteral("Property (KEY=PATTERN):"), TwipsRect(x + 240, 3840, 2055, 255));
    c.txtProperty = AddTextBox(area, "txtProperty", TwipsRect(x + 240, 4080, 2055, 285));
    c.mnuAddProperty = AddButton(area, "mnuAddProperty", QStringLiteral("Add"), true, TwipsRect(x + 240, 4680, 735, 375));
    c.mnuEditProperty =
        AddButton(area, "mnuEditProperty", QStringLiteral("Edit"), false, TwipsRect(x + 1200, 4680, 735, 375));
    c.mnuRemoveProperty =
        AddButton(area, "mnuRemoveProperty", QStringLiteral("Delete"), false, TwipsRect(x + 2160, 4680, 735, 375));
}

void SetTabOrder(const EditorControls& c) {
    QWidget* order[] = {c.lstRectangle,   c.txtRectangleName, c.txtX1,          c.txtY1,
                        c.txtX2,          c.txtY2,            c.mnuAddRect,     c.mnuEditRect,
                        c.mnuRemoveRect,  c.lstItem,          c.txtItemName,    c.txtItem,
                        c.mnuAddItem,     c.mnuEditItem,      c.mnuRemoveItem,  c.lstProperty,
                        c.txtPropertyName, c.txtProperty,     c.mnuAddProperty, c.mnuEditProperty,
                        c.mnuRemoveProperty};
    for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

}  // namespace

EditorControls BuildEditorControls(QDialog& window) {
    EditorControls controls;
    window.setFont(DialogFont());
    BuildMenu(window, controls);
    const int menuHeight = controls.MenuBar->sizeHint().height();
    controls.MenuBar->setGeometry(0, 0, TwipsToPixels(kClientWidth), menuHeight);

    controls.ClientArea = new QWidget(&window);
    controls.ClientArea->setObjectName(QStringLiteral("ClientArea"));
    controls.ClientArea->setGeometry(0, menuHeight, TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    BuildRectangleHalf(controls.ClientArea, controls);
    controls.Line1 = AddDivider(controls.ClientArea, "Line1", kHalfWidth);
    BuildItemHalf(controls.ClientArea, controls);
    controls.Line2 = AddDivider(controls.ClientArea, "Line2", 2 * kHalfWidth);
    BuildPropertyHalf(controls.ClientArea, controls);
    SetTabOrder(controls);

    MakeFixedDialog(window, kClientWidth, kClientHeight, menuHeight);
    return controls;
}

}  // namespace scrubwell::gui
