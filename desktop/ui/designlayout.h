// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The windows were laid out in pixels for a classic desktop: sizes are outer
// sizes with a sizeable frame and caption, places are client pixels.
namespace designlayout {

// Places a top-level window at its screen position with the client area that
// the outer size leaves inside the frame.
void placeWindow(QWidget* window, int left, int top, int outerWidth, int outerHeight);

// Gives a control its design name, by which tests, automation and style sheets
// find it. Assistive technology never reads it (desktop/ui/accessibility.h).
template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Places a control on its window's client area.
void placeControl(QWidget* control, int left, int top, int width, int height);

// Labels have no size of their own: they stand at their place and size
// themselves to their text, also when the text changes.
void placeLabel(QLabel* label, int left, int top);
void setLabelText(QLabel* label, const QString& text);

// Stand-ins with Cyrillic glyphs for the design's fonts.
QFont windowFont();   // "MS Sans Serif", 8 pt (11-pixel characters)
QFont progressFont(); // "MS Sans Serif" with 32-pixel characters
QFont scoreFont();    // "@Arial Unicode MS", 32-pixel characters, bold

} // namespace designlayout
