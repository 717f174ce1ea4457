// Single prices and group price lists: a card price on a date, promotion-table
// prices, the goods groups, a contractor group's lowest prices and the
// promotional prices searched up the group hierarchy.
#include "core/params/InstallationProfile.h"
#include "tests/server/trade/prices/PricesTest.h"

using pricestest::PricesTest;

namespace {

const QString kEmpty = QStringLiteral("'1899-12-30'");

class PriceLookups : public PricesTest {
protected:
    void SetUp() override {
        PricesTest::SetUp();
        if (HasFatalFailure()) return;
        // A1's price 1 changed on 15.05 from 10.00 to 12.00; its price 2 is 8.00.
        item("A1", "Towar A", "G1", "szt", "12", "10", d(5, 15), "8");
        item("B1", "Towar B", "G1", "kg", "5", "5", d(1, 1), "4");
        item("M1", "Towar M", "G2", "szt", "20", "20", d(1, 1), "18");
        // Contractor groups 21 < 22 < 23 (23 is 21's grandparent).
        for (const char* values : {"10, 21, 22, 'G21'", "10, 22, 23, 'G22'", "10, 23, 0, 'G23'"})
            exec(QStringLiteral("INSERT INTO SLOW_KART (TYP, KOD, KOD2, NAZWA) VALUES (") +
                 QString::fromLatin1(values) + u')');
        const QString may = d(5, 1) + QStringLiteral(", ") + d(5, 31);
        const QString year = d(1, 1) + QStringLiteral(", ") + d(12, 31);
        // KLUCZ, NR_GRP, ASORT, CENA, UPUST, OD_DNIA, DO_DNIA
        const QStringList rules = {
            // group 5: two prices in force for A1, only zero prices for B1
            QStringLiteral("1, 5, 'A1', 10, 5, ") + year,
            QStringLiteral("2, 5, 'A1', 9.5, 3, ") + may,
            QStringLiteral("3, 5, 'B1', 0, 2, ") + year,
            QStringLiteral("4, 5, 'B1', 0, 0, ") + kEmpty + QStringLiteral(", ") + kEmpty,
            // group 21 has no price for M1, its grandparent 23 has one in May;
            // a later rule of 23 that does not hold is read after it
            QStringLiteral("5, 21, 'M1', 0, 0, ") + year,
            QStringLiteral("6, 23, 'M1', 7.5, 0, ") + may,
            QStringLiteral("7, 23, 'M1', 6, 0, ") + d(7, 1) + QStringLiteral(", ") + d(7, 31),
            // group 21 has no price for B1 and no ancestor has one: the group of all
            QStringLiteral("8, 21, 'B1', 0, 0, ") + year,
            QStringLiteral("9, 111111, 'B1', 4, 0, ") + kEmpty + QStringLiteral(", ") + kEmpty,
            // group 21's own price for A1 stops the search
            QStringLiteral("10, 21, 'A1', 3, 0, ") + year,
            QStringLiteral("11, 22, 'A1', 2, 0, ") + year,
        };
        for (const QString& r : rules)
            exec(QStringLiteral(
                     "INSERT INTO RABATY (KLUCZ, NR_GRP, ASORT, CENA, UPUST, OD_DNIA, DO_DNIA, KOD, "
                     "GRUPA) VALUES (") +
                 r + QStringLiteral(", 0, 'G1')"));
        exec(QStringLiteral("INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA, DO_DNIA, CENA) VALUES ('A1', '01', ") +
             may + QStringLiteral(", 8)"));
        exec(QStringLiteral("INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA, DO_DNIA, CENA) VALUES ('A1', '01', ") +
             d(5, 10) + QStringLiteral(", ") + d(5, 20) + QStringLiteral(", 7.5)"));
        exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA) VALUES ('G1', 'Grupa 1')"));
    }
    static QString cardPrice(const char* item, const char* number, const QString& date) {
        return QStringLiteral("SELECT CENA FROM P_CENAKARTAS") + year() +
               QStringLiteral("('%1', '%2', ").arg(QLatin1String(item), QLatin1String(number)) + date + u')';
    }
    static QString marked(int group, const QString& from, const QString& to) {
        return QStringLiteral("SELECT ASORT, CENA, CENA_2, OD_DNIA, DO_DNIA FROM P_CENNIKGRUPY_MARK(%1, ")
                   .arg(group) +
               from + QStringLiteral(", ") + to + QStringLiteral(") ORDER BY ASORT, CENA DESC");
    }
    // A date of Y as the rows show it.
    static QString dt(int month, int day) {
        return QStringLiteral("%1.%2.%3")
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(year());
    }
};

TEST_F(PriceLookups, PricesOfCardsPromotionsAndGroups) {
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    const Case cases[] = {
        {"the day before the change", cardPrice("A1", "1", d(5, 14)), {"10.00"}},
        {"the day of the change", cardPrice("A1", "1", d(5, 15)), {"12.00"}},
        {"trailing blanks of the number", cardPrice("A1", "2 ", d(5, 15)), {"8.00"}},
        {"an empty price number", cardPrice("A1", "", d(5, 15)), {"0.00"}},
        {"a price number without a branch", cardPrice("A1", "7", d(5, 15)), {"<null>"}},
        // The promotion table: the row in force with the latest start.
        {"two promotions in force",
         QStringLiteral("SELECT CENA FROM P_CENAPROM('A1', ") + d(5, 15) + QStringLiteral(", '01')"),
         {"7.50"}},
        {"no promotion",
         QStringLiteral("SELECT CENA FROM P_CENAPROM('A1', ") + d(6, 1) + QStringLiteral(", '01')"),
         {"0.00"}},
        {"a promotion price list",
         QStringLiteral("SELECT * FROM P_CPROMOCJA('01', ") + d(5, 5) + QStringLiteral(")"),
         {QStringLiteral("A1|Towar A|szt|G1|8.00|%1|%2").arg(dt(5, 1), dt(5, 31))}},
        {"the goods groups", QStringLiteral("SELECT * FROM P_VIEWGRUPY"), {"|Wszystkie", "G1|Grupa 1"}},
        // A group's lowest price and discount; items with zero prices only are left out.
        {"a group's prices",
         QStringLiteral("SELECT * FROM P_CENNIK_GRP(5, ") + d(5, 15) + QStringLiteral(")"),
         {"A1|9.50|3.00"}},
        {"outside the shorter rule",
         QStringLiteral("SELECT * FROM P_CENNIK_GRP(5, ") + d(6, 15) + QStringLiteral(")"),
         {"A1|10.00|5.00"}},
        // Up the hierarchy, then the group of all; the period is that of the rule that gave the price.
        {"grandparent and the group of all",
         marked(21, d(5, 15), d(5, 15)),
         {QStringLiteral("A1|3.00|<null>|%1|%2").arg(dt(1, 1), dt(12, 31)),
          "B1|4.00|<null>|30.12.1899|30.12.1899",
          QStringLiteral("M1|7.50|<null>|%1|%2").arg(dt(5, 1), dt(5, 31))}},
        {"a range that ends in the rule",
         marked(21, d(4, 1), d(5, 2)),
         {QStringLiteral("A1|3.00|<null>|%1|%2").arg(dt(1, 1), dt(12, 31)),
          "B1|4.00|<null>|30.12.1899|30.12.1899",
          QStringLiteral("M1|7.50|<null>|%1|%2").arg(dt(5, 1), dt(5, 31))}},
        {"no ancestor holds in June",
         marked(21, d(6, 15), d(6, 15)),
         {QStringLiteral("A1|3.00|<null>|%1|%2").arg(dt(1, 1), dt(12, 31)),
          "B1|4.00|<null>|30.12.1899|30.12.1899"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
}

// Over a range, each level that gives a price gives its own row with the
// card's second price, and the search goes on above it.
TEST_F(PriceLookups, SecondPriceOverARange) {
    core::setProfileOption(QStringLiteral("UsesGroupPriceListSecondPrice"), true);
    submit(server::trade::P_CENNIKGRUPY_MARK(context()));
    EXPECT_EQ(rows(marked(21, d(5, 1), d(5, 20))),
              (QStringList{QStringLiteral("A1|3.00|8.00|%1|%2").arg(dt(1, 1), dt(12, 31)),
                           QStringLiteral("A1|2.00|8.00|%1|%2").arg(dt(1, 1), dt(12, 31)),
                           "B1|4.00|4.00|30.12.1899|30.12.1899",
                           QStringLiteral("M1|7.50|18.00|%1|%2").arg(dt(5, 1), dt(5, 31))}));
    // One date: one row per item, with the second price.
    EXPECT_EQ(rows(marked(21, d(5, 15), d(5, 15))),
              (QStringList{QStringLiteral("A1|3.00|8.00|%1|%2").arg(dt(1, 1), dt(12, 31)),
                           "B1|4.00|4.00|30.12.1899|30.12.1899",
                           QStringLiteral("M1|7.50|18.00|%1|%2").arg(dt(5, 1), dt(5, 31))}));
    core::clearProfileOverrides();
}

} // namespace
