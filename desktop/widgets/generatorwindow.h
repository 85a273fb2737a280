// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The generator window "Генератор паролей": turns a nick, a day and a start slot
// into an access number.
class GeneratorWindow : public QWidget {
    Q_OBJECT
public:
    // `decimalSeparator` is the user's, read once at start-up.
    explicit GeneratorWindow(char decimalSeparator = ',');

signals:
    // "Логин": this window is to be hidden, then the entry window shown.
    void entryWindowRequested();
    // "Тест": this window is to be hidden, then the test window shown with the
    // curator's code field.
    void testWindowRequested();
    // The window is closing: the program is to end.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createButtons();
    void createTabOrder();

    void getNumberClicked();
    void loginClicked();
    void testClicked();

    char decimalSeparator_;
    QLabel* nickLabel_ = nullptr;
    QLineEdit* nickEdit_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QComboBox* dayBox_ = nullptr;
    QComboBox* monthBox_ = nullptr;
    QLineEdit* yearEdit_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QComboBox* hourBox_ = nullptr;
    QLabel* hoursLabel_ = nullptr;
    QComboBox* slotBox_ = nullptr;
    QLabel* minutesLabel_ = nullptr;
    QPushButton* getNumberButton_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QLabel* noteLabel1_ = nullptr;
    QLabel* noteLabel2_ = nullptr;
    QLabel* noteLabel3_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
};
