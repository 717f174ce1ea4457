/*
 * Enters one receipt or payout of a currency register, with a row of the tblBank dataset behind
 * the fields. FormShow loads that row into entry_ and the widgets, and Enter then leads from field
 * to field. The contractor opens a list of unpaid invoices, the confirmed choice sets the amount,
 * and the amount and account steps lead through the exchange differences to SaveEntry. entry_
 * carries the state between these steps, and toRecord must refresh its record from the widgets
 * before a calculation reads it. filling_ silences the handlers while code writes the widgets.
 */
#include "bank/windows/frmBank1Wplata.h"

#include "bank/windows/frmFifo.h"
#include "bank/windows/frmRaportBankowy.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace bank {

namespace {

core::SingleWindow<TfrmBank1Wplata>& theTfrmBank1Wplata() {
    static core::SingleWindow<TfrmBank1Wplata> w;
    return w;
}

QString dec(const Decimal& d, int scale) {
    return d.rescaled(scale).toString();
}

// An invalid date becomes a default fb::Value, so an empty date field is not stored as some date.
fb::Value dateValue(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value();
}

} // namespace

TfrmBank1Wplata::TfrmBank1Wplata(core::TdmBazaFB& dm, core::TdmZapis& zapis, core::TdmFBDane& dane,
                                 QWidget* parent)
    : QWidget(parent), dm_(dm), zapis_(zapis), dane_(dane) {
    setObjectName(QStringLiteral("frmBank1Wplata"));
    setWindowTitle(QStringLiteral("Wprowadzanie wpłaty/wypłaty"));
    build();
}

TfrmBank1Wplata::~TfrmBank1Wplata() {
    theTfrmBank1Wplata().forget(this);
}

TfrmBank1Wplata* TfrmBank1Wplata::instance() {
    return theTfrmBank1Wplata().instance();
}

void TfrmBank1Wplata::Pokaz(const QVariantList& args) {
    // A window that is already open is only raised and the arguments are ignored, so an entry in
    // progress is not disturbed.
    if (theTfrmBank1Wplata().raised()) return;
    auto* w = new TfrmBank1Wplata(core::dmBazaFB(), core::dmZapis(), core::dmFBDane());
    // Can be set before FormShow, which resets much of entry_ but leaves the re-entered line and
    // invoice number alone.
    if (args.size() >= 2) w->SetReentered(args.at(0).toInt(), args.at(1).toString());
    w->FormShow();
    theTfrmBank1Wplata().open(w, [w] { w->Activated(); });
}

void TfrmBank1Wplata::SetReentered(int line, const QString& invoiceNumber) {
    entry_.reenteredLine = line;
    reenteredInvoice_ = invoiceNumber;
}

// ---- layout ----

void TfrmBank1Wplata::build() {
    auto* outer = new QVBoxLayout(this);
    buildMenu();
    outer->setMenuBar(menu_);
    title_ = new QLabel(this);
    outer->addWidget(title_);

    auto* kind = new QHBoxLayout;
    przychod_ = new QRadioButton(QStringLiteral("Przychód"), this);
    rozchod_ = new QRadioButton(QStringLiteral("Rozchód"), this);
    zaliczka_ = new QCheckBox(QStringLiteral("ZALICZKA"), this);
    oplata_ = new QCheckBox(QStringLiteral("OPŁATA BANKOWA"), this);
    przewalutowanie_ = new QCheckBox(QStringLiteral("PRZEWALUTOWANIE"), this);
    for (QWidget* w :
         {static_cast<QWidget*>(przychod_), static_cast<QWidget*>(rozchod_), static_cast<QWidget*>(zaliczka_),
          static_cast<QWidget*>(oplata_), static_cast<QWidget*>(przewalutowanie_)})
        kind->addWidget(w);
    outer->addLayout(kind);
    // Both buttons emit toggled at a switch; testing on makes turnoverChanged run once, and
    // filling_ keeps it from running while a record is loaded.
    connect(przychod_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_) turnoverChanged();
    });
    connect(rozchod_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_) turnoverChanged();
    });
    connect(zaliczka_, &QCheckBox::toggled, this, [this] { specialBoxChanged(zaliczka_); });
    connect(oplata_, &QCheckBox::toggled, this, [this] { specialBoxChanged(oplata_); });
    connect(przewalutowanie_, &QCheckBox::toggled, this, [this] { conversionChanged(); });

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a captioned row and routes the field's events to eventFilter. A field added without the
    // filter would take no part in the Enter path, the F5 keys or the hints.
    const auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row++, 1);
        w->installEventFilter(this);
    };
    data_ = new widgets::DateEdit(this);
    nrDowodu_ = new QLineEdit(this);
    nrTabeli_ = new QLineEdit(this);
    kursNbp_ = new QLineEdit(this);
    kursBanku_ = new QLineEdit(this);
    symWal_ = new QLineEdit(this);
    kod_ = new QLineEdit(this);
    nrFaktury_ = new QLineEdit(this);
    dataFaktury_ = new widgets::DateEdit(this);
    wartWaluta_ = new widgets::CurrencyEdit(this);
    wartPln_ = new widgets::CurrencyEdit(this);
    konto_ = new QLineEdit(this);
    add(QStringLiteral("Data"), data_);
    add(QStringLiteral("Nr wyciągu"), nrDowodu_);
    add(QStringLiteral("Tabela kursów"), nrTabeli_);
    add(QStringLiteral("Kurs NBP"), kursNbp_);
    add(QStringLiteral("Kurs banku"), kursBanku_);
    add(QStringLiteral("Waluta"), symWal_);
    add(QStringLiteral("Kod kontrahenta"), kod_);
    nazwa_ = new QLabel(this);
    grid->addWidget(nazwa_, row++, 1);
    add(QStringLiteral("Nr faktury"), nrFaktury_);
    add(QStringLiteral("Data faktury"), dataFaktury_);
    add(QStringLiteral("Kwota w walucie"), wartWaluta_);
    add(QStringLiteral("Kwota PLN"), wartPln_);
    add(QStringLiteral("Konto"), konto_);
    masterdata::InstallAccountCompletion(konto_);
    outer->addLayout(grid);

    // Builds one difference group: an amount with a debit and a credit account. The pointers are
    // taken by reference because the widgets are created here and stored in the members. Each
    // group has its own parent widget, so it can be hidden as a whole.
    const auto group = [&](QWidget*& g, widgets::CurrencyEdit*& amount, QLineEdit*& debit, QLineEdit*& credit,
                           const QString& caption) {
        g = new QWidget(this);
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(caption, g));
        amount = new widgets::CurrencyEdit(g);
        debit = new QLineEdit(g);
        credit = new QLineEdit(g);
        for (QWidget* w :
             {static_cast<QWidget*>(amount), static_cast<QWidget*>(debit), static_cast<QWidget*>(credit)}) {
            l->addWidget(w);
            w->installEventFilter(this);
        }
        masterdata::InstallAccountCompletion(debit);
        masterdata::InstallAccountCompletion(credit);
        outer->addWidget(g);
    };
    group(contractorGroup_, roznicaKurs_, kontoWnrk_, kontoMark_, QStringLiteral("Różnica kursowa"));
    group(bankGroup_, roznicaBkurs_, kontoWnbrk_, kontoMabrk_, QStringLiteral("Różnica bankowa"));
    multiNote_ = new QLabel(
        QStringLiteral("Różnice kursowe będą obliczone przy każdej fakturze\r\npo zatwierdzeniu rekordu"),
        this);
    multiNote_->hide();
    outer->addWidget(multiNote_);
    hint_ = new QLabel(this);
    outer->addWidget(hint_);

    buildPanel();
    outer->addWidget(panel_);

    auto* buttons = new QHBoxLayout;
    zatwierdz_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    rezygnuj_ = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    wyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(zatwierdz_);
    buttons->addWidget(rezygnuj_);
    buttons->addWidget(wyjscie_);
    outer->addLayout(buttons);
    connect(zatwierdz_, &QPushButton::clicked, this, [this] { SaveEntry(); });
    connect(rezygnuj_, &QPushButton::clicked, this, [this] {
        entry_.SelectionConfirmed = false;
        Exit();
    });
    connect(wyjscie_, &QPushButton::clicked, this, [this] { Exit(); });
}

void TfrmBank1Wplata::buildPanel() {
    panel_ = new QWidget(this);
    auto* l = new QVBoxLayout(panel_);
    l->addWidget(new QLabel(QStringLiteral("Jedna faktura i ewentualnie kilka korekt"), panel_));
    grid_ = new QTableWidget(panel_);
    grid_->setColumnCount(9);
    grid_->setHorizontalHeaderLabels({"NR_FAKTURY", "NUMPOFAK", "DATA_FAKTURY", "TERMIN_ZAPL", "WART_WALUTA",
                                      "WART_PLN", "SALDO_WALUTA", "SALDO_PLN", "KURS_FA"});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(grid_);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only column 0 carries a check box, and marks set by the program itself are ignored
        // through filling_.
        if (filling_ || item->column() != 0) return;
        MarkInvoice(item->row(), item->checkState() == Qt::Checked);
    });
    auto* row = new QHBoxLayout;
    pokazRozliczone_ = new QCheckBox(QStringLiteral("Pokaż też rozliczone"), panel_);
    // These two have the panel as parent, so they form a pair separate from the receipt and payout
    // buttons, whose parent is the window.
    zakupowe_ = new QRadioButton(QStringLiteral("Fakt. zakupowe"), panel_);
    sprzedazy_ = new QRadioButton(QStringLiteral("Fakt. sprzedaży"), panel_);
    // Checked before the handlers are connected, so building the panel does not load invoices.
    zakupowe_->setChecked(true);
    negativeNote_ = new QLabel(QStringLiteral("Ujemna wartość do zapłaty"), panel_);
    negativeNote_->hide();
    potwierdz_ = widgets::button(panel_, QStringLiteral("Potwierdź wybór"), "btnPotwierdzWybor");
    panelRezygnuj_ = widgets::button(panel_, QStringLiteral("&Rezygnuj"), "btnPanelRezygnuj");
    for (QWidget* w : {static_cast<QWidget*>(pokazRozliczone_), static_cast<QWidget*>(zakupowe_),
                       static_cast<QWidget*>(sprzedazy_), static_cast<QWidget*>(negativeNote_),
                       static_cast<QWidget*>(potwierdz_), static_cast<QWidget*>(panelRezygnuj_)})
        row->addWidget(w);
    l->addLayout(row);
    connect(pokazRozliczone_, &QCheckBox::toggled, this, [this] { LoadOpenInvoices(); });
    connect(zakupowe_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || filling_) return;
        invoiceListSide_ = 1;
        LoadOpenInvoices();
    });
    connect(sprzedazy_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || filling_) return;
        invoiceListSide_ = 2;
        LoadOpenInvoices();
    });
    connect(potwierdz_, &QPushButton::clicked, this, [this] { ConfirmInvoiceChoice(); });
    connect(panelRezygnuj_, &QPushButton::clicked, this, [this] {
        panel_->hide();
        negativeNote_->hide();
        kod_->setFocus();
    });
    panel_->hide();
}

void TfrmBank1Wplata::buildMenu() {
    menu_ = new QMenuBar(this);
    QMenu* params = menu_->addMenu(QStringLiteral("Parametry"));
    actRegister_ = params->addAction(QStringLiteral("Rejestr dla rożnicy bankowej"));
    actRegister_->setVisible(false);
    actReceipt_ = params->addAction(QStringLiteral("Konto różnic kursowych - PRZYCHODY"));
    actPayment_ = params->addAction(QStringLiteral("Konto różnic kursowych - ROZCHODY"));
    actPositive_ = params->addAction(QStringLiteral("Konto różnic kursowych dodatnich"));
    actNegative_ = params->addAction(QStringLiteral("Konto różnic kursowych ujemnych"));
    connect(actRegister_, &QAction::triggered, this, [] {
        core::TParam& p = core::ParamStore();
        const auto typed = core::interaction().inputBox(
            QStringLiteral("RejDlaRoznicyBankowej"), QStringLiteral("RejDlaRoznicyBankowej"),
            QString::number(
                p.ReadInteger(QString::fromLatin1(BankDifferenceRegisterParam), 0, core::ScopeGlobal)));
        // ok stays false when the box is cancelled or the text is no integer, and the stored
        // parameter is then left as it was.
        bool ok = false;
        const int value = typed ? typed->trimmed().toInt(&ok) : 0;
        if (ok)
            p.WriteValue(QString::fromLatin1(BankDifferenceRegisterParam), value, core::KindInteger,
                         core::ScopeGlobal);
    });
    connect(actReceipt_, &QAction::triggered, this,
            [this] { askParam(ReceiptDifferenceParam, QStringLiteral("Konto różnic kursowych")); });
    connect(actPayment_, &QAction::triggered, this,
            [this] { askParam(PaymentDifferenceParam, QStringLiteral("Konto różnic kursowych")); });
    connect(actPositive_, &QAction::triggered, this, [this] {
        askParam(PositiveDifferenceParam, QStringLiteral("Konto różnic kursowych dodatnich"));
    });
    connect(actNegative_, &QAction::triggered, this,
            [this] { askParam(NegativeDifferenceParam, QStringLiteral("Konto różnic kursowych ujemnych")); });
}

void TfrmBank1Wplata::askParam(const char* name, const QString& caption) {
    const QString current = core::ParamStore().ReadString(QString::fromLatin1(name), {}, core::ScopeGlobal);
    const auto typed = core::interaction().inputBox(caption, caption, current);
    if (!typed) return;
    WriteDifferenceParam(name, typed->trimmed());
    // Reading the accounts again replaces the whole structure, including the register's ledger
    // account, which is looked up separately and has to be put back.
    entry_.accounts = ReadDifferenceAccounts();
    entry_.accounts.RegisterLedgerAccount =
        RegisterLedgerAccount(dm_.IBDatabaseZORV(), entry_.record.KONTO_WAL);
}

// ---- showing and the edit record ----

void TfrmBank1Wplata::FormShow() {
    options_ = CurrencyOptions::current();
    entry_.MainInvoiceNumber.clear();
    entry_.SelectionConfirmed = false;
    entry_.MultiInvoiceMode = false;
    entry_.invoices.clear();
    entry_.marked.clear();
    entry_.tranches.clear();
    entry_.fifo = {};
    // The record has to be read before the title and the accounts, because they use its REJ and
    // KONTO_WAL.
    entry_.record = RowFromRecord(dane_.tblBank());
    fb::Database& db = dm_.IBDatabaseZORV();
    title_->setText(
        QStringLiteral("Rejestr %1 %2").arg(entry_.record.REJ).arg(RegisterName(db, entry_.record.REJ)));
    entry_.accounts = ReadDifferenceAccounts();
    entry_.accounts.RegisterLedgerAccount = RegisterLedgerAccount(db, entry_.record.KONTO_WAL);
    // One option decides which pair of accounts applies: by the sign of the difference when
    // differenceAccounts is set, by receipt or payout otherwise. Only the menu items of that pair
    // are shown.
    actPositive_->setVisible(options_.differenceAccounts);
    actNegative_->setVisible(options_.differenceAccounts);
    actReceipt_->setVisible(!options_.differenceAccounts);
    actPayment_->setVisible(!options_.differenceAccounts);
    allocation_.tables.Recreate();
    przewalutowanie_->setVisible(true);
    fromRecord();
    // Must follow fromRecord: outflow() reads the radio button, and turnoverChanged, which
    // otherwise sets the side, is silenced during loading. Side 1 lists purchase invoices and goes
    // with a payout, side 2 lists sales invoices and goes with a receipt.
    invoiceListSide_ = outflow() ? 1 : 2;
    data_->setFocus();
}

bool TfrmBank1Wplata::outflow() const {
    return rozchod_->isChecked();
}

Decimal TfrmBank1Wplata::rateOf(const QLineEdit* edit) const {
    // Accepts spaces and a decimal comma: 1 234,5 is parsed as 1234.5. Text that is no number
    // yields a default Decimal, so the caller gets no error from it.
    QString t = edit->text();
    t.remove(u' ');
    t.replace(u',', u'.');
    return Decimal::parse(t).value_or(Decimal());
}

void TfrmBank1Wplata::fromRecord() {
    // filling_ stays true until the widgets are set, because their signals would otherwise change
    // fields again: checking a special box, for example, would replace the loaded invoice number
    // with the box's caption.
    filling_ = true;
    const BankRow& r = entry_.record;
    (r.ROBR == static_cast<int>(Turnover::Outflow) ? rozchod_ : przychod_)->setChecked(true);
    data_->setDate(r.DATA);
    nrDowodu_->setText(r.NR_DOWODU);
    nrTabeli_->setText(r.NR_TABELI);
    kursNbp_->setText(dec(r.KURS_NBP, RateScale));
    kursBanku_->setText(dec(r.KURS_BANKU, RateScale));
    symWal_->setText(r.SYM_WAL);
    kod_->setText(QString::number(r.KOD));
    nrFaktury_->setText(r.NR_FAKTURY);
    dataFaktury_->setDate(r.DATA_FAKTURY);
    wartWaluta_->setValue(core::Money::fromDecimal(r.WART_WALUTA));
    wartPln_->setValue(core::Money::fromDecimal(r.WART_PLN));
    konto_->setText(r.KONTO);
    roznicaKurs_->setValue(core::Money::fromDecimal(r.ROZNICA_KURS));
    kontoWnrk_->setText(r.KONTO_WNRK);
    kontoMark_->setText(r.KONTO_MARK);
    roznicaBkurs_->setValue(core::Money::fromDecimal(r.ROZNICA_BKURS));
    kontoWnbrk_->setText(r.KONTO_WNBRK);
    kontoMabrk_->setText(r.KONTO_MABRK);
    przewalutowanie_->setChecked(r.PW == 1);
    // The bank charge belongs to payouts: for a receipt the box is disabled and cleared even if
    // the row carries OB 1.
    oplata_->setEnabled(r.ROBR == static_cast<int>(Turnover::Outflow));
    oplata_->setChecked(oplata_->isEnabled() && r.OB == 1);
    zaliczka_->setChecked(r.PP == 1);
    filling_ = false;
}

void TfrmBank1Wplata::toRecord() {
    data::DataSet& t = dane_.tblBank();
    const auto money = [](const widgets::CurrencyEdit* e) {
        return e->value().value_or(core::Money()).toDecimal().rescaled(AmountScale);
    };
    bool ok = false;
    const int code = kod_->text().trimmed().toInt(&ok);
    t.edit();
    t.setValue(QStringLiteral("ROBR"), outflow() ? 2 : 1);
    t.setValue(QStringLiteral("DATA"), dateValue(data_->date()));
    t.setValue(QStringLiteral("NR_DOWODU"), nrDowodu_->text().trimmed());
    t.setValue(QStringLiteral("NR_TABELI"), nrTabeli_->text().trimmed());
    t.setValue(QStringLiteral("KURS_NBP"), rateOf(kursNbp_));
    t.setValue(QStringLiteral("KURS_BANKU"), rateOf(kursBanku_));
    t.setValue(QStringLiteral("SYM_WAL"), symWal_->text().trimmed());
    // A code that does not convert to an integer is stored as 0, the value used for an entry
    // without a contractor.
    t.setValue(QStringLiteral("KOD"), ok ? code : 0);
    t.setValue(QStringLiteral("NR_FAKTURY"), nrFaktury_->text().trimmed());
    t.setValue(QStringLiteral("DATA_FAKTURY"), dateValue(dataFaktury_->date()));
    t.setValue(QStringLiteral("WART_WALUTA"), money(wartWaluta_));
    t.setValue(QStringLiteral("WART_PLN"), money(wartPln_));
    t.setValue(QStringLiteral("KONTO"), konto_->text().trimmed());
    t.setValue(QStringLiteral("ROZNICA_KURS"), money(roznicaKurs_));
    t.setValue(QStringLiteral("KONTO_WNRK"), kontoWnrk_->text().trimmed());
    t.setValue(QStringLiteral("KONTO_MARK"), kontoMark_->text().trimmed());
    t.setValue(QStringLiteral("ROZNICA_BKURS"), money(roznicaBkurs_));
    t.setValue(QStringLiteral("KONTO_WNBRK"), kontoWnbrk_->text().trimmed());
    t.setValue(QStringLiteral("KONTO_MABRK"), kontoMabrk_->text().trimmed());
    t.setValue(QStringLiteral("PW"), przewalutowanie_->isChecked() ? 1 : 0);
    t.setValue(QStringLiteral("PP"), zaliczka_->isChecked() ? 1 : 0);
    t.setValue(QStringLiteral("OB"), oplata_->isChecked() ? 1 : 0);
    t.post();
    // The record is rebuilt from the posted row, which replaces the whole structure. LP is
    // therefore saved first and put back, so the line number held by the entry survives the read.
    const int line = entry_.record.LP;
    entry_.record = RowFromRecord(t);
    entry_.record.LP = line;
}

// ---- keys ----

bool TfrmBank1Wplata::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        focusIn(w);
    } else if (e->type() == QEvent::FocusOut && w == kursNbp_) {
        // Leaving the NBP rate copies it into the bank rate, and focusIn does the same when the
        // bank rate is entered. A different bank rate is therefore typed last; going back through
        // either field replaces it.
        kursBanku_->setText(kursNbp_->text());
    } else if (e->type() == QEvent::FocusOut &&
               (w == nrTabeli_ || w == nrFaktury_ || w == kod_ || w == konto_)) {
        hint_->clear();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Returning true keeps the key from the widget itself, so enter() alone decides where
            // the focus goes.
            enter(w);
            return true;
        }
        if (w == data_ && k->key() == Qt::Key_Escape) {
            Exit();
            return true;
        }
        if (w == nrDowodu_ && k->key() == Qt::Key_Escape) {
            data_->setFocus();
            return true;
        }
        // In the date field P and R switch between receipt and payout instead of being typed. If
        // the side really changes, turnoverChanged runs and puts the focus back on the date.
        if (w == data_ && (k->key() == Qt::Key_P || k->key() == Qt::Key_R)) {
            (k->key() == Qt::Key_P ? przychod_ : rozchod_)->setChecked(true);
            return true;
        }
        if (k->key() == Qt::Key_F5) {
            if (w == kod_) {
                // Activated copies a non-zero code into the field, so a leftover from an earlier
                // search has to go first.
                core::g().ChosenContractorCode = 0;
                masterdata::FindContractor(kod_->text(), QString());
                return true;
            }
            // With the advance box checked, F5 stores the typed bank rate in the row as KURS_FA,
            // the column that ConfirmInvoiceChoice fills from the main invoice.
            if (w == nrFaktury_ && zaliczka_->isChecked()) {
                dane_.tblBank().edit();
                dane_.tblBank().setValue(QStringLiteral("KURS_FA"), rateOf(kursBanku_));
                dane_.tblBank().post();
                return true;
            }
            if (w == konto_ || w == kontoWnrk_ || w == kontoMark_ || w == kontoWnbrk_ || w == kontoMabrk_) {
                auto* edit = static_cast<QLineEdit*>(w);
                const QString chosen = masterdata::SuggestAccount(edit->text());
                if (!chosen.isEmpty()) edit->setText(chosen);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmBank1Wplata::focusIn(QWidget* w) {
    // Focus moves that happen while the program fills the fields must not start a lookup or a
    // calculation.
    if (filling_) return;
    if (w == nrTabeli_) {
        hint_->setText(QStringLiteral("F2"));
        // The day before the entry date, so an entry dated the 15th gives the 14th; closeEvent
        // passes it to the report window. It is set on a visit to this field, so a date changed
        // later counts only after another visit.
        relocationDate_ = data_->date().addDays(-1);
        pickRate();
    } else if (w == kursBanku_) {
        // A different bank rate has to be typed after the NBP rate is taken over.
        kursBanku_->setText(kursNbp_->text());
    } else if (w == kod_) {
        hint_->setText(QStringLiteral("   F5 - wykaz      "));
    } else if (w == nrFaktury_) {
        hint_->setText(QStringLiteral("F5 - Lista faktur  do zapłacenia"));
        // Until ConfirmInvoiceChoice sets a side, 0 makes computeEntryDifference derive it from
        // the turnover: 1 for a payout, 2 for a receipt. Coming back to this field drops a side
        // set before.
        entry_.InvoiceSide = 0;
        // An entry with statement number SP and contractor 0 gets SP as its invoice number and the
        // record's KONTO_WAL as its account, so neither has to be typed.
        if (kod_->text().trimmed() == QLatin1String("0") &&
            nrDowodu_->text().trimmed().toUpper() == QLatin1String("SP")) {
            nrFaktury_->setText(QStringLiteral("SP"));
            konto_->setText(entry_.record.KONTO_WAL);
        }
    } else if (w == konto_) {
        hint_->setText(QStringLiteral("F5 - wykaz kont"));
        settlementAccount();
    } else if (w == roznicaKurs_) {
        // The arrival of the focus starts the calculation. AccountConfirmation relies on this:
        // where it moves the focus here, it does not call the calculation itself.
        computeEntryDifference();
    } else if (w == kontoWnrk_ || w == kontoMark_ || w == kontoWnbrk_ || w == kontoMabrk_) {
        hint_->setText(QStringLiteral("F5 - wykaz kont "));
    }
}

// Enter walks a fixed path: date, statement number, rate table, NBP rate, bank rate, contractor,
// invoice, amount, account, then the differences. The contractor, amount and account steps check
// or compute first and choose the next field themselves.
void TfrmBank1Wplata::enter(QWidget* w) {
    if (w == data_)
        nrDowodu_->setFocus();
    else if (w == nrDowodu_)
        nrTabeli_->setFocus();
    else if (w == nrTabeli_)
        kursNbp_->setFocus();
    else if (w == kursNbp_)
        kursBanku_->setFocus();
    else if (w == kursBanku_ || w == symWal_)
        kod_->setFocus();
    else if (w == kod_)
        ContractorCheck();
    else if (w == nrFaktury_) {
        if (nrFaktury_->text().trimmed() == QLatin1String("SP"))
            wartWaluta_->setFocus();
        else
            dataFaktury_->setFocus();
    } else if (w == dataFaktury_)
        wartWaluta_->setFocus();
    else if (w == wartWaluta_)
        AmountConfirmation();
    else if (w == wartPln_) {
        // For contractor 0 on statement SP the account was already filled by focusIn, so the path
        // goes straight to the save button.
        if (nrDowodu_->text().trimmed().toUpper() == QLatin1String("SP") &&
            kod_->text().trimmed() == QLatin1String("0"))
            zatwierdz_->setFocus();
        else
            konto_->setFocus();
    } else if (w == konto_)
        AccountConfirmation();
    else if (w == roznicaKurs_)
        kontoWnrk_->setFocus();
    else if (w == kontoWnrk_)
        differenceAccountEnter(kontoWnrk_, kontoMark_, false);
    else if (w == kontoMark_)
        differenceAccountEnter(kontoMark_, roznicaBkurs_, false);
    else if (w == roznicaBkurs_) {
        // A zero or empty bank difference needs no accounts, so both account fields are passed
        // over.
        const auto v = roznicaBkurs_->value();
        if (v && !v->isZero())
            kontoWnbrk_->setFocus();
        else
            zatwierdz_->setFocus();
    } else if (w == kontoWnbrk_)
        differenceAccountEnter(kontoWnbrk_, kontoMabrk_, false);
    else if (w == kontoMabrk_)
        differenceAccountEnter(kontoMabrk_, nullptr, true);
}

void TfrmBank1Wplata::differenceAccountEnter(QLineEdit* account, QWidget* next, bool lastOfPath) {
    const QString checked = masterdata::CheckAccount(account->text().trimmed());
    if (checked.isEmpty()) return; // refused: the focus stays
    account->setText(checked);
    // next may be null on the last field of the path and is not touched there. Instead the user is
    // asked whether to save, and a refusal leads back to the contractor code.
    if (!lastOfPath) {
        next->setFocus();
        return;
    }
    if (core::interaction().confirm(QStringLiteral("Zapamiętać zapłate?")))
        SaveEntry();
    else
        kod_->setFocus();
}

void TfrmBank1Wplata::pickRate() {
    entry_.record.DATA = data_->date();
    data::DataSet rates;
    fb::Database& db = dm_.IBDatabaseZORV();
    // The read-only transaction lives to the end of the method, so it is still open while the
    // picker shows the rates and the chosen row is read.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    OpenCurrencyRates(rates, db, tr, symWal_->text().trimmed());
    if (!ui::PickRecord(rates, QStringLiteral("Który kurs wybierasz ?"))) return;
    nrTabeli_->setText(rates.value(QStringLiteral("TABELA")).toString().trimmed());
    const QString rate = dec(rates.value(QStringLiteral("KURS")).toDecimal(), RateScale);
    kursNbp_->setText(rate);
    kursBanku_->setText(rate);
}

void TfrmBank1Wplata::settlementAccount() {
    bool ok = false;
    const int code = kod_->text().trimmed().toInt(&ok);
    // Runs on each visit to the account field, so with a positive code the contractor's settlement
    // account replaces what was typed there. Without one, only a conversion gets an account here,
    // and only if the option asks for the transit account; otherwise the field is left alone.
    if (ok && code > 0) {
        konto_->setText(core::ContractorSettlementAccount(outflow() ? 1 : 2, code));
    } else if (options_.conversionTransitAccount && przewalutowanie_->isChecked()) {
        konto_->setText(QStringLiteral("149-000-000"));
    }
}

// ---- the kind of turnover and the special boxes ----

void TfrmBank1Wplata::turnoverChanged() {
    data_->setFocus();
    oplata_->setEnabled(outflow());
    // Clearing a checked box fires specialBoxChanged, which also empties the invoice number and
    // brings the difference groups back where the options allow them.
    if (!outflow()) oplata_->setChecked(false);
    invoiceListSide_ = outflow() ? 1 : 2;
}

void TfrmBank1Wplata::specialBoxChanged(QCheckBox* box) {
    if (filling_) return;
    nrFaktury_->setText(box->isChecked() ? box->text() : QString());
    // A checked box turns the contractor's exchange difference off. AccountConfirmation learns
    // this in two ways: through the hidden group when differenceAccounts is set, and through
    // noDifferenceMode_ when it is not.
    noDifferenceMode_ = box->isChecked();
    contractorGroup_->setVisible(!noDifferenceMode_);
    panel_->hide();
    bankGroup_->setVisible(true);
    // With the option set, register 34 has neither difference, whatever the box says, so this
    // comes last and overrides the lines above.
    if (options_.noDifferencesOnRegister34 && entry_.record.REJ == 34) {
        contractorGroup_->hide();
        bankGroup_->hide();
        noDifferenceMode_ = true;
    }
}

void TfrmBank1Wplata::conversionChanged() {
    // Only checking the box has an effect; unchecking leaves the filled invoice number, date and
    // account in place.
    if (filling_ || !przewalutowanie_->isChecked()) return;
    nrFaktury_->setText(QStringLiteral("PRZEWALUTOWANIE"));
    dataFaktury_->setDate(data_->date());
    if (options_.fixedConversionAccounts) konto_->setText(QString::fromLatin1(ConversionCashAccount));
    wartWaluta_->setFocus();
}

// ---- the contractor, the amount, the account ----

void TfrmBank1Wplata::ContractorCheck() {
    const QString text = kod_->text().trimmed();
    const bool opening = nrDowodu_->text().trimmed().toUpper() == QLatin1String("SP");
    if (text == QLatin1String("0") && opening) nrFaktury_->setText(QStringLiteral("SP"));
    // A leading plus starts a contractor search with the rest of the text: +123 passes 123 in
    // SharedText. The picked code is only put in the field; the focus is not moved on, and the
    // next Enter checks the code.
    if (text.startsWith(u'+')) {
        core::g().FormCommand = QStringLiteral("SZUKNIP");
        core::g().SharedText = text.mid(1);
        if (ui::PickContractorFromSearch()) kod_->setText(QString::number(core::g().PickedCode));
        return;
    }
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!text.isEmpty() && text.at(0).isDigit() && !ok) {
        core::interaction().message(QStringLiteral("Wpisz poprawnie kod kontrahenta"));
        kod_->setFocus();
        return;
    }
    if (text.isEmpty() || code == 0) {
        nazwa_->clear();
        nrFaktury_->setFocus();
        return;
    }
    const auto name = ContractorName(dm_.IBDatabaseZORV(), code);
    if (!name) {
        // Only a contractor chosen in the list from now on comes back on activation.
        core::g().ChosenContractorCode = 0;
        masterdata::FindContractor(text, QString());
        bool has = false;
        kod_->text().trimmed().toInt(&has);
        (has ? static_cast<QWidget*>(nrFaktury_) : static_cast<QWidget*>(kod_))->setFocus();
        return;
    }
    nazwa_->setText(*name);
    // Advances, bank charges and conversions carry a fixed text as invoice number, so the open
    // invoices are not loaded.
    if (zaliczka_->isChecked() || oplata_->isChecked() || przewalutowanie_->isChecked()) {
        nrFaktury_->setFocus();
        return;
    }
    // Set back to the side of the turnover, because the panel may have been switched to the other
    // side for an earlier contractor.
    invoiceListSide_ = outflow() ? 1 : 2;
    LoadOpenInvoices();
}

void TfrmBank1Wplata::AmountConfirmation() {
    const Decimal amount = wartWaluta_->value().value_or(core::Money()).toDecimal();
    // A new payout is allocated to tranches of currency first, and its PLN amount follows from
    // that. Receipts and entries that are not new skip this and are converted with a single rate
    // below.
    if (outflow() && entry_.newEntry) {
        // The allocation works on the tblBank row, so the typed values have to be posted there
        // first.
        toRecord();
        AllocationEntry a;
        a.bankCharge = oplata_->isChecked();
        a.conversion = przewalutowanie_->isChecked();
        a.contractorCode = kod_->text().trimmed();
        a.typedNbpRate = rateOf(kursNbp_);
        const bool accepted = allocation_.AllocatePayoutFifo(
            dm_.IBDatabaseZORV(), core::ActivePeriod(), entry_.record.REJ, amount.toString(), dane_.tblBank(),
            a, options_, [](PayoutAllocation& p) { TfrmFifo::Allocate(p); });
        // On refusal the focus returns to the amount, and entry_ keeps its earlier tranches and
        // totals.
        if (!accepted) {
            wartWaluta_->setFocus();
            return;
        }
        entry_.tranches = allocation_.tables.Tranches();
        entry_.fifo = allocation_.totals;
        // The allocation is handed the row and may change it, so amounts and rates are read back
        // from there.
        const BankRow r = RowFromRecord(dane_.tblBank());
        filling_ = true;
        wartWaluta_->setValue(core::Money::fromDecimal(r.WART_WALUTA));
        Decimal pln = r.WART_PLN;
        // With difference accounts the PLN amount is the currency paid according to the allocation
        // times the NBP rate: 1000.00 at 4.25 gives 4250.00. It uses the rate still in the field,
        // because the row's rate is put there only afterwards.
        if (options_.differenceAccounts)
            pln = AsAmount(R2(Exact(entry_.fifo.FifoPaidCurrency) * Exact(rateOf(kursNbp_))));
        wartPln_->setValue(core::Money::fromDecimal(pln));
        kursNbp_->setText(dec(r.KURS_NBP, RateScale));
        kursBanku_->setText(dec(r.KURS_BANKU, RateScale));
        filling_ = false;
        konto_->setFocus();
        return;
    }
    // The option also decides the rate: 200.00 at an NBP rate of 4.30 and a bank rate of 4.20
    // becomes 860.00 with difference accounts and 840.00 without.
    const Decimal rate = options_.differenceAccounts ? rateOf(kursNbp_) : rateOf(kursBanku_);
    wartPln_->setValue(core::Money::fromDecimal(AsAmount(R2(Exact(amount) * Exact(rate)))));
    wartPln_->setFocus();
}

void TfrmBank1Wplata::AccountConfirmation() {
    // With several invoices the contractor's differences are left to the saving, invoice by
    // invoice, so only the bank difference is dealt with here.
    if (entry_.MultiInvoiceMode) {
        multiNote_->show();
        contractorGroup_->hide();
        if (bankGroup_->isVisible()) {
            computeBankDifference();
            roznicaBkurs_->setFocus();
        } else {
            SaveEntry();
        }
        return;
    }
    if (options_.differenceAccounts) {
        if (contractorGroup_->isVisible()) {
            roznicaKurs_->setFocus();
            return;
        }
        // Set before the next step, because computeEntryDifference and SaveEntry both start with
        // toRecord, which carries the zero into the row.
        if (options_.zeroesDifferenceWithoutGroup) roznicaKurs_->setValue(core::Money());
        if (bankGroup_->isVisible()) {
            // The contractor group is hidden in this branch, so no focus change can start the
            // calculation and it is called directly.
            computeEntryDifference();
            roznicaBkurs_->setFocus();
        } else {
            SaveEntry();
        }
        return;
    }
    if (noDifferenceMode_)
        SaveEntry();
    else
        roznicaKurs_->setFocus();
}

void TfrmBank1Wplata::computeEntryDifference() {
    toRecord();
    EntryState state = EntryStateOf(entry_.record, entry_.newEntry, entry_.InvoiceSide);
    state.contractorCode = kod_->text().trimmed();
    ClosingInput closing;
    closing.contractor = entry_.record.KOD;
    closing.typedInvoice = true;
    // A side fixed by the invoice choice wins; otherwise a payout looks among side 1 and a receipt
    // among side 2.
    closing.side = entry_.InvoiceSide != 0 ? entry_.InvoiceSide : (outflow() ? 1 : 2);
    closing.turnover = outflow() ? Turnover::Outflow : Turnover::Inflow;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            closing.items = ReadInvoiceItems(db, tr, closing.contractor, closing.side,
                                             entry_.record.DATA_FAKTURY, entry_.record.NR_FAKTURY);
            closing.euStatus = ContractorEuStatus(db, tr, closing.contractor);
        },
        fb::ReadOnlyOptions());
    const EntryDifference d = ComputeEntryDifference(state, entry_.fifo, options_, entry_.accounts, closing);
    // Both rates come back from the calculation and are written to the fields again. An empty
    // optional means that this difference was not determined, and its amount and accounts then
    // keep what they had.
    filling_ = true;
    kursNbp_->setText(dec(d.N, RateScale));
    kursBanku_->setText(dec(d.B, RateScale));
    if (d.ROZNICA_KURS) {
        roznicaKurs_->setValue(core::Money::fromDecimal(*d.ROZNICA_KURS));
        kontoWnrk_->setText(d.KONTO_WNRK);
        kontoMark_->setText(d.KONTO_MARK);
    }
    if (d.contractorSign && *d.contractorSign == u'-') entry_.contractorSigns.setNegative();
    if (d.ROZNICA_BKURS) {
        roznicaBkurs_->setValue(core::Money::fromDecimal(*d.ROZNICA_BKURS));
        kontoWnbrk_->setText(d.KONTO_WNBRK);
        kontoMabrk_->setText(d.KONTO_MABRK);
    }
    // A minus sets the bank signs to negative, another sign resets them, and no sign leaves them
    // as they were.
    if (d.bankSign) {
        if (*d.bankSign == u'-')
            entry_.bankSigns.setNegative();
        else
            entry_.bankSigns = {};
    }
    filling_ = false;
    if (d.focusBankDifference) roznicaBkurs_->setFocus();
}

void TfrmBank1Wplata::computeBankDifference() {
    // Used when several invoices were chosen: it sets only the bank difference and leaves the
    // rates and the contractor's difference fields alone.
    toRecord();
    const EntryState state = EntryStateOf(entry_.record, entry_.newEntry, entry_.InvoiceSide);
    const BankDifference d = ComputeBankDifference(state, entry_.fifo, options_, entry_.accounts);
    if (d.bankSign && *d.bankSign == u'-') entry_.bankSigns.setNegative();
    if (!d.ROZNICA_BKURS) return;
    roznicaBkurs_->setValue(core::Money::fromDecimal(*d.ROZNICA_BKURS));
    kontoWnbrk_->setText(d.KONTO_WNBRK);
    kontoMabrk_->setText(d.KONTO_MABRK);
}

// ---- the invoice panel ----

void TfrmBank1Wplata::LoadOpenInvoices() {
    bool ok = false;
    const int code = kod_->text().trimmed().toInt(&ok);
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            entry_.invoices = bank::LoadOpenInvoices(db, tr, ok ? code : 0, invoiceListSide_,
                                                     pokazRozliczone_->isChecked());
        },
        fb::ReadOnlyOptions());
    FillInvoiceTable(allocation_.tables.TEMP_WALFIFO2(), entry_.invoices);
    // Marks are row numbers of the list just replaced, so none of them may survive.
    entry_.marked.clear();
    // The radio handlers call this method and the table handler calls MarkInvoice; filling_ keeps
    // them from running while the panel is rebuilt.
    filling_ = true;
    zakupowe_->setChecked(invoiceListSide_ == 1);
    sprzedazy_->setChecked(invoiceListSide_ == 2);
    grid_->setRowCount(static_cast<int>(entry_.invoices.size()));
    int current = 0;
    for (int i = 0; i < grid_->rowCount(); ++i) {
        const InvoiceChoiceRow& r = entry_.invoices[static_cast<size_t>(i)];
        const QStringList cells{r.NR_FAKTURY,
                                r.NUMPOFAK,
                                r.DATA_FAKTURY.toString(QStringLiteral("dd.MM.yyyy")),
                                r.TERMIN_ZAPL.toString(QStringLiteral("dd.MM.yyyy")),
                                dec(r.WART_WALUTA, 2),
                                dec(r.WART_PLN, 2),
                                dec(r.SALDO_WALUTA, 2),
                                dec(r.SALDO_PLN, 2),
                                dec(r.KURS_FA, 4)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            grid_->setItem(i, c, item);
        }
        // On re-entry the cursor starts on the invoice handed over by Pokaz; if it is not in the
        // list, the first row stays current. This marks nothing.
        if (!reenteredInvoice_.isEmpty() && r.NR_FAKTURY == reenteredInvoice_) current = i;
    }
    filling_ = false;
    updateSaveButton();
    if (entry_.invoices.empty()) {
        core::interaction().message(QStringLiteral("Nie ma faktur nieuregulowanych "));
        return;
    }
    grid_->setCurrentCell(current, 0);
    panel_->show();
    grid_->setFocus();
}

void TfrmBank1Wplata::MarkInvoice(int row, bool marked) {
    auto& m = entry_.marked;
    // Removing the row first means it can occur once at most. Marking it again moves it to the
    // end, so the vector keeps the order of marking.
    m.erase(std::remove(m.begin(), m.end(), row), m.end());
    if (marked) m.push_back(row);
    if (QTableWidgetItem* item = grid_->item(row, 0)) {
        const Qt::CheckState state = marked ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) {
            // setCheckState emits itemChanged, whose handler would call this method again.
            filling_ = true;
            item->setCheckState(state);
            filling_ = false;
        }
    }
    updateSaveButton();
}

void TfrmBank1Wplata::updateSaveButton() {
    // Two or more marks have to pass through ConfirmInvoiceChoice first, which turns them into one
    // main invoice and a total and then enables the button again.
    zatwierdz_->setEnabled(entry_.marked.size() < 2);
}

void TfrmBank1Wplata::ConfirmInvoiceChoice() {
    entry_.MultiInvoiceMode = false;
    const int current = grid_->currentRow();
    const InvoiceChoice c =
        bank::ConfirmInvoiceChoice(entry_.invoices, entry_.marked, current,
                                   outflow() ? Turnover::Outflow : Turnover::Inflow, invoiceListSide_);
    negativeNote_->setVisible(c.negativeTotal);
    if (c.negativeTotal) grid_->setFocus();
    // After a refusal the panel stays open and the fields keep their values, so another choice can
    // be made.
    if (!c.confirmed()) {
        core::interaction().message(c.refusal);
        return;
    }
    entry_.MultiInvoiceMode = c.MultiInvoiceMode;
    entry_.SelectionConfirmed = true;
    entry_.InvoiceSide = c.InvoiceSide;
    entry_.currentInvoice = current;
    nrFaktury_->setText(c.mainNumber);
    // KURS_FA has no field in the window, so the main invoice's rate goes straight to the row. It
    // has to be there before AmountConfirmation passes the row to the payout allocation.
    dane_.tblBank().edit();
    dane_.tblBank().setValue(QStringLiteral("KURS_FA"), c.mainRate);
    dane_.tblBank().post();
    dataFaktury_->setDate(c.mainDate);
    wartWaluta_->setValue(core::Money::fromDecimal(c.total));
    panel_->hide();
    // Continues as if the total had been confirmed with Enter in the amount field, so a new payout
    // is allocated at once.
    AmountConfirmation();
    // Lifts the lock set by updateSaveButton, now that the marked invoices have become one choice.
    zatwierdz_->setEnabled(true);
}

// ---- saving and leaving ----

void TfrmBank1Wplata::focusField(const QString& field) {
    if (field == QLatin1String("DATA"))
        data_->setFocus();
    else if (field == QLatin1String("KONTO"))
        konto_->setFocus();
}

void TfrmBank1Wplata::SaveEntry() {
    toRecord();
    // Set after toRecord, which replaces the whole record and would lose the period.
    entry_.record.ROKMC = core::ActivePeriod();
    const SaveResult r = bank::SaveEntry(dm_, zapis_, entry_, options_, log_);
    if (r.outcome == SaveOutcome::Refused) {
        focusField(r.focus);
        return;
    }
    // A failed save was rolled back whole and told: the typed entry stays for another try.
    if (r.outcome == SaveOutcome::Failed) return;
    multiNote_->hide();
    close();
}

void TfrmBank1Wplata::Exit() {
    data::DataSet& t = dane_.tblBank();
    if (t.active() && !t.isEmpty()) {
        // Drops an unposted edit first; if a row is still there, it is removed as well, so that
        // the abandoned entry does not stay in the dataset.
        t.cancel();
        if (!t.isEmpty()) t.remove();
    }
    close();
}

void TfrmBank1Wplata::Activated() {
    core::Globals& g = core::g();
    if (g.ChosenContractorCode == 0) return;
    kod_->setText(QString::number(g.ChosenContractorCode));
    // Used up at once, or the next activation would overwrite a code typed since.
    g.ChosenContractorCode = 0;
    kod_->setFocus();
}

void TfrmBank1Wplata::closeEvent(QCloseEvent* e) {
    // Done on closing and not only on destruction, so that the next Pokaz opens a new window
    // instead of raising this one.
    theTfrmBank1Wplata().forget(this);
    // There may be no report window; if there is one, it gets the date kept by focusIn.
    if (TfrmRaportBankowy* list = TfrmRaportBankowy::instance()) list->ReturnToDate(relocationDate_);
    QWidget::closeEvent(e);
}

} // namespace bank
