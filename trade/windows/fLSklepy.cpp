/*
 * Keeps the list of company shops: a read-only grid with a panel below it for adding or changing
 * one shop, plus a popup menu that edits stored templates. New and Edit set adding_ and fill the
 * panel; Save turns the fields back into a row and writes it, then openList rereads the list and
 * showPanel brings the buttons into line with it, so showPanel has to follow openList. Grid and
 * panel are alternatives: when the grid takes the focus, eventFilter closes the panel and the
 * entries are dropped. Database failures inside guarded become a message and leave the window
 * open.
 */
#include "trade/windows/fLSklepy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

core::SingleWindow<TfmLSklepy>& theTfmLSklepy() {
    static core::SingleWindow<TfmLSklepy> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        return o;
    }());
    return w;
}

QSpinBox* numberEditfLSklepy(QWidget* parent, const char* name) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    // setValue clamps to this range: -1 would show as 0 and 1000000 as 999999. Fields built here
    // therefore never yield a negative number.
    e->setRange(0, 999999);
    e->setButtonSymbols(QSpinBox::NoButtons);
    return e;
}

QLineEdit* textEdit(QWidget* parent, const char* name, int length) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

// Shows a database failure; answers whether work ran through.
template <class Work> bool guarded(Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        // Only database errors end here as a message; the bare throw passes others on with their
        // type intact.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
}

} // namespace

TfmLSklepy::TfmLSklepy() : shops_(core::dmBazaFB().IBDatabaseZORV()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmLSklepy"));
    setWindowTitle(QString::fromUtf8("Lista sklepów firmowych"));

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    popup_ = new QMenu(this);
    int count = 0;
    const shops::TemplateSetting* templates = shops::TemplateSettings(count);
    for (int i = 0; i < count; ++i) {
        QAction* a = popup_->addAction(QString::fromUtf8(templates[i].caption));
        connect(a, &QAction::triggered, this, [this, i] { editTemplate(i); });
    }
    grid_->setPopupMenu(popup_);

    panel_ = new QWidget(this);
    edNr_ = numberEditfLSklepy(panel_, "edNr");
    edNazwa_ = textEdit(panel_, "edNazwa", 50);
    edKPoczty_ = textEdit(panel_, "edKPoczty", 10);
    edMiasto_ = textEdit(panel_, "edMiasto", 30);
    edUlica_ = textEdit(panel_, "edUlica", 30);
    edTelefon_ = textEdit(panel_, "edTelefon", 30);
    edKod_ = numberEditfLSklepy(panel_, "edKod");
    edRejZ_ = numberEditfLSklepy(panel_, "edRejZ");
    edRejS_ = numberEditfLSklepy(panel_, "edRejS");
    edRejK_ = numberEditfLSklepy(panel_, "edRejK");
    edRejRW_ = numberEditfLSklepy(panel_, "edRejRW");
    edMag_ = textEdit(panel_, "edMAg", 3);
    edNrCeny_ = textEdit(panel_, "edNrCeny", 10);
    edNrCenyZ_ = textEdit(panel_, "edNrCenyZ", 10);
    btnCeny_ = new QPushButton(QStringLiteral("..."), panel_);
    btnCeny_->setObjectName(QStringLiteral("btnNrCeny"));
    btnCenyZ_ = new QPushButton(QStringLiteral("..."), panel_);
    btnCenyZ_->setObjectName(QStringLiteral("btnNrCenyZ"));
    // Not among the fields given the Enter filter below, so Enter starts a new line in the
    // remarks.
    edUwagi_ = new QPlainTextEdit(panel_);
    edUwagi_->setObjectName(QStringLiteral("edUwagi"));
    edKontoKP_ = textEdit(panel_, "edKontoKP", 25);
    edKontoKW_ = textEdit(panel_, "edKontoKW", 25);
    edFtpAdres_ = textEdit(panel_, "edFtpAdres", 40);
    edFtpKat_ = textEdit(panel_, "edFtpKat", 40);
    edKatLokalny_ = textEdit(panel_, "edKatLokalny", 40);
    edUser_ = textEdit(panel_, "edUser", 40);
    edHaslo_ = textEdit(panel_, "edHaslo", 40);
    edHaslo_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer sklepu"), edNr_);
    form->addRow(QStringLiteral("Nazwa"), edNazwa_);
    form->addRow(QStringLiteral("Kod pocztowy"), edKPoczty_);
    form->addRow(QStringLiteral("Miasto"), edMiasto_);
    form->addRow(QStringLiteral("Ulica"), edUlica_);
    form->addRow(QStringLiteral("Telefon"), edTelefon_);
    form->addRow(QStringLiteral("Kod kontrah.- paragon"), edKod_);
    form->addRow(QStringLiteral("Nr rej.zakupu"), edRejZ_);
    form->addRow(QStringLiteral("Nr rej.sprz"), edRejS_);
    form->addRow(QStringLiteral("Nr rej.kasa"), edRejK_);
    form->addRow(QStringLiteral("Nr rej.RW"), edRejRW_);
    form->addRow(QStringLiteral("Magazyn"), edMag_);
    auto* ceny = new QHBoxLayout;
    ceny->addWidget(edNrCeny_);
    ceny->addWidget(btnCeny_);
    form->addRow(QStringLiteral("Nr ceny dla sprz"), ceny);
    auto* cenyZ = new QHBoxLayout;
    cenyZ->addWidget(edNrCenyZ_);
    cenyZ->addWidget(btnCenyZ_);
    form->addRow(QString::fromUtf8("Nr ceny dla zakupów"), cenyZ);
    form->addRow(QStringLiteral("Uwagi"), edUwagi_);

    auto* konta = new QGroupBox(QStringLiteral("Konta"), panel_);
    auto* kontaForm = new QFormLayout(konta);
    kontaForm->addRow(QStringLiteral("Konto KP"), edKontoKP_);
    kontaForm->addRow(QStringLiteral("Konto KW"), edKontoKW_);
    auto* ftp = new QGroupBox(QStringLiteral("FTP"), panel_);
    auto* ftpForm = new QFormLayout(ftp);
    ftpForm->addRow(QStringLiteral("Adres FTP"), edFtpAdres_);
    ftpForm->addRow(QStringLiteral("Katalog FTP"), edFtpKat_);
    ftpForm->addRow(QStringLiteral("Katalog lokalny"), edKatLokalny_);
    hasla_ = new QGroupBox(QString::fromUtf8("Hasła"), panel_);
    auto* haslaForm = new QFormLayout(hasla_);
    haslaForm->addRow(QString::fromUtf8("Użytkownik"), edUser_);
    haslaForm->addRow(QString::fromUtf8("Hasło FTP"), edHaslo_);

    btnZatwierdz_ = new QPushButton(QString::fromUtf8("&Zatwierdź"), panel_);
    btnRezygnuj_ = new QPushButton(QStringLiteral("&Rezygnuj"), panel_);
    auto* side = new QVBoxLayout;
    side->addWidget(konta);
    side->addWidget(ftp);
    side->addWidget(hasla_);
    side->addStretch();
    side->addWidget(btnZatwierdz_);
    side->addWidget(btnRezygnuj_);
    auto* panelLayout = new QHBoxLayout(panel_);
    panelLayout->addLayout(form, 1);
    panelLayout->addLayout(side);

    btnNowy_ = new QPushButton(QStringLiteral("&1 Nowy "), this);
    btnEdycja_ = new QPushButton(QStringLiteral("&2. Edycja"), this);
    btnKasuj_ = new QPushButton(QStringLiteral("&3. Kasuj"), this);
    btnWyjscie_ = new QPushButton(QString::fromUtf8("&Wyjście"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNowy_, btnEdycja_, btnKasuj_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnWyjscie_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(panel_);
    layout->addLayout(buttons);

    connect(btnNowy_, &QPushButton::clicked, this, &TfmLSklepy::New);
    connect(btnEdycja_, &QPushButton::clicked, this, &TfmLSklepy::Edit);
    connect(btnKasuj_, &QPushButton::clicked, this, &TfmLSklepy::Delete);
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnZatwierdz_, &QPushButton::clicked, this, &TfmLSklepy::Save);
    connect(btnRezygnuj_, &QPushButton::clicked, this, &TfmLSklepy::Cancel);
    connect(btnCeny_, &QPushButton::clicked, this, [this] { choosePrices(edNrCeny_); });
    connect(btnCenyZ_, &QPushButton::clicked, this, [this] { choosePrices(edNrCenyZ_); });
    connect(edNr_, &QSpinBox::editingFinished, this, &TfmLSklepy::numberLeft);

    // Enter moves from field to field; in the contractor code it first takes
    // the contractor's name and address for a shop without a name.
    for (QWidget* w : std::initializer_list<QWidget*>{
             edNr_,      edNazwa_,   edKPoczty_,  edMiasto_, edUlica_,      edTelefon_, edKod_,
             edRejZ_,    edRejS_,    edRejK_,     edRejRW_,  edMag_,        edNrCeny_,  edNrCenyZ_,
             edKontoKP_, edKontoKW_, edFtpAdres_, edFtpKat_, edKatLokalny_, edUser_,    edHaslo_})
        w->installEventFilter(this);

    // The FTP account is the administrator's to see and change; the shop's
    // FTP server and folder are his to change (the server refuses anyone else).
    hasla_->setVisible(core::g().IsAdministrator);
    edFtpAdres_->setReadOnly(!core::g().IsAdministrator);
    edFtpKat_->setReadOnly(!core::g().IsAdministrator);
    if (core::g().IsAdministrator) {
        // For other users the account fields stay empty, and Save then passes no account at all,
        // so the blanks are not taken for new values.
        const shops::FtpAccount account = shops::ReadFtpAccount();
        edUser_->setText(account.user);
        edHaslo_->setText(account.password);
    }
    // Zero asks for no particular shop. The list comes before showPanel because the Edit and
    // Delete buttons depend on it having a current row.
    openList(0);
    showPanel(false);
}

TfmLSklepy::~TfmLSklepy() {
    // Members are destroyed before QWidget deletes its children, so the grid would otherwise
    // outlive the data set in shops_ while still attached to it.
    grid_->setDataSet(nullptr);
}

TfmLSklepy* TfmLSklepy::instance() {
    return theTfmLSklepy().instance();
}

void TfmLSklepy::Pokaz() {
    theTfmLSklepy().show([] { return new TfmLSklepy; });
}

void TfmLSklepy::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Giving the grid the focus closes an open panel through eventFilter, so a window shown again
    // in the middle of an edit must leave the focus alone.
    if (!panel_->isVisible()) grid_->view()->setFocus();
}

// Reloads the list and, for a non-zero nr, goes back to that shop. The grid is detached while the
// query is reopened and attached again only if the data set is active; without an active set it
// shows no rows and showPanel disables Edit and Delete.
void TfmLSklepy::openList(int nr) {
    grid_->setDataSet(nullptr);
    guarded([&] { shops_.openOrThrow(shops::OpenShopList); });
    grid_->setColumns(
        {widgets::GridColumn(QStringLiteral("NR")), widgets::GridColumn(QStringLiteral("NAZWA")),
         widgets::GridColumn(QStringLiteral("MIEJSCE")), widgets::GridColumn(QStringLiteral("KOD")),
         widgets::GridColumn(QStringLiteral("REJ_ZAK")), widgets::GridColumn(QStringLiteral("REJ_SPRZ")),
         widgets::GridColumn(QStringLiteral("REJ_KASA")), widgets::GridColumn(QStringLiteral("REJ_RW")),
         widgets::GridColumn(QStringLiteral("MAGAZYN"))});
    if (shops_.dataSet().active()) grid_->setDataSet(&shops_.dataSet());
    if (nr && shops_.dataSet().active()) shops_.dataSet().locate(QStringLiteral("NR"), {nr});
}

// Switches between browsing and editing. Edit and Delete need a current row and stay off without
// one, while New needs none. The panel is hidden before the grid gets the focus; in the other
// order eventFilter would find it visible and call back in here.
void TfmLSklepy::showPanel(bool on) {
    panel_->setVisible(on);
    const bool any = shops_.dataSet().active() && shops_.dataSet().recNo() >= 0;
    btnNowy_->setEnabled(!on);
    btnEdycja_->setEnabled(!on && any);
    btnKasuj_->setEnabled(!on && any);
    if (on)
        core::GrowToFit(this);
    else
        grid_->view()->setFocus();
}

// Loads a row into the panel; a default row clears it for New. The FTP user and password are not
// touched, as they come from one account read in the constructor and not from the shop. Setting
// edNr_ from code does not emit editingFinished, so no defaults are applied here.
void TfmLSklepy::fill(const shops::ShopRow& r) {
    edNr_->setValue(r.nr);
    edNazwa_->setText(r.name);
    edKPoczty_->setText(r.postalCode);
    edMiasto_->setText(r.city);
    edUlica_->setText(r.street);
    edTelefon_->setText(r.phone);
    edKod_->setValue(r.contractor);
    edRejZ_->setValue(r.purchaseRegister);
    edRejS_->setValue(r.salesRegister);
    edRejK_->setValue(r.cashRegister);
    edRejRW_->setValue(r.rwRegister);
    edMag_->setText(r.warehouse);
    edUwagi_->setPlainText(r.remarks);
    edNrCeny_->setText(r.salesPrices);
    edNrCenyZ_->setText(r.purchasePrices);
    edKontoKP_->setText(r.cashInAccount);
    edKontoKW_->setText(r.cashOutAccount);
    edFtpAdres_->setText(r.ftpAddress);
    edFtpKat_->setText(r.ftpFolder);
    edKatLokalny_->setText(r.localFolder);
}

// Counterpart of fill. Single-line texts are trimmed and the two price fields also go to upper
// case, so " a;b " becomes "A;B"; the remarks keep their blanks and line breaks.
shops::ShopRow TfmLSklepy::edited() const {
    shops::ShopRow r;
    r.nr = edNr_->value();
    r.name = edNazwa_->text().trimmed();
    r.postalCode = edKPoczty_->text().trimmed();
    r.city = edMiasto_->text().trimmed();
    r.street = edUlica_->text().trimmed();
    r.phone = edTelefon_->text().trimmed();
    r.contractor = edKod_->value();
    r.purchaseRegister = edRejZ_->value();
    r.salesRegister = edRejS_->value();
    r.cashRegister = edRejK_->value();
    r.rwRegister = edRejRW_->value();
    r.warehouse = edMag_->text().trimmed();
    r.remarks = edUwagi_->toPlainText();
    r.salesPrices = edNrCeny_->text().trimmed().toUpper();
    r.purchasePrices = edNrCenyZ_->text().trimmed().toUpper();
    r.cashInAccount = edKontoKP_->text().trimmed();
    r.cashOutAccount = edKontoKW_->text().trimmed();
    r.ftpAddress = edFtpAdres_->text().trimmed();
    r.ftpFolder = edFtpKat_->text().trimmed();
    r.localFolder = edKatLokalny_->text().trimmed();
    return r;
}

void TfmLSklepy::New() {
    adding_ = true;
    fill({});
    showPanel(true);
    edNr_->setFocus();
    edNr_->selectAll();
}

void TfmLSklepy::Edit() {
    if (!shops_.dataSet().active() || shops_.dataSet().recNo() < 0) return;
    adding_ = false;
    // Only the key comes from the grid; the row is read again, so the panel starts from the
    // database and not from the list loaded earlier.
    const int nr = static_cast<int>(shops_.dataSet().value(QStringLiteral("NR")).toInt());
    shops::ShopRow r;
    if (!guarded([&] { r = shops::ReadShop(core::dmBazaFB().IBDatabaseZORV(), nr); })) return;
    fill(r);
    // Has to follow fill, because the contractor code is taken from edKod_.
    if (r.name.isEmpty()) takeContractorAddress();
    showPanel(true);
    edNazwa_->setFocus();
}

// Looks up the contractor whose code is in edKod_. The name is replaced outright, so callers check
// first that it is blank; city, street and postal code are filled only where blank. With a city
// typed and no street, the city stays and the street is taken over. When no contractor comes back,
// nothing changes and no message is shown.
void TfmLSklepy::takeContractorAddress() {
    std::optional<shops::ShopRow> card;
    if (!guarded(
            [&] { card = shops::ContractorAddress(core::dmBazaFB().IBDatabaseZORV(), edKod_->value()); }) ||
        !card)
        return;
    edNazwa_->setText(card->name);
    if (edMiasto_->text().trimmed().isEmpty()) edMiasto_->setText(card->city);
    if (edUlica_->text().trimmed().isEmpty()) edUlica_->setText(card->street);
    if (edKPoczty_->text().trimmed().isEmpty()) edKPoczty_->setText(card->postalCode);
}

// Proposes values derived from the shop number. It runs each time the number is left while adding,
// and writes over the contractor, three registers and the warehouse even if they were changed by
// hand. For an existing shop it does nothing, so stored values survive. The visibility test
// ignores focus losses after the panel has closed.
void TfmLSklepy::numberLeft() {
    if (!adding_ || !panel_->isVisible()) return;
    const shops::ShopRow d = shops::NewShopDefaults(edNr_->value(), shops::ReadTemplates());
    edKod_->setValue(d.contractor);
    edRejK_->setValue(d.cashRegister);
    edRejZ_->setValue(d.purchaseRegister);
    edRejS_->setValue(d.salesRegister);
    edMag_->setText(d.warehouse);
}

// On a database error the panel stays open with the entries intact for another try. After success
// the list is reread and positioned on the saved number, which also works for a new shop.
void TfmLSklepy::Save() {
    const shops::ShopRow r = edited();
    std::optional<shops::FtpAccount> ftp;
    // The account is passed on only for an administrator. The user name is trimmed but the
    // password is not, since blanks may belong to it.
    if (core::g().IsAdministrator) ftp = shops::FtpAccount{edUser_->text().trimmed(), edHaslo_->text()};
    if (!guarded([&] { shops::SaveShop(core::dmBazaFB().IBDatabaseZORV(), r, adding_, ftp); })) return;
    openList(r.nr);
    showPanel(false);
}

void TfmLSklepy::Cancel() {
    showPanel(false);
}

void TfmLSklepy::Delete() {
    if (!shops_.dataSet().active() || shops_.dataSet().recNo() < 0) return;
    if (core::interaction().question(QStringLiteral("Skasować ten rekord ? "), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // Taken before next moves the row, or the wrong shop would be deleted.
    const int nr = static_cast<int>(shops_.dataSet().value(QStringLiteral("NR")).toInt());
    // The list comes back on the shop that followed.
    int next = 0;
    // recNo counts from 0. With shops 10, 20 and 30, deleting 20 gives 1 + 1 < 3, so next becomes
    // 30; deleting 30 gives 2 + 1 < 3, which is false, and next stays 0, so no shop is looked for
    // afterwards.
    if (shops_.dataSet().recNo() + 1 < shops_.dataSet().recordCount()) {
        shops_.dataSet().next();
        next = static_cast<int>(shops_.dataSet().value(QStringLiteral("NR")).toInt());
    }
    if (!guarded([&] { shops::DeleteShop(core::dmBazaFB().IBDatabaseZORV(), nr); })) return;
    openList(next);
    showPanel(false);
}

void TfmLSklepy::editTemplate(int index) {
    int count = 0;
    const shops::TemplateSetting& t = shops::TemplateSettings(count)[index];
    const QString name = QString::fromLatin1(t.name);
    const QString stored = t.number ? QString::number(shops::ReadPaymentForm(0)) : shops::ReadTemplate(name);
    const auto typed =
        core::interaction().inputBox(QString::fromUtf8(t.caption), QString::fromUtf8(t.prompt), stored);
    if (!typed) return;
    // A number goes through toInt, so " 12 " is stored as 12 and "abc" as 0; text is stored as
    // typed, blanks included. An empty text is still an answer and is stored, unlike a cancelled
    // box.
    shops::StoreTemplate(name, t.number ? QString::number(typed->trimmed().toInt()) : *typed);
}

void TfmLSklepy::choosePrices(QLineEdit* into) {
    data::DataSet names;
    if (!guarded([&] {
            core::TdmBazaFB& dm = core::dmBazaFB();
            shops::OpenPriceNames(names, dm.IBDatabaseZORV(), dm.IBTransactionZORV());
        }))
        return;
    if (!ui::ChooseManyUnder(names, QStringLiteral("Dokonaj wyboru"), QStringLiteral("ID"))) return;
    QStringList chosen;
    for (const QString& v : core::dmBazaFB().ChosenValues)
        chosen << v.trimmed();
    // Replaces the former list: picks A and B give "A;B". With nothing picked the field is left as
    // it was.
    if (!chosen.isEmpty()) into->setText(chosen.join(u';'));
}

bool TfmLSklepy::eventFilter(QObject* o, QEvent* e) {
    // Moving to the grid abandons the edit, as Cancel does. The event is not consumed, so the grid
    // still gets its focus.
    if (e->type() == QEvent::FocusIn && o == grid_->view() && panel_->isVisible()) showPanel(false);
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (o == grid_->view()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit();
            return true;
        }
        if (key == Qt::Key_Insert) {
            New();
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(o, e);
    // With the name blank, Enter fetches the contractor's data and goes to the name; with a name
    // present it jumps past the remaining fields to the confirm button.
    if (o == edKod_) {
        if (edNazwa_->text().trimmed().isEmpty()) {
            takeContractorAddress();
            edNazwa_->setFocus();
        } else {
            btnZatwierdz_->setFocus();
        }
        return true;
    }
    // Returning true keeps this Enter from the spin box, so the defaults are set here before the
    // focus moves on.
    if (o == edNr_) numberLeft();
    focusNextChild();
    return true;
}

} // namespace trade
