// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace accessibility {
namespace {

// A drop-down list as assistive technology sees it: named by its accessible
// name, with the chosen entry as its value and as its text. Qt's own interface
// names a list on Linux by the chosen entry and expects a label relation to
// say what the list is; the day, month and hour lists have no label of their
// own. The chosen entry is offered as text too, since that is where a screen
// reader looks for a list's value when the list is named.
class NamedListInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedListInterface(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return chosen();
        const QString text = QAccessibleWidget::text(kind);
        // An unnamed list keeps Qt's reading: its chosen entry.
        if (kind == QAccessible::Name && text.isEmpty())
            return chosen();
        return text;
    }

    // The entries pop up in a list view of their own.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    QString localizedActionDescription(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QAccessibleWidget::localizedActionDescription(action);
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (list()->view()->isVisible()) {
            list()->hidePopup();
        } else {
            list()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text: the chosen entry, read-only, without caret or selection.
    QString text(int startOffset, int endOffset) const override {
        return chosen().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(chosen().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    QString chosen() const { return list()->currentText(); }
};

QAccessibleInterface* programInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new NamedListInterface(static_cast<QComboBox*>(object));
    return nullptr;
}

// Qt asks the factory installed last first, and keeps an interface once made: the
// factory has to be in place before the first list exists, which a screen reader
// that is already running may query while the list is still being built.
void installProgramInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(programInterface);
        return true;
    }();
    (void)installed;
}

class EnterPressesFocusedButton : public QObject {
public:
    using QObject::QObject;

protected:
    // A button leaves Return and Enter unhandled outside a dialog; they reach
    // its window here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || button->window() != watched || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

QString nameFromLabel(const QString& labelText) {
    QString name = labelText.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void labelField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    field->setAccessibleName(nameFromLabel(label->text()));
}

QComboBox* createNamedList(QWidget* parent, const QString& name) {
    installProgramInterfaces();
    auto* list = new QComboBox(parent);
    list->setAccessibleName(name);
    return list;
}

void pressButtonsOnEnter(QWidget* window) {
    window->installEventFilter(new EnterPressesFocusedButton(window));
}

} // namespace accessibility
