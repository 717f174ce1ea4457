/*
 * Turns the ticks, radio choices and two date ranges of an invoice-listing window into a
 * CollectRequest, which says what to gather, and a PrintChoice, which says how to print it, then
 * passes both to PrintListing. showEvent prepares the window for the current register kind: it
 * presets the dates, hides the approval filter for purchases and fills the list of VAT rates from
 * the database. Print reads the form after the registers have been chosen and shows progress in a
 * label. The register kind and a singly chosen register travel through the shared globals.
 */
#include "vat/windows/fWydrZestFa.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "vat/settlement/SettlementPrintout.h"
#include "vat/taxpoint/TaxPointListing.h"
#include "vat/taxpoint/TaxPointPrintout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vat {

namespace {

// A local static is built on first use and then shared by pokaz, instance and the destructor.
core::SingleWindow<TfmWydrZestFa>& theTfmWydrZestFa() {
    static core::SingleWindow<TfmWydrZestFa> w;
    return w;
}

} // namespace

TfmWydrZestFa* TfmWydrZestFa::pokaz() {
    return theTfmWydrZestFa().show([] { return new TfmWydrZestFa; });
}

TfmWydrZestFa* TfmWydrZestFa::instance() {
    return theTfmWydrZestFa().instance();
}

TfmWydrZestFa::TfmWydrZestFa() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmWydrZestFa"));
    setWindowTitle(QStringLiteral("ZESTAWIENIE FAKTUR"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left);

    auto* pop = new QGroupBox(QStringLiteral("Data powstania obowiązku podatkowego"), this);
    auto* popRow = new QHBoxLayout(pop);
    edOdDnia_ = widgets::dateEdit(pop, "EDOdDnia");
    edDoDnia_ = widgets::dateEdit(pop, "EdDoDnia");
    popRow->addWidget(edOdDnia_);
    popRow->addWidget(edDoDnia_);
    left->addWidget(pop);
    auto* issued = new QGroupBox(QStringLiteral("Data wystawienia faktur"), this);
    auto* issuedRow = new QHBoxLayout(issued);
    dFa1_ = widgets::dateEdit(issued, "dFa1");
    dFa2_ = widgets::dateEdit(issued, "dFa2");
    issuedRow->addWidget(dFa1_);
    issuedRow->addWidget(dFa2_);
    left->addWidget(issued);
    rgRej_ = widgets::radioBox(this, QStringLiteral("Jakie rejestry"), "RGrej",
                               {QStringLiteral("Jeden rejestr"), QStringLiteral("Wybrane z tabeli")});
    left->addWidget(widgets::boxOf(rgRej_));
    cbFv_ = widgets::checkBox(this, QStringLiteral("FAKTURY VAT"), "CBfv", true);
    cbRu_ = widgets::checkBox(this, QStringLiteral("RACHUNKI ZWYKŁE"), "CBRU", true);
    cbFvP_ = widgets::checkBox(this, QStringLiteral("FAKTURY VAT - PARAGON"), "CBfvP");
    cbFw_ = widgets::checkBox(this, QStringLiteral("FAKTURY WEWNĘTRZNE"), "CBFW");
    cbPar_ = widgets::checkBox(this, QStringLiteral("PARAGONY"), "CBPar");
    cbWz_ = widgets::checkBox(this, QStringLiteral("Dok WZ"), "cbWZ");
    for (QCheckBox* cb : {cbFv_, cbRu_, cbFvP_, cbFw_, cbPar_, cbWz_})
        left->addWidget(cb);

    auto* middle = new QVBoxLayout;
    root->addLayout(middle);
    // Print casts the position of the ticked button straight to DocumentChoice, so captions and
    // enum have to keep the same order.
    rg2_ = widgets::radioBox(this, QStringLiteral("Co drukowac ?"), "RG2",
                             {QStringLiteral("Faktury"), QStringLiteral("Korekty"),
                              QStringLiteral("Wszystko"), QStringLiteral("Faktury z Vatem zawieszonym")},
                             2);
    middle->addWidget(widgets::boxOf(rg2_));
    // Only position 1, the register totals, is tested in Print; position 0 gives the detailed
    // listing.
    rg3_ = widgets::radioBox(this, QStringLiteral("Co drukowac ?"), "RG3",
                             {QStringLiteral("Szczegółowo"), QStringLiteral("Sumy zbiorcze rejestrów")});
    middle->addWidget(widgets::boxOf(rg3_));
    cb1_ = widgets::checkBox(this, QStringLiteral("Drukować podkreślenie po każdej fakturze"), "CB1");
    middle->addWidget(cb1_);
    rgZatw_ = widgets::radioBox(this, QString(), "RgZatw",
                                {QStringLiteral("Wszystkie"), QStringLiteral("Zatwierdzone do daty POP")});
    middle->addWidget(widgets::boxOf(rgZatw_));
    cbZaplaty_ = widgets::checkBox(this, QStringLiteral("Uwzględniać zapłaty"), "cbZaplaty", true);
    middle->addWidget(cbZaplaty_);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    middle->addWidget(label1_);
    QPushButton* print = widgets::button(this, QStringLiteral("Wydruk"), "BtnPrzygotuj");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    middle->addLayout(widgets::buttonRow({print, close}));
    middle->addStretch();

    auto* right = new QVBoxLayout;
    root->addLayout(right);
    right->addWidget(new QLabel(QStringLiteral("Które stawki wydrukować"), this));
    clbStawki_ = new QListWidget(this);
    clbStawki_->setObjectName(QStringLiteral("clbStawki"));
    right->addWidget(clbStawki_);

    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

TfmWydrZestFa::~TfmWydrZestFa() {
    // The holder is static and outlives the window, so it has to be told that this pointer is no
    // longer good.
    theTfmWydrZestFa().forget(this);
}

void TfmWydrZestFa::showEvent(QShowEvent* e) {
    const QString month = core::g().ActiveMonth;
    for (widgets::DateEdit* d : {edOdDnia_, dFa1_})
        d->setDate(core::PeriodFirstDate(month));
    for (widgets::DateEdit* d : {edDoDnia_, dFa2_})
        d->setDate(core::PeriodLastDate(month));
    const bool purchase = core::g().RegisterKind == u"Z";
    // The whole group box is hidden. The ticked position survives while hidden, which is why Print
    // tests the purchase side too before using it.
    widgets::boxOf(rgZatw_)->setVisible(!purchase);
    // Payments are only ever unticked here; when the condition does not hold, the user's earlier
    // choice stays.
    if (core::ShowsTaxPointListingWithoutPayments()) cbZaplaty_->setChecked(false);
    // Rates are read again on each show, as they depend on the register kind; without clearing,
    // every show would append them once more. After a database error the list is left empty or
    // partly filled, and the window still opens.
    clbStawki_->clear();
    try {
        const bool newRates = core::IsNewVatRatesPeriod();
        for (const QString& code : taxpoint::OfferedRates(core::dmBazaFB().IBDatabaseZORV(), purchase)) {
            auto* it = new QListWidgetItem(code, clbStawki_);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a tick box only for items with a check state, so both outcomes set one.
            it->setCheckState(taxpoint::RateStartsTicked(code, newRates) ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
    QWidget::showEvent(e);
}

void TfmWydrZestFa::Print() {
    using namespace taxpoint;
    core::Globals& g = core::g();
    core::TdmBazaFB& dm = core::dmBazaFB();
    CollectRequest r;
    try {
        if (widgets::checkedIndex(rgRej_) == 0) {
            const int rej = ui::ChooseRegister(g.RegisterKind);
            if (rej == -1) return;
            g.ActiveRegister = QString::number(rej);
            r.registers = {rej};
        } else {
            g.InfoMessage = QStringLiteral("Dokonaj wyboru rejestrów");
            settlement::RegisterChoice choice(dm.IBDatabaseZORV(), g.RegisterKind == u"Z"
                                                                       ? settlement::Side::Purchase
                                                                       : settlement::Side::Sales);
            // The dialog hands its result back through this shared list, so it is emptied before
            // use and again once the numbers are copied. A padded value such as " 7 " from the REJ
            // column becomes 7.
            dm.ChosenValues.clear();
            if (!ui::ChooseManyUnder(choice.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                     QStringLiteral("REJ")))
                return;
            for (const QString& v : dm.ChosenValues)
                r.registers << v.trimmed().toInt();
            dm.ChosenValues.clear();
            if (r.registers.isEmpty()) return;
        }
        r.vatInvoices = cbFv_->isChecked();
        r.plainBills = cbRu_->isChecked();
        r.receiptInvoices = cbFvP_->isChecked();
        r.internalInvoices = cbFw_->isChecked();
        r.receipts = cbPar_->isChecked();
        r.issueNotes = cbWz_->isChecked();
        r.documents = static_cast<DocumentChoice>(widgets::checkedIndex(rg2_));
        r.purchase = g.RegisterKind == u"Z";
        // Reads r.purchase, so it has to come after the line that sets it. For purchases the
        // result is false whatever the hidden radio group says.
        r.approvedOnly = !r.purchase && widgets::checkedIndex(rgZatw_) == 1;
        r.withPayments = cbZaplaty_->isChecked();
        // The first pair is the tax-point period and the second the issue dates; both ranges go
        // into the request, and only the first is repeated in PrintChoice.
        r.from = edOdDnia_->date();
        r.to = edDoDnia_->date();
        r.invoiceFrom = dFa1_->date();
        r.invoiceTo = dFa2_->date();
        r.newRates = core::IsNewVatRatesPeriod();
        PrintChoice c;
        c.from = r.from;
        c.to = r.to;
        // Rates go over as the text of the ticked items; with none ticked the list stays empty.
        for (int i = 0; i < clbStawki_->count(); ++i)
            if (clbStawki_->item(i)->checkState() == Qt::Checked)
                c.tickedRates << clbStawki_->item(i)->text();
        c.registerCount = static_cast<int>(r.registers.size());
        // Both flags come from the same radio choice, so at most one is true; for the other two
        // choices both are false.
        c.everything = r.documents == DocumentChoice::Everything;
        c.suspendedVat = r.documents == DocumentChoice::SuspendedVat;
        c.ruleUnderInvoice = cb1_->isChecked();
        c.companyName = core::ParamStore().CompanyName();
        // The callback runs while PrintListing still holds this thread; processing events after
        // each text lets the label repaint.
        PrintListing(dm.IBDatabaseZORV(), r, c, widgets::checkedIndex(rg3_) == 1, [this](const QString& s) {
            label1_->setText(s);
            core::interaction().processEvents();
        });
    } catch (const std::exception& e) {
        // Cleared before the rethrow test, so no progress text is left behind on either path.
        label1_->clear();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace vat
