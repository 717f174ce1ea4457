// The account list of the history window: the typed filter with its
// wildcards, names searched in any month, the account kind, the employee
// accounts, "&Następne" on a full symbol and the text handed over at opening.
#include "ledger_reports/history/AccountHistoryModule.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/history/HistoryFixture.h"

namespace historytest {
namespace {

using ledger_reports::AccountHistory;
using ledger_reports::AccountKind;

// Ten of the eleven accounts have a row in the active month May. Account 100 has only a March row,
// which is what separates a search by name from a search by symbol.
class AccountFilter : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        const QString may = period(Y(), 5);
        // Seven symbols that share their beginnings, so that a prefix, a wildcard and a full
        // symbol each give a different list. With no name passed, balance() calls them "konto "
        // plus the symbol.
        for (const char* k : {"20", "200", "201", "2011", "2012", "211", "300"})
            balance(QString::fromLatin1(k), may, "0", "0", "1.00", "0");
        // The apostrophe in the name has to reach the search as plain text; the case "O'B" finds
        // the account by it.
        balance(QStringLiteral("240"), may, "0", "0", "1.00", "0", QStringLiteral("Rozrachunki z O'Brien"));
        balance(QStringLiteral("990"), may, "0", "0", "1.00", "0", QStringLiteral("Kasa pozabilansowa"),
                QStringLiteral("P"));
        // A symbol of letters whose name does not hold them.
        balance(QStringLiteral("KP1"), may, "0", "0", "1.00", "0", QStringLiteral("Zobowiązania warunkowe"),
                QStringLiteral("P"));
        // Named only in March: found by its name, not by its symbol.
        balance(QStringLiteral("100"), period(Y(), 3), "0", "0", "1.00", "0", QStringLiteral("Kasa główna"));
    }
};

// Each case opens its own module, so no filter or kind carries over. The joined text is compared,
// so the order counts too: symbols sort as text, 2011 before 211 and KP1 after the digits.
TEST_F(AccountFilter, TypedTextsFindTheirAccounts) {
    struct Case {
        const char* typed;
        AccountKind kind;
        const char* accounts;
    };
    // A plain symbol also matches its longer ones: 201 gives 201, 2011 and 2012. A trailing * or +
    // asks for at least one more character, so 20* leaves out 20 itself. 2?1 takes one character
    // in the middle and then any ending, so 2011 matches through 201.
    const Case cases[] = {
        {"", AccountKind::All, "20,200,201,2011,2012,211,240,300,990,KP1"},
        {"20*", AccountKind::All, "200,201,2011,2012"},
        {"20+", AccountKind::All, "200,201,2011,2012"},
        {"2?1", AccountKind::All, "201,2011,2012,211"},
        {"  201 ", AccountKind::All, "201,2011,2012"},
        {"kasa", AccountKind::All, "100,990"},
        {"kasa", AccountKind::Balance, "100"},
        {"kasa", AccountKind::OffBalance, "990"},
        {"O'B", AccountKind::All, "240"},
        // The kind holds for the symbol alternative of a name fragment too.
        {"KP", AccountKind::All, "KP1"},
        {"KP", AccountKind::Balance, ""},
        {"", AccountKind::OffBalance, "990,KP1"},
    };
    for (const Case& c : cases) {
        AccountHistory h(dm().IBDatabaseZORV());
        h.kind = c.kind;
        h.Show({});
        h.ApplyFilter(QString::fromLatin1(c.typed));
        EXPECT_EQ(columnOf(h.accounts(), QStringLiteral("KONTO")).join(u','), QString::fromLatin1(c.accounts))
            << c.typed;
    }
}

// "Kasa" finds 100 through its March name and 990 through its May name. Each Show replaces the
// text handed over before, and the empty one brings back the ten accounts of May with an empty
// mask.
TEST_F(AccountFilter, TheHandedTextNeedsTheActiveMonthForSymbolsOnly) {
    AccountHistory h(dm().IBDatabaseZORV());
    h.Show(QStringLiteral("Kasa"));
    EXPECT_EQ(columnOf(h.accounts(), QStringLiteral("KONTO")).join(u','), QStringLiteral("100,990"));
    h.Show(QStringLiteral("201"));
    EXPECT_EQ(columnOf(h.accounts(), QStringLiteral("KONTO")).join(u','), QStringLiteral("201,2011,2012"));
    h.Show({});
    EXPECT_EQ(h.accounts().recordCount(), 10);
    EXPECT_TRUE(h.accountMask().isEmpty());
}

// Step returns the new filter text. With 2011 as the only row there is no neighbour to move to, so
// the list widens to 201, 2011 and 2012, and the move is counted from 2011: forward to 2012, back
// to 201.
TEST_F(AccountFilter, NextOnAFullSymbolWidensToItsFirstThreeCharacters) {
    AccountHistory h(dm().IBDatabaseZORV());
    h.Show({});
    h.ApplyFilter(QStringLiteral("2011"));
    ASSERT_EQ(h.accounts().recordCount(), 1);
    EXPECT_EQ(h.Step(+1, QStringLiteral("2011")), QStringLiteral("201"));
    EXPECT_EQ(h.ChosenAccount(), QStringLiteral("2012"));
    // Filtering on 2011 again restores the one-row list that the widening starts from.
    h.ApplyFilter(QStringLiteral("2011"));
    h.Step(-1, QStringLiteral("2011"));
    EXPECT_EQ(h.ChosenAccount(), QStringLiteral("201"));
    // A list of several accounts only moves.
    h.Step(+1, QStringLiteral("201"));
    EXPECT_EQ(h.ChosenAccount(), QStringLiteral("2011"));
    EXPECT_EQ(h.accounts().recordCount(), 3);
}

// The prefix is the part of the template before its first letter: 201XXX gives 201 and 21Y gives
// 21. 20X is of kind K and must give none, or 20 and 200 would join the list.
TEST_F(AccountFilter, EmployeeAccountsComeFromTheTemplatesOfKindP) {
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO TKR (KONTO, TYP) VALUES ('201XXX', 'P')"));
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO TKR (KONTO, TYP) VALUES ('21Y', 'P')"));
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO TKR (KONTO, TYP) VALUES ('20X', 'K')"));
    EXPECT_EQ(ledger_reports::EmployeePrefixes(dm().IBDatabaseZORV()), (QStringList{"201", "21"}));
    AccountHistory h(dm().IBDatabaseZORV());
    h.Show({});
    h.SetEmployeesOnly(true, {});
    EXPECT_EQ(columnOf(h.accounts(), QStringLiteral("KONTO")).join(u','),
              QStringLiteral("201,2011,2012,211"));
    // The typed filter narrows the list within the employee accounts.
    h.ApplyFilter(QStringLiteral("2012"));
    EXPECT_EQ(columnOf(h.accounts(), QStringLiteral("KONTO")).join(u','), QStringLiteral("2012"));
    // Switching the restriction off takes a filter text along: 20 gives 20, 200, 201, 2011 and
    // 2012, the first two of which no employee prefix covers.
    h.SetEmployeesOnly(false, QStringLiteral("20"));
    EXPECT_EQ(h.accounts().recordCount(), 5);
}

} // namespace
} // namespace historytest
