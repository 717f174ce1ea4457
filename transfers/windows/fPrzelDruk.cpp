/*
 * Shows the list of transfers to print, approve or move to the archive, and runs those operations
 * on it. One window serves all modes: pokaz and pokaz1 fetch it and call setMode, which sets the
 * captions and buttons and fills the list. ListTransfers is the centre: it gathers dates, boxes,
 * condition and sorting into one request, and the operations collect keys first, change the
 * database and then call it again. Bulk operations take the marked rows, the others the row under
 * the cursor. The list itself is the data module's tblPrzelewy, while sets_ holds the window's own
 * invoice sets. A small dialog at the end asks for the kind of transfer form.
 */
#include "transfers/windows/fPrzelDruk.h"
#include "transfers/windows/TransferWidgets.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/BankChoices.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/TransferPrint.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

namespace {

// Shared by pokaz and pokaz1, so printing and archiving use the same single window. The static is
// made on the first call.
core::SingleWindow<TfmPrzelDruk>& theTfmPrzelDruk() {
    static core::SingleWindow<TfmPrzelDruk> w(core::SingleWindowOptions{.escapeCloses = true});
    return w;
}

// Read in the constructor and written in closeEvent, both for the station. What is kept is the
// index of the copies_ combo.
const QString kCopiesSettingFPrzelDruk = QStringLiteral("IloscKopiiPrzelewu");

} // namespace

// The mode is set outside the factory, so it is applied on every call that gets a window and not
// just when one is created. setMode takes its text from the global PickListQuery, which the caller
// must have set before. A null window is passed back to the caller.
TfmPrzelDruk* TfmPrzelDruk::pokaz() {
    TfmPrzelDruk* w = theTfmPrzelDruk().show([] { return new TfmPrzelDruk(dmPrzelewy()); });
    if (w) w->setMode(printing::PrintMode);
    return w;
}

TfmPrzelDruk* TfmPrzelDruk::pokaz1() {
    TfmPrzelDruk* w = theTfmPrzelDruk().show([] { return new TfmPrzelDruk(dmPrzelewy()); });
    if (w) w->setMode(printing::ArchiveMode);
    return w;
}

// Builds the widgets, then connects them, then sets the starting dates. No list is opened here:
// mode_ is not known yet, and the first ListTransfers comes from setMode.
TfmPrzelDruk::TfmPrzelDruk(TdmPrzelewy& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), sets_(std::make_unique<printing::PrintWindowSets>(dm.database())) {
    setObjectName(QStringLiteral("TfmPrzelDruk"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wydruk przelewów"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    copies_ = AddTransfersPerPage(this, top);
    btnDrukuj_ = widgets::button(this, QStringLiteral("Wy&Drukuj zaznaczone przelewy"), "btnDrukuj");
    btnZatwierdz_ = widgets::button(this, QStringLiteral("Zatwierdź zaznaczone przelewy"), "btnZatwierdz");
    top->addWidget(btnDrukuj_);
    top->addWidget(btnZatwierdz_);
    top->addWidget(new QLabel(QStringLiteral("Przelewy od dnia"), this));
    od_ = new QDateEdit(this);
    od_->setObjectName(QStringLiteral("dtOd"));
    od_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    top->addWidget(od_);
    top->addWidget(new QLabel(QStringLiteral("Przelewy do dnia"), this));
    do_ = new QDateEdit(this);
    do_->setObjectName(QStringLiteral("dtDo"));
    do_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    top->addWidget(do_);
    top->addStretch();
    root->addLayout(top);

    auto* filters = new QHBoxLayout;
    AddConditionRow(this, filters, 0, filterLabel_, operator_, conditionText_);
    faktury_ = new QCheckBox(QStringLiteral("Pokazuj faktury"), this);
    niezatw_ = new QCheckBox(QStringLiteral("Pokazuj tylko niezatwierdzone"), this);
    niewyslane_ = new QCheckBox(QStringLiteral("Pokazuj tylko niewysłane do banku"), this);
    caly_ = new QCheckBox(QStringLiteral("Cały zbiór"), this);
    // Each of these boxes changes what the request asks for, so a toggle rebuilds the list at
    // once.
    for (QCheckBox* box : {faktury_, niezatw_, niewyslane_, caly_}) {
        filters->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { ListTransfers(); });
    }
    czyje_ = AddWhoseTransfers(this, filters);
    filters->addStretch();
    root->addLayout(filters);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&dm_.tblPrzelewy());
    QList<widgets::GridColumn> columns;
    // The tick column must stay first, because the click handler below takes column 0 for the
    // marking and every other column for the choice of a filter.
    widgets::GridColumn tick(QString(), QStringLiteral("Wybór"));
    tick.tick = true;
    columns << tick;
    for (const char* name :
         {"Zatw",       "DRUK",     "Export",   "NPRZEL",   "Kwota",    "Kwota_VAT", "NaszBank",
          "NR_FAKTURY", "INfo",     "Data",     "DataTran", "Kod",      "Nazwa_1W",  "KONTO_W",
          "Nazwa_2W",   "Adres_1W", "Adres_2W", "Tytulem1", "Tytulem2", "Tytulem3",  "Tytulem4",
          "Operator",   "BLOK",     "Klucz",    "nip",      "split"}) {
        widgets::GridColumn c(QString::fromLatin1(name).toUpper());
        if (c.fieldName == u"NASZBANK") c.title = QStringLiteral("NB");
        c.readOnly = true;
        columns << c;
    }
    grid_->setColumns(columns);
    // Being blocked wins over being split: a row with BLOK 2 and SPLIT 1 is red, one with BLOK 0
    // and SPLIT 1 is blue. The column indexes are looked up for each call and a missing column is
    // passed over. An empty QColor gives the row no colour of its own.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int blok = ds.fieldIndex(QStringLiteral("BLOK"));
        const int split = ds.fieldIndex(QStringLiteral("SPLIT"));
        if (blok >= 0) {
            const qint64 b = ds.valueAt(row, blok).toInt();
            if (b == 1 || b == 2) return QColor(Qt::red);
        }
        if (split >= 0 && ds.valueAt(row, split).toInt() == 1) return QColor(Qt::blue);
        return QColor();
    });
    // Approved transfers stand on the pale yellow of hints.
    grid_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        // The value is trimmed, so a "T" padded with spaces by a fixed-width column counts as
        // well.
        const int zatw = ds.fieldIndex(QStringLiteral("ZATW"));
        if (zatw >= 0 && ds.valueAt(row, zatw).toString().trimmed() == u"T") return QColor(0xFF, 0xFF, 0xE1);
        return QColor();
    });
    root->addWidget(grid_, 1);
    bankLabel_ = new QLabel(this);
    root->addWidget(bankLabel_);
    invoiceGrid_ = TransferInvoiceGrid(this, sets_->invoices());
    root->addWidget(invoiceGrid_);

    auto* plus = widgets::button(this, QStringLiteral("+"), "btnPlus");
    auto* minus = widgets::button(this, QStringLiteral("-"), "btnMinus");
    btnSkasuj_ = widgets::button(this, QStringLiteral("&Skasuj przelew"), "btnSkasuj");
    auto* bank = widgets::button(this, QStringLiteral("Przepisz bank"), "btnPrzepiszBank");
    auto* inactive =
        widgets::button(this, QStringLiteral("Przelewy dla kontrahentów nieaktywnych"), "btnNieaktywni");
    suma_ = new QLabel(QStringLiteral("Suma zaznaczonych przelewów: 0.00"), this);
    suma_->setObjectName(QStringLiteral("lblSuma"));
    auto* buttons = widgets::buttonRow({plus, minus, btnSkasuj_, bank, inactive});
    buttons->addWidget(suma_);
    root->addLayout(buttons);

    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid_);
    popup->addSeparator();
    popup->addAction(QStringLiteral("Poprawianie przelewu"), this, &TfmPrzelDruk::CorrectCurrent);
    popup->addAction(QStringLiteral("Usuń zaznaczone"), this, &TfmPrzelDruk::DeleteSelected);
    popup->addAction(QStringLiteral("Wycofaj zatwierdzenie przelewu"), this, &TfmPrzelDruk::WithdrawApproval);
    popup->addAction(QStringLiteral("Przepisz przelew do innego banku"), this,
                     &TfmPrzelDruk::MoveCurrentToBank);
    popup->addAction(QStringLiteral("Zmiana konta bankowego kontrahenta"), this,
                     &TfmPrzelDruk::ChangeAccount);

    // One button does two jobs. The mode is read at the moment of the click, so setMode only has
    // to change the caption.
    connect(btnDrukuj_, &QPushButton::clicked, this,
            [this] { mode_ == printing::ArchiveMode ? ArchiveSelected() : PrintSelected(); });
    connect(btnZatwierdz_, &QPushButton::clicked, this, &TfmPrzelDruk::ApproveSelected);
    connect(btnSkasuj_, &QPushButton::clicked, this, &TfmPrzelDruk::DeleteCurrent);
    connect(plus, &QPushButton::clicked, this, &TfmPrzelDruk::SelectAll);
    connect(minus, &QPushButton::clicked, this, &TfmPrzelDruk::ClearSelection);
    connect(bank, &QPushButton::clicked, this, &TfmPrzelDruk::ChangeBankOfSelected);
    connect(inactive, &QPushButton::clicked, this, &TfmPrzelDruk::ShowInactiveContractorTransfers);
    connect(od_, &QDateEdit::editingFinished, this, [this] { ListTransfers(); });
    connect(do_, &QDateEdit::editingFinished, this, [this] { ListTransfers(); });
    connect(czyje_, &QComboBox::currentIndexChanged, this, [this] { ListTransfers(); });
    connect(conditionText_, &QLineEdit::returnPressed, this, &TfmPrzelDruk::ApplyCondition);
    // A click in the tick column can change the marking, so the sum is counted again; a click in
    // any other column makes that column the one to filter by.
    connect(grid_->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            RecomputeSum();
        else
            chooseConditionColumn(index.column());
    });
    // Sorting is done by the query, not in the grid: the name of the clicked column is kept in
    // sortField_ and the list is read again. The name outlives the reopening, while a field index
    // might not. Columns without a field, with an index below zero, are ignored.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const int field = grid_->model()->fieldOfColumn(column);
        if (field < 0) return;
        sortField_ = dm_.tblPrzelewy().field(field).name;
        ListTransfers();
    });
    // The bank label and the invoices depend on the current row, which changes both when the list
    // is refilled and when the user moves. The second connection is bound to the view's present
    // selection model; setting another model on the view would replace that object and lose it.
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, [this] { showInvoices(); });
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showInvoices(); });
    grid_->view()->installEventFilter(this);

    // The range starts as the whole active month. setDate does not emit editingFinished, so these
    // two calls do not open the list.
    const QString month = core::ParamStore().ActiveMonth();
    od_->setDate(core::PeriodFirstDate(month));
    do_->setDate(core::PeriodLastDate(month));
    dm_.OpenOwnBanks(false);
    // The stored value is forced into the combo's range 0 to 2, with 2 when nothing is stored: a
    // saved 7 becomes 2 and a saved -1 becomes 0.
    copies_->setCurrentIndex(static_cast<int>(std::clamp<qint64>(
        core::ParamStore().ReadInteger(kCopiesSettingFPrzelDruk, 2, core::ScopeStation), 0, 2)));
}

// Covers a window destroyed without being closed. After a normal close this is the second call for
// the same window, so forget must accept a window it no longer holds.
TfmPrzelDruk::~TfmPrzelDruk() {
    theTfmPrzelDruk().forget(this);
}

// Starts the mode with no sorting and no condition, so a filter from the previous mode does not
// narrow the new list. The dates and the boxes keep their state.
void TfmPrzelDruk::setMode(int mode) {
    mode_ = mode;
    modeText_ = core::g().PickListQuery;
    sortField_.clear();
    condition_ = {};
    conditionText_->clear();
    const bool approval = modeText_ == u"ZATWPRZEL";
    btnSkasuj_->setVisible(approval);
    // Approving needs both the approval text and the print mode. With "ZATWPRZEL" in the archive
    // mode the delete button is shown but this one is not.
    btnZatwierdz_->setVisible(approval && mode == printing::PrintMode);
    niezatw_->setVisible(approval);
    niewyslane_->setVisible(approval);
    copies_->setVisible(mode == printing::PrintMode);
    if (mode == printing::ArchiveMode) {
        setWindowTitle(QStringLiteral("Przenoszenie przelewów do archiwum"));
        btnDrukuj_->setText(QStringLiteral("&Przenieś zaznaczone przelewy"));
    } else {
        // The approval mode is the print window with the approval functions;
        // its caption says which of the two the menu asked for.
        setWindowTitle(approval ? QStringLiteral("Zatwierdzanie przelewów")
                                : QStringLiteral("Wydruk przelewów"));
        btnDrukuj_->setText(QStringLiteral("Wy&Drukuj zaznaczone przelewy"));
    }
    // Last, because the request is built from the mode, the text and the condition set above.
    ListTransfers();
}

// Reads all filters from the widgets each time, so callers need only change a widget or a member
// and call it. The return value tells whether the list opened. The rows may be different ones
// afterwards, so keys and values of the old rows must be taken before the call.
bool TfmPrzelDruk::ListTransfers() {
    printing::ListRequest r;
    r.mode = mode_;
    r.modeText = modeText_;
    r.from = od_->date();
    r.to = do_->date();
    r.wholeSet = caly_->isChecked();
    r.onlyUnapproved = niezatw_->isChecked();
    r.onlyUnsent = niewyslane_->isChecked();
    // The second entry of the combo limits the list to the operator named below; any other choice
    // shows everyone's transfers.
    r.operatorOnly = czyje_->currentIndex() == 1;
    r.operatorName = core::g().DbUserName;
    r.extra = condition_;
    r.sortField = sortField_;
    const bool ok = printing::OpenList(dm_, r);
    // The retry can happen only once: condition_ is emptied first, so a second failure falls
    // through and returns false. Without a condition there is nothing to drop and the failure is
    // reported straight away.
    if (!ok && !condition_.isEmpty()) {
        // A condition the server refuses is dropped and the list built again.
        condition_ = {};
        conditionText_->clear();
        return ListTransfers();
    }
    // Done after a failed opening too, so the sum and the invoices do not go on showing the
    // previous list.
    RecomputeSum();
    showInvoices();
    return ok;
}

// Brings the bank label and the invoice grid in line with the current row. It runs on every row
// change and after every refill, so it has to cope with a closed or empty list.
void TfmPrzelDruk::showInvoices() {
    data::DataSet& ds = dm_.tblPrzelewy();
    if (ds.active() && !ds.isEmpty()) {
        const int nr = static_cast<int>(ds.value(QStringLiteral("NASZBANK")).toInt());
        QString text;
        if (masterdata::hasDmFBKartoteki()) {
            data::DataSet& banks = OwnBanks();
            // The label reads like "3: NAME (ACCOUNT)" for bank 3 and is blank when the bank is
            // not found. Locating moves the cursor of the shared set of own banks.
            if (banks.active() && banks.locate(QStringLiteral("NR"), {nr}))
                text = QString::number(nr) + QStringLiteral(": ") +
                       banks.value(QStringLiteral("NAZWA")).toString().trimmed() + QStringLiteral(" (") +
                       banks.value(QStringLiteral("KONTO")).toString() + u')';
        }
        bankLabel_->setText(text);
    }
    invoiceGrid_->setVisible(faktury_->isChecked());
    // With the box off or no row to show, the invoice set is closed, so moving through the list
    // runs no invoice query.
    if (!faktury_->isChecked() || !ds.active() || ds.isEmpty()) {
        sets_->CloseInvoices();
        return;
    }
    // A database error is shown and ends here, because this is called from signals while the user
    // moves about; the list stays usable. Other exceptions go on.
    try {
        sets_->OpenInvoices(ds.value(QStringLiteral("NPRZEL")).toString(),
                            static_cast<int>(ds.value(QStringLiteral("RO_PRZELEWU")).toInt()));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Returns the KLUCZ of each marked row, or an empty list when nothing is marked or the set is
// closed. Reading a value needs the cursor on its row, so the cursor visits the marked rows and is
// put back at the end; operations on the current row rely on that. Bookmarks that can no longer be
// reached are skipped.
QList<int> TfmPrzelDruk::selectedKeys() {
    data::DataSet& ds = dm_.tblPrzelewy();
    QList<int> keys;
    if (!ds.active()) return keys;
    const data::DataSet::Bookmark here = ds.bookmark();
    for (data::DataSet::Bookmark b : ds.markedRows())
        if (ds.gotoBookmark(b)) keys << static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    ds.gotoBookmark(here);
    return keys;
}

// Zero stands for "no row"; callers treat any key of zero or less as nothing to do.
int TfmPrzelDruk::currentKey() const {
    data::DataSet& ds = dm_.tblPrzelewy();
    return ds.active() && !ds.isEmpty() ? static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt()) : 0;
}

// An empty string can mean an empty field as well as no row at all.
QString TfmPrzelDruk::currentText(const char* field) const {
    data::DataSet& ds = dm_.tblPrzelewy();
    return ds.active() && !ds.isEmpty() ? ds.value(QString::fromLatin1(field)).toString() : QString();
}

// Adds KWOTA over the marked rows, walking the set and returning to the starting row as
// selectedKeys does. Rows of 100.00 and 250.50 add up to 350.50; no marks, a closed set or a
// missing column give zero.
void TfmPrzelDruk::RecomputeSum() {
    data::DataSet& ds = dm_.tblPrzelewy();
    core::Money sum;
    if (ds.active()) {
        const int kwota = ds.fieldIndex(QStringLiteral("KWOTA"));
        const data::DataSet::Bookmark here = ds.bookmark();
        for (data::DataSet::Bookmark b : ds.markedRows())
            if (ds.gotoBookmark(b) && kwota >= 0) sum += ds.value(kwota).toMoney();
        ds.gotoBookmark(here);
    }
    suma_->setText(QStringLiteral("Suma zaznaczonych przelewów: ") + sum.toString());
}

// Marking from code does not pass through the grid's click or key handling, so the sum has to be
// refreshed here.
void TfmPrzelDruk::SelectAll() {
    if (dm_.tblPrzelewy().active()) dm_.tblPrzelewy().markAll();
    RecomputeSum();
}

void TfmPrzelDruk::ClearSelection() {
    if (dm_.tblPrzelewy().active()) dm_.tblPrzelewy().unmarkAll();
    RecomputeSum();
}

// Only prepares a filter: the column is remembered and the old text and condition are dropped, but
// the list is not read again until ApplyCondition or another change calls ListTransfers.
void TfmPrzelDruk::chooseConditionColumn(int column) {
    const int field = grid_->model()->fieldOfColumn(column);
    if (field < 0) return;
    conditionColumn_ = dm_.tblPrzelewy().field(field).name;
    filterLabel_->setText(QStringLiteral("FILTR: ") + conditionColumn_);
    conditionText_->clear();
    condition_ = {};
}

// Runs on Enter in the condition field and combines the chosen column, the operator and the text.
// If the server refuses the result, ListTransfers drops it and clears the field.
void TfmPrzelDruk::ApplyCondition() {
    condition_ = printing::ExtraCondition(dm_.tblPrzelewy(), conditionColumn_, conditionText_->text(),
                                          operator_->currentText());
    ListTransfers();
}

// Needs the temporary database as well and does nothing without it. The button is off while
// printing runs, so a second click cannot start the same print again.
void TfmPrzelDruk::PrintSelected() {
    if (!schema::hasDmBazaFBTemp()) return;
    btnDrukuj_->setEnabled(false);
    // Taken before printing, while the marks still belong to the rows the user chose.
    const QList<int> keys = selectedKeys();
    try {
        printing::TransferPrint print(dm_.database(), schema::dmBazaFBTemp());
        print.PrintChosen(keys, printing::CopiesCode(copies_->currentIndex()),
                          core::PrintsFourTransfersPerSheet());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    // Also reached after a database error that was shown, so the button comes back and the list is
    // read again in that case too.
    btnDrukuj_->setEnabled(true);
    ListTransfers();
}

// Anything but a clear Yes leaves the transfers as they are; No is the default answer as well. The
// keys are collected after the question and passed with the name of the logged-in user.
void TfmPrzelDruk::ApproveSelected() {
    if (core::interaction().question(QStringLiteral("Zatwierdzić zaznaczone przelewy ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    const QList<int> keys = selectedKeys();
    printing::ApproveTransfers(dm_.database(), keys, core::g().DbUserName);
    ListTransfers();
}

// Takes the place of printing when the window is in archive mode; see the click handler of
// btnDrukuj_.
void TfmPrzelDruk::ArchiveSelected() {
    if (core::interaction().question(QStringLiteral("Czy przenieś wybrane przelewy do archiwum ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    {
        // The inner block ends the wait cursor before the list is rebuilt, so it does not hang
        // over a message shown there.
        core::WaitCursor wait;
        printing::ArchiveTransfers(dm_.database(), selectedKeys());
    }
    // From here on the list is sorted by KOD, replacing the user's sorting until a header is
    // clicked or the mode is set again.
    sortField_ = QStringLiteral("KOD");
    ListTransfers();
}

// Works on the row under the cursor, whatever is marked. The key is read before the question, so
// the answer applies to the row the user asked about.
void TfmPrzelDruk::WithdrawApproval() {
    const int key = currentKey();
    if (key <= 0) return;
    if (core::interaction().question(QStringLiteral("Wycofać zatwierdzenie przelewu ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    printing::WithdrawApproval(core::dmBazaFB(), key, core::g().DbUserName);
    ListTransfers();
}

// Deletes just the row under the cursor and ignores the marks; DeleteSelected does the opposite.
void TfmPrzelDruk::DeleteCurrent() {
    const int key = currentKey();
    if (key <= 0) return;
    if (core::interaction().question(QStringLiteral("Skasować ten przelew ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    printing::DeleteTransfers(dm_.database(), {key});
    ListTransfers();
}

void TfmPrzelDruk::DeleteSelected() {
    printing::DeleteTransfers(dm_.database(), selectedKeys());
    ListTransfers();
}

// Moves all marked transfers to one bank. PickRecord leaves the bank set on the chosen row, which
// is why NR is read from it afterwards; without a choice nothing is changed.
void TfmPrzelDruk::ChangeBankOfSelected() {
    if (!masterdata::hasDmFBKartoteki()) return;
    data::DataSet& banks = OwnBanks();
    if (!ui::PickRecord(banks, QStringLiteral("Wybór banku"))) return;
    // The current row need not be a marked one. Its key is kept so that the cursor can return to
    // it after the list is rebuilt.
    const int key = currentKey();
    printing::ChangeOwnBank(dm_.database(), selectedKeys(),
                            static_cast<int>(banks.value(QStringLiteral("NR")).toInt()));
    ListTransfers();
    if (key > 0) dm_.tblPrzelewy().locate(QStringLiteral("KLUCZ"), {key});
}

// The same choice of bank for the current transfer alone. The key has been checked at the start,
// so it can be located again without another test.
void TfmPrzelDruk::MoveCurrentToBank() {
    const int key = currentKey();
    if (key <= 0 || !masterdata::hasDmFBKartoteki()) return;
    data::DataSet& banks = OwnBanks();
    if (!ui::PickRecord(banks, QStringLiteral("Który bank wybierasz"))) return;
    printing::MoveTransferToBank(core::dmBazaFB(), key,
                                 static_cast<int>(banks.value(QStringLiteral("NR")).toInt()));
    ListTransfers();
    dm_.tblPrzelewy().locate(QStringLiteral("KLUCZ"), {key});
}

void TfmPrzelDruk::ChangeAccount() {
    const int key = currentKey();
    if (key <= 0) return;
    if (core::interaction().question(QStringLiteral("Wybrać inne konto bankowe kontrahenta ?"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    QString account;
    // The contractor is taken from KOD of the current row, and the choice comes back through
    // account.
    masterdata::ChooseContractorBankAccount(
        static_cast<int>(dm_.tblPrzelewy().value(QStringLiteral("KOD")).toInt()), account);
    // The list is rebuilt only when the change is reported as made; otherwise the rows and the
    // cursor stay untouched.
    if (printing::ChangeBeneficiaryAccount(core::dmBazaFB(), key, account, core::g().DbUserName)) {
        ListTransfers();
        dm_.tblPrzelewy().locate(QStringLiteral("KLUCZ"), {key});
    }
}

// Opens the correction dialog for the current transfer. The date and number are read first,
// because the rebuilt list no longer stands on this row and they are what finds it again.
void TfmPrzelDruk::CorrectCurrent() {
    const int key = currentKey();
    if (key <= 0) return;
    const QDate executed = dm_.tblPrzelewy().value(QStringLiteral("DATATRAN")).toDate();
    const QString number = currentText("NPRZEL");
    // The key is given twice, as an argument and through the global that TfmPoprawPrzelew::Run
    // falls back on. It is set back to 0 right after the call, so a later opening without a key
    // cannot pick up this transfer. The order counts on the call returning only when the
    // correction is over.
    core::g().EditedLineKey = key;
    core::OpenMenuWindow(QStringLiteral("TfmPoprawPrzelew"), {key});
    core::g().EditedLineKey = 0;
    ListTransfers();
    dm_.tblPrzelewy().locate(QStringLiteral("DATATRAN;NPRZEL"), {executed, number});
}

// Uses the active period, not the dates set in this window. The result goes to a general query
// viewer, whose title is set only if one was opened.
void TfmPrzelDruk::ShowInactiveContractorTransfers() {
    try {
        sets_->OpenInactiveContractorTransfers(core::ActivePeriod());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (ui::TfmViewQuery* viewer = ui::TfmViewQuery::Pokaz(sets_->inactive()))
        viewer->setWindowTitle(printing::InactiveContractorTransfersTitle());
}

// Space toggles the mark of the current row and is swallowed, so the grid does not act on it a
// second time. Enter refreshes the sum and is passed on to the grid. F2 jumps to the condition
// field, from where Enter applies the filter.
bool TfmPrzelDruk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            data::DataSet& ds = dm_.tblPrzelewy();
            if (key == Qt::Key_Space && ds.active() && !ds.isEmpty()) ds.setMarked(!ds.isMarked());
            RecomputeSum();
            return key == Qt::Key_Space;
        }
        if (key == Qt::Key_F2) {
            conditionText_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The clean-up is done once even if the window gets more than one close event. It ends the
// window's sets, clears the shared column list and form command, and saves the choice of copies
// while the combo still exists.
void TfmPrzelDruk::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        dm_.ColumnList.clear();
        sets_->End();
        core::g().FormCommand.clear();
        core::ParamStore().WriteValue(kCopiesSettingFPrzelDruk, copies_->currentIndex(), core::KindInteger,
                                      core::ScopeStation);
        // With WA_DeleteOnClose the object is deleted only later, when the event loop gets to it.
        // Forgetting it now makes a pokaz call in between create a new window instead of returning
        // this closing one.
        theTfmPrzelDruk().forget(this);
    }
    QWidget::closeEvent(event);
}

// The two buttons answer through the dialog result: Accepted for the transfer order, Rejected for
// the cash deposit. The window has no frame, hence no title bar to close it by.
TfmJakiVariantPrzel::TfmJakiVariantPrzel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmJakiVariantPrzel"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(392, 80);
    setStyleSheet(QStringLiteral("QDialog { background: teal; }"));
    auto* root = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("    Jaki wariant przelewu ?  "), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    root->addWidget(caption);
    auto* transfer = widgets::button(this, QStringLiteral("POLECENIE PRZELEWU"), "btnPrzelew");
    auto* deposit = widgets::button(this, QStringLiteral("WPŁATA GOTÓWKOWA"), "btnWplata");
    root->addLayout(widgets::buttonRow({transfer, deposit}));
    connect(transfer, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(deposit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// Gives 1 for the transfer order and 2 for every other result. Escape rejects a QDialog, so it
// counts as the cash deposit and there is no separate value for cancelling.
int TfmJakiVariantPrzel::Run() {
    TfmJakiVariantPrzel dialog;
    return core::interaction().execModal(dialog) == QDialog::Accepted ? 1 : 2;
}

} // namespace transfers
