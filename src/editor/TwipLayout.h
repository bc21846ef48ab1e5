#pragma once
// Placing controls of a fixed layout drawn up in twips (see Twips.h).

#include <QApplication>
#include <QFont>
#include <QLabel>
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

// The layouts were drawn for an 8-point dialog font of narrow glyphs; the
// system's sans serif at that size, semi-condensed, comes closest (the main
// window uses the same).
inline QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

// A one-line label keeps its place; where the platform's glyphs are wider
// than the design's it grows to the right rather than cut its text.
inline void FitLabelWidth(QLabel& label) {
    const int needed = label.sizeHint().width();
    if (needed > label.width()) label.resize(needed, label.height());
}

// A window whose border cannot be dragged: no minimise, no maximise, no help.
inline void MakeFixedDialog(QWidget& window, int clientWidthTwips, int clientHeightTwips, int extraTopPixels = 0) {
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(Pixels(clientWidthTwips), Pixels(clientHeightTwips) + extraTopPixels);
}

}  // namespace scrubwell::gui::layout
