// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>

class CuratorCheck;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The curator check on the test window: a login field, a password field shown
// as "@" and "Проверить", all hidden until a curator asks for them. A press
// hands the two texts to the check; a match asks for the analysis of the code
// field, a mismatch does nothing at all.
class CuratorCheckPanel : public QObject {
    Q_OBJECT
public:
    // Creates the controls on `window`, hidden, at their design places; with
    // `curatorTools` Ctrl+Shift+L shows them.
    CuratorCheckPanel(QWidget* window, const CuratorCheck& check, bool curatorTools);

    // The fields and the button, in tab order.
    std::array<QWidget*, 3> tabStops() const;

signals:
    // The typed password is one the check accepts now.
    void passwordAccepted();

private:
    void createControls(QWidget* window);
    void createShortcut(QWidget* window, bool curatorTools);
    std::array<QWidget*, 5> controls() const;
    void reveal();
    void checkClicked();

    const CuratorCheck& check_;
    QLabel* loginLabel_ = nullptr;
    QLineEdit* loginEdit_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* checkButton_ = nullptr;
};
