// SPDX-License-Identifier: MIT
// The start-up baseline: a bare Qt Widgets program with one window of the entry
// window's size holding a text browser, set up as the program's main() is.
#include <QApplication>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kervistest-baseline"));
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(491, 184);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QTextBrowser(&window));
    window.show();
    return QApplication::exec();
}
