/*
 * Shows the documents of one register in a grid, with filter, totals, renumbering and the actions
 * on the current document. The rows live in a data set shared through dmFBDane, while the window
 * remembers its own kind and register and writes them back to the globals before work that depends
 * on them. OpenQueryRejZaka is the common way to reopen the list, and it ends in rowChanged, which
 * refreshes the labels, row fields and receipts. Removing, moving and renumbering go through
 * dmZapis and then reopen the list. Other windows are opened by name and often get their document
 * through CurrentInvoicePackage.
 */
#include "registers/windows/fViewRejZak.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/RegisterType.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/DocumentKindNames.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "registers/removal/DocumentRemoval.h"
#include "registers/removal/RegisterMoves.h"
#include "taxid/NipService.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborL.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace registers {

namespace {

// The callback goes through SetButtons, which also puts this window's kind and register back into
// the globals and asks anew whether the register is locked.
core::SingleWindow<TfmViewRejZak>& theTfmViewRejZak() {
    static core::SingleWindow<TfmViewRejZak> w(
        core::SingleWindowOptions{true, true, false,
                                  [] {
                                      if (TfmViewRejZak* v = TfmViewRejZak::instance()) v->SetButtons();
                                  },
                                  true});
    return w;
}

// The data set belongs to the data module, not to the window, so it must not be closed or deleted
// as if it were the window's own.
data::DataSet& list() {
    return core::dmFBDane().QueryRejZak();
}

// A closed set, a column the query does not deliver and a missing current row give the same empty
// string, so callers can ask for a field without testing first.
QString rowText(const char* field) {
    const data::DataSet& ds = list();
    const QString name = QString::fromLatin1(field);
    return ds.active() && ds.fieldIndex(name) >= 0 && ds.recNo() >= 0 ? ds.value(name).toString().trimmed()
                                                                      : QString();
}

// Gives 0 in the cases where rowText gives an empty string. A 0 can therefore mean that there is
// no row at all, not just a stored zero.
int rowInt(const char* field) {
    const data::DataSet& ds = list();
    const QString name = QString::fromLatin1(field);
    return ds.active() && ds.fieldIndex(name) >= 0 && ds.recNo() >= 0
               ? static_cast<int>(ds.value(name).toInt())
               : 0;
}

} // namespace

TfmViewRejZak::TfmViewRejZak(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmViewRejZak"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Przegladanie faktur w rejestrze"));
    // Taken from the globals once, here; afterwards the two members lead and restoreGlobals copies
    // them the other way. They must be set before the document kinds are listed, since these
    // depend on kind_.
    kind_ = core::g().RegisterKind;
    register_ = core::g().ActiveRegister;
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnRej_ = widgets::button(this, QStringLiteral("&REJ"), "btnRej");
    lbNazwa_ = new QLabel(this);
    lbNazwa_->setObjectName(QStringLiteral("lbNazwa"));
    lbNip_ = new QLabel(this);
    lbNip_->setObjectName(QStringLiteral("lbNip"));
    cbRodzaj_ = new QComboBox(this);
    cbRodzaj_->setObjectName(QStringLiteral("cbRodzaj"));
    const bool pzToFk = core::ParamStore().ReadBool(QStringLiteral("PztyDoFk"), false, core::ScopeGlobal);
    cbRodzaj_->addItems(DocumentKindChoices(kind_, pzToFk));
    cbWszystkie_ = new QCheckBox(QStringLiteral("Pokaż faktury ze wszystkich rejestrów"), this);
    cbWszystkie_->setObjectName(QStringLiteral("cbWszystkie"));
    btnOdswiez_ = widgets::button(this, QStringLiteral("Odswież"), "btnOdswiez");
    top->addWidget(btnRej_);
    top->addWidget(lbNazwa_, 1);
    top->addWidget(lbNip_, 1);
    top->addWidget(cbRodzaj_);
    top->addWidget(cbWszystkie_);
    top->addWidget(btnOdswiez_);
    layout->addLayout(top);

    auto* filter = new QHBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("FILTR: "), this);
    cbOperator_ = new QComboBox(this);
    cbOperator_->setObjectName(QStringLiteral("cbOperator"));
    cbOperator_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"),
                           QStringLiteral(">="), QStringLiteral("<=")});
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    // The filter lets Enter in this field apply the filter text; the same eventFilter also serves
    // the grid's view, installed further down.
    edFiltr_->installEventFilter(this);
    lbRodzaj_ = new QLabel(this);
    lbRodzaj_->setObjectName(QStringLiteral("lbRodzaj"));
    lbStatus_ = new QLabel(this);
    lbStatus_->setObjectName(QStringLiteral("lbStatus"));
    filter->addWidget(lbFiltr_);
    filter->addWidget(cbOperator_);
    filter->addWidget(edFiltr_, 1);
    filter->addWidget(lbRodzaj_);
    filter->addWidget(lbStatus_);
    layout->addLayout(filter);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    // receiptsGrid_ and receipts_ are created together in this branch, which is why showReceipts
    // and closeEvent test the grid pointer and then use both.
    if (core::ShowsReceiptDocumentLinks()) {
        // The receipt documents of the current purchase document beside the list.
        auto* split = new QHBoxLayout;
        split->addWidget(grid_, 4);
        receiptsGrid_ = new widgets::DBGrid(this);
        receiptsGrid_->setObjectName(QStringLiteral("DBGrid2"));
        receiptsGrid_->setReadOnly(true);
        split->addWidget(receiptsGrid_, 1);
        layout->addLayout(split, 1);
        receipts_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    } else {
        layout->addWidget(grid_, 1);
    }

    // What the row holds beyond the grid's width, read-only.
    auto* fields = new QGridLayout;
    const std::pair<const char*, const char*> shown[] = {
        {"Miejscowość", "MIEJSCE"}, {"Ulica", "ULICA"},
        {"Nazwa", "NAZWA"},         {"NIP", "NIP"},
        {"Treść", "TRESC"},         {"Forma zapłaty", "OPIS"},
        {"Termin", "TERM_ZAPL"},    {"Kto potw.", "KTO_POTW"},
        {"JPK", "PROC_JPK"},        {"GTU", "GTU"}};
    int at = 0;
    for (const auto& [caption, column] : shown) {
        auto* e = new widgets::DBEdit(this);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(column));
        e->setReadOnly(true);
        // The column name travels with the edit as a property; rowChanged binds the field by it
        // and rowField searches by it.
        e->setProperty("column", QString::fromLatin1(column));
        rowFields_ << e;
        // Five caption and edit pairs fill a grid row. The pair at index 3, NIP, lands in row 0,
        // columns 6 and 7; index 5, OPIS, starts row 1 at column 0.
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), at / 5, (at % 5) * 2);
        fields->addWidget(e, at / 5, (at % 5) * 2 + 1);
        ++at;
    }
    layout->addLayout(fields);

    totalsPanel_ = new QWidget(this);
    totalsPanel_->setObjectName(QStringLiteral("PanelSumy"));
    auto* totalsLayout = new QVBoxLayout(totalsPanel_);
    totalsLayout->addWidget(new QLabel(QStringLiteral("Sumy zbiorcze rejestru"), totalsPanel_));
    totals_ = new QTableWidget(0, 3, totalsPanel_);
    totals_->setHorizontalHeaderLabels(
        {QString(), QStringLiteral(" Podstawa "), QStringLiteral("Kwota podatku")});
    totalsLayout->addWidget(totals_);
    auto* btnZamknijSumy = widgets::button(totalsPanel_, QStringLiteral("Zamknij okno"), "btnZamknijSumy");
    totalsLayout->addWidget(btnZamknijSumy);
    totalsPanel_->hide();
    layout->addWidget(totalsPanel_);

    auto* buttons = new QHBoxLayout;
    btnPodglad_ = widgets::button(this, QStringLiteral("&Podgląd,poprawianie"), "btnPodglad");
    btnNowa_ = widgets::button(this, QStringLiteral("&Nowa faktura"), "btnNowa");
    btnKasuj_ = widgets::button(this, QStringLiteral("&Kasuj fakture"), "btnKasuj");
    btnAnuluj_ = widgets::button(this, QStringLiteral("&Anuluj fakturę"), "btnAnuluj");
    btnPrzenies_ =
        widgets::button(this, QStringLiteral("Przenieś fakture do innego rejestru"), "btnPrzenies");
    btnRenumeracja_ = widgets::button(this, QStringLiteral("Renumeracja LP"), "btnRenumeracja");
    btnSumy_ = widgets::button(this, QStringLiteral("Su&My rejestru"), "btnSumy");
    btnDrukujFakture_ = widgets::button(this, QStringLiteral("&Drukuj fakturę"), "btnDrukujFakture");
    btnDrukDekr_ = widgets::button(this, QStringLiteral("Druk.dekr"), "btnDrukDekr");
    btnTestFaktur_ = widgets::button(this, QStringLiteral("Test faktur"), "btnTestFaktur");
    for (QPushButton* b : {btnPodglad_, btnNowa_, btnKasuj_, btnAnuluj_, btnPrzenies_, btnRenumeracja_,
                           btnSumy_, btnDrukujFakture_, btnDrukDekr_, btnTestFaktur_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    renumberPanel_ = new QGroupBox(QStringLiteral("Jak renumerować"), this);
    renumberPanel_->setObjectName(QStringLiteral("RenumberPanel"));
    auto* renumberLayout = new QVBoxLayout(renumberPanel_);
    // The order of the captions matters: StartRenumbering casts the index of the checked button to
    // RenumberOrder. A caption added or moved here needs the same change in that enumeration.
    for (const char* caption : {"Przenumerować wg daty faktury", "Przenumerować wg daty wystaw.faktury",
                                "Przenumerować wg daty księgowania", "Przenumerować wg nr dok.(wewn)",
                                "Zlikwidować luki w numeracji"}) {
        auto* rb = new QRadioButton(QString::fromUtf8(caption), renumberPanel_);
        rbRenumeracja_.append(rb);
        renumberLayout->addWidget(rb);
    }
    // One button is checked from the start, and radio buttons with a common parent cannot be
    // unchecked by a click, so StartRenumbering finds a choice.
    rbRenumeracja_.first()->setChecked(true);
    cbOdzielne_ = new QCheckBox(QStringLiteral("Odzielne lp dla faktur,korekt,paragonów"), renumberPanel_);
    cbOdzielne_->setChecked(true);
    renumberLayout->addWidget(cbOdzielne_);
    auto* renumberButtons = new QHBoxLayout;
    auto* btnStart =
        widgets::button(renumberPanel_, QStringLiteral("Start renumeracji"), "btnStartRenumeracji");
    auto* btnRezygnacja = widgets::button(renumberPanel_, QStringLiteral("Rezygnacja"), "btnRezygnacja");
    // Qt fires the shortcut while the button is visible, so with the panel hidden Escape is free
    // again to close the window from the grid.
    btnRezygnacja->setShortcut(QKeySequence(Qt::Key_Escape));
    renumberButtons->addWidget(btnStart);
    renumberButtons->addWidget(btnRezygnacja);
    renumberLayout->addLayout(renumberButtons);
    renumberPanel_->hide();
    layout->addWidget(renumberPanel_);
    connect(btnStart, &QPushButton::clicked, this, &TfmViewRejZak::StartRenumbering);
    connect(btnRezygnacja, &QPushButton::clicked, renumberPanel_, &QWidget::hide);
    connect(btnKasuj_, &QPushButton::clicked, this, [this] { RemoveInvoice(false); });
    connect(btnAnuluj_, &QPushButton::clicked, this, [this] { RemoveInvoice(true); });
    connect(btnPrzenies_, &QPushButton::clicked, this, &TfmViewRejZak::MoveInvoice);
    connect(btnRenumeracja_, &QPushButton::clicked, this, &TfmViewRejZak::ShowRenumberPanel);
    connect(btnTestFaktur_, &QPushButton::clicked, this, &TfmViewRejZak::TestInvoices);

    connect(btnRej_, &QPushButton::clicked, this, [this] {
        if (ui::ChooseRegister(kind_) < 0) return;
        // Must come before OpenQueryRejZaka, which starts with restoreGlobals and would otherwise
        // put the old register back over the one just chosen. A negative answer leaves before this
        // point with the window unchanged.
        register_ = core::g().ActiveRegister;
        btnRej_->setText(register_);
        lbNazwa_->setText(core::RegisterName(register_.toInt()));
        OpenQueryRejZaka();
        PrepareRegister(1);
        setPrintButtons();
        SetButtons();
    });
    connect(btnOdswiez_, &QPushButton::clicked, this, &TfmViewRejZak::Refresh);
    // Connected after the combo box was filled, so adding the choices does not open the list
    // before the grid is ready.
    connect(cbRodzaj_, &QComboBox::currentIndexChanged, this, [this] { OpenQueryRejZaka(); });
    connect(cbWszystkie_, &QCheckBox::toggled, this, [this] {
        OpenQueryRejZaka();
        // Showing the documents of several registers at once disables the actions that need one
        // register, so the buttons have to follow the check box.
        SetButtons();
    });
    connect(btnPodglad_, &QPushButton::clicked, this, &TfmViewRejZak::View);
    connect(btnNowa_, &QPushButton::clicked, this, &TfmViewRejZak::NewInvoice);
    connect(btnSumy_, &QPushButton::clicked, this, &TfmViewRejZak::ShowTotals);
    connect(btnZamknijSumy, &QPushButton::clicked, totalsPanel_, &QWidget::hide);
    connect(btnDrukujFakture_, &QPushButton::clicked, this, [] {
        core::OpenMenuWindow(QStringLiteral("PrintInvoice"), {rowInt("NR_PACZKI"), core::g().RegisterKind});
    });
    connect(btnDrukDekr_, &QPushButton::clicked, this, [] {
        if (!core::interaction().confirm(QStringLiteral("Wydrukować dekrety to faktury ?"))) return;
        // The question comes first, so a refusal leaves CurrentInvoicePackage as it was.
        core::g().CurrentInvoicePackage = rowInt("NR_PACZKI");
        PrintDocumentDecree(core::g().CurrentInvoicePackage);
    });
    // Bound to the mouse click and not to the change of row, so moving through the list with the
    // arrow keys does not call the NIP service.
    connect(grid_->view(), &QTableView::clicked, this, &TfmViewRejZak::ShowNipStatus);
    // The sender outlives the window; passing this as context makes Qt drop the connection when
    // the window is destroyed, so the lambda cannot run on a dead object.
    connect(&list(), &data::DataSet::currentChanged, this, [this] { rowChanged(); });
    grid_->view()->installEventFilter(this);

    PrepareRegister(1);
    btnRej_->setText(register_);
    lbNazwa_->setText(core::RegisterName(register_.toInt()));
    setPrintButtons();
    grid_->setDataSet(&list());
    // Cancelled rows in red, rows not yet in the ledger in blue.
    grid_->model()->setRowTextColor([](const data::DataSet& d, int r) {
        // The columns are looked up by name for the row being painted, since a query need not
        // deliver them; a missing one skips its rule. Cancellation is tested first: a row with
        // ANUL 1 and an empty ROKMCFK is red, not blue.
        const int anul = d.fieldIndex(QStringLiteral("ANUL"));
        if (anul >= 0 && d.valueAt(r, anul).toInt() == 1) return QColor(Qt::red);
        const int fk = d.fieldIndex(QStringLiteral("ROKMCFK"));
        if (fk >= 0 && d.valueAt(r, fk).toString().trimmed().isEmpty()) return QColor(Qt::blue);
        // An invalid colour means no colour of its own for the row.
        return QColor();
    });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            // Sorting works on the shared data set, so the new order is seen by whatever else
            // reads the list.
            widgets::ToggleSortByColumn(list(), column, true, *grid_);
        } catch (const std::exception&) {
            // As every opening of the list: a failure leaves it as it was.
        }
    });
    buildPopup();
    // Opened last, when labels, row fields, grid and receipts exist, because rowChanged at its end
    // writes to them.
    OpenQueryRejZaka();
    SetButtons();
    // The test for more than 3 columns guarantees that index 3 exists. A selected column is needed
    // from the start because ApplyFilter and ColumnSum work on the selected field.
    if (grid_->columnCount() > 3) grid_->setSelectedIndex(3);
}

// Entries that depend on another window are disabled here when that window is not registered. This
// is decided once, while the menu is built, so a window must be registered before this one is
// created.
void TfmViewRejZak::buildPopup() {
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Suma kolumny"), this, &TfmViewRejZak::ColumnSum)
        ->setObjectName(QStringLiteral("SumaKolumny"));
    notes_ = popup_->addMenu(QStringLiteral("Nota korygująca"));
    notes_->setObjectName(QStringLiteral("NotaKorygujaca"));
    // A submenu is hidden through its action; setVisible on the QMenu itself would open or close
    // the popup instead.
    notes_->menuAction()->setVisible(core::UsesCorrectionNotes());
    // The notes and the address data are windows of their own, opened by name when present.
    notes_->addAction(QStringLiteral("Wprowadzanie noty"), this, &TfmViewRejZak::EnterCorrectionNote)
        ->setEnabled(core::MenuWindowExists(QStringLiteral("TfmNotaDavUz")));
    notes_->addAction(QStringLiteral("Przeglądanie not"), this, &TfmViewRejZak::BrowseCorrectionNotes)
        ->setEnabled(core::MenuWindowExists(QStringLiteral("TfmViewNotaDavUz")));
    QAction* address =
        popup_->addAction(QStringLiteral("Dane adresowe faktury"), this, &TfmViewRejZak::EditAddressData);
    address->setObjectName(QStringLiteral("DaneAdresowe"));
    address->setEnabled(core::MenuWindowExists(QStringLiteral("TfmDaneAdresoweFaktury")));
    popup_->addAction(QStringLiteral("Test DATA_POP->MC.REJ VAT"), this, &TfmViewRejZak::PostingMonthTest)
        ->setObjectName(QStringLiteral("TestDataPop"));
    popup_->addAction(QStringLiteral("Zmiana nr LP"), this, &TfmViewRejZak::ChangePosition)
        ->setObjectName(QStringLiteral("ZmianaLP"));
    popup_->addAction(QStringLiteral("VAT_NP inny niż 23%"), this, &TfmViewRejZak::FixVatNp)
        ->setObjectName(QStringLiteral("VatNp"));
    popup_->addAction(QStringLiteral("NETTO=BRUTTO"), this, &TfmViewRejZak::SetNetToGross)
        ->setObjectName(QStringLiteral("NettoBrutto"));
    grid_->setPopupMenu(popup_);
}

// Compares without regard to case and returns null for a column that has no field under the grid,
// so the result must be tested.
widgets::DBEdit* TfmViewRejZak::rowField(const QString& column) const {
    for (widgets::DBEdit* e : rowFields_)
        if (e->property("column").toString().compare(column, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

void TfmViewRejZak::ColumnSum() {
    ui::ShowColumnSum(list(), grid_->selectedField());
}

void TfmViewRejZak::EnterCorrectionNote() {
    core::g().CurrentInvoicePackage = rowInt("NR_PACZKI");
    core::OpenMenuWindow(QStringLiteral("TfmNotaDavUz"));
}

void TfmViewRejZak::BrowseCorrectionNotes() {
    // Zero makes the list of notes open without looking for a package, since LoadNoteList there
    // positions on values above 0.
    core::g().CurrentInvoicePackage = 0;
    core::OpenMenuWindow(QStringLiteral("TfmViewNotaDavUz"));
}

void TfmViewRejZak::EditAddressData() {
    // Kept in a local variable because the window opened next may change the global; the list is
    // then reopened on this same document.
    const int package = rowInt("NR_PACZKI");
    core::g().CurrentInvoicePackage = package;
    core::OpenMenuWindow(QStringLiteral("TfmDaneAdresoweFaktury"));
    OpenQueryRejZaka(package);
}

void TfmViewRejZak::PostingMonthTest() {
    // The statement gets the window's own register as REJ and the active period as ROKMC; the
    // globals are put back first so that both belong to this window's view.
    restoreGlobals();
    ui::ShowStatement(
        PostingMonthTestSql(),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("REJ"), register_.toInt()}},
        QStringLiteral("Test DATA_POP->MC.REJ VAT"), {});
}

// Does nothing when the receipts grid was not created. The grid is detached before its list is
// reopened, so it does not read the set while the rows are being replaced. With no current
// document the package passed is 0.
void TfmViewRejZak::showReceipts() {
    if (!receiptsGrid_) return;
    receiptsGrid_->setDataSet(nullptr);
    // Each open is a fresh view of the links; as the list itself, a failure
    // leaves the grid empty.
    OpenReceiptLinks(*receipts_, rowInt("NR_PACZKI"));
    receiptsGrid_->setDataSet(&receipts_->dataSet());
}

// Defined here, where OwnedList is a complete type, as the owning pointer needs to delete it.
TfmViewRejZak::~TfmViewRejZak() = default;

TfmViewRejZak* TfmViewRejZak::Pokaz() {
    return theTfmViewRejZak().show([] { return new TfmViewRejZak; });
}

TfmViewRejZak* TfmViewRejZak::instance() {
    return theTfmViewRejZak().instance();
}

// Other windows and ChooseRegister write to these same globals, so methods that read them
// directly, or call code that does, start here. Whoever changes the window's register must set
// register_ first, or this call undoes the change.
void TfmViewRejZak::restoreGlobals() {
    core::g().RegisterKind = kind_;
    core::g().ActiveRegister = register_;
}

void TfmViewRejZak::setPrintButtons() {
    const bool sales = kind_.trimmed() == u"S";
    // The register type is asked for purchases alone and when the card files are loaded; otherwise
    // the register counts as no import register. As the answer depends on the register, the method
    // runs again after a new one is chosen.
    const bool imports = !sales && masterdata::hasDmFBKartoteki() &&
                         core::RegisterType(masterdata::dmFBKartoteki().RegisterField(register_.toInt(),
                                                                                      QStringLiteral("TYP")))
                             .imports();
    // Sales and import registers each have their own setting. For kind S the import setting plays
    // no part, and for a purchase register that is not an import one the button stays hidden.
    btnDrukujFakture_->setVisible((sales && core::PrintsInvoicesFromRegister()) ||
                                  (imports && core::PrintsImportInvoicesFromRegister()));
    btnDrukDekr_->setVisible(core::PrintsDecreesFromRegister());
    // The decree printout opens when its window is there.
    btnDrukDekr_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmQRWydrPK")));
}

// Combines the view of all registers, the user's rights and the lock on the register. For example,
// with right P_104 in a locked register, moving stays enabled while deleting and cancelling are
// disabled. Viewing and totals depend on the check box alone.
void TfmViewRejZak::SetButtons() {
    restoreGlobals();
    const bool all = cbWszystkie_->isChecked();
    const bool locked = core::dmBazaFB().IsRegisterLocked(register_.toInt());
    const bool mayRemove = core::UserRightGranted(QStringLiteral("P_104"));
    btnPrzenies_->setEnabled(!all && mayRemove);
    btnKasuj_->setEnabled(!all && mayRemove && !locked);
    btnAnuluj_->setEnabled(!all && mayRemove && !locked);
    btnRenumeracja_->setEnabled(!all && core::UserRightGranted(QStringLiteral("P_103")) && !locked);
    btnNowa_->setEnabled(!all && core::UserRightGranted(QStringLiteral("P_113")) && !locked);
    btnPodglad_->setEnabled(!all);
    btnSumy_->setEnabled(!all);
}

// The request is built from the globals, so they are restored before it is made. The package is
// the document to return to; without a useful one callers leave it out. When opening fails, the
// query text is not written and no column is selected, but the row display is still refreshed.
void TfmViewRejZak::OpenQueryRejZaka(int package) {
    restoreGlobals();
    RegisterListRequest r = RegisterListRequest::current();
    r.allRegisters = cbWszystkie_->isChecked();
    r.documentKind = cbRodzaj_->currentText();
    // A typed filter holds for this one opening only.
    r.filter = pendingFilter_;
    // Cleared before opening, so the filter is spent even if the opening fails.
    pendingFilter_ = {};
    setCursor(Qt::WaitCursor);
    const bool opened = OpenRegisterList(core::dmFBDane(), r, package);
    unsetCursor();
    if (opened && core::g().IsAdministrator) {
        // Administrators get the text of the query just run in rr.sql. A failed write brings a
        // message and does not affect the opened list.
        const QString failure = WriteQueryText(QStringLiteral("rr.sql"), RegisterListSql(r).join(u'\n'));
        if (!failure.isEmpty())
            core::interaction().message(QStringLiteral("Nie można zapisać pliku rr.sql: ") + failure);
    }
    // Puts the selection back on the column last filtered by, if the reopened list still has that
    // many columns.
    if (opened && filterColumn_ >= 0 && filterColumn_ < grid_->columnCount())
        grid_->setSelectedIndex(filterColumn_);
    // Called outright and not left to currentChanged, so the labels are also cleared when the list
    // is closed or empty.
    rowChanged();
}

void TfmViewRejZak::ApplyFilter() {
    const QString field = grid_->selectedField();
    data::DataSet& ds = list();
    const int i = ds.fieldIndex(field);
    // The field kind decides how the typed value is put into the condition; a column unknown to
    // the data set is treated as text.
    const data::FieldKind kind = i >= 0 ? ds.field(i).kind : data::FieldKind::String;
    // Set before the reopening, which consumes it. Field, kind and operator are read now, while
    // the old list with its selected column is still there.
    pendingFilter_ = RegisterListFilter(field, kind, edFiltr_->text(), cbOperator_->currentText());
    filterColumn_ = grid_->selectedIndex();
    lbFiltr_->setText(QStringLiteral("FILTR: ") + field);
    OpenQueryRejZaka();
}

// Also the way to drop a filter: pendingFilter_ was spent by the opening that used it, so this one
// runs without it.
void TfmViewRejZak::Refresh() {
    OpenQueryRejZaka();
}

// Enter in the grid comes here without passing the button, so the check box and the empty list are
// tested again. Both RF 1 and FV 111 are needed for the first refusal; a cancelled document is
// refused by the second. The argument 1 opens the existing document, where NewInvoice passes 0.
void TfmViewRejZak::View() {
    if (cbWszystkie_->isChecked() || list().isEmpty()) return;
    if (rowInt("RF") == 1 && rowInt("FV") == 111) {
        core::interaction().message(QStringLiteral("TEGO DOKUMENTU NIE MOŻNA EDYTOWAĆ"));
        return;
    }
    if (rowInt("ANUL") == 1) {
        core::interaction().message(QStringLiteral("TEN DOKUMENT JEST ANULOWANY !"));
        return;
    }
    core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {1});
}

void TfmViewRejZak::NewInvoice() {
    // The Insert key gets here even when the button is disabled, so its state is tested as well;
    // it carries the right P_113 and the lock worked out by SetButtons.
    if (cbWszystkie_->isChecked() || !btnNowa_->isEnabled()) return;
    if (core::ClosedMonthWarning()) return;
    core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {0});
}

// The sums are computed at the click and are not refreshed when the list changes; pressing the
// button again brings them up to date.
void TfmViewRejZak::ShowTotals() {
    if (cbWszystkie_->isChecked()) return;
    const QList<TotalsRow> rows = RegisterTotals(core::dmBazaFB().IBDatabaseZORV(), kind_, register_.toInt(),
                                                 core::ActivePeriod(), core::IsNewVatRatesPeriod());
    if (core::g().IsAdministrator) WriteQueryText(QStringLiteral("sumRej.sql"), RegisterTotalsSql(kind_));
    // The rows must exist before setItem, which does not store an item outside the table. The
    // table owns the items and deletes the former ones when they are replaced.
    totals_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        totals_->setItem(i, 0, new QTableWidgetItem(rows[i].title));
        totals_->setItem(i, 1, new QTableWidgetItem(rows[i].base));
        totals_->setItem(i, 2, new QTableWidgetItem(rows[i].tax));
    }
    totalsPanel_->show();
}

void TfmViewRejZak::ShowNipStatus() {
    if (core::SkipsTaxpayerStatusOnClick()) return;
    const QString nip = rowText("NIP");
    // A number of up to four characters, an empty one included, is not sent: 1234 stops here,
    // 12345 goes to the service.
    if (nip.size() <= 4) return;
    try {
        const QString answer = taxid::CallNipService(nip, QStringLiteral("iCZYNNY")).trimmed();
        // An empty answer still shows the number itself, so the label belongs to the row that was
        // clicked.
        lbNip_->setText(answer.isEmpty() ? QStringLiteral("NIP: ") + nip : answer);
    } catch (const std::exception&) {
        // The status is a hint only: a failed call leaves the label as it was.
    }
}

void TfmViewRejZak::rowChanged() {
    data::DataSet& ds = list();
    // Fields already bound to the open list follow its rows by themselves; binding is repeated
    // when a field has another data set or the list is closed.
    for (widgets::DBEdit* e : rowFields_)
        if (e->dataSet() != &ds || !ds.active()) e->setDataField(&ds, e->property("column").toString());
    // Stands before the early return so that the receipts of the former document do not remain
    // beside a list without a current row.
    showReceipts();
    if (!ds.active() || ds.recNo() < 0) {
        lbRodzaj_->clear();
        lbStatus_->clear();
        return;
    }
    lbRodzaj_->setText(
        core::DocumentKindName(rowInt("FV"), rowInt("FANO"), rowInt("STATUS_UE"), rowText("PROC_JPK")));
    // Cancellation takes precedence over the stored status, and no lookup is made for it.
    // Otherwise the status table is opened at first need and searched by STATUS; a code it does
    // not hold gives an empty label.
    if (rowInt("ANUL") == 1) {
        lbStatus_->setText(QStringLiteral("ANULOWANO"));
    } else if (masterdata::hasDmFBKartoteki()) {
        masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
        data::DataSet& statuses = md.dataset(QStringLiteral("tblStatFa"));
        if (!statuses.active()) md.Open(QStringLiteral("tblStatFa"));
        lbStatus_->setText(statuses.locate(QStringLiteral("STATUS"), {fb::Value(rowText("STATUS"))})
                               ? statuses.value(QStringLiteral("OPIS")).toString().trimmed()
                               : QString());
    }
}

void TfmViewRejZak::closeEvent(QCloseEvent* e) {
    totalsPanel_->hide();
    if (receiptsGrid_) {
        // The grid lets go of the data set before the receipts are closed. A later rowChanged
        // opens and attaches them again through showReceipts.
        receiptsGrid_->setDataSet(nullptr);
        receipts_->close();
    }
    QWidget::closeEvent(e);
}

// Serves the filter field and the grid's view. F2 leads to the filter field from either of them,
// while Insert and Escape act in the grid alone, so Escape in the filter field does not close the
// window. Returning true keeps the key from the widget; other keys and events pass on.
bool TfmViewRejZak::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_F2) {
        edFiltr_->setFocus();
        return true;
    }
    if (o == edFiltr_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ApplyFilter();
        return true;
    }
    if (o == grid_->view()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            View();
            return true;
        }
        if (key == Qt::Key_Insert) {
            NewInvoice();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

namespace {
// Copies what the removal functions need out of the current row, so the result stays usable after
// the cursor moves or the list is reopened. The caller must make sure that there is a current row.
removal::RegisterDocument currentDocument(const QString& kind) {
    return removal::RegisterDocument::FromRow(list(), kind);
}
} // namespace

// One path for deleting and cancelling; the flag picks just the mode. The document is taken from
// the row before the cursor is moved to look for a neighbour.
void TfmViewRejZak::RemoveInvoice(bool cancel) {
    restoreGlobals();
    data::DataSet& ds = list();
    if (!ds.active() || ds.recNo() < 0 || !core::hasDmZapis()) return;
    const removal::RegisterDocument doc = currentDocument(kind_);
    // The row that follows the document (the one before it when it is the last) stays current.
    int stay = 0;
    const int at = ds.recNo();
    // With five rows, position 2 gives the package of row 3; position 4 has no successor, so row 3
    // is taken. A single row has no neighbour and stay remains 0.
    if (ds.moveTo(at + 1) || (at > 0 && ds.moveTo(at - 1))) stay = rowInt("NR_PACZKI");
    // Back to the document itself, so the list stands on the row being removed while the removal
    // runs.
    ds.moveTo(at);
    removal::RemoveDocument(core::dmZapis(), doc,
                            cancel ? removal::RemovalMode::Cancel : removal::RemovalMode::Remove);
    // Reopened without asking how the removal ended, so the grid shows the database's state even
    // if nothing was removed.
    OpenQueryRejZaka(stay);
}

void TfmViewRejZak::MoveInvoice() {
    restoreGlobals();
    if (!list().active() || list().recNo() < 0 || !core::hasDmZapis()) return;
    // Taken before the choice of register, while the globals and the cursor still belong to this
    // document.
    const removal::RegisterDocument doc = currentDocument(kind_);
    const int chosen = ui::ChooseRegister(kind_);
    // ChooseRegister leaves its choice in the global, which the next line overwrites, so the
    // target must be read in between. The globals are restored after a cancelled choice too,
    // before the method returns.
    const int target = core::g().ActiveRegister.toInt();
    restoreGlobals(); // the browser stays on its own register
    if (chosen < 0) return;
    removal::MoveDocument(core::dmZapis(), doc, target, list());
    OpenQueryRejZaka();
}

void TfmViewRejZak::ShowRenumberPanel() {
    rbRenumeracja_.first()->setText(QStringLiteral("Przenumerować wg daty faktury"));
    renumberPanel_->show();
}

void TfmViewRejZak::StartRenumbering() {
    restoreGlobals();
    // Hidden before the work begins, so the panel is gone even when there is no dmZapis and
    // nothing is renumbered.
    renumberPanel_->hide();
    if (!core::hasDmZapis()) return;
    removal::RenumberRequest r;
    r.kind = kind_;
    r.registerNo = register_.toInt();
    r.period = core::ActivePeriod();
    r.year = core::GetActiveYear();
    r.separate = cbOdzielne_->isChecked();
    r.pzToFk = core::ParamStore().ReadBool(QStringLiteral("PztyDoFk"), false, core::ScopeGlobal);
    // The button index is the order itself: with the third one checked, by posting date, i is 2
    // and the request gets the enumerator of value 2.
    for (int i = 0; i < rbRenumeracja_.size(); ++i)
        if (rbRenumeracja_.at(i)->isChecked()) r.order = static_cast<removal::RenumberOrder>(i);
    removal::Renumber(core::dmZapis(), r);
    OpenQueryRejZaka();
}

void TfmViewRejZak::ChangePosition() {
    restoreGlobals();
    if (!list().active() || list().recNo() < 0 || !core::hasDmZapis()) return;
    const removal::RegisterDocument doc = currentDocument(kind_);
    // The list is reopened on the same document, and just when the change was made; a refusal
    // keeps the rows and the cursor.
    if (removal::ChangePosition(core::dmZapis(), doc)) OpenQueryRejZaka(doc.package);
}

void TfmViewRejZak::FixVatNp() {
    restoreGlobals();
    if (!list().active() || list().recNo() < 0 || !core::hasDmZapis()) return;
    // Works on the current document and does not reopen the list; Refresh does that on demand.
    // SetNetToGross behaves the same way.
    removal::FixVatNp(core::dmZapis(), currentDocument(kind_));
}

void TfmViewRejZak::SetNetToGross() {
    restoreGlobals();
    if (!list().active() || list().recNo() < 0 || !core::hasDmZapis()) return;
    removal::SetNetToGross(core::dmZapis(), currentDocument(kind_));
}

void TfmViewRejZak::TestInvoices() {
    const auto answer = core::interaction().inputBox(
        QStringLiteral("Jaki test wybierasz?"),
        QStringLiteral("1:brakujące faktury  2: Zdublowane faktury 3:Test Wartosci"), QStringLiteral("1"));
    // A closed question has no value and ends here. An answer other than exactly 1, 2 or 3 leaves
    // mode empty and ends a few lines below without a message.
    if (!answer) return;
    QString mode;
    if (*answer == u"1") mode = QStringLiteral("VREJSPRZ");
    if (*answer == u"2") mode = QStringLiteral("ZDUBLFA");
    if (*answer == u"3") mode = QStringLiteral("TESTWARTOSCI");
    if (mode.isEmpty()) return;
    // The chosen test travels in the global FormCommand, since the window is opened without
    // arguments, so it has to be set before the call.
    core::g().FormCommand = mode;
    core::OpenMenuWindow(QStringLiteral("TfmDiagKasa"));
}

} // namespace registers
