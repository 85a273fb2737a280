#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tconf;
class TForm1;

// The generator window "Генератор паролей": turns a nick, a day and a start slot
// into an access number.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    // `decimalSeparator` is the user's, read once at start-up.
    explicit TForm3(char decimalSeparator = ',');

    void setPeers(Tconf* entryWindow, TForm1* testWindow);

    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createButtons();
    void createControls();
    void arrangeTabOrder();

    char decimalSeparator_;
    Tconf* conf_ = nullptr;
    TForm1* Form1_ = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
};
