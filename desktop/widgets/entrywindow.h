// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The entry window "Вход", the application's main window: closing it ends the
// program.
class EntryWindow : public QWidget {
    Q_OBJECT
public:
    EntryWindow();

    // Ctrl+Shift+G asks for the generator window.
    void enableCuratorShortcut();

signals:
    // "Вход": the test window is to be shown, then this window hidden.
    void testWindowRequested();
    // The curator shortcut: this window is to be hidden, the generator shown.
    void generatorWindowRequested();
    // The window has closed; it is the main window, so the program ends.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();

    void enterClicked();
    void cancelClicked();

    QLabel* greetingLabel_ = nullptr;
    QPushButton* enterButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
