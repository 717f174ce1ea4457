/*
 * Browses the lines of the chosen ledger register, or the opening state of the month when the
 * register number is 0, with the filters above the grid and the totals below it. The rows belong
 * to a RegisterBrowser: LoadLines hands it the condition and sort key from the edits, has it load,
 * and then redraws the current line and the totals. A changed filter or register goes through
 * reloadFromEdits, which first drops the saved order, while entering and correcting a line
 * remember the order and call LoadLines directly. Some operations are callbacks in one shared
 * structure, and their buttons are enabled only if the callback is set when the window is built.
 */
#include "ledger/windows/fVRejDFk.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/Rights.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/LineCorrection.h"
#include "ledger/printouts/BookingOrderPrint.h"
#include "ledger/windows/RegisterBrowserParts.h"
#include "ledger/windows/fPoprDRFK.h"
#include "ledger/windows/fWprPk.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

core::SingleWindow<TfmVRejDFk>& theTfmVRejDFk() {
    static core::SingleWindow<TfmVRejDFk> w(core::SingleWindowOptions{true, true, true, {}, true});
    return w;
}

// The mode of the last call of ShowLedgerRegister.
int g_lastMode = 1;

// Formats with two decimals and spaces between the thousands; the trim removes blanks that the
// mask may leave at the ends of a short number.
QString amountFVRejDFk(const core::Money& m) {
    return data::formatNumber(m.toDecimal(), QStringLiteral("### ### ##0.00")).trimmed();
}

} // namespace

// One set of callbacks shared by all windows of the class. The constructor looks at them once to
// enable the buttons, so a callback set later does not enable a button in a window already open.
RegisterBrowserOperations& TfmVRejDFk::Operations() {
    static RegisterBrowserOperations ops;
    return ops;
}

TfmVRejDFk* TfmVRejDFk::instance() {
    return theTfmVRejDFk().instance();
}

void ShowLedgerRegister(int mode) {
    // Stored before the window is shown, because the constructor reads it to decide whether the
    // compensation button is visible.
    g_lastMode = mode;
    theTfmVRejDFk().show([mode] { return new TfmVRejDFk(mode); });
}

TfmVRejDFk::TfmVRejDFk(int mode)
    : mode_(mode), browser_(std::make_unique<browser::RegisterBrowser>(core::dmBazaFB())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmVRejDFk"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Przegladanie rejestru dodatkowego"));
    auto* root = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    lbRejestr = new QLabel(this);
    lbRejestr->setObjectName(QStringLiteral("lbRejestr"));
    SbtnRej = widgets::button(this, QStringLiteral("REJ"), "SbtnRej");
    SbtnRej->setToolTip(QStringLiteral("Zmiana rejestru"));
    connect(SbtnRej, &QPushButton::clicked, this, &TfmVRejDFk::SbtnRejClick);
    head->addWidget(SbtnRej);
    head->addWidget(lbRejestr, 1);
    root->addLayout(head);

    currentLine = CurrentLineEdits::Create(this, *root);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Dodatkowy warunek wyboru"), this));
    edWarunek = new QLineEdit(this);
    edWarunek->setObjectName(QStringLiteral("edWarunek"));
    edWarunek->setToolTip(QStringLiteral("np   KONTO LIKE '201%'"));
    edWarunek->installEventFilter(this);
    choice->addWidget(edWarunek, 3);
    choice->addWidget(new QLabel(QStringLiteral("Klucz sortowania"), this));
    edSort = new QLineEdit(browser::DefaultSortKey(), this);
    edSort->setObjectName(QStringLiteral("edSort"));
    edSort->installEventFilter(this);
    choice->addWidget(edSort, 2);
    auto* kinds = new QGroupBox(this);
    auto* kindRow = new QHBoxLayout(kinds);
    const char* kindCaptions[] = {"Wszystkie konta", "Bilansowe", "Pozabilansowe"};
    // The index of a radio button is cast straight to AccountKinds, so the captions must stay in
    // the order of that enumeration.
    for (int i = 0; i < 3; ++i) {
        RG1[i] = new QRadioButton(QString::fromUtf8(kindCaptions[i]), kinds);
        kindRow->addWidget(RG1[i]);
        // Connected to clicked rather than toggled: setChecked below does not emit clicked, so the
        // preselected choice causes no load while the grid and the totals do not exist yet.
        connect(RG1[i], &QRadioButton::clicked, this, [this, i] {
            browser_->Kinds = static_cast<browser::AccountKinds>(i);
            reloadFromEdits();
        });
    }
    RG1[0]->setChecked(true);
    choice->addWidget(kinds);
    root->addLayout(choice);

    dbgvRejDFk = new widgets::DBGrid(this);
    dbgvRejDFk->setObjectName(QStringLiteral("dbgvRejDFk"));
    dbgvRejDFk->setReadOnly(true);
    dbgvRejDFk->setDataSet(&browser_->dataSet());
    dbgvRejDFk->view()->installEventFilter(this);
    popup_ = new ui::TIBDBGridPopupMenu(this);
    historyItem = popup_->addAction(QStringLiteral("Historia konta"), this, &TfmVRejDFk::Historiakonta1Click);
    renumberItem = popup_->addAction(QStringLiteral("Renumeracja LP"), this, [this] {
        if (Operations().renumber) Operations().renumber(*this);
    });
    popup_->setDBGrid(dbgvRejDFk);
    connect(dbgvRejDFk->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmVRejDFk::TitleClick);
    connect(&browser_->dataSet(), &data::DataSet::currentChanged, this, [this] { showCurrentRow(); });
    root->addWidget(dbgvRejDFk, 1);

    auto* totals = new QHBoxLayout;
    const auto total = [&](const QString& caption, const char* name) {
        totals->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        totals->addWidget(l);
        return l;
    };
    lbSumaWn = total(QStringLiteral("SUMA WN"), "lbSumaWn");
    lbSumaMa = total(QStringLiteral("SUMA MA"), "lbSumaMa");
    lbRoznica = total(QStringLiteral("ROZNICA"), "lbRoznica");
    lbPozaWn = total(QStringLiteral("Pozabilansowe"), "lbPozaWn");
    lbPozaMa = total(QString(), "lbPozaMa");
    root->addLayout(totals);

    pnEdycja = new QWidget(this);
    pnEdycja->setObjectName(QStringLiteral("pnEdycja"));
    auto* edits = new QHBoxLayout(pnEdycja);
    edits->setContentsMargins(0, 0, 0, 0);
    BtnNowy = widgets::button(pnEdycja, QStringLiteral("&Nowy"), "BtnNowy");
    BtnPopraw = widgets::button(pnEdycja, QStringLiteral("&Popraw"), "BtnPopraw");
    BtnSkasuj = widgets::button(pnEdycja, QStringLiteral("&Kasuj"), "BtnSkasuj");
    btnBilans = widgets::button(pnEdycja, QStringLiteral("&Bilans"), "btnBilans");
    btnSumy4i5 =
        widgets::button(pnEdycja, QStringLiteral("&Sumy rejestru (konta zespołu 4 i 5)"), "btnSumy4i5");
    for (QPushButton* b : {BtnNowy, BtnPopraw, BtnSkasuj, btnBilans, btnSumy4i5})
        edits->addWidget(b);
    connect(BtnNowy, &QPushButton::clicked, this, &TfmVRejDFk::BtnNowyClick);
    connect(BtnPopraw, &QPushButton::clicked, this, &TfmVRejDFk::BtnPoprawClick);
    connect(BtnSkasuj, &QPushButton::clicked, this, &TfmVRejDFk::BtnSkasujClick);
    connect(btnBilans, &QPushButton::clicked, this, [this] {
        if (Operations().balance) Operations().balance(*this);
    });
    connect(btnSumy4i5, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmSumy4i5")); });
    root->addWidget(pnEdycja);
    // Mode 0 is for viewing only: the whole row of editing buttons is hidden, and the event filter
    // keeps Enter in the grid from opening a correction.
    pnEdycja->setVisible(mode_ != 0);

    auto* bottom = new QHBoxLayout;
    cbDrukWewn = new QCheckBox(QStringLiteral("Druk. też nr.wewn "), this);
    cbDrukNrFa = new QCheckBox(QStringLiteral("Druk. też nr faktury"), this);
    btnWydruk = widgets::button(this, QStringLiteral("Wydruk"), "BitBtn13");
    btnWydrukNoty = widgets::button(this, QStringLiteral("Wydruk noty"), "BitBtn4");
    btnWydrukPK = widgets::button(this, QStringLiteral("Wydruk PK"), "BitBtn5");
    btnSkompensuj = widgets::button(this, QStringLiteral("Skompensuj BO"), "btnSkompensuj");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    connect(btnWydruk, &QPushButton::clicked, this, &TfmVRejDFk::BitBtn13Click);
    connect(btnWydrukNoty, &QPushButton::clicked, this, &TfmVRejDFk::BitBtn4Click);
    connect(btnWydrukPK, &QPushButton::clicked, this, &TfmVRejDFk::BitBtn5Click);
    connect(btnSkompensuj, &QPushButton::clicked, this, [this] {
        if (Operations().compensate) Operations().compensate(*this);
    });
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(cbDrukWewn);
    bottom->addWidget(cbDrukNrFa);
    for (QPushButton* b : {btnWydruk, btnWydrukNoty, btnWydrukPK, btnSkompensuj, btnWyjscie})
        bottom->addWidget(b);
    root->addLayout(bottom);

    // Operations of other modules are offered once they exist.
    historyItem->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
    renumberItem->setEnabled(static_cast<bool>(Operations().renumber));
    btnBilans->setEnabled(static_cast<bool>(Operations().balance));
    btnSumy4i5->setEnabled(core::MenuWindowExists(QStringLiteral("TfmSumy4i5")));
    btnSkompensuj->setEnabled(static_cast<bool>(Operations().compensate));
    btnSkompensuj->setVisible(browser::OffersOpeningBalanceCompensation(g_lastMode));

    ReadBookingOrderTicks(*cbDrukWewn, *cbDrukNrFa);
    // These calls come last because they write to the labels, the grid and the total fields, which
    // must all exist by then.
    ShowRegister();
    LoadLines();
}

TfmVRejDFk::~TfmVRejDFk() {
    theTfmVRejDFk().forget(this);
}

QString TfmVRejDFk::currentText(const char* field) const {
    return CurrentLineText(browser_->dataSet(), field);
}

void TfmVRejDFk::showCurrentRow() {
    currentLine.Show(browser_->dataSet());
}

// Register 0 stands for the state at the start of the month. The register button is hidden then,
// so another register cannot be chosen from that view.
void TfmVRejDFk::ShowRegister() {
    const int reg = browser::RegisterBrowser::RegisterNo();
    if (reg != 0) {
        lbRejestr->setText(core::RegisterName(reg).trimmed());
        SbtnRej->setText(QString::number(reg));
        SbtnRej->show();
    } else {
        lbRejestr->setText(QStringLiteral("STAN NA POCZĄTEK MIESIĄCA"));
        SbtnRej->hide();
    }
}

// Takes the condition and the sort key from the edits on each load, so text typed there without
// Enter takes effect at the next reload, for example after a correction. A key passed in is handed
// to the browser to find that line again.
void TfmVRejDFk::LoadLines(qint64 locateKey) {
    browser_->Condition = edWarunek->text();
    browser_->SortKey = edSort->text();
    browser_->LoadLines(locateKey);
    showCurrentRow();
    ShowTotals();
}

void TfmVRejDFk::reloadFromEdits() {
    // Cleared before loading, so the new condition, sort key, account kind or register starts
    // without the earlier order. The handlers for a new and a corrected line skip this method and
    // so keep it.
    browser_->SavedOrderLine.clear();
    LoadLines();
}

void TfmVRejDFk::ShowTotals() {
    const browser::RegisterTotals t = browser_->Totals();
    lbSumaWn->setText(amountFVRejDFk(t.debit));
    lbSumaMa->setText(amountFVRejDFk(t.credit));
    lbRoznica->setText(amountFVRejDFk(t.difference()));
    lbPozaWn->setText(amountFVRejDFk(t.offDebit));
    lbPozaMa->setText(amountFVRejDFk(t.offCredit));
}

void TfmVRejDFk::SbtnRejClick() {
    // A negative result leaves the register and the list untouched. Zero is let through, as it is
    // a register number with a meaning of its own here.
    if (ui::ChooseRegister(QStringLiteral("DN")) < 0) return;
    ShowRegister();
    reloadFromEdits();
}

void TfmVRejDFk::BtnNowyClick() {
    if (core::ClosedMonthWarning()) return;
    // The order is remembered before the entry window opens, so it is in place for the reload. The
    // reload follows whether or not a document was entered, and the last line then becomes
    // current.
    browser_->RememberOrder();
    EnterLedgerDocument();
    LoadLines();
    core::g().RegisterFilter.clear();
    browser_->dataSet().last();
}

void TfmVRejDFk::BtnPoprawClick() {
    // The key and the column are read before anything else, since the reload at the end replaces
    // the rows; both are used to put the user back on the same cell.
    const qint64 key = browser_->CurrentKey();
    const int column = dbgvRejDFk->selectedIndex();
    if (!browser_->MayCorrectCurrentLine()) return;
    browser_->RememberOrder();
    browser::LineCorrection correction(core::dmFBDane());
    // The dialog runs only if the line could be opened. Cancel follows in every case, after a save
    // as well as after a dropped edit or a failed opening.
    if (correction.Open(key)) TfmPoprDRFK::Run(correction);
    correction.Cancel();
    LoadLines(key);
    dbgvRejDFk->setSelectedIndex(column);
}

void TfmVRejDFk::BtnSkasujClick() {
    // The lines are not loaded again after a deletion; only the current line display and the
    // totals are brought up to date from the browser.
    browser_->DeleteCurrentLine(core::dmZapis());
    showCurrentRow();
    ShowTotals();
}

void TfmVRejDFk::BitBtn13Click() {
    // The command is a global set before the window is opened by name, as the call passes no
    // arguments.
    core::g().FormCommand = QStringLiteral("WREJFK");
    core::OpenMenuWindow(QStringLiteral("TfmWydrRejNota"));
}

void TfmVRejDFk::BitBtn4Click() {
    core::g().FormCommand = QStringLiteral("WNKS");
    const QString document = currentText("NR_DOWODU");
    data::DataSet& ds = browser_->dataSet();
    // A line counts as having a contractor only when there is a current row and its KOD is above
    // 0. With KOD 0 or an empty list the plain note is opened, even where the formal contractor
    // note is switched on.
    const bool contractor = ds.active() && ds.recNo() >= 0 && ds.value(QStringLiteral("KOD")).toInt() > 0;
    if (core::PrintsFormalContractorNote() && contractor)
        core::OpenMenuWindow(QStringLiteral("TfmQrWydrNotaKS"), {document});
    else
        core::OpenMenuWindow(QStringLiteral("TfmWydrRejNota"), {document});
}

void TfmVRejDFk::BitBtn5Click() {
    const std::optional<bool> byAccount = AskBookingOrderSortByAccount();
    // Tests whether there is an answer, not what it is: an empty optional stops the printout,
    // while an answer of false goes on and prints without sorting by account.
    if (!byAccount) return;
    const printouts::BookingOrderRequest r = browser::DocumentBookingOrder(
        currentText("NR_DOWODU"), *byAccount, cbDrukWewn->isChecked(), cbDrukNrFa->isChecked());
    printouts::PrintBookingOrder(core::dmBazaFB(), schema::dmBazaFBTemp(), r);
}

void TfmVRejDFk::Historiakonta1Click() {
    OpenLineAccountHistory(browser_->dataSet());
}

void TfmVRejDFk::TitleClick(int column) {
    widgets::SortByColumn(browser_->dataSet(), column, *dbgvRejDFk);
}

// Enter in the condition or sort field reloads the list. In the grid it opens the correction only
// outside mode 0 and for a register other than 0, but it is swallowed either way. Escape closes
// the window only from the grid; in the two edits it goes on to the usual handling.
bool TfmVRejDFk::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if ((o == edWarunek || o == edSort) && enter) {
            reloadFromEdits();
            return true;
        }
        if (o == dbgvRejDFk->view()) {
            if (enter) {
                if (mode_ != 0 && browser::RegisterBrowser::RegisterNo() != 0) BtnPoprawClick();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmVRejDFk::closeEvent(QCloseEvent* e) {
    // The two print ticks are stored on closing and read back by the constructor, so they carry
    // over to the next window.
    WriteBookingOrderTicks(*cbDrukWewn, *cbDrukNrFa);
    // With WA_DeleteOnClose Qt deletes the window only later, from the event loop. Forgetting it
    // already here keeps the holder from handing out a window that is closing; the destructor
    // repeats the call for a window destroyed without being closed.
    theTfmVRejDFk().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger
