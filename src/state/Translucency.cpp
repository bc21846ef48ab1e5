/*
 * Keeps the layered flag as a dynamic property on each window and derives the window's opacity
 * from it. ApplyTranslucency sets the flag first, because the opacity step reads it.
 */
#include "Translucency.h"

#include <QVariant>
#include <QWidget>

#include "Platform.h"

namespace scrubwell::gui {

namespace {
// The layered flag lives on the window itself, like an extended window style.
constexpr char kLayeredProperty[] = "scrubwellLayered";
}  // namespace

bool IsWindows2000OrLater(OpacitySeam& opacity) { return opacity.PerWindowOpacityAvailable(); }

void SetLayeredStyle(QWidget& window, Boolean16 on) { window.setProperty(kLayeredProperty, on == kTrue); }

bool IsLayered(const QWidget& window) { return window.property(kLayeredProperty).toBool(); }

void SetLayeredWindowAttributes(QWidget& window, int alpha) {
    // 200 / 255.0 is about 0.78; dividing by the integer 255 would give 0.
    window.setWindowOpacity(IsLayered(window) ? alpha / 255.0 : 1.0);
}

void ApplyTranslucency(QWidget& window, const ProgramState& state, OpacitySeam& opacity) {
    if (!IsWindows2000OrLater(opacity)) return;
    SetLayeredStyle(window, state.TranslucencyOn);
    SetLayeredWindowAttributes(window, kTranslucentAlpha);
}

}  // namespace scrubwell::gui
