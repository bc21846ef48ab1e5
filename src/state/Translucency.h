#pragma once
// Per-window translucency in the manner of layered windows: a window has a
// "layered" flag of its own, and its opacity is 200 of 255 while the flag is
// on and full while it is off.

#include "ProgramState.h"

class QWidget;

namespace scrubwell::gui {

class OpacitySeam;

constexpr int kTranslucentAlpha = 200;

// Answers from the window system's capability: true where Qt passes window
// opacity on to it (Windows, X11, macOS), false elsewhere (Wayland, offscreen).
bool IsWindows2000OrLater(OpacitySeam& opacity);

// Sets the window's layered flag when 'on' is exactly true (-1), clears it
// for any other value.
void SetLayeredStyle(QWidget& window, Boolean16 on);
bool IsLayered(const QWidget& window);

// Opacity alpha/255 while layered; no effect on a window that is not layered.
void SetLayeredWindowAttributes(QWidget& window, int alpha);

// The load-time step of the main window, the editor and the about window.
void ApplyTranslucency(QWidget& window, const ProgramState& state, OpacitySeam& opacity);

}  // namespace scrubwell::gui
