/*
 * Prepares a list of overdue, unsettled or issued invoices from the choices on the form, shows it
 * in a grid and prints it as a listing or as demand letters. FormCommand decides at construction
 * which of the two the window serves. prepare() collects the choices, partly through dialogs that
 * answer by way of Globals and ChosenValues, and has PrepareOverdue() work on the temporary
 * database. The grid and both printouts then read from that database, so they show the last
 * preparation and not later changes on the form. Database errors end as a message, while other
 * exceptions travel on.
 */
#include "payments/windows/fFaPoterm.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "payments/ListQuery.h"
#include "payments/currency/DemandLetters.h"
#include "payments/currency/OverduePrintouts.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"

#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include <QTableView>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

// The one slot for this window, built on first use; closeEvent() and the destructor both release
// it.
core::SingleWindow<TfmFaPoterm>& theTfmFaPoterm() {
    static core::SingleWindow<TfmFaPoterm> w;
    return w;
}

// The registers or currencies a pick list handed back.
QList<int> chosenNumbers(const QStringList& values) {
    QList<int> out;
    for (const QString& v : values) {
        bool ok = false;
        // Values that are not whole numbers are skipped: "7 " gives 7, an empty text gives
        // nothing.
        const int n = v.trimmed().toInt(&ok);
        if (ok) out << n;
    }
    return out;
}

} // namespace

TfmFaPoterm* TfmFaPoterm::instance() {
    return theTfmFaPoterm().instance();
}

void TfmFaPoterm::pokaz() {
    theTfmFaPoterm().show([] { return new TfmFaPoterm; });
}

TfmFaPoterm::TfmFaPoterm() {
    setObjectName(QStringLiteral("fmFaPoterm"));
    // Read once and kept, so a later change of FormCommand cannot switch an open window between
    // listing and demands.
    demand_ = core::g().FormCommand == u"WEZWANIE";
    setWindowTitle(demand_ ? QStringLiteral("Wezwania do zapłaty - waluta")
                           : QStringLiteral("FAKTURY NIEUREGULOWANE PRZETERMINOWANE"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    auto* dateBox = new QGroupBox(QStringLiteral("Faktury nieuregulowane  na dzień"), this);
    auto* dateLay = new QHBoxLayout(dateBox);
    date_ = widgets::dateEdit(dateBox, "DataBilansu");
    // Starts at the last day of the active month, not at today.
    date_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    dateLay->addWidget(date_);
    left->addWidget(dateBox);
    rgSide_ = widgets::radioBox(this, QString(), "RGStrona",
                                {QStringLiteral("ZOBOWIĄZANIA"), QStringLiteral("NALEŻNOŚCI")}, 0);
    left->addWidget(widgets::boxOf(rgSide_));
    // The positions are the cases of the switch in prepare(): 1 picked from the table, 2 groups, 3
    // a single contractor. Position 3 also makes PrintDemands() ask for the invoices, so the order
    // of the captions must not change alone.
    rgContractors_ =
        widgets::radioBox(this, QStringLiteral("Wybór kontrahenta"), "RGKontrahent",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z tabeli"),
                           QStringLiteral("Wybrane grupy kontr."), QStringLiteral("Jeden kontrahent")},
                          0);
    left->addWidget(widgets::boxOf(rgContractors_));

    auto* middle = new QVBoxLayout;
    top->addLayout(middle);
    // prepare() reads the position as the kind: 0 overdue, 1 unsettled, 2 issued.
    rgKind_ = widgets::radioBox(this, QString(), "RGRodzaj",
                                {QStringLiteral("Faktury przeterminowane"),
                                 QStringLiteral("Wszystkie nieuregulowane(saldo zadłużenia)"),
                                 QStringLiteral("Zestawienie wyst.faktur")},
                                0);
    middle->addWidget(widgets::boxOf(rgKind_));
    auto* daysBox = new QGroupBox(QStringLiteral("Dni zwłoki"), this);
    auto* daysLay = new QHBoxLayout(daysBox);
    daysLay->addWidget(new QLabel(QStringLiteral("Od"), daysBox));
    // The preset range of 1 to 9999 days leaves out invoices with no day of delay.
    edFrom_ = widgets::lineEdit(daysBox, QStringLiteral("1"), "edOd");
    daysLay->addWidget(edFrom_);
    daysLay->addWidget(new QLabel(QStringLiteral("Do"), daysBox));
    edTo_ = widgets::lineEdit(daysBox, QStringLiteral("9999"), "edDo");
    daysLay->addWidget(edTo_);
    middle->addWidget(daysBox);
    rgDue_ = widgets::radioBox(this, QStringLiteral("Termin zapłaty"), "RGTermin",
                               {QStringLiteral("Dowolny"), QStringLiteral("Od dnia ...  do dnia ...")}, 0);
    middle->addWidget(widgets::boxOf(rgDue_));

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    rgRegisters_ = widgets::radioBox(this, QStringLiteral("Rejestry"), "RGRejestry",
                                     {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane ...")}, 0);
    right->addWidget(widgets::boxOf(rgRegisters_));
    rgCurrency_ = widgets::radioBox(this, QStringLiteral("Rodzaj waluty"), "RGWaluta",
                                    {QStringLiteral("Wszystkie waluty"), QStringLiteral("Wybrane")}, 0);
    right->addWidget(widgets::boxOf(rgCurrency_));
    cbPrepayments_ = widgets::checkBox(this, QStringLiteral("Dobieraj przedplaty"), "cbPrzedplaty");
    right->addWidget(cbPrepayments_);
    rgSort_ = widgets::radioBox(this, QStringLiteral("Jak posortować wydruk"), "RGSort",
                                {QStringLiteral("Kontrahentami"), QStringLiteral("Terminami zapłaty")}, 0);
    right->addWidget(widgets::boxOf(rgSort_));
    cbXls_ = widgets::checkBox(this, QStringLiteral("Wydruk do XLS"), "cbXLS");
    right->addWidget(cbXls_);

    panelDemand_ = new QWidget(this);
    auto* demandLay = new QHBoxLayout(panelDemand_);
    demandLay->addWidget(new QLabel(QStringLiteral("Nazwisko operatora"), panelDemand_));
    edOperator_ = widgets::lineEdit(panelDemand_, QString(), "edOperator");
    demandLay->addWidget(edOperator_);
    demandLay->addWidget(new QLabel(QStringLiteral("Górny"), panelDemand_));
    // The two margins stay text until PrintDemands() checks them.
    edTop_ = widgets::lineEdit(panelDemand_, QStringLiteral("45"), "edGorny");
    demandLay->addWidget(edTop_);
    demandLay->addWidget(new QLabel(QStringLiteral("Dolny"), panelDemand_));
    edBottom_ = widgets::lineEdit(panelDemand_, QStringLiteral("30"), "edDolny");
    demandLay->addWidget(edBottom_);
    main->addWidget(panelDemand_);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    btnPrepare_ =
        widgets::button(this, QStringLiteral("Przygotowanie danych"), QStringLiteral("btnPrzygotowanie"));
    connect(btnPrepare_, &QPushButton::clicked, this, [this] { btnPrzygotowanieClick(); });
    buttons->addWidget(btnPrepare_);
    btnPrint_ = widgets::button(this, QStringLiteral("Wy&druk"), QStringLiteral("btnWydruk"));
    connect(btnPrint_, &QPushButton::clicked, this, [this] { btnWydrukClick(); });
    buttons->addWidget(btnPrint_);
    btnTable_ = widgets::button(this, QStringLiteral("TABELA"), QStringLiteral("btnTabela"));
    connect(btnTable_, &QPushButton::clicked, this, [this] { panelGrid_->show(); });
    buttons->addWidget(btnTable_);
    // Shown after the first successful preparation; until then there is no table to return to.
    btnTable_->hide();
    btnExit_ = widgets::button(this, QStringLiteral("&Wyjscie"), QStringLiteral("btnWyjscie"));
    connect(btnExit_, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(btnExit_);

    panelGrid_ = new QWidget(this);
    auto* gridLay = new QVBoxLayout(panelGrid_);
    auto* gridButtons = new QHBoxLayout;
    gridLay->addLayout(gridButtons);
    QPushButton* exportButton =
        widgets::button(panelGrid_, QStringLiteral("Export dp pliku XLS"), QStringLiteral("btnEksport"));
    // The file name travels through Globals, so it is set before the export window opens.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        core::g().ExportFileName = demand_ ? QStringLiteral("Wezwanie.xls") : QStringLiteral("Raport.xls");
        ui::TfmNowyXLS::Pokaz(rows_->dataSet());
    });
    gridButtons->addWidget(exportButton);
    QPushButton* closeGrid =
        widgets::button(panelGrid_, QStringLiteral("Zamknij"), QStringLiteral("btnZamknij"));
    connect(closeGrid, &QPushButton::clicked, this, [this] { panelGrid_->hide(); });
    gridButtons->addWidget(closeGrid);
    grid_ = new widgets::DBGrid(panelGrid_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    gridLay->addWidget(grid_, 1);
    main->addWidget(panelGrid_, 1);
    panelGrid_->hide();
    // The view uses ActionsContextMenu, which builds its menu from the actions added to it, so the
    // action has to be added to the inner view and not just to the grid.
    auto* demandAction = new QAction(QStringLiteral("Wydruk wezwania"), grid_);
    demandAction->setObjectName(QStringLiteral("miWydrukWezwania"));
    grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->view()->addAction(demandAction);
    connect(demandAction, &QAction::triggered, this, [this] {
        data::DataSet& ds = rows_->dataSet();
        // Without a current row there is no contractor to print for.
        if (!ds.active() || ds.eof()) return;
        try {
            // The code of the current row limits the letters to that contractor; the print button
            // passes 0 instead.
            PrintDemands(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt()));
        } catch (const std::exception& ex) {
            if (!core::IsDatabaseError(ex)) throw;
            core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
        }
    });

    // The rows exist only when the temporary database module does, hence the tests for null before
    // rows_ is closed or reopened.
    if (schema::hasDmBazaFBTemp()) {
        rows_ = std::make_unique<OverdueRows>(schema::dmBazaFBTemp().IBDatabaseTemp());
        grid_->setDataSet(&rows_->dataSet());
    }
    if (demand_) {
        // Demands always concern overdue receivables.
        widgets::setCheckedIndex(rgSide_, 1);
        // The hidden groups are still read by prepare(). The kind stays at its preset 0, overdue,
        // and the side at receivables, so demands cannot be prepared for anything else.
        widgets::boxOf(rgKind_)->hide();
        widgets::boxOf(rgSort_)->hide();
        widgets::boxOf(rgSide_)->hide();
    } else {
        panelDemand_->hide();
    }
    demandAction->setEnabled(demand_);
}

// Repeats the clean-up of closeEvent(), because a window can be destroyed without being closed
// first. FormCommand is cleared here only, so that the next window does not open in demand mode by
// accident.
TfmFaPoterm::~TfmFaPoterm() {
    if (rows_) rows_->close();
    core::g().FormCommand.clear();
    theTfmFaPoterm().forget(this);
}

void TfmFaPoterm::closeEvent(QCloseEvent* e) {
    if (rows_) rows_->close();
    theTfmFaPoterm().forget(this);
    QWidget::closeEvent(e);
}

// Turns the button position into the side number: 0, obligations, gives 1, and 1, receivables,
// gives 2.
int TfmFaPoterm::side() const {
    return widgets::checkedIndex(rgSide_) == 1 ? 2 : 1;
}

void TfmFaPoterm::enableButtons(bool on) {
    btnPrepare_->setEnabled(on);
    btnPrint_->setEnabled(on);
    btnExit_->setEnabled(on);
}

// The buttons are disabled so that a second preparation, a printout or an exit cannot be started
// from them while this one runs.
void TfmFaPoterm::btnPrzygotowanieClick() {
    enableButtons(false);
    try {
        prepare();
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) {
            // The rethrow skips the line at the end of the method, so the buttons are enabled here
            // first.
            enableButtons(true);
            throw;
        }
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
    enableButtons(true);
}

// Returns false when a required question is cancelled or yields no contractor. Everything is
// gathered in a local choice, and the temporary data, choices_ and groups_ are not touched until
// the questions are over, so backing out leaves the previous table and its titles in agreement.
bool TfmFaPoterm::prepare() {
    core::Interaction& ui = core::interaction();
    core::Globals& g = core::g();
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    OverdueChoices c;
    c.side = side();
    c.balanceDate = date_->date();
    const int kind = widgets::checkedIndex(rgKind_);
    c.kind = kind == 1 ? OverdueKind::Unsettled : kind == 2 ? OverdueKind::Issued : OverdueKind::Overdue;
    c.daysFrom = edFrom_->text().trimmed().toInt();
    c.daysTo = edTo_->text().trimmed().toInt();
    // Asks for a date range under the given key. The key is removed after the dialog whatever the
    // answer, and the start date is emptied beforehand so that an old one is not offered. Both
    // questions answer in the same two Globals fields, so the caller copies them before asking
    // again.
    const auto askDates = [&](const char* key) {
        g.PickListQuery = QString::fromLatin1(key);
        g.RangeDateFrom = QDate();
        ui::TfmGetDaty dialog(this);
        const bool ok = ui.execModal(dialog) == QDialog::Accepted;
        g.PickListQuery.clear();
        return ok;
    };
    if (c.kind == OverdueKind::Issued) {
        if (!askDates("FWAL_DF")) return false;
        c.periodFrom = g.RangeDateFrom;
        c.periodTo = g.RangeDateTo;
        // For issued invoices the balance date follows the period: a period ending on 31 March
        // gives 31 March, whatever the date field says.
        c.balanceDate = c.periodTo;
    }
    if (widgets::checkedIndex(rgDue_) == 1) {
        if (!askDates("FWALTZ")) return false;
        c.dueFrom = g.RangeDateFrom;
        c.dueTo = g.RangeDateTo;
    }
    QStringList groups;
    // The choice is marked as restricted only after at least one contractor is known, so
    // PrepareOverdue() never gets a restriction with an empty list. Position 0 takes the default
    // branch and restricts nothing.
    switch (widgets::checkedIndex(rgContractors_)) {
    case 1: {
        ui::TfmWybKontrZListy chooser(this);
        if (ui.execModal(chooser) != QDialog::Accepted) return false;
        c.contractors = ChosenContractors(dm.ChosenValues);
        // Confirming the dialog with nothing picked is told to the user, whereas a cancel just
        // above ends silently.
        if (c.contractors.isEmpty()) {
            ui.message(QStringLiteral("Nie wybrano żadnego kontrahenta"));
            return false;
        }
        c.anyContractor = false;
        break;
    }
    case 2: {
        ListQuery list;
        list.openContractorGroups();
        const bool chosen = ui::ChooseManyUnder(
            list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"));
        list.close();
        if (chosen) {
            groups = ChosenGroups(dm.ChosenValues);
            c.contractors = ContractorsOfGroups(db, groups);
        }
        // Catches both a cancelled list and groups that contain no contractors; in either case the
        // list is still empty.
        if (c.contractors.isEmpty()) {
            ui.message(QStringLiteral("Brak danych do wydruku"));
            return false;
        }
        c.anyContractor = false;
        break;
    }
    case 3:
        // The code is looked at only after a confirmed search, and 0 counts as nothing picked.
        if (!ui::PickContractorFromSearch() || g.PickedCode == 0) {
            ui.message(QStringLiteral("Nie wybrano żadnego kontrahenta"));
            return false;
        }
        c.contractors = {g.PickedCode};
        c.anyContractor = false;
        break;
    default:
        break;
    }
    // Unlike the contractors, a cancelled currency or register list does not end the preparation;
    // the corresponding list in the choice simply stays empty.
    if (widgets::checkedIndex(rgCurrency_) == 1) {
        ListQuery list;
        list.openRateCurrencies();
        if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru walut"),
                                QStringLiteral("SYM_WAL")))
            for (const QString& v : dm.ChosenValues)
                if (!v.trimmed().isEmpty()) c.currencies << v.trimmed();
        list.close();
    }
    if (widgets::checkedIndex(rgRegisters_) == 1) {
        ListQuery list;
        // The registers offered depend on the side, which was set at the top.
        list.openSideRegisters(c.side);
        if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                QStringLiteral("REJ")))
            c.registers = chosenNumbers(dm.ChosenValues);
        list.close();
        // Prepayments are taken in only together with chosen registers. With the box ticked but no
        // register picked the flag is false, and with all registers this line is not reached.
        c.prepayments = cbPrepayments_->isChecked() && !c.registers.isEmpty();
    }
    {
        // The block limits the wait cursor to the database work; it ends with the block, also when
        // an exception leaves it.
        core::WaitCursor cursor;
        // The grid's rows are closed before the data beneath them is prepared again, and reopened
        // afterwards to read the new contents.
        if (rows_) rows_->close();
        PrepareOverdue(db, schema::dmBazaFBTemp(), c);
        // Stored only after PrepareOverdue() has returned, so the titles of a printout describe
        // data that was really prepared.
        choices_ = c;
        groups_ = groups;
        if (rows_) rows_->openGrid();
    }
    panelGrid_->show();
    btnTable_->show();
    return true;
}

void TfmFaPoterm::btnWydrukClick() {
    try {
        // The 0 stands for no particular contractor, in contrast to the grid's menu, which passes
        // the code of a row.
        if (demand_)
            PrintDemands(0);
        else
            printListing();
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
}

// The titles and the kind come from the stored choices, so they match the prepared data even if
// the form has changed since. The sort order is read from the form now, as it only arranges the
// printout and needs no new preparation.
void TfmFaPoterm::printListing() {
    OverduePrintRequest r;
    r.byDueDate = widgets::checkedIndex(rgSort_) == 1;
    r.issued = choices_.kind == OverdueKind::Issued;
    r.titleLines = OverdueTitleLines(choices_, groups_);
    r.companyName = core::ParamStore().CompanyName();
    fb::Database& temp = schema::dmBazaFBTemp().IBDatabaseTemp();
    if (cbXls_->isChecked()) {
        // A separate set of rows is opened for the export, so the grid keeps its own rows and
        // position. It must stay open until MyShow() has returned.
        OverdueRows rows(temp);
        rows.open(OverdueListingSql(r.byDueDate));
        core::g().ExportFileName = QStringLiteral("Waluta.xls");
        ui::TfmNowyXLS::MyShow(rows.dataSet());
        rows.close();
        return;
    }
    std::unique_ptr<report::Report> report = MakeOverdueListing(temp, r);
    report::showPreview(*report);
}

// Prints demand letters from the prepared data. All questions and checks come before the report is
// made, so a cancel or a bad margin produces no report.
void TfmFaPoterm::PrintDemands(int kod) {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& temp = schema::dmBazaFBTemp().IBDatabaseTemp();
    DemandRequest r;
    r.kod = kod;
    // With a single contractor chosen the user also picks which invoices to demand; otherwise the
    // invoice numbers are left unset.
    if (widgets::checkedIndex(rgContractors_) == 3) {
        OverdueRows list(temp);
        list.openInvoiceChoice();
        const bool chosen = ui::ChooseManyUnder(list.dataSet(), QString(), QStringLiteral("NR_FAKTURY"),
                                                QStringLiteral("QUERYLISTADOWOLNA"));
        // Closed before the answer is tested, so the list is closed on both paths.
        list.close();
        if (!chosen) return;
        r.invoiceNumbers = dm.ChosenValues;
    }
    r.topMargin = edTop_->text();
    r.bottomMargin = edBottom_->text();
    // Both margins are checked, the top one first, and the message quotes the text that could not
    // be read, for example "4x", so the user knows which field to correct.
    for (QLineEdit* e : {edTop_, edBottom_})
        if (!MarginMm(e->text())) {
            ui.message(QStringLiteral("\"%1\" nie jest poprawną liczbą").arg(e->text().trimmed()), QString(),
                       core::MsgIcon::Error);
            return;
        }
    r.operatorName = edOperator_->text().trimmed();
    r.companyName = core::ParamStore().CompanyName();
    r.blankSender = core::UsesBlankDemandSender();
    r.today = QDate::currentDate();
    r.definedTexts = ui.confirm(QStringLiteral("Czy wykorzystać na formularzu podpisy definiowane?"));
    if (r.definedTexts) {
        // Fetches one stored text by way of the station's template file. Both texts pass through
        // the same file, so each has to be read before the next is saved over it. A file that
        // cannot be opened gives an empty text and the letter is still made.
        const auto read = [&](int number) {
            dm.SaveTextToRtfFile(number, QString());
            QFile f(dm.StationTemplateFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        r.heading = read(204);
        r.closing = read(205);
    }
    // The letters draw on two databases, the main one and the temporary one with the prepared
    // rows. The report is owned here and stays alive for as long as showPreview() runs.
    std::unique_ptr<report::Report> report = MakeDemandLetters(dm.IBDatabaseZORV(), temp, r);
    report::showPreview(*report);
}

} // namespace payments
