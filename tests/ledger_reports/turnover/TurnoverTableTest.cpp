// The turnover-and-balance rows of TEMP_WYDRFK1: the year's opening balance,
// the month's carried amounts and turnovers, merged settlement accounts, the
// account selections (range, masks, typed conditions, registers) and the
// rows of two logins.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/turnover/StatementFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace statementtest;
using ledger_reports::AccountScope;
using ledger_reports::PrepareTurnoverTable;
using ledger_reports::StatementChoices;

// Checks the rows that PrepareTurnoverTable leaves in TEMP_WYDRFK1 against ledger data built
// inside the tests. A test writes ledger lines, monthly balances and chart names through the
// fixture, runs the statement for a month and a mode, and compares the chosen columns as text
// joined with "|". Amounts go in as cents and come back with two decimals, so 100000 reads as
// 1000.00. Mode 2 lists accounts in full, except settlement accounts folded together, while modes
// 1 and 3 group them by three characters. The data must be in place before the run, because the
// table holds that run's result.
class TurnoverTable : public StatementTest {
protected:
    // The statement of May with the settlement accounts together or apart.
    bool prepared(int mode, bool together) {
        // Only the settlement switch is set; scope, registers and the opening switch keep their
        // defaults. Two calls in the same mode therefore differ by the folding alone.
        StatementChoices choices;
        choices.settlementsTogether = together;
        return PrepareTurnoverTable(dm(), choices, mode, at(5));
    }
};

// Expected rows list their values in this order. KONTO has to stay first, because the folding test
// cuts the first seven characters, "KONTO, ", off this text to put NAZWA after the account.
const QString kAll =
    QStringLiteral("KONTO, BO_Y_WN, BO_Y_MA, XBO_Y_WN, XBO_Y_MA, BO_WN, BO_MA, KWOTA_WN, KWOTA_MA, "
                   "OBROTY_WN, OBROTY_MA, STK_WN, STK_MA, TYP");

// Pins down how the columns depend on each other. OBROTY is BO plus KWOTA less XBO_Y on the same
// side, and STK nets BO plus KWOTA. For 130 this gives 650.00 + 40.00 - 500.00 = 190.00 on WN,
// 20.00 + 90.00 - 0.00 = 110.00 on MA, and 690.00 - 110.00 = 580.00 in STK_WN.
TEST_F(TurnoverTable, OpeningBalanceOfTheYearAndTheMonth) {
    // Opening amounts in January (register 0), nothing in May for 100.
    line(1, 0, QStringLiteral("100"), 100000, 0);
    // A second opening line on the other side tells the two opening pairs apart: BO_Y nets them to
    // 600.00, while XBO_Y keeps 1000.00 and 400.00 as posted.
    line(1, 0, QStringLiteral("100"), 0, 40000);
    balance(QStringLiteral("100"), 1);
    // 130: opening 500.00, carried into May 650.00 / 20.00, May's turnovers 40.00 / 90.00.
    line(1, 0, QStringLiteral("130"), 50000, 0);
    // In a month after January, register 0 feeds BO_WN and BO_MA; the line in register 7 below
    // goes to KWOTA.
    line(5, 0, QStringLiteral("130"), 65000, 2000);
    line(5, 7, QStringLiteral("130"), 4000, 9000);
    balance(QStringLiteral("130"), 1);
    balance(QStringLiteral("130"), 5);

    // Account 100 has no lines in May and still gets a row from the year's opening balance. Its
    // OBROTY turn negative, 0.00 - 1000.00 and 0.00 - 400.00, because nothing was carried into
    // May.
    ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, 2, at(5)));
    EXPECT_EQ(
        rows(kAll),
        (QStringList{"100|600.00|0.00|1000.00|400.00|0.00|0.00|0.00|0.00|-1000.00|-400.00|0.00|0.00|B",
                     "130|500.00|0.00|500.00|0.00|650.00|20.00|40.00|90.00|190.00|110.00|580.00|0.00|B"}));
    // The numbering in KLUCZYK starts at 2, not 1, and follows the order of the accounts.
    EXPECT_EQ(rows(QStringLiteral("KLUCZYK, NAZWA")), (QStringList{"2|Konto 100", "3|Konto 130"}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

// Without the opening balance OBROTY_WN is 500.00 + 100.00 - 500.00 = 100.00; with it nothing is
// taken off and it is 600.00. The closing balance does not depend on the choice: 500.00 + 100.00 -
// 30.00 = 570.00 both times.
TEST_F(TurnoverTable, TurnoversFromTheYearStartInTheFirstMonthWithAndWithoutTheOpeningBalance) {
    line(1, 0, QStringLiteral("300"), 50000, 0);
    line(1, 7, QStringLiteral("300"), 10000, 3000);
    balance(QStringLiteral("300"), 1);
    for (const bool included : {false, true}) {
        StatementChoices c;
        c.openingInTurnovers = included;
        ASSERT_TRUE(PrepareTurnoverTable(dm(), c, 2, at(1)));
        // In the first month the carried amounts are the opening balance itself.
        EXPECT_EQ(rows(kAll),
                  QStringList{QStringLiteral("300|500.00|0.00|500.00|0.00|500.00|0.00|100.00|30.00|") +
                              (included ? "600.00|30.00" : "100.00|30.00") + "|570.00|0.00|B"})
            << included;
    }
}

// Folded settlement accounts keep both sides in STK: 300.00 and 100.00 stand next to each other in
// row 201 and are not netted to 200.00.
TEST_F(TurnoverTable, SettlementAccountsTogetherOrApart) {
    for (const QString& a : {QStringLiteral("201-00001"), QStringLiteral("201-00002")})
        balance(a, 5, QStringLiteral("R"));
    line(5, 7, QStringLiteral("201-00001"), 30000, 0);
    line(5, 7, QStringLiteral("201-00002"), 0, 10000);
    // The folded row stands for several accounts, so its name comes from this chart row and not
    // from the monthly balances of 201-00001 or 201-00002.
    chart(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
    const struct {
        bool together;
        QStringList rows;
    } cases[] = {
        {true, {"201|Rozrachunki z odbiorcami|300.00|100.00|R"}},
        {false, {"201-00001|Konto 201-00001|300.00|0.00|R", "201-00002|Konto 201-00002|0.00|100.00|R"}},
    };
    // Both cases run on the same ledger data, so the second run must also clear the first one's
    // row: no 201 may remain once the accounts are listed apart.
    for (const auto& c : cases) {
        ASSERT_TRUE(prepared(2, c.together));
        EXPECT_EQ(rows(QStringLiteral("KONTO, NAZWA, STK_WN, STK_MA, TYP")), c.rows) << c.together;
    }
}

// A row gets its kind from the first contribution met, and the year's opening balance is met
// before the month. That is why 222-02 is "B" from January, while 222-01, which appears only in
// May, is "R" by its number.
TEST_F(TurnoverTable, NamesAndKindsComeFromTheFirstContribution) {
    // Met first in the opening balance (January, register 0) or only in May.
    const auto opening = [&](const QString& a) { line(1, 0, a, 100, 0); };
    // The amounts are the same throughout and play no part; what matters is whether a line comes
    // from the opening balance or from the month.
    const auto month = [&](const QString& a) { line(5, 7, a, 100, 0); };
    // Of kind "R" by its monthly balances only.
    balance(QStringLiteral("240-01"), 1, QStringLiteral("R"));
    // With "R" in both months the order of the contributions cannot change the kind. This test
    // adds no TKR row for 240, and 240-01 keeps its full number even with settlements together;
    // the folding test adds one and gets 240.
    balance(QStringLiteral("240-01"), 5, QStringLiteral("R"));
    opening(QStringLiteral("240-01"));
    month(QStringLiteral("240-01"));
    // Settlements by their number ("20"; "222" only in the month).
    balance(QStringLiteral("205-01"), 5);
    month(QStringLiteral("205-01"));
    balance(QStringLiteral("206-01"), 1);
    opening(QStringLiteral("206-01"));
    balance(QStringLiteral("222-01"), 5);
    month(QStringLiteral("222-01"));
    balance(QStringLiteral("222-02"), 1);
    opening(QStringLiteral("222-02"));
    // A monthly balance without a name, and no monthly balance at all.
    balance(QStringLiteral("300"), 1);
    // The name is blanked after the balance is written, because balance() fills in one of the form
    // "Konto 300". With the blank the chart's name is used instead.
    exec(QStringLiteral("UPDATE FKMIES") + year() + QStringLiteral(" SET NAZWA = '' WHERE KONTO = '300'"));
    opening(QStringLiteral("300"));
    // 310 has neither a monthly balance nor a chart row. Its kind is "X", and its name is its own
    // number in mode 2 but blank in mode 3.
    opening(QStringLiteral("310"));
    month(QStringLiteral("320"));
    chart(QStringLiteral("206-01"), QStringLiteral("Odbiorca 206"));
    // The key ending in a dash serves the group: mode 3 finds no chart row "206" and takes the
    // name of "206-", while mode 2 with settlements together finds "206-01" itself.
    chart(QStringLiteral("206-"), QStringLiteral("Rozrachunki 206"));
    chart(QStringLiteral("300"), QStringLiteral("Materiały"));
    chart(QStringLiteral("320"), QStringLiteral("Towary"));
    const struct {
        int mode;
        bool together;
        QStringList rows;
    } cases[] = {
        // Settlement rows take the chart's name, or none.
        {2,
         true,
         {"205-01||R", "206-01|Odbiorca 206|R", "222-01||R", "222-02|Konto 222-02|B", "240-01||R",
          "300|Materiały|B", "310|310|X", "320|Towary|X"}},
        {2,
         false,
         {"205-01|Konto 205-01|R", "206-01|Konto 206-01|R", "222-01|Konto 222-01|R", "222-02|Konto 222-02|B",
          "240-01|Konto 240-01|R", "300|Materiały|B", "310|310|X", "320|Towary|X"}},
        // "222" is met first in the opening balance of 222-02.
        {3,
         true,
         {"205||R", "206|Rozrachunki 206|R", "222||B", "240||R", "300|Materiały|B", "310||X",
          "320|Towary|X"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(prepared(c.mode, c.together));
        EXPECT_EQ(rows(QStringLiteral("KONTO, NAZWA, TYP")), c.rows) << c.mode << c.together;
    }
}

// Amounts are summed over the group first and netted afterwards: 401 shows 100.00 and 25.00 in
// KWOTA and 75.00 in STK_WN. 402 is a group of its own, and its name is blank because a group
// looks in the chart and not in the monthly balance.
TEST_F(TurnoverTable, SyntheticStatementsGroupByTheFirstThreeCharacters) {
    for (const QString& a : {QStringLiteral("401-01"), QStringLiteral("401-02"), QStringLiteral("402")})
        balance(a, 5);
    line(5, 7, QStringLiteral("401-01"), 10000, 0);
    line(5, 7, QStringLiteral("401-02"), 0, 2500);
    line(5, 7, QStringLiteral("402"), 1000, 0);
    chart(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"));
    // Modes 1 and 3 must give the same rows for this data, so they share one expectation.
    for (const int mode : {1, 3}) {
        ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, mode, at(5)));
        EXPECT_EQ(
            rows(QStringLiteral("KONTO, NAZWA, KWOTA_WN, KWOTA_MA, STK_WN, STK_MA")),
            (QStringList{"401|Zużycie materiałów|100.00|25.00|75.00|0.00", "402||10.00|0.00|10.00|0.00"}))
            << mode;
    }
}

// BO_Y of group 401 is netted, 100.00 - 30.00 = 70.00, but OBROTY works from the amounts before
// netting: 20.00 - 100.00 = -80.00 on WN and 0.00 - 30.00 = -30.00 on MA.
TEST_F(TurnoverTable, SyntheticRowsNetTheOpeningBalanceAndKeysFollowTheAccounts) {
    // Opening balances of two analytical accounts of 401 on opposite sides;
    // 100 has only the month. Rows are keyed in the order of the accounts.
    for (const QString& a : {QStringLiteral("401-01"), QStringLiteral("401-02")})
        balance(a, 1);
    balance(QStringLiteral("401-01"), 5);
    // 100 has no opening balance, so it is met after the accounts of 401, and yet it must get key
    // 2. Keys given out in the order of meeting would fail here.
    balance(QStringLiteral("100"), 5);
    line(1, 0, QStringLiteral("401-01"), 10000, 0);
    line(1, 0, QStringLiteral("401-02"), 0, 3000);
    line(5, 7, QStringLiteral("401-01"), 2000, 0);
    line(5, 7, QStringLiteral("100"), 500, 0);
    // No chart row "401": a synthetic row of the opening balance takes the name of "401-".
    chart(QStringLiteral("401-"), QStringLiteral("Zużycie materiałów"));
    const QStringList synthetic{"100|2||0.00|0.00|5.00|0.00|5.00|0.00",
                                "401|3|Zużycie materiałów|70.00|0.00|-80.00|-30.00|20.00|0.00"};
    // In mode 2 the two accounts are not set against each other: 401-01 keeps 100.00 on WN, 401-02
    // keeps 30.00 on MA, and the keys run on to 4.
    const struct {
        int mode;
        QStringList rows;
    } cases[] = {
        {1, synthetic},
        {3, synthetic},
        {2,
         {"100|2|Konto 100|0.00|0.00|5.00|0.00|5.00|0.00",
          "401-01|3|Konto 401-01|100.00|0.00|-80.00|0.00|20.00|0.00",
          "401-02|4|Konto 401-02|0.00|30.00|0.00|-30.00|0.00|0.00"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, c.mode, at(5)));
        EXPECT_EQ(rows(QStringLiteral(
                      "KONTO, KLUCZYK, NAZWA, BO_Y_WN, BO_Y_MA, OBROTY_WN, OBROTY_MA, STK_WN, STK_MA")),
                  c.rows)
            << c.mode;
    }
}

// Bounds are compared as text and not as prefixes. "900" sorts after "9", so the range from 0 to 9
// loses it, and "300" drops out of the range from 2 to 3 in the same way.
TEST_F(TurnoverTable, AccountRangesCompareAsTextAndBindWhatIsTyped) {
    for (const QString& a :
         {QStringLiteral("100"), QStringLiteral("201"), QStringLiteral("300"), QStringLiteral("900")}) {
        balance(a, 5);
        line(5, 7, a, 1000, 0);
    }
    const struct {
        QString from, to;
        QStringList accounts;
    } cases[] = {
        {"0", "9", {"100", "201", "300"}},
        // A quote in a bound selects by the text only.
        {"2' OR '1'='1", "9", {"201", "300"}},
        {"2", "3", {"201"}},
    };
    for (const auto& c : cases) {
        StatementChoices choices;
        choices.scope = AccountScope::Range;
        choices.fromAccount = c.from;
        choices.toAccount = c.to;
        ASSERT_TRUE(PrepareTurnoverTable(dm(), choices, 2, at(5)))
            << ui().messages().join(u'|').toStdString();
        // In the case with the quote, the absence of 100 shows that the OR inside the bound was
        // compared as text and not run as a condition.
        EXPECT_EQ(rows(QStringLiteral("KONTO")), c.accounts) << c.from.toStdString();
    }
}

// In a mask "?" stands for one character and "%" for any run of them, and "13?" also takes the
// longer 131-01. The lines add up, so an account needs to match just one. "1?0" leaves out 131-01,
// whose third character is 1.
TEST_F(TurnoverTable, MasksChosenAccountsAndTypedConditions) {
    for (const QString& a :
         {QStringLiteral("100"), QStringLiteral("130"), QStringLiteral("131-01"), QStringLiteral("201")}) {
        balance(a, 5);
        line(5, 7, a, 1000, 0);
    }
    // This name is there for the typed condition, whose subquery finds account 201 by it.
    chart(QStringLiteral("201"), QStringLiteral("Odbiorcy"));
    // A typed SQL condition may stand beside a plain mask in the same list. In the last case the
    // chosen "201 " still finds 201 despite its trailing space.
    const struct {
        AccountScope scope;
        QStringList values;
        QStringList accounts;
    } cases[] = {
        {AccountScope::Masks, {"13?", "20%"}, {"130", "131-01", "201"}},
        {AccountScope::Masks, {"1?0"}, {"100", "130"}},
        {AccountScope::Masks,
         {"KONTO IN (SELECT KONTO FROM KONTA" + year() + " WHERE NAZWA = 'Odbiorcy')", "100"},
         {"100", "201"}},
        {AccountScope::Chosen, {"130", "201 "}, {"130", "201"}},
    };
    for (const auto& c : cases) {
        StatementChoices choices;
        // The conditional expression yields one of the two lists itself, so the assignment below
        // fills that list inside choices and leaves the other empty.
        choices.scope = c.scope;
        (c.scope == AccountScope::Masks ? choices.maskLines : choices.chosenAccounts) = c.values;
        ASSERT_TRUE(PrepareTurnoverTable(dm(), choices, 2, at(5)))
            << ui().messages().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("KONTO")), c.accounts) << c.values.join(u',').toStdString();
    }
}

// A refused run has to return false, give one message and leave the work table alone. The
// successful run comes first so that there are rows to lose.
TEST_F(TurnoverTable, RefusalsLeaveThePreviousRows) {
    balance(QStringLiteral("100"), 5);
    line(5, 7, QStringLiteral("100"), 1000, 0);
    ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, 2, at(5)));

    // No mask at all: refused before anything runs.
    StatementChoices empty;
    empty.scope = AccountScope::Masks;
    // MaskLines drops blank lines, so this text gives an empty list and not a mask made of a
    // space.
    empty.maskLines = ledger_reports::MaskLines(QStringLiteral(" \n\n"));
    EXPECT_FALSE(PrepareTurnoverTable(dm(), empty, 2, at(5)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano żadnego konta")});
    EXPECT_EQ(rows(QStringLiteral("KONTO")), QStringList{"100"});

    // A typed condition that writes is refused by the read-only transaction
    // and its whole text is in the change log.
    exec(QStringLiteral("CREATE TABLE T_SLAD (X INTEGER)"));
    // The procedure returns 100, the account already in the table, so the rows alone could not
    // tell a completed run from a refused one. The return value and the count in T_SLAD do.
    exec(QStringLiteral("CREATE PROCEDURE P_PISZE RETURNS (KONTO VARCHAR(20)) AS BEGIN "
                        "INSERT INTO T_SLAD (X) VALUES (1); KONTO = '100'; SUSPEND; END"));
    QString typed = QStringLiteral("KONTO IN (SELECT KONTO FROM P_PISZE)");
    // Lengthens the condition to at least 160 characters. Each piece carries the length reached so
    // far, so no two are alike and a lost or misplaced part would show in the log. The letters
    // outside ASCII must survive as well.
    while (typed.size() < 160)
        typed += QStringLiteral(" AND KONTO <> 'ąę%1'").arg(typed.size());
    // Drops the message of the first refusal, since exactly one is expected from the second.
    ui().clear();
    StatementChoices writing;
    writing.scope = AccountScope::Masks;
    writing.maskLines = {typed};
    EXPECT_FALSE(PrepareTurnoverTable(dm(), writing, 2, at(5)));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_PISZE")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_SLAD")).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("KONTO")), QStringList{"100"});
    // Joins OPIS over the matching rows in order of time, so a condition spread over several log
    // rows is still found whole.
    QString logged;
    for (const fb::Value& v : fb::readColumn(
             dm().IBDatabaseZORV(), QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = 'OBROTY_SALDA' "
                                                   "ORDER BY KIEDY")))
        logged += v.toString();
    EXPECT_TRUE(logged.contains(typed)) << logged.toStdString();
}

// With registers chosen, the opening and carried columns are zero and OBROTY equals KWOTA. STK_WN
// is 100.00 - 40.00 = 60.00; the 500.00 of January and the 700.00 carried into May do not enter
// it.
TEST_F(TurnoverTable, ChosenRegistersLeaveOutTheOpeningAndCarriedAmounts) {
    balance(QStringLiteral("300"), 1);
    balance(QStringLiteral("300"), 5);
    line(1, 0, QStringLiteral("300"), 50000, 0);
    line(5, 0, QStringLiteral("300"), 70000, 0);
    line(5, 7, QStringLiteral("300"), 10000, 0);
    line(5, 8, QStringLiteral("300"), 0, 4000);
    // Register 9 is not among the chosen ones; if it were let in, its 999.00 would show at once in
    // KWOTA_WN.
    line(5, 9, QStringLiteral("300"), 99900, 0);
    StatementChoices c;
    c.chosenRegisters = {7, 8};
    ASSERT_TRUE(PrepareTurnoverTable(dm(), c, 2, at(5)));
    EXPECT_EQ(rows(kAll),
              QStringList{"300|0.00|0.00|0.00|0.00|0.00|0.00|100.00|40.00|100.00|40.00|60.00|0.00|B"});
}

// The second argument of at() is the login number, stored in KOMPUTER. The logins use different
// selections, one account against two, so a mix-up would change the lists.
TEST_F(TurnoverTable, EachLoginKeepsItsOwnRows) {
    for (const QString& a : {QStringLiteral("100"), QStringLiteral("200")}) {
        balance(a, 5);
        line(5, 7, a, 1000, 0);
    }
    StatementChoices first;
    first.scope = AccountScope::Chosen;
    first.chosenAccounts = {QStringLiteral("100")};
    ASSERT_TRUE(PrepareTurnoverTable(dm(), first, 2, at(5, 7)));
    // A second login of the same user, on a connection of its own.
    std::unique_ptr<fb::Database> other = secondConnection();
    // PrepareTurnoverTable works through dm() and so on the first connection. For the second one
    // the test takes the block's text and parameters and runs them itself.
    const ledger_reports::Block block = ledger_reports::TurnoverBlock({}, 2, at(5, 8));
    fb::inOwnTransaction(*other, [&](fb::Transaction& tr) {
        fb::Query q(*other, tr);
        // The values are bound by position, in the order of block.params, so the query must not
        // look for parameter names in the text. This is set before the text is given.
        q.setParamCheck(false);
        q.setSql(block.sql);
        for (int i = 0; i < block.params.size(); ++i)
            q.setParam(i, block.params[i]);
        q.execute();
    });
    // Runs the first login again after the other has written, so that clearing its own earlier
    // rows could do harm to the other's if they were shared.
    ASSERT_TRUE(PrepareTurnoverTable(dm(), first, 2, at(5, 7)));
    EXPECT_EQ(rows(QStringLiteral("KONTO"), 7), QStringList{"100"});
    // The rows live with the connection that wrote them: the other login
    // keeps its own, and neither sees the other's.
    EXPECT_EQ(datatest::queryRows(*other, QStringLiteral("SELECT KONTO FROM TEMP_WYDRFK1 WHERE KOMPUTER = 8 "
                                                         "ORDER BY KONTO")),
              (QStringList{"100", "200"}));
    EXPECT_TRUE(rows(QStringLiteral("KONTO"), 8).isEmpty());
    EXPECT_TRUE(
        datatest::queryRows(*other, QStringLiteral("SELECT KONTO FROM TEMP_WYDRFK1 WHERE KOMPUTER = 7"))
            .isEmpty());
}

} // namespace

namespace {

// Record versions the engine removed for this connection so far.
qint64 expungedByThisConnection(core::TdmBazaFB& dm) {
    // Firebird keeps one snapshot of the monitoring tables for the life of a transaction, so two
    // calls can differ only if each reads in a new one. An expunge removes a deleted record with
    // all its versions, a purge removes old versions of a live record.
    return fb::readRow(
               dm.IBDatabaseZORV(),
               QStringLiteral("select r.MON$RECORD_EXPUNGES + r.MON$RECORD_PURGES from MON$ATTACHMENTS a "
                              "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                              "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        ->at(0)
        .toInt();
}

TEST_F(TurnoverTable, ARunLetsTheEngineCollectTheWorkRowsOfTheRunBefore) {
    // The work table belongs to the connection, which collects its deleted
    // rows only behind the oldest transaction it keeps: a session that kept
    // its read transaction from login on would pile up every run's rows.
    line(1, 0, QStringLiteral("100"), 100000, 0);
    line(1, 0, QStringLiteral("130"), 50000, 0);
    balance(QStringLiteral("100"), 1);
    balance(QStringLiteral("130"), 1);
    ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, 2, at(1)));
    // The counter runs for the whole life of the connection, so its value after the first run is
    // the base to compare with.
    const qint64 before = expungedByThisConnection(dm());
    // Each repeated run replaces the rows of the one before and leaves deleted ones behind. The
    // test asks only that the counter grows, because the moment of collection is up to the engine.
    for (int run = 0; run < 3; ++run)
        ASSERT_TRUE(PrepareTurnoverTable(dm(), {}, 2, at(1)));
    EXPECT_GT(expungedByThisConnection(dm()), before);
    EXPECT_EQ(rows(QStringLiteral("KONTO")), (QStringList{"100", "130"}));
}

} // namespace

// Traces one group through folded and unfolded rows. Folded, 240 has KWOTA_MA 25.00 + 120.00 =
// 145.00, and OBROTY_WN 7.00 - 100.00 = -93.00. Its opening sides, 100.00 and 40.00, are not
// netted.
TEST_F(TurnoverTable, FoldedSettlementsAmongTheirOwnRowsOfOneGroup) {
    // Within 240: the synthetic account itself, settlement accounts folded
    // through TKR on either side of an ordinary one, and one that is a
    // settlement account only in January; 201 has its opening balance on an
    // account met after one that has only the month.
    exec(QStringLiteral("INSERT INTO TKR (KONTO) VALUES ('240-99')"));
    // 240 is an ordinary account by its balance and has a "B" row when settlements are apart.
    // Together, it shares row 240 with the folded accounts, and that row is "R".
    balance(QStringLiteral("240"), 5);
    line(5, 7, QStringLiteral("240"), 700, 0);
    for (const QString& a : {QStringLiteral("240-01"), QStringLiteral("240-03")}) {
        balance(a, 1, QStringLiteral("R"));
        balance(a, 5, QStringLiteral("R"));
    }
    line(1, 0, QStringLiteral("240-01"), 10000, 0);
    line(5, 7, QStringLiteral("240-01"), 0, 2500);
    balance(QStringLiteral("240-02"), 5);
    line(5, 0, QStringLiteral("240-02"), 300, 0);
    line(5, 7, QStringLiteral("240-02"), 0, 800);
    line(5, 7, QStringLiteral("240-03"), 0, 12000);
    // This account changes kind during the year. Together, its opening 40.00 goes to row 240 and
    // May's 9.00 stays under 240-04. Apart, both meet in one "R" row, where the 9.00 is in
    // KWOTA_WN but not in STK_WN.
    balance(QStringLiteral("240-04"), 1, QStringLiteral("R"));
    balance(QStringLiteral("240-04"), 5);
    line(1, 0, QStringLiteral("240-04"), 0, 4000);
    line(5, 7, QStringLiteral("240-04"), 900, 0);
    balance(QStringLiteral("201-01"), 5, QStringLiteral("R"));
    line(5, 7, QStringLiteral("201-01"), 1500, 0);
    balance(QStringLiteral("201-02"), 1, QStringLiteral("R"));
    balance(QStringLiteral("201-02"), 5, QStringLiteral("R"));
    line(1, 0, QStringLiteral("201-02"), 0, 6000);
    line(5, 7, QStringLiteral("201-02"), 0, 500);
    chart(QStringLiteral("240"), QStringLiteral("Rozrachunki różne"));
    chart(QStringLiteral("201"), QStringLiteral("Odbiorcy"));
    // STK of an "R" row here adds up the month's settlement accounts alone: 25.00 + 120.00 =
    // 145.00 for 240. Ordinary amounts stay in KWOTA, which in mode 1 is 7.00 + 9.00 = 16.00 on WN
    // and 25.00 + 8.00 + 120.00 = 153.00 on MA.
    const struct {
        int mode;
        bool together;
        QStringList rows;
    } cases[] = {
        {2,
         true,
         {"201|Odbiorcy|0.00|60.00|0.00|60.00|0.00|0.00|15.00|5.00|15.00|-55.00|15.00|5.00|R",
          "240|Rozrachunki różne|100.00|40.00|100.00|40.00|0.00|0.00|7.00|145.00|-93.00|105.00|0.00|145.00|R",
          "240-02|Konto 240-02|0.00|0.00|0.00|0.00|3.00|0.00|0.00|8.00|3.00|8.00|0.00|5.00|B",
          "240-04|Konto 240-04|0.00|0.00|0.00|0.00|0.00|0.00|9.00|0.00|9.00|0.00|9.00|0.00|B"}},
        {2,
         false,
         {"201-01|Konto 201-01|0.00|0.00|0.00|0.00|0.00|0.00|15.00|0.00|15.00|0.00|15.00|0.00|R",
          "201-02|Konto 201-02|0.00|60.00|0.00|60.00|0.00|0.00|0.00|5.00|0.00|-55.00|0.00|5.00|R",
          "240|Konto 240|0.00|0.00|0.00|0.00|0.00|0.00|7.00|0.00|7.00|0.00|7.00|0.00|B",
          "240-01|Konto 240-01|100.00|0.00|100.00|0.00|0.00|0.00|0.00|25.00|-100.00|25.00|0.00|25.00|R",
          "240-02|Konto 240-02|0.00|0.00|0.00|0.00|3.00|0.00|0.00|8.00|3.00|8.00|0.00|5.00|B",
          "240-03|Konto 240-03|0.00|0.00|0.00|0.00|0.00|0.00|0.00|120.00|0.00|120.00|0.00|120.00|R",
          "240-04|Konto 240-04|0.00|40.00|0.00|40.00|0.00|0.00|9.00|0.00|9.00|-40.00|0.00|0.00|R"}},
        {1,
         true,
         {"201|Odbiorcy|0.00|60.00|0.00|60.00|0.00|0.00|15.00|5.00|15.00|-55.00|15.00|5.00|R",
          "240|Rozrachunki "
          "różne|100.00|40.00|100.00|40.00|3.00|0.00|16.00|153.00|-81.00|113.00|0.00|145.00|R"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(prepared(c.mode, c.together));
        // mid(7) cuts "KONTO, " off kAll, so that the name can stand between the account and the
        // amounts.
        EXPECT_EQ(rows(QStringLiteral("KONTO, NAZWA, ") + kAll.mid(7)), c.rows) << c.mode << c.together;
    }
}

TEST_F(TurnoverTable, LinesWithoutAnAccountAreSummedUnderTheBlankAccount) {
    line(1, 0, QStringLiteral("ZZZ"), 1000, 0);
    line(5, 7, QStringLiteral("ZZZ"), 0, 300);
    line(5, 7, QStringLiteral("100"), 500, 0);
    balance(QStringLiteral("100"), 5);
    // The lines are written under a stand-by account first, and that text then picks out exactly
    // the rows to be set to NULL.
    exec(QStringLiteral("UPDATE FK_") + year() + QStringLiteral(" SET KONTO = NULL WHERE KONTO = 'ZZZ'"));
    for (const int mode : {1, 2}) {
        ASSERT_TRUE(prepared(mode, true)) << mode;
        // TRIM makes the blank account an empty text whatever its padding; it sorts before "100".
        EXPECT_EQ(rows(QStringLiteral("TRIM(KONTO), XBO_Y_WN, KWOTA_WN, KWOTA_MA, TYP")),
                  (QStringList{"|10.00|0.00|3.00|X", "100|0.00|5.00|0.00|B"}))
            << mode;
    }
}
