// The subtotal pattern language and the subtotal rows it writes, without a
// database: accounts go in as a list, rows come out as text.

#include "ledger_reports/subtotals/SubtotalPatterns.h"

#include <gtest/gtest.h>

namespace {

using core::Money;
using namespace ledger_reports::subtotals;

// Sums of one account in whole cents, so a case can state 3.05 as 305 with no rounding;
// subtotals() turns them into Money.
struct In {
    const char* account;
    qint64 debit, credit;
};

// Each row as "description|debit|credit" with the description's blanks kept.
QStringList subtotals(const std::vector<In>& in, const TDefinicjaAlgorytmuSumowania& def,
                      AccountMode mode = AccountMode::All, const QSet<QString>& chosen = {}) {
    // Accounts reach the writer in the order listed. The cases list them in account order, because
    // a subtotal closes as soon as an account with another key arrives.
    std::vector<AccountSums> accounts;
    for (const In& i : in)
        accounts.push_back(
            {QString::fromUtf8(i.account), Money::fromCents(i.debit), Money::fromCents(i.credit)});
    QStringList out;
    // Register 12 and the name "Zakupy" are only carried through. The callback checks them on each
    // written row, so the cases need not repeat them in their expected text.
    WriteSubtotalRows(accounts, def, mode, chosen, 12, QStringLiteral("Zakupy"), [&](const SubtotalRow& r) {
        EXPECT_EQ(r.registerNo, 12);
        EXPECT_EQ(r.name, QStringLiteral("Zakupy"));
        // The width of 30 is checked before the next line trims the padding away; the returned
        // text can no longer show it.
        EXPECT_EQ(r.description.size(), 30) << r.description.toStdString();
        out << r.description.trimmed() + u'|' + r.debit.toString() + u'|' + r.credit.toString();
    });
    return out;
}

TDefinicjaAlgorytmuSumowania patterns(std::initializer_list<std::pair<const char*, const char*>> rows) {
    TDefinicjaAlgorytmuSumowania d;
    for (const auto& [group, pattern] : rows)
        d.SetPattern(QString::fromUtf8(group), QString::fromUtf8(pattern));
    return d;
}

// A "+" ends a key whose length is its place in the pattern plus one for the group digit:
// "xx+xx+x" gives lengths 3 and 6, so 201-01-1 has the keys 201 and 201-01. 201-02-1 closes only
// the inner level, 202-01-1 closes both, and the end of the list closes what is still open.
// 201-xx-x sums 1.00 + 2.00 debit and 0.05 + 3.00 credit.
TEST(SubtotalPatterns, LevelsCloseInnermostFirstAndOuterAfterItsLastInner) {
    const auto def = patterns({{"2", "xx+xx+x"}});
    EXPECT_EQ(
        subtotals({{"201-01-1", 100, 0}, {"201-01-2", 200, 5}, {"201-02-1", 0, 300}, {"202-01-1", 7, 8}},
                  def),
        (QStringList{"SUMA KONT 201-01-x|3.00|0.05", "SUMA KONT 201-02-x|0.00|3.00",
                     "SUMA KONT 201-xx-x|3.00|3.05", "SUMA KONT 202-01-x|0.07|0.08",
                     "SUMA KONT 202-xx-x|0.07|0.08"}));
}

// After the position each character except the separator becomes "x". A blank inside the kept part
// becomes "x" too ("4 1-01" at 3 gives "4x1-xx"), and a position at or past the end returns the
// whole account.
TEST(SubtotalPatterns, LabelsKeepTheSeparatorsOfTheRest) {
    struct Case {
        const char* account;
        int position;
        const char* label;
    };
    for (const Case& c : {Case{"201-01-0001", 3, "201-xx-xxxx"}, Case{"201-01-0001", 6, "201-01-xxxx"},
                          Case{"4 1-01", 3, "4x1-xx"}, Case{"401", 6, "401"}, Case{"5", 1, "5"}})
        EXPECT_EQ(LevelLabel(QString::fromUtf8(c.account), c.position), QString::fromUtf8(c.label))
            << c.account << " at " << c.position;
}

// "SUMA KONT " takes 10 of the 30 characters. A label of 11 leaves 9 blanks; one of 26 keeps its
// first 20.
TEST(SubtotalPatterns, DescriptionIsCutOrPaddedToThirty) {
    EXPECT_EQ(SubtotalDescription(QStringLiteral("201-xx-xxxx")),
              QStringLiteral("SUMA KONT 201-xx-xxxx         "));
    EXPECT_EQ(SubtotalDescription(QStringLiteral("201-01-xxxx-xxxx-xxxx-xxxx")),
              QStringLiteral("SUMA KONT 201-01-xxxx-xxxx-xxx"));
}

TEST(SubtotalPatterns, GroupsWithoutLevelsWriteNothing) {
    // No "+" in group 3, no row for group 5, a letter group: only group 2 and 4 write.
    const auto def = patterns({{"2", "+"}, {"3", "xxx-xx"}, {"4", "xx+"}, {"A", "+"}});
    // The first character of the account picks the pattern, so 301-01 and 302-01 find one without
    // a level and 501 finds none. In group 2 the lone "+" gives a key of one character, hence 2xx.
    EXPECT_EQ(subtotals({{"201", 1, 0},
                         {"301-01", 2, 0},
                         {"302-01", 3, 0},
                         {"401-01", 4, 0},
                         {"501", 5, 0},
                         {"A01", 6, 0},
                         {"B02", 7, 0}},
                        def),
              (QStringList{"SUMA KONT 2xx|0.01|0.00", "SUMA KONT 401-xx|0.04|0.00"}));
    // A non-digit group is not loaded at all, also as another letter.
    EXPECT_TRUE(def.PatternFor(u'A').isEmpty());
    // Shows that the lookup returns a loaded pattern unchanged, so the empty answer for "A" means
    // that it was refused.
    EXPECT_EQ(def.PatternFor(u'4'), QStringLiteral("xx+"));
}

TEST(SubtotalPatterns, OneAccountUnderTwoLevelsWritesTwoRows) {
    // "+x+" gives keys of lengths 1 and 3, here 7 and 701. The account's 12.34 and 0.56 count in
    // both, and the longer key is written first.
    const auto def = patterns({{"7", "+x+"}});
    EXPECT_EQ(subtotals({{"701-05", 1234, 56}}, def),
              (QStringList{"SUMA KONT 701-xx|12.34|0.56", "SUMA KONT 7xx-xx|12.34|0.56"}));
}

TEST(SubtotalPatterns, ShortAccountsKeyOnThemselves) {
    // "201" is shorter than the level at 6: its key is "201", compared over its
    // length, so the longer accounts after it fall into its subtotals.
    const auto def = patterns({{"2", "xx+xx+"}});
    // Both levels hold the key "201" and add up 1.00 + 0.10 + 0.01. The label comes from the first
    // account, which has nothing after the position to replace by "x", so the two rows look alike.
    EXPECT_EQ(subtotals({{"201", 100, 0}, {"201-01-1", 10, 0}, {"201-02-1", 1, 0}}, def),
              (QStringList{"SUMA KONT 201|1.11|0.00", "SUMA KONT 201|1.11|0.00"}));
}

TEST(SubtotalPatterns, ChosenModeSkipsAccountsNotChosen) {
    const auto def = patterns({{"4", "xx+"}});
    const QSet<QString> chosen{QStringLiteral("401-01"), QStringLiteral("402-01")};
    // The 9.99 of 401-02 stays out of 401-xx, while 402-01 still closes that subtotal and opens
    // its own.
    EXPECT_EQ(subtotals({{"401-01", 100, 0}, {"401-02", 999, 0}, {"402-01", 5, 0}}, def, AccountMode::Chosen,
                        chosen),
              (QStringList{"SUMA KONT 401-xx|1.00|0.00", "SUMA KONT 402-xx|0.05|0.00"}));
    // Every account counts in the other modes.
    EXPECT_EQ(subtotals({{"401-01", 100, 0}, {"401-02", 999, 0}}, def, AccountMode::Range, chosen),
              (QStringList{"SUMA KONT 401-xx|10.99|0.00"}));
}

TEST(SubtotalPatterns, ChangedLevelsCountOutwardUntilAKeyMatches) {
    TWzorAlgorytmuSumowania w;
    // The "+" signs give keys of lengths 1, 3 and 6.
    w.SetPattern(QStringLiteral("+x+xx+"));
    ASSERT_EQ(w.Count(), 3);
    // Start fixes the keys 2, 201 and 201-01. The comparisons below do not move them, so each one
    // is made against 201-01 and not against the account tried before.
    w.Start(QStringLiteral("201-01"));
    EXPECT_TRUE(w.SameInnermost(QStringLiteral("201-01-7")));
    EXPECT_EQ(w.Changed(), 0);
    // Changed() reports on the last SameInnermost call, so the two go in this order. For 201-02
    // the key 201 still matches and one level has changed; 211-01 matches only 2, and 301-01
    // matches nothing.
    EXPECT_FALSE(w.SameInnermost(QStringLiteral("201-02")));
    EXPECT_EQ(w.Changed(), 1);
    EXPECT_FALSE(w.SameInnermost(QStringLiteral("211-01")));
    EXPECT_EQ(w.Changed(), 2);
    EXPECT_FALSE(w.SameInnermost(QStringLiteral("301-01")));
    EXPECT_EQ(w.Changed(), 3);
    // Outside the levels: nothing.
    EXPECT_TRUE(w.LevelLabel(3).isEmpty());
    EXPECT_EQ(w.LevelDebit(-1), Money());
    // A new pattern drops the old levels.
    w.SetPattern(QStringLiteral("xxx"));
    EXPECT_EQ(w.Count(), 0);
}

} // namespace
