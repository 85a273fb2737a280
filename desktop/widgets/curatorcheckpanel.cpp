// SPDX-License-Identifier: MIT
#include "curatorcheckpanel.h"

#include "desktop/ui/accessibility.h"
#include "desktop/ui/designlayout.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/ui/nickvalidator.h"
#include "desktop/ui/textconv.h"
#include "rules/access/curatorcheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>

namespace {

using designlayout::named;

// Shows every typed character of a password field as "@".
class AtSignMaskStyle : public QProxyStyle {
public:
    // Only the password-character hint is answered; every other hint falls through to the proxied
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '@';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The panel is a child of the window and is deleted with it; the check is held by reference and
// has to outlive the panel.
CuratorCheckPanel::CuratorCheckPanel(QWidget* window, const CuratorCheck& check, bool curatorTools)
    : QObject(window), check_(check) {
    createControls(window);
    createShortcut(window, curatorTools);
}

void CuratorCheckPanel::createControls(QWidget* window) {
    // Places are client pixels of the test window; each label is later tied to its field by
    // labelField, which names the field from the label's text without the colon.
    loginLabel_ = named(new QLabel(QStringLiteral("Введите логин:"), window), "Label1");
    designlayout::placeLabel(loginLabel_, 56, 224);

    loginEdit_ = named(new QLineEdit(window), "Edit2");
    designlayout::placeControl(loginEdit_, 144, 224, 121, 21);
    // The login derives the same number as the generator's nick field, so it
    // takes the same characters.
    loginEdit_->setValidator(new NickValidator(loginEdit_));
    accessibility::labelField(loginLabel_, loginEdit_);

    passwordLabel_ = named(new QLabel(QStringLiteral("Введите пароль:"), window), "Label2");
    designlayout::placeLabel(passwordLabel_, 56, 248);

    passwordEdit_ = named(new QLineEdit(window), "Edit3");
    designlayout::placeControl(passwordEdit_, 144, 248, 121, 21);
    // Qt's setStyle does not take ownership, so the field is made the style's parent and deletes
    // it with itself.
    auto* maskStyle = new AtSignMaskStyle;
    maskStyle->setParent(passwordEdit_);
    passwordEdit_->setStyle(maskStyle);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    accessibility::labelField(passwordLabel_, passwordEdit_);

    checkButton_ = named(new QPushButton(QStringLiteral("Проверить"), window), "Button3");
    designlayout::placeControl(checkButton_, 112, 200, 75, 25);
    // The slot runs through dispatched, so an error thrown by the check ends up in the error box.
    connect(checkButton_, &QPushButton::clicked, this,
            dispatched(this, &CuratorCheckPanel::checkClicked));

    // All five controls start hidden; only reveal shows them again.
    for (QWidget* control : controls())
        control->hide();
}

void CuratorCheckPanel::createShortcut(QWidget* window, bool curatorTools) {
    // Without curator tools no shortcut is made, and since reveal is private and reached only from
    // that shortcut, the controls stay hidden.
    if (!curatorTools)
        return;
    // The shortcut belongs to the window, so it fires only while that window is active.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), window);
    connect(shortcut, &QShortcut::activated, this, dispatched(this, &CuratorCheckPanel::reveal));
}

std::array<QWidget*, 5> CuratorCheckPanel::controls() const {
    return {loginLabel_, loginEdit_, passwordLabel_, passwordEdit_, checkButton_};
}

// The labels take no focus and are left out; the order is login, password, button.
std::array<QWidget*, 3> CuratorCheckPanel::tabStops() const {
    return {loginEdit_, passwordEdit_, checkButton_};
}

// Showing controls that are already visible changes nothing, so a repeated shortcut is harmless.
void CuratorCheckPanel::reveal() {
    for (QWidget* control : controls())
        control->show();
}

// On a mismatch nothing is emitted and both fields keep what was typed.
void CuratorCheckPanel::checkClicked() {
    // A login the check cannot convert throws from here to the error box.
    if (check_.accepts(typedText(loginEdit_->text()), typedText(passwordEdit_->text())))
        emit passwordAccepted();
}
