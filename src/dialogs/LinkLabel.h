#pragma once
// A label that looks and acts like a link: pure blue, underlined, a pointing
// hand over it, and a click signal. It never takes the keyboard focus.

#include <QLabel>

namespace scrubwell::gui {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace scrubwell::gui
