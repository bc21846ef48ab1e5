#pragma once
// The "Map" tab's picture: a facet fitted to the widget, zoomed about the
// mouse with the wheel, moved by dragging, and the tile under the mouse
// told to whoever listens.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "FacetPicture.h"

namespace scrubwell::gui {

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);

    // The picture stays the caller's; it is fitted to the widget anew.
    void SetPicture(const FacetPicture* picture);
    const MapTransform& Transform() const { return transform_; }
    // What the widget shows now, as an image of its size.
    QImage Picture() const;
    // Zooms by 'steps' wheel notches (negative: out), keeping the tile under
    // 'anchor' where it is.
    void Zoom(double steps, QPointF anchor);
    void FitToWidget();

signals:
    void TileHovered(QPoint tile);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PaintOn(QPainter& painter) const;

    const FacetPicture* picture_ = nullptr;
    MapTransform transform_;
    // Once the user zoomed or moved the map, a resize keeps their view.
    bool fitted_ = true;
    QPointF dragFrom_;
};

}  // namespace scrubwell::gui
