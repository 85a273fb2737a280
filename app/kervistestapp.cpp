/*
 * Creates the three windows, shows the entry window first and links each window to the other two
 * through setPeers. The curator shortcut is added only when the settings turn the curator tools
 * on.
 */
#include "kervistestapp.h"

#include "access/form3.h"
#include "app/conf.h"
#include "app/textconv.h"
#include "quiz/questionbank.h"

#include <QLocale>

KervistestApp::KervistestApp(Form1Setup setup, std::function<void()> terminate) {
    // Both values are copied out before setup is moved into TForm1.
    const bool curatorTools = setup.settings.CuratorTools;
    const char decimalSeparator = setup.decimalSeparator;
    conf_ = std::make_unique<Tconf>(std::move(terminate));
    conf_->show();
    Form1_ = std::make_unique<TForm1>(QuestionBank::builtIn(), std::move(setup));
    Form3_ = std::make_unique<TForm3>(decimalSeparator);
    conf_->setPeers(Form1_.get(), Form3_.get());
    Form1_->setPeers(conf_.get(), Form3_.get());
    Form3_->setPeers(conf_.get(), Form1_.get());
    if (curatorTools)
        conf_->enableCuratorShortcut();
}

KervistestApp::~KervistestApp() = default;

char userDecimalSeparator() {
    const std::string separator = toCp1251(QLocale::system().decimalPoint(), '\0');
    // A separator that does not convert to exactly one non-zero byte falls back to a comma.
    return separator.size() == 1 && separator[0] != '\0' ? separator[0] : ',';
}
