#pragma once
// The smallest screen the windows are drawn for: 800x600. The window system
// adds a title bar and borders around a window's own area, and a task bar
// takes one edge of the screen; the allowances are those of Windows with its
// larger title bars, the widest frame the program meets.

#include <QSize>

namespace scrubwell::gui::testing {

constexpr int kSmallScreenWidth = 800;
constexpr int kSmallScreenHeight = 600;
constexpr int kFrameBorder = 8;  // each side
constexpr int kTitleBar = 31;
constexpr int kTaskBar = 40;

// Whether a window whose own area (menu bar included) is this big shows
// whole on such a screen.
constexpr bool FitsSmallScreen(QSize ownArea) {
    return ownArea.width() + 2 * kFrameBorder <= kSmallScreenWidth &&
           ownArea.height() + 2 * kFrameBorder + kTitleBar + kTaskBar <= kSmallScreenHeight;
}

}  // namespace scrubwell::gui::testing
