/*
 * Shows open receivables or payables split into time periods, one line per contractor, with the
 * invoices of the current contractor in a second grid. Controls are gathered into an AgingChoices,
 * choosers may add groups, registers, agents and routes, and ComputeAging calculates for the
 * logged-in user; the grids then read the result back through views_ with that same user id.
 * OpenAnalysis is the common refresh, run on first show, after a calculation and when a view
 * option changes. Totals, printout and export work on the rows then open, so they follow the view
 * options too. The side comes from the global RegisterKind, which has to be set before the window
 * opens.
 */
#include "receivables/windows/fAnaleznosci.h"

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
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fPodglad.h"
#include "receivables/balance/DebtBalance.h"
#include "receivables/statements/AgingPrintout.h"
#include "ui/FDoWyboru.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace receivables {

namespace {

// Function-local static, so the holder is built at first use and shared by Pokaz, instance,
// closeEvent and the destructor.
core::SingleWindow<TfmAnaleznosci>& theTfmAnaleznosci() {
    static core::SingleWindow<TfmAnaleznosci> w;
    return w;
}

// Keys under which two check boxes are remembered: showEvent reads them and btnObliczeniaClick
// writes them, so a tick that is never followed by a calculation is not kept.
const QString kTakeAll = QStringLiteral("Anal_ALL");
const QString kGross = QStringLiteral("Anal_Brut");

} // namespace

TfmAnaleznosci* TfmAnaleznosci::instance() {
    return theTfmAnaleznosci().instance();
}

void TfmAnaleznosci::Pokaz() {
    theTfmAnaleznosci().show([] { return new TfmAnaleznosci; });
}

// Builds the controls and ties both grids to the data sets of views_ while these are still closed.
// Nothing is queried here and nothing depends on the side yet; showEvent does both. The order of
// captions in a radio group matters, because the rest of the code tests the checked index: for
// contractors 1 is the table, 2 the groups and 3 the code range.
TfmAnaleznosci::TfmAnaleznosci() : views_(core::dmBazaFB()), periodTable_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmAnaleznosci"));
    setWindowTitle(QStringLiteral("Analiza należności w okresach"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    main->addLayout(top);

    label2_ = new QLabel(QStringLiteral("Analiza należności na dzień"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    edDataLast_ = widgets::dateEdit(this, "edDataLast");
    top->addWidget(label2_, 0, 0);
    top->addWidget(edDataLast_, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Uwzględniać faktury od dnia"), this), 1, 0);
    edOdDnia_ = widgets::dateEdit(this, "edOdDnia");
    top->addWidget(edOdDnia_, 1, 1);

    rg4_ = widgets::radioBox(this, QStringLiteral("Ze względu na"), "rg4",
                             {QStringLiteral("Data faktury"), QStringLiteral("Data wpływu")});
    top->addWidget(box(rg4_), 2, 0, 1, 2);
    rgAkwizyt_ = widgets::radioBox(this, QStringLiteral("Akwizytorzy"), "RgAkwizyt",
                                   {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")});
    top->addWidget(box(rgAkwizyt_), 3, 0, 1, 2);

    rgKontr_ =
        widgets::radioBox(this, QStringLiteral("Kontrahenci:"), "RGKontr",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani  z tabeli..."),
                           QStringLiteral("Wybrane grupy kontrah."), QStringLiteral("Zakres kontrahentów")});
    auto* range = new QHBoxLayout;
    odKod_ = new QLineEdit(QStringLiteral("0"), box(rgKontr_));
    odKod_->setObjectName(QStringLiteral("odKod"));
    doKod_ = new QLineEdit(QStringLiteral("99999"), box(rgKontr_));
    doKod_->setObjectName(QStringLiteral("DoKod"));
    range->addWidget(odKod_);
    range->addWidget(doKod_);
    // The code range sits under the radio buttons inside their own box. The cast is unchecked, so
    // it relies on radioBox laying its box out with a QVBoxLayout.
    static_cast<QVBoxLayout*>(box(rgKontr_)->layout())->addLayout(range);
    odKod_->hide();
    doKod_->hide();
    // idClicked comes from the user's click, not from setChecked, so code that selects the range
    // option itself would also have to show the two fields.
    connect(rgKontr_, &QButtonGroup::idClicked, this, [this](int id) {
        odKod_->setVisible(id == 3);
        doKod_->setVisible(id == 3);
        if (id == 3) odKod_->setFocus();
    });
    top->addWidget(box(rgKontr_), 0, 2, 4, 1);

    auto* grossBox = new QGroupBox(this);
    auto* grossLay = new QHBoxLayout(grossBox);
    cb1_ =
        widgets::checkBox(grossBox, QStringLiteral("Czy drukować też sumę wartości brutto z okresu"), "CB1");
    d3_ = widgets::dateEdit(grossBox, "d3");
    d4_ = widgets::dateEdit(grossBox, "d4");
    grossLay->addWidget(cb1_);
    grossLay->addWidget(d3_);
    grossLay->addWidget(d4_);
    top->addWidget(grossBox, 4, 0, 1, 3);

    rg1_ = widgets::radioBox(
        this, QStringLiteral("Jaka analiza"), "RG1",
        {QStringLiteral("Ze względu na termin zapłaty"), QStringLiteral("Ze względu na datę faktury")});
    top->addWidget(box(rg1_), 0, 3, 2, 1);
    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Wszystkie faktury "), QStringLiteral("Tylko przeterminowane")});
    top->addWidget(box(rg2_), 2, 3, 2, 1);
    rg3_ = widgets::radioBox(this, QString(), "RG3",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z listy")});
    top->addWidget(box(rg3_), 0, 4, 2, 1);
    rgTrasy_ = widgets::radioBox(this, QStringLiteral("Trasy"), "RGTrasy",
                                 {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane")});
    top->addWidget(box(rgTrasy_), 2, 4, 2, 1);

    cbZero_ =
        widgets::checkBox(this, QStringLiteral("Opuścić kontrahentów z 0 saldem"), "CbZeroweSaldo", true);
    // Leaving out zero balances is a view option: reopening the stored result is enough, with no
    // new calculation.
    connect(cbZero_, &QCheckBox::clicked, this, [this] { OpenAnalysis(); });
    cbArchiwum_ = widgets::checkBox(this, QStringLiteral("Też archiwum"), "cbTezArchiwum");
    cbAll_ = widgets::checkBox(this, QStringLiteral("Brać wszystkie"), "cbALL");
    // Ticking the box also switches the analysis to the invoice date. Whether ticked or cleared,
    // it unticks the zero balance option; as setChecked does not emit clicked, the grids keep
    // their rows until the next refresh.
    connect(cbAll_, &QCheckBox::clicked, this, [this](bool on) {
        if (on) rg1_->button(1)->setChecked(true);
        cbZero_->setChecked(false);
    });
    top->addWidget(cbZero_, 0, 5);
    top->addWidget(cbArchiwum_, 1, 5);
    top->addWidget(cbAll_, 2, 5);

    auto* filterLabel = new QLabel(QStringLiteral("Dodatkowy warunek wyboru"), this);
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    edFiltr_->setToolTip(QStringLiteral("przyklad\nKOD<1000\nKOD>1000 and KOD<5000"));
    connect(edFiltr_, &QLineEdit::returnPressed, this, [this] { OpenAnalysis(); });
    top->addWidget(filterLabel, 3, 5);
    top->addWidget(edFiltr_, 4, 5);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    // Buttons appear in the order of the calls below. The lambda captures by reference, which
    // holds because it is used within the constructor alone.
    auto add = [&](const QString& caption, const char* name, auto slot) {
        QPushButton* b = widgets::button(this, caption, QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("OBLICZENIA"), "btnObliczenia", [this] { btnObliczeniaClick(); });
    add(QStringLiteral("Wydruk"), "BitBtn13", [this] { BitBtn13Click(); });
    add(QStringLiteral("Eksport do XLS"), "BitBtn4", [this] { ExportToSpreadsheet(); });
    add(QStringLiteral("Definicja okresów"), "BitBtn16", [this] { OpenPeriodTable(); });
    add(QStringLiteral("&Sumy"), "BitBtn2", [this] { ShowTotals(); });
    add(QStringLiteral("&Wyjscie"), "btnWyjscie", [this] { close(); });

    auto* split = new QSplitter(Qt::Vertical, this);
    grid1_ = new widgets::DBGrid(split);
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid1_->setReadOnly(true);
    grid1_->setDataSet(&views_.Contractors());
    // The grid's own menu with two items of this window before it.
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->addAction(QStringLiteral("Ukryj aktywną kolumnę"), this, &TfmAnaleznosci::HideActiveColumn);
    popup->addAction(QStringLiteral("Odkryj wszystkie kolumny"), this, &TfmAnaleznosci::ShowAllColumns);
    popup->setDBGrid(grid1_);
    // A click on a heading sorts the contractor data set itself, so whatever walks that set
    // afterwards meets the rows in the new order.
    connect(grid1_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(views_.Contractors(), column, true, *grid1_); });
    grid2_ = new widgets::DBGrid(split);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setReadOnly(true);
    grid2_->setDataSet(&views_.Invoices());
    main->addWidget(split, 1);
    // Entering either result grid puts the period definitions away.
    grid1_->view()->installEventFilter(this);
    grid2_->view()->installEventFilter(this);
    // Keeps the lower grid in step with the upper one. The active() test stops a closed contractor
    // set from being asked for its current row, and the labels are put on again because the
    // invoice set has just been opened anew.
    connect(&views_.Contractors(), &data::DataSet::currentChanged, this, [this] {
        if (views_.Contractors().active()) {
            views_.OpenInvoicesOfCurrent();
            labelColumns();
        }
    });

    periodPanel_ = new QGroupBox(QStringLiteral("Analizowane okresy"), this);
    periodPanel_->setObjectName(QStringLiteral("PanelOkresy"));
    auto* periodLay = new QVBoxLayout(periodPanel_);
    periodGrid_ = new widgets::DBGrid(periodPanel_);
    periodGrid_->setObjectName(QStringLiteral("DBGridOkresy"));
    periodLay->addWidget(periodGrid_);
    QPushButton* closePeriods =
        widgets::button(periodPanel_, QStringLiteral("Zamknij okno"), QStringLiteral("btnZamknijOkresy"));
    connect(closePeriods, &QPushButton::clicked, this, [this] { ClosePeriodPanel(); });
    periodLay->addWidget(closePeriods);
    main->addWidget(periodPanel_);
    periodPanel_->hide();

    totalsPanel_ = new QGroupBox(QStringLiteral("Sumy zbiorcze "), this);
    totalsPanel_->setObjectName(QStringLiteral("PanelSumy"));
    auto* totalsLay = new QVBoxLayout(totalsPanel_);
    totals_ = new QTableWidget(totalsPanel_);
    totals_->setObjectName(QStringLiteral("StringGrid1"));
    totals_->setColumnCount(2);
    totals_->horizontalHeader()->hide();
    totals_->verticalHeader()->hide();
    totalsLay->addWidget(totals_);
    QPushButton* closeTotals =
        widgets::button(totalsPanel_, QStringLiteral("Zamknij okno"), QStringLiteral("btnZamknijSumy"));
    connect(closeTotals, &QPushButton::clicked, this, [this] {
        totalsPanel_->hide();
        grid1_->setFocus();
    });
    totalsLay->addWidget(closeTotals);
    main->addWidget(totalsPanel_);
    totalsPanel_->hide();
}

TfmAnaleznosci::~TfmAnaleznosci() {
    theTfmAnaleznosci().forget(this);
}

// Any kind other than "S" counts as payables. The global is read afresh on each call while
// showEvent arranges the controls once, so RegisterKind must not change while the window is open.
bool TfmAnaleznosci::payables() const {
    return core::g().RegisterKind != u"S";
}

// Prepares the window for its side at the first showing. Qt sends show events again, for instance
// after a minimised window is restored, and without shown_ these would overwrite the dates and
// options the user has set since.
void TfmAnaleznosci::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const bool z = payables();
    box(rg4_)->setVisible(z);
    box(rgTrasy_)->setVisible(!z);
    box(rgAkwizyt_)->setVisible(!z && core::ShowsSettlementSalesAgent());
    if (z) {
        label2_->setText(QStringLiteral("Analiza zobowiązań na dzień"));
        setWindowTitle(QStringLiteral("Analiza zobowiązań w okresach"));
    }
    // A database error here is reported and the rest of the setup goes on, so the stored analysis
    // can still be viewed without the period definitions.
    try {
        periodTable_.Open(z);
        periodGrid_->setDataSet(&periodTable_.dataSet());
    } catch (const std::exception& err) {
        if (!core::IsDatabaseError(err)) throw;
        core::interaction().message(core::ErrorText(err), QString(), core::MsgIcon::Error);
    }
    const QDate today = QDate::currentDate();
    // Going back by the day of the year lands on 31 December of last year, and 365 days more reach
    // the start of the year before. From 15 March 2023 (day 74) this gives 31 December 2021; from
    // a day in 2025 it gives 1 January 2024, as 2024 has 366 days.
    edOdDnia_->setDate(today.addDays(-today.dayOfYear() - 365));
    // ActiveMonth is read as two digits of month followed by four of year: "032024" gives 1 March
    // 2024, and d4 below becomes 31 March 2024. A shorter text falls back to the current month.
    const QDate active = core::g().ActiveMonth.size() >= 6 ? QDate(core::g().ActiveMonth.mid(2, 4).toInt(),
                                                                   core::g().ActiveMonth.left(2).toInt(), 1)
                                                           : QDate(today.year(), today.month(), 1);
    d3_->setDate(active);
    d4_->setDate(active.addMonths(1).addDays(-1));
    // setChecked does not run the clicked handlers, so restoring these ticks neither moves the
    // analysis type nor clears the zero balance option.
    cbAll_->setChecked(RememberedOption(kTakeAll));
    cb1_->setChecked(RememberedOption(kGross));
    OpenAnalysis();
    totals_->setRowCount(static_cast<int>(views_.Periods().size()) + 3);
}

// Takes back what the window left in shared places: PickResult holds its invoice query and
// PeriodHeadings a function set by the export. The window is forgotten here and again in the
// destructor, so forget must accept a second call.
void TfmAnaleznosci::closeEvent(QCloseEvent* e) {
    core::Globals& g = core::g();
    g.PickResult.clear();
    ui::TfmNowyXLS::PeriodHeadings() = nullptr;
    views_.Close();
    periodTable_.Close();
    theTfmAnaleznosci().forget(this);
    QWidget::closeEvent(e);
}

// Watches the inner views of both result grids, since those receive the focus. The event is passed
// on, so the grid still reacts to it; posting a period row that is being typed is left to
// ClosePeriodPanel.
bool TfmAnaleznosci::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (watched == grid1_->view() || watched == grid2_->view()))
        periodPanel_->hide();
    return QWidget::eventFilter(watched, e);
}

// Takes a snapshot of the controls for ComputeAging. Groups, registers, agents and routes stay
// empty here, because they come from the choosers that btnObliczeniaClick opens afterwards.
AgingChoices TfmAnaleznosci::readControls() const {
    AgingChoices c;
    c.payables = payables();
    c.firstDate = edOdDnia_->date();
    // An empty or invalid date means today.
    c.analysisDay = edDataLast_->date().isValid() ? edDataLast_->date() : QDate::currentDate();
    c.grossFrom = d3_->date();
    c.grossTo = d4_->date();
    c.contractors = widgets::checkedIndex(rgKontr_);
    c.codeFrom = odKod_->text();
    c.codeTo = doKod_->text();
    c.byInvoiceDate = widgets::checkedIndex(rg1_) == 1;
    c.onlyOverdue = widgets::checkedIndex(rg2_) == 1;
    // The receipt date choice is shown for payables alone, so a hidden control cannot affect
    // receivables.
    c.byReceiptDate = c.payables && widgets::checkedIndex(rg4_) == 1;
    c.archive = cbArchiwum_->isChecked();
    c.all = cbAll_->isChecked();
    c.gross = cb1_->isChecked();
    c.agentsShown = !c.payables && core::ShowsSettlementSalesAgent();
    c.routesShown = !c.payables;
    return c;
}

// Options applied when the stored result is read, in contrast to readControls, whose values take
// effect with the next calculation. The extra condition is handed on as typed, apart from outer
// spaces.
AgingViewOptions TfmAnaleznosci::viewOptions() const {
    AgingViewOptions o;
    o.payables = payables();
    o.omitZeroBalance = cbZero_->isChecked();
    o.agents = !o.payables && core::ShowsSettlementSalesAgent() && widgets::checkedIndex(rgAkwizyt_) == 1;
    o.routes = !o.payables;
    o.routeInDetail = !core::AgingDetailWithoutRoute();
    o.condition = edFiltr_->text().trimmed();
    return o;
}

// Gives the period columns of both data sets the descriptions from the period definitions and sets
// widths and number formats. It has to run after a set is opened, and the grids are told at the
// end, once the fields are ready.
void TfmAnaleznosci::labelColumns() {
    const std::vector<AgingPeriod>& periods = views_.Periods();
    for (data::DataSet* ds : {&views_.Contractors(), &views_.Invoices()}) {
        if (!ds->active()) continue;
        for (int i = 0; i < ds->fieldCount(); ++i) {
            data::Field& f = ds->field(i);
            const QString n = f.name.toUpper();
            if (n == u"NAZWA") f.displayWidth = 50;
            if (n.startsWith(QStringLiteral("OKRES"))) {
                // The digits after OKRES are a position counted from 1: OKRES3 takes periods[2].
                // With no number, or one beyond the defined periods, the column keeps its label
                // and still gets the number format.
                const int lp = n.mid(5).toInt();
                if (lp >= 1 && lp <= static_cast<int>(periods.size()))
                    f.displayLabel = periods[static_cast<size_t>(lp - 1)].description;
                f.displayFormat = QStringLiteral("0.00 ");
            }
            if (n == u"RAZEM_NAL") f.displayFormat = QStringLiteral("0.00 ");
        }
    }
    grid1_->columnsChanged();
    grid2_->columnsChanged();
}

// Reads the stored analysis of this user into the grids without calculating anything. If the views
// do not open, date, labels and PickResult stay as they were.
bool TfmAnaleznosci::OpenAnalysis() {
    const bool opened = views_.OpenAnalysis(viewOptions(), core::g().UserId);
    if (opened) {
        data::DataSet& c = views_.Contractors();
        c.first();
        // The day shown becomes the one the stored figures were calculated for, replacing a date
        // typed since. With no rows the typed date remains.
        if (!c.eof()) edDataLast_->setDate(c.value(QStringLiteral("DATA_ANAL")).toDate());
        core::g().PickResult = views_.InvoiceSql();
        labelColumns();
    }
    return opened;
}

// Runs a calculation from the controls to the refreshed grids. The choosers come first, one after
// another, and each leaves its picks in dm.ChosenValues, which is why they are read before the
// next chooser opens. The two remembered options are saved at the start, even if a chooser is then
// cancelled.
void TfmAnaleznosci::btnObliczeniaClick() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    RememberOption(kTakeAll, cbAll_->isChecked());
    RememberOption(kGross, cb1_->isChecked());
    AgingChoices c = readControls();
    core::g().LookupField.clear();
    try {
        data::OwnedList list(db);
        // A lambda, so that a cancelled chooser can leave the calculation early while the refresh
        // at the end of the method still runs.
        const auto run = [&]() -> bool {
            if (c.contractors == 1) {
                ui::TfmWybKontrZListy chooser(this);
                if (ui.execModal(chooser) != QDialog::Accepted) return false;
                // The codes are read to detect an empty choice, for which a leading 0 counts as
                // well. Unlike groups or registers they are not copied into c, which carries just
                // the mode, contractors == 1.
                const QList<int> chosen = ReadChosenContractors(db, dm.ChosenValues);
                if (chosen.isEmpty() || chosen.first() == 0) {
                    ui.message(QStringLiteral("Nie wybrano kontrahentów"));
                    return false;
                }
            }
            if (c.contractors == 2) {
                OpenGroupChoice(list);
                if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                                         QStringLiteral("GRUPA")))
                    return false;
                c.groups = ReadChosenGroups(db, dm.ChosenValues);
                if (c.groups.isEmpty() || c.groups.first().isEmpty()) {
                    ui.message(QStringLiteral("Nie wybrano grup"));
                    return false;
                }
            }
            // Cancelling the register choice, or choosing none, ends the run, as it does for
            // contractors and groups; going on would calculate over registers the user meant to
            // narrow down.
            if (widgets::checkedIndex(rg3_) == 1) {
                OpenRegisterChoice(list, c.payables ? 0 : 1);
                if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                         QStringLiteral("REJ")))
                    return false;
                for (const auto& [rej, name] : ReadChosenRegisters(db, dm.ChosenValues))
                    c.registers << rej;
                if (c.registers.isEmpty()) return false;
            }
            if (c.agentsShown && widgets::checkedIndex(rgAkwizyt_) == 1) {
                OpenAgentChoice(list);
                // A cancelled choice leaves every agent in.
                if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru akwizytorów"),
                                        QStringLiteral("ID"), QStringLiteral("QUERYLISTA")))
                    for (const QString& v : dm.ChosenValues)
                        c.agents << v.trimmed();
            }
            if (c.routesShown && widgets::checkedIndex(rgTrasy_) == 1) {
                OpenRouteChoice(list, false);
                // As with the agents, cancelling does not stop the run: c.routes stays empty and
                // the calculation goes ahead.
                if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru tras"),
                                        QStringLiteral("TRASA"), QStringLiteral("QUERYLISTA")))
                    for (const QString& v : dm.ChosenValues)
                        c.routes << v.trimmed().toInt();
            }
            list.close();
            core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
            core::WaitCursor cursor;
            // An empty text means the calculation went through; otherwise it is the reason for
            // refusal, shown as a warning. The figures do not come back here but are read by
            // OpenAnalysis under the same user id.
            const QString refused = ComputeAging(db, c, core::g().UserId);
            if (!refused.isEmpty()) ui.message(refused, QString(), core::MsgIcon::Warning);
            return true;
        };
        run();
    } catch (const std::exception& e) {
        // Database errors are shown and the method continues to the refresh; any other exception
        // leaves it before that.
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    // Reached after success, refusal, cancellation or a database error alike, so the grids show
    // whatever is stored now, and columns hidden earlier come back.
    ShowAllColumns();
}

void TfmAnaleznosci::OpenPeriodTable() {
    try {
        // Done before opening, so that the rows it removes do not turn up in the grid. If this or
        // the opening fails, the panel is not brought up.
        DeletePeriodsWithoutNumber(core::dmBazaFB().IBDatabaseZORV());
        periodTable_.Open(payables());
        periodGrid_->setDataSet(&periodTable_.dataSet());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    periodPanel_->show();
}

// Posts a row still being edited or inserted before hiding the panel. If the database refuses it,
// the panel stays open with the row in place, so the user can correct it and close again.
void TfmAnaleznosci::ClosePeriodPanel() {
    data::DataSet& periods = periodTable_.dataSet();
    try {
        // Each row is written as it is posted: only the row being typed waits.
        if (periods.state() != data::DataSet::State::Inactive &&
            periods.state() != data::DataSet::State::Browse)
            periods.post();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorTextFromSecondLine(e), QString(), core::MsgIcon::Error);
        return;
    }
    periodPanel_->hide();
}

// Adds up the contractor rows as they are open now: contractors left out by the zero balance
// option or the extra condition are not in the sums.
void TfmAnaleznosci::ShowTotals() {
    const QList<std::pair<QString, QString>> rows =
        TotalsRows(SumContractorLines(views_.Contractors()), views_.Periods());
    totals_->clearContents();
    // The table's own headers are hidden, so row 0 serves as the heading and the data begins at
    // row 1: six totals need seven rows.
    totals_->setRowCount(static_cast<int>(rows.size()) + 1);
    totals_->setItem(0, 1, new QTableWidgetItem(QStringLiteral(" KWOTA ")));
    for (int i = 0; i < rows.size(); ++i) {
        totals_->setItem(i + 1, 0, new QTableWidgetItem(rows[i].first));
        totals_->setItem(i + 1, 1, new QTableWidgetItem(rows[i].second));
    }
    totalsPanel_->show();
}

// The export window takes its settings from globals, so these must be filled before Pokaz.
// PickListQuery and FormCommand are emptied right after it, so that a later window does not
// mistake them for its own.
void TfmAnaleznosci::ExportToSpreadsheet() {
    core::Globals& g = core::g();
    const bool z = payables();
    g.PickListQuery = QStringLiteral("OKRESYNAL");
    const std::vector<AgingPeriod> periods = views_.Periods();
    // Turns a period number into its heading: "2" gives periods[1].description, and a text that is
    // no valid number comes back unchanged. The list is captured by value because the function
    // stays set after this method ends, until closeEvent removes it.
    ui::TfmNowyXLS::PeriodHeadings() = [periods](const QString& lp) {
        const int k = lp.toInt();
        return k >= 1 && k <= static_cast<int>(periods.size())
                   ? periods[static_cast<size_t>(k - 1)].description
                   : lp;
    };
    // Cleared first, so that answering no leaves the command empty rather than with an earlier
    // value.
    g.FormCommand.clear();
    if (core::interaction().confirm(QStringLiteral("Czy eksportować też podział na faktury ?")))
        g.FormCommand = QStringLiteral("ANALIZAFA");
    g.PickResult = views_.InvoiceSql();
    g.ExportFileName = z ? QStringLiteral("Zobowiazania.xls") : QStringLiteral("Naleznosci.xls");
    ui::TfmNowyXLS::Pokaz(views_.Contractors());
    g.PickListQuery.clear();
    g.FormCommand.clear();
    // Loads the lower grid again for the contractor the data set stands on after the export.
    views_.OpenInvoicesOfCurrent();
}

// Collects the answers and the chosen columns into a request, then previews the report built on
// the same views_ the grids use. Nothing is recalculated, so the printout shows the analysis last
// opened.
void TfmAnaleznosci::BitBtn13Click() {
    core::Interaction& ui = core::interaction();
    const bool z = payables();
    AgingPrintRequest r;
    r.payables = z;
    r.invoices = ui.confirm(QStringLiteral("Czy drukować w rozbiciu na faktury?"));
    r.gross = cb1_->isChecked();
    r.companyName = core::ParamStore().CompanyName();
    data::DataSet& c = views_.Contractors();
    // Puts back the day the figures belong to, in case another date was typed without calculating.
    if (c.active() && !c.eof()) edDataLast_->setDate(c.value(QStringLiteral("DATA_ANAL")).toDate());
    // The && order decides whether the question is asked at all: the route column is offered when
    // routes were narrowed down, the agent column whenever agents are shown for receivables.
    const bool route = !z && widgets::checkedIndex(rgTrasy_) == 1 &&
                       ui.confirm(QStringLiteral("Czy drukować też kolumnę TRASA"));
    const bool agent = !z && core::ShowsSettlementSalesAgent() &&
                       ui.confirm(QStringLiteral("Czy drukować też kolumnę AKWIZYTOR\""));
    const QList<TPolaWydr> columns = DefinePrintColumns(views_.Periods(), route, agent, r.gross);
    // The captions are built in the order of columns, so an entry in the pick list corresponds to
    // the column at the same position; keep both in step.
    QStringList items;
    for (const TPolaWydr& col : columns)
        items << PrintColumnItem(col);
    ui::PickManyFromList(items, r.checked, QStringLiteral("Które pola drukować ?"));
    {
        // The inner block destroys the report before the invoices are opened again below, as it
        // works on views_ itself.
        TfmQRANOKRES report(views_, columns, r);
        printing::TfmPodglad::Pokaz(report);
    }
    views_.OpenInvoicesOfCurrent();
    c.first();
}

// Hides the column for the current view. The index test covers a grid with no column selected; the
// column returns with ShowAllColumns, which also runs after each calculation.
void TfmAnaleznosci::HideActiveColumn() {
    const int col = grid1_->selectedIndex();
    if (col >= 0 && col < grid1_->columnCount()) {
        grid1_->column(col).visible = false;
        grid1_->columnsChanged();
    }
}

// Visibility is set first because the grid is told of column changes in labelColumns, which
// OpenAnalysis calls once the data is open. It doubles as the closing step of btnObliczeniaClick.
void TfmAnaleznosci::ShowAllColumns() {
    for (int i = 0; i < grid1_->columnCount(); ++i)
        grid1_->column(i).visible = true;
    OpenAnalysis();
}

} // namespace receivables
