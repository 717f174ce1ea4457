/*
 * Gathers the period, invoice kinds and registers for a VAT settlement printout into one
 * PrintRequest and hands it to PrintSettlement. The window is reached through a static
 * SingleWindow holder: pokaz shows it, and closing deletes it, which reports back to the holder.
 * Each show resets the dates to the active month and checks the purchase or sales side again. Both
 * print buttons run ChooseRegistersAndPrint, where the flag selects the paid-invoices mode and
 * adds a question about payments.
 */
#include "vat/windows/fWydrRozlVatu.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "vat/settlement/SettlementPrintout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

core::SingleWindow<TfmWydrRozlVatu>& theTfmWydrRozlVatu() {
    static core::SingleWindow<TfmWydrRozlVatu> w;
    return w;
}

} // namespace

TfmWydrRozlVatu* TfmWydrRozlVatu::pokaz() {
    return theTfmWydrRozlVatu().show([] { return new TfmWydrRozlVatu; });
}

TfmWydrRozlVatu* TfmWydrRozlVatu::instance() {
    return theTfmWydrRozlVatu().instance();
}

TfmWydrRozlVatu::TfmWydrRozlVatu() {
    // Closing deletes the object, and the destructor then reports to the holder; without this
    // attribute a closed window would merely be hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmWydrRozlVatu"));
    setWindowTitle(QStringLiteral("WYDRUK ROZLICZENIOWY VATu"));
    auto* root = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Wydruk za okres"), this);
    auto* pl = new QHBoxLayout(period);
    dateEdit1_ = widgets::dateEdit(period, "DateEdit1");
    dateEdit2_ = widgets::dateEdit(period, "DateEdit2");
    pl->addWidget(dateEdit1_);
    pl->addWidget(dateEdit2_);
    root->addWidget(period);
    cb1_ = widgets::checkBox(this, QStringLiteral("Faktury VAT"), "CB1", true);
    cb11_ = widgets::checkBox(this, QStringLiteral("Faktury VAT-MP"), "CB11", true);
    cb6_ = widgets::checkBox(this, QStringLiteral("Faktury VAT RR"), "CB6", true);
    root->addWidget(cb1_);
    root->addWidget(cb11_);
    root->addWidget(cb6_);
    rg1_ = widgets::radioBox(this, QString(), "RG1",
                             {QStringLiteral("Jeden rejestr"), QStringLiteral("Kilka rejestrów")});
    root->addWidget(widgets::boxOf(rg1_));
    cbNaStawki_ = widgets::checkBox(this, QStringLiteral("Drukować w rozbiciu na stawki VAT"), "CbNaStawki");
    root->addWidget(cbNaStawki_);
    QPushButton* print = widgets::button(this, QStringLiteral("Wydruk"), "btnObliczenia");
    paidButton_ = widgets::button(this, QStringLiteral("Wydruk faktur VAT zapłaconych w okresie"), "BitBtn1");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    root->addWidget(paidButton_);
    root->addLayout(widgets::buttonRow({print, close}));
    connect(print, &QPushButton::clicked, this, [this] { ChooseRegistersAndPrint(false); });
    connect(paidButton_, &QPushButton::clicked, this, [this] { ChooseRegistersAndPrint(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

TfmWydrRozlVatu::~TfmWydrRozlVatu() {
    theTfmWydrRozlVatu().forget(this);
}

void TfmWydrRozlVatu::showEvent(QShowEvent* e) {
    // Dates typed earlier are replaced on every show event. With February 2023 as the active month
    // the fields read 1 and 28 February.
    dateEdit1_->setDate(core::PeriodFirstDate(core::g().ActiveMonth));
    dateEdit2_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    // The side comes from outside the window and may differ between two shows, so the button is
    // shown or hidden here and not in the constructor.
    paidButton_->setVisible(settlement::CurrentSide() == settlement::Side::Purchase);
    QWidget::showEvent(e);
}

void TfmWydrRozlVatu::ChooseRegistersAndPrint(bool paid) {
    using namespace settlement;
    PrintRequest r;
    r.side = CurrentSide();
    r.mode = paid ? PrintMode::Paid : PrintMode::Print;
    r.from = dateEdit1_->date();
    r.to = dateEdit2_->date();
    r.vatInvoices = cb1_->isChecked();
    r.mpInvoices = cb11_->isChecked();
    r.rrInvoices = cb6_->isChecked();
    r.byRates = cbNaStawki_->isChecked();
    // The helper takes no arguments, so the dates typed in this window do not reach it.
    r.newRates = core::IsNewVatRatesPeriod();
    r.companyName = core::ParamStore().CompanyName();
    core::TdmBazaFB& dm = core::dmBazaFB();
    try {
        if (widgets::checkedIndex(rg1_) == 0) {
            const int rej = ui::ChooseRegister(core::g().RegisterKind);
            // -1 means that no register was picked; returning before the next line keeps it out of
            // ActiveRegister.
            if (rej == -1) return;
            core::g().ActiveRegister = QString::number(rej);
            r.registers = {rej};
        } else {
            core::g().InfoMessage = QStringLiteral("Dokonaj wyboru rejestrów");
            RegisterChoice choice(dm.IBDatabaseZORV(), r.side);
            // ChosenValues is shared through the database module, so values left by an earlier
            // list have to go before the dialog fills it.
            dm.ChosenValues.clear();
            if (!ui::ChooseManyUnder(choice.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                     QStringLiteral("REJ")))
                return;
            for (const QString& v : dm.ChosenValues)
                r.registers.push_back(v.trimmed().toInt());
            if (r.registers.empty()) return;
        }
        if (paid) {
            const int answer = core::interaction().choice(
                QStringLiteral("Twój wybór "), QStringLiteral("Jakie zapłaty uwzględniać ?"),
                {QStringLiteral(" &1 Wszystkie"), QStringLiteral(" &2 Po terminie"),
                 QStringLiteral(" &3 W terminie")},
                0);
            // The cast needs PaidChoice to follow the order of the captions. The clamp keeps the
            // value within those three: 2 stays 2, and a negative answer becomes 0, the first
            // caption.
            r.paid = static_cast<PaidChoice>(std::clamp(answer, 0, 2));
        }
        PrintSettlement(dm.IBDatabaseZORV(), r);
    } catch (const std::exception& e) {
        // Database errors end in a message; others go on to the caller. The try block covers the
        // register dialogs as well as the printing.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace vat
