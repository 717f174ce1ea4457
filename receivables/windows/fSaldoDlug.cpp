/*
 * Runs the debt balance as of a date: it gathers the operator's choices, asks for the lists they
 * call for, runs the queries and hands the rows to a spreadsheet, a text printout or a graphical
 * report. The button click copies the controls into a local BalanceChoices, adds what the choosers
 * leave in ChosenValues of the database module, and passes the whole to queries_. choices_ takes
 * over that copy once the queries have been prepared, so a cancelled run leaves the last one in
 * place. A static holder keeps track of the one window and is told when it closes.
 */
#include "receivables/windows/fSaldoDlug.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "receivables/balance/BalanceReports.h"
#include "receivables/balance/BalanceText.h"
#include "ui/alert.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The holder is a function-local static, built on the first call, so it does not depend on the
// order in which static objects of other sources are initialised.
core::SingleWindow<TfmSaldoDlug>& theTfmSaldoDlug() {
    static core::SingleWindow<TfmSaldoDlug> w;
    return w;
}

} // namespace

TfmSaldoDlug* TfmSaldoDlug::instance() {
    return theTfmSaldoDlug().instance();
}

void ShowDebtBalance() {
    // The lambda only says how to build the window; the holder decides when to call it.
    theTfmSaldoDlug().show([] { return new TfmSaldoDlug; });
}

// queries_ is bound to the shared database here and stays with the window, so its result sets can
// outlive a single run. The widgets are made first and the reactions connected after them, which
// keeps the initial selections from setting off handlers that touch widgets not yet created.
TfmSaldoDlug::TfmSaldoDlug() : queries_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmSaldoDlug"));
    setWindowTitle(QStringLiteral("Saldo zadłużenia na dzień"));
    auto* grid = new QGridLayout(this);

    auto* dateBox = new QGroupBox(QStringLiteral("Saldo zadłużenia na dzień"), this);
    auto* dateLay = new QHBoxLayout(dateBox);
    date_ = new widgets::DateEdit(dateBox);
    date_->setObjectName(QStringLiteral("DateEdit1"));
    dateLay->addWidget(date_);
    connect(date_, &QLineEdit::editingFinished, this, &TfmSaldoDlug::dateEdited);
    grid->addWidget(dateBox, 0, 0);

    rgtf_ = widgets::radioBox(
        this, QString(), "RGTF",
        {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż"), QStringLiteral("Sprzedaż/Zakup")}, 1);
    grid->addWidget(box(rgtf_), 1, 0);

    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z zakresu"),
                              QStringLiteral("Wybrani z listy"), QStringLiteral("Lista grup kontrahentów"),
                              QStringLiteral("Wszyscy oprócz wybrani z listy")},
                             0);
    auto* range = new QHBoxLayout;
    edK1_ = new QLineEdit(box(rg2_));
    edK1_->setObjectName(QStringLiteral("edK1"));
    edK1_->setText(QStringLiteral("1"));
    edK2_ = new QLineEdit(box(rg2_));
    edK2_->setObjectName(QStringLiteral("edK2"));
    edK2_->setText(QStringLiteral("99999999"));
    range->addWidget(edK1_);
    range->addWidget(edK2_);
    // The cast relies on radioBox laying its buttons out in a QVBoxLayout: addLayout is not part
    // of the QLayout base class. A different layout type in radioBox would break this line without
    // a compile error.
    static_cast<QVBoxLayout*>(box(rg2_)->layout())->addLayout(range);
    grid->addWidget(box(rg2_), 2, 0);

    rg3_ = widgets::radioBox(this, QString(), "RG3",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z listy"),
                              QStringLiteral("Rejestr=0")},
                             0);
    cbTezrej0_ = widgets::checkBox(box(rg3_), QStringLiteral("Też rejestr 0"), "cbTezrej0");
    box(rg3_)->layout()->addWidget(cbTezrej0_);
    grid->addWidget(box(rg3_), 3, 0);

    rgWaluta_ = widgets::radioBox(this, QString(), "RGRoWaluta",
                                  {QStringLiteral("PLN"), QStringLiteral("WALUTA")}, 0);
    grid->addWidget(box(rgWaluta_), 4, 0);
    rg5_ = widgets::radioBox(
        this, QStringLiteral("Co drukować"), "RG5",
        {QStringLiteral("Saldo zadłużenia na dzień"), QStringLiteral("Saldo spodziewanych przychodów")}, 0);
    grid->addWidget(box(rg5_), 5, 0);
    rgDrukRej_ = widgets::radioBox(
        this, QString(), "RgDrukRej",
        {QStringLiteral("Drukować numer rejestru"), QStringLiteral("Nie drukować numer rejestru")}, 1);
    grid->addWidget(box(rgDrukRej_), 6, 0);
    cbTezDok_ = widgets::checkBox(this, QStringLiteral("Czy drukować dodatkowy numer dokumentu"), "cbTezDok");
    grid->addWidget(cbTezDok_, 7, 0);

    rgJakaData_ = widgets::radioBox(
        this, QStringLiteral("Wg jakiej daty"), "RgJakaData",
        {QStringLiteral("Data faktury"), QStringLiteral("Data wpływu"), QStringLiteral("MC obrach.")}, 0);
    grid->addWidget(box(rgJakaData_), 0, 1);
    rgJakieFa_ = widgets::radioBox(this, QStringLiteral("Jakie faktury"), "RgJakieFa",
                                   {QStringLiteral("Wszystkie"), QStringLiteral("Krajowe"),
                                    QStringLiteral("Import/Eksport"), QStringLiteral("PROFORMA")},
                                   0);
    grid->addWidget(box(rgJakieFa_), 1, 1);
    cbZero_ =
        widgets::checkBox(this, QStringLiteral("Opuścić kontrahentów z 0 saldem"), "CbZeroweSaldo", true);
    grid->addWidget(cbZero_, 2, 1);
    rgNazwami_ = widgets::radioBox(this, QStringLiteral("Sortowanie kontrahentów"), "RgNazwami",
                                   {QStringLiteral("Kod+Data faktury"), QStringLiteral("Skrót nazwy"),
                                    QStringLiteral("Kod+Termin zapłaty")},
                                   0);
    // The third sort button is kept by itself because applyOptions shows or hides that one choice
    // and leaves the rest of the group alone.
    sortByDueDate_ = rgNazwami_->button(2);
    grid->addWidget(box(rgNazwami_), 3, 1);
    rg4_ = widgets::radioBox(this, QStringLiteral("Formy zapłaty"), "RG4",
                             {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli")}, 0);
    grid->addWidget(box(rg4_), 4, 1);
    cbNaKod2_ =
        widgets::checkBox(this, QStringLiteral("Drukować płatników z podziałem na kontrahentów"), "cbNaKod2");
    grid->addWidget(cbNaKod2_, 5, 1);
    rgTrasy_ = widgets::radioBox(this, QStringLiteral("Trasy(handlowcy)"), "RGTrasy",
                                 {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")}, 0);
    grid->addWidget(box(rgTrasy_), 6, 1);
    cbArch_ = widgets::checkBox(this, QStringLiteral("Uwzględniać archiwum"), "cbArch");
    grid->addWidget(cbArch_, 7, 1);

    clStatus_ = new QListWidget(this);
    clStatus_->setObjectName(QStringLiteral("clStatus"));
    // Stays hidden until loadStatuses finds a status file; readControls later reports whether the
    // list was on offer.
    clStatus_->hide();
    grid->addWidget(clStatus_, 0, 2, 3, 1);
    rgBezPodzialu_ =
        widgets::radioBox(this, QStringLiteral("Jaki wydruk"), "RGBezPodzialu",
                          {QStringLiteral("Z podziałem na faktury"), QStringLiteral("Saldo zbiorcze")}, 0);
    grid->addWidget(box(rgBezPodzialu_), 3, 2);
    cbDni_ = widgets::checkBox(this, QStringLiteral("Drukować dni przeterminowania"), "cbDni", true);
    grid->addWidget(cbDni_, 4, 2);
    cbGrupy_ = widgets::checkBox(this, QStringLiteral("Grupować na grupy kontrah."), "cbGrupy");
    grid->addWidget(cbGrupy_, 5, 2);
    rgAkwizyt_ = widgets::radioBox(this, QStringLiteral("Akwizytorzy"), "RgAkwizyt",
                                   {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")}, 0);
    grid->addWidget(box(rgAkwizyt_), 6, 2);
    cbXls_ = widgets::checkBox(this, QStringLiteral("Wydruk do XLS"), "CbXLS");
    grid->addWidget(cbXls_, 7, 2);
    rgDrukarka_ = widgets::radioBox(this, QStringLiteral("Jaka drukarka"), "RgJakaDrukarka",
                                    {QStringLiteral("Graficzna"), QStringLiteral("Tekstowa")}, 0);
    grid->addWidget(box(rgDrukarka_), 8, 2);

    auto* run = widgets::button(this, QStringLiteral("Przygotowanie danych ,wydruk"), "btnObliczenia");
    auto* quit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    grid->addLayout(widgets::buttonRow({run, quit}), 9, 0, 1, 3);
    connect(run, &QPushButton::clicked, this, &TfmSaldoDlug::btnObliczeniaClick);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    // Reactions of the choices.
    connect(rgtf_, &QButtonGroup::idClicked, this, &TfmSaldoDlug::sideChanged);
    // idToggled comes for the button that goes off as well as for the one that goes on, so the
    // handler ignores its argument and reads the group afresh. The code range is shown for choice
    // 1, "Wybrani z zakresu".
    connect(rg2_, &QButtonGroup::idToggled, this, [this] {
        edK1_->setVisible(widgets::checkedIndex(rg2_) == 1);
        edK2_->setVisible(widgets::checkedIndex(rg2_) == 1);
    });
    // This and the next reaction keep one rule: the additional document number is printed together
    // with the register number. Ticking the box selects choice 0 of the register group, and
    // clicking choice 1 there clears the box again.
    connect(cbTezDok_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) widgets::setCheckedIndex(rgDrukRej_, 0);
    });
    connect(rgDrukRej_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 1) cbTezDok_->setChecked(false);
    });
    // A summary balance has no invoices to split by payment form, so choice 1 puts the payment
    // forms back to "Wszystkie" before hiding them. Without the reset a hidden "Wybrane z tabeli"
    // would still open its chooser during the run.
    connect(rgBezPodzialu_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) return;
        if (id == 1) widgets::setCheckedIndex(rg4_, 0);
        box(rg4_)->setVisible(id == 0);
    });
    // The range fields are hidden by hand because the group was set to choice 0 before the
    // reaction above was connected.
    edK1_->hide();
    edK2_->hide();

    // lastDate_ needs a valid date from the start, since dateEdited and readControls both fall
    // back on it.
    date_->setDate(QDate::currentDate());
    lastDate_ = date_->date();
    applyOptions();
    // sideChanged hangs on idClicked, which is not emitted for a button checked by code, so the
    // initial side has to be applied by a direct call.
    sideChanged();
}

TfmSaldoDlug::~TfmSaldoDlug() {
    // closeEvent tells the holder too; this call covers a window destroyed without being closed. A
    // window that is closed and then destroyed is reported twice, so forget() has to accept that.
    theTfmSaldoDlug().forget(this);
}

// Fits the window to the installation profile. Hiding a control does not change its state, which
// is why readControls asks the profile again before it believes the grouping box.
void TfmSaldoDlug::applyOptions() {
    box(rgTrasy_)->setTitle(core::ChoosesRouteKind() ? QStringLiteral("Trasy")
                                                     : QStringLiteral("Trasy(handlowcy)"));
    cbGrupy_->setVisible(core::GroupsDebtBalanceByContractorGroup());
    box(rgDrukarka_)->setVisible(core::DebtBalanceOffersTextPrinter());
    sortByDueDate_->setVisible(core::SortsDebtBalanceByDueDate());
}

// Shows the controls that apply to the chosen side: 0 purchases, 1 sales, 2 both. The date basis
// belongs to purchases, the payer split to either single side, and the agents to sales where the
// profile has them. The hidden ones keep their selection, so the run has to check the side again.
void TfmSaldoDlug::sideChanged() {
    const int side = widgets::checkedIndex(rgtf_);
    box(rgJakaData_)->setVisible(side == 0);
    cbNaKod2_->setVisible(side == 0 || side == 1);
    box(rgAkwizyt_)->setVisible(core::ShowsSettlementSalesAgent() && side == 1);
}

void TfmSaldoDlug::dateEdited() {
    // Only a date of the years 1901 to 2099 is taken; anything else gives the last one back.
    const QDate d = date_->date();
    // With 15.03.2024 as the last accepted date, an entry in the year 1850 fails the test and
    // 15.03.2024 is put back; an entry in 2023 is taken and becomes the next fallback.
    if (d.isValid() && d.year() > 1900 && d.year() < 2100)
        lastDate_ = d;
    else
        date_->setDate(lastDate_);
}

// Rebuilds the list from the status file, one line to an item, with nothing ticked. A missing file
// leaves an empty, hidden list, while an existing file without lines leaves an empty list that is
// shown.
void TfmSaldoDlug::loadStatuses() {
    clStatus_->clear();
    const QString path = StatusFilePath();
    if (!QFileInfo::exists(path)) {
        clStatus_->hide();
        return;
    }
    for (const QString& line : ReadStatusFile(path)) {
        auto* item = new QListWidgetItem(line, clStatus_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The state has to be set even though it is "unchecked": Qt draws no check box for an item
        // that has no check state.
        item->setCheckState(Qt::Unchecked);
    }
    clStatus_->show();
}

void TfmSaldoDlug::showEvent(QShowEvent* e) {
    box(rgNazwami_)->show();
    box(rgJakieFa_)->show();
    // The profile and the status file are read again at each showing, so changes to either are
    // picked up without building a new window. The price is that ticks in the status list do not
    // outlast a hide.
    applyOptions();
    loadStatuses();
    QWidget::showEvent(e);
}

void TfmSaldoDlug::closeEvent(QCloseEvent* e) {
    // The export name set by a spreadsheet run is left in the globals until here; clearing it
    // keeps it from reaching another window that reads the same field.
    core::g().ExportFileName.clear();
    queries_.Close();
    // Closing a QWidget destroys it only when Qt::WA_DeleteOnClose is set, so the holder is told
    // now and does not depend on the destructor running.
    theTfmSaldoDlug().forget(this);
    QWidget::closeEvent(e);
}

// Takes a snapshot of the controls without asking anything. The chosen groups, contractors,
// payment forms, routes, registers and agents are still missing from it and are added by
// btnObliczeniaClick.
BalanceChoices TfmSaldoDlug::readControls() const {
    BalanceChoices c;
    c.side = widgets::checkedIndex(rgtf_);
    // The click can arrive while the field holds no valid date; the last accepted one is used
    // then.
    c.date = date_->date().isValid() ? date_->date() : lastDate_;
    c.what = widgets::checkedIndex(rg5_);
    c.contractors = widgets::checkedIndex(rg2_);
    c.codeFrom = edK1_->text();
    c.codeTo = edK2_->text();
    c.registers = widgets::checkedIndex(rg3_);
    c.currency = widgets::checkedIndex(rgWaluta_);
    c.dateBasis = widgets::checkedIndex(rgJakaData_);
    c.invoiceKind = widgets::checkedIndex(rgJakieFa_);
    c.omitZeroContractors = cbZero_->isChecked();
    c.sort = widgets::checkedIndex(rgNazwami_);
    c.paymentForms = widgets::checkedIndex(rg4_);
    // The split box is hidden for both sides together but may still be ticked, so side 2 switches
    // it off here.
    c.payerSplit = cbNaKod2_->isChecked() && c.side != 2;
    c.printRegister = widgets::checkedIndex(rgDrukRej_) == 0;
    c.archive = cbArch_->isChecked();
    c.layout = widgets::checkedIndex(rgBezPodzialu_);
    c.groupByContractorGroup = core::GroupsDebtBalanceByContractorGroup() && cbGrupy_->isChecked();
    // isHidden tells whether the list itself was hidden, which isVisible would mix up with the
    // state of the whole window.
    c.statusListShown = !clStatus_->isHidden();
    for (int i = 0; i < clStatus_->count(); ++i)
        if (clStatus_->item(i)->checkState() == Qt::Checked) c.markedStatuses << clStatus_->item(i)->text();
    c.agentsShown = core::ShowsSettlementSalesAgent() && c.side == 1;
    return c;
}

void TfmSaldoDlug::btnObliczeniaClick() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    // The choosers below add to this local copy. Each return before choices_ is assigned therefore
    // drops the whole attempt and keeps the last run's choices.
    BalanceChoices c = readControls();
    core::g().LookupField.clear();
    try {
        // One list serves the choosers in turn. Each leaves its marks in dm.ChosenValues, so they
        // have to be read into c before the next chooser opens.
        data::OwnedList list(db);
        if (c.contractors == 3) {
            OpenGroupChoice(list);
            if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                                     QStringLiteral("GRUPA")))
                return;
            c.chosenGroups = ReadChosenGroups(db, dm.ChosenValues);
            // An empty first entry counts as no choice, just as an empty list does.
            if (c.chosenGroups.isEmpty() || c.chosenGroups.first().isEmpty()) {
                ui.message(QStringLiteral("Nie wybrano grup"));
                return;
            }
        }
        // Choices 2 and 4 share the chooser: the same marks name the contractors to include or
        // those to leave out, and c.contractors tells the queries which is meant.
        if (c.contractors == 2 || c.contractors == 4) {
            ui::TfmWybKontrZListy chooser(this);
            if (ui.execModal(chooser) != QDialog::Accepted) return;
            c.chosenContractors = ReadChosenContractors(db, dm.ChosenValues);
            if (c.chosenContractors.isEmpty() || c.chosenContractors.first() == 0) {
                ui.message(QStringLiteral("Nie wybrano kontrahentów"));
                return;
            }
        }
        if (c.paymentForms == 1) {
            OpenPaymentFormChoice(list);
            if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru formy zapłaty"),
                                     QStringLiteral("JAKPLACI")))
                return;
            c.paymentFormList = ReadChosenPaymentForms(db, dm.ChosenValues);
            // Nothing that exists was chosen: as cancelled.
            if (c.paymentFormList.isEmpty()) return;
        }
        if (widgets::checkedIndex(rgTrasy_) == 1) {
            if (core::ChoosesRouteKind())
                c.logisticRoutes =
                    ui::ShowAlert(
                        0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Jakie trasy pokazać ?"),
                        {QStringLiteral(" &1 Handlowcy"), QStringLiteral(" &2 Trasa logistyczna")}, 0) == 1;
            OpenRouteChoice(list, c.logisticRoutes);
            // A cancelled choice leaves every route in.
            if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru tras"),
                                    QStringLiteral("TRASA"), QStringLiteral("QUERYLISTA")))
                for (const QString& v : dm.ChosenValues)
                    c.chosenRoutes << v.trimmed().toInt();
            // Grouping by contractor group already fixes the main order, so sorting by route is
            // not offered with it.
            if (!c.groupByContractorGroup)
                c.sortByRoute = ui.confirm(c.logisticRoutes
                                               ? QStringLiteral("Czy wydruk posortować na trasy")
                                               : QStringLiteral("Czy wydruk posortować na trasy(handlowcy)"));
        }
        if (c.registers == 1) {
            OpenRegisterChoice(list, c.side);
            if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                     QStringLiteral("REJ")))
                return;
            const QList<std::pair<int, QString>> registers = ReadChosenRegisters(db, dm.ChosenValues);
            if (registers.isEmpty()) return;
            TakeChosenRegisters(c, registers, cbTezrej0_->isChecked());
        }
        core::WaitCursor cursor;
        // agentsShown is tested first because the agents' selection survives being hidden: mark
        // "Wybrani ..." for sales, switch to purchases, and the group still holds 1 although
        // agents no longer apply.
        if (c.agentsShown && widgets::checkedIndex(rgAkwizyt_) == 1) {
            OpenAgentChoice(list);
            if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru akwizytorów"),
                                     QStringLiteral("ID"), QStringLiteral("QUERYLISTA")))
                return;
            for (const QString& v : dm.ChosenValues)
                c.chosenAgents << v.trimmed();
            if (c.chosenAgents.isEmpty()) return;
        }
        list.close();
        // Expected income is not run for both sides at once: what 1 with side 2 ends here, before
        // the queries and with choices_ unchanged.
        if (c.what == 1 && c.side == 2) return;
        const bool ran = queries_.PrepareBalanceQueries(c, c.what == 1 ? 2 : 1);
        // The date goes back into the field from c, so the window shows the date the run worked
        // with, also when an invalid entry had been replaced by lastDate_.
        date_->setDate(c.date);
        lastDate_ = c.date;
        choices_ = c;
        if (!ran) return;
        // A first contractor code of 0 stands for an empty result; nothing is exported or printed
        // then.
        if (queries_.FirstContractor() == 0) {
            ui.message(QStringLiteral("Brak faktur nieuregulowanych"));
            return;
        }
        // The spreadsheet box takes precedence over the printer choice. The rows are read from the
        // query that is still open in queries_.
        if (cbXls_->isChecked()) {
            core::g().ExportFileName = QStringLiteral("Saldo.xls");
            ui::TfmNowyXLS::Pokaz(queries_.QueryDane());
        } else if (widgets::checkedIndex(rgDrukarka_) == 1) {
            // Old page files are never shown as if they were this printout.
            if (PrintBalanceAsText(c, queries_.QueryDane())) {
                core::g().PrintoutFiles = BalanceTextPreviewFiles();
                ui::TfmViewTxtWydruk::Pokaz();
            }
        } else {
            BalanceReportSetup s;
            s.choices = c;
            s.daysColumn = cbDni_->isChecked();
            s.docNumbers = cbTezDok_->isChecked();
            // The agents must apply to this run (sales side) and the profile must show them as
            // well.
            s.agentColumn = c.agentsShown && core::ShowsSalesAgents();
            s.companyName = core::ParamStore().CompanyName();
            s.companyCity = core::ParamStore().CompanyCity();
            s.companyStreet = core::ParamStore().CompanyStreet();
            DebtBalanceReport report(s, ReadBalanceReportRows(db, queries_.QueryDane(), s.docNumbers));
            printing::TfmPodglad::Pokaz(report);
        }
    } catch (const std::exception& e) {
        // Database errors are reported and the window stays usable; anything else is passed on,
        // since it is not a failure the operator can act on.
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace receivables
