/*
 * Lets the user pick a currency register and a period, then shows the bank report for them in a
 * print preview. The fields start from the global account and the active month, and the register
 * button can switch the register afterwards. Printing takes the account from the global state but
 * the register's name from the window, so the two have to change together. A check box decides
 * whether the rows go through a temporary table first or the layout reads the database itself.
 */
#include "bank/windows/frmWydrRapBank.h"

#include "bank/currency/CurrencyPrintouts.h"
#include "bank/currency/CurrencyRegister.h"
#include "bank/windows/CurrencyPrintForm.h"
#include "bank/windows/fWyborZlistyB.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace bank {

namespace {

core::SingleWindow<TfrmWydrRapBank>& theTfrmWydrRapBank() {
    static core::SingleWindow<TfrmWydrRapBank> w;
    return w;
}

} // namespace

// The register of an account, as the chooser and the register window know it.
static QString registerNameOf(const QString& account, QString& caption) {
    // A local register object does the lookup and is dropped on return. When the account can't be
    // selected, the caption falls back to the account itself and the name comes back empty.
    CurrencyRegister reg(core::dmBazaFB(), core::dmZapis());
    if (!reg.SelectRegister(account)) {
        caption = account;
        return QString();
    }
    caption = reg.RegisterCaption();
    return reg.registerName();
}

TfrmWydrRapBank::TfrmWydrRapBank(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmWydrRapBank"));
    setWindowTitle(QStringLiteral("WYDRUK RAPORTU BANKOWEGO"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rej_ = widgets::button(this, QStringLiteral("REJ"), "SbtnRej");
    rej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblNazwa"));
    top->addWidget(rej_);
    top->addWidget(name_, 1);
    outer->addLayout(top);
    addPeriodEdits(this, outer, from_, to_);
    differences_ = new QCheckBox(QStringLiteral("Czy drukowac roznice kursowe"), this);
    differences_->setObjectName(QStringLiteral("CB2"));
    differences_->setChecked(true);
    dailySums_ = new QCheckBox(QStringLiteral("Tylko sumy dzienne"), this);
    dailySums_->setObjectName(QStringLiteral("cbSumy"));
    fifoLines_ = new QCheckBox(QStringLiteral("Czy drukowac rozksięgowanie FIFO dla rozchodów"), this);
    fifoLines_->setObjectName(QStringLiteral("CheckBox1"));
    fifoLines_->setChecked(false);
    // Hidden and unchecked, yet Print still reads it: the FIFO lines stay off unless code ticks
    // the box through CheckBox1().
    fifoLines_->setVisible(false);
    outer->addWidget(differences_);
    outer->addWidget(dailySums_);
    outer->addWidget(fifoLines_);
    addPrintButtons(this, outer, from_, to_, print_, exit_);
    connect(rej_, &QPushButton::clicked, this, &TfrmWydrRapBank::ChangeRegister);
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
    // FormCreate: the register list of every kind.
    masterdata::dmFBKartoteki().OpenRegisters(0);
}

TfrmWydrRapBank::~TfrmWydrRapBank() {
    theTfrmWydrRapBank().forget(this);
}

void TfrmWydrRapBank::Pokaz(const QVariantList&) {
    theTfrmWydrRapBank().show([] {
        // FormShow is called from this factory only, so bringing an open window to the front keeps
        // the register and dates already set in it.
        auto* w = new TfrmWydrRapBank;
        w->FormShow();
        return w;
    });
}

TfrmWydrRapBank* TfrmWydrRapBank::instance() {
    return theTfrmWydrRapBank().instance();
}

void TfrmWydrRapBank::showRegister(const QString& account) {
    QString caption;
    // Fills caption too, so it has to run before the button gets its text; the name is kept for
    // the next Print.
    registerName_ = registerNameOf(account, caption);
    rej_->setText(caption);
    name_->setText(registerName_);
}

void TfrmWydrRapBank::FormShow() {
    const QString account = core::g().BankAccountCurrency;
    // Without a register yet the button keeps its own caption.
    rej_->setText(account.isEmpty() ? QStringLiteral("REJ") : account);
    // Cleared first, so that an empty account leaves no name from an earlier register.
    name_->clear();
    registerName_.clear();
    if (!account.isEmpty()) showRegister(account);
    // The period defaults to the whole active month: for February 2024 the fields read 1 and 29
    // February.
    from_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    to_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
}

void TfrmWydrRapBank::ChangeRegister() {
    QString account;
    // Cancelling and an empty choice both leave the shown register as it was.
    if (!ChooseCurrencyRegister(account) || account.isEmpty()) return;
    showRegister(account);
}

bool TfrmWydrRapBank::Print() {
    if (core::g().BankAccountCurrency.isEmpty()) {
        QString account;
        if (ChooseCurrencyRegister(account) && !account.isEmpty()) showRegister(account);
    }
    // Read again after the chooser: a choice counts for printing only if the global account is now
    // set.
    const QString account = core::g().BankAccountCurrency;
    if (account.isEmpty()) return false;
    print_->setEnabled(false);
    bool printed = false;
    try {
        // The request is first made for the active period, then its dates are replaced by those in
        // the fields.
        CurrencyPrintRequest r = ActivePeriodRequest(account, registerName_);
        r.from = from_->date();
        r.to = to_->date();
        r.dailySumsOnly = dailySums_->isChecked();
        r.fifoLines = fifoLines_->isChecked();
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        // Takes only an end date, so r.to must already hold the field's value; r.from has no
        // effect on these totals.
        const bank::CurrencyTotals totals = CurrencyTotalsUpTo(core::dmBazaFB(), r.to);
        if (differences_->isChecked()) {
            schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
            // The table must be filled before the layout is built, because this layout is given
            // the temporary database and not db.
            FillBankReportTable(temp, BankReportRows(db, r));
            TfmQRWydrRB layout(temp, r, totals);
            report::showPreview(layout.composite());
        } else {
            TfmQRWRapBank layout(db, r, totals);
            report::showPreview(layout.composite());
        }
        // Reached only when no step threw; it means the preview was shown, not that paper came
        // out.
        printed = true;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    print_->setEnabled(true);
    return printed;
}

} // namespace bank
