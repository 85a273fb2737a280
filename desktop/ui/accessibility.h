// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

// What assistive technology reads, and the keys a window answers without a
// mouse. A control is read by its caption, by the label in front of it or by a
// short name of its own, never by its object name. Buttons and options carry no
// accessible name: Qt reads their captions, also when a caption changes.
namespace accessibility {

// The name a field takes from the label in front of it: the label's text
// without the colon that joins label and field ("Введите логин:" gives
// "Введите логин"), so a reader that speaks punctuation does not say it.
QString nameFromLabel(const QString& labelText);

// Ties a field or list to the label in front of it: the label becomes its buddy,
// which assistive technology reports as the field's label, and the field is
// named by the label's text.
void labelField(QLabel* label, QWidget* field);

// Creates one of the windows' drop-down lists, read by its own `name` with the
// chosen entry as its value. Qt on Linux would name a list by its chosen entry
// alone ("1", "Январь").
QComboBox* createNamedList(QWidget* parent, const QString& name);

// Return and Enter press the focused button of `window`, as Space does. Qt
// leaves them to the default button of a dialog, and these windows are none.
void pressButtonsOnEnter(QWidget* window);

} // namespace accessibility
