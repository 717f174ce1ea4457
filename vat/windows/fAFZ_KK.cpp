/*
 * Shows the corrections for the active month in one main grid that serves both tabs, with goods
 * lines and stock below it on the costs tab. A change of tab or register filter ends in
 * RefreshView, which reopens the lists and, for costs, loads the goods of the current row. Compute
 * and Print first ask for registers through chooseRegisters, and Compute then reloads the view.
 * The grids only borrow data sets owned by the window's result lists, so they are detached before
 * a list is reopened or destroyed.
 */
#include "vat/windows/fAFZ_KK.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "vat/baddebt/BadDebtRelief.h"
#include "vat/purchasecorr/PurchaseCorrections.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace vat {

namespace {

// A function-local static is built on first use and then shared, so Pokaz, instance and the
// destructor all speak of the same holder.
core::SingleWindow<TfmAFZ_KK>& theTfmAFZ_KK() {
    static core::SingleWindow<TfmAFZ_KK> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

purchasecorr::Month activeMonth() {
    return purchasecorr::Month{core::ActivePeriod()};
}

// Database failures and a year without its tables are shown; anything else goes on.
void showError(const std::exception& e) {
    // The bare throw passes on the exception being handled, so this may be called only from inside
    // a catch block. A std::runtime_error that is no database error, for example, leaves the
    // caller's handler again without a message.
    if (!core::IsDatabaseError(e) && !dynamic_cast<const std::invalid_argument*>(&e)) throw;
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

} // namespace

TfmAFZ_KK* TfmAFZ_KK::Pokaz() {
    // The window is passed as a factory, which leaves the moment of building it to the holder.
    return theTfmAFZ_KK().show([] { return new TfmAFZ_KK; });
}

TfmAFZ_KK* TfmAFZ_KK::instance() {
    return theTfmAFZ_KK().instance();
}

TfmAFZ_KK::TfmAFZ_KK() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    // The lists must exist before the signals are connected and before the first RefreshView,
    // since both dereference them.
    list_ = std::make_unique<purchasecorr::ResultList>(db);
    goods_ = std::make_unique<purchasecorr::ResultList>(db);
    stock_ = std::make_unique<purchasecorr::ResultList>(db);
    allGoods_ = std::make_unique<purchasecorr::ResultList>(db);
    // Closing the window also deletes it, so the clean-up of grids and viewer sits in the
    // destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmAFZ_KK"));
    setWindowTitle(QStringLiteral("Analiza faktur zakupowych - korekta kosztów"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ilość dni"), this));
    eILdni_ = widgets::lineEdit(this, QStringLiteral("90"), "eILdni");
    top->addWidget(eILdni_);
    rgRej_ = widgets::radioBox(this, QString(), "RgRej",
                               {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Jeden rejestr")}, 0,
                               Qt::Horizontal);
    top->addWidget(widgets::boxOf(rgRej_));
    edRej_ = widgets::lineEdit(this, QString(), "edRej");
    top->addWidget(edRej_);
    cbMC_ = widgets::checkBox(this, QStringLiteral("Pokaż tylko aktywny miesiac"), "cbMC");
    top->addWidget(cbMC_);
    QPushButton* compute = widgets::button(this, QStringLiteral("Obliczenia"), "btnOblicz");
    QPushButton* print = widgets::button(this, QStringLiteral("Wydruk "), "btnWydruk");
    QPushButton* exportButton = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnEksport");
    showGoods_ = widgets::button(this, QStringLiteral("Pokaż asortymenty"), "btnAsortymenty");
    top->addWidget(compute);
    top->addWidget(print);
    top->addWidget(exportButton);
    top->addWidget(showGoods_);
    top->addStretch(1);
    root->addLayout(top);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(QStringLiteral("Korekta kosztów"));
    tabs_->addTab(QStringLiteral("Korekta VAT"));
    root->addWidget(tabs_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    root->addWidget(grid_, 2);
    goodsPanel_ = new QWidget(this);
    auto* lower = new QHBoxLayout(goodsPanel_);
    lower->setContentsMargins(0, 0, 0, 0);
    goodsGrid_ = new widgets::DBGrid(goodsPanel_);
    goodsGrid_->setObjectName(QStringLiteral("DBGrid2"));
    goodsGrid_->setReadOnly(true);
    stockGrid_ = new widgets::DBGrid(goodsPanel_);
    stockGrid_->setObjectName(QStringLiteral("DBGrid3"));
    stockGrid_->setReadOnly(true);
    lower->addWidget(goodsGrid_, 3);
    lower->addWidget(stockGrid_, 1);
    root->addWidget(goodsPanel_, 1);
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtnWyjscie");
    root->addLayout(widgets::buttonRow({close}));

    connect(compute, &QPushButton::clicked, this, &TfmAFZ_KK::Compute);
    connect(print, &QPushButton::clicked, this, &TfmAFZ_KK::Print);
    connect(exportButton, &QPushButton::clicked, this, &TfmAFZ_KK::Export);
    connect(showGoods_, &QPushButton::clicked, this, &TfmAFZ_KK::ShowAllGoods);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) { RefreshView(); });
    connect(rgRej_, &QButtonGroup::idClicked, this, [this](int) { RefreshView(); });
    connect(edRej_, &QLineEdit::returnPressed, this, &TfmAFZ_KK::RefreshView);
    connect(cbMC_, &QCheckBox::toggled, this, [this](bool) { RefreshView(); });
    // The goods lines follow the current row of the main list; on the VAT tab refreshGoods returns
    // at once.
    connect(&list_->dataSet(), &data::DataSet::currentChanged, this, [this](int) { refreshGoods(); });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            widgets::ToggleSortByColumn(list_->dataSet(), column, true, *grid_);
        } catch (const std::exception&) {
            // A failed sort leaves the rows as they were.
        }
    });
    // The first tab was already current when the signals were connected, so the first filling has
    // to be asked for here.
    RefreshView();
}

// The viewer is a separate window and is deleted only when the query it shows is this window's
// allGoods_, compared by address; one showing another query stays open.
TfmAFZ_KK::~TfmAFZ_KK() {
    // The viewer of the goods lines shows a list of this window.
    if (ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
        viewer && &viewer->query() == &allGoods_->dataSet())
        delete viewer;
    // The grids are child widgets, deleted by the QWidget base after the members, so the result
    // lists are gone before them. Detaching here keeps the grids from pointing at destroyed data
    // sets.
    grid_->setDataSet(nullptr);
    goodsGrid_->setDataSet(nullptr);
    stockGrid_->setDataSet(nullptr);
    theTfmAFZ_KK().forget(this);
}

// Tab 0 holds the costs and tab 1 the VAT; the order of the addTab calls in the constructor must
// keep to this.
bool TfmAFZ_KK::costsTab() const {
    return tabs_->currentIndex() == 0;
}

// Reloads everything for the current tab and filters. A failed open is reported, and the grid is
// attached again all the same, so one failing list does not stop the others from being loaded.
void TfmAFZ_KK::RefreshView() {
    const bool costs = costsTab();
    // Hiding the box does not untick it, so the choice is still there when the user returns to the
    // VAT tab.
    cbMC_->setVisible(!costs);
    showGoods_->setVisible(costs);
    goodsPanel_->setVisible(costs);
    grid_->setDataSet(nullptr);
    std::optional<int> rej;
    // The register stays unset while all registers are wanted, whatever the edit holds. With the
    // second button chosen, " 12 " becomes 12.
    if (widgets::checkedIndex(rgRej_) == 1) rej = edRej_->text().trimmed().toInt();
    try {
        list_->open(costs ? purchasecorr::Tab::Costs : purchasecorr::Tab::Vat, activeMonth(), rej,
                    cbMC_->isChecked());
    } catch (const std::exception& e) {
        showError(e);
    }
    grid_->setDataSet(&list_->dataSet());
    // The lower panel is hidden on the VAT tab, so its two lists are loaded for costs only.
    if (costs) {
        stockGrid_->setDataSet(nullptr);
        try {
            stock_->openStock(activeMonth());
        } catch (const std::exception& e) {
            showError(e);
        }
        stockGrid_->setDataSet(&stock_->dataSet());
        // Called directly so that the goods match the reopened list even if no row change was
        // signalled.
        refreshGoods();
    }
}

void TfmAFZ_KK::refreshGoods() {
    if (!costsTab()) return;
    data::DataSet& ds = list_->dataSet();
    goodsGrid_->setDataSet(nullptr);
    // With the list closed or without a current row the package is -1, so the goods list is still
    // reopened and does not keep the lines of an earlier row. A row whose NR_PACZKIM is 57 opens
    // the goods of package 57.
    const qint64 package = ds.active() && !ds.eof() ? ds.value(QStringLiteral("NR_PACZKIM")).toInt() : -1;
    try {
        goods_->openGoods(activeMonth(), package);
    } catch (const std::exception& e) {
        showError(e);
    }
    goodsGrid_->setDataSet(&goods_->dataSet());
}

// Appends the picked registers to the vector, so callers pass an empty one. The result is false
// when the dialog was cancelled or nothing was picked; database errors go on to the caller.
bool TfmAFZ_KK::chooseRegisters(std::vector<int>& registers) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    purchasecorr::RegisterList choice(dm.IBDatabaseZORV());
    // The picks come back through a list shared by the whole program. It is emptied before the
    // dialog so that old picks are not taken over, and again afterwards so that none are left for
    // the next user.
    dm.ChosenValues.clear();
    const bool chosen = ui::ChooseManyUnder(choice.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                            QStringLiteral("REJ"));
    for (const QString& v : dm.ChosenValues)
        registers.push_back(v.trimmed().toInt());
    dm.ChosenValues.clear();
    return chosen && !registers.empty();
}

// Checks the day count, asks for the registers, computes for the tab shown and reloads the view.
// Each way out after waitOpen closes the wait notice, and each override cursor set is restored
// once.
void TfmAFZ_KK::Compute() {
    // The day count is checked before anything is deleted.
    const std::optional<int> days = baddebt::DaysOf(eILdni_->text());
    if (!days) {
        core::interaction().message(baddebt::DaysRefusal(eILdni_->text()), QString(), core::MsgIcon::Error);
        return;
    }
    core::interaction().waitOpen(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // Lets the notice be painted before the work blocks the event loop.
    core::interaction().processEvents();
    std::vector<int> registers;
    bool chosen = false;
    try {
        chosen = chooseRegisters(registers);
    } catch (const std::exception& e) {
        // The notice is closed first so that it does not stand beside the error message.
        core::interaction().waitClose();
        showError(e);
        return;
    }
    if (chosen) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (purchasecorr::Compute(core::dmBazaFB().IBDatabaseZORV(),
                                      costsTab() ? purchasecorr::Tab::Costs : purchasecorr::Tab::Vat,
                                      activeMonth(), *days, registers) == purchasecorr::Outcome::Busy) {
                // Override cursors form a stack. The wait cursor is taken off while the message is
                // read and put back, so that the common restore after the block still has one to
                // remove.
                QApplication::restoreOverrideCursor();
                core::interaction().message(purchasecorr::BusyText(), QString(), core::MsgIcon::Warning);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            core::interaction().waitClose();
            showError(e);
            // The lists are reopened after a failure too, so the grids show what the tables hold
            // now.
            RefreshView();
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    core::interaction().waitClose();
    RefreshView();
}

void TfmAFZ_KK::Print() {
    purchasecorr::PrintRequest r;
    r.tab = costsTab() ? purchasecorr::Tab::Costs : purchasecorr::Tab::Vat;
    r.month = activeMonth();
    r.companyName = core::ParamStore().CompanyName();
    try {
        // Giving up the choice of registers ends the printout without a message. The call is
        // inside the try because reading the register list can fail as well.
        if (!chooseRegisters(r.registers)) return;
        purchasecorr::PrintCorrections(core::dmBazaFB().IBDatabaseZORV(), r);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfmAFZ_KK::Export() {
    if (!list_->dataSet().active()) return;
    // The export window receives only the data set, so the file name for the current tab is put
    // into the globals before it opens.
    core::g().ExportFileName = costsTab() ? QStringLiteral("FZak_KK.xls") : QStringLiteral("FZak_KVat.xls");
    ui::TfmNowyXLS::Pokaz(list_->dataSet());
}

void TfmAFZ_KK::ShowAllGoods() {
    try {
        // The list is a member because the viewer can go on showing it after this method returns;
        // the destructor closes such a viewer.
        allGoods_->openAllGoods(activeMonth());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    ui::TfmViewQuery::Pokaz(allGoods_->dataSet());
}

} // namespace vat
