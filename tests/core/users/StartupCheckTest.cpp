// The start-up check: the version row, the first use of an empty database,
// the structure check it schedules, the login number and the old password copy.
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/login/LoginFixture.h"

using namespace logintest;

namespace {

// Runs the start-up check again and again against a prepared WERSJA row and compares the row, the
// global flags and the messages afterwards. setVersionDate prepares the row, and start plays one
// launch of the program: it drops the connection, resets the globals and lets CheckDatabaseAtStart
// log in. The results are left in core::g(), which the next start wipes, so a test must read them
// before it starts again.
class StartupCheck : public LoginDb {
protected:
    // Deleting first leaves one row, or none for a null date. TEKST4 gets a value so that a test
    // can see the start clear it.
    void setVersionDate(const char* date) {
        adminExec(QStringLiteral("DELETE FROM WERSJA"));
        if (date)
            adminExec(
                QStringLiteral(
                    "INSERT INTO WERSJA (LP, WERSJABAZY, DATA, DATAEXE, TEKST4) VALUES (1, 'stara', '") +
                QString::fromLatin1(date) + QStringLiteral("', 'dawno', 'A1B2C3')"));
    }
    // One start of the program as the given user (the command-line login).
    void start(const QString& login) {
        dm().Disconnect();
        // The reset must come before the login fields are filled in, as it would wipe them. It
        // also keeps flags of an earlier start from passing for results of this one.
        core::g() = core::Globals{};
        core::g().InputParams.UserName = login;
        core::g().InputParams.Password = QStringLiteral("x");
        schema::TdmStartBazy startBazy;
        startBazy.CheckDatabaseAtStart(dm());
    }
};

TEST_F(StartupCheck, TheVersionRowDecidesWhatTheStartDoes) {
    addOperator(QStringLiteral("JAN"), 0, 1);
    const QString notice =
        QStringLiteral("Wymagane jest sprawdzenie struktur tabel oraz procdur składowanych") + u'\r' +
        QStringLiteral("Operacje te może wykonać operator SYSDBA");
    // The turning point is 2 November 2022. With an older date SYSDBA rewrites the row and sets
    // the marker to 7777, while JAN just gets the notice and the row stays. With that date or a
    // later one nothing is changed. Without a row SYSDBA creates it with an empty DATAEXE and the
    // first-run flag; JAN leaves the table empty.
    struct Case {
        const char* login;
        const char* stored; // nullptr: no version row
        const char* rowAfter;
        bool firstRun;
        int marker;
        bool notice;
    } cases[] = {
        {"SYSDBA", nullptr, "3.0.7FB.11.07.2022|02.11.2022|", true, 7777, false},
        {"SYSDBA", "2022-11-01", "3.0.7FB.11.07.2022|02.11.2022|{STAMP}", false, 7777, false},
        {"SYSDBA", "2022-11-02", "stara|02.11.2022|dawno", false, 0, false},
        {"SYSDBA", "2023-05-01", "stara|01.05.2023|dawno", false, 0, false},
        {"JAN", "2022-11-01", "stara|01.11.2022|dawno", false, 0, true},
        {"JAN", "2022-11-02", "stara|02.11.2022|dawno", false, 0, false},
        {"JAN", nullptr, "", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + (c.stored ? c.stored : "none"));
        setVersionDate(c.stored);
        ui().clear();
        start(QString::fromLatin1(c.login));
        EXPECT_FALSE(core::g().StopStartup) << ui().messages().join('\n').toStdString();
        // The build stamp differs between builds, so the table holds {STAMP} and the real value is
        // put in here.
        EXPECT_EQ(adminRows(QStringLiteral("SELECT WERSJABAZY, DATA, DATAEXE FROM WERSJA")).join(u';'),
                  QString::fromLatin1(c.rowAfter).replace(QStringLiteral("{STAMP}"), core::BuildStamp()));
        EXPECT_EQ(core::g().FirstRunFlag, c.firstRun);
        EXPECT_EQ(core::g().UpgradeMarker, c.marker);
        EXPECT_EQ(ui().messages(), c.notice ? QStringList{notice} : QStringList());
        EXPECT_GT(core::g().SessionNumber, 0) << "every start draws a login number";
    }
}

TEST_F(StartupCheck, EachStartDrawsANewLoginNumberAndLogsTheVersionOnce) {
    addOperator(QStringLiteral("JAN"), 0, 1);
    setVersionDate("2022-11-02");
    // The log is emptied so that the single entry expected at the end can come only from the three
    // starts below.
    adminExec(QStringLiteral("DELETE FROM COROBIL"));
    start(QStringLiteral("SYSDBA"));
    const int first = core::g().SessionNumber;
    // No password copy is left in the version row.
    EXPECT_EQ(adminRows(QStringLiteral("SELECT COALESCE(TEKST4, '') FROM WERSJA")), QStringList{""});
    start(QStringLiteral("JAN"));
    const int second = core::g().SessionNumber;
    start(QStringLiteral("SYSDBA"));
    const int third = core::g().SessionNumber;
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    EXPECT_EQ(adminRows(QStringLiteral("SELECT PROGRAM, OPIS FROM COROBIL WHERE OPERACJA = 'ZMIANA WERSJI'")),
              QStringList{"FK|WERSJA:3.0 SQL"});
}

TEST_F(StartupCheck, AUserWhoMayNotReadTheVersionRowIsStopped) {
    addOperator(QStringLiteral("JAN"), 0, 1);
    setVersionDate("2022-11-02");
    adminExec(QStringLiteral("REVOKE SELECT ON WERSJA FROM ROLA_SELECT"));
    start(QStringLiteral("JAN"));
    EXPECT_TRUE(core::g().StopStartup);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak uprawnien do programu")});
}

TEST_F(StartupCheck, ACancelledLoginStopsTheStart) {
    dm().Disconnect();
    core::g() = core::Globals{};
    // No user name is set here, unlike in start, so the login window is opened; the answer 0
    // stands for closing it without logging in.
    ui().answerModal([](QDialog&) { return 0; });
    schema::TdmStartBazy startBazy;
    startBazy.CheckDatabaseAtStart(dm());
    EXPECT_TRUE(core::g().StopStartup);
    EXPECT_FALSE(dm().connected());
}

} // namespace
