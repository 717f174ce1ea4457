/*
 * Lets the user replace the placeholders of an account template, working on the global
 * ChosenAccount. Run opens the dialog, the constructor splits the template into five fields, the
 * event filter moves the focus through X, Y and Z, and done joins the fields again. The parts kept
 * in parts_ also tell which fields exist and where typing starts.
 */
#include "ledger/windows/fXY.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledger {

namespace {
bool isEnterKey(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
bool isDigitKey(const QKeyEvent* k) {
    return k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9;
}
} // namespace

TfmXY::TfmXY(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Odpowiedniki X Y"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("Uzupełnij konto"), this));
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    const auto edit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        row->addWidget(e);
        return e;
    };
    prefix_ = edit("edPrefix");
    x_ = edit("edX");
    row->addWidget(new QLabel(QStringLiteral(" - "), this));
    y_ = edit("edY");
    z_ = edit("edZ");
    rest_ = edit("edRest");

    core::Globals& g = core::g();
    // Only the height is taken over. done sets it back to 0, so it holds for a single opening.
    if (g.XYDialogTop > 0) move(x(), g.XYDialogTop);
    parts_ = SplitAccountTemplate(g.ChosenAccount);
    prefix_->setText(parts_.prefix);
    x_->setText(parts_.x);
    // The XX form takes two characters here, every other form one.
    x_->setMaxLength(parts_.xxForm ? 2 : 1);
    y_->setMaxLength(1);
    z_->setMaxLength(1);
    y_->setText(parts_.y);
    y_->setVisible(parts_.yVisible);
    z_->setText(parts_.z);
    z_->setVisible(parts_.zVisible);
    rest_->setText(parts_.rest);
    for (QLineEdit* e : {x_, y_, z_})
        e->installEventFilter(this);
    (StartsInY(parts_) ? y_ : x_)->setFocus();
}

void TfmXY::Run() {
    TfmXY d(QApplication::activeWindow());
    core::interaction().execModal(d);
}

bool TfmXY::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == x_) {
        // With Y in use a digit replaces the X text at once: "X" and key 4 give "4", and Y is
        // selected ready to be overwritten. Returning true keeps the digit from being typed a
        // second time.
        if (parts_.yVisible && (isEnterKey(k) || isDigitKey(k))) {
            if (isDigitKey(k)) x_->setText(k->text());
            y_->setFocus();
            y_->selectAll();
            return true;
        }
        // Without Y a digit falls through to the field, so that both characters can be typed;
        // Enter ends the dialog.
        if (!parts_.yVisible && isEnterKey(k)) {
            core::g().PickResult.clear();
            accept();
            return true;
        }
    } else if (o == y_) {
        if (parts_.zVisible && isDigitKey(k)) {
            y_->setText(k->text());
            z_->setFocus();
            z_->selectAll();
            return true;
        }
        if (isEnterKey(k)) {
            if (parts_.zVisible) {
                z_->setFocus();
            } else {
                core::g().PickResult = y_->text();
                accept();
            }
            return true;
        }
    } else if (o == z_ && isEnterKey(k)) {
        // The result is the Y text here too, not that of Z.
        core::g().PickResult = y_->text();
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// accept and reject both end here, so Escape also rewrites ChosenAccount, but leaves PickResult as
// it was.
void TfmXY::done(int r) {
    // The account is built from the fields on every close.
    parts_.prefix = prefix_->text();
    parts_.x = x_->text();
    parts_.y = y_->text();
    parts_.z = z_->text();
    parts_.rest = rest_->text();
    core::Globals& g = core::g();
    g.ChosenAccount = BuildAccount(parts_);
    g.XYDialogTop = 0;
    QDialog::done(r);
}

} // namespace ledger
