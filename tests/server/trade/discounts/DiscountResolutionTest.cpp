// Which discount and promotional price a contractor gets for an item: his own
// rules, his groups', the payer's, the promotion table, the flyer and the
// goods groups without discount; and one discount over a prepared sale.
#include "core/params/InstallationProfile.h"
#include "server/trade/TradeFrame.h"
#include "tests/server/trade/discounts/DiscountsTest.h"

using discountstest::DiscountsTest;

namespace {

// Exactly as long as the VARCHAR(25) columns of the long code test, so a shorter parameter or
// variable on the way to the card could not hold it.
const QString kLongCode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters

// The fixture gives its tests one set of rules. Contractor 10 has item, general and goods-group
// rules, 20 belongs to two groups, 30 has contractor prices, and 40 and 41 have equal general
// discounts. Contractors 50, 60 and 99 get no rules here, so what they receive comes from a payer
// or from nowhere. A new rule for one of these numbers can change several expected rows at once.
class DiscountResolution : public DiscountsTest {
protected:
    // The order matters: the price number and its card columns must exist before P_UPUSTKOD is
    // built, because its text is made from the price numbers read from this database.
    void SetUp() override {
        DiscountsTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // statements below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        // Price number 2 with its card columns; the card price changes on 1 June.
        exec(QStringLiteral("UPDATE OR INSERT INTO NAZCENY (ID, LP) VALUES ('2', 2) MATCHING (ID)"));
        // Each column is looked up in the system table first, since Firebird refuses to add a
        // column the table already has.
        for (const char* column :
             {"CENA_2 DOUBLE PRECISION", "OLDCENA_2 DOUBLE PRECISION", "DATAZMIA_2 DATE"}) {
            // The name is the part before the first space: "CENA_2 DOUBLE PRECISION" gives CENA_2.
            const QString name = QString::fromLatin1(column).section(u' ', 0, 0);
            if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                     kartas() + QStringLiteral("' AND RDB$FIELD_NAME = '") + name + u'\'')
                    .isEmpty())
                exec(QStringLiteral("ALTER TABLE ") + kartas() + QStringLiteral(" ADD ") +
                     QLatin1String(column));
        }
        // Card C1 costs 12 now and 11 before 1 June, so a sale on 31 May must get 11 and one on 1
        // June 12.
        exec(QStringLiteral("INSERT INTO ") + kartas() +
             QStringLiteral(
                 " (ASORT, NAZWA, CENA_2, OLDCENA_2, DATAZMIA_2) VALUES ('C1', 'Towar C', 12, 11, ") +
             d(6, 1) + u')');
        // Submitted once price number 2 is in NAZCENY. Number 9, used by rule 5, is not added
        // here, which is what the "without a branch" case relies on.
        submit(server::trade::P_UPUSTKOD(context(), server::trade::LoadAllPriceNumbers(dm())));

        // This date stands for "no date", both in the rules' periods and in the date arguments of
        // the procedures.
        const QString empty = QStringLiteral("'1899-12-30'");
        // From here on the local name hides the year() method inside SetUp. The helpers kartas()
        // and d() still call the method, as they have their own scope.
        const QString year = d(1, 1) + QStringLiteral(", ") + d(12, 31);
        // KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, DO_DNIA, ID_AKCJI, NRCENY
        const QStringList rules = {
            // contractor 10: two item rules, a general rule without a period, goods-group rules
            QStringLiteral("1, 10, 0, 'A1', 'G1', 0, 5, ") + d(3, 1) + QStringLiteral(", ") + d(3, 31) +
                QStringLiteral(", 'R1', NULL"),
            QStringLiteral("2, 10, 0, 'A1', 'G1', 0, 7, ") + d(3, 10) + QStringLiteral(", ") + d(3, 20) +
                QStringLiteral(", 'R2', NULL"),
            QStringLiteral("3, 10, 0, '*', '*', 0, 2, ") + empty + QStringLiteral(", ") + empty +
                QStringLiteral(", 'OG', NULL"),
            QStringLiteral("4, 10, 0, '*', 'G2', 1, 4, ") + year + QStringLiteral(", 'GC', '2'"),
            QStringLiteral("5, 10, 0, '*', 'G7', 3, 4, ") + year + QStringLiteral(", 'G9', '9'"),
            QStringLiteral("6, 10, 0, '*', 'G3', 6.5, 1.5, ") + d(1, 1) + QStringLiteral(", NULL, 'G3', '0'"),
            // groups 1 and 2 of contractor 20, and his own general discount
            QStringLiteral("7, 0, 1, 'A1', 'G1', 9.5, 5, ") + d(3, 1) + QStringLiteral(", ") + d(3, 31) +
                QStringLiteral(", 'K1', NULL"),
            QStringLiteral("8, 0, 2, 'A1', 'G1', 10, 3, ") + d(3, 1) + QStringLiteral(", ") + d(3, 31) +
                QStringLiteral(", 'K2', NULL"),
            QStringLiteral("9, 20, 0, '*', '*', 0, 6, ") + empty + QStringLiteral(", ") + empty +
                QStringLiteral(", 'O20', NULL"),
            // contractor 30: a contractor price and discount for two items
            QStringLiteral("10, 30, 0, 'P1', 'G1', 9, 4, ") + year + QStringLiteral(", 'C30', NULL"),
            QStringLiteral("11, 30, 0, 'P2', 'G1', 9, 4, ") + year + QStringLiteral(", 'C30', NULL"),
            // contractors 40 and 41: a general discount of 5
            QStringLiteral("12, 40, 0, '*', '*', 0, 5, ") + empty + QStringLiteral(", ") + empty +
                QStringLiteral(", NULL, NULL"),
            QStringLiteral("13, 41, 0, '*', '*', 0, 5, ") + empty + QStringLiteral(", ") + empty +
                QStringLiteral(", NULL, NULL"),
        };
        // Each string holds the values in exactly the column order of this statement. Open periods
        // come in two forms: rules 3, 9, 12 and 13 have the empty date at both ends, while rule 6
        // ends with NULL.
        for (const QString& r : rules)
            exec(QStringLiteral(
                     "INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, DO_DNIA, "
                     "ID_AKCJI, NRCENY) VALUES (") +
                 r + u')');
        // Contractor 20 is put in group 2 before group 1, and 41 is excepted from the goods group
        // GB. OBCYAS names item P1 for contractor 30 but not P2, so OBCY_ASORT is ODB-1 for the
        // first and null for the second.
        for (const char* sql : {
                 "INSERT INTO KGRUPY (KLUCZ, KOD, NR) VALUES (1, 20, 2)",
                 "INSERT INTO KGRUPY (KLUCZ, KOD, NR) VALUES (2, 20, 1)",
                 "INSERT INTO GRUPYAS (GRUPA, NAZWA, BEZ_UPUSTU) VALUES ('GB', 'Bez upustu', 1)",
                 "INSERT INTO KBUP (GRUPA, KOD) VALUES ('GB', 41)",
                 "INSERT INTO OBCYAS (KOD, ASORT, KOD_ODB, NAZWA_ODB, KOD_EAN) VALUES (30, 'P1', 'ODB-1', "
                 "'Nazwa u odbiorcy', '5900000000001')",
             })
            exec(QString::fromUtf8(sql));
        // The promotion prices 8 and 10 lie on either side of contractor 30's price of 9, so the
        // two items show both outcomes of the comparison. Price list '01' is also the default of
        // line().
        for (const char* values : {"'P1', '01', %1, 8", "'P2', '01', %1, 10"})
            exec(QStringLiteral("INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA, DO_DNIA, CENA) VALUES (") +
                 QString::fromLatin1(values).arg(year) + u')');
        // The flyer price of 7 holds in March only, so the cases dated 15 May are decided without
        // it.
        exec(QStringLiteral(
                 "INSERT INTO CGAZETKA (KLUCZ, TYP, ASORT, OD_DNIA, DO_DNIA, CENA) VALUES (1, 2, 'P1', ") +
             d(3, 1) + QStringLiteral(", ") + d(3, 31) + QStringLiteral(", 7)"));
    }
    // The card table has the year in its name, so each statement on it must be put together at run
    // time.
    static QString kartas() { return QStringLiteral("KARTAS") + year(); }
    // Asks P_UPUSTKOD, which knows the contractor's own rules but takes no payer and no price
    // list. The number is filled in first, then both strings in one call, and the date is appended
    // as a ready quoted literal. The selected columns give the order of the expected text:
    // discount, price, currency price, rule.
    static QString own(int who, const QString& item, const char* group, const QString& date) {
        return QStringLiteral("SELECT UPUST, CENAPROMOCYJNA, CENAWALPROMOCYJNA, ID_AKCJI FROM P_UPUSTKOD(%1, "
                              "'%2', '%3', '', ")
                   .arg(who)
                   .arg(item, QLatin1String(group)) +
               date + QStringLiteral(", '1899-12-30')");
    }
    // Asks P_UPUST, which also weighs groups, payer, promotions and flyer. A payer of 0 means that
    // there is none.
    static QString line(int who, int payer, const char* item, const char* group, const QString& date,
                        const char* priceList = "01") {
        // The two numbers must go in before the strings, because arg() fills the lowest place
        // marker still left.
        return QStringLiteral(
                   "SELECT UPUST, CENAPROMOCYJNA, ID_AKCJI, OBCY_ASORT FROM P_UPUST(%1, %2, '%3', '%4', '', ")
                   .arg(who)
                   .arg(payer)
                   .arg(QLatin1String(item), QLatin1String(group)) +
               date + QStringLiteral(", '1899-12-30', '") + QLatin1String(priceList) + QStringLiteral("')");
    }
};

// Every case is one select over the data from SetUp, so the cases can be reordered or extended
// freely as long as the rules there stay as they are.
TEST_F(DiscountResolution, ContractorGroupPayerPromotionAndFlyer) {
    // One expected string stands for one returned row, with the columns joined by '|' and a null
    // shown as <null>.
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // For item A1 on 15 March both R1 (5, from 1 March) and R2 (7, from 10 March) hold, and R2
    // starts later, so 7 wins; on 25 March R2 has ended and 5 is left. Contractor 20's groups
    // offer 9.50 with 5 and 10 with 3: P_UPUSTGRM returns 9.50 and 3, while P_UPUST keeps the
    // price, sets the discount to 0 and still names his own rule O20. In April the group prices
    // are over and his 6 returns.
    const Case cases[] = {
        // The contractor's own rules: the holding rule with the latest start wins.
        {"two item rules on one date", own(10, "A1", "G1", d(3, 15)), {"7.00|0.00|0.0000|R2"}},
        {"one item rule left", own(10, "A1", "G1", d(3, 25)), {"5.00|0.00|0.0000|R1"}},
        // Without a holding item rule, the general rule without a period holds on any date.
        {"no item rule holds", own(10, "A1", "G1", d(4, 15)), {"2.00|0.00|0.0000|OG"}},
        {"a rule without a period", own(10, "B1", "G1", d(12, 1)), {"2.00|0.00|0.0000|OG"}},
        // A goods-group rule with a price number takes the card's price, the
        // previous one before the day of change; its own discount is not taken.
        {"card price before its change", own(10, "C1", "G2", d(5, 31)), {"0.00|11.00|0.0000|GC"}},
        {"card price from its change", own(10, "C1", "G2", d(6, 1)), {"0.00|12.00|0.0000|GC"}},
        {"a price number without a branch", own(10, "D1", "G7", d(5, 15)), {"0.00|0.00|0.0000|G9"}},
        {"an item without a card", own(10, "Z1", "G2", d(5, 15)), {"0.00|0.00|0.0000|GC"}},
        {"a goods-group rule without a price number", own(10, "E1", "G3", d(5, 15)), {"1.50|6.50|0.0000|G3"}},
        {"nobody's rules", own(99, "A1", "G1", d(3, 15)), {"0.00|0.00|0.0000|"}},
        // The contractor's groups: the lowest price and the lowest discount.
        {"two groups",
         QStringLiteral("SELECT UPUST, CENAPROMOCYJNA, ID_AKCJI, BRAC_UPUST FROM P_UPUSTGRM(20, 'A1', ") +
             d(3, 15) + QStringLiteral(", '1899-12-30')"),
         {"3.00|9.50|K2|0"}},
        // A group price cancels every discount, the contractor's general one too.
        {"group price", line(20, 0, "A1", "G1", d(3, 15)), {"0.00|9.50|O20|<null>"}},
        {"no group price after March", line(20, 0, "A1", "G1", d(4, 15)), {"6.00|0.00|O20|<null>"}},
        // The promotion table takes the lower price and removes the discount.
        {"promotion below the contractor price", line(30, 0, "P1", "G1", d(5, 15)), {"0.00|8.00|C30|ODB-1"}},
        {"promotion above it", line(30, 0, "P2", "G1", d(5, 15)), {"0.00|9.00|C30|<null>"}},
        {"another price list", line(30, 0, "P1", "G1", d(5, 15), "02"), {"4.00|9.00|C30|ODB-1"}},
        {"a flyer price", line(30, 0, "P1", "G1", d(3, 15), "02"), {"0.00|7.00|C30|ODB-1"}},
        // A goods group without discount, unless the contractor is excepted.
        {"goods group without discount", line(40, 0, "X1", "GB", d(5, 15)), {"0.00|0.00||<null>"}},
        {"an excepted contractor", line(41, 0, "X1", "GB", d(5, 15)), {"5.00|0.00||<null>"}},
        {"another goods group", line(40, 0, "X1", "G1", d(5, 15)), {"5.00|0.00||<null>"}},
        {"the payer's rules", line(50, 40, "X1", "G1", d(5, 15)), {"5.00|0.00||<null>"}},
        // The kind of a contractor's discount.
        {"a general discount",
         QStringLiteral("SELECT * FROM P_RODZAJUPUSTU(10, 0, ") + d(3, 15) +
             QStringLiteral(", '1899-12-30')"),
         {"1|2.00"}},
        {"item rules only",
         QStringLiteral("SELECT * FROM P_RODZAJUPUSTU(30, 0, ") + d(5, 15) +
             QStringLiteral(", '1899-12-30')"),
         {"2|0.00"}},
        {"no rules",
         QStringLiteral("SELECT * FROM P_RODZAJUPUSTU(60, 0, ") + d(5, 15) +
             QStringLiteral(", '1899-12-30')"),
         {"0|0.00"}},
        {"the payer's general discount",
         QStringLiteral("SELECT * FROM P_RODZAJUPUSTU(50, 40, ") + d(5, 15) +
             QStringLiteral(", '1899-12-30')"),
         {"1|5.00"}},
        {"the payer's item rules",
         QStringLiteral("SELECT * FROM P_RODZAJUPUSTU(60, 30, ") + d(5, 15) +
             QStringLiteral(", '1899-12-30')"),
         {"2|0.00"}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the case's text tells which query
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
}

// Both items have a contractor price of 9 with a discount of 4. The option changes which price is
// returned, but the discount is 0 in all three settings, because a promotion exists for the item
// either way.
TEST_F(DiscountResolution, PromotionTableAgainstTheContractorPrice) {
    struct Case {
        const char* option; // none: the default
        const char* p1;     // promotion 8.00 against 9.00
        const char* p2;     // promotion 10.00 against 9.00
    };
    // By default the lower price wins: 8 for P1 and 9 for P2. When the table yields, both stay at
    // 9; when it overrides, P2 rises to 10 although the contractor price is lower.
    const Case cases[] = {
        {nullptr, "0.00|8.00", "0.00|9.00"},
        {"PromotionTableYieldsToContractPrice", "0.00|9.00", "0.00|9.00"},
        {"PromotionTableOverridesContractPrice", "0.00|8.00", "0.00|10.00"},
    };
    for (const Case& c : cases) {
        // Each round starts from the defaults, otherwise the option of the round before would
        // still be set.
        core::clearProfileOverrides();
        if (c.option) core::setProfileOption(QString::fromLatin1(c.option), true);
        // The procedure runs in the database and cannot see the profile, so its text has to be
        // built and submitted again after each change of option.
        submit(server::trade::P_UPUST(context()));
        auto price = [&](const char* item) {
            return rows(QStringLiteral("SELECT UPUST, CENAPROMOCYJNA FROM P_UPUST(30, 0, '%1', 'G1', '', ")
                            .arg(QLatin1String(item)) +
                        d(5, 15) + QStringLiteral(", '1899-12-30', '01')"));
        };
        const char* what = c.option ? c.option : "default";
        EXPECT_EQ(price("P1"), QStringList{QString::fromLatin1(c.p1)}) << what;
        EXPECT_EQ(price("P2"), QStringList{QString::fromLatin1(c.p2)}) << what;
    }
    // The overrides are not tied to this test object, so they are removed before another test
    // builds its procedures.
    core::clearProfileOverrides();
}

// The card price is read with the item code bound, so that a code of any
// width of the installation reaches the card.
TEST_F(DiscountResolution, LongItemCodeReachesTheCard) {
    // The item columns are widened on this copy, the card's key first dropped.
    const QString key = rows(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                            "WHERE RDB$RELATION_NAME = '") +
                             kartas() + QStringLiteral("' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"))
                            .value(0);
    // The name is empty when the table has no primary key, and then there is nothing to drop.
    if (!key.isEmpty())
        exec(QStringLiteral("ALTER TABLE ") + kartas() + QStringLiteral(" DROP CONSTRAINT ") + key);
    exec(QStringLiteral("ALTER TABLE RABATY ALTER ASORT TYPE VARCHAR(25)"));
    exec(QStringLiteral("ALTER TABLE ") + kartas() + QStringLiteral(" ALTER ASORT TYPE VARCHAR(25)"));
    // The context has to agree with the widened columns, since the item code type in the procedure
    // text is taken from it.
    server::trade::Context c = context();
    c.types.itemCode = QStringLiteral("VARCHAR(25)");
    // Built again with the wider type; the procedure submitted in SetUp was made with the
    // context's default item code type.
    submit(server::trade::P_UPUSTKOD(c, server::trade::LoadAllPriceNumbers(dm())));
    // The price changed on 1 January, so a query for 15 May takes the present 12.34 and not the
    // former 10.
    exec(QStringLiteral("INSERT INTO ") + kartas() +
         QStringLiteral(" (ASORT, NAZWA, CENA_2, OLDCENA_2, DATAZMIA_2) VALUES ('") + kLongCode +
         QStringLiteral("', 'Długi kod', 12.34, 10, ") + d(1, 1) + u')');
    exec(QStringLiteral(
             "INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, DO_DNIA, ID_AKCJI) "
             "VALUES (20, 15, 0, '") +
         kLongCode + QStringLiteral("', 'G1', 0, 9, ") + d(1, 1) + QStringLiteral(", NULL, 'L')"));
    // Contractor 10 has no rule for this item, so his G2 rule with price number 2 applies, and the
    // result is right only if the full code finds the card.
    EXPECT_EQ(rows(own(10, kLongCode, "G2", d(5, 15))), QStringList{QStringLiteral("0.00|12.34|0.0000|GC")});
    // Here the code itself must match a rule in RABATY: contractor 15's item rule gives its 9
    // without a card price.
    EXPECT_EQ(rows(own(15, kLongCode, "G1", d(5, 15))), QStringList{QStringLiteral("9.00|0.00|0.0000|L")});
}

// The lines cover net and gross pricing, rounding and the lines that must be left alone. The last
// column, CZYZVAT, tells whether CENA already contains the tax.
TEST_F(DiscountResolution, OneDiscountOverThePreparedSale) {
    // KOMPUTER, KLUCZ, RC, CENA, ILOSC, STAWKA_VAT, CZYZVAT
    for (const char* values : {
             "7, 1, 0, 9.99, 3, 23, 0",      // net prices
             "7, 2, 0, 12.30, 10, 23, 1",    // gross prices
             "7, 6, 0, 9.99, 3, 23, 1",      // gross prices, net price and value rounded
             "7, 3, 0, 0.5556, -0.01, 0, 0", // a negative half cent
             "7, 4, 0, 5, 0, 23, 0",         // no quantity
             "7, 5, 1, 9.99, 3, 23, 0",      // a line not to be priced
             "8, 1, 0, 9.99, 3, 23, 0",      // another workstation's line
         })
        exec(QStringLiteral(
                 "INSERT INTO TEMP_SPRZ (KOMPUTER, KLUCZ, RC, CENA, ILOSC, STAWKA_VAT, CZYZVAT) VALUES (") +
             QString::fromLatin1(values) + u')');
    // Workstation 7 gets a discount of 10 percent, so the line of workstation 8 must stay
    // untouched.
    exec(QStringLiteral("EXECUTE PROCEDURE P_UPUST_TSPRZ(7, 10)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOMPUTER, KLUCZ, CAST(CENA_UPUST AS NUMERIC(15,2)), "
                                  "CAST(CENA_NETTO AS NUMERIC(15,2)), CAST(CENA_BRUTTO AS NUMERIC(15,2)), "
                                  "CAST(WARTOSC AS NUMERIC(15,2)), CAST(PODATEK AS NUMERIC(15,2)), "
                                  "CAST(WART_BRUTTO AS NUMERIC(15,2)), CAST(KWOTA_UPUSTU AS NUMERIC(15,2)), "
                                  "CAST(PROCENT_UPUSTU AS NUMERIC(15,2)) FROM TEMP_SPRZ ORDER BY 1, 2")),
              (QStringList{
                  // CENA_UPUST|CENA_NETTO|CENA_BRUTTO|WARTOSC|PODATEK|WART_BRUTTO|KWOTA_UPUSTU|PROCENT_UPUSTU
                  QStringLiteral("7|1|8.99|8.99|11.06|26.97|6.20|33.17|3.00|10.00"),
                  QStringLiteral("7|2|11.07|9.00|11.07|90.00|20.70|110.70|12.30|10.00"),
                  QStringLiteral("7|3|0.50|0.50|0.50|-0.01|0.00|-0.01|0.00|10.00"),
                  QStringLiteral("7|4|4.50|4.50|5.54|0.00|0.00|0.00|0.00|10.00"),
                  QStringLiteral("7|5|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"),
                  QStringLiteral("7|6|8.99|7.31|8.99|21.93|5.04|26.97|3.00|10.00"),
                  QStringLiteral("8|1|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"),
              }));
}

} // namespace
