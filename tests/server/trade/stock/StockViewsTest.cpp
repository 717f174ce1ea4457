// A warehouse's month item by item, an item's card with its running balance,
// the purchase documents behind the present stock, and the card order taken
// from the setting only when it names the card's own columns.
#include "core/db/dBazaFB.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/stock/StockFixture.h"

using server::trade::Context;
using stocktest::StockTest;

namespace {

// Item A in warehouse M1 in March 2024: 10 opening, 5 received, 3 issued.
const char* const kSvItemRow =
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, CENA, WART_SP, WART_PRZ, "
    "WART_ROZCH) VALUES ('2024.03', 1, 'M1', 'A', 10, 5, 3, 2, 20, 10, 6)";
// ZAPAS 4 comes back as STAN_MIN, and CENA_2 is the evidence price the tests choose. It differs
// from the price of 2 on the stock row, so a result shows which of the two was used.
const char* const kSvCard =
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, ZAPAS, CENA_2) VALUES ('A', 'Gwoździe', 4, 1.5)";
// The placeholder takes the method number.
const char* const kSvView =
    "SELECT ASORT, NAZWA, CENA, SK, STAN_MIN, REZERWA, ZAMOWIONO, STAN_KONC, ROZNICA FROM "
    "P_VIEWKAMA2024('2024.03', 'M1', %1)";
// Method 3 is fixed here. The WART columns have the same names as those stored on the stock row,
// so the figures must be chosen to tell a computed value from a copied one.
const char* const kSvValues =
    "SELECT CENA_EWID, WART_SP, WART_PRZ, WART_ROZCH, WART_SK FROM P_VIEWKAMA2024('2024.03', 'M1', 3)";

// Adds the price columns these tests need to the 2024 card and builds the views from chosen
// generator arguments, not only from the installation's options.
class StockViews : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so the base SetUp can return here
        // after a failure; without this check the columns would be added to tables that may not
        // exist.
        if (HasFatalFailure()) return;
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("CENA_2"), QStringLiteral("NUMERIC(15,4)"));
        // Only the 2024 card gets CENA_3. The test of the purchase and shop prices depends on the
        // 2023 card not having it.
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("CENA_3"), QStringLiteral("NUMERIC(15,4)"));
    }
    // The views with the evidence price in CENA_2, or with none.
    void views(bool evidence) {
        // A Builder is a plain function pointer that takes only the context. A lambda converts to
        // one only when it captures nothing, so the flag cannot be passed in and each choice needs
        // a lambda of its own.
        if (evidence)
            create({[](const Context& c) {
                // The text is the number of the card's price column, here CENA_2; the empty string
                // in the other branch means no evidence price.
                return server::trade::P_VIEWKAMA(c, {QStringLiteral("2"), true, true});
            }});
        else
            create({[](const Context& c) { return server::trade::P_VIEWKAMA(c, {QString(), true, true}); }});
        // These procedures do not depend on the flag and are made in both variants. The card is
        // given the default order outright, so a stored setting cannot change the order of its
        // rows here.
        create({[](const Context& c) {
                    return server::trade::P_VMAGAAS(
                        c, QString::fromLatin1(server::trade::kDefaultStockCardOrder));
                },
                server::trade::P_VMAGADAS, server::trade::P_FAWSTANIE, server::trade::P_VKAMAP});
    }
    // Returns a std::string because a case keeps only a char pointer. The caller must hold the
    // string in a variable for as long as the cases are used.
    static std::string view(int method) { return QString::fromLatin1(kSvView).arg(method).toStdString(); }
};

TEST_F(StockViews, ItemsOfTheMonth) {
    // The cases below point into these two strings, so both have to live until run has finished.
    const std::string m1 = view(1), m2 = view(2);
    // The reservations add up to 2 + 1 = 3. Of the orders only the first counts, with 4: the
    // second is closed by WSK 1 and the third has TYP 4. The 50 and 70 are large enough to show at
    // once if either slips in.
    const std::vector<const char*> orders = {
        // Reservations of two days, open orders; closed and higher kinds count nothing.
        "INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, REZERWA) VALUES ('2024-03-01', 'M1', 'A', 2)",
        "INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, REZERWA) VALUES ('2024-03-02', 'M1', 'A', 1)",
        "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, ILOSC, WSK, TYP) VALUES (1, 'M1', 'A', 4, 0, 1)",
        "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, ILOSC, WSK, TYP) VALUES (2, 'M1', 'A', 50, 1, 1)",
        "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, ILOSC, WSK, TYP) VALUES (3, 'M1', 'A', 70, 0, 4)"};
    std::vector<const char*> withOrders = {kSvItemRow, kSvCard};
    withOrders.insert(withOrders.end(), orders.begin(), orders.end());
    // The stock is 10 + 5 - 3 = 12. Method 2 gives STAN_KONC 12 - 3 = 9 and ROZNICA 12 - 4 = 8.
    // That 4 is the open order and not the minimum stock, which is also 4: method 1 shows the same
    // minimum and leaves ROZNICA at 12. In the first case the row holds a price of 7.5, but with
    // an opening stock of 0 the view shows 0. Item Z has no card, and its name must be null and
    // not the one read for A just before.
    const std::vector<stocktest::Case> cases = {
        {"an item without opening stock has no price",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, CENA) "
          "VALUES ('2024.03', 1, 'M1', 'A', 0, 3, 0, 7.5)",
          kSvCard},
         {},
         m1.c_str(),
         {"A|Gwoździe|0.0000|3.000|4.000|0.000|0.000|3.000|3.000"}},
        {"method 1 counts no orders",
         {},
         withOrders,
         {},
         m1.c_str(),
         {"A|Gwoździe|2.0000|12.000|4.000|0.000|0.000|12.000|12.000"}},
        {"method 2 takes reservations and open orders off the stock",
         {},
         withOrders,
         {},
         m2.c_str(),
         {"A|Gwoździe|2.0000|12.000|4.000|3.000|4.000|9.000|8.000"}},
        {"a product missing from the card leaves no name of another row",
         {},
         {kSvItemRow, kSvCard,
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
          "VALUES ('2024.03', 1, 'M1', 'Z', 1, 0, 0)"},
         {},
         "SELECT ASORT, NAZWA, ASORTP FROM P_VIEWKAMA2024('2024.03', 'M1', 1) ORDER BY ASORT",
         {"A|Gwoździe|A", "Z|<null>|Z"}},
    };
    // The order and reservation tables are emptied too, or the orders of one case would lower the
    // stock of the next.
    run(cases, [&] { views(true); }, {"KAMA2024", "KARTAS2024", "KZAMSPRZ", "ZAMSPRZ"});
}

// Method 3 must work from quantities and the card's price, and round each value on its own.
TEST_F(StockViews, ValuesAtTheEvidencePrice) {
    // 0.335 a unit: 3 units are worth 1.005, brought to 1.01 away from zero both ways.
    const char* const halfCent =
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, ZAPAS, CENA_2) VALUES ('A', 'Gwoździe', 0, 0.335)";
    // The first row stores values of 20, 10 and 6 at its price of 2; the view must answer 10 * 1.5
    // = 15.00, 7.50, 4.50 and 12 * 1.5 = 18.00 instead. In the second case -3 * 0.335 = -1.005
    // gives -1.01 and 6 * 0.335 = 2.01. The closing 3 units give 1.01, while -1.01 + 2.01 would
    // give 1.00, so the closing value comes from the closing quantity and not from the rounded
    // values.
    const std::vector<stocktest::Case> cases = {
        {"method 3 values the quantities at the evidence price",
         {},
         {kSvItemRow, kSvCard},
         {},
         kSvValues,
         {"1.50|15.00|7.50|4.50|18.00"}},
        {"a half cent is rounded away from zero",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
          "VALUES ('2024.03', 1, 'M1', 'A', -3, 6, 0)",
          halfCent},
         {},
         "SELECT WART_SP, WART_PRZ, WART_ROZCH, WART_SK FROM P_VIEWKAMA2024('2024.03', 'M1', 3)",
         {"-1.01|2.01|0.00|1.01"}},
    };
    // The evidence price is an argument of the generator and not an installation option, so a case
    // cannot switch it. Each variant needs its own run with its own make.
    run(cases, [&] { views(true); }, {"KAMA2024", "KARTAS2024"});
    // No evidence price number at generation: nothing is valued.
    run({{"without an evidence price every value is 0",
          {},
          {kSvItemRow, kSvCard},
          {},
          kSvValues,
          {"0.00|0.00|0.00|0.00|0.00"}}},
        [&] { views(false); }, {"KAMA2024", "KARTAS2024"});
}

// The option shows CENA_1 and CENA_3 of the card as CENA_NZ and CENA_NS; the view has to work as
// well for a year whose card lacks the second column.
TEST_F(StockViews, PurchaseAndShopPricesOfTheCard) {
    // The 2023 card was made without a shop price column (CENA_3).
    const std::vector<const char*> setup = {
        kSvItemRow,
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'Z', 1, 0, 0)",
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, CENA_1, CENA_3) VALUES ('A', 'Gwoździe', 3.25, 4.5)",
        "INSERT INTO KAMA2023 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2023.03', 1, 'M1', 'A', 1, 0, 0)",
        "INSERT INTO KARTAS2023 (ASORT, NAZWA, CENA_1) VALUES ('A', 'Gwoździe', 1.1)"};
    // The same query serves with and without the option: both price columns are part of the answer
    // either way and show 0 when the option is off.
    const char* const view2024 = "SELECT ASORT, CENA_NZ, CENA_NS FROM P_VIEWKAMA2024('2024.03', 'M1', 1)";
    // Item Z sorts after A and has no card, so its 0.00 in both columns shows that the prices 3.25
    // and 4.50 are reset between rows. The 2023 case has a purchase price of 1.1 to prove that
    // only the missing column falls back to 0.
    const std::vector<stocktest::Case> cases = {
        {"without the option no prices are shown", {}, setup, {}, view2024, {"A|0.00|0.00", "Z|0.00|0.00"}},
        {"the card's purchase and shop prices; an item missing from the card shows none of the row before",
         {"ShowsPurchaseAndShopPrices"},
         setup,
         {},
         view2024,
         {"A|3.25|4.50", "Z|0.00|0.00"}},
        {"a card without the shop price column shows 0 for it",
         {"ShowsPurchaseAndShopPrices"},
         setup,
         {},
         "SELECT ASORT, CENA_NZ, CENA_NS FROM P_VIEWKAMA2023('2023.03', 'M1', 1)",
         {"A|1.10|0.00"}},
    };
    // The last case means something only while the 2023 card lacks the column. If the table
    // definitions ever gain it, the test stops here and does not pass or fail for another reason.
    ASSERT_TRUE(
        rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KARTAS2023' "
                            "AND RDB$FIELD_NAME = 'CENA_3'"))
            .isEmpty());
    // Both years are made again for each case, since the option takes effect when the text of a
    // procedure is built, not when the view is queried.
    run(cases,
        [&] {
            // As the structure check makes them, each year against its own card.
            server::trade::CreateStockViews(dm(), year2024());
            server::trade::CreateStockViews(dm(), Context::forYear(QStringLiteral("2023")));
        },
        {"KAMA2024", "KARTAS2024", "KAMA2023", "KARTAS2023"});
}

// Covers the card line by line, the card by day, and the table of purchase documents that
// P_FAWSTANIE fills.
TEST_F(StockViews, CardAndPurchaseDocuments) {
    // From an opening 100 worth 1000, this receipt brings the balance to 120 and 1200.00.
    const char* const receipt20 =
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, WARTOSC, WART_ZAK, DATA_DWP, "
        "NUMFAK) VALUES (1, '2024.03', 1, 1, 'M1', 'A', 20, 200, 0, '2024-03-03', 'PZ1')";
    // The issue has a WARTOSC of 400 and a WART_ZAK of 250. The balance falls by the second, 1200
    // - 250 = 950.00, so the two figures must stay different for the test to tell which is used.
    const char* const issue30 =
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, WARTOSC, WART_ZAK, DATA_DWP, "
        "NUMFAK) VALUES (2, '2024.03', 1, 2, 'M1', 'A', 30, 400, 250, '2024-03-05', 'WZ1')";
    // Receipts of 5 on 15 March and 10 on 1 March; one after the date does not count.
    const std::vector<const char*> receipts = {
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, CENA_NETTO, KOD, "
        "DATA_FAKTURY, "
        "NUMFAK) VALUES (1, '2024.03', 1, 1, 'M1', 'A', 5, 2, 7, '2024-03-15', 'PZ15')",
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, CENA_NETTO, KOD, "
        "DATA_FAKTURY, "
        "NUMFAK) VALUES (2, '2024.03', 1, 1, 'M1', 'A', 10, 1.5, 8, '2024-03-01', 'PZ01')",
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, CENA_NETTO, KOD, "
        "DATA_FAKTURY, "
        "NUMFAK) VALUES (3, '2024.03', 1, 1, 'M1', 'A', 9, 1, 9, '2024-03-25', 'PZ25')"};
    // The issue listed beside this line has no tag, and it must come out as empty text; a null
    // would be shown as <null>.
    const char* const tagged =
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, WARTOSC, WART_ZAK, DATA_DWP, "
        "NUMFAK, NR_TATU) VALUES (1, '2024.03', 1, 1, 'M1', 'A', 20, 200, 0, '2024-03-03', 'PZ1', "
        "'PL0012345678')";
    // The tag column is in the answer whether the option is on or off, so one query can be used
    // for both.
    const char* const earTags = "SELECT NUMFAK, NR_TATU FROM P_VMAGAAS2024('2024.03', 'M1', 'A', 0, 0)";
    // The procedure answers through a table and not through rows of its own, so the result is read
    // afterwards. The order is stated because a table guarantees none, and the casts fix the
    // number of decimals in the compared text.
    const char* const fastan =
        "SELECT KOD, DATA_FAKTURY, NUMFAK, CAST(IL_MAG AS NUMERIC(12,3)), CAST(IL_STAN AS NUMERIC(12,3)), "
        "CAST(WARTOSC AS NUMERIC(12,2)) FROM TEMP_FASTAN ORDER BY DATA_FAKTURY DESC";
    // A stock of 12 takes all 5 of the receipt of 15 March, worth 5 * 2 = 10.00, and 7 of the 10
    // from 1 March, worth 7 * 1.5 = 10.50. A stock of 40 is more than the 15 received by 20 March;
    // both receipts appear whole and the missing 25 gets no row. IL_MAG repeats the stock asked
    // for on each row. The last case fills the table first, so its empty result shows that method
    // 1 deletes.
    const std::vector<stocktest::Case> cases = {
        {"the card runs from the opening balance",
         {},
         {receipt20, issue30},
         {},
         "SELECT DATA_DWP, NUMFAK, PRZYCHOD, ROZCHOD, STAN, STAN_WART FROM "
         "P_VMAGAAS2024('2024.03', 'M1', 'A', 100, 1000)",
         {"03.03.2024|PZ1|20.000|0.000|120.000|1200.00", "05.03.2024|WZ1|0.000|30.000|90.000|950.00"}},
        {"the ear tag of each line under the option",
         {"ShowsEarTagOnStockCard"},
         {tagged, issue30},
         {},
         earTags,
         {"PZ1|PL0012345678", "WZ1|"}},
        {"no ear tag without the option", {}, {tagged}, {}, earTags, {"PZ1|"}},
        {"the card by day",
         {},
         {receipt20, issue30},
         {},
         "SELECT DATA, PRZYCHOD, ROZCHOD, STAN FROM P_VMAGADAS2024('2024.03', 'M1', 'A', 100, 1000)",
         {"03.03.2024|20.000|0.000|120.000", "05.03.2024|0.000|30.000|90.000"}},
        {"the stock of 12 comes from the newest receipts",
         {},
         receipts,
         {"EXECUTE PROCEDURE P_FAWSTANIE2024(2, 'M1', 'A', '2024-03-20', 12)"},
         fastan,
         {"7|15.03.2024|PZ15|12.000|5.000|10.00", "8|01.03.2024|PZ01|12.000|7.000|10.50"}},
        {"receipts short of the stock are all shown",
         {},
         receipts,
         {"EXECUTE PROCEDURE P_FAWSTANIE2024(2, 'M1', 'A', '2024-03-20', 40)"},
         fastan,
         {"7|15.03.2024|PZ15|40.000|5.000|10.00", "8|01.03.2024|PZ01|40.000|10.000|15.00"}},
        {"method 1 empties the table",
         {},
         receipts,
         {"EXECUTE PROCEDURE P_FAWSTANIE2024(2, 'M1', 'A', '2024-03-20', 12)",
          "EXECUTE PROCEDURE P_FAWSTANIE2024(1, 'M1', 'A', '2024-03-20', 0)"},
         fastan,
         {}},
    };
    // TEMP_FASTAN is emptied with the rest so that each case sees only what its own calls wrote.
    run(cases, [&] { views(true); }, {"MAGA2024", "TEMP_FASTAN"});
}

// The setting is checked twice: first the function that reads the text, then the card built from a
// stored setting.
TEST_F(StockViews, CardOrderFromTheSetting) {
    // The list holds upper-case names and contains compares case, so a setting typed in lower case
    // is accepted only if it is turned to upper case before the lookup.
    const auto known = [](const QString& column) {
        return QStringList{QStringLiteral("KLUCZ"), QStringLiteral("NUMFAK"), QStringLiteral("DATA_DWP")}
            .contains(column);
    };
    const QString fallback = QString::fromLatin1(server::trade::kDefaultStockCardOrder);
    // Accepted settings come back in upper case, trimmed and joined by a bare comma. One bad part
    // rejects the whole setting: in the fifth entry KLUCZ is a known column, yet the unknown name
    // beside it brings back the complete default. A direction may stand once after a column, and
    // an empty setting counts as none.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"klucz desc", QStringLiteral("KLUCZ DESC")},
        {" numfak ASC , data_dwp", QStringLiteral("NUMFAK ASC,DATA_DWP")},
        {"1; drop", fallback},
        {"klucz; DELETE FROM MAGA2024", fallback},
        {"klucz, nosuch", fallback},
        {"klucz desc desc", fallback},
        {"", fallback},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(server::trade::StockCardOrder(QString::fromLatin1(setting), known), expected) << setting;

    // Through the structure check's builder: the setting orders the card, a
    // setting that is no list of columns leaves the default order.
    core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
    // The views below are built with the catalogue option on, so the card gets these columns
    // first; addColumn leaves alone any that are already there.
    for (const char* column : {"NR_KAT", "ZAMIENNIK", "TABLICA", "POLKA", "NR_BUD"})
        addColumn(QStringLiteral("KARTAS2024"), QString::fromLatin1(column), QStringLiteral("VARCHAR(25)"));
    // The shelves of catalogue installations.
    if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ASO_POLKI'")).isEmpty())
        exec(QStringLiteral("CREATE TABLE ASO_POLKI (KLUCZ INTEGER, ASORT VARCHAR(20), ZAKLAD VARCHAR(3), "
                            "MAGAZYN VARCHAR(3), POLKA VARCHAR(15), NR_BUD VARCHAR(3))"));
    // Key and date rise together over the two lines, so the default order gives P1 before P2 and a
    // descending key reverses them.
    exec(QStringLiteral(
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, NUMFAK) "
        "VALUES (1, '2024.03', 1, 1, 'M1', 'A', 1, '2024-03-01', 'P1')"));
    exec(QStringLiteral(
        "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, NUMFAK) "
        "VALUES (2, '2024.03', 1, 1, 'M1', 'A', 1, '2024-03-02', 'P2')"));
    const QString card = QStringLiteral("SELECT NUMFAK FROM P_VMAGAAS2024('2024.03', 'M1', 'A', 0, 0)");
    // The valid setting goes first. The second pass then shows that a rejected one replaces the
    // descending order already built and does not leave it in place.
    for (const auto& [setting, expected] :
         {std::pair{"klucz desc", QStringList{QStringLiteral("P2"), QStringLiteral("P1")}},
          std::pair{"1; drop", QStringList{QStringLiteral("P1"), QStringLiteral("P2")}}}) {
        dm().WriteParamString(QStringLiteral("GLOBAL"), QStringLiteral("MAGAZYN"),
                              QStringLiteral("KAMA_KLUCZSORT"), QString::fromLatin1(setting));
        dm().OpenParameterCache(); // as at the next start, which runs the structure check
        // The order is written into the text of the card procedure, so a changed setting has no
        // effect until the views are made again.
        server::trade::CreateStockViews(dm(), year2024());
        EXPECT_EQ(rows(card), expected) << setting;
    }
    EXPECT_EQ(ui().messages(), QStringList());
    // The catalogue option was switched on outside run and has to be taken back here.
    core::clearProfileOverrides();
}

// Starts from the template's own year and not from the tables of 2023 and 2024, so it has none of
// the price columns added for the tests above.
class StockViewsYears : public tradetest::TradeTest {};

TEST_F(StockViewsYears, EachYearHasItsOwnView) {
    // Reads from the database's own dependency records which tables a procedure uses. The prefix
    // KA covers both the stock and the card tables. DISTINCT is needed because a table is recorded
    // once per column used, and TRIM because system names can be padded with blanks.
    const auto dependsOn = [&](const QString& procedure) {
        return rows(QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDED_ON_NAME) FROM RDB$DEPENDENCIES WHERE "
                                   "RDB$DEPENDENT_NAME = '%1' AND RDB$DEPENDED_ON_NAME STARTING WITH 'KA' "
                                   "ORDER BY 1")
                        .arg(procedure));
    };
    server::CreateProceduresStock(dm(), year());
    EXPECT_EQ(dependsOn(QStringLiteral("P_VIEWKAMA") + year()),
              (QStringList{QStringLiteral("KAMA") + year(), QStringLiteral("KARTAS") + year()}));

    // The previous year's tables have to exist before its procedures can be made.
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* prefix : {"MAGA", "KAMA", "KARTAS"})
        start.EnsureTable(dm(), QString::fromLatin1(prefix) + year(-1));
    server::CreateProceduresStock(dm(), year(-1));
    EXPECT_EQ(dependsOn(QStringLiteral("P_VIEWKAMA") + year(-1)),
              (QStringList{QStringLiteral("KAMA") + year(-1), QStringLiteral("KARTAS") + year(-1)}));
    // Asked again after the other year was made: the second call must not have pointed the current
    // year's view at the older tables.
    EXPECT_EQ(dependsOn(QStringLiteral("P_VIEWKAMA") + year()),
              (QStringList{QStringLiteral("KAMA") + year(), QStringLiteral("KARTAS") + year()}));

    // The purchase and shop prices and the ear tags: each year's procedures read
    // the columns of that year's tables; the shop price only where the year's
    // card has its column (here the current year's alone).
    const auto columnsRead = [&](const QString& procedure) {
        // Answers table and column together, so a procedure that reads the right column from the
        // wrong year's table is caught.
        return rows(
            QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDED_ON_NAME) || '.' || TRIM(RDB$FIELD_NAME) "
                           "FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_NAME = '%1' AND RDB$FIELD_NAME "
                           "IN ('CENA_1', 'CENA_3', 'NR_TATU') ORDER BY 1")
                .arg(procedure));
    };
    const QString viewNow = QStringLiteral("P_VIEWKAMA") + year(),
                  viewBefore = QStringLiteral("P_VIEWKAMA") + year(-1);
    const QString cardNow = QStringLiteral("P_VMAGAAS") + year(),
                  cardBefore = QStringLiteral("P_VMAGAAS") + year(-1);
    // With the options off none of the four procedures reads these columns, so what is found later
    // is due to the options. It also means that no view stands in the way when the shop price
    // column is dropped below.
    for (const QString& p : {viewNow, viewBefore, cardNow, cardBefore})
        EXPECT_EQ(columnsRead(p), QStringList()) << p.toStdString();
    const auto hasShopPrice = [&](const QString& y) {
        return !rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KARTAS%1' "
                                    "AND RDB$FIELD_NAME = 'CENA_3'")
                         .arg(y))
                    .isEmpty();
    };
    // The two years are brought to opposite states whatever the definitions gave them: the current
    // card with the column, the previous one without. This has to happen before the procedures are
    // made, as the generator decides by the columns it finds.
    if (!hasShopPrice(year()))
        exec(QStringLiteral("ALTER TABLE KARTAS%1 ADD CENA_3 NUMERIC(15,4)").arg(year()));
    if (hasShopPrice(year(-1))) exec(QStringLiteral("ALTER TABLE KARTAS%1 DROP CENA_3").arg(year(-1)));
    core::setProfileOption(QStringLiteral("ShowsPurchaseAndShopPrices"), true);
    core::setProfileOption(QStringLiteral("ShowsEarTagOnStockCard"), true);
    server::CreateProceduresStock(dm(), year());
    server::CreateProceduresStock(dm(), year(-1));
    // The options matter only while the procedures are being made. The dependencies are stored in
    // the database, so the checks below still see their effect.
    core::clearProfileOverrides();
    // The current year reads both prices from its own card.
    EXPECT_EQ(columnsRead(viewNow),
              (QStringList{QStringLiteral("KARTAS") + year() + QStringLiteral(".CENA_1"),
                           QStringLiteral("KARTAS") + year() + QStringLiteral(".CENA_3")}));
    // Only the purchase price is read here. Had the view named the missing column, the database
    // would have refused it and a message would be waiting for the last check.
    EXPECT_EQ(columnsRead(viewBefore),
              QStringList{QStringLiteral("KARTAS") + year(-1) + QStringLiteral(".CENA_1")});
    // The ear tag comes from the stock movement lines, not from the card, and each year's
    // procedure reads its own table.
    EXPECT_EQ(columnsRead(cardNow),
              QStringList{QStringLiteral("MAGA") + year() + QStringLiteral(".NR_TATU")});
    EXPECT_EQ(columnsRead(cardBefore),
              QStringList{QStringLiteral("MAGA") + year(-1) + QStringLiteral(".NR_TATU")});
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
