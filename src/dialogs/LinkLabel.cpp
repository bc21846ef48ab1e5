/*
 * Dresses a label as a link once, in the constructor, then turns a left-button release within its
 * bounds into the clicked signal.
 */
#include "LinkLabel.h"

#include <QMouseEvent>

namespace scrubwell::gui {

namespace {
constexpr double kLinkPointSize = 8.25;
}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setPointSizeF(kLinkPointSize);
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The press grabs the mouse, so a release elsewhere also arrives here; dragging off the label
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace scrubwell::gui
