#include "EditorHalf.h"

#include <QLineEdit>
#include <QPushButton>

#include "EditorControls.h"

namespace scrubwell::gui {

EditorHalf RectangleHalf(const EditorControls& c) {
    return {c.lstRectangle, {c.txtRectangleName, c.txtX1, c.txtY1, c.txtX2, c.txtY2}, c.mnuEditRect, c.mnuRemoveRect};
}

EditorHalf ItemHalf(const EditorControls& c) {
    return {c.lstItem, {c.txtItemName, c.txtItem}, c.mnuEditItem, c.mnuRemoveItem};
}

EditorHalf PropertyHalf(const EditorControls& c) {
    return {c.lstProperty, {c.txtPropertyName, c.txtProperty}, c.mnuEditProperty, c.mnuRemoveProperty};
}

QStringList FieldTexts(const EditorHalf& half) {
    QStringList texts;
    for (const QLineEdit* field : half.Fields) texts << field->text();
    return texts;
}

void ShowFieldTexts(const EditorHalf& half, const QStringList& texts) {
    for (size_t i = 0; i < half.Fields.size(); ++i) half.Fields[i]->setText(texts.value(static_cast<qsizetype>(i)));
}

void ClearFields(const EditorHalf& half) {
    for (QLineEdit* field : half.Fields) field->clear();
}

void SetEditDeleteEnabled(const EditorHalf& half, bool enabled) {
    half.Edit->setEnabled(enabled);
    half.Remove->setEnabled(enabled);
}

void FocusFirstField(const EditorHalf& half) { half.Fields.front()->setFocus(Qt::OtherFocusReason); }

}  // namespace scrubwell::gui
