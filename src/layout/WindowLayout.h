#pragma once
// Placing the controls of a fixed layout drawn up in twips (see Twips.h), and
// the font and window border the layouts were drawn for.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include "Twips.h"

namespace scrubwell::gui {

// A control at its place: a fixed position and size inside its parent.
template <typename Control>
Control* Place(Control* control, const QString& name, const QRect& pixels) {
    control->setObjectName(name);
    control->setGeometry(pixels);
    return control;
}

// The layouts were drawn for an 8-point dialog font of narrow glyphs; the
// system's sans serif at that size, semi-condensed, keeps every caption
// inside its control.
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

// The frame of a modal window: a title and a close button only. A modal
// window that could be minimised would leave the main window blocked with
// nothing on screen to answer; one that could be maximised would stretch a
// fixed layout. The thin fixed border is the Windows dialog frame.
constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A window whose border cannot be dragged: no minimise, no maximise, no help.
inline void MakeFixedDialog(QWidget& window, int clientWidthTwips, int clientHeightTwips, int extraTopPixels = 0) {
    window.setWindowFlags(kFixedDialogFlags);
    window.setFixedSize(TwipsToPixels(clientWidthTwips), TwipsToPixels(clientHeightTwips) + extraTopPixels);
}

}  // namespace scrubwell::gui
