#pragma once
// One facet's map as the preview draws it: the report's grid cells as an
// image of one pixel per cell (or per square of cells on a very wide world),
// red where anything was removed, grey where objects were only kept, and the
// list's rectangles outlined over it with their labels. Built once per facet,
// so zooming and moving the mouse cost a scaled image, not a pass over cells.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "RunReport.h"

class QPainter;

namespace scrubwell::gui {

inline const QColor kKeptColour(128, 128, 128);
inline const QColor kRemovedColour(220, 0, 0);
inline const QColor kRectangleColour(0, 70, 200);
inline const QColor kMapBackground(255, 255, 255);

// World tiles to widget pixels: screen = world * Scale + Offset.
struct MapTransform {
    double Scale = 1.0;
    QPointF Offset;

    QPointF ToScreen(QPointF world) const { return world * Scale + Offset; }
    QPointF ToWorld(QPointF screen) const { return (screen - Offset) / Scale; }
    QRectF ToScreen(const QRectF& world) const {
        return QRectF(ToScreen(world.topLeft()), world.size() * Scale);
    }
};

struct MapRectangle {
    QRectF World;  // in tiles; an inclusive X1..X2 covers X2 - X1 + 1 tiles
    QString Label;
};

class FacetPicture {
public:
    FacetPicture() = default;
    FacetPicture(const FacetMap& map, std::vector<MapRectangle> rectangles);

    // The tiles the cells and the rectangles cover; empty for an empty map.
    QRectF WorldBounds() const { return bounds_; }
    void Draw(QPainter& painter, const MapTransform& transform) const;
    // The counts of the cell holding the tile.
    MapCell CellAt(QPointF world) const;
    const QImage& CellImage() const { return cells_; }

private:
    const FacetMap* map_ = nullptr;
    std::vector<MapRectangle> rectangles_;
    QImage cells_;
    QRectF cellsWorld_;  // the tiles the image covers
    QRectF bounds_;
};

// The rectangle's tiles, bounds inclusive.
QRectF TilesOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace scrubwell::gui
