/*
 * Values the movements of one currency register over a period and shows the result as a print
 * preview. One window is kept in a SingleWindow holder; FormShow loads the currency list and the
 * active month's dates, and Print does the work. Print asks for the register, turns the controls
 * into a print request and a valuation request, computes the rows with a progress bar, fills the
 * temporary table and hands it to the report layout.
 */
#include "bank/windows/fWycWaluta.h"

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

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace bank {

namespace {

core::SingleWindow<TfmWycWaluta>& theTfmWycWaluta() {
    // A function-local static, built at first use and shared by Pokaz, instance and the
    // destructor.
    static core::SingleWindow<TfmWycWaluta> w;
    return w;
}

} // namespace

TfmWycWaluta::TfmWycWaluta(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmWycWaluta"));
    setWindowTitle(QStringLiteral("WYCENA WALUTY NA RACHUNKU BANKOWYM"));
    auto* outer = new QVBoxLayout(this);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblNazwa"));
    outer->addWidget(name_);
    addPeriodEdits(this, outer, from_, to_);

    auto* kind = new QGroupBox(QStringLiteral("RODZAJ WYDRUKU"), this);
    kind->setObjectName(QStringLiteral("RG2"));
    auto* kl = new QVBoxLayout(kind);
    // Radio buttons exclude each other within one parent, so each pair sits in its own group box
    // and can be set independently of the other pair.
    inflows_ = new QRadioButton(QStringLiteral("WPŁYWY"), kind);
    outflows_ = new QRadioButton(QStringLiteral("WYDATKI"), kind);
    inflows_->setChecked(true);
    kl->addWidget(inflows_);
    kl->addWidget(outflows_);
    outer->addWidget(kind);

    auto* which = new QGroupBox(QStringLiteral("Rodzaj waluty"), this);
    which->setObjectName(QStringLiteral("RG1"));
    auto* wl = new QVBoxLayout(which);
    all_ = new QRadioButton(QStringLiteral("Wszystkie waluty"), which);
    one_ = new QRadioButton(QStringLiteral("Jedna waluta"), which);
    all_->setChecked(true);
    currency_ = new QComboBox(which);
    currency_->setObjectName(QStringLiteral("cbxWaluta"));
    currency_->setVisible(false);
    wl->addWidget(all_);
    wl->addWidget(one_);
    wl->addWidget(currency_);
    outer->addWidget(which);

    progress_ = new QProgressBar(this);
    progress_->setVisible(false);
    outer->addWidget(progress_);
    addPrintButtons(this, outer, from_, to_, print_, exit_);

    // RG1Click: one currency shows its box and takes the focus.
    connect(one_, &QRadioButton::toggled, this, [this](bool on) {
        currency_->setVisible(on);
        if (on) currency_->setFocus();
    });
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
}

TfmWycWaluta::~TfmWycWaluta() {
    // Unregisters the window, so that the holder does not keep a pointer to a destroyed object.
    theTfmWycWaluta().forget(this);
}

void TfmWycWaluta::Pokaz(const QVariantList&) {
    theTfmWycWaluta().show([] {
        auto* w = new TfmWycWaluta;
        w->FormShow();
        return w;
    });
}

TfmWycWaluta* TfmWycWaluta::instance() {
    return theTfmWycWaluta().instance();
}

void TfmWycWaluta::FormShow() {
    currency_->clear();
    currency_->addItems(CurrencySymbols(core::dmBazaFB().IBDatabaseZORV()));
    if (currency_->count() > 0) currency_->setCurrentIndex(0);
    from_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    to_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
}

bool TfmWycWaluta::Print() {
    // The register list is opened again for each print, before the dialog that reads it.
    masterdata::dmFBKartoteki().OpenRegisters(0);
    QString account;
    if (!ChooseCurrencyRegister(account) || account.isEmpty()) return false;
    CurrencyRegister reg(core::dmBazaFB(), core::dmZapis());
    reg.SelectRegister(account);
    name_->setText(reg.registerName());
    CurrencyPrintRequest r = ActivePeriodRequest(account, reg.registerName());
    // Whatever limits the request came with are replaced by the dates typed in the window.
    r.from = from_->date();
    r.to = to_->date();
    ValuationRequest v;
    v.outflows = outflows_->isChecked();
    // The currency keeps its initial value when all currencies are wanted.
    if (one_->isChecked()) v.currency = currency_->currentText().trimmed();
    bool printed = false;
    print_->setEnabled(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    try {
        schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
        // The rows are computed completely before FillValuationTable starts, so an exception in
        // the calculation leaves the temporary table untouched. The layout is given the same table
        // and must come after the fill.
        FillValuationTable(
            temp, ValuationRows(core::dmBazaFB().IBDatabaseZORV(), r, v, [this](int done, int total) {
                progress_->setMaximum(total);
                progress_->setValue(done);
            }));
        TfmQRWycWal layout(temp, r, v);
        report::showPreview(layout.composite());
        printed = true;
    } catch (const std::exception& e) {
        // A failure is shown and not passed on; control then reaches the lines that hide the bar
        // and enable the button again, and the method returns false.
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    progress_->setVisible(false);
    print_->setEnabled(true);
    return printed;
}

} // namespace bank
