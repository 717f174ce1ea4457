// Discount rules by state, the collision check before a rule is saved and the
// promotions that touch a date range, on one contractor's rules and one of
// his groups.
#include "tests/server/trade/discounts/DiscountsTest.h"

using discountstest::DiscountsTest;

namespace {

class DiscountRules : public DiscountsTest {
protected:
    void SetUp() override {
        DiscountsTest::SetUp();
        if (HasFatalFailure()) return;
        const QString nextYear = QString::number(year().toInt() + 1);
        // KLUCZ, KOD, NR_GRP, ASORT, GRUPA, GRUPA2, CENA, UPUST, OD_DNIA, DO_DNIA
        const QStringList rules = {
            QStringLiteral("1, 10, 0, 'A1', 'G1', '', 9, 0, ") + d(3, 1) + QStringLiteral(", ") + d(3, 31),
            QStringLiteral("2, 10, 0, 'B1', 'G1', '', 0, 5, ") + d(4, 1) + QStringLiteral(", ") + d(4, 30),
            QStringLiteral("3, 10, 0, 'C1', 'G1', '', 7, 0, ") + d(2, 1) + QStringLiteral(", NULL"),
            QStringLiteral("4, 10, 0, 'D1', 'G1', '', 6, 0, ") + d(2, 1) + QStringLiteral(", '1899-12-30'"),
            QStringLiteral("5, 10, 0, 'E1', 'G1', '', 5, 0, ") + d(1, 1) + QStringLiteral(", ") + d(1, 31),
            QStringLiteral("6, 0, 5, 'A1', 'G1', '', 8.5, 0, ") + d(3, 5) + QStringLiteral(", ") + d(3, 25),
            QStringLiteral("7, 10, 0, 'A1', 'G1', '', 0, 3, ") + d(3, 10) + QStringLiteral(", ") + d(3, 20),
            QStringLiteral("8, 10, 0, '*', 'G1', '', 0, 2, ") + d(2, 1) + QStringLiteral(", '1899-12-30'"),
            QStringLiteral("9, 10, 0, 'F1', 'G1', '', 4, 0, '") + nextYear + QStringLiteral("-06-01', '") +
                nextYear + QStringLiteral("-06-30'"),
            // Another contractor's rule is never his.
            QStringLiteral("10, 11, 0, 'A1', 'G1', '', 1, 0, ") + d(3, 1) + QStringLiteral(", ") + d(3, 31),
        };
        for (const QString& r : rules)
            exec(QStringLiteral(
                     "INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, GRUPA2, CENA, UPUST, OD_DNIA, "
                     "DO_DNIA) VALUES (") +
                 r + u')');
        exec(QStringLiteral("INSERT INTO KGRUPY (KLUCZ, KOD, NR) VALUES (1, 10, 5)"));
    }
};

TEST_F(DiscountRules, ListsChecksAndPromotionsAsTheRulesSay) {
    const QString empty = QStringLiteral("'1899-12-30'");
    auto range = [](const QString& from, const QString& to) { return from + QStringLiteral(", ") + to; };
    auto promotions2 = [&](const QString& r) {
        return QStringLiteral("SELECT ASORT, NR_GRP, COALESCE(KOD, -1) FROM P_KONTROLAPROMOCJI2(10, ") + r +
               QStringLiteral(") ORDER BY 1, 2");
    };
    auto promotions = [&](int method, int who, const char* item, const QString& r) {
        return QStringLiteral("SELECT KOD, ASORT, NR_GRP FROM P_KONTROLAPROMOCJI(%1, %2, '%3', ")
                   .arg(method)
                   .arg(who)
                   .arg(QLatin1String(item)) +
               r + QStringLiteral(") ORDER BY 1, 2, 3");
    };
    auto collisions = [&](const char* item, const char* group, const char* group2, const QString& date,
                          const char* key) {
        return QStringLiteral("SELECT CAST(OD_DNIA AS VARCHAR(10)), CAST(DO_DNIA AS VARCHAR(10)) FROM "
                              "P_XRABATY(10, '%1', '%2', '%3', ")
                   .arg(QLatin1String(item), QLatin1String(group), QLatin1String(group2)) +
               date + QStringLiteral(", NULL, ") + QLatin1String(key) + QStringLiteral(") ORDER BY 1, 2");
    };
    auto byState = [&](int method) {
        return QStringLiteral("SELECT KLUCZ, AKT FROM P_RABATY(10, ") + d(3, 15) + QStringLiteral(", ") +
               empty + QStringLiteral(", %1) ORDER BY KLUCZ").arg(method);
    };
    const QString y = year(), y1 = QString::number(year().toInt() + 1);
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    const Case cases[] = {
        // The contractor's own rules, then his group's; the returned KOD stays empty.
        {"a March rule on its last day",
         promotions2(range(d(3, 31), d(3, 31))),
         {"*|0|-1", "A1|0|-1", "C1|0|-1", "D1|0|-1"}},
        {"the day after it",
         promotions2(range(d(4, 1), d(4, 1))),
         {"*|0|-1", "B1|0|-1", "C1|0|-1", "D1|0|-1"}},
        {"the group's rule inside the range",
         promotions2(range(d(3, 20), d(3, 20))),
         {"*|0|-1", "A1|0|-1", "A1|0|-1", "A1|5|-1", "C1|0|-1", "D1|0|-1"}},
        {"an empty range end reaches 2050",
         promotions2(range(d(4, 15), empty)),
         {"*|0|-1", "B1|0|-1", "C1|0|-1", "D1|0|-1", "F1|0|-1"}},
        {"open ends only, long after",
         promotions2(range(d(9, 1), d(9, 1))),
         {"*|0|-1", "C1|0|-1", "D1|0|-1"}},
        // The group's members' own rules for the item or for all items; a
        // closed rule has to start strictly before the range end.
        {"a rule starting on the range's last day is skipped",
         promotions(1, 5, "B1", range(d(3, 20), d(4, 1))),
         {"10|*|0"}},
        {"... and found a day later",
         promotions(1, 5, "B1", range(d(3, 20), d(4, 2))),
         {"10|*|0", "10|B1|0"}},
        {"a null end", promotions(1, 5, "C1", range(d(9, 1), d(9, 1))), {"10|*|0", "10|C1|0"}},
        {"an empty end", promotions(1, 5, "D1", range(d(9, 1), d(9, 1))), {"10|*|0", "10|D1|0"}},
        {"an empty range end reaches 2050 here too",
         promotions(1, 5, "F1", range(d(9, 1), empty)),
         {"10|*|0", "10|F1|0"}},
        {"a rule of the next year outside the range",
         promotions(1, 5, "F1", range(d(9, 1), d(9, 1))),
         {"10|*|0"}},
        // The contractor's groups' rules for the item, returned under his code.
        {"the groups of a contractor", promotions(2, 10, "A1", range(d(3, 20), d(3, 20))), {"10|A1|5"}},
        {"the groups of a contractor after the rule", promotions(2, 10, "A1", range(d(3, 26), d(3, 26))), {}},
        // Collisions: the rule being edited is left out; a new rule (no key) meets both.
        {"the other item rule holding the date",
         collisions("A1", "G1", "", d(3, 15), "1"),
         {y + "-03-10|" + y + "-03-20"}},
        {"the edited rule's own period",
         collisions("A1", "G1", "", d(3, 15), "7"),
         {y + "-03-01|" + y + "-03-31"}},
        {"a new rule",
         collisions("A1", "G1", "", d(3, 15), "NULL"),
         {y + "-03-01|" + y + "-03-31", y + "-03-10|" + y + "-03-20"}},
        {"no rule of the item holds the date", collisions("A1", "G1", "", d(4, 15), "0"), {}},
        // Without an item the scope is every rule of the goods group; a null end is open too.
        {"open-ended rules of the group",
         collisions("*", "G1", "", d(9, 1), "0"),
         {y + "-02-01|<null>", y + "-02-01|1899-12-30", y + "-02-01|1899-12-30"}},
        {"... not the edited one",
         collisions("*", "G1", "*", d(9, 1), "8"),
         {y + "-02-01|<null>", y + "-02-01|1899-12-30"}},
        {"another second group", collisions("", "G1", "X", d(9, 1), "0"), {}},
        {"a rule of the next year",
         collisions("F1", "G1", "", "'" + y1 + "-06-15'", "0"),
         {y1 + "-06-01|" + y1 + "-06-30"}},
        // By state on 15 March: an open end is current, January's rule ended.
        {"every rule", byState(0), {"1|1", "2|1", "3|1", "4|1", "5|2", "7|1", "8|1", "9|1"}},
        {"current rules", byState(1), {"1|1", "2|1", "3|1", "4|1", "7|1", "8|1", "9|1"}},
        {"rules in force", byState(2), {"1|1", "3|1", "4|1", "7|1", "8|1"}},
        {"ended rules", byState(3), {"5|2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
}

} // namespace
