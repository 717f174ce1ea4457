/*
 * Builds a modal dialog that shows the sums of one invoice's decree, the differences derived from
 * them and a verdict on whether they balance. Everything is worked out once, in the constructor,
 * from the BalanceSums passed in, and the widgets keep no link to it afterwards. Run builds and
 * executes the dialog and reduces its result to a yes or no for the caller.
 */
#include "registers/windows/fSumy4i5Fa.h"

#include "base/interaction/Interaction.h"
#include "platform/widgets/Buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {

QString shown(const core::Decimal& d) {
    return d.rescaled(2).toString();
}

// Both operands are brought to scale 2 before their unscaled integers are subtracted, since
// integers of different scales do not compare: 12.5 and 2.25 become 1250 and 225, and 1025 at
// scale 2 is 10.25.
core::Decimal minus(const core::Decimal& a, const core::Decimal& b) {
    return core::Decimal(a.rescaled(2).unscaled() - b.rescaled(2).unscaled(), 2);
}

} // namespace

TfmSumy4i5Fa::TfmSumy4i5Fa(const entry::BalanceSums& s, bool askedByButton, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sprawdzenie bilansu "));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The object name is the key by which field() finds the edit later. The cast is unchecked, so
    // the layout passed in must be a QFormLayout.
    const auto add = [&](QLayout* into, const char* name, const QString& caption, const core::Decimal& value,
                         bool readOnly = true) {
        auto* edit = new QLineEdit(shown(value), this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(readOnly);
        static_cast<QFormLayout*>(into)->addRow(caption, edit);
    };
    add(form, "edS4", QStringLiteral("S4= (400-479)"), s.s4);
    add(form, "edS5", QStringLiteral("S5= (5 + 6 + 769)"), s.s5);
    add(form, "edS490", QStringLiteral("S490= (490)"), s.s490);
    add(form, "edS4_490", QStringLiteral("S4-S490"), minus(s.s4, s.s490));
    add(form, "eds5_490", QStringLiteral("S5-S490"), minus(s.s5, s.s490));
    add(form, "edWn", QStringLiteral("Suma WN"), s.wn);
    add(form, "edMa", QStringLiteral("Suma MA"), s.ma);
    add(form, "edRoznica", QStringLiteral("RÓŻNICA"), minus(s.wn, s.ma), false);
    root->addLayout(form);

    panel300_ = new QWidget(this);
    auto* form300 = new QFormLayout(panel300_);
    add(form300, "edS300wn", QStringLiteral("300 wn"), s.s300Wn);
    add(form300, "edS300Ma", QStringLiteral("300 ma"), s.s300Ma);
    // One sum that differs from a default Decimal is enough to show the panel; its edits exist
    // even while it is hidden.
    panel300_->setVisible(s.s300Wn != core::Decimal() || s.s300Ma != core::Decimal());
    root->addWidget(panel300_);

    // The verdict comes from WindowBalances, not from the differences displayed above, so a change
    // to the balance rule belongs there.
    const bool balances = entry::WindowBalances(s);
    verdict_ = new QLabel(balances ? QStringLiteral("FAKTURA BILANSUJE SIĘ")
                                   : QStringLiteral("!!! FAKTURA NIE BILANSUJE SIĘ !!!"),
                          this);
    verdict_->setObjectName(QStringLiteral("Panel2"));
    verdict_->setStyleSheet(balances ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    root->addWidget(verdict_);

    auto* buttons = new QHBoxLayout;
    btnZapisz_ = widgets::button(this, QStringLiteral("&Zaksięguj"), "btnZapisz");
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(btnZapisz_);
    buttons->addWidget(btnWyjscie_);
    root->addLayout(buttons);
    // Opened by the button there is nothing to store: the exit takes the place.
    btnZapisz_->setVisible(!askedByButton);
    connect(btnZapisz_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Escape ends in reject as well, so Run returns true for the store button alone.
    connect(btnWyjscie_, &QPushButton::clicked, this, &QDialog::reject);
    (balances && !askedByButton ? btnZapisz_ : btnWyjscie_)->setFocus();
}

QLineEdit* TfmSumy4i5Fa::field(const char* name) const {
    // The search goes through nested children too, so the edits inside panel300_ are found; an
    // unknown name gives null.
    return findChild<QLineEdit*>(QLatin1String(name));
}

bool TfmSumy4i5Fa::Run(const entry::BalanceSums& sums, bool askedByButton) {
    TfmSumy4i5Fa dialog(sums, askedByButton);
    return core::interaction().execModal(dialog) == QDialog::Accepted;
}

} // namespace registers
