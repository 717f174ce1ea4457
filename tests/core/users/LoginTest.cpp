// The login: the working role and its check, the identity it leaves, the
// attempts that end the program, the login log and blocked accounts.
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "tests/support/login/LoginFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace logintest;

namespace {

// Drives the login from a typed name and password to the state it leaves behind: through loginAs,
// through the TfmLogowanie dialog itself, and through ShowLoginDialog with a scripted answer. A
// successful login fills core::g() and leaves a connection under a working role; a refusal gives a
// message, and some refusals also set StopStartup. Because several tests log in repeatedly, they
// disconnect and reset messages or globals between attempts. LoginAudit adds a second database
// holding the login log and the blocked accounts.
class Login : public LoginDb {};

// Asks the server who is connected instead of trusting core::g(), so a role that was only recorded
// but never taken on would show.
QString currentUserAndRole(core::TdmBazaFB& dm) {
    const QStringList r = rows(dm.IBDatabaseZORV(), QStringLiteral("SELECT TRIM(CURRENT_USER) || '/' || "
                                                                   "TRIM(CURRENT_ROLE) FROM RDB$DATABASE"));
    // value(0) gives an empty text when no row came back, so the comparison fails cleanly instead
    // of reading past the list.
    return r.value(0);
}

TEST_F(Login, AnOperatorWorksUnderTheRoleHisRowNames) {
    adminExec(QStringLiteral("CREATE ROLE ROLA_KSIEG"));
    struct Case {
        const char* login;
        // Decides the administrator flag on its own, independently of the role: ADAM has 1 and no
        // role, so he counts as administrator while his session runs under ROLA_SELECT.
        int usrAdmin;
        // With 0 the operator is refused, but the program stays open for another login, as BEZFK
        // shows.
        int fk;
        // An empty role means the session works under ROLA_SELECT.
        const char* role; // as stored in MYUSERS
        bool loggedIn;
        // Refusal and ending are separate outcomes: a role that was not granted ends the program,
        // missing access to it does not.
        bool programEnds;
        const char* session; // CURRENT_USER/CURRENT_ROLE after the attempt
        bool administrator;
        const char* message;
    } cases[] = {
        {"JAN", 0, 1, "", true, false, "JAN/ROLA_SELECT", false, nullptr},
        {"SZEF", 1, 1, "ADMINISTRATOR", true, false, "SZEF/ADMINISTRATOR", true, nullptr},
        {"ADAM", 1, 1, "", true, false, "ADAM/ROLA_SELECT", true, nullptr},
        {"BEZFK", 0, 0, "", false, false, "", false, "Brak dostępu do programu ZORV_FK"},
        // The role is named in the row but was never granted: the server would
        // connect without any role, the login refuses instead.
        {"UDAJE", 0, 1, "ADMINISTRATOR", false, true, "", false,
         "Użytkownik UDAJE nie ma nadanej roli ADMINISTRATOR. Brak dostępu do bazy"},
        {"KSIEG", 0, 1, "ROLA_KSIEG", true, false, "KSIEG/ROLA_KSIEG", false, nullptr},
        // The server's own administrator role is never an operator's working role.
        {"RDB", 0, 1, "RDB$ADMIN", false, true, "", false,
         "Użytkownik RDB nie ma nadanej roli RDB$ADMIN. Brak dostępu do bazy"},
    };
    // addOperator returns the id that UserId and SessionNumber must show after the login, so it is
    // kept for each name.
    std::map<QString, int> ids;
    for (const auto& c : cases)
        ids[QString::fromLatin1(c.login)] =
            addOperator(QString::fromLatin1(c.login), c.usrAdmin, c.fk, QString::fromLatin1(c.role));
    for (const auto& c : cases) {
        const QString login = QString::fromLatin1(c.login);
        const int id = ids[login];
        ui().clear();
        // Fresh globals for each case, or a StopStartup or UserId left by the previous operator
        // could satisfy the checks.
        core::g() = core::Globals{};
        // The blanks around the password are deliberate: the connection gets it trimmed, while
        // LoginPassword keeps it as typed.
        const bool ok = loginAs(login, QStringLiteral(" tajne1 "));
        SCOPED_TRACE(c.login);
        EXPECT_EQ(ok, c.loggedIn);
        EXPECT_EQ(core::g().StopStartup, c.programEnds);
        // The whole list is compared, so a successful login must also have shown no message at
        // all.
        EXPECT_EQ(ui().messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        if (c.loggedIn) {
            EXPECT_EQ(currentUserAndRole(dm()), QString::fromLatin1(c.session));
            EXPECT_EQ(core::g().UserId, id);
            EXPECT_EQ(core::g().SessionNumber, id);
            EXPECT_EQ(core::g().UserLogin, login);
            EXPECT_EQ(core::g().IsAdministrator, c.administrator);
            EXPECT_EQ(core::g().UserFullName, QStringLiteral("Kowalski Jan"));
            EXPECT_EQ(core::g().ConnectionPassword, QStringLiteral("tajne1"));
            EXPECT_EQ(core::g().LoginPassword, QStringLiteral(" tajne1 "));
        } else {
            EXPECT_FALSE(dm().connected()) << "a refused operator keeps no connection";
        }
        dm().Disconnect();
    }
}

TEST_F(Login, SysdbaNeedsNoOperatorRowAndAnUnknownLoginIsRefused) {
    ASSERT_TRUE(loginAs(QStringLiteral("SYSDBA")));
    EXPECT_EQ(core::g().UserId, 0);
    EXPECT_TRUE(core::g().IsAdministrator);
    EXPECT_EQ(ui().messages(), QStringList());

    dm().Disconnect();
    // The grant without an operator row makes the missing row the reason for the refusal, not the
    // connection.
    adminExec(QStringLiteral("GRANT ROLA_STARTOWA TO OBCY"));
    EXPECT_FALSE(loginAs(QStringLiteral("OBCY")));
    EXPECT_FALSE(core::g().StopStartup);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma takiego użytkownika programu")});
}

TEST_F(Login, ATypedAdminLogsInAsAdmi) {
    addOperator(QStringLiteral("ADMI"), 1, 1, QStringLiteral("ADMINISTRATOR"));
    core::TfmLogowanie dlg;
    // Emitted by hand, because QLineEdit::setText does not send textEdited and the change to
    // capitals hangs on that signal.
    emit dlg.edIdent->textEdited(QStringLiteral("admin"));
    EXPECT_EQ(dlg.edIdent->text(), QStringLiteral("ADMIN"));
    dlg.edHas->setText(QStringLiteral("x"));
    ASSERT_TRUE(dlg.TryLogin()) << ui().messages().join('\n').toStdString();
    // The login rewrites the field itself: ADMIN is shortened to ADMI, and the connection uses
    // that name.
    EXPECT_EQ(dlg.edIdent->text(), QStringLiteral("ADMI"));
    EXPECT_EQ(core::g().DbUserName, QStringLiteral("ADMI"));
}

// The way a person logs in without the mouse: the login, Enter, the
// password, Enter, and Enter once more on "Potwierdź" that now has the focus.
TEST_F(Login, EnterPressesTheConfirmButtonThatTheFieldsLeadTo) {
    bool confirmFocused = false;
    // Registered before ShowLoginDialog is called, since the dialog is modal and the keys have to
    // be sent while it is open.
    ui().answerModal([&](QDialog& d) {
        auto& dlg = static_cast<core::TfmLogowanie&>(d);
        dlg.show();
        // Makes the dialog the active window, as keyboard focus in Qt belongs to the active one.
        QApplication::setActiveWindow(&dlg);
        // The focus widget is asked for anew before each key, so the keys follow wherever Enter
        // has moved the focus. Naming the fields directly would hide a broken order.
        QTest::keyClicks(dlg.focusWidget(), QStringLiteral("sysdba"));
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        QTest::keyClicks(dlg.focusWidget(), QStringLiteral("x"));
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        // Noted before the last Enter, because that key closes the dialog; the check itself
        // follows once the dialog has returned.
        confirmFocused = dlg.focusWidget() == dlg.btnPOtw;
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        return dlg.result();
    });
    EXPECT_TRUE(core::ShowLoginDialog(QStringLiteral("Qarto FK(SQL)")))
        << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(confirmFocused);
    EXPECT_EQ(core::g().UserLogin, QStringLiteral("SYSDBA"));
}

// A database that another copy of the program holds open through its
// embedded engine is named so in Polish; other refusals keep the server's
// text from its second line on.
TEST(AttachRefusal, ADatabaseHeldByAnotherCopySaysSoInPolish) {
    const QString held = QStringLiteral("Cannot attach\n-Database already opened with engine instance, "
                                        "incompatible with current");
    fb::Error other(fb::ErrorCategory::Other, held, 335544344L);
    // The error carries a list of codes besides its main one, and the case supplies both together
    // with the server's text.
    other.codes = {335544344L, 335544984L};
    const QString shown = core::AttachRefusalText(other, QStringLiteral("/dane/ZORV.GDB"));
    EXPECT_EQ(shown, QStringLiteral(
                         "Baza danych /dane/ZORV.GDB jest używana przez inną kopię programu uruchomioną na "
                         "tym komputerze. Zamknij tamten program i uruchom go ponownie."));
    const fb::Error refused(fb::ErrorCategory::Other,
                            QStringLiteral("Error\n-Your user name and password are not "
                                           "defined"),
                            335544472L);
    // Only the first line, "Error", is dropped; the dash that opens the second stays. The path is
    // passed here too but does not appear in the text.
    EXPECT_EQ(core::AttachRefusalText(refused, QStringLiteral("/dane/ZORV.GDB")),
              QStringLiteral("-Your user name and password are not defined"));
}

// Attempts in the dialog: "N" a login without an operator row, "F" a refused
// connection, "S" a correct login. Only refused connections count towards the end.
TEST_F(Login, TheThirdRefusedConnectionEndsTheProgram) {
    // An ordinary file named plik makes "plik/zorv.fdb" impossible to open, since a file cannot
    // serve as a folder. That is how an "F" attempt gets its refused connection.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    addOperator(QStringLiteral("JAN"), 0, 1);
    adminExec(QStringLiteral("GRANT ROLA_STARTOWA TO OBCY"));
    struct Case {
        // NNF ends the program although it holds a single refused connection, and NNN does not end
        // it. The earlier attempts thus count whatever their kind, but the end comes only when the
        // third one is a refused connection.
        const char* attempts;
        bool loggedIn;
        bool programEnds;
    } cases[] = {
        {"NNN", false, false}, {"FFF", false, true}, {"NNF", false, true},
        {"FFS", true, false},  {"FNS", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempts);
        core::g().StopStartup = false;
        // Set if the dialog had already decided to end before an attempt was made, which would
        // mean that it gave up before the third.
        bool endedEarly = false;
        ui().answerModal([&](QDialog& d) {
            auto& dlg = static_cast<core::TfmLogowanie&>(d);
            const QString attempts = QString::fromLatin1(c.attempts);
            for (int i = 0; i < attempts.size(); ++i) {
                if (dlg.ProgramEnds) endedEarly = true;
                const QChar a = attempts[i];
                // The database file is switched for each attempt, so one dialog can meet both
                // refused and working connections.
                setDatabaseFile(a == u'F' ? QStringLiteral("plik/zorv.fdb") : QStringLiteral("test.fdb"));
                dlg.edIdent->setText(a == u'N' ? QStringLiteral("OBCY") : QStringLiteral("JAN"));
                dlg.edHas->setText(QStringLiteral("x"));
                // click() runs the button's handler before it returns, so the next turn of the
                // loop already sees the outcome.
                dlg.btnPOtw->click();
            }
            return dlg.result();
        });
        EXPECT_EQ(core::ShowLoginDialog(QStringLiteral("Qarto FK(SQL)")), c.loggedIn);
        EXPECT_FALSE(endedEarly);
        EXPECT_EQ(core::g().StopStartup, c.programEnds);
        // FFS and FNS end with an open connection; it is closed so the next row starts without
        // one.
        dm().Disconnect();
    }
}

class LoginAudit : public LoginDb {
protected:
    // The base class goes first, because the log file is created in its folder and the operator is
    // added to its database. The profile option is set before any login, so that the log is in
    // use.
    void SetUp() override {
        LoginDb::SetUp();
        core::setProfileOption(QStringLiteral("UsesLoginAudit"), true);
        log_.create(folder() + QStringLiteral("LBAZA.GDB"),
                    fb::CreateParams{QStringLiteral("SYSDBA"), QString()});
        // LOGINY is created by SYSDBA, so LBAZA needs explicit rights to it. The right to create
        // tables matters too: BLOKADA is left out here, and the first test expects to find it
        // after a login.
        for (const char* sql :
             {"CREATE TABLE LOGINY (LOG_WIN VARCHAR(128), LOGIN VARCHAR(20), DATA_WPISU TIMESTAMP, "
              "KOMENTARZ VARCHAR(60), NAZWA_KOMP VARCHAR(15), PROGRAM VARCHAR(5))",
              "GRANT ALL ON LOGINY TO LBAZA", "GRANT CREATE TABLE TO LBAZA"})
            run(sql);
        janId_ = addOperator(QStringLiteral("JAN"), 0, 1);
    }
    // The log database is detached first, while what the base class set up still exists.
    void TearDown() override {
        log_.detach();
        LoginDb::TearDown();
    }
    // Each statement gets a transaction of its own and is committed at once, because in Firebird a
    // new table can be used by others only after the commit.
    void run(const char* sql) {
        fb::Transaction tr(log_);
        fb::Query q(log_, tr);
        q.setSql(QString::fromUtf8(sql));
        q.execute();
        q.unprepare();
        tr.commit();
    }
    fb::Database log_;
    int janId_ = 0;
};

TEST_F(LoginAudit, ALogWithoutTheBlockTableStopsNobody) {
    ASSERT_TRUE(loginAs(QStringLiteral("JAN")));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(rows(log_, QStringLiteral("SELECT LOGIN, KOMENTARZ, PROGRAM FROM LOGINY")),
              QStringList{QStringLiteral("JAN|Logowanie prawidłowe|FK")});
    // The fixture creates no BLOKADA, so a count of 1 shows that the login itself made the table,
    // and an empty one blocks nobody.
    EXPECT_EQ(
        rows(log_, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BLOKADA'")),
        QStringList{"1"});
}

TEST_F(LoginAudit, ABlockedAccountIsRefusedAfterItsCorrectPassword) {
    // Created by the test this time, so that blocked rows are in place before the first login.
    run("CREATE TABLE BLOKADA (LOGIN VARCHAR(20), BLOKADA_FK INTEGER, DATA_BLOK DATE, DATA_ODBLOK DATE, "
        "LOGIN_ODBLOK VARCHAR(20))");
    run("GRANT SELECT ON BLOKADA TO LBAZA");
    run("INSERT INTO BLOKADA (LOGIN, BLOKADA_FK) VALUES ('JAN', 1)");
    // Blocked from the start as well, for the last login of the test, which must succeed in spite
    // of this row.
    run("INSERT INTO BLOKADA (LOGIN, BLOKADA_FK) VALUES ('SYSDBA', 1)");
    EXPECT_FALSE(loginAs(QStringLiteral("JAN")));
    EXPECT_EQ(ui().messages(), QStringList{core::BlockedAccountMessage()});
    EXPECT_FALSE(dm().connected());

    // The row stays and only its flag drops to 0, which is enough to let the account in again.
    run("UPDATE BLOKADA SET BLOKADA_FK = 0 WHERE LOGIN = 'JAN'");
    // Cleared once, so the empty list at the end covers both successful logins that follow.
    ui().clear();
    EXPECT_TRUE(loginAs(QStringLiteral("JAN")));
    dm().Disconnect();
    // The database administrator is never locked out by the log.
    EXPECT_TRUE(loginAs(QStringLiteral("SYSDBA")));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(Login, TheBuildStampIsLoggedOnlyWhenTheDatabaseHasAnother) {
    addOperator(QStringLiteral("JAN"), 0, 1);
    struct Case {
        QString stored;
        // The running program's own stamp gives 0 entries, any other stored stamp gives 1.
        int entries;
    } cases[] = {{core::BuildStamp(), 0}, {QStringLiteral("01.01.2022 10:00:00"), 1}};
    for (const auto& c : cases) {
        // Both tables are emptied for each case, so the single WERSJA row is the one compared and
        // any COROBIL entry comes from this login.
        adminExec(QStringLiteral("DELETE FROM COROBIL"));
        adminExec(QStringLiteral("DELETE FROM WERSJA"));
        adminExec(QStringLiteral(
                      "INSERT INTO WERSJA (LP, WERSJABAZY, DATA, DATAEXE) VALUES (1, 'x', '2022-11-02', '") +
                  c.stored + QStringLiteral("')"));
        ASSERT_TRUE(loginAs(QStringLiteral("JAN")));
        dm().Disconnect();
        const QStringList log = adminRows(QStringLiteral("SELECT PROGRAM, OPERACJA, OPIS FROM COROBIL"));
        // ASSERT and not EXPECT, because log[0] below would read past an empty list.
        ASSERT_EQ(log.size(), c.entries) << c.stored.toStdString();
        if (c.entries) {
            // The entry names both stamps, first the stored one and then that of the running
            // program.
            EXPECT_EQ(log[0], QStringLiteral("WERSJA|Logowanie FK|Aktualne tabele i proc.: ") + c.stored +
                                  QStringLiteral(",odpalona ") + core::BuildStamp());
        }
    }
}

// The stamp is the date and time the program was built, in the form the
// status bar and WERSJA.dataexe hold.
TEST(BuildStamp, IsTheCompilersDateAndTime) {
    // Compilers pad a one-digit day with a blank, so "Jan  6 2027" has two blanks and must still
    // give 06. A month name that is not known, or an empty date, gives an empty stamp.
    struct Case {
        const char* date;
        const char* time;
        const char* stamp;
    } cases[] = {{"Jan  6 2027", "09:05:01", "06.01.2027 09:05:01"},
                 {"Dec 31 2026", "23:59:59", "31.12.2026 23:59:59"},
                 {"Foo 31 2026", "23:59:59", ""},
                 {"", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(core::BuildStampFrom(c.date, c.time), QString::fromLatin1(c.stamp)) << c.date;
    // Read back with the exact pattern, so a stamp in any other form fails as an invalid date.
    const QDateTime built = QDateTime::fromString(core::BuildStamp(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    ASSERT_TRUE(built.isValid()) << core::BuildStamp().toStdString();
    // A fixed past moment as the lower limit catches a stamp that has the right form but a wrong
    // year.
    EXPECT_GT(built, QDateTime(QDate(2023, 1, 16), QTime(16, 8, 19)));
}

} // namespace
