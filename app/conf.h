#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class TForm1;
class TForm3;

// The entry window "Вход", the application's main window: closing it ends the
// program.
class Tconf : public QWidget {
    Q_OBJECT
public:
    // `terminate` tells the application to end once the current event is done.
    explicit Tconf(std::function<void()> terminate);

    void setPeers(TForm1* testWindow, TForm3* generatorWindow);
    // Ctrl+Shift+G hides this window and shows the generator window.
    void enableCuratorShortcut();

    void Button1Click();
    void Button2Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();

    std::function<void()> terminate_;
    TForm1* Form1_ = nullptr;
    TForm3* Form3_ = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
