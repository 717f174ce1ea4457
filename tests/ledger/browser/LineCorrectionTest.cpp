// The correction of a register line: the line and the monthly turnovers of
// its old and new account change together, or not at all.
#include "ledger/browser/LineCorrection.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <functional>

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using ledger::browser::LineCorrection;

// Fixture for corrections of one register line. The tests compare the register's lines and four
// accounts' turnovers before and after, since a correction has to keep the two in step.
class LineCorrectionTest : public BrowserTest {
protected:
    // Two lines of one order on 201-1 and 300; 402 has a turnover of its own.
    void order() {
        // The key of this line is kept, as the tests open the correction by it and also change the
        // row directly through KLUCZ.
        key_ = line({.account = QStringLiteral("201-1"), .debit = 10000, .position = 1});
        line({.account = QStringLiteral("300"), .credit = 10000, .position = 2});
        line({.account = QStringLiteral("402"),
              .debit = 700,
              .position = 3,
              .document = QStringLiteral("PK/2")});
    }
    QStringList turnovers() {
        // An account with no monthly row reads as "-", which differs from a row that has come down
        // to "0.00|0.00". 666 has no row at the start, so a balance left behind by a failed save
        // would show.
        return {turnover(QStringLiteral("201-1")), turnover(QStringLiteral("300")),
                turnover(QStringLiteral("402")), turnover(QStringLiteral("666"))};
    }
    qint64 key_ = 0;
};

// Runs each edit on a fresh order and compares the lines and the turnovers after the save. Lines
// read as position, account, debit and credit, in the order of their positions.
TEST_F(LineCorrectionTest, SavedCorrectionsMoveTheTurnovers) {
    const struct {
        const char* name;
        std::function<void(data::DataSet&)> edit;
        QStringList lines;
        QStringList turnovers; // 201-1, 300, 402, 666
    } cases[] = {
        {"only the account: the whole amount moves",
         [](data::DataSet& fk) { fk.setValue(QStringLiteral("KONTO"), QStringLiteral("402")); },
         {"1|402|100.00|0.00", "2|300|0.00|100.00", "3|402|7.00|0.00"},
         {"0.00|0.00", "0.00|100.00", "107.00|0.00", "-"}},
        {"amounts on the same account: the difference",
         [](data::DataSet& fk) {
             // The debit goes from 100.00 to 80.50 and the credit from 0.00 to 1.25. The account
             // is the same, so its turnover must end at exactly the new amounts.
             fk.setValue(QStringLiteral("KWOTA_WN"), core::Money::fromCents(8050));
             fk.setValue(QStringLiteral("KWOTA_MA"), core::Money::fromCents(125));
         },
         {"1|201-1|80.50|1.25", "2|300|0.00|100.00", "3|402|7.00|0.00"},
         {"80.50|1.25", "0.00|100.00", "7.00|0.00", "-"}},
        {"account and amounts: off the old, on the new",
         [](data::DataSet& fk) {
             // 201-1 loses its old 100.00, not the new 20.00, and 402 goes from 7.00 to 27.00.
             fk.setValue(QStringLiteral("KONTO"), QStringLiteral("402"));
             fk.setValue(QStringLiteral("KWOTA_WN"), core::Money::fromCents(2000));
             // The new position also moves the line to the end of the expected list.
             fk.setValue(QStringLiteral("LP_REJ"), 9);
         },
         {"2|300|0.00|100.00", "3|402|7.00|0.00", "9|402|20.00|0.00"},
         {"0.00|0.00", "0.00|100.00", "27.00|0.00", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, since turnovers add up: with the first case's balances left
        // over, 402 would start the next one at 107.00 instead of 7.00.
        run("DELETE FROM FK_{Y}");
        run("DELETE FROM FKMIES{Y}");
        order();
        LineCorrection correction(*dane_);
        ASSERT_TRUE(correction.Open(key_));
        // Open keeps the account and amounts as they were before the edit. Save needs them to take
        // the old amount off the old account.
        EXPECT_EQ(correction.OldAccount, QStringLiteral("201-1"));
        EXPECT_EQ(correction.OldDebit, core::Money::fromCents(10000));
        c.edit(correction.line());
        EXPECT_TRUE(correction.Save());
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(turnovers(), c.turnovers);
        // A finished save must leave no transaction open.
        EXPECT_FALSE(dane_->IBTRFK().active());
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    }
}

// Each block tries a correction that must not take effect, then compares the lines and turnovers
// with the state taken at the start. The blocks share one order, so each has to leave it as it
// found it.
TEST_F(LineCorrectionTest, CancelledFailedAndRefusedCorrectionsChangeNothing) {
    order();
    const QStringList before = lines();
    const QStringList balances = turnovers();
    // Changes the account and the amount together, so a partial save would show in the lines as
    // well as in the balances. 666 has no monthly row yet, so saving has to create one.
    const auto toNewAccount = [](data::DataSet& fk) {
        fk.setValue(QStringLiteral("KONTO"), QStringLiteral("666"));
        fk.setValue(QStringLiteral("KWOTA_WN"), core::Money::fromCents(1));
    };
    {
        SCOPED_TRACE("cancelled");
        LineCorrection correction(*dane_);
        ASSERT_TRUE(correction.Open(key_));
        toNewAccount(correction.line());
        correction.Cancel();
        // Cancel has to end the transaction too, not just drop the edit.
        EXPECT_FALSE(dane_->IBTRFK().active());
    }
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(turnovers(), balances);
    {
        // The new account's balance row cannot be written: the old account's
        // turnover was already lowered and the line written in the same transaction.
        SCOPED_TRACE("failing");
        failOnNewBalanceOf(QStringLiteral("666"));
        LineCorrection correction(*dane_);
        ASSERT_TRUE(correction.Open(key_));
        toNewAccount(correction.line());
        EXPECT_FALSE(correction.Save());
        ASSERT_EQ(ui().messages().size(), 1);
        // The database's own error text reaches the user, in a single message.
        EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("awaria testowa")));
        EXPECT_FALSE(dane_->IBTRFK().active());
    }
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(turnovers(), balances);
    {
        // Posted by another workstation while the dialog was open.
        SCOPED_TRACE("posted meanwhile");
        ui().clear();
        LineCorrection correction(*dane_);
        ASSERT_TRUE(correction.Open(key_));
        correction.line().setValue(QStringLiteral("KWOTA_WN"), core::Money::fromCents(1));
        // The mark is set after Open has succeeded, so only a fresh check during Save can notice
        // it.
        fb::execute(dm().IBDatabaseZORV(), y("UPDATE FK_{Y} SET KSIEGOWANE='T' WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key_}});
        EXPECT_FALSE(correction.Save());
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")});
        // Takes the mark off again. Otherwise the next block would meet a posted line instead of a
        // closed month.
        fb::execute(dm().IBDatabaseZORV(), y("UPDATE FK_{Y} SET KSIEGOWANE=NULL WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key_}});
    }
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(turnovers(), balances);
    {
        // A month closed in ENDMCAFK: refused when the dialog would open, and
        // at the save when it was closed while the dialog was open.
        SCOPED_TRACE("closed month");
        ui().clear();
        LineCorrection open(*dane_);
        // Opened while the month is still open, so the refusal has to come from Save.
        ASSERT_TRUE(open.Open(key_));
        toNewAccount(open.line());
        closeMay();
        EXPECT_FALSE(open.Save());
        LineCorrection later(*dane_);
        EXPECT_FALSE(later.Open(key_));
        // One text comes from the refused Save and one from the refused Open.
        EXPECT_EQ(ui().messages(), (QStringList{core::ClosedMonthText(), core::ClosedMonthText()}));
        EXPECT_FALSE(dane_->IBTRFK().active());
    }
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(turnovers(), balances);
}

} // namespace
} // namespace browsertest
