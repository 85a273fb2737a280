#pragma once

#include <QWidget>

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

    void Button2Click();
    void Button3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createButtons();

    char decimalSeparator_;
    Tconf* conf_ = nullptr;
    TForm1* Form1_ = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
};
