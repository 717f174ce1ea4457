/*
 * Sets contractors' receivable limits for a sales period and analyses them as of a chosen day.
 * Analyse() turns the widgets into a LimitsRequest and passes it to analysis_, whose result()
 * feeds the grid; sorting, filtering, printing and export then work on that same result.
 * SetLimits() closes the analysis before it writes, so a new Analyse() is needed to see figures
 * again. The external_ flag, read once when the window is built, decides whether external balances
 * are refreshed and whether the payers choice is offered. Printing and export are enabled once a
 * result has been shown.
 */
#include "payments/windows/fLimityNal.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorLists.h"
#include "payments/ListQuery.h"
#include "payments/limits/ReceivableLimits.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/ListFilter.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

// One holder for the window, created on first use; the destructor and closeEvent() both tell it to
// forget the window.
core::SingleWindow<TfmLimityNal>& theTfmLimityNal() {
    static core::SingleWindow<TfmLimityNal> w;
    return w;
}

// The values are the button positions in RGKontr, so their order must match the captions given to
// the radio box in the constructor.
enum Contractors { All = 0, Chosen = 1, Groups = 2, Range = 3 };

} // namespace

TfmLimityNal* TfmLimityNal::instance() {
    return theTfmLimityNal().instance();
}

void TfmLimityNal::Pokaz() {
    theTfmLimityNal().show([] { return new TfmLimityNal; });
}

// analysis_ must exist before the grid is attached to its result, and external_ before the
// visibility of rg2_ is set.
TfmLimityNal::TfmLimityNal()
    : analysis_(std::make_unique<limits::LimitsAnalysis>(core::dmBazaFB().IBDatabaseZORV())),
      external_(core::ShowsExternalBalanceInLimits()) {
    setObjectName(QStringLiteral("fmLimityNal"));
    setWindowTitle(QStringLiteral("Limity należności"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    rgKontr_ =
        widgets::radioBox(this, QStringLiteral("Kontrahenci:"), "RGKontr",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani  z tabeli..."),
                           QStringLiteral("Wybrane grupy kontrah."), QStringLiteral("Zakres kontrahentów")},
                          All);
    top->addWidget(widgets::boxOf(rgKontr_));
    rangePanel_ = new QWidget(this);
    auto* range = new QHBoxLayout(rangePanel_);
    range->addWidget(new QLabel(QStringLiteral("Od kodu"), rangePanel_));
    odKod_ = widgets::lineEdit(rangePanel_, QStringLiteral("1"), "odKod");
    range->addWidget(odKod_);
    range->addWidget(new QLabel(QStringLiteral("Do kodu"), rangePanel_));
    doKod_ = widgets::lineEdit(rangePanel_, QStringLiteral("99999"), "DoKod");
    range->addWidget(doKod_);
    top->addWidget(rangePanel_);
    // Matches the starting choice All; contractorsChanged() shows the panel when the range is
    // picked.
    rangePanel_->hide();
    rgArch_ = widgets::radioBox(this, QStringLiteral("Jakie faktury"), "rgArch",
                                {QStringLiteral("Bez archiwalnych"), QStringLiteral("Też archiwalne")}, 0);
    top->addWidget(widgets::boxOf(rgArch_));
    // Starts at index 1, all contractors, so an analysis is limited to payers after a deliberate
    // choice of index 0.
    rg2_ = widgets::radioBox(
        this, QString(), "RG2",
        {QStringLiteral("Tylko dla płatników"), QStringLiteral("Dla wszystkich kontrahentów")}, 1);
    top->addWidget(widgets::boxOf(rg2_));
    widgets::boxOf(rg2_)->setVisible(external_);
    connect(rgKontr_, &QButtonGroup::idClicked, this, [this] { contractorsChanged(); });

    auto* filter = new QVBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("FILTR: "), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    filter->addWidget(lbFiltr_);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Warunek"), this));
    cbZnak_ = new QComboBox(this);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    filterRow->addWidget(cbZnak_);
    edFiltr_ = widgets::lineEdit(this, QString(), "edFiltr");
    // Lets Enter in the value field apply the filter, as there is no button for it.
    edFiltr_->installEventFilter(this);
    filterRow->addWidget(edFiltr_);
    filter->addLayout(filterRow);
    top->addLayout(filter);
    top->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* btnUstal = widgets::button(this, QStringLiteral("Ustalenie limitu należności"), "btnUstal");
    auto* btnAnaliza = widgets::button(this, QStringLiteral("Analiza limitów należności"), "btnAnaliza");
    btnDruk_ = widgets::button(this, QStringLiteral("wy&Druk"), "btnDruk");
    btnXls_ = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnUstal, btnAnaliza, btnDruk_, btnXls_, btnWyjscie})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);
    btnDruk_->setEnabled(false);
    btnXls_->setEnabled(false);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&analysis_->result());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid_);
    root->addWidget(grid_, 1);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A click can come before any analysis has run, when there is nothing to sort, or with a
        // column number the grid does not have.
        if (column < 0 || column >= grid_->columnCount() || !analysis_->result().active()) return;
        widgets::ToggleSortByColumn(analysis_->result(), column, true, *grid_);
        gridRedrawn();
    });
    // The filter works on the selected column, so moving to another column renames the label and
    // empties the value typed for the old one.
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { gridRedrawn(); });

    connect(btnUstal, &QPushButton::clicked, this, &TfmLimityNal::SetLimits);
    connect(btnAnaliza, &QPushButton::clicked, this, &TfmLimityNal::Analyse);
    connect(btnDruk_, &QPushButton::clicked, this, &TfmLimityNal::Print);
    connect(btnXls_, &QPushButton::clicked, this, &TfmLimityNal::Export);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
}

TfmLimityNal::~TfmLimityNal() {
    theTfmLimityNal().forget(this);
}

// The payers choice needs both the external balances and all contractors: with external_ false it
// stays hidden for each of the four kinds.
void TfmLimityNal::contractorsChanged() {
    const int kind = widgets::checkedIndex(rgKontr_);
    rangePanel_->setVisible(kind == Range);
    widgets::boxOf(rg2_)->setVisible(external_ && kind == All);
}

// Handles both Enter keys in the filter field and consumes them; other events take the usual path.
bool TfmLimityNal::eventFilter(QObject* o, QEvent* e) {
    if (o == edFiltr_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyFilter();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Puts the filter line in step with the selected column. It also empties the typed value, which is
// why ApplyFilter() has to save that value and put it back.
void TfmLimityNal::gridRedrawn() {
    lbFiltr_->setText(QStringLiteral("FILTR: ") + grid_->selectedField());
    edFiltr_->clear();
}

// Asks first, then derives the sales period from the active month and sets the limits over it.
// Index 1 of rgArch_ takes archived invoices in too. Refusing the question leaves the analysis on
// screen as it was.
void TfmLimityNal::SetLimits() {
    core::Interaction& ui = core::interaction();
    const core::Globals& g = core::g();
    if (!ui.confirm(limits::SetLimitsQuestion(g.ActiveMonth))) return;
    const auto [from, to] = limits::LimitSalesPeriod(g.ActiveMonth);
    try {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::WaitCursor cursor;
        // The analysis shown so far is given up with its transaction.
        analysis_->Close();
        limits::SetLimits(core::dmBazaFB().IBDatabaseZORV(), from, to, widgets::checkedIndex(rgArch_) == 1);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // The analysis was closed above, so there is no result to print or export until Analyse() runs
    // again.
    btnDruk_->setEnabled(false);
    btnXls_->setEnabled(false);
    ui.message(QStringLiteral("Koniec"));
}

// Collects the day and the contractors, refreshes external balances where used, then runs the
// analysis. Cancelling a dialog or picking nothing returns before analysis_ is touched, so the
// earlier result stays in the grid.
void TfmLimityNal::Analyse() {
    core::Interaction& ui = core::interaction();
    core::Globals& g = core::g();
    // The date dialog takes no arguments: the heading goes in through InfoMessage, and the day is
    // preset to today in RangeDateFrom and read back from there.
    g.InfoMessage = QStringLiteral("Analiza limitów należności na dzień");
    g.RangeDateFrom = QDate::currentDate();
    if (!ui::AskDate()) return;
    limits::LimitsRequest r;
    r.day = g.RangeDateFrom;
    r.external = external_;
    // Without external balances the payers choice is not on show, so it is not taken into account.
    r.payersOnly = external_ && widgets::checkedIndex(rg2_) == 0;
    switch (widgets::checkedIndex(rgKontr_)) {
    case Chosen: {
        ListQuery list;
        list.openContractors(false);
        const bool chosen = ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru kontrahentów"),
                                                QStringLiteral("KOD"));
        list.close();
        if (!chosen) return;
        const QList<int> codes = ChosenContractors(core::dmBazaFB().ChosenValues);
        // The list can be confirmed with no usable code in it, which is told to the user instead
        // of running an analysis for nobody.
        if (codes.isEmpty()) {
            ui.message(QStringLiteral("Nie wybrano żadnego kontrahenta"));
            return;
        }
        // The codes are stored by this call and the request carries just the kind Chosen, so the
        // write must succeed before the analysis runs. Groups differ: they travel inside the
        // request.
        if (!masterdata::WriteChosenContractors(codes)) return;
        r.contractors = limits::LimitsRequest::Contractors::Chosen;
        break;
    }
    case Groups: {
        ListQuery list;
        list.openContractorGroups();
        const bool chosen = ui::ChooseManyUnder(
            list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"));
        list.close();
        if (!chosen) return;
        r.groups = ChosenGroups(core::dmBazaFB().ChosenValues);
        if (r.groups.isEmpty()) {
            ui.message(QStringLiteral("Nie wybrano żadnej grupy"));
            return;
        }
        r.contractors = limits::LimitsRequest::Contractors::Groups;
        break;
    }
    case Range:
        r.contractors = limits::LimitsRequest::Contractors::Range;
        // Text that is not a number becomes 0, as QString::toInt() gives on failure: "abc" and
        // "500" ask for codes 0 to 500. Untouched fields give 1 to 99999.
        r.codeFrom = odKod_->text().trimmed().toInt();
        r.codeTo = doKod_->text().trimmed().toInt();
        break;
    // All contractors: the request keeps the selection it was created with.
    default:
        break;
    }
    limits::LimitsAnalysis::Outcome outcome = limits::LimitsAnalysis::Outcome::Done;
    try {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::WaitCursor cursor;
        // Refreshed before the run so that the analysis can use current external balances. Being
        // inside the try block, a database error here is reported like one from the run itself.
        if (external_) {
            limits::RefreshExternalBalances();
            r.contractorNumberColumn = limits::ContractorNumberColumn(core::dmBazaFB().IBDatabaseZORV());
        }
        outcome = analysis_->Run(r);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // Busy is an ordinary outcome, not an exception: another workstation is running the analysis.
    // The user is asked to try again, and showResult() is not reached.
    if (outcome == limits::LimitsAnalysis::Outcome::Busy) {
        ui.message(QStringLiteral("Analiza limitów należności jest wykonywana na innym stanowisku. Spróbuj "
                                  "ponownie za chwilę."),
                   QString(), core::MsgIcon::Warning);
        return;
    }
    showResult();
}

// Reached after a completed run alone. Attaches the grid again, allows printing and export, and
// starts with an empty filter value.
void TfmLimityNal::showResult() {
    grid_->setDataSet(&analysis_->result());
    btnDruk_->setEnabled(true);
    btnXls_->setEnabled(true);
    gridRedrawn();
}

// Filters the result on the selected column. With the sign ">" and the value 1000, the condition
// is built for that column from those two texts; with no column selected, an empty filter is
// passed. Does nothing unless an analysis is running.
void TfmLimityNal::ApplyFilter() {
    if (!analysis_->running()) return;
    const QString field = grid_->selectedField();
    const int column = grid_->selectedIndex();
    const data::FieldFilter f = field.isEmpty() ? data::FieldFilter{}
                                                : ui::FilterOnField(analysis_->result(), field,
                                                                    edFiltr_->text(), cbZnak_->currentText());
    // Setting the column below can fire the column-change signal, and gridRedrawn() would then
    // wipe the field; the text is kept here and restored last, so the user can adjust it and press
    // Enter again.
    const QString typed = edFiltr_->text();
    try {
        analysis_->Filter(f);
    } catch (const std::exception& e) {
        // A database error is shown but does not return: the grid, column and filter line are
        // still restored below.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    grid_->setDataSet(&analysis_->result());
    grid_->setSelectedIndex(column);
    lbFiltr_->setText(QStringLiteral("FILTR: ") + grid_->selectedField());
    edFiltr_->setText(typed);
}

void TfmLimityNal::Print() {
    printing::TfmQryWydruk::pokaz(*grid_);
}

void TfmLimityNal::Export() {
    // The suggested name goes through the globals, so it is set before the export window opens.
    core::g().ExportFileName = QStringLiteral("LIMITY.xls");
    ui::TfmNowyXLS::Pokaz(analysis_->result());
}

// Gives up the result and its transaction on closing, without waiting for the window object to be
// destroyed.
void TfmLimityNal::closeEvent(QCloseEvent* e) {
    analysis_->Close();
    theTfmLimityNal().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
