// The 180-second timer: the idle close and the broadcast message.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/login/LoginFixture.h"

using namespace logintest;

namespace {

// Calls the timer's handler directly instead of waiting for it, and counts what it would have
// done. SetUp logs JAN in and replaces the idle clock, the program's end and the message window
// with members of the fixture. The tests change those members, the parameter row or the WERSJA row
// between calls, so one login serves several cases.
class IdleTimer : public LoginDb {
protected:
    void SetUp() override {
        LoginDb::SetUp();
        addOperator(QStringLiteral("JAN"), 0, 1);
        ASSERT_TRUE(loginAs(QStringLiteral("JAN")));
        // The function reads idle_ at the time of the call, so a test sets a new idle time by
        // assigning the member.
        dm().IdleSecondsSource = [this] { return idle_; };
        dm().TerminateApplication = [this] { ++terminated_; };
        dm().ShowBroadcastMessage = [this](const QString& text) { shown_ << text; };
    }
    void setLimit(int seconds) {
        adminExec(QStringLiteral("DELETE FROM PARAMETRY WHERE NAZWA = 'CZAS_DO_WYLACZENIA'"));
        adminExec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) VALUES "
                                 "('GLOBAL', 'KOMPUTER', 'CZAS_DO_WYLACZENIA', ") +
                  QString::number(seconds) + u')');
        // The limit is read from the parameter cache, so the cache is opened again after the row
        // is changed; otherwise the handler could still see the previous limit.
        dm().OpenParameterCache();
    }
    void setBroadcast(const char* text1, int flag) {
        adminExec(QStringLiteral("DELETE FROM WERSJA"));
        adminExec(QStringLiteral("INSERT INTO WERSJA (LP, WERSJABAZY, DATA, TEKST1, TEKST2) VALUES (1, 'x', "
                                 "'2022-11-02', '") +
                  QString::fromLatin1(text1) + QStringLiteral("', 'od 15:00')"));
        adminExec(QStringLiteral("UPDATE MYUSERS SET KOMUNIKAT = ") + QString::number(flag) +
                  QStringLiteral(" WHERE LOGUZ = 'JAN'"));
    }
    int idle_ = 0;
    int terminated_ = 0;
    QStringList shown_;
};

TEST_F(IdleTimer, ClosesAForgottenWorkstationUnlessUnattendedOrOff) {
    // The idle time must exceed the limit: 660 seconds against 600 closes the program, exactly 600
    // does not. A limit of 0 turns the close off even after 100000 seconds. lacz_zam.exe stays
    // open although it is past the limit, and is recognised with a folder in front.
    struct Case {
        int limit;
        int idle;
        const char* program;
        bool closes;
    } cases[] = {
        {600, 660, "zorv", true},
        {600, 600, "zorv", false},
        {600, 120, "zorv", false},
        {0, 100000, "zorv", false},
        {600, 660, "C:\\FK\\lacz_zam.exe", false},
    };
    for (const auto& c : cases) {
        setLimit(c.limit);
        idle_ = c.idle;
        terminated_ = 0;
        dm().ProgramFileName = QString::fromLatin1(c.program);
        dm().Timer1Timer();
        EXPECT_EQ(terminated_, c.closes ? 1 : 0) << c.limit << " " << c.idle << " " << c.program;
    }
}

TEST_F(IdleTimer, ABroadcastIsShownOnceToAFlaggedUser) {
    setBroadcast("Zebranie", 1);
    dm().Timer1Timer();
    // The first call showed the text and set KOMUNIKAT to 0, so the second finds no flag and adds
    // nothing to the list.
    dm().Timer1Timer();
    EXPECT_EQ(shown_, QStringList{QStringLiteral("Zebranie\nod 15:00")});
    EXPECT_EQ(adminRows(QStringLiteral("SELECT KOMUNIKAT FROM MYUSERS WHERE LOGUZ = 'JAN'")),
              QStringList{"0"});

    // A blank message shows nothing and keeps the flag for the next one.
    shown_.clear();
    // TEKST2 still holds 'od 15:00' here, so it is the blank first text alone that makes the
    // message count as empty.
    setBroadcast("   ", 1);
    dm().Timer1Timer();
    EXPECT_EQ(shown_, QStringList());
    EXPECT_EQ(adminRows(QStringLiteral("SELECT KOMUNIKAT FROM MYUSERS WHERE LOGUZ = 'JAN'")),
              QStringList{"1"});

    // Unattended, the flag is taken but no window opens.
    setBroadcast("Zebranie", 1);
    // The name is now in upper case and without a folder, and must be recognised just as the
    // lower-case path is in the idle test.
    dm().ProgramFileName = QStringLiteral("LACZ_ZAM.EXE");
    dm().Timer1Timer();
    EXPECT_EQ(shown_, QStringList());
    EXPECT_EQ(adminRows(QStringLiteral("SELECT KOMUNIKAT FROM MYUSERS WHERE LOGUZ = 'JAN'")),
              QStringList{"0"});
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
