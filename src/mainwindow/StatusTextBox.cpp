#include "StatusTextBox.h"

#include <QScrollBar>
#include <QTextCursor>

namespace scrubwell::gui {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The document breaks lines at LF; a CR before it would show as a glyph.
QString Displayed(QString text) { return text.replace(kLineEnd, QStringLiteral("\n")); }

}  // namespace

StatusTextBox::StatusTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTabChangesFocus(true);
    // The log is never trimmed: older lines are reached by scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the box's width between words (a path also after its
    // separators); only a word wider than the box is cut where it must be.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false);
}

void StatusTextBox::SetText(const QString& text) {
    text_ = text;
    setPlainText(Displayed(text));
}

void StatusTextBox::PutOnTop(const QString& message) {
    const QString added = message + kLineEnd + kLineEnd;
    text_.prepend(added);
    // Only the new lines are laid out; the log is never trimmed and can grow long.
    QTextCursor top(document());
    top.movePosition(QTextCursor::Start);
    top.insertText(Displayed(added));
    verticalScrollBar()->setValue(0);
}

}  // namespace scrubwell::gui
