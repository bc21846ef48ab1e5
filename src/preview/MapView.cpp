/*
 * Shows a borrowed FacetPicture through one MapTransform, which fitting, zooming and dragging
 * change and painting and hovering read. The view follows the widget's size until the user zooms
 * or drags; FitToWidget, which SetPicture also calls, starts that again.
 */
#include "MapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace scrubwell::gui {

namespace {

constexpr double kMargin = 8.0;
constexpr double kZoomPerNotch = 1.25;
constexpr double kWheelNotch = 120.0;

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // report no tile.
    setMouseTracking(true);
    setMinimumSize(160, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapView::SetPicture(const FacetPicture* picture) {
    picture_ = picture;
    FitToWidget();
}

void MapView::FitToWidget() {
    fitted_ = true;
    transform_ = MapTransform{};
    if (picture_ != nullptr && !picture_->WorldBounds().isEmpty()) {
        const QRectF world = picture_->WorldBounds();
        // Keeps the scale positive when the widget is smaller than its two margins.
        const double width = std::max(1.0, this->width() - 2 * kMargin);
        const double height = std::max(1.0, this->height() - 2 * kMargin);
        // The smaller ratio lets both sides fit: a 1000 x 500 world in 400 x 300 pixels gets 0.4,
        // not 0.6.
        transform_.Scale = std::min(width / world.width(), height / world.height());
        const QPointF centre(this->width() / 2.0, this->height() / 2.0);
        transform_.Offset = centre - world.center() * transform_.Scale;
    }
    update();
}

void MapView::Zoom(double steps, QPointF anchor) {
    // Read before the scale changes, so the offset can then map the same tile back to the anchor.
    // From scale 1 and offset 0, one notch at x = 100 gives scale 1.25 and offset 100 - 125 = -25.
    const QPointF tile = transform_.ToWorld(anchor);
    transform_.Scale *= std::pow(kZoomPerNotch, steps);
    transform_.Offset = anchor - tile * transform_.Scale;
    fitted_ = false;
    update();
}

QImage MapView::Picture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // A painter on an image does not take the widget's font by itself, and the label sizes depend
    // on it.
    painter.setFont(font());
    PaintOn(painter);
    return image;
}

void MapView::PaintOn(QPainter& painter) const {
    painter.fillRect(QRect(QPoint(0, 0), size()), kMapBackground);
    if (picture_ != nullptr) picture_->Draw(painter, transform_);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintOn(painter);
}

void MapView::resizeEvent(QResizeEvent*) {
    if (fitted_) FitToWidget();
}

void MapView::wheelEvent(QWheelEvent* event) {
    Zoom(event->angleDelta().y() / kWheelNotch, event->position());
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) { dragFrom_ = event->position(); }

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        transform_.Offset += event->position() - dragFrom_;
        dragFrom_ = event->position();
        fitted_ = false;
        update();
    }
    // Taken after a drag has moved the offset, so it matches the new view.
    const QPointF tile = transform_.ToWorld(event->position());
    emit TileHovered(QPoint(static_cast<int>(std::floor(tile.x())), static_cast<int>(std::floor(tile.y()))));
}

}  // namespace scrubwell::gui
