/*
 * Enters and edits one note: a header, and invoice lines that go to the database one at a time.
 * Enter drives the work through eventFilter and onEnter: a contractor is found, an invoice is
 * picked into invoice_, its account is completed and AddLine stores the line. header_.package ties
 * the steps together; above 0 it is an existing note, otherwise the operator's scratch package.
 * After each change loadLines reads the lines again and refreshes the totals. Closing ends in
 * done, which refuses while unbooked lines remain.
 */
#include "payments/windows/fTransfer2.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace payments {

using core::Money;
namespace nt = notes;

namespace {

// Matches X or Y in either case anywhere in the account, so "201-XXXX" still has to be completed
// while "201-0015" is ready to use.
bool holdsTemplateLetters(const QString& account) {
    return account.contains(u'X', Qt::CaseInsensitive) || account.contains(u'Y', Qt::CaseInsensitive);
}

QLabel* label(QWidget* parent, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

template <class Edit> Edit* named(QWidget* parent, const char* name) {
    auto* e = new Edit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TfmTransfer2::TfmTransfer2(int package, int registerNo, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmTransfer2"));
    setWindowTitle(QStringLiteral("Wprowadzanie noty"));
    // Lines need a package number before the note is booked, so a new note works under the
    // operator's scratch number. The rest of the class tells the two kinds apart only by whether
    // the number is above 0.
    header_.package = package > 0 ? package : nt::ScratchPackage(core::g().UserId);
    header_.registerNo = registerNo;

    auto* lay = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    edNrRaportu_ = widgets::lineEdit(this, {}, "edNrRaportu");
    edDataRaportu_ = widgets::dateEdit(this, "edDataRaportu");
    edPartner_ = widgets::lineEdit(this, {}, "edPartner");
    edPartner_->setToolTip(QStringLiteral("Jesli cyfry poprzedzimy znakiem + to szukamy po NIP"));
    lbF5_ = label(this, QStringLiteral("F5"), "lbF5");
    lbF5_->hide();
    lbPartner_ = label(this, {}, "lbPartner");
    lbPartnerAdres_ = label(this, {}, "lbPartnerAdres");
    edNrNoty_ = widgets::lineEdit(this, {}, "edNrNoty");
    edDataNoty_ = widgets::dateEdit(this, "edDataNoty");
    edKwotaNoty_ = named<widgets::CurrencyEdit>(this, "edKwotaNoty");
    edKonto_P_ = widgets::lineEdit(this, {}, "edKonto_P");
    cbStrona_ = named<QComboBox>(this, "cbStrona");
    // The order matters: loadHeader selects index 1 for "MA" and index 0 for anything else, while
    // typedHeader stores the text itself.
    cbStrona_->addItems({QStringLiteral("WN"), QStringLiteral("MA")});
    edSumaFa_ = named<widgets::CurrencyEdit>(this, "edSumaFa");
    edRoznica_ = named<widgets::CurrencyEdit>(this, "edRoznica");
    edSumaFa_->setReadOnly(true);
    edRoznica_->setReadOnly(true);
    int r = 0;
    head->addWidget(new QLabel(QStringLiteral("Nr raportu"), this), r, 0);
    head->addWidget(edNrRaportu_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Data raportu"), this), r, 2);
    head->addWidget(edDataRaportu_, r++, 3);
    head->addWidget(new QLabel(QStringLiteral("Partner"), this), r, 0);
    head->addWidget(edPartner_, r, 1);
    head->addWidget(lbF5_, r, 2);
    head->addWidget(lbPartner_, r++, 3, 1, 3);
    head->addWidget(lbPartnerAdres_, r++, 3, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Nr noty"), this), r, 0);
    head->addWidget(edNrNoty_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Data noty"), this), r, 2);
    head->addWidget(edDataNoty_, r++, 3);
    head->addWidget(new QLabel(QStringLiteral("Kwota noty"), this), r, 0);
    head->addWidget(edKwotaNoty_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Konto partnera"), this), r, 2);
    head->addWidget(edKonto_P_, r, 3);
    head->addWidget(cbStrona_, r++, 4);
    head->addWidget(new QLabel(QStringLiteral("Suma faktur"), this), r, 0);
    head->addWidget(edSumaFa_, r, 1);
    head->addWidget(new QLabel(QString::fromUtf8("Rożnica"), this), r, 2);
    head->addWidget(edRoznica_, r++, 3);
    lay->addLayout(head);

    auto* line = new QGridLayout;
    edKod_ = widgets::lineEdit(this, {}, "edKod");
    edKod_->setToolTip(QStringLiteral("Jesli cyfry poprzedzimy znakiem + to szukamy po NIP"));
    lbNazwa_ = label(this, {}, "lbNazwa");
    lbAdres_ = label(this, {}, "lbAdres");
    lbNip_ = label(this, QStringLiteral("NIP:"), "lbNip");
    edNumfak_ = widgets::lineEdit(this, {}, "edNumfak");
    edNumfak_->setToolTip(QString::fromUtf8(
        "SPOSOBY WPROWADZANIA NUMERU FAKTURY\n"
        "1. Wpisz numer faktury lub jego część i naciśnij Enter.\n"
        "2. Naciśnij Enter na pustym polu: pokażą się nierozliczone faktury kontrahenta do wyboru."));
    cbUregulowane_ = widgets::checkBox(this, QString::fromUtf8("Pokazuj też uregulowane"), "cbUregulowane");
    edZaplata_ = named<widgets::CurrencyEdit>(this, "edZaplata");
    edKonto_ = widgets::lineEdit(this, {}, "edKonto");
    line->addWidget(new QLabel(QStringLiteral("Kontrahent"), this), 0, 0);
    line->addWidget(edKod_, 0, 1);
    line->addWidget(lbNazwa_, 0, 2, 1, 2);
    line->addWidget(lbAdres_, 1, 2);
    line->addWidget(lbNip_, 1, 3);
    line->addWidget(new QLabel(QStringLiteral("Nr faktury"), this), 2, 0);
    line->addWidget(edNumfak_, 2, 1);
    line->addWidget(cbUregulowane_, 2, 2);
    line->addWidget(new QLabel(QString::fromUtf8("Zapłata"), this), 3, 0);
    line->addWidget(edZaplata_, 3, 1);
    line->addWidget(new QLabel(QStringLiteral("Konto"), this), 3, 2);
    line->addWidget(edKonto_, 3, 3);
    lay->addLayout(line);

    gbInfo_ = new QGroupBox(QStringLiteral("Informacje o fakturze"), this);
    gbInfo_->setObjectName(QStringLiteral("gbInfo"));
    auto* infoLay = new QVBoxLayout(gbInfo_);
    lbInfo_ = label(gbInfo_, {}, "lbInfo");
    infoLay->addWidget(lbInfo_);
    gbInfo_->hide();
    lay->addWidget(gbInfo_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setColumnCount(7);
    grid_->setHorizontalHeaderLabels({QStringLiteral("KS"), QStringLiteral("Kod"), QStringLiteral("Nazwa"),
                                      QStringLiteral("Nr faktury"), QStringLiteral("Data faktury"),
                                      QString::fromUtf8("Zapłata"), QStringLiteral("Konto")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    lay->addWidget(grid_, 1);

    btnZapisz_ = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    btnZapisz_->setToolTip(QStringLiteral("Zapis danych do bazy"));
    btnZaksieguj_ = widgets::button(this, QString::fromUtf8("&Zaksięguj notę"), "btnZaksieguj");
    btnKasujNote_ = widgets::button(this, QString::fromUtf8("Wykasuj &Całą notę"), "btnKasujNote");
    btnPopraw_ = widgets::button(this, QString::fromUtf8("&Popraw zapłatę"), "btnPopraw");
    btnSkasuj_ = widgets::button(this, QString::fromUtf8("&Skasuj fakturę"), "btnSkasuj");
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    btnWyjscie_->setToolTip(QStringLiteral("Wyjscie bez zapisu danych"));
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them.
    // Here Enter belongs to onEnter.
    for (QPushButton* b : {btnZapisz_, btnZaksieguj_, btnKasujNote_, btnPopraw_, btnSkasuj_, btnWyjscie_})
        b->setAutoDefault(false);
    lay->addLayout(
        widgets::buttonRow({btnZapisz_, btnZaksieguj_, btnKasujNote_, btnPopraw_, btnSkasuj_, btnWyjscie_}));
    connect(btnZapisz_, &QPushButton::clicked, this, &TfmTransfer2::AddLine);
    connect(btnZaksieguj_, &QPushButton::clicked, this, &TfmTransfer2::Book);
    connect(btnKasujNote_, &QPushButton::clicked, this, &TfmTransfer2::DeleteNote);
    connect(btnPopraw_, &QPushButton::clicked, this, &TfmTransfer2::CorrectPayment);
    connect(btnSkasuj_, &QPushButton::clicked, this, &TfmTransfer2::DeleteLine);
    connect(btnWyjscie_, &QPushButton::clicked, this, &TfmTransfer2::Exit);
    // The difference depends on the typed note amount, so it is worked out again when that field
    // is left, not only when lines change.
    connect(edKwotaNoty_, &QLineEdit::editingFinished, this, [this] { showTotals(); });

    for (QWidget* w : std::initializer_list<QWidget*>{
             edNrRaportu_, edDataRaportu_, edPartner_, edNrNoty_, edDataNoty_, edKwotaNoty_, edKonto_P_,
             edSumaFa_, edRoznica_, edKod_, edNumfak_, edZaplata_, edKonto_, grid_})
        w->installEventFilter(this);
    // Events of an item view can arrive at its viewport instead of the grid, so both are watched;
    // eventFilter maps the viewport back to grid_.
    grid_->viewport()->installEventFilter(this);

    // The header comes first: loadLines uses its package number, and the totals it shows are
    // measured against the note amount set there.
    loadHeader();
    loadLines();
    resize(900, 640);
    // Maximised unless the installation keeps windows at the size they were laid out for.
    if (!core::ShowsWindowsAtDesignSize()) setWindowState(windowState() | Qt::WindowMaximized);
}

TfmTransfer2::~TfmTransfer2() = default;

void TfmTransfer2::loadHeader() {
    const bool existing = header_.package > 0;
    if (existing) {
        if (const auto h = nt::LoadHeader(header_.package)) {
            // The register handed in by the caller wins over the stored one. It is saved here
            // because the next assignment replaces the whole header.
            const int reg = header_.registerNo;
            header_ = *h;
            if (reg > 0) header_.registerNo = reg;
        }
        edNrRaportu_->setText(header_.reportNo);
        edDataRaportu_->setDate(header_.reportDate);
        edNrNoty_->setText(header_.noteNo);
        edDataNoty_->setDate(header_.noteDate);
        edKwotaNoty_->setValue(header_.amount);
        cbStrona_->setCurrentIndex(header_.side == u"MA" ? 1 : 0);
        const QString account = header_.partnerAccount;
        // showContractor fills the partner's account from the contractor's own record. The account
        // stored with the note is used only if that leaves the field empty, for example when the
        // contractor is not found.
        showContractor(header_.partnerText.toInt(), 1);
        if (edKonto_P_->text().isEmpty()) edKonto_P_->setText(account);
        // The note's identity stays as booked.
        for (QLineEdit* e : {static_cast<QLineEdit*>(edNrRaportu_), static_cast<QLineEdit*>(edDataRaportu_),
                             edPartner_, edNrNoty_, static_cast<QLineEdit*>(edDataNoty_)}) {
            e->setReadOnly(true);
            e->setStyleSheet(QStringLiteral("background-color: #ffffe1;"));
        }
    } else {
        edDataRaportu_->setDate(QDate::currentDate());
        edDataNoty_->setDate(QDate::currentDate());
        edKwotaNoty_->setValue(Money());
    }
}

// Rebuilds the grid from the database. Row i of the grid is always lines_[i], and currentLine
// relies on that, so the two must be filled together.
void TfmTransfer2::loadLines() {
    lines_ = nt::LoadLines(header_.package);
    // Read before the row count changes, since removing rows can move the current cell.
    const int keep = grid_->currentRow();
    grid_->setRowCount(int(lines_.size()));
    for (int i = 0; i < lines_.size(); ++i) {
        const nt::NoteLine& l = lines_[i];
        const QStringList cells{l.booked ? QStringLiteral("Tak") : QString(),
                                QString::number(l.kod),
                                l.name,
                                l.numfak,
                                l.invoiceDate.toString(QStringLiteral("dd.MM.yyyy")),
                                widgets::CurrencyEdit::format(l.paid),
                                l.account};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 5 is the payment, counted from 0 in the order of the headings; it moves if a
            // column is inserted before it.
            if (c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (l.booked) item->setForeground(QColor(Qt::darkBlue));
            grid_->setItem(i, c, item);
        }
    }
    // Keeps the cursor near its old place. With row 4 current and 4 rows left, clamp(4, 0, 3)
    // gives 3; with no current row, -1 becomes 0. An empty list is skipped because clamp needs its
    // lower bound not to exceed the upper.
    if (!lines_.isEmpty()) grid_->setCurrentCell(std::clamp(keep, 0, int(lines_.size()) - 1), 0);
    showTotals();
}

void TfmTransfer2::showTotals() {
    const Money sum = nt::LinesSum(header_.package);
    edSumaFa_->setValue(sum);
    // Negative while the invoices fall short of the note: lines of 900.00 against a note of
    // 1000.00 give -100.00. An amount left blank counts as zero.
    edRoznica_->setValue(sum - edKwotaNoty_->value().value_or(Money()));
}

// Fills the partner fields for kind 1 and the invoice contractor fields otherwise, then moves the
// focus to the next field to type in. A code that is not positive or not found changes nothing, so
// the texts already shown stay.
void TfmTransfer2::showContractor(int code, int kind) {
    if (code <= 0) return;
    const auto c = nt::ReadContractor(code);
    if (!c) return;
    if (kind == 1) {
        lbPartner_->setText(c->name);
        lbPartnerAdres_->setText(c->address);
        edPartner_->setText(QString::number(code));
        edKonto_P_->setText(c->transferAccount);
        if (c->transferAccount.isEmpty()) core::interaction().message(nt::NoTransferAccountText());
        edNrNoty_->setFocus();
    } else {
        lbNazwa_->setText(c->name);
        lbAdres_->setText(c->address);
        lbNip_->setText(QStringLiteral("NIP:") + c->nip);
        edKod_->setText(QString::number(code));
        edKonto_->setText(nt::InvoiceAccount(code));
        edNumfak_->setFocus();
    }
}

// Tries the typed text as a contractor code first, and opens the search window only if that fails.
// The window takes its search mode and text from the shared globals, which is why they are set
// just before it opens.
void TfmTransfer2::SearchContractor(int kind) {
    QLineEdit* edit = kind == 1 ? edPartner_ : edKod_;
    lbF5_->hide();
    const QString text = edit->text().trimmed();
    core::Globals& g = core::g();
    // Values left here by another window would otherwise steer the search, and an old PickedCode
    // could pass for a new choice.
    g.FormCommand.clear();
    g.SharedText.clear();
    g.ExportFileName.clear();
    g.PickedCode = 0;
    // Clears the search globals again after the window closes. If nobody was chosen the field is
    // emptied, so it doesn't keep text that matches no contractor.
    const auto pick = [&] {
        const bool chosen = ui::PickContractorFromSearch();
        g.FormCommand.clear();
        g.SharedText.clear();
        g.ExportFileName.clear();
        if (chosen && g.PickedCode > 0)
            showContractor(g.PickedCode, kind);
        else
            edit->clear();
    };
    if (text.isEmpty()) return pick();
    const bool digit = text.at(0).isDigit();
    if (digit) {
        bool ok = false;
        // toInt fails on hyphens and on numbers above 2147483647. So "1234567890" is still tried
        // as a code first, while "9876543210" goes straight on to the NIP search.
        const int code = text.toInt(&ok);
        if (ok && nt::ReadContractor(code)) return showContractor(code, kind);
    }
    // A leading plus forces a NIP search for any length; without it the text must start with a
    // digit and have at least 10 characters. "123-456-78-90" is searched as "1234567890".
    if (text.startsWith(u'+') || (digit && text.size() > 9)) {
        QString nip = text.startsWith(u'+') ? text.mid(1) : text;
        nip.remove(u'-');
        g.FormCommand = QStringLiteral("SZUKNIP");
        g.SharedText = nip;
        return pick();
    }
    // Text starting with a letter is searched as a name in upper case, handed over in
    // ExportFileName. A short number that is no known code skips this, and the window opens with
    // no preset search.
    if (!digit) {
        g.FormCommand = QStringLiteral("SZUKNAZWA");
        g.ExportFileName = text.toUpper();
    }
    pick();
}

// Returns true only if an invoice was taken into the fields; onEnter then moves on to the save
// button. A contractor code is required, because the choice is limited to that contractor.
bool TfmTransfer2::FindInvoice() {
    const int kod = edKod_->text().trimmed().toInt();
    if (kod <= 0) return false;
    const QString typed = edNumfak_->text().trimmed();
    nt::InvoiceChoice choice(kod, typed, cbUregulowane_->isChecked());
    data::DataSet& ds = choice.dataSet();
    // If the first record matches the typed number exactly, it is taken without showing the list.
    if (nt::FirstIsExactMatch(ds, kod, typed)) {
        takeInvoice(nt::InvoiceAt(ds));
        return true;
    }
    if (!ui::PickRecord(ds, nt::PickInvoiceCaption())) return false;
    // The pick leaves the data set on the chosen record, so the invoice is read from its current
    // position.
    const nt::PickedInvoice picked = nt::InvoiceAt(ds);
    // This is only a notice: a settled invoice is still taken, and the operator decides whether to
    // save the line.
    if (nt::IsSettled(picked, kod))
        core::interaction().message(nt::SettledCaption() + QStringLiteral("\n") + nt::SettledText());
    takeInvoice(picked);
    return true;
}

// Keeps the whole record in invoice_ for AddLine and proposes the outstanding balance as the
// payment. The number, payment and account can still be changed, and AddLine reads those three
// from the fields.
void TfmTransfer2::takeInvoice(const nt::PickedInvoice& invoice) {
    invoice_ = invoice;
    edNumfak_->setText(invoice.numfak);
    edKonto_->setText(invoice.account);
    edZaplata_->setValue(invoice.balance);
    const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    // All six texts are passed in one arg call, so a percent sign inside an account can't be
    // mistaken for a placeholder, as it could with chained calls.
    lbInfo_->setText(QString::fromUtf8("Wartość: %1   Zapłacono: %2   Pozostało: %3\nData faktury: %4   "
                                       "Termin zapłaty: %5   Konto: %6")
                         .arg(widgets::CurrencyEdit::format(invoice.value),
                              widgets::CurrencyEdit::format(invoice.paid),
                              widgets::CurrencyEdit::format(invoice.balance), dmy(invoice.invoiceDate),
                              dmy(invoice.dueDate), invoice.account));
    gbInfo_->show();
}

// Returns true when the account has no template letters left, which includes an empty one.
// Otherwise the TfmXY window gets the template through ChosenAccount and returns the result the
// same way.
bool TfmTransfer2::CompleteAccount() {
    const QString typed = edKonto_->text().trimmed();
    if (typed.isEmpty() || !holdsTemplateLetters(typed)) return true;
    core::Globals& g = core::g();
    g.ChosenAccount = typed;
    g.XYDialogTop = 400;
    // If the window is not accepted the template stays in this variable, so the check below
    // rejects it and the field keeps what was typed.
    QString account = typed;
    if (core::OpenMenuWindow(QStringLiteral("TfmXY"))) account = g.ChosenAccount.trimmed();
    if (holdsTemplateLetters(account)) {
        core::interaction().message(QStringLiteral("Zle konto:") + typed);
        edKonto_->setFocus();
        return false;
    }
    edKonto_->setText(account);
    return true;
}

nt::NoteHeader TfmTransfer2::typedHeader() const {
    // Starts from header_ so that the values with no field here, such as the package and register
    // numbers, are carried along with the typed ones.
    nt::NoteHeader h = header_;
    h.reportNo = edNrRaportu_->text().trimmed();
    h.reportDate = edDataRaportu_->date();
    h.partnerText = edPartner_->text().trimmed();
    h.noteNo = edNrNoty_->text().trimmed();
    h.noteDate = edDataNoty_->date();
    h.amount = edKwotaNoty_->value().value_or(Money());
    h.partnerAccount = edKonto_P_->text().trimmed();
    h.side = cbStrona_->currentText();
    return h;
}

void TfmTransfer2::clearInvoiceFields() {
    gbInfo_->hide();
    edNumfak_->clear();
    edZaplata_->clear();
    edKonto_->clear();
    invoice_ = {};
}

// Stores one invoice line with the header as typed now. The report date must lie in the active
// month, and the account must be complete, before anything is written.
void TfmTransfer2::AddLine() {
    const nt::NoteHeader h = typedHeader();
    if (!core::IsDateInActiveMonth(h.reportDate)) {
        core::interaction().message(nt::ReportDateOutsideMonthText());
        return;
    }
    if (!CompleteAccount()) return;
    nt::NewLine line;
    line.kod = edKod_->text().trimmed().toInt();
    line.invoice = invoice_;
    line.numfak = edNumfak_->text().trimmed();
    line.amount = edZaplata_->value().value_or(Money());
    line.account = edKonto_->text().trimmed();
    // On failure the fields are left alone for a correction. On success only the invoice fields
    // are cleared; the contractor stays, so the next invoice of the same one can be typed at once.
    if (!nt::AddLine(core::dmZapis(), h, line)) return;
    clearInvoiceFields();
    edNumfak_->setFocus();
    loadLines();
}

void TfmTransfer2::Book() {
    const nt::NoteHeader h = typedHeader();
    const int booked = nt::BookNote(core::dmZapis(), h);
    if (booked <= 0) {
        // Nothing committed: what was typed stays for another try.
        loadLines();
        return;
    }
    clearInvoiceFields();
    // A new note leaves the window ready for another: number and amount are emptied, while report
    // and partner stay. An existing note takes over the typed header instead. Either way this
    // comes before loadLines, whose totals read the amount field.
    if (header_.package <= 0) {
        edNrNoty_->clear();
        edKwotaNoty_->setValue(Money());
    } else {
        header_ = h;
        header_.booked = true;
    }
    loadLines();
}

void TfmTransfer2::DeleteNote() {
    if (!nt::DeleteNote(core::dmZapis(), header_.package)) return;
    clearInvoiceFields();
    loadLines();
}

// Null when no row is current. The pointer leads into lines_ and is good only until the next
// loadLines, which is why callers copy the line before they open a dialog.
const nt::NoteLine* TfmTransfer2::currentLine() const {
    const int row = grid_->currentRow();
    if (row < 0 || row >= lines_.size()) return nullptr;
    return &lines_[row];
}

void TfmTransfer2::CorrectPayment() {
    const nt::NoteLine* line = currentLine();
    if (!line) return;
    const nt::NoteLine chosen = *line;
    const auto amount = nt::AskPayment(chosen);
    if (!amount) return;
    const int row = grid_->currentRow();
    // Works with header_ as loaded or last booked, not with typedHeader, so header edits that were
    // not booked play no part in the correction.
    nt::CorrectPayment(core::dmZapis(), header_, chosen, *amount);
    loadLines();
    if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentCell(row, 0);
}

void TfmTransfer2::DeleteLine() {
    const nt::NoteLine* line = currentLine();
    if (!line) return;
    const nt::NoteLine chosen = *line;
    if (!core::interaction().confirm(QString::fromUtf8("Skasować ten rekord ?"))) return;
    nt::DeleteLine(core::dmZapis(), header_, chosen);
    loadLines();
}

void TfmTransfer2::Exit() {
    // Only a scratch note with lines raises the question; an empty one or an existing note goes
    // straight to reject.
    if (header_.package <= 0 && !lines_.isEmpty()) {
        const core::Answer a = core::interaction().question(
            QString::fromUtf8("Nota nie została zaksięgowana !\nCzy zaksięgować notę ?"), {},
            {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No);
        if (a == core::Answer::Yes)
            Book();
        else
            nt::DeleteNote(core::dmZapis(), header_.package, false);
        loadLines();
    }
    // If booking failed, the lines are still unbooked and done, which reject calls, keeps the
    // window open.
    reject();
}

// Qt's accept and reject both end here, and Esc or closing the window goes through reject, so no
// usual way out skips the check. Returning without the base call leaves the window open.
void TfmTransfer2::done(int r) {
    if (nt::UnbookedLines(header_.package) > 0) {
        core::interaction().message(nt::UnbookedLinesText());
        return;
    }
    QDialog::done(r);
}

// Decides what Enter does in each watched field. Fields with no action of their own pass the focus
// on, and leaving the note amount that way also updates the totals.
void TfmTransfer2::onEnter(QWidget* w) {
    if (w == edPartner_) return SearchContractor(1);
    if (w == edKod_) return SearchContractor(2);
    if (w == edNumfak_) {
        if (FindInvoice()) btnZapisz_->setFocus();
        return;
    }
    if (w == edKonto_) {
        CompleteAccount();
        return;
    }
    if (w == edKonto_P_) {
        edKod_->setFocus();
        return;
    }
    if (w == grid_) return CorrectPayment();
    focusNextChild();
}

bool TfmTransfer2::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == edPartner_ || o == edKod_)) {
        lbF5_->show();
    } else if (e->type() == QEvent::FocusOut && o == edPartner_) {
        lbF5_->hide();
    } else if (e->type() == QEvent::FocusOut && o == edKonto_ && !completingAccount_) {
        // Leaving the invoice account completes it as Enter does; the account
        // dialog it may open takes the focus without a second completion.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // Only Tab, Shift+Tab or a mouse click counts as leaving the field. Focus moved by
        // setFocus or lost to another window has a different reason and doesn't start the
        // completion.
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason) {
            completingAccount_ = true;
            CompleteAccount();
            completingAccount_ = false;
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QWidget* w = o == grid_->viewport() ? grid_ : qobject_cast<QWidget*>(o);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            onEnter(w);
            // Returning true stops the key here, so neither the field nor the dialog acts on the
            // same Enter again.
            return true;
        }
        if (k->key() == Qt::Key_F5 && (w == edPartner_ || w == edKod_)) {
            SearchContractor(w == edPartner_ ? 1 : 2);
            return true;
        }
        if (k->key() == Qt::Key_Delete && w == grid_) {
            DeleteLine();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace payments
