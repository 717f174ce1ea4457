/*
 * Runs the currency statement window: the entries of one register, the allocations of the current
 * entry and the opening and closing balances. The data work is done by register_; the commands
 * here pick the current row with currentEntry(), call register_ and usually reload through
 * LoadEntries(). Each move in the entry list comes to entryMoved(), which reopens the allocations.
 * Commands that open the entry form set reloadOnActivate_ instead, and FormActivate() reloads when
 * the window becomes active again. register_.ReturnLineNumber carries the line to stand on across
 * a reload, with 0 meaning the last entry.
 */
#include "bank/windows/frmRaportBankowy.h"

#include "bank/currency/CarryOver.h"
#include "bank/currency/CurrencyPrintouts.h"
#include "bank/currency/CurrencyVouchers.h"
#include "bank/windows/fDekr1Wal.h"
#include "bank/windows/fWyborZlistyB.h"
#include "bank/windows/fWycWaluta.h"
#include "bank/windows/frmFifo.h"
#include "bank/windows/frmWydrRapBank.h"
#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

namespace {

// The holder is built on first use and lives until the program ends. It keeps track of the one
// open window, so the window has to be forgotten both on closing and on destruction.
core::SingleWindow<TfrmRaportBankowy>& theTfrmRaportBankowy() {
    static core::SingleWindow<TfrmRaportBankowy> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        o.escapeCloses = true;
        return o;
    }());
    return w;
}

const QString kBalanceFormat = QStringLiteral("#,##0.00 ;-#,##0.00 ");

QList<widgets::GridColumn> entryColumns() {
    QList<widgets::GridColumn> cols;
    // The order of this list is the order of the columns on the screen.
    const std::pair<const char*, const char*> list[] = {{"LP", ""},
                                                        {"DATA", ""},
                                                        {"KOD", ""},
                                                        {"NR_DOWODU", ""},
                                                        {"PRZYCHOD", "Przychod WAL"},
                                                        {"ROZCHOD", "Rozchod WAL"},
                                                        {"KURS_NBP", ""},
                                                        {"WART_PLN", "WARTOSC PLN"},
                                                        {"NR_FAKTURY", ""},
                                                        {"ROZNICA_KURS", ""},
                                                        {"DATA_FAKTURY", ""},
                                                        {"KURS_FA", ""},
                                                        {"KURS_BANKU", ""},
                                                        {"ROZNICA_BKURS", ""},
                                                        {"NR_PACZKI", ""},
                                                        {"NPARTIA", ""},
                                                        {"NR_TABELI", ""},
                                                        {"PP", "ZAL"},
                                                        {"OB", ""},
                                                        {"KONTO", ""},
                                                        {"KONTO_MABRK", ""},
                                                        {"KONTO_WNBRK", ""},
                                                        {"KONTO_MARK", ""},
                                                        {"KONTO_WNRK", ""},
                                                        {"OPERATOR", ""},
                                                        {"PW", ""},
                                                        {"SYM_WAL", "S.WAL"}};
    for (const auto& [field, title] : list)
        cols << widgets::GridColumn(QString::fromLatin1(field), QString::fromUtf8(title));
    return cols;
}

QList<widgets::GridColumn> allocationColumns() {
    QList<widgets::GridColumn> cols;
    for (const char* f : {"DATA", "WART_WALUTA", "WART_PLN", "KURS_NBP", "KURS_BANKU", "KONTO", "KONTO_WNBRK",
                          "KONTO_MABRK", "ROZNICA_BKURS"})
        cols << widgets::GridColumn(QString::fromLatin1(f));
    return cols;
}

} // namespace

TfrmRaportBankowy::TfrmRaportBankowy(core::TdmBazaFB& dm, core::TdmZapis& zapis, core::TdmFBDane& dane,
                                     QWidget* parent)
    : QWidget(parent), dm_(dm), zapis_(zapis), dane_(dane), register_(dm, zapis) {
    setObjectName(QStringLiteral("frmRaportBankowy"));
    setWindowTitle(QStringLiteral("Wyciągi bankowe"));
    build();
}

// The holder forgets the window first, so it cannot hand out a pointer to an object being
// destroyed. The allocations depend on the current entry and are therefore closed before the
// entries.
TfrmRaportBankowy::~TfrmRaportBankowy() {
    theTfrmRaportBankowy().forget(this);
    allocations().close();
    entries().close();
}

TfrmRaportBankowy* TfrmRaportBankowy::instance() {
    return theTfrmRaportBankowy().instance();
}

void TfrmRaportBankowy::Pokaz(const QVariantList& args) {
    masterdata::dmFBKartoteki().OpenRegisters(0);
    // Set before the check for an open window, so a call with an argument changes the report kind
    // even when it only raises the existing window. Without arguments the kind is 2.
    core::dmFBDane().BankReportKind = args.isEmpty() ? 2 : args.at(0).toInt();
    if (theTfrmRaportBankowy().raised()) return;
    QString account;
    // Giving up the choice of register opens nothing. The chosen account is not passed on from
    // here; FormCreate() takes it from the global BankAccountCurrency.
    if (!ChooseCurrencyRegister(account)) return;
    auto* w = new TfrmRaportBankowy(core::dmBazaFB(), core::dmZapis(), core::dmFBDane());
    w->FormCreate();
    // The first load has already been done by FormCreate(). The callback only matters later, when
    // a command has asked for a reload.
    theTfrmRaportBankowy().open(w, [w] { w->FormActivate(); });
}

// ---- layout ----

void TfrmRaportBankowy::build() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rej_ = widgets::button(this, QStringLiteral("REJ"), "btnRej");
    rej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblNazwa"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lblInfo"));
    top->addWidget(rej_);
    top->addWidget(name_, 1);
    top->addWidget(info_);
    top->addWidget(status_);
    outer->addLayout(top);

    entryGrid_ = new widgets::DBGrid(this);
    entryGrid_->setObjectName(QStringLiteral("DBGrid1"));
    entryGrid_->setReadOnly(true);
    entryGrid_->setDataSet(&entries());
    entryGrid_->view()->installEventFilter(this);
    // Key presses arrive at the view but mouse presses at its viewport, so the filter is needed on
    // both: one for the command keys, the other for the right click that opens the swap panel.
    entryGrid_->view()->viewport()->installEventFilter(this);
    outer->addWidget(entryGrid_, 3);

    allocationGrid_ = new widgets::DBGrid(this);
    allocationGrid_->setObjectName(QStringLiteral("DBGrid2"));
    allocationGrid_->setReadOnly(true);
    allocationGrid_->setDataSet(&allocations());
    allocationGrid_->view()->installEventFilter(this);
    // A click shows the currency allocated for the entry's package in the same label that
    // entryMoved() uses, so the next move in the entry list replaces it.
    connect(allocationGrid_->view(), &QTableView::clicked, this, [this] {
        BankRow row;
        if (!currentEntry(row)) return;
        info_->setText(register_.AllocatedCurrency(row.NR_PACZKI).toString());
    });
    outer->addWidget(allocationGrid_, 1);

    auto* sums = new QGridLayout;
    sums->addWidget(new QLabel(QStringLiteral("WALUTA"), this), 0, 1);
    sums->addWidget(new QLabel(QStringLiteral("PLN"), this), 0, 2);
    sums->addWidget(new QLabel(QStringLiteral("Saldo początowe"), this), 1, 0);
    sums->addWidget(new QLabel(QStringLiteral("Saldo końcowe"), this), 2, 0);
    const char* names[] = {"edSaldoPoczWal", "edSaldoPoczPln", "edSaldoKonWal", "edSaldoKonPln"};
    // The index gives both name and place: 0 and 1 fill the opening row (currency, PLN), 2 and 3
    // the closing row. For i = 3 the cell is row 2, column 2. ObliczSalda() fills the fields in
    // this same order.
    for (int i = 0; i < 4; ++i) {
        balances_[i] = new QLineEdit(this);
        balances_[i]->setObjectName(QString::fromLatin1(names[i]));
        balances_[i]->setReadOnly(true);
        balances_[i]->setAlignment(Qt::AlignRight);
        // A mouse press on a balance recomputes all four, see eventFilter().
        balances_[i]->installEventFilter(this);
        sums->addWidget(balances_[i], 1 + i / 2, 1 + i % 2);
    }
    outer->addLayout(sums);

    // The account-swap panel, shown by a right click on the entry list.
    swapPanel_ = new QWidget(this);
    swapPanel_->setObjectName(QStringLiteral("SwapPanel"));
    auto* swap = new QVBoxLayout(swapPanel_);
    swapTitle_ = new QLabel(swapPanel_);
    noweKonto_ = new QLineEdit(swapPanel_);
    noweKonto_->setObjectName(QStringLiteral("NoweKonto"));
    swapList_ = new QListWidget(swapPanel_);
    swapList_->setObjectName(QStringLiteral("SwapAccountList"));
    auto* swapButtons = new QHBoxLayout;
    auto* doSwap = widgets::button(swapPanel_, QStringLiteral("Zamień"), "btnZamien");
    auto* closeSwap = widgets::button(swapPanel_, QStringLiteral("Zamknij"), "btnZamknij");
    swapButtons->addWidget(doSwap);
    swapButtons->addWidget(closeSwap);
    swap->addWidget(swapTitle_);
    swap->addWidget(noweKonto_);
    swap->addWidget(swapList_);
    swap->addLayout(swapButtons);
    swapPanel_->hide();
    outer->addWidget(swapPanel_);
    masterdata::InstallAccountCompletion(noweKonto_);
    // textEdited comes from typing only, so clearing the field in OpenSwapPanel() leaves the
    // selection alone. The first account with the typed beginning is selected: with 130, 131 and
    // 140 in the list, 14 selects the third. When nothing matches, the earlier selection stays,
    // and Swap() will use it.
    connect(noweKonto_, &QLineEdit::textEdited, this, [this](const QString&) {
        // The list follows the completed text.
        const QString text = noweKonto_->text();
        for (int i = 0; i < swapList_->count(); ++i)
            if (swapList_->item(i)->text().startsWith(text)) {
                swapList_->setCurrentRow(i);
                break;
            }
    });
    // Enter in the field, activating a list item and the button all end in Swap(), which reads the
    // account from the list.
    connect(noweKonto_, &QLineEdit::returnPressed, this, &TfrmRaportBankowy::Swap);
    connect(swapList_, &QListWidget::itemActivated, this, [this] { Swap(); });
    connect(doSwap, &QPushButton::clicked, this, &TfrmRaportBankowy::Swap);
    connect(closeSwap, &QPushButton::clicked, this, [this] { swapPanel_->hide(); });

    auto* buttons = new QGridLayout;
    int n = 0;
    // Places the buttons eight to a row: the ninth, n = 8, goes to row 1, column 0. A button
    // without a slot is disabled, so a caller that connects its own handler must enable it again.
    const auto add = [&](const QString& caption, const char* objectName, void (TfrmRaportBankowy::*slot)()) {
        QPushButton* b = widgets::button(this, caption, objectName);
        buttons->addWidget(b, n / 8, n % 8);
        ++n;
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        else
            b->setEnabled(false); // its window is not part of the system yet
        return b;
    };
    add(QStringLiteral("&Nowa wpłata"), "btnNowa", &TfrmRaportBankowy::NewEntry);
    add(QStringLiteral("&Kasuj wpłatę"), "btnKasuj", &TfrmRaportBankowy::DeleteEntry);
    add(QStringLiteral("&Skasuj i wpisz od nowa"), "BitBtn1", &TfrmRaportBankowy::Reenter);
    add(QStringLiteral("Druk KP/KW"), "btnDrukKPKW", &TfrmRaportBankowy::PrintKpKw);
    QPushButton* fifo = add(QStringLiteral("Wydruk FIFO"), "BitBtn2", nullptr);
    fifo->setEnabled(true);
    // PrintFifoCheck() returns bool and so does not fit the slot type of add(); a lambda drops the
    // result.
    connect(fifo, &QPushButton::clicked, this, [this] { PrintFifoCheck(); });
    add(QStringLiteral("Stan waluty"), "BitBtn4", &TfrmRaportBankowy::ShowTrancheState);
    add(QStringLiteral("Renumeracja LP"), "BitBtn7", &TfrmRaportBankowy::Renumber);
    add(QStringLiteral("Przelicz rozchody i saldo"), "btn_PRW", &TfrmRaportBankowy::RepairMonth);
    add(QStringLiteral("Przenieś salda"), "btnPrzeniesSalda", &TfrmRaportBankowy::CarryOver);
    add(QStringLiteral("Bilans waluty"), "btnBilansWaluty", &TfrmRaportBankowy::ShowOpeningBalances);
    QPushButton* rates =
        add(QStringLiteral("Pobierz kursy"), "btnPobierzKursy", &TfrmRaportBankowy::FetchRates);
    // Usable only when the window that FetchRates() opens is registered in the menu.
    rates->setEnabled(core::MenuWindow(QStringLiteral("TfmWykazyFB")) != nullptr);
    add(QStringLiteral("Raport bankowy"), "btnRaportBankowy", &TfrmRaportBankowy::OpenBankReport)
        ->setToolTip(QStringLiteral("Raport bankowy"));
    add(QStringLiteral("Raport z wyceny"), "btnRaportWyceny", &TfrmRaportBankowy::OpenValuation)
        ->setToolTip(QStringLiteral("Raport z wyceny"));
    add(QStringLiteral("&Wyjscie"), "btnWyjscie", nullptr)->setEnabled(true);
    outer->addLayout(buttons);
    // close() belongs to QWidget and returns bool, so it is connected separately; the button is
    // found again by its object name.
    connect(button(QStringLiteral("btnWyjscie")), &QPushButton::clicked, this, &QWidget::close);
    connect(rej_, &QPushButton::clicked, this, &TfrmRaportBankowy::ChangeRegister);
    // From here on every cursor move in the entries reopens the allocations, including moves made
    // by locate() and last() in the code.
    connect(&entries(), &data::DataSet::currentChanged, this, [this](int) { entryMoved(); });
}

// Searches the whole widget tree, the swap panel included, and gives null for an unknown name.
QPushButton* TfrmRaportBankowy::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// ---- creation, loading and balances ----

void TfrmRaportBankowy::showRegister() {
    name_->setText(register_.registerName());
    rej_->setText(register_.RegisterCaption());
}

void TfrmRaportBankowy::FormCreate() {
    register_.ReturnLineNumber = 0;
    // If the account has no selectable register, the caption and the remembered account stay as
    // they are, but the list is still loaded below.
    if (register_.SelectRegister(core::g().BankAccountCurrency)) {
        showRegister();
        CurrencyRegister::RememberAccount(register_.currencyAccount());
    }
    LoadEntries();
}

// Order matters: the allocations are closed before the entries they belong to are reopened, the
// fields are formatted once the query is open, and all rows are fetched before the cursor is
// placed. ReturnLineNumber is read but not cleared, so later loads return to the same line until
// someone sets it again.
void TfrmRaportBankowy::LoadEntries() {
    allocations().close();
    register_.OpenEntries();
    core::FormatFields(entries());
    if (auto* f = entries().findField(QStringLiteral("KOD"))) f->displayWidth = 5;
    entryGrid_->setColumns(entryColumns());
    entries().fetchAll();
    if (register_.ReturnLineNumber != 0)
        goToLine(register_.ReturnLineNumber);
    else
        entries().last();
    // Called directly, so that the allocations and the info label are also right when the load
    // ended without a cursor signal, as may happen with an empty list.
    entryMoved();
    ObliczSalda();
}

// A line that does not exist leads to the last entry: looking for LP 12 in a list that ends at 11
// stops at 11.
void TfrmRaportBankowy::goToLine(int lp) {
    if (!entries().locate(QStringLiteral("LP"), {fb::Value(lp)})) entries().last();
}

// The common guard of the commands. It returns false for a closed or empty list or when no row is
// current, and then leaves the caller's row untouched.
bool TfrmRaportBankowy::currentEntry(BankRow& row) {
    if (!entries().active() || entries().isEmpty() || entries().recNo() < 0) return false;
    row = RowFromRecord(entries());
    return true;
}

void TfrmRaportBankowy::entryMoved() {
    BankRow row;
    const bool has = currentEntry(row);
    // Without a current entry the allocations are opened for package 0 and ROBR 0, so the list
    // does not keep the rows of the previous entry's key.
    register_.OpenAllocations(has ? row.NR_PACZKI : 0, has ? row.ROBR : 0);
    core::FormatFields(allocations());
    allocationGrid_->setColumns(allocationColumns());
    // Only entries with PW equal to 1 show the outflow valued at KURS_NBP: 100.00 at 4.2500 gives
    // 425.00. A null ROZCHOD counts as zero.
    if (has && row.PW == 1) {
        const Decimal outflow = entries().value(QStringLiteral("ROZCHOD")).isNull()
                                    ? Decimal()
                                    : entries().value(QStringLiteral("ROZCHOD")).toDecimal();
        info_->setText(AsAmount(Exact(outflow) * Exact(row.KURS_NBP)).toString());
    } else {
        info_->clear();
    }
}

void TfrmRaportBankowy::ObliczSalda() {
    const auto b = register_.Balances();
    if (!b) return; // the balances shown stay
    // Must keep the order of the fields created in build().
    const Decimal values[] = {b->openingCurrency, b->openingPln, b->closingCurrency, b->closingPln};
    for (int i = 0; i < 4; ++i)
        balances_[i]->setText(core::FormatNumberMask(values[i], kBalanceFormat));
}

// Does nothing on an ordinary activation, so switching between windows keeps the operator's place.
// The flag is cleared first, so one request causes one reload.
void TfrmRaportBankowy::FormActivate() {
    if (!reloadOnActivate_) return;
    reloadOnActivate_ = false;
    const int line = register_.ReturnLineNumber;
    // The line is set aside during the load, which then ends on the last entry, and is put back
    // afterwards. Only a positive line moves the cursor from there.
    register_.ReturnLineNumber = 0;
    LoadEntries();
    register_.ReturnLineNumber = line;
    if (line > 0) goToLine(line);
    // The date is taken once and cleared. It is looked up last, so when both a line and a date are
    // given, a date that is found wins.
    const QDate date = returnDate_;
    returnDate_ = QDate();
    if (date.isValid()) entries().locate(QStringLiteral("DATA"), {fb::Value(date)});
}

void TfrmRaportBankowy::ReturnToDate(const QDate& date) {
    if (!date.isValid()) return;
    // With a reload still pending, a move made now would be lost, so the date waits for
    // FormActivate().
    if (reloadOnActivate_) {
        returnDate_ = date;
        return;
    }
    if (entries().active()) entries().locate(QStringLiteral("DATA"), {fb::Value(date)});
}

void TfrmRaportBankowy::ChangeRegister() {
    QString account;
    if (!ChooseCurrencyRegister(account)) return;
    // When the register cannot be selected, the caption stays and the list is loaded again for the
    // register already in use.
    if (register_.SelectRegister(account)) showRegister();
    LoadEntries();
}

// ---- commands ----

void TfrmRaportBankowy::NewEntry() {
    BankRow row;
    const bool has = currentEntry(row);
    // The current entry serves the preparation as its starting row; on an empty list null is
    // passed instead.
    register_.PrepareNewEntry(dane_, has ? &row : nullptr);
    // The flag is set before the form opens, so the first activation after it already reloads the
    // list.
    reloadOnActivate_ = true;
    core::OpenMenuWindow(QStringLiteral("TfrmBank1Wplata"));
}

void TfrmRaportBankowy::DeleteEntry() {
    BankRow row;
    if (!currentEntry(row)) return;
    // The reload after a deletion comes before the repair, because RepairMonth() takes its return
    // line from the current entry of the list.
    if (register_.DeleteEntry(row) == CommandOutcome::Done) LoadEntries();
    RepairMonth();
}

void TfrmRaportBankowy::Reenter() {
    BankRow row;
    if (!currentEntry(row)) return;
    // If the preparation fails, no form is opened, but the month is still repaired.
    if (!register_.PrepareReentry(dane_, row)) {
        RepairMonth();
        return;
    }
    reloadOnActivate_ = true;
    // The form gets the line number and invoice from SavedEntry, which register_ keeps, and not
    // from the row in the list.
    core::OpenMenuWindow(QStringLiteral("TfrmBank1Wplata"),
                         {register_.SavedEntry.LP, register_.SavedEntry.NR_FAKTURY});
    RepairMonth();
}

void TfrmRaportBankowy::OpenSwapPanel() {
    if (!core::HasCurrencyAccountSwap()) return;
    // The entry is copied into swapEntry_ when the panel opens, so moving through the list while
    // the panel is visible does not change which entry is swapped.
    if (!currentEntry(swapEntry_)) return;
    swapTitle_->setText(QStringLiteral("Zamiana konta ") + swapEntry_.KONTO.trimmed() +
                        QStringLiteral(" na:"));
    swapList_->clear();
    swapList_->addItems(register_.SwapAccounts());
    // The first account is preselected, so Enter with nothing typed swaps to it.
    if (swapList_->count() > 0) swapList_->setCurrentRow(0);
    noweKonto_->clear();
    swapPanel_->show();
    noweKonto_->setFocus();
}

void TfrmRaportBankowy::Swap() {
    if (!swapPanel_->isVisible()) return;
    // The account is the list's, whatever the edit holds.
    QListWidgetItem* it = swapList_->currentItem();
    if (!it) return;
    const CommandOutcome done = register_.SwapAccount(swapEntry_, it->text());
    // On failure the panel stays open with its selection, so another account can be tried.
    if (done == CommandOutcome::Failed) return;
    swapPanel_->hide();
    LoadEntries();
    // Finds the swapped entry again after the reload by date, line, ROBR and document number. The
    // account is left out, since it is the value being swapped.
    entries().locate(QStringLiteral("DATA;LP;ROBR;NR_DOWODU"),
                     {fb::Value(swapEntry_.DATA), fb::Value(swapEntry_.LP), fb::Value(swapEntry_.ROBR),
                      fb::Value(swapEntry_.NR_DOWODU)});
}

void TfrmRaportBankowy::RepairMonth() {
    BankRow row;
    // The list is to return to the line after the current one: from LP 7 to LP 8. If there is no
    // such line, goToLine() stops at the last entry, and so does a list without a current entry,
    // where 0 is set.
    register_.ReturnLineNumber = currentEntry(row) ? row.LP + 1 : 0;
    core::interaction().waitOpen(QString());
    const bool repaired = register_.RepairMonth();
    // The wait window is closed before the list is loaded and before the result is shown.
    core::interaction().waitClose();
    LoadEntries();
    // Only a repair that was made says so.
    if (repaired)
        status_->setText(QStringLiteral("Rozchody przeliczone"));
    else
        status_->clear();
}

void TfrmRaportBankowy::Renumber() {
    if (register_.Renumber() == CommandOutcome::Done) LoadEntries();
}

void TfrmRaportBankowy::EditLineNumber() {
    BankRow row;
    if (!currentEntry(row)) return;
    const auto typed =
        core::interaction().inputBox(QStringLiteral("Popraw LP"), QString(), QString::number(row.LP));
    // Cancelling gives no value, which differs from confirming an empty text. The text is passed
    // on as typed; its interpretation belongs to register_.
    if (!typed) return;
    register_.EditLineNumber(row, *typed);
}

void TfrmRaportBankowy::RecomputeDifference() {
    BankRow row;
    if (!currentEntry(row)) return;
    // Works on the current entry of the upper list, although the key is pressed in the allocation
    // list.
    register_.RecomputeDifference(row);
}

void TfrmRaportBankowy::ShowTrancheState() {
    FifoTrancheTotals sums;
    // Returns the rows and fills sums through the reference; the dialog shows these sums without
    // computing them again.
    const std::vector<Tranche> tranches = register_.TrancheState(sums);
    if (tranches.empty()) {
        core::interaction().message(QStringLiteral("Wszystko jest już rozdysponowane?"));
        return;
    }
    // The work table lives on this stack frame. That is enough because the dialog is modal and is
    // gone before the function returns.
    FifoWorkTables tables;
    tables.SetTranches(tranches);
    tables.TEMP_WALFIFO1().first();
    // The mode is set only while the dialog is open and cleared after it, so it does not leak into
    // the next choice window.
    core::g().ChoiceContext = QStringLiteral("STANWALUTY");
    TfrmFifo::ShowTrancheState(tables.TEMP_WALFIFO1(), sums);
    core::g().ChoiceContext.clear();
}

void TfrmRaportBankowy::FetchRates() {
    // The window is opened without arguments; the command and the table name travel in globals and
    // must be set before the call.
    core::g().FormCommand = QStringLiteral("VKWALUT");
    core::g().DictionaryTable = QStringLiteral("KURSY");
    core::OpenMenuWindow(QStringLiteral("TfmWykazyFB"));
}

// ---- postings, vouchers, carry-over and opening balances ----

void TfrmRaportBankowy::ShowPostings() {
    BankRow row;
    if (!currentEntry(row)) return;
    PostingsInput in;
    in.package = row.NR_PACZKI;
    in.contractor = row.KOD;
    in.invoice = row.NR_FAKTURY;
    in.invoiceDate = row.DATA_FAKTURY;
    in.entryKey = row.KLUCZ;
    TfmDekr1Wal::Pokaz(in);
    // Unlike after a repair, the list returns to the same line, not to the one after it.
    register_.ReturnLineNumber = row.LP;
    LoadEntries();
}

void TfrmRaportBankowy::PrintKpKw() {
    BankRow row;
    if (!currentEntry(row)) return;
    PrintCurrencyVoucher(dm_, schema::dmBazaFBTemp(), register_.registerNo(), row.NR_PACZKI);
}

void TfrmRaportBankowy::CarryOver() {
    // Cleared first, so an OK left from an earlier run cannot be taken for the result of this one.
    status_->clear();
    QVariant account;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, QStringLiteral("KontoRejWal"),
                                         QStringLiteral("Ustawienia"), QStringLiteral("000"),
                                         core::KindString, account);
    // The user's stored account replaces the global one before the carry-over. FormCreate() and
    // PrintFifoCheck() read the same global.
    core::g().BankAccountCurrency = account.toString();
    if (CarryOverBalances(zapis_, core::ActivePeriod(), register_.registerNo(), core::g().UserLogin) ==
        CarryOverOutcome::Done)
        status_->setText(QStringLiteral("OK"));
}

void TfrmRaportBankowy::ShowOpeningBalances() {
    core::OpenMenuWindow(QStringLiteral("TfrmBoBank"));
}

// ---- keys and closing ----

bool TfrmRaportBankowy::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the key, so the grid does not also act on it; keys not listed here
    // go on to the default handling.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == entryGrid_->view()) {
            switch (key) {
            case Qt::Key_Insert:
                NewEntry();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                ShowPostings();
                return true;
            case Qt::Key_Delete:
                DeleteEntry();
                return true;
            case Qt::Key_F5:
                EditLineNumber();
                return true;
            case Qt::Key_Escape:
                close();
                return true;
            default:
                break;
            }
        } else if (o == allocationGrid_->view() && key == Qt::Key_Insert) {
            RecomputeDifference();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (o == entryGrid_->view()->viewport() && m->button() == Qt::RightButton) {
            OpenSwapPanel();
            // The press is not consumed, so the view still handles the click in its usual way.
            return false;
        }
        for (QLineEdit* b : balances_)
            if (o == b) ObliczSalda();
    }
    return QWidget::eventFilter(o, e);
}

void TfrmRaportBankowy::closeEvent(QCloseEvent* e) {
    // Forgotten already on closing, because a closed widget may still exist for a while and
    // Pokaz() would otherwise try to raise it instead of opening a new one.
    theTfrmRaportBankowy().forget(this);
    QWidget::closeEvent(e);
}

// ---- printouts ----

void TfrmRaportBankowy::OpenBankReport() {
    TfrmWydrRapBank::Pokaz();
}

void TfrmRaportBankowy::OpenValuation() {
    TfmWycWaluta::Pokaz();
}

// Returns true only when the preview was shown. Without an account it stops silently with false; a
// standard exception becomes an error message and false, so it does not escape into the event loop
// from the button's handler.
bool TfrmRaportBankowy::PrintFifoCheck() {
    CurrencyPrintRequest r = ActivePeriodRequest(core::g().BankAccountCurrency, register_.registerName());
    if (r.account.isEmpty()) return false;
    try {
        fb::Database& db = dm_.IBDatabaseZORV();
        // The totals run up to the last day of the active month and are computed before the
        // layout, which needs them in its constructor.
        const bank::CurrencyTotals totals =
            CurrencyTotalsUpTo(dm_, core::PeriodLastDate(core::g().ActiveMonth));
        TfmQRWRapBank3 layout(db, r, totals);
        report::showPreview(layout.composite());
        return true;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
        return false;
    }
}

} // namespace bank
