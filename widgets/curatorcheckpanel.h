// SPDX-License-Identifier: MIT
#pragma once

#include "access/curatorcheck.h"

#include <QObject>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the curator check takes from outside; tests replace the pieces.
struct CuratorCheckSetup {
    // Offers the check through Ctrl+Shift+L.
    bool curatorTools = false;
    CuratorSecrets secrets;
    char decimalSeparator = ',';
    // The local date and time the check reads, once a press.
    LocalClock localClock = systemLocalClockReading;
};

// The curator check on the test window: a login field, a password field shown
// as "@" and "Проверить", all hidden until a curator asks for them. A match
// asks for the analysis of the code field; a mismatch does nothing at all.
class CuratorCheckPanel : public QObject {
    Q_OBJECT
public:
    // Creates the controls on `window`, hidden, at their design places.
    CuratorCheckPanel(QWidget* window, CuratorCheckSetup setup);

    // The fields and the button, in tab order.
    std::array<QWidget*, 3> tabStops() const;

signals:
    // The typed password is one the check accepts now.
    void passwordAccepted();

private:
    void createControls(QWidget* window);
    void createShortcut(QWidget* window);
    std::array<QWidget*, 5> controls() const;
    void reveal();
    void checkClicked();

    CuratorCheckSetup setup_;
    QLabel* loginLabel_ = nullptr;
    QLineEdit* loginEdit_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* checkButton_ = nullptr;
};
