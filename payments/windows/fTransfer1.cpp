/*
 * Shows the notes of one register between two dates, with the lines of the selected note below,
 * and opens TfmTransfer2 to enter or edit a note. NotesList owns both data sets and the grids are
 * handed pointers to them, so a reload detaches the grids, refills the list and attaches them
 * again. RefreshNotes is the hub: the constructor, the refresh button, a register change, a key
 * released in the end date and the return from the entry window run it, and it finishes with
 * loadLines. The cursor is read through selectedPackage, where 0 stands for no note.
 */
#include "payments/windows/fTransfer1.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "payments/notes/NotePrintout.h"
#include "payments/notes/TransferNotes.h"
#include "payments/windows/fTransfer2.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace nt = notes;

TfmTransfer1::TfmTransfer1(int registerNo, QWidget* parent)
    : QDialog(parent), registerNo_(registerNo), list_(std::make_unique<nt::NotesList>()) {
    setObjectName(QStringLiteral("fmTransfer1"));
    setWindowTitle(QString::fromUtf8("Płatności transferowe"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    edOd_ = widgets::dateEdit(this, "edOd");
    edDo_ = widgets::dateEdit(this, "edDo");
    auto* odswiez = widgets::button(this, QString::fromUtf8("Odśwież"), "btnOdswiez");
    odswiez->setToolTip(QStringLiteral("Odswież"));
    btnRejestr_ = widgets::button(this, {}, "btnRejestr");
    btnRejestr_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbRejestr_ = new QLabel(this);
    lbRejestr_->setObjectName(QStringLiteral("lbRejestr"));
    top->addWidget(new QLabel(QStringLiteral("Od dnia :"), this));
    top->addWidget(edOd_);
    top->addWidget(new QLabel(QStringLiteral("do dnia :"), this));
    top->addWidget(edDo_);
    top->addWidget(odswiez);
    top->addWidget(btnRejestr_);
    top->addWidget(lbRejestr_, 1);
    lay->addLayout(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    gridNotes_ = new widgets::DBGrid(split);
    gridNotes_->setObjectName(QStringLiteral("DBGrid1"));
    gridNotes_->setReadOnly(true);
    gridLines_ = new widgets::DBGrid(split);
    gridLines_->setObjectName(QStringLiteral("DBGrid2"));
    gridLines_->setReadOnly(true);
    lay->addWidget(split, 1);

    auto* nowa = widgets::button(this, QStringLiteral("&Nowa nota"), "btnNowa");
    auto* edycja = widgets::button(this, QStringLiteral("&Edycja noty"), "btnEdycja");
    auto* druk = widgets::button(this, QStringLiteral("wy&Druk"), "btnDruk");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {odswiez, btnRejestr_, nowa, edycja, druk, wyjscie})
        b->setAutoDefault(false);
    lay->addLayout(widgets::buttonRow({nowa, edycja, druk, wyjscie}));
    connect(odswiez, &QPushButton::clicked, this, &TfmTransfer1::RefreshNotes);
    connect(btnRejestr_, &QPushButton::clicked, this, &TfmTransfer1::ChangeRegister);
    connect(nowa, &QPushButton::clicked, this, &TfmTransfer1::NewNote);
    connect(edycja, &QPushButton::clicked, this, &TfmTransfer1::EditNote);
    connect(druk, &QPushButton::clicked, this, &TfmTransfer1::Print);
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::accept);
    edDo_->installEventFilter(this);
    // The lines follow the note under the cursor.
    connect(gridNotes_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { loadLines(); });

    // The range starts as the whole active month. Both dates must be set before RefreshNotes runs
    // below, because it takes its range from these two edits.
    const QString month = core::g().ActiveMonth;
    edOd_->setDate(core::PeriodFirstDate(month));
    edDo_->setDate(core::PeriodLastDate(month));
    showRegister();
    // Rows of a note this operator began and never booked are of no use any more.
    nt::DeleteScratchRows(core::g().UserId);
    RefreshNotes();
    resize(900, 640);
    // Maximised unless the installation keeps windows at the size they were laid out for.
    if (!core::ShowsWindowsAtDesignSize()) setWindowState(windowState() | Qt::WindowMaximized);
}

TfmTransfer1::~TfmTransfer1() {
    // The grids are child widgets, which Qt deletes only after the members of this class are gone.
    // Detaching them first keeps them from pointing at data sets that die with list_.
    gridNotes_->setDataSet(nullptr);
    gridLines_->setDataSet(nullptr);
    list_.reset();
}

data::DataSet& TfmTransfer1::notes() {
    return list_->notes();
}

data::DataSet& TfmTransfer1::lines() {
    return list_->lines();
}

void TfmTransfer1::Pokaz() {
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    if (reg < 0) return;
    TfmTransfer1 d(reg, QApplication::activeWindow());
    core::interaction().execModal(d);
}

void TfmTransfer1::showRegister() {
    btnRejestr_->setText(QString::number(registerNo_));
    lbRejestr_->setText(core::RegisterName(registerNo_));
}

// Gives 0 when the list is not open yet or has no current row, so callers test for a value above 0
// before acting on a note. The constructor's first RefreshNotes relies on this.
int TfmTransfer1::selectedPackage() const {
    const data::DataSet& n = list_->notes();
    if (!n.active() || n.recNo() < 0) return 0;
    return int(n.value(QStringLiteral("NR_PACZKI")).toInt());
}

void TfmTransfer1::RefreshNotes() {
    // The package is read before the list is refilled, since the refill loses the cursor. Both
    // grids are detached before Refresh so that they don't show rows that are being replaced.
    const int keep = selectedPackage();
    gridLines_->setDataSet(nullptr);
    gridNotes_->setDataSet(nullptr);
    try {
        list_->Refresh(edOd_->date(), edDo_->date(), registerNo_);
    } catch (const std::exception& e) {
        // Only database errors are turned into a message; any other exception goes on to the
        // caller. After the message both grids stay detached, and the next successful refresh
        // fills them again.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    gridNotes_->setDataSet(&list_->notes());
    for (int c = 0; c < gridNotes_->columnCount(); ++c) {
        widgets::GridColumn& col = gridNotes_->column(c);
        if (col.fieldName == u"NR_PACZKI") col.visible = false;
    }
    gridNotes_->columnsChanged();
    gridNotes_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        // A note is drawn in red when DiffersFromAmount accepts its ROZNICA value; a null there
        // counts as zero. An invalid QColor leaves the row in its normal colour.
        const int f = ds.fieldIndex(QStringLiteral("ROZNICA"));
        const fb::Value& v = ds.valueAt(row, f);
        return nt::DiffersFromAmount(v.isNull() ? core::Money() : v.toMoney()) ? QColor(Qt::red) : QColor();
    });
    if (keep > 0) list_->notes().locate(QStringLiteral("NR_PACZKI"), {fb::Value(keep)});
    // Called directly as well as from the row-change signal, so the lower grid is attached again
    // even if the cursor ends up where it was or the list is empty.
    loadLines();
}

void TfmTransfer1::loadLines() {
    gridLines_->setDataSet(nullptr);
    list_->OpenLines(selectedPackage());
    gridLines_->setDataSet(&list_->lines());
    for (int c = 0; c < gridLines_->columnCount(); ++c) {
        widgets::GridColumn& col = gridLines_->column(c);
        if (col.fieldName == u"NR_PACZKI" || col.fieldName == u"KLUCZ") col.visible = false;
    }
    gridLines_->columnsChanged();
}

void TfmTransfer1::ChangeRegister() {
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    if (reg <= 0) return;
    registerNo_ = reg;
    showRegister();
    RefreshNotes();
}

// A package of 0 starts a new note. The entry window writes to the database by itself, so the list
// is reloaded whatever way it was closed. The inner block destroys the window before that reload.
void TfmTransfer1::openEntry(int package) {
    {
        TfmTransfer2 d(package, registerNo_, this);
        core::interaction().execModal(d);
    }
    RefreshNotes();
    if (package > 0) list_->notes().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
}

void TfmTransfer1::NewNote() {
    openEntry(0);
}

void TfmTransfer1::EditNote() {
    const int package = selectedPackage();
    if (package > 0) openEntry(package);
}

void TfmTransfer1::Print() {
    // Past this check the list is open and has a current row, which the column reads below depend
    // on.
    if (selectedPackage() <= 0) return;
    const data::DataSet& n = list_->notes();
    nt::ListedNote note;
    note.package = selectedPackage();
    note.partner = int(n.value(QStringLiteral("KODP")).toInt());
    note.partnerName = n.value(QStringLiteral("NAZWA")).toString().trimmed();
    note.reportDate = n.value(QStringLiteral("DATA")).toDate();
    note.reportNo = n.value(QStringLiteral("NR_RAPORTU")).toString().trimmed();
    note.noteNo = n.value(QStringLiteral("NR_NOTY")).toString().trimmed();
    note.noteDate = n.value(QStringLiteral("DATA_NOTY")).toDate();
    const fb::Value& amount = n.value(QStringLiteral("KWOTA_NOTY"));
    note.amount = amount.isNull() ? core::Money() : amount.toMoney();
    nt::PrintNote(note, core::ParamStore().CompanyName());
}

bool TfmTransfer1::eventFilter(QObject* o, QEvent* e) {
    // Tabbing here from the start date also refreshes, because the key is released after the focus
    // has moved. The event is passed on, so the edit still handles the key.
    if (o == edDo_ && e->type() == QEvent::KeyRelease) RefreshNotes();
    return QDialog::eventFilter(o, e);
}

} // namespace payments
