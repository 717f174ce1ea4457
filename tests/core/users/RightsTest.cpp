// Rights: who holds which right (own rows, a profile's, an administrator's),
// the letter rights, the menu cut-down, the logged right changes, what the
// server refuses to an operator, the entry locks and the password helpers.
#include "core/users/Rights.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/windows/MenuRights.h"
#include "platform/data/DataSet.h"
#include "tests/support/login/LoginFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace logintest;

namespace {

// Builds operators, profiles and rights rows in a test database, runs the rights code against them
// and compares its answers, messages and stored rows with expected values. loginAndLoad clears
// core::g(), logs an operator in and publishes a new TDM through core::setDM, so that free
// functions such as UserRightGranted answer for that operator. The tables of rights cases log in
// again for each row and disconnect at the end of the pass, because a loaded TDM belongs to one
// login. Other tests set core::g() by hand and build a TDM directly, as the rights window does for
// another operator. The password tests at the end need no database.
class Rights : public LoginDb {
protected:
    void TearDown() override {
        // rights_ was built on dm(), so it is destroyed before LoginDb's own teardown starts.
        rights_.reset();
        LoginDb::TearDown();
    }
    // Logs the operator in and loads his rights as the program does.
    void loginAndLoad(const QString& login) {
        // The old module goes before the globals are cleared and the next login begins, so no case
        // sees rights loaded for the previous operator.
        rights_.reset();
        core::g() = core::Globals{};
        ASSERT_TRUE(loginAs(login)) << ui().messages().join('\n').toStdString();
        rights_ = std::make_unique<core::TDM>(dm());
        // core receives a plain pointer and rights_ stays the owner, so the module lasts until the
        // next loginAndLoad or TearDown.
        core::setDM(rights_.get());
    }
    std::unique_ptr<core::TDM> rights_;
};

// Three sources are tried against one another: the administrator flag grants whatever is asked, an
// existing profile replaces the operator's own rows, and otherwise those own rows decide.
// RightLevel gives the stored number, while UserRightGranted gives the yes or no that follows from
// it.
TEST_F(Rights, GrantedByOwnRowsByTheProfileOrByTheAdministratorFlag) {
    const int kasjer = addProfile(QStringLiteral("KASJER"));
    addRight(kasjer, QStringLiteral("P_7100"), 1);
    addRight(kasjer, QStringLiteral("P_101"), 1);
    const int jan = addOperator(QStringLiteral("JAN"), 0, 1);
    // A row with level 0 answers exactly like a missing row: P_7100 and the unknown P_9999 both
    // give false and 0.
    addRight(jan, QStringLiteral("P_7100"), 0);
    // The key is stored in lower case on purpose: asking for P_7200 or p_7200 must find the same
    // row.
    addRight(jan, QStringLiteral("p_7200"), 1);
    // Level 2 is reported as 2 but does not count as granted, so a granted right is not simply a
    // level above zero.
    addRight(jan, QStringLiteral("P_7300"), 2);
    const int ewa = addOperator(QStringLiteral("EWA"), 0, 1, QString(), QStringLiteral("KASJER"));
    addRight(ewa, QStringLiteral("P_7200"), 1); // her own rows do not count while she takes the profile's
    // No profile BRAK is added here, so OLA falls back to her own rows: P_7200 is granted, and
    // KASJER's P_7100 is not.
    const int ola = addOperator(QStringLiteral("OLA"), 0, 1, QString(), QStringLiteral("BRAK"));
    addRight(ola, QStringLiteral("P_7200"), 1);
    // SZEF has no rights rows at all. The flag alone gives level 1, even for P_9999, which no row
    // names.
    addOperator(QStringLiteral("SZEF"), 1, 1, QStringLiteral("ADMINISTRATOR"));

    struct Case {
        const char* login;
        const char* right;
        bool granted;
        int level;
    } cases[] = {
        {"JAN", "P_7100", false, 0}, {"JAN", "P_7200", true, 1},  {"JAN", "p_7200", true, 1},
        {"JAN", "P_7300", false, 2}, {"JAN", "P_9999", false, 0}, {"EWA", "P_7100", true, 1},
        {"EWA", "P_101", true, 1},   {"EWA", "P_7200", false, 0}, {"OLA", "P_7200", true, 1},
        {"OLA", "P_7100", false, 0}, {"SZEF", "P_7100", true, 1}, {"SZEF", "P_9999", true, 1},
    };
    for (const auto& c : cases) {
        loginAndLoad(QString::fromLatin1(c.login));
        SCOPED_TRACE(std::string(c.login) + " " + c.right);
        EXPECT_EQ(core::UserRightGranted(QString::fromLatin1(c.right)), c.granted);
        EXPECT_EQ(core::DM().RightLevel(QString::fromLatin1(c.right)), c.level);
        dm().Disconnect();
    }
    // A profile's own PROFIL never redirects it.
    core::g() = core::Globals{};
    // This opens the database directly, without the login step, because a profile is not an
    // operator who could log in here. UserId then points at the profile's own row.
    core::g().DbUserName = QStringLiteral("SYSDBA");
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QString(), false));
    core::g().UserId = kasjer;
    core::TDM profile(dm());
    EXPECT_EQ(profile.Holder(), kasjer);
}

// A letter right stores a set of letters, and UserHasRight asks whether one of them is in it.
// Stored " DP " allows D and refuses K. A stored star allows P but not O, which is allowed where
// the row names it, as P_DREJ does. The administrator flag allows O without any row.
TEST_F(Rights, LetterRights) {
    const int jan = addOperator(QStringLiteral("JAN"), 0, 1);
    addRight(jan, QStringLiteral("P_DKARTOD"), 1, QStringLiteral("*"));
    addRight(jan, QStringLiteral("P_DKONTA"), 1, QStringLiteral(" DP "));
    addRight(jan, QStringLiteral("P_DREJ"), 1, QStringLiteral("O"));
    addOperator(QStringLiteral("SZEF"), 1, 1, QStringLiteral("ADMINISTRATOR"));
    struct Case {
        const char* login;
        const char* right;
        const char* kind;
        bool allowed;
    } cases[] = {
        {"JAN", "P_DKARTOD", "P", true}, {"JAN", "P_DKARTOD", "O", false}, {"JAN", "p_dkonta", "D", true},
        {"JAN", "P_DKONTA", "K", false}, {"JAN", "P_DREJ", "O", true},     {"JAN", "P_DREJ", "D", false},
        {"JAN", "P_DBRAK", "D", false},  {"SZEF", "P_DBRAK", "O", true},
    };
    for (const auto& c : cases) {
        loginAndLoad(QString::fromLatin1(c.login));
        EXPECT_EQ(core::UserHasRight(QString::fromLatin1(c.right), QString::fromLatin1(c.kind)), c.allowed)
            << c.login << " " << c.right << " " << c.kind;
        dm().Disconnect();
    }
    // The letters themselves are read back: the blanks around " DP " are dropped, a right without
    // a row gives an empty string, and the administrator gets a star for the same missing row.
    loginAndLoad(QStringLiteral("JAN"));
    EXPECT_EQ(core::UserRightLetters(QStringLiteral("P_DKONTA")), QStringLiteral("DP"));
    EXPECT_EQ(core::UserRightLetters(QStringLiteral("P_DBRAK")), QString());
    dm().Disconnect();
    loginAndLoad(QStringLiteral("SZEF"));
    EXPECT_EQ(core::UserRightLetters(QStringLiteral("P_DBRAK")), QStringLiteral("*"));
}

// Menu tags are matched to rights by number, so tag 100 needs P_100. JAN holds 100, 110 and 210,
// while 120, 200 and 300 have no row and would be refused if asked.
TEST_F(Rights, TheMenuShowsOnlyGrantedItems) {
    const int jan = addOperator(QStringLiteral("JAN"), 0, 1);
    addRight(jan, QStringLiteral("P_100"), 1);
    addRight(jan, QStringLiteral("P_110"), 1);
    addRight(jan, QStringLiteral("P_210"), 1);
    loginAndLoad(QStringLiteral("JAN"));

    QMenuBar bar;
    // Makes a sub-menu owned by its parent and tags the action that stands for it. The addAction
    // call is needed because giving a QMenu a parent does not put it into that parent's list of
    // actions, and a walk over the actions would miss it.
    auto item = [](QWidget* parent, const char* text, int tag) {
        QMenu* m = new QMenu(QString::fromLatin1(text), parent);
        QAction* a = m->menuAction();
        core::SetMenuTag(a, tag);
        parent->addAction(a);
        return m;
    };
    QMenu* granted = item(&bar, "granted", 100);
    QMenu* grantedChild = item(granted, "granted child", 110);
    QMenu* forbiddenChild = item(granted, "forbidden child", 120);
    QMenu* forbidden = item(&bar, "forbidden", 200);
    QMenu* underForbidden = item(forbidden, "granted under forbidden", 210);
    // Tag 0 marks an item that no right controls. It stays visible and its sub-menu is not
    // examined, so tag 300 below it survives although JAN has no P_300.
    QMenu* untagged = item(&bar, "untagged", 0);
    QMenu* underUntagged = item(untagged, "forbidden under untagged", 300);

    // The rights come from the module that loginAndLoad published, so this call has to follow it.
    // The checks below read each action's own visible flag, which does not change when a parent is
    // hidden.
    core::ApplyMenuRights(&bar);
    EXPECT_TRUE(granted->menuAction()->isVisible());
    EXPECT_TRUE(grantedChild->menuAction()->isVisible());
    EXPECT_FALSE(forbiddenChild->menuAction()->isVisible());
    EXPECT_FALSE(forbidden->menuAction()->isVisible());
    EXPECT_TRUE(underForbidden->menuAction()->isVisible()); // unreachable through its hidden parent
    EXPECT_TRUE(untagged->menuAction()->isVisible());
    EXPECT_TRUE(underUntagged->menuAction()->isVisible()); // an untagged item's sub-menu is left alone
}

// Follows three level changes and two text changes from the call to the log and to PRAWA_USER. The
// level calls leave one COROBIL line each, even when the level stays the same; the text calls
// leave none.
TEST_F(Rights, ChangesOfAnotherOperatorsRightsAreLogged) {
    const int jan = addOperator(QStringLiteral("JAN"), 0, 1);
    adminExec(
        QStringLiteral("INSERT INTO PRAWA_ID (NR_PROGRAMU, IDPRAWA, OPIS) VALUES (2, 'P_7100', 'Kasa')"));
    // Emptied after the operator and the PRAWA_ID row are set up, so that the lines compared below
    // come from the calls of this test.
    adminExec(QStringLiteral("DELETE FROM COROBIL"));
    core::g().UserId = jan; // the rights window edits JAN's rights
    core::TDM rights(dm());
    // The lower-case key creates the row, yet the row is stored as P_7100 and the next calls find
    // it. The log keeps the spelling of the call and has no description, because PRAWA_ID lists
    // P_7100.
    rights.SetRightLevel(QStringLiteral("p_7100"), 1);
    // Setting level 1 again changes nothing, so its log line carries the key, the operator and the
    // description but no old or new level.
    rights.SetRightLevel(QStringLiteral("P_7100"), 1);
    rights.SetRightLevel(QStringLiteral("P_7100"), 0);
    rights.SetRightText(QStringLiteral("P_DKONTA"), QStringLiteral("DP"));
    // Clearing the text keeps the row: P_DKONTA is still there at the end, with level 0 and an
    // empty CPRAWO.
    rights.SetRightText(QStringLiteral("P_DKONTA"), QString());
    // The count is read outside the transaction that holds the posts, so it stays 0 until
    // CommitRights.
    EXPECT_EQ(
        adminRows(QStringLiteral("SELECT COUNT(*) FROM PRAWA_USER WHERE IDUZ = ") + QString::number(jan)),
        QStringList{"0"})
        << "posts wait for the window's commit";
    rights.CommitRights();
    // The middle part of a log line: for id 5 it would read " dla 5-JAN / ". The first expected
    // line has no description after it, so chopped(1) takes off the last blank.
    const QString who = QStringLiteral(" dla ") + QString::number(jan) + QStringLiteral("-JAN / ");
    // Sorting by the record key lists the lines in the order they were stored, which matches the
    // order of the three SetRightLevel calls.
    EXPECT_EQ(
        adminRows(QStringLiteral("SELECT PROGRAM, OPERACJA, OPIS FROM COROBIL ORDER BY RDB$DB_KEY")),
        (QStringList{QStringLiteral("ZORV|PRAWA|p_7100: jest: 1") + who.chopped(1),
                     QStringLiteral("ZORV|PRAWA|P_7100") + who + QStringLiteral("Kasa"),
                     QStringLiteral("ZORV|PRAWA|P_7100: było: 1,jest: 0") + who + QStringLiteral("Kasa")}));
    // OPERATOR holds SYSDBA, who makes the change, although the rows belong to JAN. A right set by
    // level gets a star as its text.
    EXPECT_EQ(adminRows(QStringLiteral(
                            "SELECT IDPRAWA, NPRAWO, TRIM(CPRAWO), OPERATOR FROM PRAWA_USER WHERE IDUZ = ") +
                        QString::number(jan) + QStringLiteral(" ORDER BY IDPRAWA")),
              (QStringList{"P_7100|0|*|SYSDBA", "P_DKONTA|0||SYSDBA"}));
}

// What an operator's working role lets him do to the users table, on the server.
TEST_F(Rights, AnOperatorCannotRaiseHimselfNorTouchAnotherOperator) {
    addOperator(QStringLiteral("JAN"), 0, 1);
    addOperator(QStringLiteral("EWA"), 0, 1);
    addOperator(QStringLiteral("SZEF"), 1, 1, QStringLiteral("ADMINISTRATOR"));
    // From here dm() works with JAN's own server privileges, so a refusal comes from the server
    // and not from a check in the program.
    ASSERT_TRUE(loginAs(QStringLiteral("JAN")));
    fb::Database& db = dm().IBDatabaseZORV();
    // Runs one statement in its own transaction, so that a refused one does not affect the next.
    // The commit is inside the try because an error raised at commit counts as a refusal too.
    auto run = [&db](const char* sql) {
        try {
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(QString::fromLatin1(sql));
            q.execute();
            q.unprepare();
            tr.commit();
            return true;
        } catch (const fb::Error&) {
            return false;
        }
    };
    // KOMUNIKAT and NAZWISKO are accepted in JAN's row and refused in EWA's, which shows that the
    // row matters as well as the column. USRADMIN and ROLA are refused even in his own row.
    struct Case {
        const char* sql;
        bool allowed;
    } cases[] = {
        {"UPDATE MYUSERS SET KOMUNIKAT = 0 WHERE LOGUZ = 'JAN'", true},
        {"UPDATE MYUSERS SET NAZWISKO = 'Nowak' WHERE LOGUZ = 'JAN'", true},
        {"UPDATE MYUSERS SET USRADMIN = 1 WHERE LOGUZ = 'JAN'", false},
        {"UPDATE MYUSERS SET ROLA = 'ADMINISTRATOR' WHERE LOGUZ = 'JAN'", false},
        {"UPDATE MYUSERS SET NAZWISKO = 'Nowak' WHERE LOGUZ = 'EWA'", false},
        {"UPDATE MYUSERS SET KOMUNIKAT = 1 WHERE LOGUZ = 'EWA'", false},
        {"INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO) VALUES (1, 2, 999, 'P_1', 1)",
         false},
        {"GRANT ADMINISTRATOR TO JAN", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.sql), c.allowed) << c.sql;
    // Read through the administrator's connection to confirm what was stored: JAN's surname is the
    // one value that differs from the starting rows.
    EXPECT_EQ(adminRows(QStringLiteral("SELECT LOGUZ, USRADMIN, TRIM(NAZWISKO) FROM MYUSERS WHERE TYP = 0 "
                                       "ORDER BY LOGUZ")),
              (QStringList{"EWA|0|Kowalski", "JAN|0|Nowak", "SZEF|1|Kowalski"}));
    // Roles go to operators without the admin option, the administrator role only to the administrator.
    EXPECT_EQ(
        adminRows(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$GRANT_OPTION = 2")),
        QStringList{"0"});
    // The pairs read user:role. Both operators hold ROLA_STARTOWA; the flag decides whether the
    // second role is ADMINISTRATOR or ROLA_SELECT.
    EXPECT_EQ(
        adminRows(
            QStringLiteral("SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                           "WHERE RDB$OBJECT_TYPE = 13 AND RDB$USER IN ('JAN', 'SZEF') ORDER BY 1")),
        (QStringList{"JAN:ROLA_SELECT", "JAN:ROLA_STARTOWA", "SZEF:ADMINISTRATOR", "SZEF:ROLA_STARTOWA"}));
    // Taking the flag away takes the administrator role away.
    adminExec(QStringLiteral("UPDATE MYUSERS SET USRADMIN = 0 WHERE LOGUZ = 'SZEF'"));
    // JAN's session was just refused a GRANT, so the roles are brought up to date over a new
    // connection as SYSDBA, with globals that hold nothing of his login.
    dm().Disconnect();
    core::g() = core::Globals{};
    core::g().DbUserName = QStringLiteral("SYSDBA");
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QString(), false));
    // Compares the grants with the row. USRADMIN is now 0, so the ADMINISTRATOR grant counted
    // below must be gone.
    dm().SyncOperatorRoles(QStringLiteral("SZEF"));
    EXPECT_EQ(
        adminRows(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$OBJECT_TYPE = 13 AND "
                                 "RDB$USER = 'SZEF' AND RDB$RELATION_NAME = 'ADMINISTRATOR'")),
        QStringList{"0"});
}

// The checks run in a fixed order: closed month, cash lock, register lock. With all three set,
// just the closed month is reported; with the last two, the cash lock.
TEST_F(Rights, CashEntryLocksReportTheFirstThatHolds) {
    // The active month is written month first, as in the parameter BlokadaKAS032024, while the
    // lock tables hold it as 2024.03. The code under test has to convert 032024 to find those
    // rows.
    core::g().ActiveMonth = QStringLiteral("032024");
    core::g().ActiveRegister = QStringLiteral("5");
    struct Case {
        bool closed, cashLock, registerLock;
        const char* message;
    } cases[] = {
        {false, false, false, nullptr},
        {true, true, true, "Miesiąc jest już zamknięty "},
        {false, true, true, "Kasy zablokowane do wprowadzania danych "},
        {false, false, true, "Rejestr zablokowany do wprowadzania danych "},
    };
    // Both lock tables are emptied in each pass, so a case sees just its own locks. The last case
    // sets the register lock, and its rows stay for the IsRegisterLocked check after the loop.
    for (const auto& c : cases) {
        adminExec(QStringLiteral("DELETE FROM ENDMCAFK"));
        adminExec(QStringLiteral("DELETE FROM REJ_BLOK"));
        if (c.closed)
            adminExec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2024.03', '1')"));
        if (c.registerLock) {
            adminExec(QStringLiteral("INSERT INTO REJ_BLOK (ROKMC, REJ, BLOKADA) VALUES ('2024.03', 5, 1)"));
            adminExec(QStringLiteral("INSERT INTO REJ_BLOK (ROKMC, REJ, BLOKADA) VALUES ('2024.04', 6, 1)"));
        }
        // Written in every pass, false included, because otherwise the lock of an earlier case
        // would still hold.
        core::ParamStore().WriteGlobalValue(QStringLiteral("BlokadaKAS032024"), QStringLiteral("KASA"),
                                            c.cashLock, core::KindBoolean);
        ui().clear();
        const bool expected = c.message != nullptr;
        // Both functions must agree, but one message is expected from the pair, so
        // IsCashEntryLocked has to answer silently.
        EXPECT_EQ(core::IsCashEntryLocked(), expected);
        EXPECT_EQ(core::ReportCashEntryLock(), expected);
        EXPECT_EQ(ui().messages(), expected ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
    EXPECT_FALSE(dm().IsRegisterLocked(6)); // locked in another month only
    adminExec(QStringLiteral("INSERT INTO MAG_BLOK (ROKMC, MAGAZYN, BLOKADA) VALUES ('2024.03', 'M1', 1)"));
    EXPECT_TRUE(dm().IsWarehouseLocked(QStringLiteral("M1")));
    EXPECT_FALSE(dm().IsWarehouseLocked(QStringLiteral("M2")));
}

// The warning hook is a plain function pointer, so the count is kept in a variable outside the
// test. One test uses it, so it starts from zero.
int beeps = 0;
void countBeep() {
    ++beeps;
}

// "N" and an open month give false without a sound. "T" and a closed month each give true and a
// message, and the two warnings together beep six times.
TEST_F(Rights, WarningsOfPostedEntriesAndClosedMonths) {
    auto* systemBeep = core::WarningBeep;
    core::WarningBeep = countBeep;
    EXPECT_FALSE(core::PostedEntryWarning(QStringLiteral("N")));
    EXPECT_FALSE(core::ClosedMonthWarning());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(core::PostedEntryWarning(QStringLiteral("T")));
    core::g().ActiveMonthClosed = true;
    EXPECT_TRUE(core::ClosedMonthWarning());
    EXPECT_EQ(beeps, 6);
    EXPECT_EQ(
        ui().messages(),
        (QStringList{QStringLiteral("POZYCJA ZAKSIĘGOWANA !!"),
                     QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE")}));
    // The hook is global, so the real beep is put back for the tests that run later in the same
    // process.
    core::WarningBeep = systemBeep;
}

// AddInvoiceHistory copies the current row of the given data set into HISTFA, together with the
// login from core::g().
TEST_F(Rights, AnInvoiceChangeLeavesAHistoryRow) {
    core::g().UserLogin = QStringLiteral("JAN");
    fb::Transaction tr(admin());
    data::DataSet invoice;
    invoice.setDatabase(&admin(), &tr);
    // RDB$DATABASE has exactly one row, so this yields one invoice made of constants and needs no
    // invoice table.
    invoice.setSql(
        QStringLiteral("SELECT 17 AS KOD, CAST('2024-03-05' AS DATE) AS DATA_FAKTURY, "
                       "CAST(123.45 AS NUMERIC(12,2)) AS WARTOSC, CAST(100.37 AS NUMERIC(12,2)) AS NETTO, "
                       "CAST(23.08 AS NUMERIC(12,2)) AS PODATEK, 'FV/1/2024' AS NUMFAK, 3 AS REJ "
                       "FROM RDB$DATABASE"));
    invoice.open();
    // Longer than the history keeps: of these 150 characters, 100 are stored, as the CHAR_LENGTH
    // in the expected row shows.
    const QString description = QString(150, u'x');
    core::AddInvoiceHistory(QStringLiteral("P"), description, invoice);
    EXPECT_EQ(adminRows(QStringLiteral("SELECT RO, KOD, DATA_FAKTURY, WARTOSC, NETTO, PODATEK, NUMFAK, REJ, "
                                       "CHAR_LENGTH(TRESC), KOMPUTER, OPERATOR FROM HISTFA")),
              QStringList{"P|17|05.03.2024|123.4500|100.3700|23.0800|FV/1/2024|3|100|1|JAN"});
    // A failed insert leaves nothing behind and is not reported.
    adminExec(QStringLiteral("DROP TABLE HISTFA"));
    core::AddInvoiceHistory(QStringLiteral("P"), description, invoice);
    EXPECT_EQ(ui().messages(), QStringList());
}

// A digit alone or letters alone are not enough. "#1" passes, so a sign can take the place of a
// letter, while "ą1" fails: the Polish letter does not count as one.
TEST(Passwords, LettersAndDigitsRule) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"123456", false}, {"abcdef", false}, {"#1", true}, {"a1", true},
                 {"Z9", true},      {"", false},       {"ą1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(core::PasswordHasLettersAndDigits(QString::fromUtf8(c.text)), c.ok) << c.text;
}

// Two hashes of one password differ, so a stored hash cannot be checked by hashing again and
// comparing texts; PasswordMatchesHash has to be used. An empty stored hash matches no password.
TEST(Passwords, AHashIsSaltedAndChecksOnlyItsPassword) {
    const QString a = core::HashPassword(QStringLiteral("Tajne123"));
    const QString b = core::HashPassword(QStringLiteral("Tajne123"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 128) << "it fits the history column";
    EXPECT_FALSE(a.contains(QStringLiteral("Tajne123")));
    EXPECT_TRUE(core::PasswordMatchesHash(QStringLiteral("Tajne123"), a));
    EXPECT_TRUE(core::PasswordMatchesHash(QStringLiteral("Tajne123"), b));
    EXPECT_FALSE(core::PasswordMatchesHash(QStringLiteral("Tajne124"), a));
    EXPECT_FALSE(core::PasswordMatchesHash(QStringLiteral("Tajne123"), QString()));
}

} // namespace
