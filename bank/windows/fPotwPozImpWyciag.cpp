/*
 * Lets the user settle one bank statement line against a contractor's invoices. The
 * LineConfirmation object holds the line, the contractor code and the invoice list and carries out
 * the changes, while the window shows them and passes on what is typed. FormShow loads the line
 * and finds the contractor, LoadContractor fetches the invoices, and ShowInvoices redraws the
 * list, the sums and the proposed account; it has to run again after each change of payments.
 * Contractor searches exchange their input and result through fields of core::Globals. The confirm
 * buttons hand the entry to the logic, whose answer decides whether the window closes.
 */
#include "bank/windows/fPotwPozImpWyciag.h"

#include "bank/statements/StatementImport.h"
#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fGetDaty.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

using statements::FoundInvoice;
using statements::kAccountContractor;

namespace {

QString amountText(core::Money m) {
    return m.toString();
}

// A database NULL becomes 0, which the callers here read as no row or no contractor.
int intOf(const fb::Value& v) {
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Argument 0 is the line key, 2 the contractor code and 3 the file type. Missing ones read as 0,
// except the file type, which then comes from SharedNumber. FormShow runs before the modal call,
// as the constructor does not load the line.
void TfmPotwPozImpWyciag::Pokaz(const QVariantList& args) {
    const int lineKey = args.value(0).toInt();
    const int code = args.value(2).toInt();
    const int fileType = args.size() > 3 ? args.value(3).toInt() : core::g().SharedNumber;
    TfmPotwPozImpWyciag w(lineKey, code, fileType, QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

// invoices_ points into the object held by logic_, so logic_ has to be initialised first.
TfmPotwPozImpWyciag::TfmPotwPozImpWyciag(int lineKey, int code, int fileType, QWidget* parent)
    : QDialog(parent),
      logic_(std::make_unique<statements::LineConfirmation>(core::dmBazaFB(), core::dmFBDane())),
      invoices_(&logic_->invoices()), lineKey_(lineKey), fileType_(fileType) {
    setObjectName(QStringLiteral("fmPotwPozImpWyciag"));
    setWindowTitle(QStringLiteral("Pozycja wyciągu"));
    build();
    // Serves as the code offered in the contractor search; FormShow looks at the code stored with
    // the line first.
    logic_->code = code;
}

// The grid is a child widget and is deleted after the members, so it must drop the invoice list
// before logic_ goes.
TfmPotwPozImpWyciag::~TfmPotwPozImpWyciag() {
    grid_->setDataSet(nullptr);
}

void TfmPotwPozImpWyciag::build() {
    auto* lay = new QVBoxLayout(this);

    auto* who = new QHBoxLayout;
    edKod_ = new QLineEdit(this);
    edKod_->setObjectName(QStringLiteral("edKod"));
    edKod_->setToolTip(QStringLiteral("Jesli cyfry poprzedzimy znakiem + to szukamy po NIP"));
    lbNazwa_ = new QLabel(this);
    lbNazwa_->setObjectName(QStringLiteral("LbNazwa"));
    lbAdres_ = new QLabel(this);
    lbAdres_->setObjectName(QStringLiteral("lbAdres"));
    who->addWidget(new QLabel(QStringLiteral("Kod"), this));
    who->addWidget(edKod_);
    who->addWidget(lbNazwa_, 2);
    who->addWidget(lbAdres_, 2);
    lay->addLayout(who);

    auto* lineBox = new QGridLayout;
    lbLinia_ = new QLabel(this);
    lbTytul_ = new QLabel(this);
    lbTytul_->setWordWrap(true);
    lbKwota_ = new QLabel(this);
    lbStrona_ = new QLabel(this);
    lbStrona_->setObjectName(QStringLiteral("lbStrona"));
    lbLp_ = new QLabel(this);
    edRozdysponowano_ = readOnlyEdit(this, "edRozdysponowano");
    edPozostalo_ = readOnlyEdit(this, "edPozostalo");
    lineBox->addWidget(lbLinia_, 0, 0, 1, 4);
    lineBox->addWidget(lbTytul_, 1, 0, 1, 4);
    lineBox->addWidget(lbKwota_, 2, 0);
    lineBox->addWidget(lbStrona_, 2, 1);
    lineBox->addWidget(lbLp_, 2, 2);
    lineBox->addWidget(new QLabel(QStringLiteral("Już rozdysponowano"), this), 3, 0);
    lineBox->addWidget(edRozdysponowano_, 3, 1);
    lineBox->addWidget(new QLabel(QStringLiteral("Pozostało"), this), 3, 2);
    lineBox->addWidget(edPozostalo_, 3, 3);
    lay->addLayout(lineBox);

    auto* entry = new QGridLayout;
    edNumfak_ = new QLineEdit(this);
    edNumfak_->setObjectName(QStringLiteral("edNumfak"));
    edTresc_ = new QLineEdit(this);
    edTresc_->setObjectName(QStringLiteral("edTresc"));
    edWplata_ = new QLineEdit(this);
    edWplata_->setObjectName(QStringLiteral("edWplata"));
    edWplata_->setAlignment(Qt::AlignRight);
    edKonto_ = new QLineEdit(this);
    edKonto_->setObjectName(QStringLiteral("edKonto"));
    lbNazwaKonta_ = new QLabel(this);
    lbF5_ = new QLabel(QStringLiteral(" F5 - wykaz kont "), this);
    lbF5_->hide();
    // Captions and fields are paired by index, so both arrays have to change together. The filter
    // installed in the loop gives the fields their Enter, F2 and focus handling.
    const char* captions[] = {"Numer faktury", "Opis", "Wpłata", "Konto"};
    QLineEdit* edits[] = {edNumfak_, edTresc_, edWplata_, edKonto_};
    for (int i = 0; i < 4; ++i) {
        entry->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 0, i);
        entry->addWidget(edits[i], 1, i);
        edits[i]->installEventFilter(this);
    }
    entry->addWidget(lbNazwaKonta_, 2, 3);
    entry->addWidget(lbF5_, 2, 2);
    lay->addLayout(entry);
    masterdata::InstallAccountCompletion(edKonto_);
    edKod_->installEventFilter(this);

    pnFaktura_ = new QGroupBox(QStringLiteral("Informacje o fakturze"), this);
    auto* info = new QFormLayout(pnFaktura_);
    // The order is fixed by showInvoicePanel, which fills the labels by index: value, paid, open,
    // invoice date, due date.
    const char* infoCaptions[] = {"Wartość", "Zapłacono", "Pozostało do zapłaty", "Data faktury",
                                  "Termin płatności"};
    for (int i = 0; i < 5; ++i) {
        lbFaktura_[i] = new QLabel(pnFaktura_);
        info->addRow(QString::fromUtf8(infoCaptions[i]), lbFaktura_[i]);
    }
    pnFaktura_->hide();
    lay->addWidget(pnFaktura_);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 3);

    auto* menu = new QMenu(this);
    payDate_ = menu->addAction(QStringLiteral("Zapłać faktury z jednego dnia"), this,
                               [this] { PayInvoicesOfDate(); });
    assign_ = menu->addAction(QStringLiteral("Przypisz kontrahentowi konto bankowe"), this,
                              [this] { AssignAccount(); });
    switchSide_ =
        menu->addAction(QStringLiteral("Zmiana strony (Przychód/Rozchód)"), this, [this] { SwitchSide(); });
    grid_->setPopupMenu(menu);

    auto* sums = new QHBoxLayout;
    edSumaWplat_ = readOnlyEdit(this, "edSumaWplat");
    edRoznica_ = readOnlyEdit(this, "edRoznica");
    sums->addStretch();
    sums->addWidget(new QLabel(QStringLiteral("Suma wpłaty"), this));
    sums->addWidget(edSumaWplat_);
    sums->addWidget(new QLabel(QStringLiteral("Różnica"), this));
    sums->addWidget(edRoznica_);
    lay->addLayout(sums);

    auto* buttons = new QHBoxLayout;
    btn1_ = widgets::button(this, QStringLiteral("za&Twierdź 1 wpłatę"), QStringLiteral("Btn1"));
    btn3_ =
        widgets::button(this, QStringLiteral("&Zatwierdź wpłaty za kilka faktur"), QStringLiteral("Btn3"));
    // Stays disabled until LoadContractor has put an invoice list on the screen.
    btn3_->setEnabled(false);
    btn4_ =
        widgets::button(this, QStringLiteral("&Rozpisz różnicę do innych faktur"), QStringLiteral("btn4"));
    btn5_ = widgets::button(this, QStringLiteral("Załóż nad&Płatę"), QStringLiteral("btn5"));
    btnExit_ = widgets::button(this, QStringLiteral("&WYJSCIE"), QStringLiteral("btnWyjscie"));
    connect(btn1_, &QPushButton::clicked, this, [this] { Btn1Click(); });
    connect(btn3_, &QPushButton::clicked, this, [this] { Btn3Click(); });
    connect(btn4_, &QPushButton::clicked, this, [this] { btn4Click(); });
    connect(btn5_, &QPushButton::clicked, this, [this] { btn5Click(); });
    connect(btnExit_, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {btn1_, btn3_, btn4_, btn5_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnExit_);
    lay->addLayout(buttons);
}

// Leaves the fields blank when the line cannot be loaded. The contractor comes from the line or,
// when its code is 0, from a search by name; if the user picks nobody, no invoices are loaded.
void TfmPotwPozImpWyciag::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    ClearChosenInvoice();
    if (!logic_->Load(lineKey_)) return;
    const statements::ConfirmedLine& l = logic_->line();
    lbLinia_->setText(l.name);
    lbTytul_->setText(l.title);
    lbKwota_->setText(amountText(l.amount));
    lbLp_->setText(QStringLiteral("LP: ") + QString::number(l.lp));
    showSide();
    ShowRemaining();
    int code = l.code;
    if (code == 0) code = searchByName();
    if (code == 0) return;
    edKod_->setText(QString::number(code));
    LoadContractor(code);
    // Payments are proposed from the title only while nothing of the line is allocated. A line
    // already settled in part is left for the user to continue.
    if (logic_->Allocated().isZero()) allocateByTitle();
}

void TfmPotwPozImpWyciag::showSide() {
    // Code 111 is shown as income and every other value as expense.
    lbStrona_->setText(logic_->shownSide == u"111" ? QStringLiteral("Strona(PRZYCHÓD)")
                                                   : QStringLiteral("Strona(ROZCHOD)"));
}

// Searches with the start of the name on the statement line: the part before the first apostrophe,
// at most ten characters. "KOWALSKI JAN SKLEP" is searched as "KOWALSKI J". Returns 0 when nothing
// is chosen.
int TfmPotwPozImpWyciag::searchByName() {
    core::Globals& g = core::g();
    QString name = logic_->line().name;
    const qsizetype apostrophe = name.indexOf(u'\'');
    if (apostrophe >= 0) name = name.left(apostrophe);
    const QString formerMode = g.ListModeCode;
    g.ListModeCode = QStringLiteral("WYCIAG_BANK");
    g.SharedText = name.left(10);
    // PickedCode works both ways: it takes the present code into the search and brings the chosen
    // one back. The list mode is set for the search only and put back afterwards.
    g.PickedCode = logic_->code;
    const bool chosen = ui::PickContractorFromSearch();
    g.ListModeCode = formerMode;
    return chosen ? g.PickedCode : 0;
}

// What remains is the line amount less what is allocated: 1000 with 300 allocated leaves 700.
void TfmPotwPozImpWyciag::ShowRemaining() {
    const core::Money allocated = logic_->Allocated();
    edRozdysponowano_->setText(amountText(allocated));
    edPozostalo_->setText(amountText(logic_->line().amount - allocated));
}

// Called when the window opens, before a new invoice search and after a confirmation, so an
// earlier choice does not carry over to the next entry.
void TfmPotwPozImpWyciag::ClearChosenInvoice() {
    logic_->chosen.reset();
}

// Makes the given contractor current. The special code kAccountContractor stands for a line booked
// straight to an account: the whole amount and the title are proposed and no invoices are loaded.
void TfmPotwPozImpWyciag::LoadContractor(int code) {
    logic_->code = code;
    if (code == kAccountContractor) {
        edWplata_->setText(amountText(logic_->line().amount));
        edTresc_->setText(logic_->line().title);
        // The description must be filled first, because the account is derived from its text and
        // from the account already entered.
        edKonto_->setText(statements::DirectLineAccount(edTresc_->text(), edKonto_->text()));
        return;
    }
    const statements::LineConfirmation::ContractorLabel c = logic_->Contractor(code);
    contractorName_ = c.name;
    lbNazwa_->setText(c.name);
    lbAdres_->setText(c.address);
    // The invoices have to be loaded before ShowInvoices, which only opens and displays the list.
    logic_->LoadInvoices(code);
    ShowInvoices();
    btn3_->setEnabled(true);
    // A description already in the field is kept when the contractor changes here.
    if (edTresc_->text().isEmpty()) edTresc_->setText(logic_->line().title);
}

// Reopens the list and recalculates everything that depends on it. placeOn is the KLUCZYK of the
// row to stand on; 0 leaves the choice to the sums.
void TfmPotwPozImpWyciag::ShowInvoices(int placeOn) {
    // The grid is detached while the list is reopened and formatted, and gets it back once the
    // list is ready.
    grid_->setDataSet(nullptr);
    logic_->OpenInvoices();
    core::FormatFields(*invoices_);
    const statements::ListSums s = logic_->Sums();
    const char* columns[] = {"LP",      "WPLATA",  "TERM_ZAPL", "NUMFAK", "NUMPOFAK", "DATA_FAKTURY",
                             "WARTOSC", "ZAPLATA", "ROZNICA",   "REJ",    "RODZAJ",   "KONTO"};
    QList<widgets::GridColumn> grid;
    for (const char* c : columns)
        grid << widgets::GridColumn(QString::fromLatin1(c),
                                    c == QByteArray("NUMPOFAK") ? QStringLiteral("Dotyczy FA") : QString());
    grid_->setDataSet(invoices_);
    grid_->setColumns(grid);
    const int target = placeOn ? placeOn : s.placeOn;
    // When neither source names a row, or the row is no longer in the list, the cursor goes to the
    // first one.
    if (!target || !invoices_->locate(QStringLiteral("KLUCZYK"), {target})) invoices_->first();
    // With exactly one paid row its amount and number go into the entry fields, ready for
    // confirming as a single payment.
    if (s.paidRows == 1) {
        edWplata_->setText(amountText(s.onlyPayment));
        edNumfak_->setText(s.onlyNumber);
    }
    edSumaWplat_->setText(amountText(s.sum));
    // The part of the line not covered by the list: for a line of 500 and payments of 200 and 250
    // it is 50. Other methods read this field back as their input.
    edRoznica_->setText(amountText(logic_->line().amount - s.sum));
    QString account;
    if (invoices_->recNo() >= 0) account = invoices_->value(QStringLiteral("KONTO")).toString().trimmed();
    // An invoice row without an account falls back to the contractor's settlement account, asked
    // for with 1 for side 222 and with 2 for the other side.
    if (account.isEmpty())
        account = core::ContractorSettlementAccount(logic_->line().side == u"222" ? 1 : 2, logic_->code);
    edKonto_->setText(account);
    lbNazwaKonta_->setText(core::AccountNameOrEmpty(account));
    grid_->view()->setFocus();
}

// AllocateByTitle returns the key of the row to stand on, or 0, in which case the list needs no
// redrawing.
void TfmPotwPozImpWyciag::allocateByTitle() {
    const int last = logic_->AllocateByTitle();
    if (last) ShowInvoices(last);
}

// A plain code only moves the focus on, and leaving the field then checks it. A leading plus
// searches by tax number at once, with the plus removed: "+123" searches for "123".
void TfmPotwPozImpWyciag::edKodEnter() {
    const QString typed = edKod_->text().trimmed();
    if (!typed.startsWith(u'+')) {
        focusNextChild();
        return;
    }
    core::Globals& g = core::g();
    const QString former = g.FormCommand;
    g.FormCommand = QStringLiteral("SZUKNIP");
    g.SharedText = typed.mid(1);
    if (ui::PickContractorFromSearch()) takeSearchedCode(g.PickedCode);
    g.FormCommand = former;
}

void TfmPotwPozImpWyciag::takeSearchedCode(int code) {
    // setText resets the modified flag of a line edit, so the flag is raised again below; without
    // it eventFilter would skip the check on leaving the field.
    edKod_->setText(QString::number(code));
    // Leaving the field checks and loads the code found.
    edKod_->setModified(true);
}

// Checks the code typed and loads its contractor. On false the focus has been sent back to the
// field, because the text was malformed, refused or had to be searched for.
bool TfmPotwPozImpWyciag::edKodExit() {
    const QString typed = edKod_->text().trimmed();
    if (typed == u"999999") {
        LoadContractor(kAccountContractor);
        // Returns early, as the code below would wipe the amount and account that LoadContractor
        // has just proposed.
        return true;
    }
    if (!typed.isEmpty()) {
        if (statements::KindOfContractorText(typed) == statements::ContractorText::Malformed) {
            core::interaction().message(QStringLiteral("Wpisz poprawnie kod kontrahenta"));
            edKod_->setFocus();
            return false;
        }
        const int code = masterdata::CheckContractorCode(typed, QStringLiteral("2"));
        // Here -2 sends the user back to the field and -1 starts a search. Any other result is
        // used as the contractor code.
        if (code == -2) {
            edKod_->setFocus();
            return false;
        }
        if (code == -1) {
            // An unknown code that looks like a tax number is searched as one, with or without the
            // leading plus. Other text goes to the general contractor search.
            if (statements::SearchesByTaxNumber(typed)) {
                core::Globals& g = core::g();
                const QString former = g.FormCommand;
                g.FormCommand = QStringLiteral("SZUKNIP");
                g.SharedText = typed.startsWith(u'+') ? typed.mid(1) : typed;
                if (ui::PickContractorFromSearch()) takeSearchedCode(g.PickedCode);
                g.FormCommand = former;
            } else {
                masterdata::FindContractor(typed, QStringLiteral("2"));
            }
            edKod_->setFocus();
            return false;
        }
        edKod_->setText(QString::number(code));
        if (code != 0) LoadContractor(code);
    }
    // Runs after LoadContractor on purpose: it clears the number, account and amount that
    // ShowInvoices may have proposed, so the entry starts blank. An empty code field comes
    // straight here.
    edNumfak_->clear();
    edKonto_->clear();
    lbNazwaKonta_->clear();
    edTresc_->setText(logic_->line().title);
    edWplata_->setText(amountText(core::Money()));
    return true;
}

void TfmPotwPozImpWyciag::SearchContractor() {
    const int code = searchByName();
    if (code == 0) return;
    logic_->code = code;
    if (fileType_ < 1) {
        // No statement file was read in this run: the contractor is cleared instead.
        lbNazwa_->clear();
        lbAdres_->clear();
        edKod_->setText(QStringLiteral("0"));
        logic_->code = 0;
        return;
    }
    // setText leaves the field unmodified, so when the focus moves to the grid edKodExit does not
    // run and does not wipe the fields filled next.
    edKod_->setText(QString::number(code));
    LoadContractor(code);
    allocateByTitle();
}

void TfmPotwPozImpWyciag::showInvoicePanel(const FoundInvoice& invoice) {
    lbFaktura_[0]->setText(amountText(invoice.value));
    lbFaktura_[1]->setText(amountText(invoice.paid));
    lbFaktura_[2]->setText(amountText(invoice.open));
    lbFaktura_[3]->setText(invoice.invoiceDate.toString(QStringLiteral("dd.MM.yyyy")));
    lbFaktura_[4]->setText(invoice.dueDate.toString(QStringLiteral("dd.MM.yyyy")));
    pnFaktura_->show();
}

// Switches the window to an invoice found by number. The contractor is reloaded only if the
// invoice belongs to another one.
void TfmPotwPozImpWyciag::chooseInvoice(const FoundInvoice& invoice) {
    if (invoice.code != logic_->code) {
        edKod_->setText(QString::number(invoice.code));
        LoadContractor(invoice.code);
    }
    edNumfak_->setText(invoice.numfak);
    const QString account = logic_->ChooseInvoice(invoice);
    edWplata_->setText(amountText(invoice.open));
    edTresc_->setText(QStringLiteral("F-ra:") + invoice.name);
    showInvoicePanel(invoice);
    ShowInvoices();
    // Written after ShowInvoices, which puts its own proposal into the account field and would
    // replace this one.
    edKonto_->setText(account);
    lbNazwaKonta_->setText(core::AccountNameOrEmpty(account));
    invoices_->locate(QStringLiteral("NUMFAK"), {invoice.numfak});
}

// Finds invoices by the text typed. No match leaves the focus here, a single match is taken at
// once, and several are offered in a list.
void TfmPotwPozImpWyciag::edNumfakEnter() {
    const QString text = edNumfak_->text().trimmed();
    if (text.isEmpty()) {
        edTresc_->setFocus();
        return;
    }
    ClearChosenInvoice();
    const std::vector<FoundInvoice> found = logic_->FindInvoices(text);
    if (found.empty()) return;
    if (found.size() == 1) {
        chooseInvoice(found.front());
        return;
    }
    logic_->OpenFoundInvoices(text);
    data::DataSet& list = logic_->foundInvoices();
    core::FormatFields(list);
    // A picked row counts only if it carries a contractor code above 0.
    if (ui::PickRecord(list, QStringLiteral("Którą fakturę płacimy ?")) && list.recNo() >= 0 &&
        intOf(list.value(QStringLiteral("KOD"))) > 0) {
        // The values are copied before the list is closed. The pick is then matched to the found
        // invoices by contractor, number and date, since different contractors may use the same
        // number.
        const QString number = list.value(QStringLiteral("NUMFAK")).toString().trimmed();
        const int code = intOf(list.value(QStringLiteral("KOD")));
        const QDate date = list.value(QStringLiteral("DATA_FAKTURY")).toDate();
        list.close();
        for (const FoundInvoice& f : found)
            if (f.code == code && f.numfak == number && f.invoiceDate == date) {
                chooseInvoice(f);
                return;
            }
        return;
    }
    list.close();
    edTresc_->setFocus();
}

// Returns the KLUCZYK of the current invoice row, or 0 when the list is closed or has no current
// row.
int TfmPotwPozImpWyciag::currentRow() const {
    return invoices_->active() && invoices_->recNo() >= 0 ? intOf(invoices_->value(QStringLiteral("KLUCZYK")))
                                                          : 0;
}

// Accepts a decimal comma: "12,50" is read as 12.50. Empty or unreadable text counts as zero.
core::Money TfmPotwPozImpWyciag::typedPayment() const {
    return core::Money::parse(edWplata_->text().trimmed().replace(u',', u'.')).value_or(core::Money());
}

// Asks for the payment of the current invoice, proposing an amount worked out from the row and the
// uncovered difference. Cancelling changes nothing.
void TfmPotwPozImpWyciag::EditInvoicePayment() {
    const int row = currentRow();
    if (!row) return;
    statements::InvoiceRow current;
    for (const statements::InvoiceRow& r : logic_->Rows())
        if (r.kluczyk == row) current = r;
    const core::Money difference = core::Money::parse(edRoznica_->text().trimmed()).value_or(core::Money());
    double amount = logic_->DefaultPayment(current, difference).toDouble();
    if (!core::AskFloat(QStringLiteral("Jaka kwota"), QStringLiteral("Wprowadź kwotę"), amount)) return;
    const core::Money payment = core::Money::fromDouble(amount);
    logic_->SetPayment(row, payment);
    if (edWplata_->text().trimmed().isEmpty()) edWplata_->setText(amountText(payment));
    // Passing the key keeps the cursor on the edited invoice after the list is reopened.
    ShowInvoices(row);
}

void TfmPotwPozImpWyciag::PayInvoicesOfDate() {
    const int row = currentRow();
    core::Globals& g = core::g();
    // The global carries the proposed date into the dialog and the chosen date back. Without a
    // current invoice the date of the statement line is proposed.
    g.RangeDateFrom = row ? invoices_->value(QStringLiteral("DATA_FAKTURY")).toDate() : logic_->line().date;
    g.InfoMessage = QStringLiteral("Data faktur");
    if (!ui::AskDate()) return;
    logic_->PayInvoicesOfDate(g.RangeDateFrom);
    ShowInvoices(row);
}

// Confirms the typed entry as a single payment. If the logic answers Not, the fields stay as they
// are for correction; otherwise they are cleared, and KeepOpen leaves the window ready for the
// next part of the line.
void TfmPotwPozImpWyciag::Btn1Click() {
    const statements::Confirmed done =
        logic_->ConfirmOne({typedPayment(), edNumfak_->text(), edKonto_->text(), edTresc_->text()});
    if (done == statements::Confirmed::Not) return;
    ShowRemaining();
    edNumfak_->clear();
    edKonto_->clear();
    lbNazwaKonta_->clear();
    edTresc_->clear();
    edWplata_->clear();
    pnFaktura_->hide();
    ClearChosenInvoice();
    if (done == statements::Confirmed::KeepOpen) {
        edNumfak_->setFocus();
        return;
    }
    accept();
}

void TfmPotwPozImpWyciag::Btn3Click() {
    // Any answer but Closed leaves the window and the list as they were.
    if (logic_->ConfirmSeveral(contractorName_) == statements::Confirmed::Closed) accept();
}

void TfmPotwPozImpWyciag::btn4Click() {
    // Takes the difference from the field that ShowInvoices filled, so it matches the list on the
    // screen. The list is redrawn only when the logic reports a change.
    const core::Money difference = core::Money::parse(edRoznica_->text().trimmed()).value_or(core::Money());
    if (logic_->SpreadDifference(difference)) ShowInvoices();
}

void TfmPotwPozImpWyciag::btn5Click() {
    const core::Money difference = core::Money::parse(edRoznica_->text().trimmed()).value_or(core::Money());
    if (logic_->AddOverpayment(difference)) ShowInvoices();
}

void TfmPotwPozImpWyciag::AssignAccount() {
    // The code is taken from the field; text that is not a number gives 0.
    logic_->AssignAccountToContractor(edKod_->text().trimmed().toInt());
}

void TfmPotwPozImpWyciag::SwitchSide() {
    logic_->SwitchSide();
    showSide();
}

// Completes blank fields when the amount field gets the focus: the amount from the whole line, the
// number from the current invoice. If there is still no number, the first 33 characters of the
// description stand in for it.
void TfmPotwPozImpWyciag::paymentEntered() {
    if (edWplata_->text().trimmed().isEmpty()) edWplata_->setText(amountText(logic_->line().amount));
    if (edNumfak_->text().trimmed().isEmpty() && currentRow())
        edNumfak_->setText(invoices_->value(QStringLiteral("NUMFAK")).toString().trimmed());
    if (edNumfak_->text().trimmed().isEmpty()) edNumfak_->setText(edTresc_->text().left(33));
}

void TfmPotwPozImpWyciag::accountEntered() {
    const QString checked = masterdata::CheckAccount(edKonto_->text().trimmed());
    // An empty result means no account was accepted; the typed text and the shown name then stay
    // as they were.
    if (checked.isEmpty()) return;
    edKonto_->setText(checked);
    lbNazwaKonta_->setText(core::AccountNameOrEmpty(checked));
}

// Handles keys and focus for the grid and the entry fields. F2 is tested first, so it searches for
// a contractor from any of them. A handled Enter returns true and so cannot press a default button
// of the dialog.
bool TfmPotwPozImpWyciag::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F2) {
            SearchContractor();
            return true;
        }
        if (o == grid_->view() && isEnter(key)) {
            EditInvoicePayment();
            return true;
        }
        if (o == edKod_ && isEnter(key)) {
            edKodEnter();
            return true;
        }
        if (o == edKod_ && key == Qt::Key_F5) {
            masterdata::FindContractor(edKod_->text(), QStringLiteral("2"));
            return true;
        }
        if (o == edNumfak_ && isEnter(key)) {
            edNumfakEnter();
            return true;
        }
        if (o == edTresc_ && isEnter(key)) {
            edWplata_->setFocus();
            return true;
        }
        if (o == edWplata_ && isEnter(key)) {
            edKonto_->setFocus();
            return true;
        }
        if (o == edKonto_ && isEnter(key)) {
            accountEntered();
            return true;
        }
        if (o == edKonto_ && key == Qt::Key_F5) {
            if (masterdata::ChooseAccountInEdit(edKonto_))
                lbNazwaKonta_->setText(core::AccountNameOrEmpty(edKonto_->text()));
            return true;
        }
    }
    // Focus events are only watched: they still go on to the base class, so the fields react as
    // usual.
    if (e->type() == QEvent::FocusIn) {
        if (o == edKod_) pnFaktura_->hide();
        if (o == edWplata_) paymentEntered();
        if (o == edKonto_) lbF5_->show();
    }
    if (e->type() == QEvent::FocusOut) {
        if (o == edKonto_) lbF5_->hide();
        // Only a code typed by hand or marked by takeSearchedCode is checked. The flag is dropped
        // first, because edKodExit moves the focus itself and the same text would otherwise be
        // checked again.
        if (o == edKod_ && edKod_->isModified()) {
            edKod_->setModified(false);
            edKodExit();
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
