/*
 * Turns ticked conditions into a query, shows the resulting payment rows in a grid and offers to
 * correct, add or delete a row. choice() gathers the conditions and ShowInvoices() opens list_
 * with them; the row label, search, sorting, print and export then all work on that one data set.
 * An edit begins in Correct() or AddInvoice(), which set adding_ and edited_ and fill the panel.
 * SaveEdit() reads the panel back and uses adding_ to choose between a new row and a correction. A
 * successful save runs the query again, so the row has to be located anew.
 */
#include "payments/windows/fViewZaplaty.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/windows/fKontrahent.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/DBSzukanie.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace payments {

namespace {

// The holder is built on first use and shared by instance() and Pokaz(), so both speak of the same
// window.
core::SingleWindow<TfmViewZaplaty>& theTfmViewZaplaty() {
    static core::SingleWindow<TfmViewZaplaty> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = false, .maximizeWhenActivated = true, .activated = {}});
    return w;
}

// Spaces are taken out before parsing, so "1 234" is read as 1234. Text that is empty or does not
// parse gives a default Decimal and no error, so a caller that must tell the two apart needs the
// raw text as well.
core::Decimal decimalOf(const QLineEdit* e) {
    return core::Decimal::parse(e->text().trimmed().remove(u' ')).value_or(core::Decimal());
}

QString decimalText(const core::Decimal& d) {
    return d.toString();
}

// The parent is also the context object of the connection, so Qt drops the connection when the
// parent is destroyed and the handler cannot run on a dead window.
template <class F>
QPushButton* pushButtonFViewZaplaty(QWidget* parent, const QString& caption, const char* name, F clicked) {
    QPushButton* b = widgets::button(parent, caption, name);
    QObject::connect(b, &QPushButton::clicked, parent, clicked);
    return b;
}

// toInt() gives 0 for empty, malformed or overflowing text: "12" gives 12, but "12a" gives 0. In
// the panel 0 therefore also means that no number was entered.
int intOf(const QLineEdit* e) {
    return e->text().trimmed().toInt();
}

const QString kHelp = QStringLiteral(
    "Znaczenie pola ROBR:\n1: Zakup\n2: Sprzedaz\n\nZnaczenie pola FANO\n0: zwykla faktura\n2: Korekta\n"
    "5: Przedpłata\n6: Nota potrąceniowa\n\n7: Odsetki\n\nZnaczenie pola WSK w raportach kasowych\n"
    "0: Wplata/wypłata za jedną fakturę\n3: Wplata/wypłata za kilka faktur\n5: Suma wpłat ( nie wchodzi na "
    "konta FK)\n1: Dodatkowy dekret ( nie wchodzi do stanu\nkasy)");

} // namespace

TfmViewZaplaty* TfmViewZaplaty::instance() {
    return theTfmViewZaplaty().instance();
}

void TfmViewZaplaty::Pokaz() {
    theTfmViewZaplaty().show([] { return new TfmViewZaplaty; });
}

// list_ gets its database before the body runs, because the grid and the row label are tied to its
// data set further down. The constructor does not call ShowInvoices(); the conditions are only
// prepared here.
TfmViewZaplaty::TfmViewZaplaty() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmViewZaplaty"));
    setWindowTitle(QStringLiteral("PRZEGLĄDANIE ZBIORU ZAPŁAT"));
    auto* main = new QVBoxLayout(this);

    // ---- the selection panel ----
    auto* top = new QHBoxLayout;
    main->addLayout(top);
    // The position in this list goes into choice() as kind: 0 for both kinds, 1 for Zakup, 2 for
    // Sprzedaż. Reordering the captions would change what is selected.
    rgtf_ = widgets::radioBox(
        this, QStringLiteral("Rodzaj faktur"), "RGTF",
        {QStringLiteral("Wszystko"), QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")}, 0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rgtf_));
    auto* conditions = new QGridLayout;
    top->addLayout(conditions, 1);
    // The date is read once, so both ends of the range start on the same day even if midnight
    // passes while the window is being built.
    const QDate today = QDate::currentDate();
    cbArch_ = widgets::checkBox(this, QStringLiteral("Uwzględniać archiwum"), "cbArch");
    conditions->addWidget(cbArch_, 0, 0);
    cbdf_ = widgets::checkBox(this, QStringLiteral("Data faktury"), "CBDF", true);
    dFa1_ = widgets::dateEdit(this, "dFa1");
    dFa2_ = widgets::dateEdit(this, "dFa2");
    dFa1_->setDate(today);
    dFa2_->setDate(today);
    dFa1_->installEventFilter(this);
    conditions->addWidget(cbdf_, 1, 0);
    conditions->addWidget(dFa1_, 1, 1);
    conditions->addWidget(dFa2_, 1, 2);
    int row = 2;
    // Takes the member pointers by reference and sets them, then places the tick box and its field
    // side by side. row is captured by reference, so each pair lands on the row current at the
    // call; column 0 fills columns 0 and 1, column 2 fills 2 and 3.
    auto pair = [&](QCheckBox*& cb, QLineEdit*& ed, const QString& caption, const char* cbName,
                    const char* edName, int column) {
        cb = widgets::checkBox(this, caption, cbName);
        ed = widgets::lineEdit(this, QString(), edName);
        conditions->addWidget(cb, row, column);
        conditions->addWidget(ed, row, column + 1);
    };
    pair(cbKod_, edKod_, QStringLiteral("Kod"), "cbKod", "edKod", 0);
    // In such an installation the window starts with the code condition ticked and the date
    // condition off. The code field itself is still empty at this point.
    if (core::UsesContractorPaymentFilter()) {
        cbKod_->setChecked(true);
        cbdf_->setChecked(false);
    }
    pair(cbRej_, edRej_, QStringLiteral("REJ........."), "CbRej", "edRej", 2);
    ++row;
    pair(cbNF_, edNumfak_, QStringLiteral("Nr faktury"), "cbNF", "edNumfak", 0);
    pair(cbNazwa_, edNazwa_, QStringLiteral("Nazwa kontr."), "cbNazwa", "edNazwa", 2);
    ++row;
    // These two fields carry the object names Edit1 and Edit2, unlike their neighbours, so a
    // lookup by name has to use those.
    pair(cbMiasto_, edMiasto_, QStringLiteral("Miasto"), "cbMiasto", "Edit1", 0);
    pair(cbUlica_, edUlica_, QStringLiteral("Ulica......"), "cbUlica", "Edit2", 2);
    ++row;
    cbInny_ = widgets::checkBox(this, QStringLiteral("Inny warunek"), "cbInny");
    edWarunek_ = widgets::lineEdit(this, QString(), "edWarunek");
    edWarunek_->setToolTip(
        QStringLiteral("NAZWA LIKE '%PPHU%'\nMIEJSCE LIKE 'WARSZ%'\nZ.KOD>1000\nWARTOSC>2000"));
    // Lets eventFilter() run the query when Enter is pressed in this field.
    edWarunek_->installEventFilter(this);
    conditions->addWidget(cbInny_, row, 0);
    conditions->addWidget(edWarunek_, row, 1, 1, 3);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("btnPomoc"));
    help->setText(QStringLiteral("?"));
    connect(help, &QToolButton::clicked, this,
            [] { core::interaction().viewText(QStringLiteral("PRZEGLĄDANIE ZBIORU ZAPŁAT"), kHelp); });
    conditions->addWidget(help, row, 4);
    ++row;
    cbPuste_ = widgets::checkBox(this, QStringLiteral("Puste rekordy"), "cbPuste");
    conditions->addWidget(cbPuste_, row, 0);

    auto* buttons = new QVBoxLayout;
    top->addLayout(buttons);
    buttons->addWidget(pushButtonFViewZaplaty(this, QStringLiteral("&Pokaz faktury"), "btnPokaz",
                                              [this] { ShowInvoices(); }));
    buttons->addWidget(
        pushButtonFViewZaplaty(this, QStringLiteral("wy&Druk"), "btnDruk", [this] { PrintGrid(); }));
    buttons->addWidget(pushButtonFViewZaplaty(this, QStringLiteral("&Export do pliku XLS"), "btnXls",
                                              [this] { ExportGrid(); }));
    buttons->addWidget(
        pushButtonFViewZaplaty(this, QStringLiteral("&Wyjscie"), "btnWyjscie", [this] { close(); }));
    buttons->addStretch();

    rowLabel_ = new QLabel(this);
    rowLabel_->setObjectName(QStringLiteral("lbDane"));
    main->addWidget(rowLabel_);

    // ---- the correction panels ----
    panel_ = new QGroupBox(QStringLiteral("Poprawianie"), this);
    panel_->setObjectName(QStringLiteral("PanelPopraw"));
    auto* pl = new QGridLayout(panel_);
    int pr = 0;
    int pc = 0;
    // Places a caption and its field in the next free pair of columns, three pairs to a row. After
    // the third, pc goes from 4 to 6, is set back to 0 and pr moves on, so the fourth field opens
    // a new row. The calls therefore fix the layout by their order.
    auto field = [&](QWidget* w, const QString& caption, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        pl->addWidget(new QLabel(caption, panel_), pr, pc);
        pl->addWidget(w, pr, pc + 1);
        pc += 2;
        if (pc >= 6) {
            pc = 0;
            ++pr;
        }
    };
    auto edit = [&](QLineEdit*& e, const QString& caption, const char* name) {
        e = new QLineEdit(panel_);
        field(e, caption, name);
    };
    auto date = [&](widgets::DateEdit*& e, const QString& caption, const char* name) {
        e = new widgets::DateEdit(panel_);
        field(e, caption, name);
    };
    currentNumber_ = new QLabel(panel_);
    currentNumber_->setObjectName(QStringLiteral("lbNumfak"));
    // The number line takes row 0 across all six columns; the increment makes the fields start in
    // row 1.
    pl->addWidget(currentNumber_, pr++, 0, 1, 6);
    edit(eKod_, QStringLiteral("Kontrahent"), "eKod");
    eKod_->installEventFilter(this);
    eNazwa_ = new QLabel(panel_);
    eNazwa_->setObjectName(QStringLiteral("lbNazwaKontr"));
    // The name label bypasses field(), so the counters are moved by hand. eKod_ has used columns 0
    // and 1, pc is 2, and the label spans columns 2 to 5; without the two lines below, the next
    // field would be put on top of it.
    pl->addWidget(eNazwa_, pr, pc, 1, 4);
    pc = 0;
    ++pr;
    edit(eNumfak_, QStringLiteral("Numer faktury"), "eNumfak");
    edit(eNumpofak_, QStringLiteral("Dotyczy faktury"), "eNumpofak");
    date(eDataFa_, QStringLiteral("Data faktury"), "eDataFa");
    date(eDataWpl_, QStringLiteral("Data wplywu"), "eDataWpl");
    auto* kindBox = new QGroupBox(panel_);
    // No button is ticked at first (-1). The positions 0 and 1 stand for kinds 1 and 2, which
    // fillPanel() and panelRow() convert both ways.
    eRodzaj_ = widgets::radioButtons(
        kindBox, "eRodzaj", {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")}, -1, Qt::Horizontal);
    field(kindBox, QStringLiteral("Rodzaj faktury"), "gbRodzaj");
    edit(eWartosc_, QStringLiteral("Wartość faktury"), "eWartosc");
    edit(eZaplata_, QStringLiteral("Kwota zapłaty"), "eZaplata");
    edit(eDowod_, QStringLiteral("Dowód zapłaty"), "eDowod");
    date(eDataZapl_, QStringLiteral("Data zapłaty"), "eDataZapl");
    date(eTermin_, QStringLiteral("Termin zapłaty"), "eTermin");
    edit(eKod2_, QStringLiteral("KOD2"), "eKod2");
    edit(eJakplaci_, QStringLiteral("Jakplaci"), "eJakplaci");
    edit(eRej_, QStringLiteral("REJ"), "eRej");
    edit(eTrasa_, QStringLiteral("TRASA"), "eTrasa");
    edit(eNota_, QStringLiteral("Nr noty ODS."), "eNota");
    edit(eKonto_, QStringLiteral("Konto"), "eKonto");
    edit(ePrzelew_, QStringLiteral("Numer przelewu"), "ePrzelew");
    currencyPanel_ = new QGroupBox(QStringLiteral("WALUTA"), panel_);
    currencyPanel_->setObjectName(QStringLiteral("gbWaluta"));
    auto* cl = new QGridLayout(currencyPanel_);
    int cr = 0;
    // Lays out the currency fields from a single counter, three to a row. For eRoznica_ cr is 4:
    // row 4 / 3 = 1, caption in column (4 % 3) * 2 = 2, field in column 3.
    auto currency = [&](QLineEdit*& e, const QString& caption, const char* name) {
        e = new QLineEdit(currencyPanel_);
        e->setObjectName(QString::fromLatin1(name));
        cl->addWidget(new QLabel(caption, currencyPanel_), cr / 3, (cr % 3) * 2);
        cl->addWidget(e, cr / 3, (cr % 3) * 2 + 1);
        ++cr;
    };
    currency(eWartWal_, QStringLiteral("Wartość"), "eWartWal");
    currency(eZaplWal_, QStringLiteral("Zapłata"), "eZaplWal");
    currency(eKurs_, QStringLiteral("Kurs faktury"), "eKurs");
    currency(eKursZapl_, QStringLiteral("Kurs zapłaty"), "eKursZapl");
    currency(eRoznica_, QStringLiteral("Różnica kursowa"), "eRoznica");
    currency(eSymWal_, QStringLiteral("SYM_WAL"), "eSymWal");
    // eKonto_ and ePrzelew_ fill only two of the three places in the last field row, so pr still
    // points at that row and has to be raised first.
    pl->addWidget(currencyPanel_, ++pr, 0, 1, 6);
    // Hiding the box does not take its fields out of use: fillPanel() still writes them and
    // panelRow() still reads them, so the stored currency values pass through an edit. SaveEdit()
    // hands the same setting on to the save.
    currencyPanel_->setVisible(core::UsesForeignCurrencies());
    auto* pb = new QHBoxLayout;
    pb->addWidget(
        pushButtonFViewZaplaty(panel_, QStringLiteral("Zapisz"), "btnZapisz", [this] { SaveEdit(); }));
    pb->addWidget(pushButtonFViewZaplaty(panel_, QStringLiteral("Zamknij okno"), "btnZamknij",
                                         [this] { CloseEdit(); }));
    pb->addStretch();
    pl->addLayout(pb, ++pr, 0, 1, 6);
    panel_->hide();
    main->addWidget(panel_);

    // ---- the grid ----
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&list_.dataSet());
    // The filter sits on the inner view, since eventFilter() compares the sender with
    // grid_->view() and not with grid_.
    grid_->view()->installEventFilter(this);
    main->addWidget(grid_, 1);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(QStringLiteral("Szukaj"), this, &TfmViewZaplaty::Search);
    // The right is read once, when the window is built, and without it the three editing items
    // stay in the menu but are hidden. Correct() and AddInvoice() ask for the right again when
    // they run.
    const bool mayEdit = core::UserRightGranted(QStringLiteral("P_105"));
    for (const auto& [caption, slot] : std::initializer_list<std::pair<QString, void (TfmViewZaplaty::*)()>>{
             {QStringLiteral("Popraw"), &TfmViewZaplaty::Correct},
             {QStringLiteral("Dopisz nową fakturę"), &TfmViewZaplaty::AddInvoice},
             {QStringLiteral("Wykasuj rekord z zerami"), &TfmViewZaplaty::DeleteZeroRow}})
        popup->addAction(caption, this, slot)->setVisible(mayEdit);
    popup->setDBGrid(grid_);
    // sectionClicked passes the logical index, which stays with its column even if the headers
    // have been moved about.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(list_.dataSet(), column, true, *grid_); });
    // Keeps the label above the grid in step with the current row.
    connect(&list_.dataSet(), &data::DataSet::currentChanged, this, [this] { showCurrentRow(); });
}

TfmViewZaplaty::~TfmViewZaplaty() = default;

// Copies each text and date together with its tick, whether ticked or not, so the flags alone tell
// which conditions count. restrictedRange is the one value that comes from a function and not from
// a widget.
browser::BrowserChoice TfmViewZaplaty::choice() const {
    browser::BrowserChoice c;
    c.kind = widgets::checkedIndex(rgtf_);
    c.archive = cbArch_->isChecked();
    c.byInvoiceDate = cbdf_->isChecked();
    c.dateFrom = dFa1_->date();
    c.dateTo = dFa2_->date();
    c.byCode = cbKod_->isChecked();
    c.code = edKod_->text();
    c.byRegister = cbRej_->isChecked();
    c.registerNo = edRej_->text();
    c.byNumber = cbNF_->isChecked();
    c.number = edNumfak_->text();
    c.byName = cbNazwa_->isChecked();
    c.name = edNazwa_->text();
    c.byCity = cbMiasto_->isChecked();
    c.city = edMiasto_->text();
    c.byStreet = cbUlica_->isChecked();
    c.street = edUlica_->text();
    c.byOther = cbInny_->isChecked();
    c.other = edWarunek_->text();
    c.emptyRows = cbPuste_->isChecked();
    c.restrictedRange = browser::RestrictsContractorRange();
    return c;
}

// Every refresh passes through here and reads the conditions as they stand now, so a tick changed
// since the last query also takes effect after a save or a deletion. The statement is kept for
// callers of statement().
void TfmViewZaplaty::ShowInvoices() {
    statement_ = browser::BuildSelection(choice(), browser::BrowserColumns::current());
    list_.Open(statement_);
    // Called directly too, so the label is right even if opening the list emits no currentChanged.
    showCurrentRow();
}

void TfmViewZaplaty::showCurrentRow() {
    data::DataSet& ds = list_.dataSet();
    // With no open query or no current row the label is emptied, as it would otherwise go on
    // showing the former row.
    if (!ds.active() || ds.recNo() < 0) {
        rowLabel_->clear();
        return;
    }
    rowLabel_->setText(ds.text(QStringLiteral("NAZWA")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("MIEJSCE")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("ULICA")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("TELEFON")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("NR_NOTY")).trimmed());
}

// Searches only the column selected in the grid, which is given both as the sole field to search
// and as the default one.
void TfmViewZaplaty::Search() {
    if (!list_.dataSet().active()) return;
    ui::TDBSzukanie search;
    search.setDataSet(&list_.dataSet());
    search.setDBGrid(grid_);
    const QString column = grid_->selectedField();
    search.setAllFieldsToSearch(false);
    search.setFieldsToSearch({column});
    search.setDefaultField(column);
    search.Execute();
}

// Writes a row into the panel; panelRow() is its counterpart, and a field added to one has to be
// added to the other or its edits are lost.
void TfmViewZaplaty::fillPanel(const browser::InvoiceRow& r) {
    // Code 0 is shown as an empty field, and intOf() turns the empty field back into 0.
    eKod_->setText(r.code == 0 ? QString() : QString::number(r.code));
    // The name is not taken from the row. It is cleared so that the contractor of an earlier edit
    // does not remain beside the new code, and contractorEntered() fills it.
    eNazwa_->clear();
    eNumfak_->setText(r.number.trimmed());
    eNumpofak_->setText(r.refersTo);
    eDataFa_->setDate(r.invoiceDate);
    eDataWpl_->setDate(r.receiptDate);
    // Kind 1 ticks button 0 and any other kind ticks button 1. On the way back panelRow() adds 1,
    // so 1 returns as 1 and 2 as 2.
    widgets::setCheckedIndex(eRodzaj_, r.kind == 1 ? 0 : 1);
    eWartosc_->setText(decimalText(r.value));
    eZaplata_->setText(decimalText(r.payment));
    eDowod_->setText(r.paymentDocument);
    eDataZapl_->setDate(r.paymentDate);
    eTermin_->setDate(r.dueDate);
    eKod2_->setText(QString::number(r.code2));
    eJakplaci_->setText(QString::number(r.paymentForm));
    eRej_->setText(QString::number(r.registerNo));
    eTrasa_->setText(QString::number(r.route));
    eNota_->setText(r.interestNote);
    eKonto_->setText(r.account);
    ePrzelew_->setText(r.transferNumber);
    eWartWal_->setText(decimalText(r.valueCurrency));
    eZaplWal_->setText(decimalText(r.paymentCurrency));
    eKurs_->setText(decimalText(r.rate));
    eKursZapl_->setText(decimalText(r.paymentRate));
    eRoznica_->setText(decimalText(r.difference));
    eSymWal_->setText(r.currency);
}

// Starts from a copy of edited_, so whatever has no field in the panel, such as the key, keeps its
// value. edited_ itself is left alone, because SaveEdit() needs the old row beside the new one.
browser::InvoiceRow TfmViewZaplaty::panelRow() const {
    browser::InvoiceRow r = edited_;
    r.code = intOf(eKod_);
    r.number = eNumfak_->text().trimmed();
    r.refersTo = eNumpofak_->text();
    r.invoiceDate = eDataFa_->date();
    r.receiptDate = eDataWpl_->date();
    const QAbstractButton* checked = eRodzaj_->checkedButton();
    // Gives 0 when neither button is ticked. The cast is there because id() takes a non-const
    // pointer.
    r.kind = checked ? eRodzaj_->id(const_cast<QAbstractButton*>(checked)) + 1 : 0;
    r.value = decimalOf(eWartosc_);
    r.payment = decimalOf(eZaplata_);
    r.paymentDocument = eDowod_->text();
    r.paymentDate = eDataZapl_->date();
    r.dueDate = eTermin_->date();
    r.code2 = intOf(eKod2_);
    r.paymentForm = intOf(eJakplaci_);
    r.registerNo = intOf(eRej_);
    r.route = intOf(eTrasa_);
    r.interestNote = eNota_->text();
    r.account = eKonto_->text();
    r.transferNumber = ePrzelew_->text();
    r.valueCurrency = decimalOf(eWartWal_);
    r.paymentCurrency = decimalOf(eZaplWal_);
    r.rate = decimalOf(eKurs_);
    r.paymentRate = decimalOf(eKursZapl_);
    r.difference = decimalOf(eRoznica_);
    r.currency = eSymWal_->text();
    return r;
}

void TfmViewZaplaty::Correct() {
    if (!core::UserRightGranted(QStringLiteral("P_105"))) {
        core::interaction().message(QStringLiteral("Brak uprawnień do poprawiania"));
        return;
    }
    // A key of 0 means there is no row to correct.
    const qint64 key = list_.CurrentKey();
    if (key == 0) return;
    // The row is read from the database by its key and not taken from the grid, so the panel opens
    // with the stored values and not with those of the last query.
    const std::optional<browser::InvoiceRow> row =
        browser::ReadInvoiceRow(core::dmBazaFB().IBDatabaseZORV(), key);
    if (!row) return;
    // The edit state changes only once the row is in hand. An early return above leaves an open
    // panel and its adding_ and edited_ as they were.
    adding_ = false;
    edited_ = *row;
    fillPanel(*row);
    // Shows the number as stored, since the one in eNumfak_ can be overtyped.
    currentNumber_->setText(row->number);
    currentNumber_->show();
    panel_->show();
    // Has to follow show(), because a layout leaves hidden widgets out of its size.
    core::GrowToFit(this);
    eKod_->setFocus();
}

void TfmViewZaplaty::AddInvoice() {
    if (!core::UserRightGranted(QStringLiteral("P_105"))) {
        core::interaction().message(QStringLiteral("Brak uprawnień do dopisywania"));
        return;
    }
    adding_ = true;
    // A blank row replaces the one corrected before; otherwise panelRow() would carry the old key
    // and other unseen values into the new invoice.
    edited_ = browser::InvoiceRow{};
    fillPanel(edited_);
    eKod2_->setText(QStringLiteral("0"));
    currentNumber_->hide();
    panel_->show();
    core::GrowToFit(this);
    eKod_->setFocus();
}

// Ends the edit only on success: a refused new invoice or a correction that returns false leaves
// the panel open with everything typed.
void TfmViewZaplaty::SaveEdit() {
    const browser::InvoiceRow r = panelRow();
    const bool currencies = core::UsesForeignCurrencies();
    if (adding_) {
        if (const QString refusal = browser::NewInvoiceRefusal(r); !refusal.isEmpty()) {
            core::interaction().message(refusal);
            return;
        }
        const qint64 key = browser::SaveNewInvoice(r, currencies);
        CloseEdit();
        ShowInvoices();
        // The new row is looked up by number, and only if the save returned a key. It can be found
        // only if the ticked conditions let it into the list.
        if (key != 0) list_.LocateNumber(r.number);
        return;
    }
    // The raw payment text goes along with the parsed row because decimalOf() gives the same zero
    // for an empty field and for a typed 0.
    if (!browser::SaveCorrection(edited_, r, eZaplata_->text(), currencies)) return;
    CloseEdit();
    ShowInvoices();
    // edited_ still holds the key here, as CloseEdit() only hides the panel.
    list_.LocateKey(edited_.key);
}

// Drops unsaved entries without asking. The fields and edited_ keep their contents until the next
// Correct() or AddInvoice() overwrites them.
void TfmViewZaplaty::CloseEdit() {
    panel_->hide();
}

void TfmViewZaplaty::DeleteZeroRow() {
    const qint64 key = list_.CurrentKey();
    if (key == 0) return;
    // The namespace is needed: inside the class the bare name would find this method. The list is
    // read again only if a row was deleted.
    if (browser::DeleteZeroRow(key)) ShowInvoices();
}

void TfmViewZaplaty::PrintGrid() {
    if (!list_.dataSet().active()) return;
    printing::TfmQryWydruk::pokaz(*grid_);
}

void TfmViewZaplaty::ExportGrid() {
    if (!list_.dataSet().active()) return;
    // The export name is shared by the whole program, so it is emptied first to keep a name left
    // there earlier from being carried over.
    core::g().ExportFileName.clear();
    ui::TfmNowyXLS::Pokaz(list_.dataSet());
}

// Handles Enter in the code field. A result of -1 opens the contractor search with the typed text,
// -2 keeps the focus in the field, and any other result is taken as the code, written back and
// followed by a move to the next field.
void TfmViewZaplaty::contractorEntered() {
    const QString typed = eKod_->text().trimmed();
    const int code = masterdata::CheckContractorCode(typed, QStringLiteral("2"));
    if (code == -1) {
        masterdata::FindContractor(typed, QStringLiteral("2"));
        return;
    }
    if (code == -2) {
        eKod_->setFocus();
        return;
    }
    eKod_->setText(QString::number(code));
    // The name is looked up only if the typed text began with a digit. The test for empty text
    // must come first, as at(0) needs a character to read.
    if (!typed.isEmpty() && typed.at(0).isDigit())
        eNazwa_->setText(masterdata::LookUpContractor(core::dmBazaFB(), code).nazwa.trimmed());
    focusNextChild();
}

// Returning true consumes a key, so the field does not handle it as well. The focus event is not
// consumed: the panel is hidden and the grid still receives the focus.
bool TfmViewZaplaty::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::FocusIn) {
        // Entering the grid ends an edit.
        panel_->hide();
    } else if (e->type() == QEvent::KeyPress) {
        // The cast is valid only because the event type has just been checked. Key_Return is the
        // main key and Key_Enter the one on the keypad, so both are accepted.
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == edWarunek_ && enter) {
            ShowInvoices();
            return true;
        }
        if (o == dFa1_ && enter) {
            dFa2_->setFocus();
            return true;
        }
        if (o == eKod_ && enter) {
            contractorEntered();
            return true;
        }
        // F5 goes straight to the contractor search, without the code check that Enter makes
        // first.
        if (o == eKod_ && key == Qt::Key_F5) {
            masterdata::FindContractor(eKod_->text().trimmed(), QStringLiteral("2"));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace payments
