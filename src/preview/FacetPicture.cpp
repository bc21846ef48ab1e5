/*
 * Turns a facet's cells into an image once, in the constructor, which Draw then only scales to the
 * screen. The constructor finds the grid's extent, chooses how many cells share a pixel, colours
 * the pixels and works out which world tiles are covered. CellAt bypasses the image and asks the
 * map through the stored pointer, so counts stay exact under pooling, but the FacetMap must
 * outlive the picture.
 */
#include "FacetPicture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace scrubwell::gui {

namespace {

// Wider grids are pooled, a square of cells a pixel, so the image stays a
// few MiB whatever positions the world holds.
constexpr int64_t kMostImageSide = 2048;

// A key holds the column in its upper 32 bits and the row in its lower 32. The last cast, from
// uint32_t to int32_t, brings back negative positions.
int32_t ColumnOf(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32)); }
int32_t RowOf(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
// The row must go through uint32_t: a negative one widened directly would fill the column's bits
// with ones.
uint64_t KeyOf(int64_t column, int64_t row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
}

// Rounds down, where plain division rounds towards zero. With by = 8, -1 gives -((1 + 7) / 8) = -1
// instead of 0, so negative tiles do not share cell 0.
int64_t FloorDiv(int64_t value, int64_t by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

}  // namespace

// Corners may come in either order: x1 = 5, x2 = 3 gives left 3 and width 3. Subtracting as
// doubles avoids integer overflow for far corners.
QRectF TilesOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double left = std::min(x1, x2);
    const double top = std::min(y1, y2);
    return QRectF(left, top, std::abs(double(x2) - double(x1)) + 1.0, std::abs(double(y2) - double(y1)) + 1.0);
}

FacetPicture::FacetPicture(const FacetMap& map, std::vector<MapRectangle> rectangles)
    : map_(&map), rectangles_(std::move(rectangles)) {
    int64_t firstColumn = std::numeric_limits<int64_t>::max(), lastColumn = std::numeric_limits<int64_t>::min();
    int64_t firstRow = firstColumn, lastRow = lastColumn;
    for (const auto& [key, cell] : map.Cells) {
        firstColumn = std::min<int64_t>(firstColumn, ColumnOf(key));
        lastColumn = std::max<int64_t>(lastColumn, ColumnOf(key));
        firstRow = std::min<int64_t>(firstRow, RowOf(key));
        lastRow = std::max<int64_t>(lastRow, RowOf(key));
    }
    // Without cells the image stays null, Draw skips it, and the bounds come from the rectangles
    // alone.
    if (!map.Cells.empty()) {
        const int64_t columns = lastColumn - firstColumn + 1;
        const int64_t rows = lastRow - firstRow + 1;
        // Rounded up so the longer side fits: 5000 columns give (5000 + 2047) / 2048 = 3 cells a
        // pixel and an image 1667 pixels wide.
        const int64_t pooled = std::max<int64_t>(1, (std::max(columns, rows) + kMostImageSide - 1) / kMostImageSide);
        const int width = static_cast<int>((columns + pooled - 1) / pooled);
        const int height = static_cast<int>((rows + pooled - 1) / pooled);
        cells_ = QImage(width, height, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and positions without a cell must let the
        // background through.
        cells_.fill(Qt::transparent);
        const QRgb kept = kKeptColour.rgb();
        const QRgb removed = kRemovedColour.rgb();
        for (const auto& [key, cell] : map.Cells) {
            const int x = static_cast<int>((ColumnOf(key) - firstColumn) / pooled);
            const int y = static_cast<int>((RowOf(key) - firstRow) / pooled);
            QRgb* pixel = reinterpret_cast<QRgb*>(cells_.scanLine(y)) + x;
            // Red wins whatever order the cells come in, so one removal still shows among many
            // kept cells pooled into the same pixel.
            if (cell.Removed > 0) {
                *pixel = removed;
            } else if (cell.Kept > 0 && *pixel != removed) {
                *pixel = kept;
            }
        }
        // The covered area follows from whole pixels, not from the cell count: 1667 pixels of 3
        // cells span 5001 columns, one more than the 5000 above. Using 5000 would squeeze the
        // image slightly out of place.
        const double tilesPerPixel = static_cast<double>(pooled) * kMapCellTiles;
        cellsWorld_ = QRectF(static_cast<double>(firstColumn) * kMapCellTiles,
                             static_cast<double>(firstRow) * kMapCellTiles, width * tilesPerPixel,
                             height * tilesPerPixel);
        bounds_ = cellsWorld_;
    }
    for (const MapRectangle& rectangle : rectangles_) bounds_ = bounds_.isNull() ? rectangle.World : bounds_.united(rectangle.World);
}

void FacetPicture::Draw(QPainter& painter, const MapTransform& transform) const {
    painter.save();
    // Without smoothing, enlarged cells keep hard edges and their exact colours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!cells_.isNull()) painter.drawImage(transform.ToScreen(cellsWorld_), cells_);
    QPen outline(kRectangleColour);
    outline.setWidth(1);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    const QFontMetricsF metrics(painter.font());
    for (const MapRectangle& rectangle : rectangles_) {
        const QRectF onScreen = transform.ToScreen(rectangle.World);
        painter.drawRect(onScreen);
        // Above the outline on a light ground, so the label reads over any cells.
        QRectF label(QPointF(), metrics.size(Qt::TextSingleLine, rectangle.Label) + QSizeF(6, 2));
        label.moveBottomLeft(onScreen.topLeft() - QPointF(0, 1));
        painter.fillRect(label, QColor(255, 255, 255, 220));
        painter.drawText(label, Qt::AlignCenter, rectangle.Label);
    }
    painter.restore();
}

MapCell FacetPicture::CellAt(QPointF world) const {
    if (map_ == nullptr) return {};
    // floor() comes before the cast because the cast truncates: -0.5 must become tile -1, not 0.
    const int64_t column = FloorDiv(static_cast<int64_t>(std::floor(world.x())), kMapCellTiles);
    const int64_t row = FloorDiv(static_cast<int64_t>(std::floor(world.y())), kMapCellTiles);
    const MapCell* found = map_->Cells.Find(KeyOf(column, row));
    return found == nullptr ? MapCell{} : *found;
}

}  // namespace scrubwell::gui
