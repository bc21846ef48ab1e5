#pragma once
// The editor's controls, placed where the layout puts them: rectangles,
// items and property entries side by side. The six Add,
// Edit and Delete controls are buttons even though their names begin "mnu".

class QAction;
class QDialog;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace scrubwell::gui {

struct EditorControls {
    QMenuBar* MenuBar = nullptr;
    QMenu* mnuFileRoot = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuBreak0001 = nullptr;
    QAction* mnuClose = nullptr;

    // Everything below the menu bar; positions are relative to it.
    QWidget* ClientArea = nullptr;

    QListWidget* lstRectangle = nullptr;
    QLineEdit* txtRectangleName = nullptr;
    QLineEdit* txtX1 = nullptr;
    QLineEdit* txtY1 = nullptr;
    QLineEdit* txtX2 = nullptr;
    QLineEdit* txtY2 = nullptr;
    QPushButton* mnuAddRect = nullptr;
    QPushButton* mnuEditRect = nullptr;
    QPushButton* mnuRemoveRect = nullptr;
    QFrame* Line1 = nullptr;

    QListWidget* lstItem = nullptr;
    QLineEdit* txtItemName = nullptr;
    QLineEdit* txtItem = nullptr;
    QPushButton* mnuAddItem = nullptr;
    QPushButton* mnuEditItem = nullptr;
    QPushButton* mnuRemoveItem = nullptr;
    QFrame* Line2 = nullptr;

    QListWidget* lstProperty = nullptr;
    QLineEdit* txtPropertyName = nullptr;
    QLineEdit* txtProperty = nullptr;  // KEY=PATTERN
    QPushButton* mnuAddProperty = nullptr;
    QPushButton* mnuEditProperty = nullptr;
    QPushButton* mnuRemoveProperty = nullptr;
};

// Creates the menu and every control in 'window', in their initial state and
// tab order, and fixes the window's size.
EditorControls BuildEditorControls(QDialog& window);

}  // namespace scrubwell::gui
