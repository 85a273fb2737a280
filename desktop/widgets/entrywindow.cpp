// SPDX-License-Identifier: MIT
#include "entrywindow.h"

#include "desktop/ui/accessibility.h"
#include "desktop/ui/designlayout.h"
#include "desktop/ui/errorreporter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

using designlayout::named;

EntryWindow::EntryWindow() {
    setObjectName(QStringLiteral("conf"));
    setWindowTitle(QStringLiteral("Вход"));
    setFont(designlayout::windowFont());
    // placeWindow takes off the frame, so the outer 491 by 184 pixels leave a client area of 483
    // by 157.
    designlayout::placeWindow(this, 209, 88, 491, 184);
    createControls();
    // Return and Enter then press whichever of the two buttons has the focus.
    accessibility::pressButtonsOnEnter(this);
}

void EntryWindow::createControls() {
    greetingLabel_ = named(new QLabel(QStringLiteral("Удачи"), this), "Label3");
    designlayout::placeLabel(greetingLabel_, 400, 120);

    enterButton_ = named(new QPushButton(QStringLiteral("Вход"), this), "Button1");
    designlayout::placeControl(enterButton_, 88, 80, 75, 25);
    connect(enterButton_, &QPushButton::clicked, this,
            dispatched(this, &EntryWindow::enterClicked));

    cancelButton_ = named(new QPushButton(QStringLiteral("Отмена"), this), "Button2");
    designlayout::placeControl(cancelButton_, 176, 80, 75, 25);
    connect(cancelButton_, &QPushButton::clicked, this,
            dispatched(this, &EntryWindow::cancelClicked));

    // Tab moves from Вход to Отмена.
    setTabOrder(enterButton_, cancelButton_);
}

void EntryWindow::enableCuratorShortcut() {
    // Every call adds one more shortcut on the same keys, so a second call would leave two of them
    // on the window.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")), this);
    connect(shortcut, &QShortcut::activated, this,
            dispatched(this, &EntryWindow::generatorWindowRequested));
}

// The window only asks; the flow decides whether and how the test window is shown.
void EntryWindow::enterClicked() {
    emit testWindowRequested();
}

void EntryWindow::cancelClicked() {
    // Closing goes through closeEvent, so Отмена also asks for the program to end.
    close();
}

void EntryWindow::closeEvent(QCloseEvent* event) {
    // Every close, by Отмена, the title bar or the window manager, is accepted and then reported
    // as a request to end the program.
    event->accept();
    emit programEndRequested();
}
