#pragma once
// One half of the editor as its commands see it: the list box, the text
// boxes (the first holds the name its row shows) and the Edit and Delete
// buttons. The three halves differ only in these and in their records.

#include <QStringList>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace scrubwell::gui {

struct EditorControls;

struct EditorHalf {
    QListWidget* List = nullptr;
    std::vector<QLineEdit*> Fields;
    QPushButton* Edit = nullptr;
    QPushButton* Remove = nullptr;
};

EditorHalf RectangleHalf(const EditorControls& controls);
EditorHalf ItemHalf(const EditorControls& controls);
EditorHalf PropertyHalf(const EditorControls& controls);

QStringList FieldTexts(const EditorHalf& half);
void ShowFieldTexts(const EditorHalf& half, const QStringList& texts);
void ClearFields(const EditorHalf& half);
void SetEditDeleteEnabled(const EditorHalf& half, bool enabled);
// After a command the next entry of the same half can be typed at once.
void FocusFirstField(const EditorHalf& half);

}  // namespace scrubwell::gui
