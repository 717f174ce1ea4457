#include "platform/widgets/WindowRules.h"

#include "platform/widgets/Edits.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace widgets {

namespace {

class WindowRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Claimed before the main menu bar sees it: the key press follows.
            if (letterTarget(o, static_cast<QKeyEvent*>(e))) {
                e->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            if (QWidget* target = letterTarget(o, static_cast<QKeyEvent*>(e))) {
                pressLetter(target);
                return true;
            }
            return enterOnButton(o, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
                auto* edit = qobject_cast<QLineEdit*>(o);
                // The amount edit selects on its own.
                if (edit && !qobject_cast<CurrencyEdit*>(edit) && ShowsNumber(*edit)) clicked_ = edit;
            }
            return false;
        case QEvent::MouseButtonPress:
            if (clicked_ && o == clicked_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                // The click that brought the focus selects the number instead
                // of putting the cursor among its digits.
                QLineEdit* edit = clicked_;
                clicked_ = nullptr;
                edit->selectAll();
                return true;
            }
            if (o != clicked_) clicked_ = nullptr;
            return false;
        default:
            return false;
        }
    }

private:
    // The control of the MDI window in front whose Alt letter this key is,
    // when exactly one of its controls on screen has it: the window's own
    // letters come before those of the main window's menu bar, which shares
    // its top-level window (Qt would give an ambiguous letter to neither).
    static QWidget* letterTarget(QObject* o, const QKeyEvent* key) {
        if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
            return nullptr;
        auto* focus = qobject_cast<QWidget*>(o);
        QWidget* window = nullptr;
        for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) window = w;
        if (!window) return nullptr;
        const QChar letter(u'A' + (key->key() - Qt::Key_A));
        QWidget* found = nullptr;
        const auto take = [&](QWidget* control, const QString& caption) {
            if (!control->isVisible() || !control->isEnabled() || mnemonicOf(caption) != letter) return true;
            if (found && found != control) return false; // two: not the window's to decide
            found = control;
            return true;
        };
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (!take(b, b->text())) return nullptr;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->buddy() && l->isVisible() && !take(l->buddy(), l->text())) return nullptr;
        return found;
    }

    static QChar mnemonicOf(const QString& caption) {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) != u'&') continue;
            if (caption.at(i + 1) == u'&') {
                ++i;
                continue;
            }
            return caption.at(i + 1).toUpper();
        }
        return {};
    }

    static void pressLetter(QWidget* target) {
        if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        } else {
            target->setFocus(Qt::ShortcutFocusReason);
        }
    }

    static bool enterOnButton(QObject* o, QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* button = qobject_cast<QPushButton*>(o);
        // The key came to the button: the one its window has the keyboard on.
        if (!button || button->window()->focusWidget() != button || !button->isEnabled() ||
            !button->isVisible())
            return false;
        if (button->menu()) return false;
        button->click();
        return true;
    }

    QPointer<QLineEdit> clicked_;
};

} // namespace

void InstallWindowRules(QCoreApplication* app) {
    static QPointer<QObject> installed;
    if (!app || installed) return;
    auto* rules = new WindowRules(app);
    app->installEventFilter(rules);
    installed = rules;
}

bool ShowsNumber(const QLineEdit& edit) {
    if (edit.isReadOnly() || edit.echoMode() != QLineEdit::Normal || !edit.inputMask().isEmpty())
        return false;
    static const QRegularExpression number(QStringLiteral("^\\s*-?[0-9 ]*([.,][0-9]*)?\\s*%?\\s*$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    const QString t = edit.text();
    return t.contains(digit) && number.match(t).hasMatch();
}

} // namespace widgets
