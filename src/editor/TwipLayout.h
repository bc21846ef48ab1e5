#pragma once
// Placing controls of a fixed layout drawn up in twips (see Twips.h).

#include <QRect>
#include <QWidget>

#include "Twips.h"

namespace scrubwell::gui::layout {

constexpr int Pixels(int twips) { return TwipsToPixels(twips); }

constexpr QRect TwipRect(int left, int top, int width, int height) { return TwipsRect(left, top, width, height); }

// A control at its place: a fixed position and size inside its parent.
template <typename Control>
Control* Place(Control* control, const QString& name, const QRect& pixels) {
    control->setObjectName(name);
    control->setGeometry(pixels);
    return control;
}

// A window whose border cannot be dragged: no minimise, no maximise, no help.
inline void MakeFixedDialog(QWidget& window, int clientWidthTwips, int clientHeightTwips, int extraTopPixels = 0) {
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(Pixels(clientWidthTwips), Pixels(clientHeightTwips) + extraTopPixels);
}

}  // namespace scrubwell::gui::layout
