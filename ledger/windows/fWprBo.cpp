/*
 * Provides a form for entering opening balance lines above a list of the lines already there. The
 * fields are read as a whole into an Entry by entry(), changed by its calculations or by the save,
 * and written back by showEntry(). Enter leads through the fields by way of eventFilter(), on a
 * longer route for invoices, and ends at the account, where the save is offered. The
 * OpeningBalanceList owns the rows and totals; after each operation on it the labels are
 * refreshed. A contractor chosen elsewhere arrives through the shared ChosenContractorCode, which
 * Activated() takes up.
 */
#include "ledger/windows/fWprBo.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dZapis.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fKontrahent.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCloseEvent>
#include <QGridLayout>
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

using namespace openingbalance;

namespace {

// The last option is a callback that passes on to Activated(). It asks instance() for the window
// instead of capturing it, and does nothing when none is open.
core::SingleWindow<TfmWprBo>& theTfmWprBo() {
    static core::SingleWindow<TfmWprBo> w(core::SingleWindowOptions{true, true, true, [] {
                                                                        if (TfmWprBo* f =
                                                                                TfmWprBo::instance())
                                                                            f->Activated();
                                                                    }});
    return w;
}

QString amountFWprBo(const core::Money& m) {
    return data::formatNumber(m.toDecimal(), QStringLiteral("### ### ##0.00")).trimmed();
}

// An empty edit has no value and counts as zero, so calculations need no separate case for it.
core::Money moneyOf(const widgets::CurrencyEdit* e) {
    return e->value().value_or(core::Money());
}

bool isEnterFWprBo(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isKey(QEvent* e, int key) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key;
}

// The contractor's name, town and street, each trimmed.
QString contractorLine(int code) {
    // An empty field keeps its joining blank, so without a town the name and the street stand two
    // blanks apart.
    const auto row = core::ContractorRow(code);
    const auto part = [&](const char* f) { return row.value(QString::fromLatin1(f)).toString().trimmed(); };
    return part("NAZWA") + u' ' + part("MIEJSCE") + u' ' + part("ULICA");
}

} // namespace

TfmWprBo* TfmWprBo::instance() {
    return theTfmWprBo().instance();
}

void TfmWprBo::pokaz() {
    theTfmWprBo().show([] { return new TfmWprBo; });
}

// The window builds its widgets first, then installs the event filters, then sets the starting
// values and loads the list, since LoadLines() writes to the labels made here.
TfmWprBo::TfmWprBo() : list_(std::make_unique<OpeningBalanceList>(core::dmBazaFB())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmWprBo"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Wprowadzanie bilansu otwarcia"));
    auto* root = new QVBoxLayout(this);

    auto* fields = new QGridLayout;
    const auto label = [&](const QString& caption, int row, int col) {
        fields->addWidget(new QLabel(caption, this), row, col);
    };
    // Returns a plain QWidget pointer, good enough for addWidget(); that is why each edit is
    // stored in its typed member before it is passed in.
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    label(QStringLiteral("Data bilansu"), 0, 0);
    edDataBilansu = new widgets::DateEdit(this);
    fields->addWidget(named(edDataBilansu, "edDataBilansu"), 0, 1);
    const char* kinds[] = {"INNY DOKUMENT", "FAKTURA ZAKUPU", "FAKTURA SPRZEDAZY"};
    auto* kindRow = new QHBoxLayout;
    // The index is the kind itself: entry() reads it back from the checked button, so the order of
    // the captions must match the kind constants. Button 2, for example, stands for FAKTURA
    // SPRZEDAZY. The lambda copies i, as the loop variable is gone by the time of a click.
    for (int i = 0; i < 3; ++i) {
        rbRodzaj[i] = new QRadioButton(QString::fromLatin1(kinds[i]), this);
        kindRow->addWidget(rbRodzaj[i]);
        connect(rbRodzaj[i], &QRadioButton::clicked, this, [this, i] { KindChosen(i); });
    }
    fields->addLayout(kindRow, 0, 2, 1, 4);
    label(QStringLiteral("Numer faktury"), 1, 0);
    edNumfak = new QLineEdit(this);
    fields->addWidget(named(edNumfak, "edNumfak"), 1, 1);
    label(QStringLiteral("Konto"), 1, 2);
    edKonto = new QLineEdit(this);
    fields->addWidget(named(edKonto, "edKonto"), 1, 3);
    lbNazwaKonta = new QLabel(this);
    fields->addWidget(named(lbNazwaKonta, "lbNazwaKonta"), 1, 4, 1, 2);
    label(QStringLiteral("Kwota WINIEN"), 2, 0);
    edKwotaWn = new widgets::CurrencyEdit(this);
    fields->addWidget(named(edKwotaWn, "edKwotaWn"), 2, 1);
    label(QStringLiteral("Kwota MA"), 2, 2);
    edKwotaMa = new widgets::CurrencyEdit(this);
    fields->addWidget(named(edKwotaMa, "edKwotaMa"), 2, 3);
    root->addLayout(fields);

    gbWindykacja = new QGroupBox(QStringLiteral("Inne dane do windykacji"), this);
    gbWindykacja->setObjectName(QStringLiteral("gbWindykacja"));
    auto* debt = new QGridLayout(gbWindykacja);
    debt->addWidget(new QLabel(QStringLiteral("Kontrahent"), gbWindykacja), 0, 0);
    edKod = new QLineEdit(gbWindykacja);
    debt->addWidget(named(edKod, "edKod"), 0, 1);
    lbNazwaKontrahenta = new QLabel(gbWindykacja);
    debt->addWidget(named(lbNazwaKontrahenta, "lbNazwaKontrahenta"), 0, 2, 1, 4);
    debt->addWidget(new QLabel(QStringLiteral("Wartośc faktury"), gbWindykacja), 1, 0);
    edWartosc = new widgets::CurrencyEdit(gbWindykacja);
    debt->addWidget(named(edWartosc, "edWartosc"), 1, 1);
    debt->addWidget(new QLabel(QStringLiteral("Zapłata za fakturę"), gbWindykacja), 1, 2);
    edZaplata = new widgets::CurrencyEdit(gbWindykacja);
    debt->addWidget(named(edZaplata, "edZaplata"), 1, 3);
    debt->addWidget(new QLabel(QStringLiteral("Data faktury"), gbWindykacja), 2, 0);
    edDataFaktury = new widgets::DateEdit(gbWindykacja);
    debt->addWidget(named(edDataFaktury, "edDataFaktury"), 2, 1);
    debt->addWidget(new QLabel(QStringLiteral("Data wpływu faktury"), gbWindykacja), 2, 2);
    edDataWplywu = new widgets::DateEdit(gbWindykacja);
    debt->addWidget(named(edDataWplywu, "edDataWplywu"), 2, 3);
    debt->addWidget(new QLabel(QStringLiteral("Termin zaplaty"), gbWindykacja), 2, 4);
    edTerminZaplaty = new widgets::DateEdit(gbWindykacja);
    debt->addWidget(named(edTerminZaplaty, "edTerminZaplaty"), 2, 5);
    root->addWidget(gbWindykacja);

    gbWaluta = new QGroupBox(this);
    auto* currency = new QHBoxLayout(gbWaluta);
    currency->addWidget(new QLabel(QStringLiteral("SYM WAL"), gbWaluta));
    edSymWal = new QLineEdit(gbWaluta);
    currency->addWidget(named(edSymWal, "edSymWal"));
    currency->addWidget(new QLabel(QStringLiteral("Kurs"), gbWaluta));
    edKurs = new QLineEdit(gbWaluta);
    currency->addWidget(named(edKurs, "edKurs"));
    currency->addWidget(new QLabel(QStringLiteral("Wartośc w WAL"), gbWaluta));
    edWartoscWal = new widgets::CurrencyEdit(gbWaluta);
    currency->addWidget(named(edWartoscWal, "edWartoscWal"));
    currency->addWidget(new QLabel(QStringLiteral("Zapłata w WAL"), gbWaluta));
    edZaplataWal = new widgets::CurrencyEdit(gbWaluta);
    currency->addWidget(named(edZaplataWal, "edZaplataWal"));
    root->addWidget(gbWaluta);
    // Only the display depends on the setting; entry() and showEntry() use the currency fields
    // either way.
    gbWaluta->setVisible(core::UsesForeignCurrencies());

    lbPodpowiedz = new QLabel(this);
    root->addWidget(lbPodpowiedz);

    dbgBo = new widgets::DBGrid(this);
    dbgBo->setObjectName(QStringLiteral("dbgBo"));
    dbgBo->setReadOnly(true);
    dbgBo->setDataSet(&list_->dataSet());
    // Delete is caught on the inner view, which is the widget that receives the keys.
    dbgBo->view()->installEventFilter(this);
    popup_ = new ui::TIBDBGridPopupMenu(this);
    popup_->addAction(QStringLiteral("Sortowanie dowolne"), this, &TfmWprBo::SortFreely);
    popup_->addAction(QStringLiteral("Filtrowanie"), this, &TfmWprBo::FilterFreely);
    popup_->addAction(QStringLiteral("Wykasuj pozycje gdy saldo konta=0"), this,
                      [this] { DeleteSettledLines(SettledBy::Account); });
    popup_->addAction(QStringLiteral("Wykasuj faktury gdy saldo=0 bez względu na datę"), this,
                      [this] { DeleteSettledLines(SettledBy::Invoice); });
    popup_->setDBGrid(dbgBo);
    // RememberOrder() has to follow the toggle, so that the list notes the new order and not the
    // previous one.
    connect(dbgBo->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(list_->dataSet(), column, false, *dbgBo);
        list_->RememberOrder();
    });
    // This keeps only the account name under the list up to date; the totals are refreshed by the
    // methods that change the rows.
    connect(&list_->dataSet(), &data::DataSet::currentChanged, this, [this] { showCurrentLine(); });
    root->addWidget(dbgBo, 1);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Suma WINIEN"), this));
    lbSumaWn = new QLabel(this);
    totals->addWidget(named(lbSumaWn, "lbSumaWn"));
    totals->addWidget(new QLabel(QStringLiteral("Suma MA"), this));
    lbSumaMa = new QLabel(this);
    totals->addWidget(named(lbSumaMa, "lbSumaMa"));
    lbKontoListy = new QLabel(this);
    totals->addWidget(named(lbKontoListy, "lbKontoListy"), 1);
    root->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    btnZapisz = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    btnWyczysc = widgets::button(this, QStringLiteral("Wyczyść"), "btnWyczysc");
    btnKasuj = widgets::button(this, QStringLiteral("&Kasuj"), "btnKasuj");
    btnSaldo = widgets::button(this, QStringLiteral("Saldo w windykacjach"), "btnSaldo");
    btnBrakujace =
        widgets::button(this, QStringLiteral("Czy wszystkie faktury sa w windykacjach"), "btnBrakujace");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnZapisz, btnWyczysc, btnKasuj, btnSaldo, btnBrakujace, btnWyjscie})
        buttons->addWidget(b);
    connect(btnZapisz, &QPushButton::clicked, this, &TfmWprBo::ConfirmSave);
    connect(btnWyczysc, &QPushButton::clicked, this, &TfmWprBo::ClearEntry);
    connect(btnKasuj, &QPushButton::clicked, this, &TfmWprBo::DeleteLine);
    connect(btnSaldo, &QPushButton::clicked, this, &TfmWprBo::PaymentBalance);
    connect(btnBrakujace, &QPushButton::clicked, this, &TfmWprBo::MissingInvoices);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    btnSaldo->setEnabled(core::MenuWindowExists(QStringLiteral("TfmBP1Kontr")));
    root->addLayout(buttons);

    // These edits form the Enter route in eventFilter(). A field added to the route must be listed
    // here too, or its keys never reach the filter. The currency edits are not listed and handle
    // Enter by themselves.
    for (QWidget* w :
         std::initializer_list<QWidget*>{edDataBilansu, edNumfak, edKonto, edKwotaWn, edKwotaMa, edKod,
                                         edWartosc, edZaplata, edDataFaktury, edDataWplywu, edTerminZaplaty})
        w->installEventFilter(this);
    masterdata::InstallAccountCompletion(edKonto);

    // The start: kind 0, the balance and invoice dates the first day of the month.
    const QDate first = core::PeriodFirstDate(core::g().ActiveMonth);
    edDataBilansu->setDate(first);
    edDataFaktury->setDate(first);
    edDataWplywu->setDate(first);
    edTerminZaplaty->setDate(first);
    rbRodzaj[0]->setChecked(true);
    // setChecked() does not raise clicked, so the fields for the starting kind have to be set by a
    // direct call.
    KindChosen(OtherDocument);
    LoadLines();
}

// Repeats the forget() of closeEvent() for a window destroyed without a close.
TfmWprBo::~TfmWprBo() {
    theTfmWprBo().forget(this);
}

// Takes a snapshot of the form: texts are trimmed, empty amounts become zero, and the currency
// symbol is put in capitals. Later changes to the Entry reach the form only through showEntry().
Entry TfmWprBo::entry() const {
    Entry e;
    e.balanceDate = edDataBilansu->date();
    for (int i = 0; i < 3; ++i)
        if (rbRodzaj[i]->isChecked()) e.kind = i;
    e.invoiceNumber = edNumfak->text().trimmed();
    e.account = edKonto->text().trimmed();
    e.debit = moneyOf(edKwotaWn);
    e.credit = moneyOf(edKwotaMa);
    e.contractor = edKod->text().trimmed();
    e.invoiceValue = moneyOf(edWartosc);
    e.payment = moneyOf(edZaplata);
    e.invoiceDate = edDataFaktury->date();
    e.entryDate = edDataWplywu->date();
    e.dueDate = edTerminZaplaty->date();
    e.currency = edSymWal->text().trimmed().toUpper();
    // A decimal comma is accepted as well as a point: "4,25" is parsed as 4.25 and kept with four
    // decimal places. Empty or unreadable text gives a rate of 0.
    e.rate = core::Decimal::parse(edKurs->text().trimmed().replace(u',', u'.'))
                 .value_or(core::Decimal())
                 .rescaled(4);
    e.currencyValue = moneyOf(edWartoscWal);
    e.currencyPayment = moneyOf(edZaplataWal);
    return e;
}

// Writes back texts and amounts but neither the kind nor the dates, so these stay as the user left
// them. Zero amounts and a zero rate are shown as empty fields, which entry() reads as zero again.
void TfmWprBo::showEntry(const Entry& e) {
    edNumfak->setText(e.invoiceNumber);
    edKonto->setText(e.account);
    const auto show = [](widgets::CurrencyEdit* ed, const core::Money& m) {
        if (m.isZero())
            ed->clear();
        else
            ed->setValue(m);
    };
    show(edKwotaWn, e.debit);
    show(edKwotaMa, e.credit);
    edKod->setText(e.contractor);
    show(edWartosc, e.invoiceValue);
    show(edZaplata, e.payment);
    edSymWal->setText(e.currency);
    edKurs->setText(e.rate.unscaled() == 0 ? QString() : e.rate.toString());
    show(edWartoscWal, e.currencyValue);
    show(edZaplataWal, e.currencyPayment);
    // The names are only cleared here, when their code is gone. Filling them is left to
    // ContractorEntered() and AccountEntered(), so a code set by another path does not bring its
    // name along.
    if (e.account.isEmpty()) lbNazwaKonta->clear();
    if (e.contractor.isEmpty()) lbNazwaKontrahenta->clear();
}

// Besides the display this decides the Enter route: eventFilter() looks at whether gbWindykacja is
// visible to choose the field that follows the invoice number.
void TfmWprBo::KindChosen(int kind) {
    const bool invoice = kind != OtherDocument;
    gbWindykacja->setVisible(invoice);
    edZaplataWal->setVisible(invoice);
}

// Goes through an Entry so that Entry::Clear() alone decides what is emptied; whatever it keeps is
// written back unchanged.
void TfmWprBo::ClearEntry() {
    Entry e = entry();
    e.Clear();
    showEntry(e);
}

void TfmWprBo::ConfirmSave() {
    Entry e = entry();
    // The namespace must be spelled out, because inside the class the plain name means this
    // method.
    const ConfirmOutcome outcome = openingbalance::ConfirmSave(core::dmBazaFB(), core::dmZapis(), e);
    // After a refusal the form, the focus and the list stay untouched, so the typed data can be
    // corrected. Any other outcome shows the entry as it stands after the call, goes to the
    // invoice number for the next line and reloads the list.
    if (outcome == ConfirmOutcome::Refused) return;
    showEntry(e);
    edNumfak->setFocus();
    LoadLines();
}

// Reloading changes both the sums and the current row, so both sets of labels are written again.
void TfmWprBo::LoadLines(qint64 locateKey) {
    list_->LoadLines(locateKey);
    showTotals();
    showCurrentLine();
}

void TfmWprBo::showTotals() {
    lbSumaWn->setText(amountFWprBo(list_->debitTotal()));
    lbSumaMa->setText(amountFWprBo(list_->creditTotal()));
}

void TfmWprBo::showCurrentLine() {
    data::DataSet& ds = list_->dataSet();
    // A negative record number means there is no current row, as in an empty list; the label is
    // then cleared so that the name of an earlier line does not stay.
    if (!ds.active() || ds.recNo() < 0) {
        lbKontoListy->clear();
        return;
    }
    lbKontoListy->setText(core::AccountNameOrEmpty(ds.value(QStringLiteral("KONTO")).toString().trimmed()));
}

// The totals need their own refresh, since a change of the current row updates only the account
// name.
void TfmWprBo::DeleteLine() {
    list_->DeleteCurrentLine(core::dmZapis());
    showTotals();
    showCurrentLine();
}

void TfmWprBo::DeleteSettledLines(SettledBy by) {
    const auto answer = core::interaction().inputBox(QStringLiteral("Jakie konta sprawdzić ?"),
                                                     QStringLiteral("Jakie konta sprawdzić ?"),
                                                     core::g().CustomerAccountPrefix);
    // No answer means the question was cancelled and nothing is deleted. An empty text is still an
    // answer and is passed on as it is.
    if (!answer) return;
    list_->DeleteSettledLines(core::dmZapis(), by, *answer);
    showTotals();
    showCurrentLine();
}

void TfmWprBo::MissingInvoices() {
    const QStringList text = list_->MissingInvoices();
    // The document stores only the address of this layout, so the layout must stay alive until the
    // preview call has returned.
    TfmQrWydrTSL layout(QStringLiteral("Brakujace faktury w windykacjach "), text);
    report::CompositeReport doc;
    doc.title = layout.title;
    doc.reports.push_back(&layout);
    report::showPreview(doc);
}

void TfmWprBo::PaymentBalance() {
    data::DataSet& ds = list_->dataSet();
    if (!ds.active() || ds.recNo() < 0) return;
    const int code = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    // Lines without a contractor have no balance to open. A positive code goes both into the
    // shared global and into the arguments of the window; Activated() reads the same global, so a
    // code still there when it runs is put into edKod.
    if (code <= 0) return;
    core::g().ChosenContractorCode = code;
    core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr"), {code, 2});
}

// The text is handed to the list as typed, with several columns separated by commas as in the
// prompt. Cancelling keeps the present order.
void TfmWprBo::SortFreely() {
    const auto answer = core::interaction().inputBox(QStringLiteral("Jak posortować ?"),
                                                     QStringLiteral("np. KONTO,DATA_FAKTURY,NUMFAK"),
                                                     QStringLiteral("KONTO"));
    if (!answer) return;
    list_->SortBy(*answer);
    showTotals();
    showCurrentLine();
}

void TfmWprBo::FilterFreely() {
    const auto answer = core::interaction().inputBox(QStringLiteral("Jak warunek wyboru ?"),
                                                     QStringLiteral("np Konto LIKE '200%'"), QString());
    // Cancelling keeps the present filter, whereas confirming the empty field passes an empty
    // condition to the list.
    if (!answer) return;
    list_->FilterBy(*answer);
    showTotals();
    showCurrentLine();
}

// An empty code skips the contractor and goes on to the invoice value. Code -1 opens the search
// with the typed text, and other results of 0 or below leave the cursor in the field. Only a
// positive code is written back, named and used to build the account.
void TfmWprBo::ContractorEntered() {
    const QString typed = edKod->text().trimmed();
    if (typed.isEmpty()) {
        edWartosc->setFocus();
        return;
    }
    int kind = OtherDocument;
    for (int i = 0; i < 3; ++i)
        if (rbRodzaj[i]->isChecked()) kind = i;
    const int code = masterdata::CheckContractorCode(typed, QStringLiteral("2"));
    if (code == -1) {
        masterdata::FindContractor(typed, QStringLiteral("2"));
        return;
    }
    if (code <= 0) return;
    edKod->setText(QString::number(code));
    lbNazwaKontrahenta->setText(contractorLine(code));
    // The template depends on the kind, so the same contractor can get different accounts for a
    // purchase and a sales invoice. If no account can be built, the one already in edKonto stays.
    const QString account = core::BuildContractorAccount(code, AccountTemplateFor(kind));
    if (!account.isEmpty()) {
        edKonto->setText(account);
        lbNazwaKonta->setText(core::AccountNameOrEmpty(account));
    }
    edWartosc->setFocus();
}

// Works on a full snapshot, as the calculation may need or change several amounts at once;
// showEntry() then brings all of them to the form.
void TfmWprBo::InvoiceValueEntered() {
    Entry e = entry();
    e.ApplyInvoiceValue();
    showEntry(e);
    edZaplata->setFocus();
}

void TfmWprBo::PaymentEntered() {
    Entry e = entry();
    e.ApplyPayment();
    showEntry(e);
    edDataFaktury->setFocus();
}

void TfmWprBo::AccountEntered() {
    const QString account = masterdata::CheckAccount(edKonto->text().trimmed());
    // Without an accepted account the cursor stays in the field and the save is not offered.
    if (account.isEmpty()) return;
    edKonto->setText(account);
    lbNazwaKonta->setText(core::AccountNameOrEmpty(account));
    // The focus is set before the question because a successful save moves it on to the invoice
    // number. Set afterwards, it would undo that; as it is, a refusal leaves the cursor at the
    // debit amount.
    edKwotaWn->setFocus();
    // Leaving the account field brings the save question.
    ConfirmSave();
}

// Zero means that nothing was chosen. The reference lets the code be taken once: 125 goes into
// edKod, the global returns to 0, and the next activation changes nothing. The name and account
// are not looked up here; with the focus in edKod, Enter does that through ContractorEntered().
void TfmWprBo::Activated() {
    int& chosen = core::g().ChosenContractorCode;
    if (chosen == 0) return;
    edKod->setText(QString::number(chosen));
    chosen = 0;
    edKod->setFocus();
}

// Special keys come first and are consumed, the hint for the account field follows without
// consuming the focus event, and the rest concerns Enter alone. For another document the route is
// balance date, invoice number, debit, credit, account. For an invoice, the contractor, value,
// payment and three dates come between the number and the debit.
bool TfmWprBo::eventFilter(QObject* o, QEvent* e) {
    if (o == dbgBo->view() && (isKey(e, Qt::Key_Delete))) {
        DeleteLine();
        return true;
    }
    if (o == edKod && isKey(e, Qt::Key_F5)) {
        masterdata::FindContractor(edKod->text().trimmed(), QStringLiteral("2"));
        return true;
    }
    if (o == edKonto && isKey(e, Qt::Key_F5)) {
        // An empty suggestion leaves the typed account in place, but F5 counts as handled either
        // way.
        const QString suggested = masterdata::SuggestAccount(edKonto->text().trimmed());
        if (!suggested.isEmpty()) edKonto->setText(suggested);
        return true;
    }
    if (o == edKonto && e->type() == QEvent::FocusIn)
        lbPodpowiedz->setText(QStringLiteral("   F5 - wykaz kont     "));
    if (o == edKonto && e->type() == QEvent::FocusOut) lbPodpowiedz->clear();
    if (!isEnterFWprBo(e)) return QWidget::eventFilter(o, e);
    if (o == edDataBilansu)
        edNumfak->setFocus();
    else if (o == edKod)
        ContractorEntered();
    else if (o == edWartosc)
        InvoiceValueEntered();
    else if (o == edZaplata)
        PaymentEntered();
    else if (o == edDataFaktury)
        edDataWplywu->setFocus();
    else if (o == edDataWplywu)
        edTerminZaplaty->setFocus();
    else if (o == edTerminZaplaty)
        edKwotaWn->setFocus();
    else if (o == edKwotaWn)
        edKwotaMa->setFocus();
    else if (o == edKwotaMa)
        edKonto->setFocus();
    else if (o == edKonto)
        AccountEntered();
    else if (o == edNumfak)
        (gbWindykacja->isVisible() ? static_cast<QWidget*>(edKod) : edKwotaWn)->setFocus();
    else
        return QWidget::eventFilter(o, e);
    // Consumed, so the edit that has just lost the focus does not process the same Enter.
    return true;
}

// Deletion follows only after the close, so the holder lets go of the window here and a later
// pokaz() makes a new one.
void TfmWprBo::closeEvent(QCloseEvent* e) {
    theTfmWprBo().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger
