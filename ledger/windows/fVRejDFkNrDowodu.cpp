/*
 * Shows a register as two linked grids, documents above and the lines of the current document
 * below. A change of the current document reloads the lines, and a change of the current line
 * refreshes the edits between the grids. Buttons, popup items and Enter act on the current
 * document or line through the DocumentBrowser. Actions that rebuild the list note the number,
 * date or line key first, because the current row is lost in the reload. There is a single window,
 * held by a static holder that has to forget it when it closes.
 */
#include "ledger/windows/fVRejDFkNrDowodu.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/Rights.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/LineCorrection.h"
#include "ledger/browser/RegisterBrowser.h"
#include "ledger/printouts/BookingOrderPrint.h"
#include "ledger/windows/RegisterBrowserParts.h"
#include "ledger/windows/fPoprDRFK.h"
#include "ledger/windows/fWprPk.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The holder is made on first use and shared by show, instance() and forget(), so they all speak
// of the same window.
core::SingleWindow<TfmVRejDFkNrDowodu>& theTfmVRejDFkNrDowodu() {
    static core::SingleWindow<TfmVRejDFkNrDowodu> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

} // namespace

// The mode reaches only a newly made window; one that is already open keeps the mode it was
// created with.
void ShowLedgerRegisterByNumber(int mode) {
    theTfmVRejDFkNrDowodu().show([mode] { return new TfmVRejDFkNrDowodu(mode); });
}

TfmVRejDFkNrDowodu* TfmVRejDFkNrDowodu::instance() {
    return theTfmVRejDFkNrDowodu().instance();
}

// The order matters at the end: LoadDocuments() comes last, when both grids, the edits and the
// signal connections exist, because filling the documents can already raise currentChanged and
// with it the loading of lines.
TfmVRejDFkNrDowodu::TfmVRejDFkNrDowodu(int mode)
    : mode_(mode), browser_(std::make_unique<browser::DocumentBrowser>(core::dmBazaFB())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmVRejDFkNrDowodu"));
    setProperty("tag", mode);
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Przegladanie rejestru dodatkowego"));
    auto* root = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    SbtnRej = widgets::button(this, QStringLiteral("REJ"), "SbtnRej");
    connect(SbtnRej, &QPushButton::clicked, this, &TfmVRejDFkNrDowodu::SbtnRejClick);
    lbRejestr = new QLabel(this);
    lbRejestr->setObjectName(QStringLiteral("lbRejestr"));
    head->addWidget(SbtnRej);
    head->addWidget(lbRejestr, 1);
    root->addLayout(head);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&browser_->documents());
    // The selected document stays marked while the lines have the focus.
    QPalette keep = DBGrid1->view()->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
    keep.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  keep.color(QPalette::Active, QPalette::HighlightedText));
    DBGrid1->view()->setPalette(keep);
    auto* documentsMenu = new ui::TIBDBGridPopupMenu(this);
    WykasujcayPK1 = documentsMenu->addAction(QStringLiteral("Wykasuj cały PK"), this,
                                             &TfmVRejDFkNrDowodu::WykasujcayPK1Click);
    documentsMenu->setDBGrid(DBGrid1);
    connect(DBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmVRejDFkNrDowodu::DBGrid1TitleClick);
    // The lines are loaded before the edits are refreshed; the other way round the edits would
    // still show a line of the previous document.
    connect(&browser_->documents(), &data::DataSet::currentChanged, this, [this] {
        browser_->LoadLines();
        showCurrentLine();
    });
    root->addWidget(DBGrid1, 1);

    currentLine = CurrentLineEdits::Create(this, *root);

    DBGrid2 = new widgets::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSet(&browser_->lines());
    // Key events go to the inner table view, not to the DBGrid around it, so the filter for Enter
    // is installed there.
    DBGrid2->view()->installEventFilter(this);
    auto* linesMenu = new ui::TIBDBGridPopupMenu(this);
    Historiakonta1 = linesMenu->addAction(QStringLiteral("Historia konta"), this,
                                          &TfmVRejDFkNrDowodu::Historiakonta1Click);
    linesMenu->setDBGrid(DBGrid2);
    connect(DBGrid2->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmVRejDFkNrDowodu::DBGrid2TitleClick);
    connect(&browser_->lines(), &data::DataSet::currentChanged, this, [this] { showCurrentLine(); });
    root->addWidget(DBGrid2, 1);

    auto* buttons = new QHBoxLayout;
    btnNowy = widgets::button(this, QStringLiteral("&Nowy"), "btnNowy");
    btnPopraw = widgets::button(this, QStringLiteral("&Popraw"), "btnPopraw");
    btnsKasuj = widgets::button(this, QStringLiteral("&Kasuj"), "btnsKasuj");
    cbDrukWewn = new QCheckBox(QStringLiteral("Druk. też nr.wewn "), this);
    cbDrukNrFa = new QCheckBox(QStringLiteral("Druk. też nr faktury"), this);
    BitBtn5 = widgets::button(this, QStringLiteral("Wydruk PK"), "BitBtn5");
    BitBtn2 = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    connect(btnNowy, &QPushButton::clicked, this, &TfmVRejDFkNrDowodu::btnNowyClick);
    connect(btnPopraw, &QPushButton::clicked, this, &TfmVRejDFkNrDowodu::btnPoprawClick);
    connect(btnsKasuj, &QPushButton::clicked, this, &TfmVRejDFkNrDowodu::btnsKasujClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TfmVRejDFkNrDowodu::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(btnNowy);
    buttons->addWidget(btnPopraw);
    buttons->addWidget(btnsKasuj);
    buttons->addWidget(cbDrukWewn);
    buttons->addWidget(cbDrukNrFa);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);

    // The item is greyed out where no account history window is registered under this name.
    Historiakonta1->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
    ReadBookingOrderTicks(*cbDrukWewn, *cbDrukNrFa);
    ShowRegister();
    LoadDocuments();
}

// closeEvent() has usually called forget() already; this call covers a window destroyed without
// being closed.
TfmVRejDFkNrDowodu::~TfmVRejDFkNrDowodu() {
    theTfmVRejDFkNrDowodu().forget(this);
}

// With register number 0 or below, the heading and the button keep their former text.
void TfmVRejDFkNrDowodu::ShowRegister() {
    const int reg = browser::RegisterBrowser::RegisterNo();
    if (reg > 0) {
        lbRejestr->setText(core::RegisterName(reg).trimmed());
        SbtnRej->setText(QString::number(reg));
    }
}

// Called without arguments it asks for no particular document or line. The edits are refreshed
// here as well, so they are right even when the reload raises no change of the current line.
void TfmVRejDFkNrDowodu::LoadDocuments(const QString& number, const QDate& date, qint64 lineKey) {
    browser_->LoadDocuments(number, date, lineKey);
    showCurrentLine();
}

void TfmVRejDFkNrDowodu::showCurrentLine() {
    currentLine.Show(browser_->lines());
}

// Only a negative answer leaves the window as it is; any other reloads the documents, even if the
// same register was chosen again.
void TfmVRejDFkNrDowodu::SbtnRejClick() {
    if (ui::ChooseRegister(QStringLiteral("DN")) < 0) return;
    ShowRegister();
    LoadDocuments();
}

// The current number is put into the shared RegisterFilter before the entry starts. Afterwards the
// same global is read again, so the document looked for is the one whose number stands there when
// the entry ends. It is cleared last, because LoadDocuments() is given a reference to the global
// itself.
void TfmVRejDFkNrDowodu::btnNowyClick() {
    if (core::ClosedMonthWarning()) return;
    QString& shared = core::g().RegisterFilter;
    shared = browser_->CurrentNumber();
    EnterLedgerDocument();
    LoadDocuments(shared);
    shared.clear();
}

// Key, number, date and grid column are noted before anything changes, since the reload at the end
// needs them to return to the same cell.
void TfmVRejDFkNrDowodu::btnPoprawClick() {
    const qint64 key = browser_->CurrentLineKey();
    const QString number = browser_->CurrentNumber();
    const QDate date = browser_->CurrentDate();
    const int column = DBGrid2->selectedIndex();
    if (!browser_->MayCorrectCurrentLine()) return;
    browser::LineCorrection correction(core::dmFBDane());
    // Has to be set before Open(), which starts the correction.
    correction.ByDocumentNumber = true;
    if (correction.Open(key)) TfmPoprDRFK::Run(correction);
    // Runs on every path past the permission check, whether Open() failed or the dialog has
    // finished, so no correction stays open during the reload.
    correction.Cancel();
    LoadDocuments(number, date, key);
    DBGrid2->setSelectedIndex(column);
}

void TfmVRejDFkNrDowodu::btnsKasujClick() {
    browser_->DeleteCurrentLine(core::dmZapis());
    showCurrentLine();
}

void TfmVRejDFkNrDowodu::WykasujcayPK1Click() {
    browser_->DeleteCurrentDocument(core::dmZapis());
    showCurrentLine();
}

void TfmVRejDFkNrDowodu::Historiakonta1Click() {
    OpenLineAccountHistory(browser_->lines());
}

void TfmVRejDFkNrDowodu::BitBtn5Click() {
    const std::optional<bool> byAccount = AskBookingOrderSortByAccount();
    // Tests whether there was an answer at all, not its value: false is a valid answer meaning not
    // by account, while an empty optional ends the printout.
    if (!byAccount) return;
    const printouts::BookingOrderRequest r =
        browser::DocumentByNumberBookingOrder(browser_->CurrentNumber(), browser_->CurrentDate(), *byAccount,
                                              cbDrukWewn->isChecked(), cbDrukNrFa->isChecked());
    printouts::PrintBookingOrder(core::dmBazaFB(), schema::dmBazaFBTemp(), r);
}

// Sorting can move the current row, so the document is found again afterwards. Number and date are
// needed together: number 15 of 3 May and number 15 of 9 May are two rows.
void TfmVRejDFkNrDowodu::DBGrid1TitleClick(int column) {
    const QString number = browser_->CurrentNumber();
    const QDate date = browser_->CurrentDate();
    widgets::ToggleSortByColumn(browser_->documents(), column, false, *DBGrid1);
    browser_->documents().locate(QStringLiteral("NR_DOWODU;DATA"), {fb::Value(number), fb::Value(date)});
}

void TfmVRejDFkNrDowodu::DBGrid2TitleClick(int column) {
    widgets::ToggleSortByColumn(browser_->lines(), column, false, *DBGrid2);
}

// Return and the keypad's Enter are separate key codes in Qt. The event is consumed, so the grid
// does not act on the same key as well.
bool TfmVRejDFkNrDowodu::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid2->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnPoprawClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The ticks are written while the check boxes still exist. The holder forgets the window now
// because WA_DeleteOnClose deletes it only later, and until then instance() would return a window
// that is closing.
void TfmVRejDFkNrDowodu::closeEvent(QCloseEvent* e) {
    WriteBookingOrderTicks(*cbDrukWewn, *cbDrukNrFa);
    theTfmVRejDFkNrDowodu().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger
