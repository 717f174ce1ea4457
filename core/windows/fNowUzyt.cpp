/*
 * Builds the operator form, checks what was typed and saves it as a database-server account plus
 * an operator row. FormCommand picks the mode in the constructor; FormShow then fills the
 * controls, and btnZapiszClick validates them before it branches to editOperator or to
 * AddServerUser and InsertOperator. Both branches take the account first, then the row, then the
 * e-invoice password and last the role grants. Database errors are shown as messages, other
 * exceptions are passed on. Editing and the password reset work on the current row of tblFirUz, so
 * that cursor must not move while the dialog is open.
 */
#include "core/windows/fNowUzyt.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Operators.h"
#include "core/users/Secrets.h"
#include "core/users/dDM.h"
#include "core/windows/fLogowanie.h"
#include "core/windows/fZmHasFB.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// The row stores 1 or 0; FormShow reads a flag as set only when the value is exactly 1.
int flag(const QCheckBox* b) {
    return b->isChecked() ? 1 : 0;
}

} // namespace

// FormCommand is read here and kept in editing_, so the caller sets it before constructing the
// dialog; a later change does not affect this instance. The controls hold no data until FormShow
// runs.
TfmNowUzyt::TfmNowUzyt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmNowUzyt"));
    setWindowTitle(QStringLiteral("Operator programu"));
    editing_ = core::g().FormCommand == u"POPRAW";
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The limit also cuts text set by the program, not just typed text: a 14-character value
    // loaded into edLogin keeps its first 12.
    auto edit = [&](QLineEdit*& e, const char* name, const QString& label, int maxLength) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0) e->setMaxLength(maxLength);
        form->addRow(label, e);
    };
    auto box = [&](QCheckBox*& b, const char* name, const QString& label) {
        b = new QCheckBox(label, this);
        b->setObjectName(QLatin1String(name));
        form->addRow(b);
    };
    edit(edNazwisko, "edNazwisko", QStringLiteral("Nazwisko"), 25);
    edit(edImie, "edImie", QStringLiteral("Imie"), 25);
    edit(edLogin, "edLogin", QStringLiteral("ID (Login)"), 12);
    UpperCaseInput(edLogin);
    edit(edHaslo, "edHaslo", QStringLiteral("Hasło"), 15);
    edit(edHaslo2, "edHaslo2", QStringLiteral("Weryfikacja hasła"), 15);
    for (QLineEdit* e : {edHaslo, edHaslo2})
        e->setEchoMode(QLineEdit::Password);
    edit(edStatus, "edStatus", QStringLiteral("Status operatora"), 15);
    edit(edEmail, "edEmail", QStringLiteral("E-mail"), 50);
    edit(edUwagi, "edUwagi", QStringLiteral("Uwagi"), 50);
    box(cbHandel, "cbHandel", QStringLiteral("Dostep do programu HANDEL"));
    box(cbFK, "cbFK", QStringLiteral("Dostęp do programu FK"));
    box(cbAdmin, "cbAdmin", QStringLiteral("Operator ma status administratora"));
    cbProfil = new QComboBox(this);
    cbProfil->setObjectName(QStringLiteral("cbProfil"));
    form->addRow(QStringLiteral("Grupa(Profil) użytkownika"), cbProfil);
    cbRola = new QComboBox(this);
    cbRola->setObjectName(QStringLiteral("cbRola"));
    form->addRow(QStringLiteral("ROLA"), cbRola);
    edit(edZaklad, "edZaklad", QStringLiteral("Identyfikator zakładu"), 3);
    edit(edOpSwr, "edOpSwr", QStringLiteral("Operator SWR"), 4);
    edit(edWarunAsort, "edWarunAsort", QStringLiteral("Warunek - asortymenty"), 30);
    edWarunAsort->setToolTip(QStringLiteral("np and TYPW='W'"));
    box(cbRejestry, "cbRejestry", QStringLiteral("Ma dostęp tylko do wybranych rejestrów"));
    box(cbFSK, "cbFSK", QStringLiteral("Komunikat o nowym zleceniu"));
    edit(edPefLogin, "edPefLogin", QStringLiteral("PEF- login"), 60);
    edit(edPefHaslo, "edPefHaslo", QStringLiteral("PEF- hasło"), 40);
    edPefHaslo->setEchoMode(QLineEdit::Password);
    lay->addLayout(form);
    btnZapomnial = widgets::button(this, QStringLiteral("Użytkownik zapomniał hasła"), "btnZapomnial");
    btnZapisz = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    btnAnuluj = widgets::button(this, QStringLiteral("&Anuluj"), "btnAnuluj");
    // Buttons in a QDialog are auto-default, so Enter in a line edit would press one of them.
    // Switching that off leaves Enter free to walk through the fields as connected below.
    for (QPushButton* b : {btnZapomnial, btnZapisz, btnAnuluj})
        b->setAutoDefault(false);
    lay->addLayout(widgets::buttonRow({btnZapomnial, btnZapisz, btnAnuluj}));
    connect(btnZapisz, &QPushButton::clicked, this, &TfmNowUzyt::btnZapiszClick);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnZapomnial, &QPushButton::clicked, this, &TfmNowUzyt::resetPassword);
    // Enter moves surname to login, login to password, password to verification.
    connect(edNazwisko, &QLineEdit::returnPressed, edLogin, qOverload<>(&QWidget::setFocus));
    connect(edLogin, &QLineEdit::returnPressed, edHaslo, qOverload<>(&QWidget::setFocus));
    connect(edHaslo, &QLineEdit::returnPressed, edHaslo2, qOverload<>(&QWidget::setFocus));
    connect(edHaslo2, &QLineEdit::returnPressed, btnZapisz, qOverload<>(&QWidget::setFocus));

    // Administrator powers come from the administrator's rights, not from the
    // name he logged in with.
    const bool admin = core::IsAdministratorLogin(core::g().UserLogin);
    // A hidden box still carries the value FormShow loaded, so a save by somebody without
    // administrator rights writes the stored flag back unchanged.
    cbAdmin->setVisible(admin);
    btnZapomnial->setVisible(admin && editing_);
    edZaklad->setVisible(core::UsesMultiPlantMode() || core::ShowsUserPlant());
    cbFSK->setVisible(core::UsesOrderNotice());
}

QStringList TfmNowUzyt::RoleChoices() {
    return core::OperatorRoleChoices();
}

// Called once before the dialog is shown. The choice lists are filled first, because the stored
// profile and role are then looked up in them.
void TfmNowUzyt::FormShow() {
    cbRola->clear();
    cbRola->addItems(RoleChoices());
    cbProfil->clear();
    // The empty entry comes first, so an operator can be left without a profile.
    cbProfil->addItem(QString());
    cbProfil->addItems(core::ProfileNames());
    // A new operator needs the lists and empty fields; returning here keeps the values of the
    // current row out of the form.
    if (!editing_) {
        for (QLineEdit* e : {edNazwisko, edLogin, edHaslo, edHaslo2, edEmail, edUwagi})
            e->clear();
        edNazwisko->setFocus();
        return;
    }
    const data::DataSet& row = core::DM().tblFirUz();
    // Trimmed text goes into the edits, so padding around a stored value reaches neither the form
    // nor the later comparisons.
    auto text = [&](const char* name) { return row.value(QLatin1String(name)).toString().trimmed(); };
    auto on = [&](const char* name) { return row.value(QLatin1String(name)).toInt() == 1; };
    edNazwisko->setText(text("NAZWISKO"));
    edImie->setText(text("IMIE"));
    edLogin->setText(text("LOGUZ"));
    edStatus->setText(text("STATUS"));
    edEmail->setText(text("EMAIL"));
    edUwagi->setText(text("UWAGI"));
    const QString profile = text("PROFIL");
    // A stored profile that is no longer in the list is added to it. Otherwise setCurrentText
    // would find no match and saving would replace the operator's profile with another entry.
    if (cbProfil->findText(profile) < 0) cbProfil->addItem(profile);
    cbProfil->setCurrentText(profile);
    edWarunAsort->setText(text("WARUN_ASORT"));
    // Roles are compared in upper case: a stored "rola_select" selects "ROLA_SELECT". A role
    // absent from the list is appended, so the index looked up below is valid and the save keeps
    // it.
    const QString role = text("ROLA").toUpper();
    if (cbRola->findText(role) < 0) cbRola->addItem(role);
    cbRola->setCurrentIndex(cbRola->findText(role));
    edZaklad->setText(text("ZAKLAD"));
    edOpSwr->setText(text("OP_SWR"));
    edPefLogin->setText(text("PEF_LOGIN"));
    // The stored e-invoice password is read by its operator alone: the box
    // starts empty and an empty box keeps what is stored.
    edPefHaslo->clear();
    edPefHaslo->setPlaceholderText(QStringLiteral("(bez zmian)"));
    cbHandel->setChecked(on("HANDEL"));
    cbFK->setChecked(on("FK"));
    cbAdmin->setChecked(on("USRADMIN"));
    cbFSK->setChecked(on("FSK"));
    cbRejestry->setChecked(on("REJESTRY"));
    // The login names the server account and is the key under which the e-invoice password is
    // stored, so the user cannot retype it for an existing operator.
    edLogin->setReadOnly(true);
    // The hidden password boxes stay empty while editing, which lets the equality check in
    // btnZapiszClick pass; the password is changed through resetPassword instead.
    edHaslo->hide();
    edHaslo2->hide();
    // The old names are taken from the edits, not from the row, since the edits may have cut the
    // text to their limits. editOperator compares edit with edit, so an untouched name does not
    // count as changed.
    oldLogin_ = edLogin->text();
    oldSurname_ = edNazwisko->text();
    oldFirstName_ = edImie->text();
    oldRole_ = role;
}

// Choosing the administrator role without ticking cbAdmin yields an empty role; any other choice
// is returned in upper case. Both save paths take the role from here, so row and flag cannot
// disagree.
QString TfmNowUzyt::chosenRole() const {
    const QString role = cbRola->currentText().trimmed().toUpper();
    return role == core::AdminRoleName() && !cbAdmin->isChecked() ? QString() : role;
}

// Checks run from the cheapest to the one that needs the database, and each failure returns with
// the dialog still open. The account is created only after all of them have passed.
void TfmNowUzyt::btnZapiszClick() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    if (edLogin->text() == u"ADMIN") edLogin->setText(QStringLiteral("ADMI"));
    // Required fields are checked for new operators only, because the password boxes are hidden
    // and empty during editing.
    if (!editing_ && (edNazwisko->text().isEmpty() || edLogin->text().isEmpty() ||
                      edHaslo->text().isEmpty() || edHaslo2->text().isEmpty())) {
        ui.message(QStringLiteral("Wpisz pełne informacje!"));
        edNazwisko->setFocus();
        return;
    }
    if (edHaslo->text() != edHaslo2->text()) {
        ui.message(QStringLiteral("Błąd przy weryfikacji hasła!\rWpisz jeszcze raz poprawnie hasło."));
        edHaslo->clear();
        edHaslo2->clear();
        edHaslo->setFocus();
        return;
    }
    const QString login = edLogin->text();
    // A login such as "1ABC" is refused here, while "ABC1" passes. The test for emptiness protects
    // front(), which needs at least one character.
    if (!login.isEmpty() && login.front().isDigit()) {
        ui.message(QStringLiteral("Pierwszym znakiem LOGIN nie może być cyfra"));
        edLogin->setFocus();
        return;
    }
    if (login.contains(u' ')) {
        ui.message(QStringLiteral("Identyfikator nie może zawierać SPACJI"));
        edLogin->setFocus();
        return;
    }
    // editOperator closes the dialog itself when it succeeds, so nothing may follow this call.
    if (editing_) {
        editOperator();
        return;
    }
    // Every operator counts, not only those the list's filter shows: a second
    // row for one login would share the first one's account.
    const bool found = core::OperatorLoginTaken(login);
    const QString first = edImie->text(), surname = edNazwisko->text();
    if (found) {
        ui.message(QStringLiteral("Wpisz niepowtarzalny identyfikator"));
        edLogin->setFocus();
        return;
    }
    try {
        // The account is made before the row, so a refusal by the server leaves no operator row
        // behind.
        const int made = dm.AddServerUser(login, first, first + u' ' + surname, surname, edHaslo->text());
        edHaslo->clear();
        edHaslo2->clear();
        // A result of 2 means the server already has this account, and SharedText then holds the
        // text describing it. Unless the user confirms that it is the same person, no row is
        // inserted; the password boxes are already cleared, so the password has to be typed again
        // with the new login.
        if (made == 2 &&
            ui.question(QStringLiteral("W bazie SQL na serwerze jest zarejestrowany użytkownik:\r") +
                            core::g().SharedText + u'\r' + QStringLiteral("Czy to jest ta sama osoba !!"),
                        QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                        core::Answer::No) != core::Answer::Yes) {
            ui.message(QStringLiteral("Zmien identyfikator użytkownika"));
            edLogin->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        edHaslo->clear();
        edHaslo2->clear();
        ui.message(core::ErrorText(e));
        return;
    }
    InsertOperator();
    accept();
}

// Relies on btnZapiszClick having validated the fields and created the account. It reports its own
// database errors for the password and the roles and does not signal them to the caller, which
// closes the dialog because the row is already stored.
void TfmNowUzyt::InsertOperator() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    const QString login = edLogin->text();
    core::NewOperatorRow row;
    row.surname = edNazwisko->text();
    row.firstName = edImie->text();
    row.login = login;
    row.profile = cbProfil->currentText();
    row.status = edStatus->text();
    row.email = edEmail->text();
    row.notes = edUwagi->text();
    row.trade = flag(cbHandel);
    row.ledger = flag(cbFK);
    row.administrator = flag(cbAdmin);
    row.plant = edZaklad->text();
    row.salesRegisterOperator = edOpSwr->text();
    row.goodsCondition = edWarunAsort->text();
    row.role = chosenRole();
    row.registers = flag(cbRejestry);
    row.pefLogin = edPefLogin->text();
    core::InsertOperatorRow(row);
    storePefPassword(login);
    core::TDM& rights = core::DM();
    // The open operator list does not know the row just inserted; it is reopened so that locate
    // can find the login and give its IDUZ. If the list does not contain the login, UserId keeps
    // its previous value.
    rights.ReopenOperators();
    data::DataSet& users = rights.tblFirUz();
    if (users.locate(QStringLiteral("LOGUZ"), {login}))
        core::g().UserId = static_cast<int>(users.value(QStringLiteral("IDUZ")).toInt());
    // The account was made before the row existed: its roles follow the row now.
    if (login.toUpper() != u"SYSDBA") {
        // The second argument is the role held before; a new operator has none. SYSDBA, the
        // server's own administrator account, is left out of the role change.
        try {
            dm.ChangeOperatorRole(login, QString());
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
    }
}

// The account is changed before the row, so a refused account change leaves the row untouched and
// the dialog open. Once the row is posted, a failure in the role step no longer undoes it.
void TfmNowUzyt::editOperator() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    const QString login = edLogin->text(), first = edImie->text(), surname = edNazwisko->text();
    try {
        // The server is asked only when a name differs from what FormShow loaded, so a change of,
        // say, the e-mail alone does not touch the account.
        if (login != oldLogin_ || surname != oldSurname_ || first != oldFirstName_) {
            if (!dm.UpdateServerUser(login, first, first + u' ' + surname, surname, QString())) return;
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    core::TDM& rights = core::DM();
    data::DataSet& row = rights.tblFirUz();
    row.edit();
    row.setValue(QStringLiteral("NAZWISKO"), surname);
    row.setValue(QStringLiteral("IMIE"), first);
    // NAZUZ puts the surname first, whereas the full name given to the server account puts the
    // first name first.
    row.setValue(QStringLiteral("NAZUZ"), surname + u' ' + first);
    row.setValue(QStringLiteral("STATUS"), edStatus->text());
    row.setValue(QStringLiteral("EMAIL"), edEmail->text());
    row.setValue(QStringLiteral("UWAGI"), edUwagi->text());
    row.setValue(QStringLiteral("HANDEL"), flag(cbHandel));
    row.setValue(QStringLiteral("FK"), flag(cbFK));
    // Where the notice is not used its box is hidden, and the stored FSK stays as it is.
    if (core::UsesOrderNotice()) row.setValue(QStringLiteral("FSK"), flag(cbFSK));
    row.setValue(QStringLiteral("USRADMIN"), flag(cbAdmin));
    row.setValue(QStringLiteral("PEF_LOGIN"), edPefLogin->text());
    row.setValue(QStringLiteral("TYP"), 0);
    row.setValue(QStringLiteral("PROFIL"), cbProfil->currentText());
    row.setValue(QStringLiteral("ROLA"), chosenRole());
    row.setValue(QStringLiteral("ZAKLAD"), edZaklad->text());
    row.setValue(QStringLiteral("WARUN_ASORT"), edWarunAsort->text());
    row.post(); // written by a save of its own
    storePefPassword(login);
    try {
        // Comes after the post because the grants follow the stored row; oldRole_ tells which role
        // he worked under before.
        dm.ChangeOperatorRole(login, oldRole_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    accept();
}

// Runs after the operator row has been written, in both save paths. A database error is shown and
// the row stays saved.
void TfmNowUzyt::storePefPassword(const QString& login) {
    if (edPefHaslo->text().isEmpty()) return;
    try {
        core::StoreSecret(core::dmBazaFB(), core::kSecretOperatorPef, login, edPefHaslo->text());
        // Cleared only after a successful store, so a failed attempt leaves the typed text in the
        // box.
        edPefHaslo->clear();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorTextFromSecondLine(e));
    }
}

// Takes the login, names and administrator flag from the stored row, not from the edits, so
// unsaved typing has no influence here.
void TfmNowUzyt::resetPassword() {
    core::TDM& rights = core::DM();
    data::DataSet& row = rights.tblFirUz();
    core::TfmZapomialHasla w(
        {row.value(QStringLiteral("LOGUZ")).toString().trimmed(),
         row.value(QStringLiteral("IMIE")).toString(), row.value(QStringLiteral("NAZWISKO")).toString(),
         static_cast<int>(row.value(QStringLiteral("USRADMIN")).toInt())},
        [&](const QDateTime& when) {
            // The date is posted at once, separately from the save button; cancelling the operator
            // dialog afterwards does not take it back.
            row.edit();
            row.setValue(QStringLiteral("DATAHAS"), when.date());
            row.post();
        },
        this);
    core::interaction().execModal(w);
}

// textEdited fires for user input but not for setText, so the slot does not trigger itself, and
// text set by the program is not converted. The edit is also the context object, so the connection
// ends with it.
void UpperCaseInput(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText moves the cursor to the end. Without restoring the position, typing "x" in the
        // middle of "ABCD" would continue after the D.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// The constructor picks the mode from FormCommand and FormShow loads the data, so both must happen
// before the modal run.
void ShowOperatorDialog() {
    TfmNowUzyt dialog;
    dialog.FormShow();
    core::interaction().execModal(dialog);
}

} // namespace admin
