/*
 * Lists the transfers of a period, issued or archived, and prints, deletes or corrects the current
 * one. A load packs the dates, the choice of whose transfers and a pending condition into one
 * request for sets_, which holds the list, the invoices of the current row and the single transfer
 * opened for a print or a correction. A row change or a model reset then refreshes the bank line
 * and the invoices. Actions on one transfer read its KLUCZ while the list is open, do their work,
 * reload and look for a row again, because the reload reopens the list under them.
 */
#include "transfers/windows/fPrzelPrzeg.h"
#include "transfers/windows/TransferWidgets.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "transfers/data/TransferBrowse.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/TransferInvoiceLists.h"
#include "transfers/printing/TransferPrint.h"
#include "transfers/windows/fPoprPrzel.h"
#include "transfers/windows/fPoprawPrzelew.h"
#include "ui/DBSzukanie.h"
#include "ui/fGetDaty.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace transfers {

namespace {

// The static is built on the first call, so nothing depends on the order in which globals of
// different files are initialised. Opening, closing and destroying the window must all go through
// this one object.
core::SingleWindow<TfmPrzelPrzeg>& theTfmPrzelPrzeg() {
    static core::SingleWindow<TfmPrzelPrzeg> w(
        core::SingleWindowOptions{.mdiChild = true, .maximized = true, .escapeCloses = true});
    return w;
}

// Read in the constructor and written in closeEvent; both must use the same name and the station
// scope, or the choice is not found again.
const QString kCopiesSetting = QStringLiteral("IloscKopiiPrzelewu");

} // namespace

// mode_ is set only in the constructor, so the mode given here counts only when the lambda builds
// a window.
TfmPrzelPrzeg* TfmPrzelPrzeg::Pokaz(int mode) {
    return theTfmPrzelPrzeg().show([mode] { return new TfmPrzelPrzeg(dmPrzelewy(), mode); });
}

// Any mode but ArchivedTransfers falls back to the issued list: 0 or 7 gives the same window as
// IssuedTransfers. The load comes last because it reads the dates, the combo boxes and the invoice
// check box, which must all exist and be set by then.
TfmPrzelPrzeg::TfmPrzelPrzeg(TdmPrzelewy& dm, int mode, QWidget* parent)
    : QWidget(parent), dm_(dm), mode_(mode == ArchivedTransfers ? ArchivedTransfers : IssuedTransfers),
      sets_(std::make_unique<BrowseSets>(dm.database())) {
    setObjectName(QStringLiteral("TfmPrzelPrzeg"));
    // Closing also destroys the window, so no pointer to it may be kept past a close; that is why
    // closeEvent takes it out of the single-window holder.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(mode_ == ArchivedTransfers ? QStringLiteral("Przeglądanie przelewów w archiwum")
                                              : QStringLiteral("Przeglądanie wystawionych przelewów"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Przelewy od dnia"), this));
    od_ = new widgets::DateEdit(this);
    od_->setObjectName(QStringLiteral("dtOd"));
    top->addWidget(od_);
    top->addWidget(new QLabel(QStringLiteral("Przelewy do dnia"), this));
    do_ = new widgets::DateEdit(this);
    do_->setObjectName(QStringLiteral("dtDo"));
    top->addWidget(do_);
    auto* show = widgets::button(this, QStringLiteral("Pokaż przelewy"), "btnPokaz");
    top->addWidget(show);
    faktury_ = new QCheckBox(QStringLiteral("Pokazuj faktury"), this);
    top->addWidget(faktury_);
    czyje_ = AddWhoseTransfers(this, top);
    poprawianie_ = new QCheckBox(QStringLiteral("Włącz poprawianie"), this);
    top->addWidget(poprawianie_);
    copies_ = AddTransfersPerPage(this, top);
    top->addStretch();
    root->addLayout(top);

    auto* filters = new QHBoxLayout;
    // Fills the three control pointers passed in; they have no value before this call, so the
    // connections further down must stay after it.
    AddConditionRow(this, filters, 1, filterLabel_, operator_, conditionText_);
    root->addLayout(filters);

    bankLabel_ = new QLabel(this);
    bankLabel_->setObjectName(QStringLiteral("lblNaszBank"));
    root->addWidget(bankLabel_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&sets_->list());
    QList<widgets::GridColumn> columns;
    // The names come as one comma-separated text. Trimming and upper case make " nprzel" into
    // "NPRZEL", so spacing and case in that text do not matter.
    for (const QString& name : BrowseColumns().split(u',')) {
        widgets::GridColumn c(name.trimmed().toUpper());
        c.readOnly = true;
        columns << c;
    }
    grid_->setColumns(columns);
    grid_->setReadOnly(true);
    // Blocked transfers are drawn in red.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        // The column is looked up by name at each call, and a list without BLOK gets no colour.
        // Values 1 and 9 both count as blocked; with 0 or 2 the function returns an invalid
        // QColor, meaning no special colour.
        const int blok = ds.fieldIndex(QStringLiteral("BLOK"));
        if (blok < 0) return QColor();
        const qint64 b = ds.valueAt(row, blok).toInt();
        return b == 1 || b == 9 ? QColor(Qt::red) : QColor();
    });
    root->addWidget(grid_, 1);

    invoiceGrid_ = TransferInvoiceGrid(this, sets_->invoices());
    root->addWidget(invoiceGrid_);

    btnDrukuj_ = widgets::button(this, QStringLiteral("Wy&druk przelewu"), "btnDrukuj");
    auto* remove = widgets::button(this, QStringLiteral("&Skasuj przelew"), "btnSkasuj");
    btnSkasujOkres_ = widgets::button(this, QStringLiteral("Skasuj przelewy z &okresu"), "btnSkasujOkres");
    auto* summary = widgets::button(this, QStringLiteral("Wydruk zestawienia"), "btnZestawienie");
    root->addLayout(widgets::buttonRow({btnDrukuj_, remove, btnSkasujOkres_, summary}));

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Szukaj"), this, &TfmPrzelPrzeg::Search);
    actPoprawianie_ =
        popup_->addAction(QStringLiteral("Poprawianie przelewu"), this, &TfmPrzelPrzeg::CorrectFully);
    popup_->addAction(QStringLiteral("Wydruk specyfikacji do przelewu"), this,
                      &TfmPrzelPrzeg::PrintInvoiceList);
    // Without this policy Qt does not emit customContextMenuRequested. A table view reports the
    // position in the coordinates of its viewport, not of the whole widget, so the mapping must go
    // through viewport() or the menu opens shifted by the headers.
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(grid_->view()->viewport()->mapToGlobal(at)); });

    // Under full correction every transfer is corrected through the full
    // dialog; otherwise only unapproved ones, in place.
    const bool full = core::UsesFullTransferCorrection();
    // The two ways of correcting exclude each other: either the check box or the menu entry is
    // visible. eventFilter asks the profile again, so Enter does not start the simple dialog under
    // full correction.
    poprawianie_->setVisible(!full);
    actPoprawianie_->setVisible(full);
    btnSkasujOkres_->setVisible(mode_ == ArchivedTransfers);

    connect(show, &QPushButton::clicked, this, [this] { LoadTransfers(); });
    connect(od_, &QLineEdit::returnPressed, this, [this] { LoadTransfers(); });
    connect(do_, &QLineEdit::returnPressed, this, [this] { LoadTransfers(); });
    // clicked, like activated on the combo box below, is emitted for the user's action only;
    // setting these controls from code does not reload the list.
    connect(faktury_, &QCheckBox::clicked, this, [this] { LoadTransfers(); });
    connect(czyje_, &QComboBox::activated, this, [this] { LoadTransfers(); });
    connect(conditionText_, &QLineEdit::returnPressed, this, &TfmPrzelPrzeg::ApplyFilter);
    connect(btnDrukuj_, &QPushButton::clicked, this, &TfmPrzelPrzeg::PrintTransfer);
    connect(remove, &QPushButton::clicked, this, &TfmPrzelPrzeg::DeleteTransfer);
    connect(btnSkasujOkres_, &QPushButton::clicked, this, &TfmPrzelPrzeg::DeletePeriod);
    connect(summary, &QPushButton::clicked, this, [] { core::g().FormCommand = QStringLiteral("DRUKZP"); });
    // The view's column number is not the field's number in the set, hence the mapping. A negative
    // result means a column without a field and leaves the filter column as it was.
    connect(grid_->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        const int field = grid_->model()->fieldOfColumn(index.column());
        if (field >= 0) ChooseFilterColumn(sets_->list().field(field).name);
    });
    // A header click sets the search column but leaves the filter column alone, unlike a click on
    // a cell, which sets both. The sort is given the view's column, not the field index. Only
    // database errors become a message; others are passed on.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const int field = grid_->model()->fieldOfColumn(column);
        if (field < 0 || !sets_->list().active()) return;
        searchField_ = sets_->list().field(field).name;
        try {
            widgets::ToggleSortByColumn(sets_->list(), column, true, *grid_);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
    });
    // Both connections are needed: a model reset clears the selection model without emitting
    // currentRowChanged, so after a reload the row signal alone would leave old invoices on show.
    // The selection model is the one the view has now; giving the view another model would replace
    // it and lose the second connection.
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, [this] { showInvoices(); });
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showInvoices(); });
    grid_->view()->installEventFilter(this);
    od_->installEventFilter(this);
    do_->installEventFilter(this);

    const QString month = core::ParamStore().ActiveMonth();
    od_->setDate(core::PeriodFirstDate(month));
    do_->setDate(core::PeriodLastDate(month));
    dm_.OpenOwnBanks(false);
    // The same setting as the print window's, kept as the choice's position.
    copies_->setCurrentIndex(static_cast<int>(
        std::clamp<qint64>(core::ParamStore().ReadInteger(kCopiesSetting, 2, core::ScopeStation), 0, 2)));
    LoadTransfers();
}

// Covers a window destroyed without a close event, for example together with its parent; after an
// ordinary close this is the second call for the same window.
TfmPrzelPrzeg::~TfmPrzelPrzeg() {
    theTfmPrzelPrzeg().forget(this);
}

// Returns whether a list was opened in the end. With a condition there can be two attempts: if the
// filtered one fails, the same dates and operator are tried without it, so false means that the
// unfiltered request failed. The invoices are refreshed in either case, which clears them when
// there is no list.
bool TfmPrzelPrzeg::LoadTransfers() {
    core::WaitCursor wait;
    BrowseRequest r;
    r.mode = mode_;
    r.from = od_->date();
    r.to = do_->date();
    r.filter = filter_;
    // Position 1 of the combo box limits the list to the current operator. The name is filled in
    // either way; operatorOnly is what asks for the limit.
    r.operatorOnly = czyje_->currentIndex() == 1;
    r.operatorName = core::g().DbUserName;
    bool ok = sets_->OpenList(r);
    if (!ok && !filter_.isEmpty()) {
        // A condition the server refuses is dropped and the whole list shown.
        r.filter = {};
        ok = sets_->OpenList(r);
    }
    // A condition lasts until the next reload.
    filter_ = {};
    conditionText_->clear();
    showInvoices();
    return ok;
}

// Brings everything below the list into line with its current row. It runs on every row change, so
// the invoices are queried only while their check box is on. A bank number of 0, which also stands
// for an empty list, gives an empty bank line.
void TfmPrzelPrzeg::showInvoices() {
    data::DataSet& ds = sets_->list();
    const bool any = ds.active() && !ds.isEmpty();
    const int nr = any ? static_cast<int>(ds.value(QStringLiteral("NASZBANK")).toInt()) : 0;
    bankLabel_->setText(nr != 0 ? OwnBankName(nr) : QString());
    invoiceGrid_->setVisible(faktury_->isChecked());
    // Closing the set, not just hiding the grid, keeps the invoices of an earlier transfer from
    // staying open when the list is empty.
    if (!faktury_->isChecked() || !any) {
        sets_->CloseInvoices();
        return;
    }
    try {
        // The invoices are found by two values together, the transfer number and RO_PRZELEWU, not
        // by KLUCZ.
        sets_->OpenInvoices(ds.value(QStringLiteral("NPRZEL")).toString(),
                            static_cast<int>(ds.value(QStringLiteral("RO_PRZELEWU")).toInt()));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Returns 0 when the list is closed or empty; callers treat any key of 0 or less as "no transfer"
// and stop.
int TfmPrzelPrzeg::currentKey() const {
    data::DataSet& ds = sets_->list();
    return ds.active() && !ds.isEmpty() ? static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt()) : 0;
}

// A key of 0, or one no longer in the list, leads to the first row. The invoices are refreshed
// explicitly because the row may already be the current one, and then no row change is signalled.
void TfmPrzelPrzeg::locateKey(int key) {
    data::DataSet& ds = sets_->list();
    if (!ds.active()) return;
    if (key <= 0 || !ds.locate(QStringLiteral("KLUCZ"), {key})) ds.first();
    showInvoices();
}

// Sets the search column too, so Search starts on the column last clicked.
void TfmPrzelPrzeg::ChooseFilterColumn(const QString& field) {
    filterColumn_ = field;
    searchField_ = field;
    filterLabel_->setText(QStringLiteral("FILTR: ") + field);
}

// The condition has to be built first: BrowseFilter needs the list, and LoadTransfers clears both
// the typed text and filter_. The filter therefore serves exactly one load.
void TfmPrzelPrzeg::ApplyFilter() {
    filter_ = BrowseFilter(sets_->list(), filterColumn_, conditionText_->text(), operator_->currentText());
    LoadTransfers();
}

// Prints from the single transfer opened by key, not from the list row. The refusal is checked
// before anything is opened, and without the temporary database the method ends without printing.
// After a database error the message is shown and the list is still reloaded and put back on the
// same key.
void TfmPrzelPrzeg::PrintTransfer() {
    data::DataSet& ds = sets_->list();
    const int key = currentKey();
    if (key <= 0) return;
    if (const QString refusal = PrintRefusal(ds); !refusal.isEmpty()) {
        core::interaction().message(refusal);
        return;
    }
    if (!schema::hasDmBazaFBTemp()) return;
    core::WaitCursor wait;
    btnDrukuj_->setEnabled(false);
    try {
        sets_->OpenTransfer(mode_, key);
        printing::TransferPrint print(dm_.database(), schema::dmBazaFBTemp());
        // The combo box holds a position, which CopiesCode turns into the code the printing
        // expects; passing the bare index would skip that step.
        print.PrintTransfers(printing::CopiesCode(copies_->currentIndex()), sets_->transfer());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    btnDrukuj_->setEnabled(true);
    LoadTransfers();
    locateKey(key);
}

// The printing gets the list set itself, so it must be open and not empty. No key is kept and
// nothing is reloaded.
void TfmPrzelPrzeg::PrintInvoiceList() {
    data::DataSet& ds = sets_->list();
    if (!ds.active() || ds.isEmpty()) return;
    try {
        printing::PrintTransferInvoiceList(dm_.database(), ds);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
}

// Only an approved transfer, with ZATW equal to "T" after trimming, is asked about, and any answer
// but Yes keeps it. Others go straight to the deletion.
void TfmPrzelPrzeg::DeleteTransfer() {
    data::DataSet& ds = sets_->list();
    const int key = currentKey();
    if (key <= 0) return;
    if (ds.value(QStringLiteral("ZATW")).toString().trimmed() == u"T" &&
        core::interaction().question(
            QStringLiteral("Przelew ") + ds.value(QStringLiteral("NPRZEL")).toString().trimmed() +
                QStringLiteral(" jest zatwierdzony") + u'\n' + QStringLiteral("Czy chcesz skasować?"),
            {}, {core::Answer::Yes, core::Answer::No}, core::Answer::No,
            core::Answer::No) != core::Answer::Yes)
        return;
    // The row to show afterwards must be chosen while the list is still open, since the next line
    // closes it. If that key is not in the new list, locateKey goes to the first row.
    const int next = KeyAfterDeletion(ds);
    ds.close();
    DeleteBrowsedTransfer(dm_.database(), mode_, key);
    LoadTransfers();
    locateKey(next);
}

// The range travels through two globals: both are set to today before the dialog, and the deletion
// uses what they hold once it is accepted. Accepting today's dates unchanged thus covers that one
// day. The mode is tested here as well as on the button, because this is a public slot.
void TfmPrzelPrzeg::DeletePeriod() {
    if (mode_ != ArchivedTransfers) return;
    core::g().RangeDateFrom = QDate::currentDate();
    core::g().RangeDateTo = QDate::currentDate();
    ui::TfmGetDaty period(this);
    period.setWindowTitle(QStringLiteral("Za jaki okres"));
    if (core::interaction().execModal(period) != QDialog::Accepted) return;
    if (core::interaction().question(QStringLiteral("Wykasować przelewy !"), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    sets_->list().close();
    DeleteArchivedPeriod(dm_.database(), core::g().RangeDateFrom, core::g().RangeDateTo);
    LoadTransfers();
}

// OpenTransfer must come before the dialog, which works on sets_ and not on the list row. The
// dialog's result is not looked at: accepted or cancelled, the list is reloaded and the same key
// sought.
void TfmPrzelPrzeg::CorrectInPlace() {
    data::DataSet& ds = sets_->list();
    const int key = currentKey();
    if (key <= 0) return;
    if (const QString refusal = CorrectionRefusal(ds); !refusal.isEmpty()) {
        core::interaction().message(refusal);
        return;
    }
    try {
        sets_->OpenTransfer(mode_, key);
        TfmPoprPrzel dialog(*sets_, this);
        core::interaction().execModal(dialog);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    LoadTransfers();
    locateKey(key);
}

// The date and number are read before the dialog, while the row is at hand. Afterwards they are
// tried first, which finds the transfer even under another key. If the number was changed from 15
// to 16, that search fails and the key finds the row instead; failing both, the first row is
// shown.
void TfmPrzelPrzeg::CorrectFully() {
    data::DataSet& ds = sets_->list();
    const int key = currentKey();
    if (key <= 0) return;
    const QDate executed = ds.value(QStringLiteral("DATATRAN")).toDate();
    const QString number = ds.value(QStringLiteral("NPRZEL")).toString();
    // Set only while the dialog runs; 0 again afterwards means that no line is being edited.
    core::g().EditedLineKey = key;
    TfmPoprawPrzelew::Run(mode_, key);
    core::g().EditedLineKey = 0;
    LoadTransfers();
    if (!sets_->list().locate(QStringLiteral("DATATRAN;NPRZEL"), {executed, number})) locateKey(key);
}

void TfmPrzelPrzeg::Search() {
    ui::TDBSzukanie search(this);
    search.setDataSet(&sets_->list());
    search.setDBGrid(grid_);
    search.setDefaultField(searchField_);
    search.Execute();
}

// Returning true stops Qt from passing the event on, so a double click on a date reloads instead
// of selecting text. Enter is taken only when simple correction is switched on; otherwise it falls
// through to the base class.
bool TfmPrzelPrzeg::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == od_ || watched == do_) && event->type() == QEvent::MouseButtonDblClick) {
        LoadTransfers();
        return true;
    }
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && poprawianie_->isChecked() &&
            !core::UsesFullTransferCorrection()) {
            CorrectInPlace();
            return true;
        }
        if (key == Qt::Key_F2) {
            conditionText_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The one place where the copies choice is saved, so a window destroyed without closing keeps the
// earlier setting. sets_ is ended before the base class handles the event.
void TfmPrzelPrzeg::closeEvent(QCloseEvent* event) {
    sets_->End();
    core::ParamStore().WriteValue(kCopiesSetting, copies_->currentIndex(), core::KindInteger,
                                  core::ScopeStation);
    theTfmPrzelPrzeg().forget(this);
    QWidget::closeEvent(event);
}

} // namespace transfers
