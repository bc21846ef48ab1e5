#pragma once
// Reading the map's picture: which pixels are the removed red and the kept
// grey, and where they lie against a rectangle's outline.

#include <QImage>
#include <QRectF>

namespace scrubwell::gui::preview_tests {

inline bool IsRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
inline bool IsGrey(QRgb pixel) { return qRed(pixel) == 128 && qGreen(pixel) == 128 && qBlue(pixel) == 128; }

struct PixelCounts {
    int RedInside = 0;
    int RedOutside = 0;
    int GreyOutside = 0;
};

// Inside: within the outline, the outline's own line included.
inline PixelCounts CountPixels(const QImage& image, const QRectF& outline) {
    const QRectF inside = outline.adjusted(-1, -1, 1, 1);
    PixelCounts counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool in = inside.contains(QPointF(x + 0.5, y + 0.5));
            if (IsRed(pixel)) ++(in ? counts.RedInside : counts.RedOutside);
            if (IsGrey(pixel) && !in) ++counts.GreyOutside;
        }
    }
    return counts;
}

}  // namespace scrubwell::gui::preview_tests
