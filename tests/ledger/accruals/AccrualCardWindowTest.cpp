// The accruals card: a new item typed in its dialog is followed at once by
// the dialog of its first split; a carried daily-rate row is refused for
// correction with the month of its entry; the write-off runs from the card.
#include "core/globals/Globals.h"
#include "ledger/windows/fRmkKart.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/accruals/AccrualsFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

class AccrualCard : public AccrualsTest {
protected:
    // The window goes first, before the fixture's own teardown, and this also runs when an ASSERT
    // has left the test body early. No test then starts with a card still open from the one
    // before.
    void TearDown() override {
        delete ledger::TfmRmkKart::instance();
        AccrualsTest::TearDown();
    }
};

TEST_F(AccrualCard, ANewItemIsFollowedByItsFirstSplit) {
    ledger::TfmRmkKart* w = ledger::TfmRmkKart::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->items().recordCount(), 0);
    const int y = year().toInt();
    // Both dialog answers are queued before the click, because the click runs the dialogs modally.
    // They are used in the order queued, the item and then the split. The static_cast relies on
    // that order, as it does not check the dialog's type.
    ui().answerModal([y](QDialog& d) {
        auto& item = static_cast<ledger::TfmWprRmk1Poz&>(d);
        EXPECT_EQ(item.cbStrona()->currentText(), QStringLiteral("MA"));
        item.edNrDok()->setText(QStringLiteral("FA/5"));
        item.edOd()->setDate(QDate(y, 5, 1));
        item.edDo()->setDate(QDate(y, 5, 31));
        item.edWartosc()->setText(QStringLiteral("310,00"));
        item.edWartoscObecna()->setText(QStringLiteral("310.00"));
        item.edKonto()->setText(QStringLiteral("640"));
        item.btnZapamietajClick();
        return item.result();
    });
    ui().answerModal([](QDialog& d) {
        auto& split = static_cast<ledger::TfmWprRmk1Dekr&>(d);
        EXPECT_EQ(split.cbStrona()->currentText(), QStringLiteral("WN"));
        EXPECT_EQ(split.edProcent()->text(), QStringLiteral("100"));
        split.edKonto()->setText(QStringLiteral("401"));
        split.btnZapamietajClick();
        return split.result();
    });
    w->btnNowyClick();
    EXPECT_EQ(ui().messages(), QStringList());
    ASSERT_EQ(w->items().recordCount(), 1);
    EXPECT_EQ(w->items().value(QStringLiteral("NR_FAKTURY")).toString().trimmed(), QStringLiteral("FA/5"));
    // Both end days count: 1 to 31 May gives 31 days.
    EXPECT_EQ(w->items().value(QStringLiteral("ILE_DNI")).toInt(), 31);
    EXPECT_EQ(w->splits().recordCount(), 1);

    // The register has to be set before the calculation, which is refused while it is 0. The item
    // lies within one month, so all 310.00 is written off and its single 100 percent split gets
    // the same sum.
    setGlobal(QStringLiteral("RejFk_RMK"), 7);
    ui().answer(core::Answer::Yes);
    w->btnObliczClick();
    EXPECT_EQ(w->items().value(QStringLiteral("POTRACENIE")).toMoney(), zl(31000));
    EXPECT_EQ(w->splits().value(QStringLiteral("KWOTA")).toMoney(), zl(31000));
}

TEST_F(AccrualCard, ACarriedDailyRateRowNamesTheMonthOfItsEntry) {
    const int y = year().toInt();
    enter(period(4), QDate(y, 4, 1), QDate(y, 12, 31), 10000, 10000);
    carry(period(4));
    ledger::TfmRmkKart* w = ledger::TfmRmkKart::Pokaz();
    ASSERT_EQ(w->items().recordCount(), 1);
    // Carrying leaves its own messages, so they are cleared and the comparison below sees just the
    // refusal.
    ui().clear();
    w->btnPoprawClick();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Ten wpis powstał w m-cu:") + period(4) +
                                           QStringLiteral("\rtam też może być poprawiony")});
    // The refusal has to come before the dialog: no modal may have been opened.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
}

} // namespace
} // namespace ledgertest
