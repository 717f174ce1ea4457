/*
 * Produces the invoice statements: issued, unsettled, overdue, and paid late or in time. A run
 * copies the controls into c_, lets the pickers add their lists to it, and builds one SQL
 * statement from the result. The rows are opened in rows_ and go either to a spreadsheet or to a
 * printed report, after which rows_ is closed again. The kind of statement governs which controls
 * are shown and what the date fields mean. c_ lives as long as the window, so the lists from an
 * earlier run have to be cleared before they are filled again.
 */
#include "receivables/windows/fWindyWFA.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "receivables/balance/DebtBalance.h"
#include "receivables/statements/StatementPrintouts.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The one holder of this window, built on first use; the constructor's lambda is handed to it in
// pokaz().
core::SingleWindow<TfmWindyWFA>& theTfmWindyWFA() {
    static core::SingleWindow<TfmWindyWFA> w;
    return w;
}

const QString kWait = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");

// 1 January five years before the year of the day.
QDate fiveYearsBefore(const QDate& day) {
    // Any day of 2024 gives 01.01.2019, so the period covers five full years and the current one
    // up to the day.
    return QDate(day.year() - 5, 1, 1);
}

QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TfmWindyWFA* TfmWindyWFA::instance() {
    return theTfmWindyWFA().instance();
}

void TfmWindyWFA::pokaz() {
    theTfmWindyWFA().show([] { return new TfmWindyWFA; });
}

// Builds the controls and then applies the initial kind of statement. The period dates and the
// fourth contractor choice are left to the first showEvent, so the window is not ready for a run
// before it has been shown.
TfmWindyWFA::TfmWindyWFA() {
    setObjectName(QStringLiteral("fmWindyWFA"));
    setWindowTitle(QStringLiteral("Zestawienia faktur"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    rgtf_ = widgets::radioBox(this, QStringLiteral("Typy faktur"), "RGTF",
                              {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")}, 0);
    // Sales is the usual starting side; the first showEvent switches to purchases where the
    // profile is transfer aware.
    rgtf_->button(1)->setChecked(true);
    grid->addWidget(box(rgtf_), 0, 0);

    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z zakresu"),
                              QStringLiteral("Wybrani z listy")},
                             0);
    panel4_ = new QWidget(box(rg2_));
    panel4_->setObjectName(QStringLiteral("Panel4"));
    auto* range = new QHBoxLayout(panel4_);
    edK1_ = widgets::lineEdit(panel4_, QStringLiteral("1"), "edK1");
    edK2_ = widgets::lineEdit(panel4_, QStringLiteral("9999999"), "edK2");
    range->addWidget(edK1_);
    range->addWidget(edK2_);
    box(rg2_)->layout()->addWidget(panel4_);
    panel4_->hide();
    // The signal comes for the button going off and the one going on, so the state is read from
    // the group and not from the arguments.
    connect(rg2_, &QButtonGroup::idToggled, this,
            [this](int, bool) { panel4_->setVisible(widgets::checkedIndex(rg2_) == 1); });
    grid->addWidget(box(rg2_), 1, 0, 2, 1);

    rg3_ = widgets::radioBox(this, QString(), "RG3",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z listy"),
                              QStringLiteral("Rejestr=0")},
                             0);
    grid->addWidget(box(rg3_), 3, 0);

    rgKind_ = widgets::radioBox(this, QStringLiteral("Rodzaj wydruku faktur"), "RGRodzajWydruku",
                                {QStringLiteral("Wykaz wystawionych faktur"),
                                 QStringLiteral("Wykaz faktur nieuregulowanych"),
                                 QStringLiteral("Faktury zapłacone po terminie"),
                                 QStringLiteral("Faktury nieuregulowane przeterminowane"),
                                 QStringLiteral("Wykaz faktur VAT RR wystaw. i niezapłaconych"),
                                 QStringLiteral("Faktury zapłacone w terminie ( w całości)")},
                                0);
    // idClicked is not emitted when code checks a button. Whoever sets the kind from code has to
    // call RGRodzajWydrukuClick, as the end of the constructor does.
    connect(rgKind_, &QButtonGroup::idClicked, this, [this] { RGRodzajWydrukuClick(); });
    grid->addWidget(box(rgKind_), 0, 1, 2, 1);

    rgSort_ = widgets::radioBox(this, QStringLiteral("Typ sortowania"), "RGSort",
                                {QStringLiteral("Kontrahentami (KOD)"),
                                 QStringLiteral("Datami wystawienia faktury"),
                                 QStringLiteral("Termin zapłaty"), QStringLiteral("Kontrahentami (NAZWA)")},
                                0);
    grid->addWidget(box(rgSort_), 2, 1, 2, 1);

    auto* dates = new QWidget(this);
    auto* datesLay = new QHBoxLayout(dates);
    label1_ = new QLabel(QStringLiteral("Analiza faktur wystawionych w okresie"), dates);
    label1_->setObjectName(QStringLiteral("Label1"));
    date1_ = widgets::dateEdit(dates, "DateEdit1");
    date2_ = widgets::dateEdit(dates, "DateEdit2");
    // Lets eventFilter move Enter in the first date on to the second one.
    date1_->installEventFilter(this);
    datesLay->addWidget(label1_);
    datesLay->addWidget(date1_);
    datesLay->addWidget(date2_);
    grid->addWidget(dates, 4, 0, 1, 2);

    panelDni_ = new QWidget(this);
    panelDni_->setObjectName(QStringLiteral("PanelDniZwloki"));
    auto* dniLay = new QHBoxLayout(panelDni_);
    dniLay->addWidget(new QLabel(QStringLiteral("Dni zwłoki"), panelDni_));
    dni1_ = widgets::lineEdit(panelDni_, QStringLiteral("1"), "DniZwloki1");
    dni2_ = widgets::lineEdit(panelDni_, QStringLiteral("999999"), "DniZwloki2");
    dniLay->addWidget(dni1_);
    dniLay->addWidget(dni2_);
    grid->addWidget(panelDni_, 5, 0);

    gbTermin_ = new QGroupBox(this);
    gbTermin_->setObjectName(QStringLiteral("GBTerminZapl"));
    auto* termLay = new QHBoxLayout(gbTermin_);
    term1_ = widgets::dateEdit(gbTermin_, "edTerm1");
    term2_ = widgets::dateEdit(gbTermin_, "edTerm2");
    termLay->addWidget(term1_);
    termLay->addWidget(term2_);
    grid->addWidget(gbTermin_, 5, 1);

    rgJakieFa_ = widgets::radioBox(
        this, QStringLiteral("Jakie faktury"), "RgJakieFa",
        {QStringLiteral("Wszystkie"), QStringLiteral("Krajowe"), QStringLiteral("Import/Eksport")}, 0);
    grid->addWidget(box(rgJakieFa_), 0, 2);
    cbWgTerminu_ = widgets::checkBox(this, QStringLiteral("Analiza wg termin zapłaty"), "cbWgTerminu");
    // The box changes which date the period applies to, so the caption has to say so.
    // RGRodzajWydrukuClick puts back a caption of its own when the kind is clicked.
    connect(cbWgTerminu_, &QCheckBox::toggled, this, [this](bool on) {
        label1_->setText(on ? QStringLiteral("Analiza faktur z terminem zapłaty w okresie")
                            : QStringLiteral("Analiza faktur wystawionych w okresie"));
    });
    grid->addWidget(cbWgTerminu_, 1, 2);
    rgWgDaty_ = widgets::radioBox(this, QStringLiteral("Wg jakiej daty"), "RgWgDaty",
                                  {QStringLiteral("Data faktury"), QStringLiteral("Data wpływu")}, 0);
    grid->addWidget(box(rgWgDaty_), 2, 2);
    rg4_ = widgets::radioBox(this, QStringLiteral("Formy zapłaty"), "RG4",
                             {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli")}, 0);
    grid->addWidget(box(rg4_), 3, 2);
    rg7_ = widgets::radioBox(this, QStringLiteral("Jakie faktury nieuregulowane"), "RG7",
                             {QStringLiteral("Wszystkie"), QStringLiteral("Zatwierdzone")}, 0);
    grid->addWidget(box(rg7_), 0, 3);
    rgTrasy_ = widgets::radioBox(this, QStringLiteral("Trasy-handlowcy"), "RGTrasy",
                                 {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")}, 0);
    grid->addWidget(box(rgTrasy_), 1, 3);
    rgZakSprz_ =
        widgets::radioBox(this, QStringLiteral("Typy faktur"), "RGTFZakSprz",
                          {QStringLiteral("Zak"), QStringLiteral("Sprz"), QStringLiteral("Zak+Sprz")}, 0);
    grid->addWidget(box(rgZakSprz_), 2, 3);
    cbRej_ = widgets::checkBox(this, QStringLiteral("Bez podziału na rejestry"), "CBrej");
    cbNie_ = widgets::checkBox(this, QStringLiteral("Tylko nieuregulowane"), "cbNie");
    cbXls_ = widgets::checkBox(this, QStringLiteral("Wydruk do XLS"), "CbXLS");
    cbOperator_ = widgets::checkBox(this, QStringLiteral("Raport dla jednego operatora"), "cbOperator");
    grid->addWidget(cbRej_, 3, 3);
    grid->addWidget(cbNie_, 4, 3);
    grid->addWidget(cbXls_, 5, 3);
    grid->addWidget(cbOperator_, 6, 3);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    QPushButton* run = widgets::button(this, QStringLiteral("Przygotowanie danych ,wydruk"),
                                       QStringLiteral("btnObliczenia"));
    connect(run, &QPushButton::clicked, this, [this] { btnObliczeniaClick(); });
    QPushButton* quit = widgets::button(this, QStringLiteral("&Wyjście"), QStringLiteral("BitBtn2"));
    connect(quit, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(run);
    buttons->addWidget(quit);

    box(rgJakieFa_)->hide();
    // Hides the controls that do not belong to the initial kind before the window is first seen.
    RGRodzajWydrukuClick();
}

TfmWindyWFA::~TfmWindyWFA() {
    // The statement is closed here too, for a window that is destroyed without a closeEvent.
    rows_.close();
    theTfmWindyWFA().forget(this);
}

QString TfmWindyWFA::activeMonthText() const {
    return core::g().ActiveMonth;
}

void TfmWindyWFA::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The defaults are set once: a window that is hidden and shown again keeps the dates and
    // choices the operator has entered.
    if (shown_) return;
    shown_ = true;
    QDate first = core::PeriodFirstDate(activeMonthText());
    // An active month that cannot be read as a period falls back to the current calendar month.
    if (!first.isValid() || first.year() < 1900)
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Going one month on and one day back gives the last day whatever the month's length:
    // 01.02.2024 becomes 01.03.2024 and then 29.02.2024.
    const QDate last = first.addMonths(1).addDays(-1);
    date1_->setDate(first);
    term1_->setDate(first);
    date2_->setDate(last);
    term2_->setDate(last);
    box(rgJakieFa_)->show();
    auto* r = new QRadioButton(QStringLiteral("Lista grup kontrahentów"), box(rg2_));
    // The id 3 matters: readControls stores it as c_.contractors, and btnObliczeniaClick opens the
    // group picker for that value.
    rg2_->addButton(r, 3);
    static_cast<QVBoxLayout*>(box(rg2_)->layout())->insertWidget(3, r);
    // Transfer-aware installations start from purchases, with overdue days counted from 0 and due
    // dates reaching back five years. For March 2024 term1_ becomes 01.01.2019 while term2_ stays
    // 31.03.2024.
    if (core::OverdueListTransferAware()) {
        dni1_->setText(QStringLiteral("0"));
        rgtf_->button(0)->setChecked(true);
        term1_->setDate(fiveYearsBefore(first));
    }
}

void TfmWindyWFA::closeEvent(QCloseEvent* e) {
    rows_.close();
    // Closing alone need not destroy the window, so the holder is told here as well as in the
    // destructor; forget() is therefore called twice for a window that goes through both.
    theTfmWindyWFA().forget(this);
    QWidget::closeEvent(e);
}

bool TfmWindyWFA::eventFilter(QObject* watched, QEvent* e) {
    if (watched == date1_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The second date is hidden for the paid and overdue kinds; Enter is then left to its
        // normal handling, because a hidden field cannot take the focus.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && date2_->isVisible()) {
            date2_->setFocus();
            // True swallows the key, so Enter does nothing beyond moving the focus.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Fits the window to the kind of statement. Whatever depends on the kind is first reset or hidden,
// and the switch then shows what this kind needs, so the result does not depend on the kind chosen
// before. A new control that depends on the kind has to join the hiding loop.
void TfmWindyWFA::RGRodzajWydrukuClick() {
    const int kind = widgets::checkedIndex(rgKind_);
    // The end of the active month is the suggested "as of" day. It is worked out afresh at each
    // call, with the same fallback to the current month as in showEvent.
    const QDate lastOfMonth = [&] {
        QDate first = core::PeriodFirstDate(activeMonthText());
        if (!first.isValid() || first.year() < 1900)
            first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        return first.addMonths(1).addDays(-1);
    }();
    label1_->setText(QStringLiteral("Analiza faktur wystawionych w okresie"));
    date2_->show();
    for (QWidget* w : {panelDni_, static_cast<QWidget*>(cbWgTerminu_), static_cast<QWidget*>(box(rg7_)),
                       static_cast<QWidget*>(cbRej_), static_cast<QWidget*>(gbTermin_),
                       static_cast<QWidget*>(box(rgZakSprz_))})
        w->hide();
    cbOperator_->setVisible(kind == 0);
    cbNie_->setVisible(kind == 0);
    // Unticked as well as hidden, so that the box does not come back ticked when the operator
    // returns to kind 0.
    if (kind != 0) cbOperator_->setChecked(false);
    switch (kind) {
    case 1:
        cbWgTerminu_->show();
        box(rg7_)->show();
        cbRej_->show();
        break;
    case 2:
    case 5:
        label1_->setText(QStringLiteral("Analiza faktur - data zapłaty do dnia"));
        // For the paid kinds date1_ is the day up to which payments count and date2_ has no part;
        // the invoice period moves to term1_ and term2_. The range of days late makes sense for
        // kind 2 alone, as kind 5 lists invoices paid in time.
        date1_->setDate(lastOfMonth);
        date2_->hide();
        panelDni_->setVisible(kind == 2);
        gbTermin_->setTitle(QStringLiteral("Faktury wystawione w okresie"));
        gbTermin_->show();
        // The start is counted from the end of the period as it stands in term2_, a little over
        // three years back: 31.03.2024 gives 27.03.2021.
        term1_->setDate(term2_->date().addDays(-1100));
        break;
    case 3:
        // For the overdue kind date1_ is the day on which invoices are judged, and the term fields
        // limit the due dates.
        date1_->setDate(lastOfMonth);
        date2_->hide();
        panelDni_->show();
        // A transfer-aware installation can list purchases, sales or both in one overdue
        // statement, so it gets its own side choice and a longer period of due dates.
        if (core::OverdueListTransferAware()) {
            box(rgZakSprz_)->show();
            term1_->setDate(fiveYearsBefore(lastOfMonth));
        }
        label1_->setText(QStringLiteral("Analiza faktur według terminu zapłaty na dzień"));
        cbRej_->show();
        gbTermin_->setTitle(QStringLiteral("Termin zapłaty z okresu"));
        gbTermin_->show();
        break;
    default:
        break;
    }
}

// Copies the controls into c_, which the statement builders work from. Hidden controls are copied
// too, so a value has meaning only together with c_.kind. The lists and answers from the pickers
// are not touched; btnObliczeniaClick and the pickers clear those.
void TfmWindyWFA::readControls() {
    c_.kind = widgets::checkedIndex(rgKind_);
    c_.side = widgets::checkedIndex(rgtf_);
    c_.contractors = widgets::checkedIndex(rg2_);
    c_.codeFrom = edK1_->text();
    c_.codeTo = edK2_->text();
    c_.registers = widgets::checkedIndex(rg3_);
    c_.paymentForms = widgets::checkedIndex(rg4_);
    c_.sort = widgets::checkedIndex(rgSort_);
    c_.date1 = date1_->date();
    c_.date2 = date2_->date();
    // The days and codes stay text here; btnObliczeniaClick has them checked by CheckNumberFields
    // before anything uses them.
    c_.daysFrom = dni1_->text();
    c_.daysTo = dni2_->text();
    c_.invoiceKind = widgets::checkedIndex(rgJakieFa_);
    c_.byDueDate = cbWgTerminu_->isChecked();
    c_.byReceiptDate = widgets::checkedIndex(rgWgDaty_) == 1;
    c_.term1 = term1_->date();
    c_.term2 = term2_->date();
    c_.approvedOnly = widgets::checkedIndex(rg7_) == 1;
    c_.withoutRegisters = cbRej_->isChecked();
    c_.overdueSides = widgets::checkedIndex(rgZakSprz_);
    c_.onlyUnsettled = cbNie_->isChecked();
    c_.spreadsheet = cbXls_->isChecked();
    // The profile settings travel in c_ as well, so one object carries everything the statement
    // depends on.
    c_.transferAware = core::OverdueListTransferAware();
    c_.deductions = core::UsesPromotionFundDeductions();
}

QString TfmWindyWFA::BuildFilter(int mode, QList<std::pair<QString, fb::Value>>& params) const {
    // The namespace is needed: the member function hides the free function of the same name. The
    // filter reflects c_ as last filled, not the current state of the controls.
    return receivables::BuildFilter(c_, mode, params);
}

// ---- the pickers ----

bool TfmWindyWFA::pickGroups() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    // The group list is cleared here and not at the start of the run, so c_ may hold old groups
    // while another contractor choice is in force; c_.contractors decides whether they count.
    c_.groupList.clear();
    data::OwnedList list(db);
    OpenGroupChoice(list);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                             QStringLiteral("GRUPA")))
        return false;
    list.close();
    c_.groupList = ReadChosenGroups(db, dm.ChosenValues);
    // Returning false stops the run. A cancel does so silently, while a confirmed choice that
    // yields no group is explained to the operator first.
    if (c_.groupList.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano grup"));
        return false;
    }
    return true;
}

bool TfmWindyWFA::pickContractors() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    // Cleared before the chooser opens, so a cancel cannot leave the previous run's contractors in
    // c_.
    c_.contractorList.clear();
    ui::TfmWybKontrZListy chooser(this);
    if (core::interaction().execModal(chooser) != QDialog::Accepted) return false;
    c_.contractorList = ReadChosenContractors(dm.IBDatabaseZORV(), dm.ChosenValues);
    if (c_.contractorList.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano kontrahentów"));
        return false;
    }
    return true;
}

bool TfmWindyWFA::pickPaymentForms() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    data::OwnedList list(db);
    OpenPaymentFormChoice(list);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru formy zapłaty"),
                             QStringLiteral("JAKPLACI")))
        return false;
    list.close();
    c_.paymentFormList = ReadChosenPaymentForms(db, dm.ChosenValues);
    // Confirmed with nothing marked: as a cancel, so that no statement runs
    // without the condition the operator asked for.
    return !c_.paymentFormList.isEmpty();
}

bool TfmWindyWFA::pickRegisters() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    data::OwnedList list(db);
    // The list of registers depends on the side. Usually it is 0 or 1 from c_.side, but a
    // transfer-aware overdue statement uses its own choice: with overdueSides 2 the list is opened
    // for both sides, whatever c_.side says.
    int side = c_.side == 0 ? 0 : 1;
    if (c_.kind == 3 && c_.transferAware) side = c_.overdueSides;
    OpenRegisterChoice(list, side);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                             QStringLiteral("REJ")))
        return false;
    list.close();
    const QList<std::pair<int, QString>> chosen = ReadChosenRegisters(db, dm.ChosenValues);
    // Appends to the list, which relies on btnObliczeniaClick having cleared it for this run.
    for (const auto& [rej, name] : chosen)
        c_.registerList << rej;
    // The names are turned into heading lines now, while they are at hand; c_ keeps just the
    // numbers and print() picks the lines up later.
    registerLines_ = RegisterHeaderLines(chosen);
    return !c_.registerList.isEmpty();
}

// Returns nothing because a cancel does not stop the run: c_.routes stays empty and no route is
// singled out.
void TfmWindyWFA::pickRoutes() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    if (core::ChoosesRouteKind()) {
        const int k =
            ui.choice(QStringLiteral("Twój wybór "), QStringLiteral("Jakie trasy pokazać ?"),
                      {QStringLiteral(" &1 Handlowcy"), QStringLiteral(" &2 Trasa logistyczna")}, 0);
        // Only answer 1 means logistic routes; any other result counts as sales agents, which is
        // also what btnObliczeniaClick presets where the question is not asked.
        c_.routeKind = k == 1 ? 1 : 0;
    }
    fb::Database& db = dm.IBDatabaseZORV();
    data::OwnedList list(db);
    OpenRouteChoice(list, c_.routeKind == 1);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru tras"), QStringLiteral("TRASA"),
                             QStringLiteral("QUERYLISTA")))
        return;
    list.close();
    for (const QString& v : dm.ChosenValues) {
        bool ok = false;
        const int route = v.trimmed().toInt(&ok);
        // Text that is not a number is skipped, since toInt would otherwise supply route 0: " 12 "
        // gives 12, and an empty value adds nothing.
        if (ok) c_.routes << route;
    }
    // With no routes chosen there is nothing to sort by, so the question is left out and
    // sortByRoute stays false.
    if (c_.routes.isEmpty()) return;
    c_.sortByRoute =
        ui.confirm(c_.routeKind == 1 ? QStringLiteral("Czy wydruk posortować na trasy logistyczne")
                                     : QStringLiteral("Czy wydruk posortować na trasy(handlowcy)"));
}

bool TfmWindyWFA::pickOperator() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    data::OwnedList list(db);
    OpenOperatorChoice(list);
    // A confirmed pick from an empty list has no current record, so the end of the data counts as
    // a cancel.
    if (!ui::PickRecord(list.dataSet(), QStringLiteral("Jakiego operatora wybierasz ?")) ||
        list.dataSet().eof())
        return false;
    c_.operatorLogin = list.dataSet().value(QStringLiteral("ID")).toString().trimmed();
    // An operator without a login would leave the report open to all operators, so an empty ID
    // stops the run.
    return !c_.operatorLogin.isEmpty();
}

// ---- the run ----

void TfmWindyWFA::btnObliczeniaClick() {
    core::Interaction& ui = core::interaction();
    core::g().LookupField.clear();
    // From here on the run works from c_. What the pickers add to is emptied straight afterwards,
    // because a picker not called this time would otherwise leave its old list in force.
    readControls();
    registerLines_.clear();
    c_.registerList.clear();
    c_.paymentFormList.clear();
    c_.routes.clear();
    c_.routeKind = 0;
    c_.sortByRoute = false;
    c_.operatorLogin.clear();
    c_.invoiceNumbers.clear();
    // Typed numbers are checked before anything is asked or read.
    const QString refused = CheckNumberFields(c_);
    if (!refused.isEmpty()) {
        ui.message(refused, QString(), core::MsgIcon::Warning);
        return;
    }
    try {
        // Each picker runs when its choice asks for one, and false from any of them ends the run
        // before a statement is opened. The routes are the exception and cannot stop it. The
        // registers depend on the side and kind, which readControls has already stored.
        if (c_.contractors == 3 && !pickGroups()) return;
        if (c_.contractors == 2 && !pickContractors()) return;
        if (c_.paymentForms == 1 && !pickPaymentForms()) return;
        if (c_.registers == 1 && !pickRegisters()) return;
        if (widgets::checkedIndex(rgTrasy_) == 1) pickRoutes();
        // The kind is checked along with the box because the operator report exists for issued
        // invoices alone.
        if (cbOperator_->isChecked() && c_.kind == 0 && !pickOperator()) return;
        switch (c_.kind) {
        // Kinds 0 and 4 share one method, which tells them apart by c_.kind. Kinds 2 and 5 share
        // another and pass the mode: 1 for paid late, 2 for paid in time.
        case 0:
        case 4:
            WykazFaktur();
            break;
        case 1:
            WykazNieUFaktur();
            break;
        case 2:
            FaZaplacone(1);
            break;
        case 3:
            FaPoterminie();
            break;
        case 5:
            FaZaplacone(2);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Catches database errors from the pickers as well as from the statements; other
        // exceptions are passed on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    core::g().PickListQuery.clear();
}

bool TfmWindyWFA::openStatement(const InvoiceStatement& st) {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    rows_.setDatabase(db);
    // Failure comes as an exception, which btnObliczeniaClick turns into a message; the return
    // value is true whenever the call returns at all.
    rows_.openOrThrow(st.sql, st.params);
    return true;
}

// Ends the run for a spreadsheet: rows_ is closed on both paths, so callers must not read it
// afterwards.
void TfmWindyWFA::exportRows(const QString& emptyMessage) {
    rows_.dataSet().first();
    // A first row with contractor code 0 counts as no data, in the same way as no row at all.
    if (rows_.dataSet().eof() || rows_.dataSet().value(QStringLiteral("KOD")).toInt() == 0) {
        rows_.close();
        core::interaction().message(emptyMessage);
        return;
    }
    core::Globals& g = core::g();
    // The name is handed over through the globals and cleared right after the call, so the export
    // window has to pick it up before Pokaz returns.
    g.ExportFileName = QStringLiteral("ZestawienieFaktur.xls");
    ui::TfmNowyXLS::Pokaz(rows_.dataSet());
    g.ExportFileName.clear();
    rows_.close();
}

// Gathers what the report needs and shows it. form is the kind of printout: 1 issued, 2 unsettled,
// 3 overdue, 4 paid. layout has to be a valid StatementLayout number, as the cast does not check
// it; the callers pass 0, 1 or 2.
void TfmWindyWFA::print(int form, int layout, const QString& title, const QString& title2,
                        const QString& daysLabel, const QString& periodLabel) {
    StatementPrintRequest r;
    r.form = form;
    r.layout = static_cast<StatementLayout>(layout);
    r.choices = c_;
    r.title = title;
    r.title2 = title2;
    r.sideLabel = SideLabel(c_);
    // The report for one operator names the login after the side, for example "  (Operator:ADM)".
    if (!c_.operatorLogin.isEmpty()) r.sideLabel += QStringLiteral("  (Operator:") + c_.operatorLogin + u')';
    r.daysLabel = daysLabel;
    r.periodLabel = periodLabel;
    r.registerLines = registerLines_;
    r.dueDateGrouping = c_.sort == 2;
    r.companyName = core::ParamStore().CompanyName();
    // The mode has to match the one FaZaplacone was called with: 2 for kind 5, otherwise 1. Forms
    // other than 4 do not reach the call.
    r.procedurePath = form == 4 && PaidPrintoutThroughProcedure(c_, c_.kind == 5 ? 2 : 1);
    std::unique_ptr<report::Report> report =
        MakeStatementReport(core::dmBazaFB().IBDatabaseZORV(), rows_.dataSet(), r);
    // The rows are closed before the preview opens, so the report must have taken what it needs
    // from them while it was being made.
    rows_.close();
    report::showPreview(*report);
}

void TfmWindyWFA::WykazFaktur() {
    core::Interaction& ui = core::interaction();
    core::Globals& g = core::g();
    // The questions come before the wait note and the query. Choosing invoices by number is
    // offered for a printout by invoice only, as a summary has no invoice lines to limit.
    c_.perInvoice = ui.confirm(QStringLiteral("Czy drukować w rozbiciu na faktury ?"));
    const bool pickInvoices =
        c_.perInvoice && ui.question(QStringLiteral("Czy chcesz wybrać faktury z listy ?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) == core::Answer::Yes;
    if (c_.kind == 4) {
        // The globals carry the period in both directions: they suggest the issue period and bring
        // back the answer. PickListQuery is a marker for this one dialog and is cleared before the
        // answer is examined, so that a cancel does not leave it set.
        g.PickListQuery = QStringLiteral("VRR");
        g.RangeDateFrom = c_.date1;
        g.RangeDateTo = c_.date2;
        const bool confirmed = ui::AskPeriod();
        g.PickListQuery.clear();
        if (!confirmed) return;
        // The answer is kept apart from date1 and date2, which go on limiting the issue dates; the
        // title later names both periods.
        c_.unpaidFrom = g.RangeDateFrom;
        c_.unpaidTo = g.RangeDateTo;
    }
    if (pickInvoices) {
        core::TdmBazaFB& dm = core::dmBazaFB();
        fb::Database& db = dm.IBDatabaseZORV();
        data::OwnedList list(db);
        // Built after the period question, so the list offered to the operator already reflects
        // the answer for kind 4.
        const InvoiceStatement pick = InvoicePickStatement(c_);
        list.openOrThrow(pick.sql, pick.params);
        // A cancelled pick prints every invoice.
        if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Które faktury wydrukować ?"),
                                QStringLiteral("NUMFAK"), QStringLiteral("QUERYLISTA")))
            for (const QString& n : dm.ChosenValues)
                if (!n.trimmed().isEmpty()) c_.invoiceNumbers << n.trimmed();
        list.close();
    }
    {
        // The note and the cursor belong to this block and disappear at its end, before any
        // message, export or preview comes up.
        core::WaitNote wait(kWait);
        core::WaitCursor cursor;
        openStatement(IssuedInvoicesStatement(c_));
    }
    if (c_.spreadsheet) {
        exportRows(QStringLiteral("Brak danych do wydruku"));
        return;
    }
    const QString title = (c_.kind == 4 ? QStringLiteral("WYKAZ FAKTUR VAT RR WYSTAWIONYCH W OKRESIE OD ")
                                        : QStringLiteral("WYKAZ WYSTAWIONYCH FAKTUR W OKRESIE OD ")) +
                          dmy(c_.date1) + QStringLiteral(" DO ") + dmy(c_.date2);
    const QString title2 = c_.kind == 4 ? QStringLiteral("nie zapłaconych w okresie od ") +
                                              dmy(c_.unpaidFrom) + QStringLiteral(" do ") + dmy(c_.unpaidTo)
                                        : QString();
    // A summary gets layout 2. By invoice, sorting by issue date (1) or due date (2) gives layout
    // 1, and either sorting by contractor (0 or 3) gives layout 0.
    const int layout = !c_.perInvoice ? 2 : (c_.sort == 1 || c_.sort == 2) ? 1 : 0;
    print(1, layout, title, title2);
}

void TfmWindyWFA::WykazNieUFaktur() {
    {
        core::WaitNote wait(kWait);
        core::WaitCursor cursor;
        openStatement(UnsettledInvoicesStatement(c_));
    }
    if (c_.spreadsheet) {
        exportRows(QStringLiteral("Brak danych do wydruku"));
        return;
    }
    // Sort 1 or 2 runs by date and takes layout 1; the two orders by contractor take layout 0.
    print(2, c_.sort == 1 || c_.sort == 2 ? 1 : 0,
          QStringLiteral("WYKAZ FAKTUR NIEUREGULOWANYCH ZA OKRES ") + dmy(c_.date1) + QStringLiteral(" - ") +
              dmy(c_.date2));
}

void TfmWindyWFA::FaPoterminie() {
    core::Interaction& ui = core::interaction();
    // The question concerns transfers already issued, so it is put only where the profile is
    // transfer aware, and before the statement is built, because the answer is part of c_.
    if (c_.transferAware)
        c_.skipTransferred =
            ui.confirm(QStringLiteral("Czy opuścić faktury dla których były już wystawione przelewy ?"));
    {
        core::WaitNote wait(kWait);
        core::WaitCursor cursor;
        openStatement(OverdueInvoicesStatement(c_));
    }
    if (c_.spreadsheet) {
        exportRows(QStringLiteral("Brak danych do wydruku"));
        return;
    }
    rows_.dataSet().first();
    // Checked here because the printout, unlike exportRows, has no test of its own for an empty
    // result. Code 0 in the first row counts as empty.
    if (rows_.dataSet().eof() || rows_.dataSet().value(QStringLiteral("KOD")).toInt() == 0) {
        rows_.close();
        ui.message(EmptyResultMessage(c_));
        return;
    }
    // The title names date1 alone: for this kind it is the day on which the invoices are overdue,
    // not the start of a period.
    print(3, c_.sort == 1 || c_.sort == 2 ? 1 : 0,
          QStringLiteral("WYKAZ FAKTUR NIEUREGULOWANYCH PRZETERMINOWANYCH NA DZIEŃ ") + dmy(c_.date1));
}

// mode 1 lists invoices paid after their due date, mode 2 those paid in time. Apart from the
// statement, it decides the title and whether the range of days late is printed.
void TfmWindyWFA::FaZaplacone(int mode) {
    {
        core::WaitNote wait(kWait);
        core::WaitCursor cursor;
        openStatement(PaidInvoicesStatement(c_, mode));
    }
    if (c_.spreadsheet) {
        exportRows(EmptyResultMessage(c_));
        return;
    }
    rows_.dataSet().first();
    if (rows_.dataSet().eof() || rows_.dataSet().value(QStringLiteral("KOD")).toInt() == 0) {
        rows_.close();
        core::interaction().message(EmptyResultMessage(c_));
        return;
    }
    const QString title =
        (mode == 2 ? QStringLiteral("WYKAZ FAKTUR ZAPŁACONYCH W TERMINIE WG STANU NA DZIEŃ ")
                   : QStringLiteral("WYKAZ FAKTUR ZAPŁACONYCH PO TERMINIE WG STANU NA DZIEŃ ")) +
        dmy(c_.date1);
    // With the default fields the line reads "Dni zwloki: 1 - 999999". An invoice paid in time has
    // no days late, so mode 2 leaves the line empty.
    const QString days =
        mode == 2 ? QString()
                  : QStringLiteral("Dni zwloki: ") + dni1_->text() + QStringLiteral(" - ") + dni2_->text();
    // The issue period comes from term1 and term2, since date1 holds the payment cut-off day for
    // these kinds.
    const QString period = QStringLiteral("Faktury wystawione w okresie od ") + dmy(c_.term1) +
                           QStringLiteral(" do ") + dmy(c_.term2);
    print(4, c_.sort == 1 || c_.sort == 2 ? 1 : 0, title, QString(), days, period);
}

} // namespace receivables
