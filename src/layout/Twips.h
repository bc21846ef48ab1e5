#pragma once
// Window layouts are kept in twips, as the layout tables give them: 15 twips
// make one pixel at 96 dots per inch; Qt's high-DPI scaling does the rest.

#include <QRect>
#include <QSize>

namespace scrubwell::gui {

constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

constexpr QSize TwipsSize(int width, int height) { return QSize(TwipsToPixels(width), TwipsToPixels(height)); }

}  // namespace scrubwell::gui
