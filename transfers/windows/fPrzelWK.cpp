/*
 * Shows the payees from a set that belongs to the data module, and starts editing, deletion, a new
 * transfer, a search by NIP or a white list query for them. Because other windows can reopen that
 * same set, the list is read again on each activation and after each change made here. Data for
 * the other windows travels through globals and preset fields of the data module, which must be
 * filled before the window is opened. Closing releases the payee set and the single window once.
 */
#include "transfers/windows/fPrzelWK.h"
#include "transfers/windows/PayeeFileExport.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fViewMemoTxt.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelWyst.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The options are built by a lambda so that the callback can be set before the window holder
// exists.
core::SingleWindow<TfmPrzelWK>& theTfmPrzelWK() {
    static core::SingleWindow<TfmPrzelWK> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        o.escapeCloses = true;
        // The entry window reopens the payee set for its own payee: the list
        // reads its rows again each time it becomes active.
        o.activated = [] {
            // The callback calls the enclosing function again, which is allowed only because it
            // runs after the static is complete; calling it while the options are being built
            // would re-enter the initialisation. The test covers an activation with no window
            // registered.
            if (TfmPrzelWK* w = theTfmPrzelWK().instance()) w->Reload();
        };
        return o;
    }());
    return w;
}

} // namespace

TfmPrzelWK* TfmPrzelWK::Pokaz() {
    return theTfmPrzelWK().show([] { return new TfmPrzelWK(dmPrzelewy()); });
}

TfmPrzelWK::TfmPrzelWK(TdmPrzelewy& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmPrzelWK"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wykaz kontrahentów dla których wystawiane są przelewy"));
    core::g().BankExportFormat =
        core::profileText(QStringLiteral("BankExportFormats"), core::g().BankExportFormat);
    auto* root = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    // The grid is tied to the set object, not to its rows, so Reload has only to reopen the set.
    grid_->setDataSet(&dm_.IBTblBenef());
    // Red is tested first, so an inactive payee stays red even when its account would be green.
    // Green needs a KIEDY of exactly six characters after trimming: null or an eight-character
    // text gives no colour. Either column may be absent from the set, hence the index tests.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int inactive = ds.fieldIndex(QStringLiteral("NIEAKTYWNY"));
        if (inactive >= 0 && ds.valueAt(row, inactive).toInt() == 1) return QColor(Qt::red);
        const int kiedy = ds.fieldIndex(QStringLiteral("KIEDY"));
        if (kiedy >= 0 && !ds.valueAt(row, kiedy).isNull() &&
            ds.valueAt(row, kiedy).toString().trimmed().size() == 6)
            return QColor(Qt::darkGreen);
        return QColor();
    });
    popup_ = new ui::TIBDBGridPopupMenu(this);
    popup_->setDBGrid(grid_);
    popup_->addSeparator();
    popup_->addAction(QStringLiteral("Popraw konta"), this, &TfmPrzelWK::PoprawKonta);
    popup_->addAction(QStringLiteral("Uzupełnij kontrahentów"), this, &TfmPrzelWK::UzupelnijKontrahentow);
    root->addWidget(grid_, 1);

    auto* legend = new QHBoxLayout;
    auto* inactive = new QLabel(QStringLiteral("nieaktywny"), this);
    inactive->setStyleSheet(QStringLiteral("color: red"));
    auto* ok = new QLabel(QStringLiteral("Konto O.K."), this);
    // In a style sheet "green" is the shade Qt calls darkGreen, so the legend matches the rows;
    // Qt::green would be brighter.
    ok->setStyleSheet(QStringLiteral("color: green"));
    legend->addWidget(inactive);
    legend->addWidget(ok);
    legend->addStretch();
    root->addLayout(legend);

    auto* nowy = widgets::button(this, QStringLiteral("Nowy kontrahent"), "btnNowy");
    auto* skasuj = widgets::button(this, QStringLiteral("Skasuj kontrahenta"), "btnSkasuj");
    auto* wystaw = widgets::button(this, QStringLiteral("Wystaw przelew"), "btnWystaw");
    auto* szukaj = widgets::button(this, QStringLiteral("&Szukaj"), "btnSzukaj");
    auto* biala = widgets::button(this, QStringLiteral("Biała lista"), "BitBtn4");
    biala->setToolTip(QStringLiteral("Pokaż dane z \"Białej listy\""));
    auto* eksport = widgets::button(this, QStringLiteral("Export kartoteki do banku"), "btnExportKartoteki");
    // The button stays in the row below either way; a hidden widget takes no space in a layout.
    eksport->setVisible(PayeeFilesOffered());
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({nowy, skasuj, wystaw, szukaj, biala, eksport, wyjscie}));
    connect(eksport, &QPushButton::clicked, this, &TfmPrzelWK::btnExportKartotekiClick);
    connect(nowy, &QPushButton::clicked, this, &TfmPrzelWK::btnNowyClick);
    connect(skasuj, &QPushButton::clicked, this, &TfmPrzelWK::btnSkasujClick);
    connect(wystaw, &QPushButton::clicked, this, &TfmPrzelWK::btnWystawClick);
    connect(szukaj, &QPushButton::clicked, this, &TfmPrzelWK::btnSzukajClick);
    connect(biala, &QPushButton::clicked, this, &TfmPrzelWK::btnBialaListaClick);
    connect(wyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmPrzelWK::EditBeneficiary);
    grid_->view()->installEventFilter(this);
    Reload();
}

// Needed for a window destroyed without a close event; after a normal close closeEvent has already
// done it.
TfmPrzelWK::~TfmPrzelWK() {
    theTfmPrzelWK().forget(this);
}

// The pick-list query is emptied first, so the list is not opened with one left by a dialog. A
// database error is shown and the window stays open, possibly without an open set; that is why the
// handlers test active() before reading a row.
void TfmPrzelWK::Reload() {
    core::g().PickListQuery.clear();
    try {
        dm_.OpenPayeeList();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
}

// Code 0 with an empty account stands for a new payee. Both globals are set before the dialog is
// constructed, so its constructor can already read them.
void TfmPrzelWK::runPayeeDialog(int code, const QString& account) {
    core::Globals& g = core::g();
    g.PickListQuery = QStringLiteral("ABENEF");
    g.ChosenContractorCode = code;
    {
        // The inner block destroys the dialog before the query is cleared and the set reopened, so
        // its destructor still finds the state it ran with and cannot disturb the fresh list.
        TfmPrzelNK dialog(dm_, code, account, this);
        dialog.setWindowTitle(QStringLiteral("Edycja danych kontrahenta"));
        core::interaction().execModal(dialog);
    }
    g.PickListQuery.clear();
    Reload();
}

// The code and account are taken from the row before the dialog starts, so they hold even if the
// set is reopened meanwhile.
void TfmPrzelWK::EditBeneficiary() {
    data::DataSet& ds = dm_.IBTblBenef();
    if (!ds.active() || ds.isEmpty()) return;
    runPayeeDialog(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt()),
                   ds.value(QStringLiteral("KONTO")).toString());
}

void TfmPrzelWK::btnNowyClick() {
    runPayeeDialog(0, QString());
}

// The list is reloaded only when DeletePayee reports success; otherwise the set is left as it is.
void TfmPrzelWK::btnSkasujClick() {
    data::DataSet& ds = dm_.IBTblBenef();
    if (!ds.active() || ds.isEmpty()) return;
    if (dm_.DeletePayee(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt()))) Reload();
}

// The mode and both presets must be in place before Pokaz, since the window opens inside that
// call.
void TfmPrzelWK::btnWystawClick() {
    data::DataSet& ds = dm_.IBTblBenef();
    if (!ds.active() || ds.isEmpty()) return;
    core::g().TransferMode = 1;
    dm_.PresetBeneficiaryCode = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    dm_.PresetAccount = ds.value(QStringLiteral("KONTO")).toString();
    TfmPrzelWyst::Pokaz();
}

// The current column decides the search: on NIP the contractor search is used, on any other
// column, or with no current cell, the grid's own. Without a cell the column is -1 and so is
// field, and the test for a negative field comes first so that ds.field() never gets it.
void TfmPrzelWK::btnSzukajClick() {
    data::DataSet& ds = dm_.IBTblBenef();
    if (!ds.active()) return;
    const int col = grid_->view()->currentIndex().column();
    const int field = col >= 0 ? grid_->model()->fieldOfColumn(col) : -1;
    if (field < 0 || ds.field(field).name.compare(QStringLiteral("NIP"), Qt::CaseInsensitive) != 0) {
        popup_->Search();
        return;
    }
    const auto typed =
        core::interaction().inputBox(QString(), QStringLiteral("Jaki NIP chcesz wyszukać ?"), QString());
    // Empty only when the input was cancelled; a confirmed empty text goes on to the search.
    if (!typed) return;
    core::Globals& g = core::g();
    // Dashes are dropped, so "123-456-78-90" is searched as "1234567890". The text and the command
    // must both be set before the search window opens.
    g.SharedText = QString(*typed).remove(u'-');
    g.FormCommand = QStringLiteral("SZUKNIP");
    if (ui::PickContractorFromSearch()) {
        // The search gives back a contractor code, so its NIP is read first and then looked for
        // among the payees.
        const QString nip = dm_.ContractorNip(g.PickedCode);
        ds.locate(QStringLiteral("NIP"), {nip});
    }
    // Cleared after a pick and after a cancelled search alike, so the number does not reach the
    // next user of this global.
    g.SharedText.clear();
}

// The answer goes to the viewer through a file whose path is handed over in a global. If the file
// cannot be written, nothing is shown and the global is untouched. The path is cleared as soon as
// Pokaz returns, so the viewer has to take it during that call.
void TfmPrzelWK::btnBialaListaClick() {
    data::DataSet& ds = dm_.IBTblBenef();
    if (!ds.active() || ds.isEmpty()) return;
    const QString answer = TdmPrzelewy::WhiteListAnswer(ds.value(QStringLiteral("NIP")).toString(),
                                                        ds.value(QStringLiteral("KONTO")).toString());
    if (!TdmPrzelewy::WriteNipFile(answer)) return;
    core::g().ExportFileName = TdmPrzelewy::NipFilePath();
    ui::TfmViewMemoTxt::Pokaz();
    core::g().ExportFileName.clear();
}

// Works on the payees as a whole, with today as the date, so it needs no current row; the reload
// brings the changed accounts into the grid.
void TfmPrzelWK::PoprawKonta() {
    dm_.RepairPayeeAccounts(QDate::currentDate());
    Reload();
}

void TfmPrzelWK::UzupelnijKontrahentow() {
    dm_.FillPayeesFromContractors();
    Reload();
}

// Handles keys the table view would otherwise take itself; true keeps them from it. Delete and
// Enter run the same methods as the button and the double click, including their tests for an
// empty list.
bool TfmPrzelWK::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditBeneficiary();
            return true;
        }
        if (key == Qt::Key_Delete) {
            btnSkasujClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // The deletion that follows a close is deferred to the event loop, so the object is
            // still valid when this returns.
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The flag lets the clean-up run once even if a second close event arrives: by then another window
// may have the shared payee set open, and closing it again would take its rows away.
void TfmPrzelWK::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        dm_.ClosePayeeList();
        theTfmPrzelWK().forget(this);
    }
    QWidget::closeEvent(event);
}

} // namespace transfers
