/*
 * Shows one invoice in a modal dialog and records a deduction for a fund against it. The
 * constructor builds the widgets and ends with load(), which reads the settings, the invoice, the
 * account to debit and the sums so far. invoice_ stays empty if the invoice or account is not
 * found or the database fails, and Save() then does nothing. twoFunds_ decides which page is
 * shown: on the first, ChooseDeduction() proposes a sum for one fund; on the second,
 * RecomputeFund() turns each net amount into a deduction and a total. Both pages end in a
 * DeductionRequest passed to SaveDeduction().
 */
#include "payments/windows/fWprPotrac1Fa.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "ui/fCalc.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace payments {

namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Uses the format of the editable amount fields, so that the figures in the header look the same
// as those on the pages.
QString amountText(const core::Money& m) {
    return widgets::CurrencyEdit::format(m);
}

} // namespace

// The two settings are read once, because the number of buttons, the visible rows and the page
// shown all depend on them and are fixed while the dialog is being built.
TfmWprPotrac1Fa::TfmWprPotrac1Fa(int package, int registerNo, QWidget* parent)
    : QDialog(parent), package_(package), register_(registerNo), twoFunds_(core::UsesTwoFundDeductions()),
      coverPage_(core::UsesFundDeductionCoverPage()) {
    setObjectName(QStringLiteral("fmWprPotrac1Fa"));
    setWindowTitle(QStringLiteral("Potrącenie na fundusz promocji"));
    auto* root = new QVBoxLayout(this);

    auto* header = new QFormLayout;
    lbNrFaktury_ = new QLabel(this);
    lbDataFaktury_ = new QLabel(this);
    lbNazwa_ = new QLabel(this);
    header->addRow(QStringLiteral("Nr faktury"), lbNrFaktury_);
    header->addRow(QStringLiteral("Data faktury"), lbDataFaktury_);
    header->addRow(QString(), lbNazwa_);
    edWartosc_ = readOnlyEdit(this, "edWartosc");
    edNettoFa_ = readOnlyEdit(this, "edNettoFa");
    edZaplacono_ = readOnlyEdit(this, "edZaplacono");
    edPotracono_ = readOnlyEdit(this, "edPotracono");
    header->addRow(QStringLiteral("Wartość faktury"), edWartosc_);
    header->addRow(QStringLiteral("Wart.netto faktury"), edNettoFa_);
    header->addRow(QStringLiteral("Już zapłacono"), edZaplacono_);
    header->addRow(QStringLiteral("Już potrącono"), edPotracono_);
    root->addLayout(header);

    // Both pages are built whatever twoFunds_ says, so load() can write to the fields of either
    // one without testing for null.
    pages_ = new QStackedWidget(this);
    root->addWidget(pages_);

    // The single-fund page.
    auto* single = new QWidget(pages_);
    auto* singleLayout = new QVBoxLayout(single);
    auto* box = new QGroupBox(QStringLiteral("Jakie potrącenie"), single);
    auto* boxLayout = new QVBoxLayout(box);
    rgJakie_ = new QButtonGroup(this);
    const core::TParamWejProg& texts = core::g().InputParams;
    // The loop below runs from 0 to this number inclusive: ids 0 to 3 with the cover page, 0 to 2
    // without it. Id 0 is no deduction, and id 2 takes the second description, at index 1.
    const int funds = coverPage_ ? 3 : 2;
    for (int i = 0; i <= funds; ++i) {
        auto* r =
            new QRadioButton(i == 0 ? QStringLiteral("Bez potrącenia ")
                                    : QStringLiteral("Potrącenie na ") + texts.FundDescription.value(i - 1),
                             box);
        // The id equals the position in items_. ChooseDeduction() and saveSingle() rely on this to
        // get from a button to a fund number.
        rgJakie_->addButton(r, i);
        boxLayout->addWidget(r);
        items_.append(r);
    }
    singleLayout->addWidget(box);
    auto* singleForm = new QFormLayout;
    edPotracenie_ = new widgets::CurrencyEdit(single);
    edPotracenie_->setObjectName(QStringLiteral("edPotracenie"));
    edKontoWn_ = new QLineEdit(single);
    edKontoWn_->setObjectName(QStringLiteral("edKontoWn"));
    edKontoMa_ = new QLineEdit(single);
    edKontoMa_->setObjectName(QStringLiteral("edKontoMa"));
    edData_ = new widgets::DateEdit(single);
    edData_->setObjectName(QStringLiteral("edData"));
    singleForm->addRow(QStringLiteral("Potrącenie"), edPotracenie_);
    singleForm->addRow(QStringLiteral("Konto WN"), edKontoWn_);
    singleForm->addRow(QStringLiteral("Konto MA"), edKontoMa_);
    singleForm->addRow(QStringLiteral("Data potrącenia"), edData_);
    singleLayout->addLayout(singleForm);
    pages_->addWidget(single);
    // idClicked comes from a user's click and not from setChecked(), so ChooseDeduction() can tick
    // a button itself without being called again.
    connect(rgJakie_, &QButtonGroup::idClicked, this, &TfmWprPotrac1Fa::ChooseDeduction);

    // The fund page.
    auto* fundsPage = new QWidget(pages_);
    auto* grid = new QGridLayout(fundsPage);
    grid->addWidget(new QLabel(QStringLiteral("Wartość netto"), fundsPage), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Procent"), fundsPage), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Potrącenie"), fundsPage), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("KONTO MA"), fundsPage), 0, 5);
    // Funds are numbered from 1 and the arrays from 0, hence f - 1 throughout. All three rows are
    // created even if the third is hidden, so loops over the arrays meet no null pointer.
    for (int f = 1; f <= 3; ++f) {
        const auto i = static_cast<size_t>(f - 1);
        lbFund_[i] = new QLabel(texts.FundDescription.value(f - 1), fundsPage);
        edNetto_[i] = new widgets::CurrencyEdit(fundsPage);
        edNetto_[i]->setObjectName(QStringLiteral("edNetto%1").arg(f));
        // eventFilter() handles Enter, F4 and a double click in these fields.
        edNetto_[i]->installEventFilter(this);
        edNetto_[i]->setAccessibleName(texts.FundDescription.value(f - 1));
        lbProcent_[i] = new QLabel(fundsPage);
        edPotr_[i] = new widgets::CurrencyEdit(fundsPage);
        edPotr_[i]->setObjectName(QStringLiteral("edPotr%1").arg(f));
        // Read-only because the value is worked out by RecomputeFund() from the net amount.
        edPotr_[i]->setReadOnly(true);
        edKontoMaFund_[i] = new QLineEdit(fundsPage);
        edKontoMaFund_[i]->setObjectName(QStringLiteral("edKontoMa%1").arg(f));
        grid->addWidget(lbFund_[i], f, 0);
        grid->addWidget(edNetto_[i], f, 1);
        // Only funds 1 and 2 have a calculator; the F4 test in eventFilter() keeps the same limit.
        if (f < 3) {
            auto* calc =
                widgets::button(fundsPage, QStringLiteral("..."), QStringLiteral("btnCalc%1").arg(f));
            calc->setToolTip(QStringLiteral("F4"));
            // Without this a click on the button would take the focus away from the field being
            // filled.
            calc->setFocusPolicy(Qt::NoFocus);
            connect(calc, &QPushButton::clicked, this, [this, f] { Calculator(f); });
            grid->addWidget(calc, f, 2);
        }
        grid->addWidget(lbProcent_[i], f, 3);
        grid->addWidget(edPotr_[i], f, 4);
        grid->addWidget(edKontoMaFund_[i], f, 5);
        const bool shown = f < 3 || coverPage_;
        for (QWidget* w : {static_cast<QWidget*>(lbFund_[i]), static_cast<QWidget*>(edNetto_[i]),
                           static_cast<QWidget*>(lbProcent_[i]), static_cast<QWidget*>(edPotr_[i]),
                           static_cast<QWidget*>(edKontoMaFund_[i])})
            w->setVisible(shown);
    }
    auto* fundsForm = new QFormLayout;
    edRazem_ = new widgets::CurrencyEdit(fundsPage);
    edRazem_->setObjectName(QStringLiteral("edRazem"));
    edKontoWn2_ = readOnlyEdit(fundsPage, "edKontoWn2");
    edData2_ = new widgets::DateEdit(fundsPage);
    edData2_->setObjectName(QStringLiteral("edData2"));
    edData2_->installEventFilter(this);
    fundsForm->addRow(QStringLiteral("Razem potrącenie"), edRazem_);
    fundsForm->addRow(QStringLiteral("Konto WN"), edKontoWn2_);
    fundsForm->addRow(QStringLiteral("Data potrącenia"), edData2_);
    grid->addLayout(fundsForm, 4, 0, 1, 6);
    pages_->addWidget(fundsPage);
    pages_->setCurrentIndex(twoFunds_ ? 1 : 0);

    btnZapisz_ = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    btnRezygnacja_ = widgets::button(this, QStringLiteral("&Rezygnacja"), "btnRezygnacja");
    // In a QDialog, Enter pressed in a field can trigger an auto-default button. Turning this off
    // on both keeps Enter from saving or closing the dialog by accident.
    btnZapisz_->setAutoDefault(false);
    btnRezygnacja_->setAutoDefault(false);
    root->addLayout(widgets::buttonRow({btnZapisz_, btnRezygnacja_}));
    connect(btnZapisz_, &QPushButton::clicked, this, &TfmWprPotrac1Fa::Save);
    connect(btnRezygnacja_, &QPushButton::clicked, this, &QDialog::reject);

    // Must stay last, since load() writes to widgets created above and may call ChooseDeduction()
    // or RecomputeFund().
    load();
}

void TfmWprPotrac1Fa::Pokaz(int package, int registerNo) {
    TfmWprPotrac1Fa dialog(package, registerNo);
    core::interaction().execModal(dialog);
}

void TfmWprPotrac1Fa::load() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    // Today is only a fallback; both dates are replaced by the purchase date once the invoice and
    // its account have been found.
    edData_->setDate(QDate::currentDate());
    edData2_->setDate(QDate::currentDate());
    settings_ = deductions::FundSettings::Load();
    for (int f = 1; f <= 3; ++f) {
        const auto i = static_cast<size_t>(f - 1);
        lbProcent_[i]->setText(QString::number(settings_.percent[i], 'f', 2));
    }
    // Ticks the item without a deduction, so the dialog does not open with a fund already chosen.
    items_.first()->setChecked(true);
    try {
        invoice_ = deductions::ReadDeductedInvoice(db, package_);
        // The header stays blank and invoice_ empty, which is what blocks saving later.
        if (!invoice_) return;
        lbNrFaktury_->setText(invoice_->invoiceNumber.trimmed());
        lbDataFaktury_->setText(invoice_->invoiceDate.toString(QStringLiteral("dd.MM.yyyy")));
        lbNazwa_->setText(invoice_->name);
        const std::optional<QString> found = deductions::FindSupplierAccount(db, *invoice_, register_);
        if (!found) {
            invoice_.reset(); // nothing can be saved without the account debited
            return;
        }
        // Kept in a member as well as in the fields, because ChooseDeduction() writes it back each
        // time an item is chosen.
        debitAccount_ = deductions::DebitAccount(*found, invoice_->kod, settings_);
        edKontoWn_->setText(debitAccount_);
        edKontoWn2_->setText(debitAccount_);
        // Kept for ChooseDeduction(), which proposes a sum only while this is zero.
        deducted_ = deductions::DeductedSoFar(db, package_);
        edWartosc_->setText(amountText(invoice_->value));
        edNettoFa_->setText(amountText(invoice_->net));
        edZaplacono_->setText(amountText(deductions::PaidSoFar(db, package_)));
        edPotracono_->setText(amountText(deducted_));
        edData_->setDate(invoice_->purchaseDate);
        edData2_->setDate(invoice_->purchaseDate);
        if (twoFunds_) {
            const auto nets = deductions::FundNets(db, package_, invoice_->purchaseDate);
            for (int f = 1; f <= 3; ++f) {
                // Without the cover page the third fund is forced to zero, so its hidden row stays
                // empty and adds nothing to the total.
                const core::Money net =
                    f < 3 || coverPage_ ? nets[static_cast<size_t>(f - 1)] : core::Money();
                // A zero net leaves the field empty instead of showing 0, since FillEmptyNet()
                // fills a field only if it has no text.
                if (net.isZero())
                    edNetto_[static_cast<size_t>(f - 1)]->clear();
                else
                    edNetto_[static_cast<size_t>(f - 1)]->setValue(net);
                // Has to come after the net is set, as it reads the amount back from the field.
                RecomputeFund(f);
            }
            edData2_->setFocus();
        } else {
            ChooseDeduction(0);
        }
    } catch (const std::exception& e) {
        // Only database errors become a message; a bare throw passes anything else on with its
        // original type.
        if (!core::IsDatabaseError(e)) throw;
        // The error may come when some fields are already filled. Emptying invoice_ keeps such a
        // half-read invoice from being saved.
        invoice_.reset();
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmWprPotrac1Fa::ChooseDeduction(int item) {
    // A click has ticked the button already; this serves the direct call from load(). The range
    // test keeps an unknown number from indexing past the list.
    if (item >= 0 && item < items_.size()) items_.at(item)->setChecked(true);
    core::Money deduction;
    // A sum is proposed only for a real fund and only if nothing has been deducted so far;
    // otherwise the field gets zero. Item 2 uses percent[1] and, below, account[1].
    if (invoice_ && item >= 1 && item <= 3 && deducted_.isZero())
        deduction = deductions::FundDeduction(settings_.percent[static_cast<size_t>(item - 1)], invoice_->net,
                                              settings_.digits);
    edPotracenie_->setValue(deduction);
    // Choosing an item overwrites both accounts, including any typed by hand.
    edKontoWn_->setText(debitAccount_);
    edKontoMa_->setText(item >= 1 && item <= 3 ? settings_.account[static_cast<size_t>(item - 1)]
                                               : QString());
}

// Works out the deduction and credit account of one fund from its net amount. An empty net counts
// as zero and clears both, so no account is left beside a fund that is not used.
void TfmWprPotrac1Fa::RecomputeFund(int fund) {
    const auto i = static_cast<size_t>(fund - 1);
    const core::Money net = edNetto_[i]->value().value_or(core::Money());
    if (net.isZero()) {
        edPotr_[i]->clear();
        edKontoMaFund_[i]->clear();
    } else {
        edPotr_[i]->setValue(deductions::FundDeduction(settings_.percent[i], net, settings_.digits));
        edKontoMaFund_[i]->setText(settings_.account[i]);
    }
    // Runs in both cases, since clearing a fund changes the total as much as filling it.
    refreshTotal();
}

void TfmWprPotrac1Fa::refreshTotal() {
    core::Money total;
    // An empty field counts as zero. The loop includes the third fund even when its row is hidden,
    // which works because that row is kept empty.
    for (widgets::CurrencyEdit* e : edPotr_)
        total += e->value().value_or(core::Money());
    edRazem_->setValue(total);
}

// Takes the whole net value of the invoice for one fund. The text is tested and not the amount, so
// a typed 0 is left alone.
void TfmWprPotrac1Fa::FillEmptyNet(int fund) {
    widgets::CurrencyEdit* e = edNetto_[static_cast<size_t>(fund - 1)];
    if (!invoice_ || !e->text().trimmed().isEmpty()) return;
    e->setValue(invoice_->net);
    RecomputeFund(fund);
}

void TfmWprPotrac1Fa::Calculator(int fund) {
    widgets::CurrencyEdit* e = edNetto_[static_cast<size_t>(fund - 1)];
    // The amount travels to and from the calculator through this shared global, so it must be set
    // before the calculator is built. If the calculator is not accepted, the field and the
    // deduction keep their values.
    core::g().SharedAmount = e->value().value_or(core::Money()).toDouble();
    ui::TfCalc calc(this);
    if (core::interaction().execModal(calc) != QDialog::Accepted) return;
    e->setValue(core::Money::fromDouble(core::g().SharedAmount));
    RecomputeFund(fund);
}

// Handled keys return true, so Enter in a net field recomputes that fund and goes no further.
// Events that match nothing here, such as F4 in the third fund's field, pass on to QDialog.
bool TfmWprPotrac1Fa::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the date only moves the focus to the save button; it does not save.
        if (o == edData2_ && enter) {
            btnZapisz_->setFocus();
            return true;
        }
        for (int f = 1; f <= 3; ++f)
            if (o == edNetto_[static_cast<size_t>(f - 1)]) {
                if (enter) {
                    RecomputeFund(f);
                    return true;
                }
                if (key == Qt::Key_F4 && f < 3) {
                    Calculator(f);
                    return true;
                }
            }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        for (int f = 1; f <= 3; ++f)
            if (o == edNetto_[static_cast<size_t>(f - 1)]) {
                FillEmptyNet(f);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

void TfmWprPotrac1Fa::Save() {
    // Both save methods dereference invoice_ without testing it, so this check has to stay in
    // front of them.
    if (!invoice_) return;
    if (twoFunds_)
        saveFunds();
    else
        saveSingle();
}

void TfmWprPotrac1Fa::saveSingle() {
    const int item = rgJakie_->checkedId();
    // checkedId() is 0 for no deduction and -1 if nothing is ticked. In both cases the dialog
    // closes as accepted and nothing is written.
    if (item <= 0) {
        accept();
        return;
    }
    const core::Money deduction = edPotracenie_->value().value_or(core::Money());
    // A zero sum leaves the dialog open and writes nothing. That is the state after choosing a
    // fund for an invoice with an earlier deduction, until a sum is typed.
    if (deduction.isZero()) return;
    core::Interaction& ui = core::interaction();
    if (edKontoMa_->text().trimmed().isEmpty()) {
        ui.message(QStringLiteral("Brak w parametrach konta MA"));
        return;
    }
    if (invoice_->net.isZero()) {
        ui.message(QStringLiteral("Nie można wprowadzić potrącenia,gdy wartość netto=0"));
        return;
    }
    deductions::DeductionRequest r;
    r.registerNo = register_;
    r.debitAccount = edKontoWn_->text().trimmed();
    r.date = edData_->date();
    r.total = deduction;
    // The button id is already the fund number, 1 to 3, so no conversion is needed.
    r.fund = item;
    deductions::SaveDeduction(core::dmZapis(), *invoice_, r);
    accept();
}

void TfmWprPotrac1Fa::saveFunds() {
    core::Interaction& ui = core::interaction();
    const core::Money total = edRazem_->value().value_or(core::Money());
    if (total.isZero()) {
        ui.message(QStringLiteral("Nie wprowadzono potrącenia "));
        return;
    }
    deductions::DeductionRequest r;
    // Starts with three zeros, so a fund skipped below goes into the request as zero.
    std::array<core::Money, 3> parts{};
    for (int f = 1; f <= 3; ++f) {
        const auto i = static_cast<size_t>(f - 1);
        // A fund without a net amount is passed over, so its missing account does not stop the
        // save.
        if (edNetto_[i]->value().value_or(core::Money()).isZero()) continue;
        if (edKontoMaFund_[i]->text().trimmed().isEmpty()) {
            ui.message(QStringLiteral("Brak w parametrach konta MA"));
            // Leaving in the middle of the loop is harmless, because so far only local values have
            // been filled.
            return;
        }
        // Each used fund overwrites the last, so the highest number remains. With nets for funds 1
        // and 2, r.fund ends as 2 and parts holds their two deductions and a zero.
        r.fund = f;
        parts[i] = edPotr_[i]->value().value_or(core::Money());
    }
    if (invoice_->net.isZero()) {
        ui.message(QStringLiteral("Nie można wprowadzić potrącenia,gdy wartość netto=0"));
        return;
    }
    r.registerNo = register_;
    r.debitAccount = edKontoWn2_->text().trimmed();
    r.date = edData2_->date();
    r.total = total;
    r.parts = parts;
    // True if the invoice already carries a fund number. Only this page sets the flag;
    // saveSingle() leaves it at its default.
    r.replacesEarlier = invoice_->fund > 0;
    deductions::SaveDeduction(core::dmZapis(), *invoice_, r);
    accept();
}

} // namespace payments
