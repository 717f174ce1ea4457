// The note window and the menu: the items that open it and the accruals card
// are enabled; opened from the card it shows the accruals register's note at
// once and reads it; a typed note period must be a month; a closed month
// leaves only the several-registers button.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/windows/fDoczytajNote.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger/LedgerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

class NoteWindow : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        core::clearProfileOverrides();
        // The query name is a global that the window depends on when it opens. A leftover NOTA_RMK
        // would turn the next test's window into the accruals one, so it is cleared before and
        // after.
        core::g().PickListQuery.clear();
    }
    void TearDown() override {
        // The window is reached through a static instance and outlives the test body. It goes
        // before the base class tears down the fixture it works on; if none was opened and the
        // pointer is null, delete does nothing.
        delete ledger::TfmDoczytajNote::instance();
        core::g().PickListQuery.clear();
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    // Rows have position 0 and no NUMPOFAK, unlike those of the trade notes. The date is the last
    // day of month 5.
    void noteRow(int typ, int reg, const QString& account, qint64 wn, qint64 ma) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral(
                        "INSERT INTO NOTA_FK (KLUCZ, TYP, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                        "NR_DOWODU, DATA, FLAGA) VALUES (0, :TYP, :ROKMC, :REJ, 0, :KONTO, :WN, :MA, 'RMK', "
                        ":DATA, 0)"),
                    {{QStringLiteral("TYP"), typ},
                     {QStringLiteral("ROKMC"), period(5)},
                     {QStringLiteral("REJ"), reg},
                     {QStringLiteral("KONTO"), account},
                     {QStringLiteral("WN"), core::Money::fromCents(wn)},
                     {QStringLiteral("MA"), core::Money::fromCents(ma)},
                     {QStringLiteral("DATA"), QDate(year().toInt(), 5, 31)}});
    }
};

TEST_F(NoteWindow, TheNoteItemsAndTheAccrualsCardAreEnabled) {
    core::setProfileOption(QStringLiteral("UsesCostAccruals"), true);
    core::ParamStore().StationNumber = 1;
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    // The global now points to a local object, so it has to be reset before rights leaves the
    // scope.
    core::setDM(&rights);
    {
        // The inner block destroys the menu while the global rights object is still set; the reset
        // comes only after it.
        core::TfmGlMenu menu;
        menu.show();
        for (const char* item : {"Noty ze sprzedaży", "Noty z zakupu", "Noty z magazynów", "Inne noty SQL"}) {
            // The path is matched by captions, so the ampersands of the shortcut letters belong to
            // the text.
            QAction* a = menu.itemAt({"D&ODATEK", "Doczytywanie not księgowych", QString::fromUtf8(item)});
            ASSERT_NE(a, nullptr) << item;
            EXPECT_TRUE(a->isEnabled()) << item;
        }
        QAction* card = menu.itemAt({"&DANE", "Rozliczenie międzyokresowe kosztów (RMK)"});
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isEnabled());
    }
    core::setDM(nullptr);
}

TEST_F(NoteWindow, FromTheAccrualsCardTheNoteIsShownAtOnceAndRead) {
    // The register number must be in place before the window opens, because the window takes it
    // from this setting and not from the caller. The two rows below lie in the same register 7.
    setGlobal(QStringLiteral("RejFk_RMK"), 7);
    noteRow(55, 7, QStringLiteral("640"), 0, 10000);
    noteRow(55, 7, QStringLiteral("401"), 9000, 0);
    core::g().RegisterKind = QStringLiteral("RMK");
    core::g().PickListQuery = QStringLiteral("NOTA_RMK");
    ledger::TfmDoczytajNote* w = ledger::TfmDoczytajNote::Pokaz();
    ASSERT_NE(w, nullptr);
    // isVisibleTo asks whether the button would show if the window did, so the check does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w->btnStart()->isVisibleTo(w));
    EXPECT_EQ(w->note().recordCount(), 2);
    EXPECT_EQ(w->note().fieldIndex(QStringLiteral("NUMPOFAK")), -1);
    EXPECT_EQ(w->lblWinien()->text().trimmed(), QStringLiteral("90.00"));
    EXPECT_EQ(w->lblMa()->text().trimmed(), QStringLiteral("100.00"));
    // Debit less credit: 90.00 - 100.00 = -10.00. The sign is kept, so a surplus of credits shows
    // as negative.
    EXPECT_EQ(w->lblRoznica()->text().trimmed(), QStringLiteral("-10.00"));
    // The answer is queued first, because the click asks for confirmation before it reads.
    ui().answer(core::Answer::Yes);
    w->btnDoczytajClick();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nota została doczytana")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 7 AND RODZ_REK = 5 AND KOMPUTER = 432")),
              2);
}

TEST_F(NoteWindow, ATypedNotePeriodMustNameAMonth) {
    core::setProfileOption(QStringLiteral("UsesExtendedTradeNotes"), true);
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (10, 'Sprzedaż', 'S')"));
    core::g().RegisterKind = QStringLiteral("S");
    ledger::TfmDoczytajNote* w = ledger::TfmDoczytajNote::Pokaz();
    EXPECT_TRUE(w->edRokMc()->isVisibleTo(w));
    EXPECT_EQ(w->edRokMc()->text(), period(5));
    w->SetRegister(10);
    EXPECT_EQ(w->lblRejestr()->text(), QStringLiteral("Rejestr: 10  Sprzedaż"));
    // One digit for the month makes the period invalid, for example 2024.5 where 2024.05 is
    // required.
    w->edRokMc()->setText(year() + QStringLiteral(".5"));
    EXPECT_FALSE(w->ShowNote());
    ui().answer(core::Answer::Yes);
    w->btnDoczytajClick();
    // ShowNote and the click each give one message. The queued Yes stays unused, since the period
    // is checked before the confirmation is asked.
    EXPECT_EQ(ui().messages().size(), 2);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    w->edRokMc()->setText(period(4));
    // No note rows exist in this test, so true means the period was accepted, not that something
    // was found.
    EXPECT_TRUE(w->ShowNote());
}

TEST_F(NoteWindow, AClosedMonthLeavesOnlyTheSeveralRegistersReading) {
    // The month is closed before the window opens, because the buttons are checked straight after
    // opening with no refresh between.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    core::g().RegisterKind = QStringLiteral("S");
    ledger::TfmDoczytajNote* w = ledger::TfmDoczytajNote::Pokaz();
    EXPECT_FALSE(w->btnDoczytaj()->isVisibleTo(w));
    EXPECT_TRUE(w->BitBtn1()->isVisibleTo(w));
}

} // namespace
} // namespace ledgertest
