#pragma once
// The status log txtInfo: a multi-line, read-only text box with a vertical
// scroll bar, wrapping its lines at word boundaries, whose text is exactly
// what the program put into it, line ends (CR LF) included.

#include <QPlainTextEdit>
#include <QString>

namespace scrubwell::gui {

class StatusTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit StatusTextBox(QWidget* parent = nullptr);

    const QString& Text() const { return text_; }
    void SetText(const QString& text);
    // The new text is the message, two line ends and the previous text.
    void PutOnTop(const QString& message);

private:
    QString text_;
};

}  // namespace scrubwell::gui
