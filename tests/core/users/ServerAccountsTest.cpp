// Server accounts on a real Firebird server on 127.0.0.1: accounts made,
// changed and dropped with their roles, logins with real passwords, and no
// password left readable anywhere afterwards.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "core/windows/fZmHasFB.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "tests/support/login/LoginFixture.h"
#include "tests/support/login/ServerFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace logintest;

namespace {

// Creates, changes and deletes accounts on a live server and proves the outcome by logging in with
// the old and new passwords. The usual path is login() for a name, addRow() for the operator's
// row, password() for a password and then AddServerUser, which takes the roles from that row, so
// the row must exist first. loginAs moves the shared dm_ to the operator's own connection. Each
// test therefore calls connectAsServerAdmin after its last login, which gives dm_ the
// administrator's connection again. Messages and dialog answers pass through ui_, and answers must
// be queued before the call that asks for them.
class ServerAccounts : public ServerDb {};

// AddServerUser returns 1 when it makes the account and 2 when the account is already there. The
// roles follow the row's flag: ROLA_SELECT for flag 0, ADMINISTRATOR for flag 1, and ROLA_STARTOWA
// for both.
TEST_F(ServerAccounts, ANewOperatorGetsAnAccountAndTheRolesOfHisRow) {
    const QString op = login("OP"), boss = login("SZEF");
    addRow(op, 0);
    addRow(boss, 1, QStringLiteral("ADMINISTRATOR"));
    const QString opPassword = password("Kasa#1");
    EXPECT_EQ(
        dm_->AddServerUser(op, QStringLiteral("Zażółć"), QString(), QStringLiteral("Gęślą"), opPassword), 1);
    EXPECT_EQ(dm_->AddServerUser(boss, QStringLiteral("Jan"), QString(), QStringLiteral("Szef"),
                                 password("Szef#1")),
              1);
    // The Polish letters of the names reach the server as plain ones: "Zażółć Gęślą" is stored as
    // "Zazolc Gesla".
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(),
                   QStringLiteral("SELECT TRIM(SEC$FIRST_NAME) || ' ' || TRIM(SEC$LAST_NAME) FROM SEC$USERS "
                                  "WHERE SEC$USER_NAME = :N"),
                   op),
              QStringList{"Zazolc Gesla"});
    EXPECT_EQ(rolesOf(op), (QStringList{"ROLA_SELECT:0", "ROLA_STARTOWA:0"}));
    EXPECT_EQ(rolesOf(boss), (QStringList{"ADMINISTRATOR:0", "ROLA_STARTOWA:0"}));

    // An account that exists is described and left as it is.
    EXPECT_EQ(dm_->AddServerUser(op, QStringLiteral("Inny"), QString(), QString(), password("Inne#2")), 2);
    EXPECT_TRUE(core::g().SharedText.startsWith(QStringLiteral("User Name : ") + op + u'\r'))
        << core::g().SharedText.toStdString();

    ASSERT_TRUE(loginAs(op, opPassword)) << ui_->messages().join('\n').toStdString();
    EXPECT_EQ(currentRole(), op + QStringLiteral("/ROLA_SELECT"));
    EXPECT_EQ(core::g().LoginPassword, opPassword);
    // password() adds prefix_ to the text it is given, so this is the password the account was
    // made with, built again by hand.
    ASSERT_TRUE(loginAs(boss, QStringLiteral("Szef#1") + prefix_));
    EXPECT_EQ(currentRole(), boss + QStringLiteral("/ADMINISTRATOR"));
    EXPECT_FALSE(loginAs(op, QStringLiteral("Inne#2") + prefix_));
    connectAsServerAdmin();
}

// All tries are typed into one dialog. Three wrong ones close it and stop the startup; two wrong
// ones followed by the right one still log in.
TEST_F(ServerAccounts, ThreeWrongPasswordsEndTheProgram) {
    const QString op = login("OP");
    addRow(op, 0);
    const QString right = password("Dobre#1");
    ASSERT_EQ(dm_->AddServerUser(op, QString(), QString(), QString(), right), 1);
    // The login dialog has to open its own connection, so the administrator's is closed first.
    dm_->Disconnect();
    struct Case {
        QStringList passwords;
        bool loggedIn;
        bool programEnds;
    } cases[] = {
        {{QStringLiteral("zle1"), QStringLiteral("zle2"), QStringLiteral("zle3")}, false, true},
        {{QStringLiteral("zle1"), QStringLiteral("zle2"), right}, true, false},
    };
    for (const auto& c : cases) {
        // StopStartup is set by the first case and must not be carried into the second.
        core::g() = core::Globals{};
        // The script runs inside ShowLoginDialog, while c and op are still alive, so capturing by
        // reference is sound. It returns the dialog's own result, which leaves the outcome to the
        // dialog.
        ui_->answerModal([&](QDialog& d) {
            auto& dlg = static_cast<core::TfmLogowanie&>(d);
            for (const QString& pw : c.passwords) {
                dlg.edIdent->setText(op);
                dlg.edHas->setText(pw);
                dlg.btnPOtw->click();
            }
            return dlg.result();
        });
        EXPECT_EQ(core::ShowLoginDialog(QString()), c.loggedIn) << c.passwords.join(u',').toStdString();
        EXPECT_EQ(core::g().StopStartup, c.programEnds);
        dm_->Disconnect();
    }
    connectAsServerAdmin();
}

// The flag decides which role is granted, while the login asks for the role named in the row. With
// flag 0 and ADMINISTRATOR in the row the two disagree, and the login must fail although the
// password is right.
TEST_F(ServerAccounts, AnAccountWithoutItsWorkingRoleIsRefused) {
    const QString op = login("UDAJE");
    addRow(op, 0, QStringLiteral("ADMINISTRATOR")); // the row asks for a role the flag does not give
    const QString pw = password("Haslo#1");
    ASSERT_EQ(dm_->AddServerUser(op, QString(), QString(), QString(), pw), 1);
    EXPECT_EQ(rolesOf(op), (QStringList{"ROLA_SELECT:0", "ROLA_STARTOWA:0"}));
    // Leaves the message list with what the login itself reports, which must be the one refusal.
    ui_->clear();
    EXPECT_FALSE(loginAs(op, pw));
    EXPECT_TRUE(core::g().StopStartup);
    // The password was accepted by the server, so the refused login also has to close the
    // connection it had opened.
    EXPECT_FALSE(dm_->connected());
    EXPECT_EQ(ui_->messages(),
              QStringList{QStringLiteral("Użytkownik ") + op +
                          QStringLiteral(" nie ma nadanej roli ADMINISTRATOR. Brak dostępu do bazy")});
    connectAsServerAdmin();
}

// An administrator who logged in with his own account still has to give a server login for each
// account operation. The answers are not remembered from one call to the next.
TEST_F(ServerAccounts, AnAdministratorIsAskedForTheServerLoginEveryTime) {
    const QString boss = login("SZEF"), op = login("OP");
    addRow(boss, 1, QStringLiteral("ADMINISTRATOR"));
    addRow(op, 0);
    const QString bossPw = password("Szef#1");
    ASSERT_EQ(dm_->AddServerUser(boss, QString(), QString(), QString(), bossPw), 1);
    ASSERT_TRUE(loginAs(boss, bossPw));

    const QString first = password("Pierwsze#1"), second = password("Drugie#2");
    // The server administrator's password does not come from password(), so it is added to the
    // list of used passwords by hand.
    usedPasswords_ << adminPassword_;
    // Queues the two answers in the order they are asked, name first and then password. One call
    // covers one account operation.
    auto answerServerLogin = [this] {
        ui_->answerInput(QStringLiteral("SYSDBA"));
        ui_->answerInput(adminPassword_);
    };
    answerServerLogin();
    EXPECT_EQ(dm_->AddServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Nowak"), first), 1);
    answerServerLogin();
    EXPECT_TRUE(dm_->UpdateServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Nowak"), second));
    // Two operations with two questions each make four; a remembered login would leave the count
    // at two.
    EXPECT_EQ(ui_->texts(core::ScriptedInteraction::Kind::Input).size(), 4);
    // A refused server login is an error for the caller; nothing changes.
    ui_->answerInput(QStringLiteral("SYSDBA"));
    ui_->answerInput(QStringLiteral("zle-haslo"));
    EXPECT_THROW(dm_->DeleteServerUser(op), fb::Error);

    // The first password fails because UpdateServerUser replaced it. The second one works, which
    // also shows that the refused deletion left the account in place.
    EXPECT_FALSE(loginAs(op, first));
    ASSERT_TRUE(loginAs(op, second));
    EXPECT_EQ(currentRole(), op + QStringLiteral("/ROLA_SELECT"));
    ASSERT_TRUE(loginAs(boss, bossPw));
    answerServerLogin();
    EXPECT_TRUE(dm_->DeleteServerUser(op));
    EXPECT_FALSE(loginAs(op, second));
    // The account list is read with the administrator's connection, since the last login was
    // refused.
    connectAsServerAdmin();
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(),
                   QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :N"), op),
              QStringList{"0"});
}

// Takes one password through its whole life: expired, changed wrongly, changed correctly, and then
// refused when it is chosen again.
TEST_F(ServerAccounts, AnExpiredPasswordIsChangedAndTheOldOneNoLongerLogsIn) {
    const QString op = login("OP");
    addRow(op, 0);
    const QString first = password("Pierwsze#1"), second = password("Drugie#22"),
                  third = password("Trzecie#333");
    ASSERT_EQ(dm_->AddServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Kowalski"), first), 1);
    // A password may be 30 days old. The update below dates this one 40 days back, so it is ten
    // days past its term.
    core::ParamStore().WriteGlobalValue(QStringLiteral("DniZmianyHasla"), QStringLiteral("FK"), 30,
                                        core::KindInteger);
    // Dates by the workstation's clock, which the program reads; the server's may differ.
    const QString today = QStringLiteral("DATE '") + QDate::currentDate().toString(Qt::ISODate) + u'\'';
    adminExec(QStringLiteral("UPDATE MYUSERS SET DATAHAS = DATEADD(-40 DAY TO ") + today +
                  QStringLiteral(") WHERE LOGUZ = :N"),
              op);
    // An expired password still logs in; its age is looked at afterwards, by CheckPasswordAge.
    ASSERT_TRUE(loginAs(op, first)) << ui_->messages().join('\n').toStdString();
    auto historyRows = [&] {
        // The operator reads his own history through the server's procedure only.
        return rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM P_MOJE_HASLA(:N)"), op);
    };
    // Builds the script for the change window. The inner function copies both texts, because the
    // arguments of this call may be gone by the time the window opens.
    auto change = [&](const QString& oldPw, const QString& newPw) {
        return [=](QDialog& d) {
            auto& w = static_cast<core::TfmZmHasFB&>(d);
            w.edStareHaslo->setText(oldPw);
            w.edNoweHaslo->setText(newPw);
            w.edNoweHaslo2->setText(newPw);
            w.btnZmienHaslo->click();
            // The script answers Accepted whatever the click achieved. The first check still
            // returns false, so success has to come from the change itself.
            return static_cast<int>(QDialog::Accepted);
        };
    };

    // A wrong old password changes and stores nothing: the password stays expired.
    ui_->clear();
    ui_->answerModal(change(QStringLiteral("zle-haslo"), second));
    EXPECT_FALSE(core::TfmGlMenu::CheckPasswordAge());
    EXPECT_EQ(historyRows(), QStringList{"0"});
    const QStringList refused = ui_->messages();
    // The first and last messages are compared word for word; the one between them is just
    // counted.
    ASSERT_EQ(refused.size(), 3) << refused.join('\n').toStdString();
    EXPECT_EQ(refused.front(), QStringLiteral("Minął termin ważności hasła.Zmień hasło"));
    EXPECT_EQ(refused.back(), QStringLiteral("Nie zmieniono hasła"));

    // The right old password: the new one works and the old one no longer does.
    core::g().TerminateRequested = false;
    ui_->clear();
    ui_->answerModal(change(first, second));
    EXPECT_TRUE(core::TfmGlMenu::CheckPasswordAge());
    EXPECT_EQ(ui_->messages(),
              (QStringList{"Minął termin ważności hasła.Zmień hasło", "Zmiana została dokonana"}));
    EXPECT_EQ(historyRows(), QStringList{"1"});
    // Subtracting two dates gives days, so 0 means the change was dated today and the 30 days
    // start again.
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral("SELECT DATAHAS - ") + today + QStringLiteral(" FROM MYUSERS WHERE LOGUZ = :N"),
             op),
        QStringList{"0"});
    EXPECT_FALSE(loginAs(op, first));
    ASSERT_TRUE(loginAs(op, second));

    // A recent password cannot come back.
    {
        // The first change replaces the second password with the third. The next one tries to go
        // back and is refused by the history, although the old password typed is correct.
        core::TfmZmHasFB w;
        w.edStareHaslo->setText(second);
        w.edNoweHaslo->setText(third);
        w.edNoweHaslo2->setText(third);
        EXPECT_TRUE(w.ApplyChange(1)) << ui_->messages().join('\n').toStdString();
        ui_->clear();
        w.edStareHaslo->setText(third);
        w.edNoweHaslo->setText(second);
        w.edNoweHaslo2->setText(second);
        EXPECT_FALSE(w.ApplyChange(1));
        EXPECT_EQ(ui_->messages(), QStringList{"To hasło było już wykorzystane !"});
    }
    // The third password must still work after the refused return to the second. The window is
    // already gone here, so the new login does not change the connection under it.
    EXPECT_TRUE(loginAs(op, third));
    connectAsServerAdmin();
}

// After a reset the account accepts the new password at once, but the date handed back is so old
// that the password already counts as expired.
TEST_F(ServerAccounts, AResetUnderTheStrictPolicyMakesTheOperatorChooseANewPassword) {
    const QString op = login("OP");
    addRow(op, 0);
    const QString forgotten = password("Zapomniane#1"), reset = password("Nowe#2");
    ASSERT_EQ(dm_->AddServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Kowalski"), forgotten),
              1);
    // Set before the window does its work, because the policy decides which date the reset gives.
    core::setProfileOption(QStringLiteral("StrictPasswordPolicy"), true);
    // The window hands the new password date to its callback; the test catches it here to compare
    // it.
    QDateTime stored;
    core::TfmZapomialHasla w({op, QStringLiteral("Jan"), QStringLiteral("Kowalski"), 0},
                             [&](const QDateTime& when) { stored = when; });
    w.edHaslo->setText(reset);
    w.edHaslo2->setText(reset);
    ui_->clear();
    w.btnPotwierdzClick();
    EXPECT_EQ(ui_->messages(), QStringList{"Zmiana hasła została dokonana !"});
    // With the default interval of 9999 days the date lies 10000 days back.
    EXPECT_EQ(stored.date(), QDate::currentDate().addDays(-10000));
    // The reset changes the password and leaves the roles as they were granted.
    EXPECT_EQ(rolesOf(op), (QStringList{"ROLA_SELECT:0", "ROLA_STARTOWA:0"}));
    EXPECT_FALSE(loginAs(op, forgotten));
    EXPECT_TRUE(loginAs(op, reset));
    connectAsServerAdmin();
}

// The names are held in the operator's row and in the server account, so a refusal must leave both
// untouched, and a success must change both.
TEST_F(ServerAccounts, ChangingTheNamesWithAWrongOldPasswordChangesNothing) {
    const QString op = login("OP");
    addRow(op, 0);
    const QString right = password("Dobre#1"), typed = password("Nowe#22");
    ASSERT_EQ(dm_->AddServerUser(op, QStringLiteral("Jan"), QString(), QStringLiteral("Kowalski"), right), 1);
    // An old, fixed date makes it visible if the name change rewrites the password date by
    // mistake.
    adminExec(
        QStringLiteral("UPDATE MYUSERS SET EMAIL = 'jan@firma.pl', DATAHAS = '2020-01-02' WHERE LOGUZ = :N"),
        op);
    ASSERT_TRUE(loginAs(op, right)) << ui_->messages().join('\n').toStdString();
    // The operator's row, his server account's names and his password history (his own, through its
    // procedure).
    auto state = [&] {
        return rows(
            dm_->IBDatabaseZORV(),
            QStringLiteral("SELECT U.NAZWISKO || '|' || U.IMIE || '|' || U.EMAIL || '|' || "
                           "COALESCE(U.NAZUZ, '') || '|' || U.DATAHAS || '|' || "
                           "TRIM(S.SEC$FIRST_NAME) || '|' || TRIM(S.SEC$LAST_NAME) || '|' || "
                           "(SELECT COUNT(*) FROM P_MOJE_HASLA(U.LOGUZ)) "
                           "FROM MYUSERS U JOIN SEC$USERS S ON S.SEC$USER_NAME = U.LOGUZ WHERE U.LOGUZ = :N"),
            op);
    };
    const QStringList before = state();
    // The query joins the row with the account and gives nothing if either is absent. Without this
    // check two empty results would compare as equal.
    ASSERT_EQ(before.size(), 1);
    core::TfmZmHasFB w;
    // Fills in new names and also a new password, then presses the button for the names. The typed
    // password must have no effect in either call.
    auto names = [&](const QString& oldPw) {
        w.edStareHaslo->setText(oldPw);
        w.edNoweHaslo->setText(typed);
        w.edNoweHaslo2->setText(typed);
        w.edNazwisko->setText(QStringLiteral("Nowak"));
        w.edImie->setText(QStringLiteral("Piotr"));
        w.edEmail->setText(QStringLiteral("piotr@firma.pl"));
        ui_->clear();
        w.btnZmienNazwisko->click();
    };

    names(QStringLiteral("zle-haslo"));
    EXPECT_EQ(state(), before);
    const QStringList refused = ui_->messages();
    // One message is expected, and it has to be the complaint about the password rather than the
    // success text.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_NE(refused.front(), QStringLiteral("Zmiana została dokonana"));
    EXPECT_TRUE(refused.front().contains(QStringLiteral("password"), Qt::CaseInsensitive))
        << refused.front().toStdString();

    // The right old password changes the names only: the password and its date stay.
    names(right);
    EXPECT_EQ(ui_->messages(), QStringList{"Zmiana została dokonana"});
    // Row and account now agree: NAZUZ is "Nowak Piotr" and the account holds Piotr and Nowak. The
    // date is still 2020-01-02 and the history count is 0, so no password change took place.
    EXPECT_EQ(state(), QStringList{"Nowak|Piotr|piotr@firma.pl|Nowak Piotr|2020-01-02|Piotr|Nowak|0"});
    EXPECT_TRUE(loginAs(op, right));
    EXPECT_FALSE(loginAs(op, typed));
    connectAsServerAdmin();
}

} // namespace
