/*
 * Lets an operator's password and names be changed, and a forgotten password be reset, through two
 * dialogs. Both check the entered password first, then change the server account through
 * dmBazaFB() and write the operator's own data afterwards. Database errors become messages and
 * leave the dialog open, while other exceptions pass on. In the first dialog the policy fields are
 * also working state: the expiry date and the minimum length are computed from their current
 * values, so they must be filled before an operator is loaded. Closing that dialog stores the
 * policy.
 */
#include "core/windows/fZmHasFB.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/OperatorPasswords.h"
#include "core/users/Rights.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace core {

namespace {

QLineEdit* masked(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QSpinBox* number(QWidget* parent, int from, int to) {
    auto* s = new QSpinBox(parent);
    s->setRange(from, to);
    return s;
}

} // namespace

// ---- TfmZmHasFB ----

TfmZmHasFB::TfmZmHasFB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZmHasFB"));
    setWindowTitle(QStringLiteral("DANE OPERATORA"));
    edLogin = new QLineEdit(this);
    edStareHaslo = masked(this);
    edNoweHaslo = masked(this);
    edNoweHaslo2 = masked(this);
    edNazwisko = new QLineEdit(this);
    edImie = new QLineEdit(this);
    edEmail = new QLineEdit(this);
    lbTermin = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), edLogin);
    form->addRow(QStringLiteral("Stare hasło"), edStareHaslo);
    form->addRow(QStringLiteral("Nowe hasło"), edNoweHaslo);
    form->addRow(QStringLiteral("Nowe hasło"), edNoweHaslo2);
    form->addRow(QStringLiteral("Nazwisko"), edNazwisko);
    form->addRow(QStringLiteral("Imie"), edImie);
    form->addRow(QStringLiteral("E-mail"), edEmail);
    auto* terminCaption = new QLabel(QStringLiteral("Termin ważności hasła"), this);
    form->addRow(terminCaption, lbTermin);

    panelAdmin = new QWidget(this);
    cbHaslaPrywatne =
        new QCheckBox(QStringLiteral("Zezwalać użytkownikom na zmianę swoich danych"), panelAdmin);
    // The ranges also limit what is loaded: setValue clamps, so a stored minimum length of 3
    // appears as 4, and 4 is what done() reads back.
    edDniZmiany = number(panelAdmin, 1, 99999);
    edMinDlugosc = number(panelAdmin, 4, 15);
    edIleUnikalnych = number(panelAdmin, 4, 15);
    auto* policy = new QFormLayout(panelAdmin);
    policy->addRow(cbHaslaPrywatne);
    auto* days = new QHBoxLayout;
    days->addWidget(edDniZmiany);
    days->addWidget(new QLabel(QStringLiteral("dni"), panelAdmin));
    policy->addRow(QStringLiteral("Wymuszać zmianę hasła co"), days);
    policy->addRow(QStringLiteral("Minimalna długość hasła"), edMinDlugosc);
    policy->addRow(QStringLiteral("Ilość haseł niepowtarzalnych"), edIleUnikalnych);

    btnZmienHaslo = widgets::button(this, QStringLiteral("Zmień &Hasło"), "btnZmienHaslo");
    btnZmienNazwisko = widgets::button(this, QStringLiteral("Zmień &Nazwisko"), "btnZmienNazwisko");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(panelAdmin);
    layout->addLayout(widgets::buttonRow({btnZmienHaslo, btnZmienNazwisko, btnWyjscie}));
    // The buttons differ only in the mode: 1 sets the password along with the names, 2 leaves the
    // password alone.
    connect(btnZmienHaslo, &QPushButton::clicked, this, [this] { ApplyChange(1); });
    connect(btnZmienNazwisko, &QPushButton::clicked, this, [this] { ApplyChange(2); });
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(edLogin, &QLineEdit::returnPressed, this, [this] { LoadOperator(); });
    connect(edStareHaslo, &QLineEdit::returnPressed, edNoweHaslo, [this] { edNoweHaslo->setFocus(); });
    connect(edNoweHaslo, &QLineEdit::returnPressed, edNoweHaslo2, [this] { edNoweHaslo2->setFocus(); });

    // Show.
    const PasswordPolicy p = PasswordPolicy::Load();
    // These values must be set before LoadOperator() runs below, because it adds edDniZmiany to
    // the password date. They are filled for every user, since the hidden panel still supplies the
    // numbers for the expiry date and the length check.
    edDniZmiany->setValue(p.changeDays);
    edMinDlugosc->setValue(p.minLength);
    edIleUnikalnych->setValue(p.uniqueCount);
    cbHaslaPrywatne->setChecked(p.privateChanges == 1);
    // Anyone but an administrator is held to his own login, as the field is read-only and filled
    // from the session's user name.
    const bool admin = IsAdministratorLogin(g().DbUserName);
    edLogin->setReadOnly(!admin);
    panelAdmin->setVisible(admin);
    edLogin->setText(g().DbUserName);
    LoadOperator();
    // isHidden() reports the label's own flag as set by LoadOperator(). isVisible() would be false
    // here in any case, because the dialog itself has not been shown yet.
    terminCaption->setVisible(!lbTermin->isHidden());
}

// Fills the names and the expiry date for the login now in edLogin, at construction and again when
// Enter is pressed there. Unsaved edits in the name fields are overwritten.
void TfmZmHasFB::LoadOperator() {
    const OperatorData d = ReadOperatorData(edLogin->text());
    edNazwisko->setText(d.surname);
    edImie->setText(d.firstName);
    edEmail->setText(d.email);
    // The server administrator's account has no operator row and no expiry.
    lbTermin->setVisible(d.found);
    // The expiry date uses the spin box, not the stored policy: with 30 in it, a password set 10
    // days ago expires in 20 days. An invalid password date gives an empty text.
    lbTermin->setText(
        d.passwordDate.isValid()
            ? d.passwordDate.addDays(edDniZmiany->value()).toString(QStringLiteral("dd.MM.yyyy"))
            : QString());
}

// Works from the current field contents. The login is trimmed and put in upper case and the names
// are trimmed, but passwords are taken exactly as typed, since spaces and case are part of them.
bool TfmZmHasFB::ApplyChange(int mode) {
    const QString login = edLogin->text().trimmed().toUpper();
    const QString oldPw = edStareHaslo->text();
    const QString newPw = edNoweHaslo->text();
    const QString surname = edNazwisko->text().trimmed();
    const QString firstName = edImie->text().trimmed();
    const QString email = edEmail->text().trimmed();
    if (mode == 1) {
        QString refusal;
        // The first failed check decides the message. The minimum length depends on who is signed
        // in, not on the login being edited.
        if (newPw != edNoweHaslo2->text())
            refusal = QStringLiteral("Zle potwierdzone nowe hasło");
        else if (newPw == oldPw)
            refusal = QStringLiteral("Nowe hasło musi być inne niż stare");
        else
            refusal = PasswordRuleRefusal(
                newPw, MinimumPasswordLength(edMinDlugosc->value(), IsAdministratorLogin(g().DbUserName)),
                QStringLiteral("Nowe hasło musi zawierać cyfry i litery"));
        // The history is consulted only once the simpler checks have passed.
        if (refusal.isEmpty() && !PasswordIsFresh(login, newPw))
            refusal = QStringLiteral("To hasło było już wykorzystane !");
        if (!refusal.isEmpty()) {
            interaction().message(refusal);
            return false;
        }
    }
    try {
        TdmBazaFB& dm = dmBazaFB();
        // The server account goes first: if it throws, neither the operator's names nor the
        // password history is touched. In mode 2 an empty string takes the place of the new
        // password.
        dm.ChangeServerAccount(login, oldPw, mode == 1 ? newPw : QString(), firstName,
                               firstName + u' ' + surname, surname);
        UpdateOperatorNames(login, surname, firstName, email, mode == 1);
        // Only a password that was set joins the history.
        if (mode == 1) LogPassword(login, newPw);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        interaction().message(core::ErrorText(e));
        return false;
    }
    interaction().message(QStringLiteral("Zmiana została dokonana"));
    return true;
}

// Every way of closing the dialog ends here, including the exit button through reject(), so an
// administrator's edits in the policy panel are stored without a separate confirmation.
void TfmZmHasFB::done(int r) {
    PasswordPolicy p;
    p.changeDays = edDniZmiany->value();
    p.minLength = edMinDlugosc->value();
    p.uniqueCount = edIleUnikalnych->value();
    p.privateChanges = cbHaslaPrywatne->isChecked() ? 1 : 0;
    // Only an administrator's panel is shown, and only he may change the policy;
    // the server refuses anyone working without the administrator role.
    if (IsAdministratorLogin(g().DbUserName)) {
        try {
            p.Store();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            interaction().message(core::ErrorTextFromSecondLine(e));
        }
    }
    // Reached even after a database error in Store(), so a policy that could not be saved does not
    // keep the window open.
    QDialog::done(r);
}

// ---- TfmZapomialHasla ----

TfmZapomialHasla::TfmZapomialHasla(const Operator& op, std::function<void(const QDateTime&)> datahasWriter,
                                   QWidget* parent)
    : QDialog(parent), op_(op), writer_(std::move(datahasWriter)) {
    // op_ is a copy, so the caller's structure need not outlive the dialog. Whatever the writer
    // captures must stay valid until the button has been handled.
    setObjectName(QStringLiteral("fmZapomialHasla"));
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    edHaslo = masked(this);
    edHaslo2 = masked(this);
    btnPotwierdz = widgets::button(this, QStringLiteral("&Zarejestruj nowe hasło"), "btnPotwierdz");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Wprowadź nowe hasło"), edHaslo);
    form->addRow(QStringLiteral("Weryfikacja hasła"), edHaslo2);
    form->addRow(btnPotwierdz, btnWyjscie);
    connect(btnPotwierdz, &QPushButton::clicked, this, [this] { btnPotwierdzClick(); });
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
}

// Each refusal or database error returns with the dialog still open for another try; accept() is
// reached only when all steps have succeeded.
void TfmZapomialHasla::btnPotwierdzClick() {
    const QString pw = edHaslo->text();
    if (pw != edHaslo2->text()) {
        interaction().message(
            QStringLiteral("Hasło nie zostało zweryfikowane!\rWpisz jeszcze raz poprawnie hasło."));
        edHaslo->setFocus();
        return;
    }
    // Here the minimum length follows the administrator flag of the operator being reset, unlike
    // ApplyChange(), which looks at the signed-in user.
    if (StrictPasswordPolicy()) {
        const QString refusal = PasswordRuleRefusal(
            pw, MinimumPasswordLength(PasswordPolicy::Load().minLength, op_.usrAdmin == 1),
            QStringLiteral("Hasło musi zawierać cyfry i litery"));
        if (!refusal.isEmpty()) {
            interaction().message(refusal);
            return;
        }
    }
    try {
        // Lives only inside the try block, so it is destroyed before either the error or the
        // success message appears.
        WaitCursor busy;
        TdmBazaFB& dm = dmBazaFB();
        // The account is removed and created again under the same login, which needs no old
        // password. The removal has to come first, as the login must be free for the new account.
        dm.DeleteServerUser(op_.login);
        dm.AddServerUser(op_.login, op_.firstName, op_.firstName + u' ' + op_.surname, op_.surname, pw);
        // Under the strict policy the operator must choose his own password at the next start.
        QDateTime when = QDateTime::currentDateTime();
        // Backdates the password by one day more than its lifetime: with changeDays 30 the date
        // lies 31 days back, so the expiry falls on yesterday. Otherwise the current time stands
        // and the full period begins now.
        if (StrictPasswordPolicy())
            when =
                QDateTime(QDate::currentDate().addDays(-PasswordPolicy::Load().changeDays - 1), QTime(0, 0));
        // Runs after the server account is in place, and inside the try block so that a database
        // error from the writer is reported too. An empty writer is skipped.
        if (writer_) writer_(when);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        interaction().message(core::ErrorText(e));
        return;
    }
    interaction().message(QStringLiteral("Zmiana hasła została dokonana !"));
    accept();
}

} // namespace core
