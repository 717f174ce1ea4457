/*
 * Runs the VAT settlement window: it computes or deletes a settlement, lists the results and shows
 * a control list below them. Both operations end in RefreshResults, which queries again with the
 * chosen scope, the current side and the active month. A condition typed by the user is kept in
 * members just long enough for one such query. The control list has its own view over the
 * temporary database, created on first use, and its panel gives way when the results grid gets the
 * focus. The window is a single instance that deletes itself on closing.
 */
#include "vat/windows/fRozlVatu.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/ListFilter.h"
#include "ui/fGetDaty.h"
#include "vat/settlement/ControlList.h"
#include "vat/settlement/SettlementResults.h"
#include "vat/settlement/VatSettlement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vat {

namespace {

// Holds the one window of this class. Being a local static, the holder is created at the first
// call and not during program start.
core::SingleWindow<TfmRozlVatu>& theTfmRozlVatu() {
    static core::SingleWindow<TfmRozlVatu> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

const QString kWaitText = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");

} // namespace

// The lambda tells the holder how to create the window; the object is on the heap because it
// deletes itself on closing.
TfmRozlVatu* TfmRozlVatu::pokaz() {
    return theTfmRozlVatu().show([] { return new TfmRozlVatu; });
}

TfmRozlVatu* TfmRozlVatu::instance() {
    return theTfmRozlVatu().instance();
}

// Builds the window, connects it and loads the results at the end, when the widgets RefreshResults
// reads already exist.
TfmRozlVatu::TfmRozlVatu() : results_(std::make_unique<settlement::ResultList>()) {
    // Closing destroys the window, so pointers from pokaz() or instance() must not be kept past
    // that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmRozlVatu"));
    setWindowTitle(QStringLiteral("ROZLICZENIE VATU"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    QPushButton* btnOblicz = widgets::button(this, QStringLiteral("Obliczenia"), "btnOblicz");
    btnOblicz->setToolTip(QStringLiteral("Aktywny rejestr"));
    QPushButton* btnObliczenia = widgets::button(this, QStringLiteral("Wydruk"), "btnObliczenia");
    QPushButton* bitBtn1 =
        widgets::button(this, QStringLiteral("Wykasuj dane z aktywnego miesiaca"), "BitBtn1");
    // The button order must agree with settlement::Scope, since RefreshResults casts the checked
    // index straight to it. Index 1, the year, is the starting choice.
    rg1_ = widgets::radioBox(this, QStringLiteral("Co pokazać"), "RG1",
                             {QStringLiteral("1 Mc"), QStringLiteral("1 Rok"), QStringLiteral("Wszystko")}, 1,
                             Qt::Horizontal);
    top->addWidget(btnOblicz);
    top->addWidget(btnObliczenia);
    top->addWidget(bitBtn1);
    top->addWidget(widgets::boxOf(rg1_));
    lbFiltr_ = new QLabel(QStringLiteral("Warunek"), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    cbZnak_ = new QComboBox(this);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    edFiltr_ = widgets::lineEdit(this, QString(), "edFiltr");
    top->addWidget(lbFiltr_);
    top->addWidget(cbZnak_);
    top->addWidget(edFiltr_);
    root->addLayout(top);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&results_->dataSet());
    root->addWidget(grid_, 1);
    // Watches the inner view of the grid for focus, which is how eventFilter knows when to hide
    // the control list.
    grid_->view()->installEventFilter(this);
    panelTest_ = new QWidget(this);
    panelTest_->setObjectName(QStringLiteral("PanelTest"));
    auto* panel = new QVBoxLayout(panelTest_);
    panel->setContentsMargins(0, 0, 0, 0);
    grid2_ = new widgets::DBGrid(panelTest_);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setReadOnly(true);
    panel->addWidget(grid2_);
    panelTest_->hide();
    root->addWidget(panelTest_, 1);
    lbSlad_ = new QLabel(this);
    lbSlad_->setObjectName(QStringLiteral("lbSlad"));
    root->addWidget(lbSlad_);
    QPushButton* bitBtn2 = widgets::button(this, QStringLiteral("Wydruk kontrolny"), "BitBtn2");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjście"), "BBtnClose");
    root->addLayout(widgets::buttonRow({bitBtn2, close}));
    connect(bitBtn2, &QPushButton::clicked, this, &TfmRozlVatu::ShowControlList);

    connect(btnOblicz, &QPushButton::clicked, this, &TfmRozlVatu::RunSettlement);
    connect(btnObliczenia, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmWydrRozlVatu")); });
    connect(bitBtn1, &QPushButton::clicked, this, &TfmRozlVatu::DeleteMonthSettlement);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // idClicked comes from the user's clicks, and a new scope needs a new query.
    connect(rg1_, &QButtonGroup::idClicked, this, [this](int) { RefreshResults(); });
    connect(edFiltr_, &QLineEdit::returnPressed, this, &TfmRozlVatu::applyGridFilter);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            widgets::ToggleSortByColumn(results_->dataSet(), column, true, *grid_);
        } catch (const std::exception&) {
            // A failed sort leaves the rows as they were.
        }
    });
    RefreshResults();
}

// The holder must drop its pointer here, or it would go on offering a deleted window.
TfmRozlVatu::~TfmRozlVatu() {
    theTfmRozlVatu().forget(this);
}

// Hides the control list as soon as the user goes back to the results. The event is passed on, so
// the grid still gets its focus.
bool TfmRozlVatu::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::FocusIn) panelTest_->hide();
    return QWidget::eventFilter(o, e);
}

// Asks for a period and shows the control list for it. The global date range carries the values
// both ways: it is set to the active month as a proposal, and after AskPeriod it is read back for
// the list. If the user cancels, the panel stays as it was, but the range keeps the proposed
// month.
void TfmRozlVatu::ShowControlList() {
    const settlement::Month month = settlement::ActiveSettlementMonth();
    core::g().RangeDateFrom = month.first();
    core::g().RangeDateTo = month.last();
    if (!ui::AskPeriod()) return;
    // The grid lets go of the dataset before it is closed and rebuilt. After a database error it
    // stays detached.
    grid2_->setDataSet(nullptr);
    try {
        if (!control_) control_ = std::make_unique<settlement::ControlListView>(schema::dmBazaFBTemp());
        // The view reads the same temporary database that BuildControlList is given, so it is
        // closed before the build and opened after it.
        control_->dataSet().close();
        settlement::BuildControlList(core::dmBazaFB().IBDatabaseZORV(), schema::dmBazaFBTemp(),
                                     settlement::CurrentSide(), core::g().RangeDateFrom,
                                     core::g().RangeDateTo);
        control_->open();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    grid2_->setDataSet(&control_->dataSet());
    panelTest_->show();
    // Focus goes to the control list, not to the results grid, where it would make eventFilter
    // hide the panel again.
    grid2_->setFocus();
}

data::DataSet& TfmRozlVatu::results() {
    return results_->dataSet();
}

// Queries the results again for the current side, scope and month, with the typed condition if one
// is waiting.
void TfmRozlVatu::RefreshResults() {
    using settlement::Scope;
    const Scope scope = static_cast<Scope>(widgets::checkedIndex(rg1_));
    const settlement::Side side = settlement::CurrentSide();
    data::FieldFilter filter;
    data::DataSet& ds = results_->dataSet();
    // The filter is built from the fields of the dataset still open from the last query, so this
    // has to come before open(). Without an open dataset, or if the field isn't in it, the rows
    // come unfiltered.
    if (!filterText_.isEmpty() && ds.active() && ds.findField(filterField_))
        filter = ui::FilterOnField(ds, filterField_, filterText_, filterOperator_);
    // The typed condition serves one refresh.
    filterText_.clear();
    // A database error is shown as a message and the grid is attached again all the same.
    try {
        results_->open(side, scope, settlement::ActiveSettlementMonth(), filter);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    grid_->setDataSet(&results_->dataSet());
}

// Enter in the condition field filters by the column selected in the grid: with ">=" and "100" the
// refresh looks for rows where that column is at least 100. Empty text means no filter, so Enter
// on an empty field brings all rows of the scope back.
void TfmRozlVatu::applyGridFilter() {
    filterField_ = grid_->selectedField();
    filterText_ = edFiltr_->text();
    filterOperator_ = cbZnak_->currentText();
    lbFiltr_->setText(QStringLiteral("FILTR: ") + filterField_);
    RefreshResults();
}

// Computes the settlement after a confirmation and shows the new results. The wait window is
// opened before the question, so each way out has to close it: refusal, an exception passed on,
// and the normal end.
void TfmRozlVatu::RunSettlement() {
    core::interaction().waitOpen(kWaitText);
    // Lets the wait window paint itself before the work that follows holds up the event loop.
    core::interaction().processEvents();
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć obliczenia ?"))) {
        RefreshResults();
        grid_->setFocus();
        core::interaction().waitClose();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    settlement::Hooks hooks;
    // Progress texts from the computation go to the label under the grids.
    hooks.progress = [this](const QString& text) { lbSlad_->setText(text); };
    try {
        // Busy is a normal return value and not an exception, so it gets its own warning; the
        // results are refreshed afterwards as well.
        if (settlement::Compute(core::dmBazaFB().IBDatabaseZORV(), settlement::CurrentOptions(), hooks) ==
            settlement::Outcome::Busy)
            core::interaction().message(settlement::BusyText(), QString(), core::MsgIcon::Warning);
    } catch (const std::exception& e) {
        // Throwing again skips the lines after the catch, so the cursor and the wait window are
        // put back here first. Override cursors stack, and each set needs exactly one restore.
        if (!core::IsDatabaseError(e)) {
            QApplication::restoreOverrideCursor();
            core::interaction().waitClose();
            throw;
        }
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    QApplication::restoreOverrideCursor();
    RefreshResults();
    grid_->setFocus();
    core::interaction().waitClose();
}

// Deletes the settlement of the active month for the current side, whatever scope is chosen for
// display. The results are queried again even if the user refuses.
void TfmRozlVatu::DeleteMonthSettlement() {
    if (core::interaction().confirm(QStringLiteral("Wykasować dane z aktywnego miesiąca ?"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (settlement::DeleteMonth(core::dmBazaFB().IBDatabaseZORV(), settlement::CurrentSide(),
                                        settlement::ActiveSettlementMonth()) == settlement::Outcome::Busy)
                core::interaction().message(settlement::BusyText(), QString(), core::MsgIcon::Warning);
        } catch (const std::exception& e) {
            // As in RunSettlement, the cursor is restored before the exception leaves; there is no
            // wait window to close here.
            if (!core::IsDatabaseError(e)) {
                QApplication::restoreOverrideCursor();
                throw;
            }
            core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        }
        QApplication::restoreOverrideCursor();
    }
    RefreshResults();
    grid_->setFocus();
}

} // namespace vat
