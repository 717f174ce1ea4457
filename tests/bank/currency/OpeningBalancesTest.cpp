// The opening tranches of a currency register month and its tranche states.
#include "bank/currency/OpeningBalances.h"
#include "bank/currency/CarryOver.h"
#include "tests/bank/currency/EntryFixture.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace banktest {
namespace {

using core::Answer;
using testsupport::dec;

// Runs bank::OpeningBalances against the database that CurrencyEntryTest prepares, and checks the
// effect of proposing, saving, deleting and carrying over tranches by reading the list back. One
// balances_ object serves a whole test and must have its register selected before use, which SetUp
// does. Rows go from NewTranche through typed() into Save, and listed() then reopens the tranches
// and turns the data set into text. The tranche states are read through that same data set, so
// whichever list was opened last is the one being read.
class OpeningBalancesTest : public CurrencyEntryTest {
protected:
    void SetUp() override {
        CurrencyEntryTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        core::g().DbUserName = QStringLiteral("SYSDBA");
        balances_ = std::make_unique<bank::OpeningBalances>(dm(), zapis());
        ASSERT_TRUE(balances_->SelectRegister(currencyAccount()));
    }
    void TearDown() override {
        // The object was built on dm() and zapis(), so it is released before the base class tears
        // down.
        balances_.reset();
        CurrencyEntryTest::TearDown();
    }
    bank::OpeningBalances& ob() { return *balances_; }
    // The listed tranches as "LP tranche amount PLN".
    QStringList listed() {
        // The list is opened anew on each call, so it shows the rows as they stand after the
        // latest save or delete.
        ob().OpenTranches();
        data::DataSet& ds = ob().dataSet();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(ds.value(QStringLiteral("LP")).toInt())
                       .arg(ds.value(QStringLiteral("NPARTIA")).toInt())
                       .arg(ds.value(QStringLiteral("WART_WALUTA")).toDecimal().rescaled(2).toString(),
                            ds.value(QStringLiteral("WART_PLN")).toDecimal().rescaled(2).toString());
        return out;
    }
    // Takes the row that NewTranche proposes and fills in only the amount, both rates and the PLN
    // value; date, currency, LP and tranche number stay as proposed. 200 at 4.3215 gives 864.30.
    bank::BankRow typed(const bank::BankRow* above, const char* amount, const char* rate) {
        bank::BankRow r = ob().NewTranche(above);
        r.WART_WALUTA = dec(amount).toDecimal();
        r.KURS_BANKU = r.KURS_NBP = dec(rate).toDecimal();
        r.WART_PLN = bank::OpeningBalances::PlnValue(r.WART_WALUTA, r.KURS_BANKU);
        return r;
    }
    std::unique_ptr<bank::OpeningBalances> balances_;
};

TEST_F(OpeningBalancesTest, TheFirstTrancheOfANewAccountStartsEmptyAndLaterOnesFollowTheRowAbove) {
    EXPECT_TRUE(listed().isEmpty());
    bank::BankRow first = ob().NewTranche(nullptr);
    // With no row above there is nothing to copy, so the date and both rates start at their zero
    // values and LP at 1.
    EXPECT_EQ(first.DATA, core::ZeroDate());
    EXPECT_EQ(first.KURS_BANKU, core::Decimal());
    EXPECT_EQ(first.KURS_NBP, core::Decimal());
    EXPECT_EQ(first.LP, 1);
    EXPECT_EQ(first.TYP, bank::TypeOpening);
    EXPECT_EQ(first.NPARTIA, first.NR_PACZKI);
    first.DATA = d(3, 1);
    first.SYM_WAL = QStringLiteral("EUR");
    first.WART_WALUTA = dec("1000").toDecimal();
    first.KURS_BANKU = first.KURS_NBP = dec("4.3215").toDecimal();
    first.WART_PLN = bank::OpeningBalances::PlnValue(first.WART_WALUTA, first.KURS_BANKU);
    EXPECT_EQ(first.WART_PLN.toString(), QStringLiteral("4321.50"));
    ASSERT_TRUE(ob().Save(first, true));
    // typed() sets neither date nor currency, so the values checked next can only come from the
    // row above.
    bank::BankRow second = typed(&first, "200", "4.3215");
    EXPECT_EQ(second.DATA, d(3, 1));
    EXPECT_EQ(second.SYM_WAL, QStringLiteral("EUR"));
    EXPECT_EQ(second.LP, 2);
    EXPECT_NE(second.NPARTIA, first.NPARTIA);
    ASSERT_TRUE(ob().Save(second, true));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("1 %1 1000.00 4321.50").arg(first.NPARTIA),
                                     QStringLiteral("2 %1 200.00 864.30").arg(second.NPARTIA)}));
    // The sums cover both saved rows: 1000 + 200 = 1200.00 and 4321.50 + 864.30 = 5185.80.
    const bank::OpeningTotals t = ob().Totals(false);
    EXPECT_EQ(t.currency.rescaled(2).toString() + u' ' + t.pln.rescaled(2).toString(),
              QStringLiteral("1200.00 5185.80"));
    // A change keeps the row and its LP.
    bank::BankRow changed = *ob().Tranche(static_cast<int>(
        fb::readRow(db(), QStringLiteral("SELECT KLUCZ FROM BANKWAL WHERE LP=2 AND TYP=1"))->at(0).toInt()));
    changed.WART_WALUTA = dec("300").toDecimal();
    changed.WART_PLN = bank::OpeningBalances::PlnValue(changed.WART_WALUTA, changed.KURS_BANKU);
    // The second argument tells a new row (true) from an existing one (false). Here 300 at 4.3215
    // gives 1296.45 under the same LP and tranche number.
    ASSERT_TRUE(ob().Save(changed, false));
    EXPECT_EQ(listed()[1], QStringLiteral("2 %1 300.00 1296.45").arg(second.NPARTIA));
}

TEST_F(OpeningBalancesTest, TheLineIsDrawnAtSaveAndAClosedMonthIsRefused) {
    // Two windows proposed the same LP: the save draws the next free one.
    bank::BankRow a = typed(nullptr, "10", "4.00"), b = typed(nullptr, "20", "4.00");
    EXPECT_EQ(a.LP, 1);
    EXPECT_EQ(b.LP, 1);
    ASSERT_TRUE(ob().Save(a, true));
    ASSERT_TRUE(ob().Save(b, true));
    // Save writes the LP it has drawn back into the row passed to it, so b goes from the proposed
    // 1 to 2.
    EXPECT_EQ(b.LP, 2);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("1 %1 10.00 40.00").arg(a.NPARTIA),
                                     QStringLiteral("2 %1 20.00 80.00").arg(b.NPARTIA)}));

    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    const QStringList before = listed();
    // Earlier messages are dropped so that the count below covers just the three refused calls.
    ui().clear();
    bank::BankRow c = typed(nullptr, "30", "4.00");
    EXPECT_FALSE(ob().Save(c, true));
    a.WART_WALUTA = dec("11").toDecimal();
    a.KLUCZ = static_cast<int>(
        fb::readRow(db(), QStringLiteral("SELECT KLUCZ FROM BANKWAL WHERE TYP=1 AND LP=1"))->at(0).toInt());
    EXPECT_FALSE(ob().Save(a, false));
    // Yes is made ready so that a declined question cannot be the cause of the refusal; the closed
    // month has to be.
    ui().answer(Answer::Yes);
    EXPECT_FALSE(ob().Delete(a.KLUCZ));
    EXPECT_EQ(ui().messages(), QStringList(3, core::ClosedMonthText()));
    EXPECT_EQ(listed(), before);
}

TEST_F(OpeningBalancesTest, ADeletedCarriedTrancheReturnsWithTheNextCarryOver) {
    bank::BankRow february;
    february.ROKMC = period(2);
    february.REJ = kRegister;
    february.ROBR = 1;
    february.TYP = bank::TypeEntry;
    february.NPARTIA = february.NR_PACZKI = 44;
    february.DATA = d(2, 5);
    // Neither WART_PLN nor KURS_BANKU is set on this row, so the 400.00 expected in March comes
    // from 100 at the KURS_NBP of 4.
    february.WART_WALUTA = dec("100").toDecimal();
    february.KURS_NBP = dec("4").toDecimal();
    february.KONTO_WAL = currencyAccount();
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { bank::InsertBankRows(db(), tr, {february}); });
    // The period passed is the month carried from: period(2) gives the opening rows that March
    // lists.
    ASSERT_EQ(bank::CarryOverBalances(zapis(), period(2), kRegister, QStringLiteral("JAN")),
              bank::CarryOverOutcome::Done);
    ASSERT_EQ(listed(), QStringList{QStringLiteral("1 44 100.00 400.00")});
    const int key = static_cast<int>(
        fb::readRow(db(), QStringLiteral("SELECT KLUCZ FROM BANKWAL WHERE TYP=1 AND NPARTIA=44"))
            ->at(0)
            .toInt());
    // Declining makes Delete return false and leaves the row, so the same key can be used again
    // with Yes.
    ui().answer(Answer::No);
    EXPECT_FALSE(ob().Delete(key));
    EXPECT_EQ(listed().size(), 1);
    ui().answer(Answer::Yes);
    EXPECT_TRUE(ob().Delete(key));
    EXPECT_TRUE(listed().isEmpty());
    for (const QString& asked : ui().texts(core::ScriptedInteraction::Kind::Question))
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Czy na pewno skasować?"))) << asked.toStdString();
    // The deletion took only the March opening row. The February entry is still there, so a second
    // run builds tranche 44 again with the same values.
    ASSERT_EQ(bank::CarryOverBalances(zapis(), period(2), kRegister, QStringLiteral("JAN")),
              bank::CarryOverOutcome::Done);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("1 44 100.00 400.00")});
}

TEST_F(OpeningBalancesTest, TheDailyTrancheStatesTakeATypedCondition) {
    // Tranche numbers apart from the packages the entries draw.
    opening(9001, 2, "100", "4.00");
    opening(9002, 2, "50", "4.00");
    bank::CurrencyEntry inflow = entry(bank::Turnover::Inflow, "70", "4.20", 9);
    ASSERT_EQ(save(inflow).outcome, bank::SaveOutcome::Saved);
    // The states are rebuilt from the saved rows before they are read, in a transaction that ends
    // before the queries below.
    fb::inOwnTransaction(
        db(), [&](fb::Transaction& tr) { bank::RebuildTrancheState(db(), tr, period(3), kRegister); });
    // Gives one "day WAL_SP WAL_SK" text for each row, or the single word "refused" when the
    // condition cannot be opened, so that a refusal differs from an empty result.
    const auto days = [&](bool daily, const QString& condition) {
        QStringList out;
        if (!ob().OpenTrancheStates(daily, condition)) return QStringList{QStringLiteral("refused")};
        data::DataSet& ds = ob().dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd")) + u' ' +
                       ds.value(QStringLiteral("WAL_SP")).toDecimal().rescaled(2).toString() + u' ' +
                       ds.value(QStringLiteral("WAL_SK")).toDecimal().rescaled(2).toString();
        return out;
    };
    // The daily form adds up the tranches of a day, 100 + 50 = 150 on the 2nd. The 9th shows only
    // the inflow's own tranche, from 0 to 70, and not the 150 still held in the others.
    EXPECT_EQ(days(true, QString()), QStringList({"02 150.00 150.00", "09 0.00 70.00"}));
    EXPECT_EQ(days(false, QString()), QStringList({"02 100.00 100.00", "02 50.00 50.00", "09 0.00 70.00"}));
    // The condition drops the 9th, whose WAL_SP is 0. It is typed in lower case, while the fields
    // are read in upper case.
    EXPECT_EQ(days(true, QStringLiteral("wal_sp>0")), QStringList({"02 150.00 150.00"}));
    ui().clear();
    // An unknown column makes the call return false with exactly one message, instead of an
    // exception reaching the caller.
    EXPECT_EQ(days(true, QStringLiteral("no_such_column>0")), QStringList{QStringLiteral("refused")});
    EXPECT_EQ(ui().messages().size(), 1);
    // Asked for after the refused condition, the totals of the states still give 150.00: the two
    // openings without the inflow's 70.
    const bank::OpeningTotals t = ob().Totals(true);
    EXPECT_EQ(t.currency.rescaled(2).toString(), QStringLiteral("150.00"));
}

} // namespace
} // namespace banktest
