#include "form3.h"

#include "app/conf.h"
#include "app/designlayout.h"
#include "app/errorreporter.h"
#include "quiz/form1.h"

#include <QCloseEvent>
#include <QPushButton>

TForm3::TForm3(char decimalSeparator) : decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Генератор паролей"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 217, 143, 476, 282);
    createButtons();
}

void TForm3::createButtons() {
    const auto makeButton = [this](QPushButton*& button, const char* name, const QString& caption,
                                   int left) {
        button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(button->objectName());
        designlayout::placeControl(button, left, 136, 75, 25);
    };
    makeButton(Button1, "Button1", QStringLiteral("Получить"), 32);
    makeButton(Button2, "Button2", QStringLiteral("Логин"), 192);
    makeButton(Button3, "Button3", QStringLiteral("Тест"), 272);
    connect(Button2, &QPushButton::clicked, this, dispatched(this, &TForm3::Button2Click));
    connect(Button3, &QPushButton::clicked, this, dispatched(this, &TForm3::Button3Click));
}

void TForm3::setPeers(Tconf* entryWindow, TForm1* testWindow) {
    conf_ = entryWindow;
    Form1_ = testWindow;
}

void TForm3::Button2Click() {
    hide();
    conf_->show();
}

void TForm3::Button3Click() {
    hide();
    Form1_->show();
    Form1_->revealCuratorCodeField();
}

void TForm3::closeEvent(QCloseEvent* event) {
    // The entry window is the main window: closing it ends the program.
    conf_->close();
    event->accept();
}
