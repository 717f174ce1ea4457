/*
 * Lists the opening tranches of one currency register and lets the user add, change and delete
 * them in a panel below the grid. The balances_ object supplies the data set, the totals and the
 * database work, while the window carries values between the edits and the row held in edited_.
 * NewTranche and ChangeTranche fill edited_ and set tag_, and SaveTranche reads the edits back,
 * saves and reloads through LoadList. With the "Bilans kasy" box checked the same grid shows the
 * tranche states instead, and editing is switched off. The register must be in the
 * BankAccountCurrency global before the window is constructed, because the constructor selects it
 * from there.
 */
#include "bank/windows/frmBoBank.h"

#include "bank/windows/fWyborZlistyB.h"
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

namespace {

// The holder is created on the first call and then shared by Pokaz, instance() and the destructor,
// which is what keeps the window to one instance.
core::SingleWindow<TfrmBoBank>& theTfrmBoBank() {
    static core::SingleWindow<TfrmBoBank> w({.escapeCloses = true});
    return w;
}

const QString kTotalFormat = QStringLiteral(",0.00 ;-,0.00 ");

// Both the read in the constructor and the write on exit use this key, so each login gets its own
// remembered state of the "Bilans kasy" box. The two must stay the same or the setting is never
// found again.
QString loginSetting() {
    return core::g().UserLogin;
}

// Accepts a comma or a dot as the decimal separator, so "4,25" is parsed as 4.25. Empty or
// unreadable text gives a default Decimal without any message, so a caller cannot tell it from a
// value left blank.
Decimal typed(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(u',', u'.');
    return Decimal::parse(t).value_or(Decimal());
}

} // namespace

// The order matters: build() creates the widgets and connects their signals, so restoring a
// checked box already runs LoadList once before the register is selected. The call at the end
// loads the list for the selected register. If nothing was stored, the empty QVariant reads as
// false and the tranches are shown.
TfrmBoBank::TfrmBoBank(core::TdmBazaFB& dm, core::TdmZapis& zapis, QWidget* parent)
    : QWidget(parent), balances_(dm, zapis) {
    setWindowTitle(QStringLiteral("STAN NA POCZATEK MIESIACA"));
    build();
    QVariant kept;
    core::ParamStore().ReadLocationValue(loginSetting(), QStringLiteral("wal_bil"), QStringLiteral("FK"),
                                         true, core::KindBoolean, kept);
    bilans_->setChecked(kept.toBool());
    if (balances_.SelectRegister(core::g().BankAccountCurrency)) showRegister();
    LoadList();
}

// This body runs while balances_ still exists, so list() can be used here. Closing it again after
// closeEvent covers a window that is deleted without having been closed.
TfrmBoBank::~TfrmBoBank() {
    theTfrmBoBank().forget(this);
    list().close();
}

TfrmBoBank* TfrmBoBank::instance() {
    return theTfrmBoBank().instance();
}

// The registers are opened and the report kind is set even when the window is already open and
// merely comes to the front. Without a remembered register the user has to choose one, and a
// cancelled or blank choice opens nothing. The account is stored in the global before the
// constructor runs, since that is where the constructor takes it from.
void TfrmBoBank::Pokaz(const QVariantList&) {
    masterdata::dmFBKartoteki().OpenRegisters(0);
    core::dmFBDane().BankReportKind = TypeOpening;
    if (theTfrmBoBank().raised()) return;
    QString account = core::g().BankAccountCurrency.trimmed();
    if (account.isEmpty() && !ChooseCurrencyRegister(account)) return;
    if (account.isEmpty()) return;
    core::g().BankAccountCurrency = account;
    theTfrmBoBank().open(new TfrmBoBank(core::dmBazaFB(), core::dmZapis()));
}

void TfrmBoBank::build() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    rej_ = widgets::button(this, QStringLiteral("REJ"), "btnRej");
    rej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    name_ = new QLabel(this);
    bilans_ = new QCheckBox(QStringLiteral("Bilans kasy"), this);
    daily_ = new QCheckBox(QStringLiteral("DZIENNY"), this);
    condition_ = new QLineEdit(this);
    condition_->setPlaceholderText(QStringLiteral("Warunek: np: wal_sp>0"));
    condition_->setToolTip(QStringLiteral("Warunek: np: wal_sp>0"));
    top->addWidget(rej_);
    top->addWidget(name_, 1);
    top->addWidget(bilans_);
    top->addWidget(daily_);
    top->addWidget(condition_, 1);
    outer->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&list());
    grid_->view()->installEventFilter(this);
    outer->addWidget(grid_, 1);
    auto* totals = new QHBoxLayout;
    totalCurrency_ = new QLabel(this);
    totalPln_ = new QLabel(this);
    totals->addWidget(new QLabel(QStringLiteral("WALUTA"), this));
    totals->addWidget(totalCurrency_);
    totals->addWidget(new QLabel(QStringLiteral("PLN"), this));
    totals->addWidget(totalPln_);
    totals->addStretch();
    outer->addLayout(totals);

    panel_ = new QWidget(this);
    auto* form = new QGridLayout(panel_);
    const std::pair<const char*, const char*> fields[] = {{"DATA", "Data"},
                                                          {"SYM_WAL", "Waluta"},
                                                          {"KURS_BANKU", "Kurs banku"},
                                                          {"NR_DOWODU", "Nr  dowodu"},
                                                          {"WART_WALUTA", "Wartosc w walucie"},
                                                          {"WART_PLN", "Wartosc PLN"},
                                                          {"KURS_NBP", "Kurs NBP"},
                                                          {"KURS_FA", "Kurs faktury"},
                                                          {"NR_TABELI", "Nr tabeli kursów"}};
    int n = 0;
    for (const auto& [column, caption] : fields) {
        QLineEdit* e = nullptr;
        QWidget* field = nullptr;
        if (QLatin1String(column) == QLatin1String("SYM_WAL")) {
            // The currencies of the dictionary, a symbol may still be typed.
            auto* box = new QComboBox(panel_);
            box->setEditable(true);
            box->addItems(balances_.Currencies());
            // The combo's inner line edit goes into edits_, so the symbol is read, filled and
            // moved through with Enter like the plain fields; only the layout needs the combo
            // itself.
            e = box->lineEdit();
            field = box;
        } else {
            e = new QLineEdit(panel_);
            field = e;
        }
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(column));
        e->installEventFilter(this);
        // The column name is the key used throughout the class. Lookups with edits_[...] on a name
        // missing from the table above would insert a null pointer and then dereference it, so
        // renaming a column here means renaming it everywhere.
        edits_.insert(QString::fromLatin1(column), e);
        // Three fields to a line, each taking a label row and an edit row below it. WART_WALUTA
        // has n = 4, so its label is at row 2, column 1 and its edit at row 3, column 1.
        form->addWidget(new QLabel(QString::fromUtf8(caption), panel_), n / 3 * 2, n % 3);
        form->addWidget(field, n / 3 * 2 + 1, n % 3);
        ++n;
    }
    edits_[QStringLiteral("NR_TABELI")]->setToolTip(QStringLiteral("F2"));
    panel_->hide();
    outer->addWidget(panel_);
    // Enter leads from DATA through the symbol, the bank rate and the document number to the
    // amounts. KURS_NBP, KURS_FA and NR_TABELI form a side chain that is entered by mouse or Tab
    // and joins the main one at WART_PLN.
    const auto next = [this](const char* from, const char* to) {
        connect(edits_[QString::fromLatin1(from)], &QLineEdit::returnPressed, edits_[QString::fromLatin1(to)],
                qOverload<>(&QWidget::setFocus));
    };
    next("DATA", "SYM_WAL");
    next("SYM_WAL", "KURS_BANKU");
    next("KURS_BANKU", "NR_DOWODU");
    next("NR_DOWODU", "WART_WALUTA");
    next("KURS_NBP", "KURS_FA");
    next("KURS_FA", "NR_TABELI");
    next("NR_TABELI", "WART_PLN");
    // Enter here computes the PLN value from the amount and the bank rate, overwriting what
    // WART_PLN held. Leaving the field by Tab or mouse computes nothing, and the result can still
    // be corrected by hand before saving.
    connect(edits_[QStringLiteral("WART_WALUTA")], &QLineEdit::returnPressed, this, [this] {
        edits_[QStringLiteral("WART_PLN")]->setText(
            OpeningBalances::PlnValue(typed(edits_[QStringLiteral("WART_WALUTA")]),
                                      typed(edits_[QStringLiteral("KURS_BANKU")]))
                .toString());
        edits_[QStringLiteral("WART_PLN")]->setFocus();
    });
    // The panel has no save button: Enter in this last field is what stores the tranche.
    connect(edits_[QStringLiteral("WART_PLN")], &QLineEdit::returnPressed, this, &TfrmBoBank::SaveTranche);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const QString& caption, const char* name, void (TfrmBoBank::*slot)()) {
        QPushButton* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Nowa wpłata"), "btnNowa", &TfrmBoBank::NewTranche);
    add(QStringLiteral("&Popraw wpłatę"), "btnPopraw", &TfrmBoBank::ChangeTranche);
    add(QStringLiteral("&Kasuj wpłatę"), "btnKasuj", &TfrmBoBank::DeleteTranche);
    add(QStringLiteral("Wydruk"), "btnWydruk", &TfrmBoBank::Print);
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    // Only this button stores the state of the box. Closing with Escape or from the window frame
    // leaves the earlier setting in place.
    connect(exit, &QPushButton::clicked, this, [this] {
        core::ParamStore().WriteLocationValue(loginSetting(), QStringLiteral("wal_bil"), QStringLiteral("FK"),
                                              bilans_->isChecked(), core::KindBoolean);
        close();
    });
    connect(rej_, &QPushButton::clicked, this, &TfrmBoBank::ChangeRegister);
    connect(bilans_, &QCheckBox::toggled, this, &TfrmBoBank::LoadList);
    connect(daily_, &QCheckBox::toggled, this, &TfrmBoBank::LoadList);
    // The signal comes on Enter and also when the field loses focus, so a condition takes effect
    // without a separate button.
    connect(condition_, &QLineEdit::editingFinished, this, &TfrmBoBank::LoadList);
}

// Returns nullptr for an unknown name. LoadList dereferences the result directly, so the names it
// uses have to match those given in build().
QPushButton* TfrmBoBank::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QLineEdit* TfrmBoBank::edit(const QString& column) const {
    return edits_.value(column);
}

void TfrmBoBank::showRegister() {
    name_->setText(balances_.registerName());
    rej_->setText(balances_.currencyAccount());
}

// A cancelled choice changes nothing. After a choice the list is reloaded whether or not the
// register could be selected, but the caption changes only on success.
void TfrmBoBank::ChangeRegister() {
    QString account;
    if (!ChooseCurrencyRegister(account)) return;
    if (balances_.SelectRegister(account)) showRegister();
    LoadList();
}

// Reopens the data set for the mode chosen by the box and gives the grid the matching columns. The
// edit buttons and totals belong to the tranche mode and are hidden for the states; the event
// filter blocks the corresponding keys in the same way. Reopening loses the current row, so
// callers that care about it locate it again afterwards.
void TfrmBoBank::LoadList() {
    const bool states = bilans_->isChecked();
    for (const char* b : {"btnNowa", "btnPopraw", "btnKasuj"})
        button(QString::fromLatin1(b))->setVisible(!states);
    totalCurrency_->setVisible(!states);
    totalPln_->setVisible(!states);
    QList<widgets::GridColumn> cols;
    if (states) {
        const QString condition = condition_->text().trimmed();
        if (balances_.OpenTrancheStates(daily_->isChecked(), condition)) {
            core::FormatFields(list());
            // Runs after FormatFields so that this mask is the one that stays on the PLN columns.
            // When the states could not be opened, the formatting is skipped but the columns are
            // still set.
            for (const char* f : {"PLN_SP", "PLN_P", "PLN_R", "PLN_SK"})
                if (auto* field = list().findField(QString::fromLatin1(f)))
                    field->displayFormat = QStringLiteral("### ### ##0.00");
        }
        for (const char* f : {"DATA", "WAL_SP", "WAL_P", "WAL_R", "WAL_SK", "PLN_SP", "PLN_P", "PLN_R",
                              "PLN_SK", "ROZNICA_KURS", "KURS", "PARTIA"})
            cols << widgets::GridColumn(QString::fromLatin1(f));
    } else {
        balances_.OpenTranches();
        core::FormatFields(list());
        for (const char* f : {"LP", "DATA", "NR_DOWODU", "SYM_WAL", "WART_WALUTA", "WART_PLN", "KURS_NBP",
                              "KURS_BANKU", "KURS_FA"})
            cols << widgets::GridColumn(QString::fromLatin1(f));
        ShowTotals();
    }
    grid_->setColumns(cols);
    grid_->refreshTotals();
}

void TfrmBoBank::ShowTotals() {
    const OpeningTotals t = balances_.Totals(bilans_->isChecked());
    totalCurrency_->setText(core::FormatNumberMask(t.currency, kTotalFormat));
    totalPln_->setText(core::FormatNumberMask(t.pln, kTotalFormat));
}

// Returns false and leaves r untouched when the list is closed, empty or has no current row, so
// callers must test the result before using r.
bool TfrmBoBank::currentRow(BankRow& r) {
    if (!list().active() || list().isEmpty() || list().recNo() < 0) return false;
    r = RowFromRecord(list());
    return true;
}

// Rates are shown with four decimals and amounts with two. As readRow takes the values back from
// this text, digits beyond that do not survive an edit. A zero or invalid date is shown as an
// empty field, which readRow turns back into the zero date.
void TfrmBoBank::showRow(const BankRow& r) {
    edits_[QStringLiteral("DATA")]->setText(r.DATA == core::ZeroDate() || !r.DATA.isValid()
                                                ? QString()
                                                : r.DATA.toString(QStringLiteral("dd.MM.yyyy")));
    edits_[QStringLiteral("SYM_WAL")]->setText(r.SYM_WAL.trimmed());
    edits_[QStringLiteral("KURS_BANKU")]->setText(r.KURS_BANKU.rescaled(4).toString());
    edits_[QStringLiteral("NR_DOWODU")]->setText(r.NR_DOWODU.trimmed());
    edits_[QStringLiteral("WART_WALUTA")]->setText(r.WART_WALUTA.rescaled(2).toString());
    edits_[QStringLiteral("WART_PLN")]->setText(r.WART_PLN.rescaled(2).toString());
    edits_[QStringLiteral("KURS_NBP")]->setText(r.KURS_NBP.rescaled(4).toString());
    edits_[QStringLiteral("KURS_FA")]->setText(r.KURS_FA.rescaled(4).toString());
    edits_[QStringLiteral("NR_TABELI")]->setText(r.NR_TABELI.trimmed());
}

// Overwrites only the nine fields of the panel. Everything else in edited_, such as LP and KLUCZ,
// keeps what NewTranche or ChangeTranche put there. A date that does not exist, for example
// 31.02.2024, ends up as the zero date just like an empty field.
void TfrmBoBank::readRow() {
    const QString date = edits_[QStringLiteral("DATA")]->text().trimmed();
    edited_.DATA = date.isEmpty() ? core::ZeroDate() : QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    if (!edited_.DATA.isValid()) edited_.DATA = core::ZeroDate();
    edited_.SYM_WAL = edits_[QStringLiteral("SYM_WAL")]->text().trimmed();
    edited_.KURS_BANKU = typed(edits_[QStringLiteral("KURS_BANKU")]);
    edited_.NR_DOWODU = edits_[QStringLiteral("NR_DOWODU")]->text().trimmed();
    edited_.WART_WALUTA = typed(edits_[QStringLiteral("WART_WALUTA")]);
    edited_.WART_PLN = typed(edits_[QStringLiteral("WART_PLN")]);
    edited_.KURS_NBP = typed(edits_[QStringLiteral("KURS_NBP")]);
    edited_.KURS_FA = typed(edits_[QStringLiteral("KURS_FA")]);
    edited_.NR_TABELI = edits_[QStringLiteral("NR_TABELI")]->text().trimmed();
}

// The current row, if there is one, is handed over for the new tranche to be based on; an empty
// list passes nullptr. A tag_ of 1 makes SaveTranche insert, while ChangeTranche sets 2 for an
// update.
void TfrmBoBank::NewTranche() {
    BankRow above;
    const bool has = currentRow(above);
    edited_ = balances_.NewTranche(has ? &above : nullptr);
    showRow(edited_);
    tag_ = 1;
    panel_->show();
    edits_[QStringLiteral("DATA")]->setFocus();
}

void TfrmBoBank::ChangeTranche() {
    BankRow row;
    if (!currentRow(row)) return;
    if (core::interaction().question(QStringLiteral("Czy chcesz poprawić ten rekord?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The tranche is read again by its key instead of being taken from the grid row. If it is no
    // longer there, the panel does not open.
    const auto stored = balances_.Tranche(row.KLUCZ);
    if (!stored) return;
    edited_ = *stored;
    showRow(edited_);
    tag_ = 2;
    panel_->show();
    edits_[QStringLiteral("DATA")]->setFocus();
}

void TfrmBoBank::SaveTranche() {
    readRow();
    if (!balances_.Save(edited_, tag_ == 1)) return; // the reason was shown; the panel stays open
    LoadList();
    // LoadList has reopened the data set, so the saved tranche is found again by its LP. This
    // needs edited_ to hold the LP after the save.
    list().locate(QStringLiteral("LP"), {fb::Value(edited_.LP)});
    panel_->hide();
    ShowTotals();
    grid_->view()->setFocus();
}

void TfrmBoBank::DeleteTranche() {
    BankRow row;
    if (!currentRow(row)) return;
    balances_.Delete(row.KLUCZ);
    // The neighbour's LP is noted before LoadList discards the position. With rows 1, 2, 3 and the
    // cursor on 2, the step leads to 3 and that LP is looked up after the reload. Past the last
    // row lp stays 0 and no row is looked up.
    list().next();
    const int lp = list().eof() ? 0 : static_cast<int>(list().value(QStringLiteral("LP")).toInt());
    LoadList();
    if (lp) list().locate(QStringLiteral("LP"), {fb::Value(lp)});
    ShowTotals();
}

// Offers the rates for the symbol now in the panel and puts the chosen one into all three rate
// fields, together with its table number. WART_PLN is not touched here; it follows the bank rate
// only on Enter in WART_WALUTA.
void TfrmBoBank::PickRate() {
    balances_.OpenRates(edits_[QStringLiteral("SYM_WAL")]->text().trimmed());
    data::DataSet& rates = balances_.rates();
    if (!ui::PickRecord(rates, QStringLiteral("Który kurs wybierasz ?"))) return;
    const QString rate = rates.value(QStringLiteral("KURS")).toDecimal().rescaled(4).toString();
    edits_[QStringLiteral("NR_TABELI")]->setText(rates.value(QStringLiteral("TABELA")).toString().trimmed());
    for (const char* f : {"KURS_BANKU", "KURS_NBP", "KURS_FA"})
        edits_[QString::fromLatin1(f)]->setText(rate);
}

void TfrmBoBank::Print() {
    printing::TfmQryWydruk::XPokaz(*grid_);
}

bool TfrmBoBank::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The editing keys are consumed even while the states are shown, where they do nothing, so
        // the grid never handles them itself.
        if (o == grid_->view()) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!bilans_->isChecked()) ChangeTranche();
                return true;
            case Qt::Key_Insert:
                if (!bilans_->isChecked()) NewTranche();
                return true;
            case Qt::Key_Delete:
                if (!bilans_->isChecked()) DeleteTranche();
                return true;
            case Qt::Key_Escape:
                close();
                return true;
            default:
                break;
            }
        }
        // Escape in the date field abandons the edit: the panel is hidden and edited_ is not
        // saved. The next NewTranche or ChangeTranche fills it anew.
        if (o == edits_.value(QStringLiteral("DATA")) && k->key() == Qt::Key_Escape) {
            panel_->hide();
            grid_->view()->setFocus();
            return true;
        }
        if (o == edits_.value(QStringLiteral("NR_TABELI")) && k->key() == Qt::Key_F2) {
            PickRate();
            return true;
        }
        // A comma typed in a number field is entered as a dot, replacing any selected text. Other
        // fields, such as the document number, keep their commas, and a comma pasted into a number
        // field is still handled by typed().
        if (k->text() == QStringLiteral(",")) {
            for (const char* f : {"KURS_BANKU", "KURS_NBP", "KURS_FA", "WART_WALUTA", "WART_PLN"})
                if (o == edits_.value(QString::fromLatin1(f))) {
                    static_cast<QLineEdit*>(o)->insert(QStringLiteral("."));
                    return true;
                }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmBoBank::closeEvent(QCloseEvent* e) {
    list().close();
    QWidget::closeEvent(e);
}

} // namespace bank
