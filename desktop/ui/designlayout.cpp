// SPDX-License-Identifier: MIT
#include "designlayout.h"

#include <QLabel>
#include <QWidget>

namespace designlayout {
namespace {

// A 4-pixel sizeable border on every side and a 19-pixel caption.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

QFont sansFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Every text of the program is Windows-1251, which these fonts cover whole:
    // no fallback fonts need to be looked up for a missing character.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace

void placeWindow(QWidget* window, int left, int top, int outerWidth, int outerHeight) {
    window->move(left, top);
    window->resize(outerWidth - kFrameWidth, outerHeight - kFrameHeight);
}

void placeControl(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

void placeLabel(QLabel* label, int left, int top) {
    label->move(left, top);
    label->adjustSize();
}

void setLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QFont windowFont() {
    return sansFont(11, false);
}
QFont progressFont() {
    return sansFont(32, false);
}
QFont scoreFont() {
    return sansFont(32, true);
}

} // namespace designlayout
