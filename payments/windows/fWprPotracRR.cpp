/*
 * Shows the purchase invoices of one register in a grid and lets the user enter, withdraw and
 * check their fund deductions. The register number is kept in core::g().ActiveRegister, not in the
 * window, and a value of 0 there stops loading. LoadInvoices turns the period, date and ledger
 * controls into one request, and invoices_ supplies the rows the grid displays. Entering and
 * withdrawing follow the same path: copy the current invoice, release the list, do the work, then
 * load again with that invoice's package. Database errors from the list queries end in a message,
 * while other exceptions are passed on.
 */
#include "payments/windows/fWprPotracRR.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "payments/deductions/DeductionList.h"
#include "payments/deductions/FundDeduction.h"
#include "payments/windows/fWprPotrac1Fa.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/DBSzukanie.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/alert.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

core::SingleWindow<TfmWprPotracRR>& theTfmWprPotracRR() {
    static core::SingleWindow<TfmWprPotracRR> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

// Reads by row number, so colouring a row does not depend on which record is current. A missing
// field gives 0, which the colour callback treats as an invoice without a deduction.
int fieldInt(const data::DataSet& ds, int row, const char* name) {
    const int f = ds.fieldIndex(QString::fromLatin1(name));
    return f < 0 ? 0 : static_cast<int>(ds.valueAt(row, f).toInt());
}

} // namespace

TfmWprPotracRR* TfmWprPotracRR::instance() {
    return theTfmWprPotracRR().instance();
}

// An already open window is raised and keeps its register and list; the reset and the register
// question below apply to a new window.
void TfmWprPotracRR::Pokaz() {
    if (theTfmWprPotracRR().raised()) return;
    auto* w = theTfmWprPotracRR().open(new TfmWprPotracRR);
    // A new window asks for its register at once.
    core::g().ActiveRegister = QStringLiteral("0");
    // ActiveRegister has just been set to "0", so cancelling this pick makes LoadInvoices return
    // early and leaves the new window without a list, instead of taking over a register chosen
    // elsewhere.
    w->PickDeductionRegister();
}

TfmWprPotracRR::TfmWprPotracRR()
    : invoices_(std::make_unique<deductions::DeductionInvoices>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmWprPotracRR"));
    setWindowTitle(QStringLiteral("Wprowadzanie potrąceń"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnRejestr_ = widgets::button(this, QStringLiteral("0"), "btnRejestr");
    btnRejestr_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbRejestr_ = new QLabel(this);
    lbRejestr_->setObjectName(QStringLiteral("lbRejestr"));
    top->addWidget(btnRejestr_);
    top->addWidget(lbRejestr_);
    // Button order matters: index 0 means the active month in LoadInvoices, and index 1 shows the
    // date-kind panel.
    rgOkres_ =
        widgets::radioBox(this, QStringLiteral("Jaki okres"), "rgOkres",
                          {QStringLiteral("Aktywny miesiąc"), QStringLiteral("Od dnia")}, 0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rgOkres_));
    edOd_ = new widgets::DateEdit(this);
    edOd_->setObjectName(QStringLiteral("edOd"));
    edDo_ = new widgets::DateEdit(this);
    edDo_->setObjectName(QStringLiteral("edDo"));
    edOd_->installEventFilter(this);
    edDo_->installEventFilter(this);
    top->addWidget(edOd_);
    top->addWidget(new QLabel(QStringLiteral("do  dnia"), this));
    top->addWidget(edDo_);
    // LoadInvoices casts the checked index straight to InvoiceListChoice::DateBy, so these
    // captions must stay in the order of that enum.
    rgWgDaty_ = widgets::radioBox(
        this, QStringLiteral("Wg jakiej daty"), "rgWgDaty",
        {QStringLiteral("Zakupu"), QStringLiteral("Data faktury"), QStringLiteral("Data wpływu")}, 0,
        Qt::Horizontal);
    pnWgDaty_ = widgets::boxOf(rgWgDaty_);
    pnWgDaty_->setVisible(false);
    top->addWidget(pnWgDaty_);
    cbTestFk_ = new QCheckBox(QStringLiteral("Też test z FK"), this);
    cbTestFk_->setObjectName(QStringLiteral("cbTestFk"));
    top->addWidget(cbTestFk_);
    top->addStretch(1);
    root->addLayout(top);

    lbLegenda_ =
        new QLabel(QStringLiteral("Pole RO_POTRAC:  ") + QStringLiteral("1 FPMW      2 FPWO") +
                       (core::UsesFundDeductionCoverPage() ? QStringLiteral("     3 FPWIO") : QString()),
                   this);
    lbLegenda_->setObjectName(QStringLiteral("lbLegenda"));
    root->addWidget(lbLegenda_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&invoices_->dataSet());
    // The filter sits on the inner view, and eventFilter compares against grid_->view();
    // installing it on the DBGrid itself would break opening an invoice with Enter.
    grid_->view()->installEventFilter(this);
    // No deduction leaves the colour unset. A deduction is red, or blue once the ledger was tested
    // and its package was not found booked. For example, RO_POTRAC 2 is red before the test and
    // turns blue after it if NR_PACZKI is not booked.
    grid_->model()->setRowTextColor([this](const data::DataSet& ds, int row) {
        if (fieldInt(ds, row, "RO_POTRAC") <= 0) return QColor();
        if (invoices_->ledgerTested() && !invoices_->IsDeductionBooked(fieldInt(ds, row, "NR_PACZKI")))
            return QColor(Qt::blue);
        return QColor(Qt::red);
    });
    root->addWidget(grid_, 1);
    gridMenu_ = new ui::TIBDBGridPopupMenu(this);
    gridMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    popup_ = gridMenu_;
    // The search is limited to the column selected in the grid, which is also its default field.
    // Without an active data set there is nothing to search, so the action returns.
    gridMenu_->addAction(QStringLiteral("Szukaj"), this, [this] {
        if (!invoices_->dataSet().active()) return;
        ui::TDBSzukanie search;
        search.setDataSet(&invoices_->dataSet());
        search.setDBGrid(grid_);
        const QString column = grid_->selectedField();
        search.setAllFieldsToSearch(false);
        search.setFieldsToSearch({column});
        search.setDefaultField(column);
        search.Execute();
    });
    gridMenu_->addAction(QStringLiteral("Wycofanie potrącenia"), this, &TfmWprPotracRR::Withdraw);
    gridMenu_->addAction(QStringLiteral("Test - Czy potrącenia są zaksięgowane w FK"), this,
                         &TfmWprPotracRR::LedgerTest);
    gridMenu_->setDBGrid(grid_);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(invoices_->dataSet(), column, true, *grid_); });

    btnWydruk_ = widgets::button(this, QStringLiteral("Wy&druk potrąceń"), "btnWydruk");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({btnWydruk_, btnWyjscie}));
    btnWydruk_->setVisible(!deductions::RequiresBookedInvoice());

    const QString month = core::g().ActiveMonth;
    // ActiveMonth holds two month digits followed by four year digits: "032024" gives 2024-03-01.
    const QDate first(month.mid(2, 4).toInt(), month.left(2).toInt(), 1);
    edOd_->setDate(first);
    // One month forward and one day back gives the month's last day whatever its length:
    // 2024-02-01 becomes 2024-03-01, then 2024-02-29. An invalid first day leaves this date empty
    // too.
    edDo_->setDate(first.isValid() ? first.addMonths(1).addDays(-1) : QDate());

    connect(btnRejestr_, &QPushButton::clicked, this, &TfmWprPotracRR::PickDeductionRegister);
    connect(btnWydruk_, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmWydrPotraceniaRR")); });
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    // idClicked reports user clicks and not programmatic checks, so setting up the buttons in the
    // constructor does not trigger a load.
    connect(rgOkres_, &QButtonGroup::idClicked, this, [this](int id) {
        pnWgDaty_->setVisible(id == 1);
        LoadInvoices();
    });
    connect(rgWgDaty_, &QButtonGroup::idClicked, this, [this] { LoadInvoices(); });
    connect(cbTestFk_, &QCheckBox::clicked, this, [this] { LoadInvoices(); });
}

// Defined here because the header only forward-declares DeductionInvoices, and unique_ptr needs
// the complete type to delete it.
TfmWprPotracRR::~TfmWprPotracRR() = default;

// Empty or non-numeric text converts to 0, which LoadInvoices takes as no register chosen.
int TfmWprPotracRR::activeRegister() const {
    return core::g().ActiveRegister.trimmed().toInt();
}

// A cancelled pick or an empty list keeps the previous register, and the invoices are still loaded
// again for it. A database error skips that reload.
void TfmWprPotracRR::PickDeductionRegister() {
    try {
        data::DataSet& list = invoices_->OpenRegisters();
        if (ui::PickRecord(list, QStringLiteral("Jaki rejestr wybierasz ?")) && !list.eof()) {
            const int reg = static_cast<int>(list.value(QStringLiteral("REJ")).toInt());
            core::g().ActiveRegister = QString::number(reg);
            btnRejestr_->setText(QString::number(reg));
            lbRejestr_->setText(core::RegisterName(reg));
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    LoadInvoices();
}

// OpenDeduction and Withdraw pass the package they have just handled; the other callers leave it
// at 0. On a database error the method returns before the grid is bound again.
void TfmWprPotracRR::LoadInvoices(int package) {
    const int reg = activeRegister();
    if (reg == 0) return;
    deductions::InvoiceListChoice c;
    c.registerNo = reg;
    // The active period and the date range are both filled in regardless of the choice; this flag
    // tells them apart.
    c.activeMonth = widgets::checkedIndex(rgOkres_) == 0;
    c.activePeriod = core::ActivePeriod();
    c.dateBy = static_cast<deductions::InvoiceListChoice::DateBy>(widgets::checkedIndex(rgWgDaty_));
    c.from = edOd_->date();
    c.to = edDo_->date();
    try {
        invoices_->Load(c, cbTestFk_->isChecked(), core::g().ActiveYear, package);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    grid_->setDataSet(&invoices_->dataSet());
}

void TfmWprPotracRR::OpenDeduction() {
    // The lambda turns a database error into an empty result, so a failed read and a missing
    // current invoice leave through the same check below, and inv can stay const.
    const std::optional<deductions::DeductedInvoice> inv =
        [&]() -> std::optional<deductions::DeductedInvoice> {
        try {
            return invoices_->Current();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
            return std::nullopt;
        }
    }();
    if (!inv) return;
    // This is a notice and not a stop: after the message the deduction window can still open for
    // the invoice.
    if (inv->fund > 0)
        core::interaction().message(QStringLiteral("Ta faktura ma już wprowadzone potrącenie"));
    const int reg = activeRegister();
    // The supplier account is looked up just where the installation requires booked invoices;
    // there, a failed lookup ends the method before the list is released.
    if (deductions::RequiresBookedInvoice() &&
        !deductions::FindSupplierAccount(core::dmBazaFB().IBDatabaseZORV(), *inv, reg))
        return;
    // inv is a local copy, so its package remains usable after the list is released for the
    // dialog.
    invoices_->Release();
    TfmWprPotrac1Fa::Pokaz(inv->package, reg);
    // Pokaz returns no result, so the list is read again whether or not the user saved anything.
    LoadInvoices(inv->package);
}

// An invoice whose fund is 0 or less has no deduction to withdraw, so the method returns without
// asking. After the question the list is loaded again for either answer, and the release before
// the write happens only on a yes.
void TfmWprPotracRR::Withdraw() {
    std::optional<deductions::DeductedInvoice> inv;
    try {
        inv = invoices_->Current();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    if (!inv || inv->fund <= 0) return;
    if (core::interaction().confirm(QStringLiteral("Czy anulować potrącenie ?"))) {
        invoices_->Release();
        deductions::WithdrawDeduction(core::dmZapis(), *inv, activeRegister());
    }
    LoadInvoices(inv->package);
}

// Answers 0 and 1 run the test, for all invoices or for those missing from the ledger; any other
// answer cancels. The test takes the active period, not the register or the dates set in this
// window, and its result goes to the query viewer instead of the grid.
void TfmWprPotracRR::LedgerTest() {
    const int answer =
        ui::ShowAlert(0, 0, QStringLiteral("Twój wybór ? "), QStringLiteral("Jakie faktury pokazać ?"),
                      {QStringLiteral("&1 Wszystkie "), QStringLiteral("&2 Te brakujące w FK"),
                       QStringLiteral("&3 Rezygnacja ")},
                      2);
    if (answer != 0 && answer != 1) return;
    try {
        invoices_->LoadTest(core::ActivePeriod(), answer == 1);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    core::g().InfoMessage = QStringLiteral("Test potrąceń na fundusze promocji");
    ui::TfmViewQuery::Pokaz(invoices_->test());
}

// Returning true consumes the key or click, so the watched widget does not handle it as well.
// Enter opens the deduction from the grid, moves from the first date to the second, and loads the
// list from the second.
bool TfmWprPotracRR::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Qt reports the main Enter key and the keypad one as different codes, so both are tested.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && o == grid_->view()) {
            OpenDeduction();
            return true;
        }
        if (enter && o == edOd_) {
            edDo_->setFocus();
            return true;
        }
        if (enter && o == edDo_) {
            LoadInvoices();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonDblClick && o == edDo_) {
        LoadInvoices();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfmWprPotracRR::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
}

// The window leaves its SingleWindow holder before closing, so that a later Pokaz does not find a
// closed window there.
void TfmWprPotracRR::closeEvent(QCloseEvent* e) {
    theTfmWprPotracRR().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
