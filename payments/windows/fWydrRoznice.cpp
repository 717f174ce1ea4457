/*
 * Builds the dialog for exchange-difference printouts and turns its settings into a report
 * preview. The mode is taken from the global ListModeCode once, in the constructor, and from then
 * on decides which controls appear and which of two routes the print button takes. The month route
 * first fills tables in the temporary database and reports from there, while the revaluation route
 * reads the main database directly. Both collect contractors and currency into a DifferenceFilter,
 * which reaches the data through the SQL statement of the request. The global code is cleared when
 * the window goes, so it has to be set again before each revaluation window.
 */
#include "payments/windows/fWydrRoznice.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "payments/ListQuery.h"
#include "payments/currency/DifferencePrintouts.h"
#include "payments/period/PeriodPayments.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

// The static inside the function is built on first use, so the window holder does not depend on
// the initialisation order of other source files.
core::SingleWindow<TfmWydrRoznice>& theTfmWydrRoznice() {
    static core::SingleWindow<TfmWydrRoznice> w;
    return w;
}

} // namespace

TfmWydrRoznice* TfmWydrRoznice::instance() {
    return theTfmWydrRoznice().instance();
}

void TfmWydrRoznice::pokaz() {
    theTfmWydrRoznice().show([] { return new TfmWydrRoznice; });
}

TfmWydrRoznice::TfmWydrRoznice() {
    setObjectName(QStringLiteral("fmWydrRoznice"));
    setWindowTitle(QStringLiteral("Wydruk różnic kursowych"));
    // The code is copied into a member because later steps must not depend on the global, which
    // other windows may change while this one is open. A value other than RK_WALROK means the
    // month mode.
    revaluation_ = core::g().ListModeCode == u"RK_WALROK";
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);
    rgSide_ = widgets::radioBox(this, QString(), "RGStrona",
                                {QStringLiteral("Należności"), QStringLiteral("Zobowiązania")}, 0);
    top->addWidget(widgets::boxOf(rgSide_));

    rgCurrency_ = widgets::radioBox(this, QStringLiteral("Rodzaj waluty"), "RGWaluta",
                                    {QStringLiteral("Wszystkie waluty"), QStringLiteral("Jedna waluta")}, 0);
    cbCurrency_ = new QComboBox(widgets::boxOf(rgCurrency_));
    cbCurrency_->setObjectName(QStringLiteral("cbWaluta"));
    widgets::boxOf(rgCurrency_)->layout()->addWidget(cbCurrency_);
    cbCurrency_->hide();
    // A change of radio button raises idToggled twice, once for the button going off and once for
    // the one going on. The first is skipped, so visibility follows the newly chosen id alone: id
    // 1 shows the currency list and moves the focus there, id 0 hides it.
    connect(rgCurrency_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) return;
        cbCurrency_->setVisible(id == 1);
        if (id == 1) cbCurrency_->setFocus();
    });
    top->addWidget(widgets::boxOf(rgCurrency_));

    rgContractors_ =
        widgets::radioBox(this, QStringLiteral("Wybór kontrahenta"), "RGKontrahent",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z tabeli")}, 0);
    top->addWidget(widgets::boxOf(rgContractors_));

    // The index of this group means different things in the two modes: 0 and 1 select the
    // revaluation layouts, 0 to 3 the month arrangements. The order of the captions is therefore
    // tied to the tests in printRevaluation and to the switch in printMonth.
    rgKind_ = revaluation_
                  ? widgets::radioBox(
                        this, QStringLiteral("Rodzaj wydruku"), "RGRodzajWydruku",
                        {QStringLiteral("Z podziałem na faktury"), QStringLiteral("Saldo kontrahenta")}, 0,
                        Qt::Horizontal)
                  : widgets::radioBox(this, QStringLiteral("Rodzaj wydruku"), "RGRodzajWydruku",
                                      {QStringLiteral("Sumy faktury"), QStringLiteral("Sumy kontrahenta"),
                                       QStringLiteral("W rozbiciu na zapłaty"), QStringLiteral("Sumy walut")},
                                      0);
    top->addWidget(widgets::boxOf(rgKind_));
    rgSort_ = widgets::radioBox(this, QStringLiteral("Jak posortować wydruk"), "RGSort",
                                {QStringLiteral("Kontrahentami"), QStringLiteral("Dowodami zapłat")}, 1);
    top->addWidget(widgets::boxOf(rgSort_));
    widgets::boxOf(rgSort_)->hide();
    // Sorting matters just for id 2, the breakdown into payments, so its box follows that option.
    // The revaluation group has no id 2, and there the box stays hidden without a handler.
    if (!revaluation_)
        connect(rgKind_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on) widgets::boxOf(rgSort_)->setVisible(id == 2);
        });

    dateBox_ = new QGroupBox(QStringLiteral("Przeszacowanie na dzień"), this);
    auto* dateLay = new QHBoxLayout(dateBox_);
    date_ = widgets::dateEdit(dateBox_, "DataPrzeszacowania");
    dateLay->addWidget(date_);
    // The date field is created and filled in both modes, so the getter for it returns a real
    // widget even in the month mode, where its box is hidden.
    date_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    dateBox_->setVisible(revaluation_);
    top->addWidget(dateBox_);

    for (const QString& s : CurrencySymbols())
        cbCurrency_->addItem(s);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    QPushButton* print = widgets::button(this, QStringLiteral("Wy&druk"), QStringLiteral("btnWydruk"));
    connect(print, &QPushButton::clicked, this, [this] { btnWydrukClick(); });
    buttons->addWidget(print);
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), QStringLiteral("btnWyjscie"));
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(exit);
}

// Repeats the steps of closeEvent, because the widget can be destroyed without having been closed,
// for instance by its owner.
TfmWydrRoznice::~TfmWydrRoznice() {
    core::g().ListModeCode.clear();
    theTfmWydrRoznice().forget(this);
}

// Closing a Qt widget does not by itself delete it, so the global code and the holder's reference
// are released here without waiting for the destructor.
void TfmWydrRoznice::closeEvent(QCloseEvent* e) {
    core::g().ListModeCode.clear();
    theTfmWydrRoznice().forget(this);
    QWidget::closeEvent(e);
}

// The numbering runs against the order of the radio buttons: index 1, Zobowiązania, gives 1, and
// index 0, Należności, gives 2. The queries and titles take this value, not the button index.
int TfmWydrRoznice::side() const {
    return widgets::checkedIndex(rgSide_) == 1 ? 1 : 2;
}

// The picker returns just yes or no; the marked codes come back through the shared ChosenValues of
// the database module. They are therefore converted straight after the dialog, before another
// choice can replace them. Confirming with nothing marked gives an empty list and also returns
// false, so an empty filter is not mistaken for a request to print everyone.
bool TfmWydrRoznice::chooseContractors(QList<int>& codes) {
    ListQuery list;
    list.openContractors(revaluation_);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru kontrahentów"),
                             QStringLiteral("KOD"), revaluation_ ? QStringLiteral("QUERYLISTA") : QString()))
        return false;
    list.close();
    codes = ChosenContractors(core::dmBazaFB().ChosenValues);
    return !codes.isEmpty();
}

void TfmWydrRoznice::btnWydrukClick() {
    try {
        if (revaluation_)
            printRevaluation();
        else
            printMonth();
    } catch (const std::exception& ex) {
        // Database errors end in a message and leave the window open for another try. Other
        // exceptions are passed on with a bare throw, which keeps their original type.
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
}

void TfmWydrRoznice::printMonth() {
    DifferenceFilter f;
    // A cancelled or empty choice ends the printout without a word.
    if (widgets::checkedIndex(rgContractors_) == 1 && !chooseContractors(f.contractors)) return;
    if (widgets::checkedIndex(rgCurrency_) == 1) f.currency = cbCurrency_->currentText();
    const QString month = core::g().ActiveMonth;
    MonthDifferences filled;
    {
        // The wait cursor lives in its own block so that it is gone before a message or the
        // preview appears; the result is declared outside to outlive it. The fill gets the side
        // and the first and last day of the month, but neither the currency nor the contractors.
        // Those are applied later by the statement.
        core::WaitCursor cursor;
        filled = FillMonthDifferences(core::dmBazaFB().IBDatabaseZORV(), schema::dmBazaFBTemp(), side(),
                                      core::PeriodFirstDate(month), core::PeriodLastDate(month));
    }
    // The flag describes the whole side and month, not the narrower selection in the filter.
    if (!filled.anyCurrencyPayment) {
        core::interaction().message(QStringLiteral("Brak danych "));
        return;
    }
    DifferencePrintRequest r;
    r.title = MonthTitle(side(), month);
    r.companyName = core::ParamStore().CompanyName();
    r.names = ContractorNames(core::dmBazaFB().IBDatabaseZORV());
    MonthArrangement a = MonthArrangement::InvoiceSums;
    // Each case sets two values that must agree: the arrangement shapes the SQL and the layout
    // shapes the report that reads its columns. Payments is the one arrangement with two layouts,
    // picked by the sort group. For example, kind 2 with sort 0 gives Payments with
    // PaymentsByContractor, and kind 2 with sort 1 gives Payments with PaymentsByDocument.
    switch (widgets::checkedIndex(rgKind_)) {
    case 1:
        a = MonthArrangement::ContractorSums;
        r.layout = DifferenceLayout::ContractorSums;
        break;
    case 2: {
        a = MonthArrangement::Payments;
        const bool byContractors = widgets::checkedIndex(rgSort_) == 0;
        r.layout =
            byContractors ? DifferenceLayout::PaymentsByContractor : DifferenceLayout::PaymentsByDocument;
        break;
    }
    case 3:
        a = MonthArrangement::CurrencySums;
        r.layout = DifferenceLayout::CurrencySums;
        break;
    default:
        r.layout = DifferenceLayout::InvoiceSums;
        break;
    }
    // The second argument is true for PaymentsByContractor alone, so the layout has to be settled
    // before the statement is built. The report gets the temporary database, because that is where
    // the fill above put its rows.
    r.statement = MonthStatement(a, r.layout == DifferenceLayout::PaymentsByContractor, f);
    std::unique_ptr<report::Report> report = MakeDifferenceReport(schema::dmBazaFBTemp().IBDatabaseTemp(), r);
    report::showPreview(*report);
}

void TfmWydrRoznice::printRevaluation() {
    DifferenceFilter f;
    if (widgets::checkedIndex(rgContractors_) == 1 && !chooseContractors(f.contractors)) return;
    if (widgets::checkedIndex(rgCurrency_) == 1) f.currency = cbCurrency_->currentText();
    const QDate date = date_->date();
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    // Invoices in a currency without a rate of the day get no valuation: say which.
    const QStringList missing = CurrenciesWithoutRate(db, date, side(), f);
    // This is a warning and not a refusal: the printout goes on after the message.
    if (!missing.isEmpty())
        core::interaction().message(MissingRateMessage(date, missing), QString(), core::MsgIcon::Warning);
    DifferencePrintRequest r;
    r.layout = widgets::checkedIndex(rgKind_) == 1 ? DifferenceLayout::RevaluationContractors
                                                   : DifferenceLayout::RevaluationInvoices;
    r.title = RevaluationTitle(side(), date);
    r.companyName = core::ParamStore().CompanyName();
    // The first argument asks for the invoice breakdown and is derived from the layout, so the
    // layout must be set first. Kind 1 gives RevaluationContractors and false, kind 0 gives
    // RevaluationInvoices and true.
    r.statement = RevaluationStatement(r.layout == DifferenceLayout::RevaluationInvoices, date, side(), f);
    std::unique_ptr<report::Report> report;
    {
        // No temporary tables are involved here, so the report is made on the main database. The
        // pointer is declared outside the block so that the report survives it and the preview
        // opens with the normal cursor.
        core::WaitCursor cursor;
        report = MakeDifferenceReport(db, r);
    }
    report::showPreview(*report);
}

} // namespace payments
