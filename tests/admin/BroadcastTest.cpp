// "Wyślij komunikat do użytkowników programu": the texts and the chosen
// users saved together, and what each user's timer shows afterwards.
#include "admin/windows/fPrzygKomunikat.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Drives the broadcast window by simulated typing and gathers in shown_ what the timer handler
// passes to ShowBroadcastMessage. Send stores both lines and the chosen users in one go; tick then
// plays one user's timer, so a test can compare who saw what and how often.
class BroadcastTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("INSERT INTO MYUSERS (LOGUZ, NAZWISKO, IMIE, TYP, KOMUNIKAT) VALUES "
                            "('JAN', 'Kowalski', 'Jan', 0, 0)"));
        // Anna starts with her flag set, so a test that chooses only Kowalski has to clear one box
        // as well as set another.
        exec(QStringLiteral("INSERT INTO MYUSERS (LOGUZ, NAZWISKO, IMIE, TYP, KOMUNIKAT) VALUES "
                            "('ANNA', 'Adamska', 'Anna', 0, 1)"));
        // The user name is read when the message arrives, so each entry names the user whose tick
        // produced it.
        dm().ShowBroadcastMessage = [this](const QString& text) {
            shown_ << core::g().DbUserName + u':' + text;
        };
    }
    void TearDown() override {
        // The handler captured this fixture, so it is dropped before the fixture goes away.
        dm().ShowBroadcastMessage = nullptr;
        DbTest::TearDown();
    }
    // Ticks the users named and clears the others, types both lines and sends.
    void send(const QString& line1, const QString& line2, const QStringList& chosen) {
        admin::TfmPrzygKomunikat w;
        typing::activate(&w);
        for (int r = 0; r < w.DBGrid1->rowCount(); ++r) {
            const bool want = chosen.contains(w.DBGrid1->item(r, 1)->text());
            // Space toggles the box, so it is pressed only where the state differs; on a row that
            // already matches it would undo the choice.
            if ((w.DBGrid1->item(r, 0)->checkState() == Qt::Checked) != want) {
                w.DBGrid1->setCurrentCell(r, 0);
                w.DBGrid1->setFocus();
                typing::press(Qt::Key_Space, Qt::NoModifier, &w);
            }
        }
        typing::focusOn(QStringLiteral("Edit1"), &w);
        typing::retype(line1, &w);
        typing::focusOn(QStringLiteral("Edit2"), &w);
        typing::retype(line2, &w);
        typing::pressButton(QStringLiteral("Wyślij komunikat do użytkowników"), &w);
        w.close();
    }
    void tick(const char* user) {
        // The timer handler takes no argument and finds its user in the globals, so the name has
        // to be set before the call.
        core::g().DbUserName = QString::fromLatin1(user);
        dm().Timer1Timer();
    }
    QStringList shown_;
};

TEST_F(BroadcastTest, OnlyTheChosenUsersSeeTheMessageOnce) {
    {
        admin::TfmPrzygKomunikat w;
        ASSERT_EQ(w.DBGrid1->rowCount(), 2);
        EXPECT_EQ(w.DBGrid1->item(0, 1)->text(), QStringLiteral("Adamska"));
        EXPECT_EQ(w.DBGrid1->item(0, 0)->checkState(), Qt::Checked);
    }
    send(QStringLiteral("Proszę o wylogowanie o 15'00"), QStringLiteral("Administrator"),
         {QStringLiteral("Kowalski")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEKST1 FROM WERSJA ORDER BY LP")).toString().trimmed(),
              QStringLiteral("Proszę o wylogowanie o 15'00"));
    // Anna's flag was cleared by the send and gives nothing. Jan's first tick shows the text and
    // resets his flag, so his second is silent and the flags add up to 0.
    tick("ANNA");
    tick("JAN");
    tick("JAN");
    EXPECT_EQ(shown_, QStringList{QStringLiteral("JAN:Proszę o wylogowanie o 15'00\nAdministrator")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(KOMUNIKAT) FROM MYUSERS WHERE TYP = 0")).toInt(), 0);

    // The window shows what is stored; a new message needs a new tick.
    admin::TfmPrzygKomunikat again;
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("Proszę o wylogowanie o 15'00"));
    // Row 1 is Kowalski, as Adamska sorts first. His box is clear because his tick used up the
    // flag, while the text stays stored.
    EXPECT_EQ(again.DBGrid1->item(1, 0)->checkState(), Qt::Unchecked);
}

TEST_F(BroadcastTest, AnEmptyFirstLineShowsNothing) {
    send(QString(), QStringLiteral("drugi"), {QStringLiteral("Kowalski"), QStringLiteral("Adamska")});
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COALESCE(TEKST1, '') FROM WERSJA ORDER BY LP")).toString().trimmed(),
        QString());
    tick("JAN");
    EXPECT_TRUE(shown_.isEmpty());
    // With no first line the tick leaves the flag at 1 instead of using it up.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KOMUNIKAT FROM MYUSERS WHERE LOGUZ = 'JAN'")).toInt(), 1);
}

} // namespace
