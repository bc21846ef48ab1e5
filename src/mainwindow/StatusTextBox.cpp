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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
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
