/*
 * Shows one payee in a modal dialog and hands the reading, saving and white-list work to
 * TdmPrzelewy. The constructor fills the fields in one of three ways, chosen by the code and the
 * preset account. After that the code field is the key: code() parses it again at each use, so the
 * account list and the account actions follow what it holds at that moment. Slots that change the
 * stored accounts finish with loadAccounts(). The account goes back to the caller through the
 * globals, in PickListQuery on confirming and in PickResult on choosing a main account.
 */
#include "transfers/windows/fPrzelNK.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fViewMemoTxt.h"
#include "transfers/data/dPrzelewy.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The length limit holds for setText as well as for typing, so a longer text read from the payee
// card is cut to it when shown.
QLineEdit* field(QWidget* parent, const char* name, int length) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

// A confirmed account: KIEDY of exactly six characters.
bool confirmedAccount(const fb::Value& kiedy) {
    // Blanks around the value do not count: six characters with trailing blanks still pass, while
    // null, an empty text or a full ten-character date do not.
    return !kiedy.isNull() && kiedy.toString().trimmed().size() == 6;
}

} // namespace

// Keeps a reference to dm and shows a query owned by it, so dm must outlive the dialog. The
// widgets have Qt parents and are deleted with the window.
TfmPrzelNK::TfmPrzelNK(TdmPrzelewy& dm, int code, const QString& presetAccount, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmPrzelNK"));
    setWindowTitle(QStringLiteral("Nowy kontrahent"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    auto* codeRow = new QHBoxLayout;
    // Nine digits keep the code within int: 999999999 is below 2147483647, so code() cannot
    // overflow.
    kod_ = field(this, "ekod", 9);
    wolny_ = widgets::button(this, QStringLiteral("Znajdź pierwszy wolny"), "btnPierwszyWolny");
    codeRow->addWidget(kod_);
    codeRow->addWidget(wolny_);
    top->addRow(QStringLiteral("Kod"), codeRow);
    nip_ = field(this, "eNip", 15);
    nazwa_ = field(this, "eNazwa", 50);
    nazwa2_ = field(this, "eNazwa2", 50);
    adres_ = field(this, "eAdres", 40);
    adres2_ = field(this, "eAdres2", 40);
    top->addRow(QStringLiteral("NIP"), nip_);
    top->addRow(QStringLiteral("Nazwa"), nazwa_);
    top->addRow(QStringLiteral("Nazwa cd."), nazwa2_);
    top->addRow(QStringLiteral("Adres"), adres_);
    top->addRow(QStringLiteral("Adres cd."), adres2_);
    root->addLayout(top);

    auto* accounts = new QGroupBox(this);
    auto* accountLayout = new QFormLayout(accounts);
    konto_ = field(accounts, "eKonto", 40);
    bank_ = field(accounts, "eBank", 50);
    accountLayout->addRow(QStringLiteral("Główny rach."), konto_);
    accountLayout->addRow(QStringLiteral("Nazwa banku"), bank_);
    auto* sprawdz =
        widgets::button(accounts, QStringLiteral("Sprawdź główny rachunek w Białej Liście"), "btnSprawdz");
    auto* pokaz = widgets::button(accounts, QStringLiteral("Pokaż dane z Białej Listy"), "btnPokazDane");
    auto* dopisz = widgets::button(accounts, QStringLiteral("Dopisz konta z \"Białej listy\""), "Button1");
    accountLayout->addRow(widgets::buttonRow({sprawdz, pokaz, dopisz}));
    accountLayout->addRow(new QLabel(
        QStringLiteral("Dopisanie konta: Wpisać nr konta w Główny rach. i nacisnąć Zatwierdź "), accounts));
    wynik_ = new QLabel(accounts);
    wynik_->setObjectName(QStringLiteral("lblWynik"));
    ilosc_ = new QLabel(accounts);
    ilosc_->setObjectName(QStringLiteral("lblIlosc"));
    accountLayout->addRow(wynik_);
    accountLayout->addRow(ilosc_);

    auto* further = new QHBoxLayout;
    auto* glowne = widgets::button(accounts, QStringLiteral("<<--"), "btnGlowne");
    glowne->setToolTip(QStringLiteral("Ustala zaznaczone konto jako główne"));
    grid_ = new widgets::DBGrid(accounts);
    grid_->setObjectName(QStringLiteral("gridKonta"));
    grid_->setReadOnly(true);
    // The grid shows the data module's own query. Its current row is the account that the "<<--"
    // button, the Delete key and the menu act on.
    grid_->setDataSet(&dm_.IBQueryKonta());
    // Confirmed accounts are dark green. A missing KIEDY column gives index -1 and leaves the row
    // without a colour of its own, as does an unconfirmed account.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int kiedy = ds.fieldIndex(QStringLiteral("KIEDY"));
        return kiedy >= 0 && confirmedAccount(ds.valueAt(row, kiedy)) ? QColor(Qt::darkGreen) : QColor();
    });
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("Skasuj wykaz rachunków bankowych tego klienta"), this,
                    &TfmPrzelNK::DeleteOtherAccounts);
    grid_->setPopupMenu(menu);
    further->addWidget(glowne);
    further->addWidget(grid_, 1);
    accountLayout->addRow(QStringLiteral("Dodatkowe konta"), further);
    root->addWidget(accounts);

    zatwierdz_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* anuluj = widgets::button(this, QStringLiteral("&Anuluj"), "btnAnuluj");
    root->addLayout(widgets::buttonRow({zatwierdz_, anuluj}));

    connect(zatwierdz_, &QPushButton::clicked, this, &TfmPrzelNK::btnZatwierdzClick);
    connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(wolny_, &QPushButton::clicked, this, &TfmPrzelNK::btnPierwszyWolnyClick);
    connect(sprawdz, &QPushButton::clicked, this, &TfmPrzelNK::btnSprawdzClick);
    connect(pokaz, &QPushButton::clicked, this, &TfmPrzelNK::btnPokazDaneClick);
    connect(dopisz, &QPushButton::clicked, this, &TfmPrzelNK::btnDopiszKontaClick);
    connect(glowne, &QPushButton::clicked, this, &TfmPrzelNK::btnGlowneClick);
    // The clicked index is dropped: the slot reads the data set's current row, just as it does for
    // the button.
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmPrzelNK::btnGlowneClick);
    // Two watches share eventFilter(): the Delete key in the account grid and the focus reaching
    // "Zatwierdź".
    grid_->view()->installEventFilter(this);
    zatwierdz_->installEventFilter(this);

    // The contractor card locks the code and the NIP.
    const bool locked = core::g().PickListQuery == u"1BENEF";
    // A non-zero code wins over a preset account: with code 12 the card of 12 is read and
    // presetAccount is ignored. The fields stay editable unless PickListQuery asked for the lock,
    // but the search for a free code is hidden in any case.
    if (code != 0) {
        kod_->setText(QString::number(code));
        const PayeeCard card = dm_.ReadPayeeCard(code);
        nip_->setText(card.nip);
        nazwa_->setText(card.name);
        nazwa2_->setText(card.name2);
        adres_->setText(card.address);
        adres2_->setText(card.address2);
        konto_->setText(card.mainAccount);
        bank_->setText(card.bankName);
        wolny_->hide();
        kod_->setReadOnly(locked);
        nip_->setReadOnly(locked);
    } else if (!presetAccount.isEmpty()) {
        // The zero is written out so that the field is not empty; an empty code would set off the
        // message in eventFilter().
        kod_->setText(QStringLiteral("0"));
        const PayeeCard card = dm_.ReadSpecialPayee(presetAccount);
        konto_->setText(presetAccount);
        nazwa_->setText(card.name);
        nip_->setText(card.nip);
        wolny_->hide();
    } else {
        // The code stays empty here, so code() gives 0 until the user types one or takes a free
        // one. The flag is passed on to ConfirmPayee().
        newPayee_ = true;
    }
    // Has to follow the branches above, because the list is opened for the code they put into the
    // field.
    loadAccounts();
}

// Passes no preset account, so code 0 opens the dialog for a new payee and not for a special one.
// The result is that of execModal; an account confirmed by the user is found in PickListQuery.
int TfmPrzelNK::ShowNew(int code, const QString& caption) {
    core::g().ChosenContractorCode = code;
    TfmPrzelNK dialog(dmPrzelewy(), code);
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    return core::interaction().execModal(dialog);
}

// Blank or non-numeric text gives 0, the same value as a special payee's code.
int TfmPrzelNK::code() const {
    return kod_->text().trimmed().toInt();
}

void TfmPrzelNK::loadAccounts() {
    dm_.OpenPayeeAccountList(code());
}

// The stored outcome decides whether the dialog closes: only Saved accepts it, the other results
// move the focus to the field to correct.
void TfmPrzelNK::btnZatwierdzClick() {
    using C = TdmPrzelewy::PayeeConfirm;
    const QString account = konto_->text().trimmed();
    const C result = dm_.ConfirmPayee(kod_->text(), newPayee_, nip_->text().trimmed(), account,
                                      nazwa_->text(), QDate::currentDate());
    // Written for each result, even when the dialog stays open. It replaces the "1BENEF" mark,
    // which does no harm to the lock because the constructor has already applied it.
    core::g().PickListQuery = account;
    switch (result) {
    case C::Saved:
        accept();
        break;
    case C::FocusAccount:
        konto_->setFocus();
        break;
    case C::Stay:
        kod_->setFocus();
        break;
    }
}

void TfmPrzelNK::btnPierwszyWolnyClick() {
    // The field is set only after the search has succeeded, so a database error shows its text and
    // leaves the old code in place.
    try {
        kod_->setText(QString::number(dm_.FirstFreePayeeCode()));
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
}

void TfmPrzelNK::btnSprawdzClick() {
    const QString account = konto_->text().trimmed();
    // An account that is not subject to the check ends here without asking the service, and the
    // label keeps its previous result.
    if (!AccountIsChecked(account)) return;
    const WhiteListLine line =
        AccountCheckLine(account, TdmPrzelewy::ServiceAnswer(account, QStringLiteral("iKONTO")));
    wynik_->setText(line.text);
    wynik_->setStyleSheet(line.ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

// Asks by NIP, and by account only when the NIP has under 10 characters without dashes and the
// account has over 25. So "123-456-78-90" becomes ten digits and is asked as iNIP; an empty NIP
// with a 26-digit account is asked as iKONTO.
void TfmPrzelNK::btnPokazDaneClick() {
    QString nip = nip_->text().trimmed();
    nip.remove(u'-');
    const QString account = konto_->text().trimmed();
    const QString answer = nip.size() < 10 && account.size() > 25
                               ? TdmPrzelewy::ServiceAnswer(account, QStringLiteral("iKONTO"))
                               : TdmPrzelewy::ServiceAnswer(nip, QStringLiteral("iNIP"));
    ilosc_->setText(QStringLiteral("Ilość kont w Białej Liście: ") +
                    QString::number(WhiteListAccountCount(answer)));
    // The count above stays visible even if the file could not be written; only the viewer is left
    // out.
    if (!TdmPrzelewy::WriteNipFile(answer)) return;
    // The path is passed through a global, so it must be set before the viewer opens and is
    // cleared once the call returns.
    core::g().ExportFileName = TdmPrzelewy::NipFilePath();
    ui::TfmViewMemoTxt::Pokaz();
    core::g().ExportFileName.clear();
}

void TfmPrzelNK::btnDopiszKontaClick() {
    const QStringList added = dm_.AddWhiteListAccounts(code(), nip_->text(), QDate::currentDate());
    // The first added account fills an empty main account field, but one already entered is kept.
    // With three accounts added the label below reads "3 poz.".
    if (konto_->text().trimmed().isEmpty() && !added.isEmpty()) konto_->setText(added.first());
    loadAccounts();
    ilosc_->setText(QString::number(added.size()) + QStringLiteral(" poz."));
}

void TfmPrzelNK::btnGlowneClick() {
    data::DataSet& ds = dm_.IBQueryKonta();
    if (!ds.active() || ds.isEmpty()) return;
    const QString account = ds.value(QStringLiteral("KONTO")).toString();
    // Set before the change is tried, so PickResult names the chosen account even when
    // MakeMainAccount() returns false and the field and the list stay as they were.
    core::g().PickResult = account;
    if (!dm_.MakeMainAccount(code(), account, nip_->text().trimmed(), nazwa_->text())) return;
    konto_->setText(account);
    loadAccounts();
}

void TfmPrzelNK::DeleteCurrentAccount() {
    data::DataSet& ds = dm_.IBQueryKonta();
    // With the query closed or without rows there is no current account to read, so nothing is
    // deleted.
    if (!ds.active() || ds.isEmpty()) return;
    dm_.DeletePayeeAccount(code(), ds.value(QStringLiteral("KONTO")).toString());
    loadAccounts();
}

void TfmPrzelNK::DeleteOtherAccounts() {
    data::DataSet& ds = dm_.IBQueryKonta();
    if (!ds.active() || ds.isEmpty()) return;
    dm_.DeleteOtherPayeeAccounts(code(), ds.value(QStringLiteral("KONTO")).toString());
    loadAccounts();
}

bool TfmPrzelNK::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the Delete key from the view.
    if (watched == grid_->view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteCurrentAccount();
        return true;
    }
    // Catches the missing code as soon as the button gets the focus, by Tab or by mouse, and sends
    // the user back to the code field. A code of "0" is not empty and passes.
    if (watched == zatwierdz_ && event->type() == QEvent::FocusIn && kod_->text().trimmed().isEmpty()) {
        core::interaction().message(QStringLiteral("Nie podano kodu kontrahenta"),
                                    QStringLiteral("Brak kodu"));
        kod_->setFocus();
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace transfers
