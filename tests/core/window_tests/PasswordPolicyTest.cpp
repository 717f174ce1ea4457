// The operator's password window without a server: the policy refusals, the
// history of recent passwords (salted hashes) and the policy panel.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/windows/fZmHasFB.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using core::g;

// Fixture with one ordinary operator, ANNA, whose password dates from 10 January 2023. The tests
// take their expiry and unchanged-date checks from that day.
class PasswordWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::ParamStore().StationNumber = 1;
        exec(QStringLiteral(
            "INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, IMIE, USRADMIN, FK, KOMUNIKAT, DATAHAS) "
            "VALUES (GEN_ID(GEN_IDUZ, 1), 0, 'ANNA', 'Nowak', 'Anna', 0, 1, 0, '2023-01-10')"));
        // The window learns whose password it handles from these globals, so they must be set
        // before a window is constructed.
        g().UserLogin = g().DbUserName = QStringLiteral("ANNA");
        // The id comes from a generator, so it is read back instead of being assumed.
        g().UserId =
            static_cast<int>(scalar(QStringLiteral("SELECT IDUZ FROM MYUSERS WHERE LOGUZ='ANNA'")).toInt());
        g().IsAdministrator = false;
    }
    // The history as it stands after these passwords, oldest first.
    void history(core::TfmZmHasFB& w, const QStringList& passwords) {
        // Counts the passwords and serves as the day offset, so each entry gets a date one day
        // later than the one before.
        int n = 0;
        for (const QString& pw : passwords) {
            core::LogPassword(QStringLiteral("ANNA"), pw);
            // Entries logged in one run would carry nearly the same time, which leaves their order
            // uncertain. Only the entry just logged is later than 2024, so only it is moved: the
            // first password goes to 2 January 2023, the second to 3 January, and the earlier ones
            // keep their dates.
            exec(QStringLiteral(
                     "UPDATE LOG_HASLA SET DATAHAS = DATEADD(%1 DAY TO TIMESTAMP '2023-01-01 10:00:00') "
                     "WHERE DATAHAS > TIMESTAMP '2024-01-01 00:00:00'")
                     .arg(++n));
        }
    }
    // Only fills the three fields. The test itself calls ApplyChange, so it can look at the window
    // before and after.
    void type(core::TfmZmHasFB& w, const QString& oldPw, const QString& newPw, const QString& confirmation) {
        w.edStareHaslo->setText(oldPw);
        w.edNoweHaslo->setText(newPw);
        w.edNoweHaslo2->setText(confirmation);
    }
};

TEST_F(PasswordWindow, ShowsTheOperatorAndHisExpiry) {
    // The password of 10 January 2023 plus 30 days gives the expiry 09.02.2023 expected below.
    core::ParamStore().WriteGlobalValue(QStringLiteral("DniZmianyHasla"), QStringLiteral("FK"), 30,
                                        core::KindInteger);
    core::TfmZmHasFB w;
    EXPECT_EQ(w.edLogin->text(), QStringLiteral("ANNA"));
    EXPECT_TRUE(w.edLogin->isReadOnly());
    EXPECT_EQ(w.edNazwisko->text(), QStringLiteral("Nowak"));
    EXPECT_EQ(w.lbTermin->text(), QStringLiteral("09.02.2023"));
    EXPECT_TRUE(w.panelAdmin->isHidden());
}

TEST_F(PasswordWindow, ANewPasswordMustFollowThePolicy) {
    // Each case is built to meet one particular refusal. "abcdefgh" is long enough for the
    // 6-character rule but has no digit, and "abcdef123" has letters and digits but only 9
    // characters where an administrator needs 10. The last one is acceptable in itself and fails
    // only because it is in the history.
    struct Case {
        const char* name;
        bool strict;
        bool administrator;
        const char* oldPw;
        const char* newPw;
        const char* confirmation;
        const char* refusal;
    } cases[] = {
        {"confirmation differs", false, false, "stare1", "Nowe123", "Nowe124", "Zle potwierdzone nowe hasło"},
        {"same as the old one", false, false, "Stare123", "Stare123", "Stare123",
         "Nowe hasło musi być inne niż stare"},
        {"too short", false, false, "stare1", "abc12", "abc12", "Nowe hasło musi mieć conajmniej 6 znaków"},
        {"letters only under the strict policy", true, false, "stare1", "abcdefgh", "abcdefgh",
         "Nowe hasło musi zawierać cyfry i litery"},
        {"an administrator needs 10 characters", true, true, "stare1", "abcdef123", "abcdef123",
         "Nowe hasło musi mieć conajmniej 10 znaków"},
        {"recently used", false, false, "stare1", "Trzecie3", "Trzecie3", "To hasło było już wykorzystane !"},
    };
    {
        // This window serves only to seed the history and is gone before the cases start. The
        // three entries are the count that must still stand after each refusal.
        core::TfmZmHasFB w;
        history(w, {"Pierwsze1", "Drugie2", "Trzecie3"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case set, so the strict option is the only override in force.
        core::clearProfileOverrides();
        core::setProfileOption(QStringLiteral("StrictPasswordPolicy"), c.strict);
        g().IsAdministrator = c.administrator;
        core::TfmZmHasFB w;
        // The messages are compared as a whole list, so earlier ones must go first. The comparison
        // then also proves that a refusal shows exactly one message.
        ui().clear();
        type(w, QString::fromUtf8(c.oldPw), QString::fromUtf8(c.newPw), QString::fromUtf8(c.confirmation));
        EXPECT_FALSE(w.ApplyChange(1));
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.refusal)});
        // A refusal stores nothing and keeps what was typed.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_HASLA")).toInt(), 3);
        // The date set by the fixture must survive, as a new one would mean that the change had
        // gone through.
        EXPECT_EQ(scalar(QStringLiteral("SELECT DATAHAS FROM MYUSERS WHERE LOGUZ='ANNA'")).toDate(),
                  QDate(2023, 1, 10));
        EXPECT_EQ(w.edNoweHaslo->text(), QString::fromUtf8(c.newPw));
    }
}

TEST_F(PasswordWindow, OnlyTheMostRecentPasswordsAreRefused) {
    // With a limit of 4 and five passwords in the history, the oldest one drops out of the check.
    core::ParamStore().WriteGlobalValue(QStringLiteral("IleUnikalnychHasel"), QStringLiteral("FK"), 4,
                                        core::KindInteger);
    core::TfmZmHasFB w;
    // The numbers in the passwords run against time: Piate5 is logged first and is the oldest,
    // Pierwsze1 is the newest.
    history(w, {"Piate5", "Czwarte4", "Trzecie3", "Drugie2", "Pierwsze1"});
    // The history keeps no password readable.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_HASLA WHERE HASLO CONTAINING 'Piate5' OR "
                                    "HASLO CONTAINING 'Czwarte4'"))
                  .toInt(),
              0);
    // Both ends of the limit are tried: Pierwsze1 is the most recent, Czwarte4 the fourth and
    // still refused, Piate5 the fifth and free again. Szoste6 was never used.
    struct Case {
        const char* password;
        bool fresh;
    } cases[] = {
        {"Pierwsze1", false}, {"Czwarte4", false}, {"  Czwarte4 ", false}, // compared trimmed
        {"Piate5", true}, // the fifth most recent may be used again
        {"Szoste6", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::PasswordIsFresh(QStringLiteral("ANNA"), QString::fromUtf8(c.password)), c.fresh)
            << c.password;
    EXPECT_TRUE(
        core::PasswordIsFresh(QStringLiteral("JAN"), QStringLiteral("Pierwsze1"))); // another login's history
}

TEST_F(PasswordWindow, OnlyAnAdministratorSetsThePolicy) {
    // The ordinary operator must go first. The administrator's round stores a policy, and in the
    // other order its values would be found where the defaults 6 and 0 are expected.
    for (bool administrator : {false, true}) {
        SCOPED_TRACE(administrator);
        g().IsAdministrator = administrator;
        {
            core::TfmZmHasFB w;
            EXPECT_EQ(w.panelAdmin->isHidden(), !administrator);
            EXPECT_EQ(w.edLogin->isReadOnly(), !administrator);
            // Setting the widgets from code works even while their panel is hidden, so the
            // ordinary operator's round tests that the values are not stored, not merely that they
            // cannot be reached.
            w.edMinDlugosc->setValue(8);
            w.cbHaslaPrywatne->setChecked(true);
            // Leaving through reject still stores the administrator's policy, so the policy does
            // not depend on a password change being accepted.
            w.reject();
        }
        // Read after the window is destroyed, so the values come from the stored policy and not
        // from the widgets.
        const core::PasswordPolicy p = core::PasswordPolicy::Load();
        EXPECT_EQ(p.minLength, administrator ? 8 : 6);
        EXPECT_EQ(p.privateChanges, administrator ? 1 : 0);
    }
}

TEST_F(PasswordWindow, AResetRefusesUnverifiedOrWeakPasswords) {
    // The administrator flag here belongs to the operator whose password is reset, not to the one
    // logged in. It raises the minimum from 6 to 10 characters, so the 9 characters of "abcdef123"
    // are refused. The first case runs without the strict policy, as a differing verification is
    // refused regardless.
    struct Case {
        bool strict;
        int usrAdmin;
        const char* password;
        const char* verification;
        const char* refusal;
    } cases[] = {
        {false, 0, "abc", "abd", "Hasło nie zostało zweryfikowane!\rWpisz jeszcze raz poprawnie hasło."},
        {true, 0, "abc1", "abc1", "Nowe hasło musi mieć conajmniej 6 znaków"},
        {true, 1, "abcdef123", "abcdef123", "Nowe hasło musi mieć conajmniej 10 znaków"},
        {true, 0, "abcdefgh", "abcdefgh", "Hasło musi zawierać cyfry i litery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        core::clearProfileOverrides();
        core::setProfileOption(QStringLiteral("StrictPasswordPolicy"), c.strict);
        bool written = false;
        // The window hands the writing to this callback, so the test needs no server and can tell
        // from the flag whether a refused password got that far.
        core::TfmZapomialHasla w(
            {QStringLiteral("ANNA"), QStringLiteral("Anna"), QStringLiteral("Nowak"), c.usrAdmin},
            [&](const QDateTime&) { written = true; });
        w.edHaslo->setText(QString::fromUtf8(c.password));
        w.edHaslo2->setText(QString::fromUtf8(c.verification));
        ui().clear();
        w.btnPotwierdzClick();
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_FALSE(written);
    }
}

} // namespace
