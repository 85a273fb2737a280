/*
 * Builds the entry window "Вход", with a greeting label and Вход and Отмена buttons. Вход switches
 * to the test window, and Отмена closes this window, whose closeEvent runs the terminate callback
 * given at construction. setPeers must run before either button or the curator shortcut is used.
 */
#include "conf.h"

#include "access/form3.h"
#include "app/designlayout.h"
#include "app/errorreporter.h"
#include "quiz/form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

Tconf::Tconf(std::function<void()> terminate) : terminate_(std::move(terminate)) {
    setObjectName(QStringLiteral("conf"));
    setWindowTitle(QStringLiteral("Вход"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 209, 88, 491, 184);
    createControls();
}

void Tconf::createControls() {
    Label3 = designlayout::named(new QLabel(QStringLiteral("Удачи"), this), "Label3");
    Label3->move(400, 120);
    Label3->adjustSize();

    Button1 = designlayout::named(new QPushButton(QStringLiteral("Вход"), this), "Button1");
    designlayout::placeControl(Button1, 88, 80, 75, 25);
    connect(Button1, &QPushButton::clicked, this, dispatched(this, &Tconf::Button1Click));

    Button2 = designlayout::named(new QPushButton(QStringLiteral("Отмена"), this), "Button2");
    designlayout::placeControl(Button2, 176, 80, 75, 25);
    connect(Button2, &QPushButton::clicked, this, dispatched(this, &Tconf::Button2Click));

    setTabOrder(Button1, Button2);
}

void Tconf::setPeers(TForm1* testWindow, TForm3* generatorWindow) {
    Form1_ = testWindow;
    Form3_ = generatorWindow;
}

void Tconf::enableCuratorShortcut() {
    // The shortcut is a child of this window, so it is destroyed with it, and by default it fires
    // only while this window is active.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        hide();
        Form3_->show();
    });
}

void Tconf::Button1Click() {
    Form1_->show();
    hide();
}

void Tconf::Button2Click() {
    close();
}

// The event is accepted before terminate is called. Every path that closes this window ends here,
// the generator window's close included.
void Tconf::closeEvent(QCloseEvent* event) {
    event->accept();
    terminate_();
}
