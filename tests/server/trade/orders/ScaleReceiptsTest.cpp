// One level of the product tree, the purchase receipt from a supplier's scale
// weighings and the deletion of a stock document, over the tables of 2024.
#include "schema/procedures/BaseProcedures.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/PriceProcedureTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// The list given to create() takes functions of the context alone, while P_CENAKARTAS also wants
// the price numbers. This wrapper supplies the single number 1, which matches the CENA_1 column
// added in SetUp.
QString cardPrices(const server::trade::Context& c) {
    return server::trade::P_CENAKARTAS(c, {QStringLiteral("1")});
}

class ScaleReceipts : public StockTest {
protected:
    // Firebird checks the tables, columns and procedures that a new procedure refers to, so the
    // year's P_AKTUKAMA and the extra card columns have to be in place before make() runs.
    void SetUp() override {
        StockTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // lines below would go on without a prepared database.
        if (HasFatalFailure()) return;
        // The receipt takes its quantity into the stock totals through the year's P_AKTUKAMA.
        for (const schema::ProcedureText& p : schema::BaseProcedureTexts(QStringLiteral("2024")))
            if (p.name == u"P_AKTUKAMA2024") server::trade::Submit(dm(), p.text);
        // CENA_1, OLDCENA_1 and DATAZMIA_1 end in the price number that cardPrices passes; another
        // price number would need its own three columns.
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("POZIOM"), QStringLiteral("INTEGER"));
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("TKOD"), QStringLiteral("VARCHAR(10)"));
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("CENA_1"), QStringLiteral("NUMERIC(15,4)"));
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("OLDCENA_1"), QStringLiteral("NUMERIC(15,4)"));
        addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("DATAZMIA_1"), QStringLiteral("DATE"));
    }
    void make() {
        create({cardPrices, server::trade::P_APOZIOM, server::trade::P_WAGAZAPISPZ,
                server::trade::DELPACZKAMAGI});
    }
};

// The arguments must be string literals, since the statement is joined from adjacent literals.
// Each item has a price of 2.5, so a node listed at 0.00 shows that its own price was held back,
// not missing.
#define ITEM(asort, poziom)                                                                                  \
    "INSERT INTO KARTAS2024 (ASORT, TKOD, NAZWA, JM, POZIOM, CENA_1) VALUES ('" asort "', 'T" asort          \
    "', 'Nazwa " asort "', 'kg', " poziom ", 2.5)"

TEST_F(ScaleReceipts, OneLevelOfTheProductTree) {
    // AB-1 begins with the letter A but is no child of A: the count of A must be 2, from A-1 and
    // A-2. The stock row gives A-1 a stock of 5 + 3 - 1 = 7.
    const std::vector<const char*> tree = {
        ITEM("A", "1"),
        ITEM("A-1", "2"),
        ITEM("A-2", "2"),
        ITEM("B", "1"),
        ITEM("AB-1", "2"),
        "INSERT INTO JM (KOD, SYMBOL) VALUES ('kg', 'kilogram')",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'A-1', 5, 3, 1)"};
    // A copy, so that the 120 extra children do not reach the cases that list the whole of level
    // 1.
    std::vector<const char*> wide = tree;
    // The loop runs inside one statement and makes N-1 to N-120. Three digits are the point: a
    // count cut to two would not read 120.
    wide.push_back("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 120) DO BEGIN I = I + 1; "
                   "INSERT INTO KARTAS2024 (ASORT, NAZWA, POZIOM) VALUES ('N-' || :I, 'n', 2); END END");
    wide.push_back(ITEM("N", "1"));
    // The second argument is a LIKE pattern: '%' takes the whole level, 'A-%' the children of A,
    // and 'N' without a wildcard just that node. A row with children shows its count after >> and
    // a price of 0.00; a leaf has an empty KONTO and its price. The unit kg comes back as kilogram
    // through the JM table.
    const std::vector<Case> cases = {
        {"level 1: a node with its children's count, a leaf with its price and no stock",
         {},
         tree,
         {},
         "SELECT ASORT, TKOD, NAZWA, KONTO, JM, CENA, STAN FROM P_APOZIOM2024(1, '%', '2024-03-15', '1', "
         "'M1')",
         {"A|TA|Nazwa A|>>2|kilogram|0.00|0.000", "B|TB|Nazwa B||kilogram|2.50|0.000"}},
        {"level 2: leaves with price and stock; no price number and no warehouse give zeros",
         {},
         tree,
         {},
         "SELECT ASORT, KONTO, CENA, STAN FROM P_APOZIOM2024(2, 'A-%', '2024-03-15', '1', 'M1') UNION ALL "
         "SELECT ASORT, KONTO, CENA, STAN FROM P_APOZIOM2024(2, 'A-1', '2024-03-15', '', '')",
         {"A-1||2.50|7.000", "A-2||2.50|0.000", "A-1||0.00|0.000"}},
        {"a node of 120 children says so in full",
         {},
         wide,
         {},
         "SELECT ASORT, KONTO FROM P_APOZIOM2024(1, 'N', '2024-03-15', '', '')",
         {"N|>>120"}},
    };
    run(cases, [&] { make(); }, {"KARTAS2024", "KAMA2024", "JM"});
}

// Supplier 5 with 14 days to pay and net price number 1; item W of group G1.
const std::vector<const char*> kSupplier = {
    "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, KIER, JAKPLACI, TERM_ZAPL, NRCENY, STATUS_UE, TRASA) "
    "VALUES (5, 'Dostawca', 0, '', 2, 14, '1', 0, 3)",
    "INSERT INTO NAZCENY (ID, NAZWA, CZYVAT) VALUES ('1', 'Netto', 0)",
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, GRUPA, JM, KOD_VAT, STAWKA_VAT, TYPASORT) "
    "VALUES ('W', 'Wieprz', 'G1', 'kg', '23', 23, 0)",
    "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('GLOBAL', 'ZAKUP', 'WZOR_PZ', "
    "'PZ/[LICZ5]/[ROK2]')",
    "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) VALUES ('GLOBAL', 'ZAKUP', 'RN_PZ', 0)"};

// WSK 0 marks a weighing that no receipt has taken yet. Type, supplier and document number are
// fixed at 1, 5 and D1, the values kReceive asks for, so the cases vary nothing but the quantity.
#define WAGA(ilosc)                                                                                          \
    "INSERT INTO WAGA (TYP, KOD, NRDOK, ASORT, ILOSC, WSK, DATA) VALUES (1, 5, 'D1', 'W', " ilosc            \
    ", 0, '2024-03-15')"

// The first three arguments pick the weighings. The date gives the period 2024.03 and is the start
// of the payment term: 15 March plus the supplier's 14 days is 29 March.
const char* const kReceive = "EXECUTE PROCEDURE P_WAGAZAPISPZ2024(1, 5, 'D1', 'M1', 3, '2024-03-15', 'FZ')";

// The rows are taken by value, so kSupplier itself stays as it is and can serve the next case.
std::vector<const char*> plus(std::vector<const char*> rows, std::initializer_list<const char*> more) {
    rows.insert(rows.end(), more);
    return rows;
}

TEST_F(ScaleReceipts, PurchaseReceiptFromTheScale) {
    // The two weighings make one line of 6 + 4 = 10. The pattern PZ/[LICZ5]/[ROK2] turns counter 1
    // of 2024 into PZ/00001/24, and the highest register position 7 makes the new entry 8. A
    // second call finds both weighings at WSK 1 and writes no line, yet the counter stands at 2.
    // When 6 and -6 cancel out, the counter still moves to 1, but the weighings keep WSK 0 and an
    // empty number, so they remain open for a later call.
    const std::vector<Case> cases = {
        {"one zero-priced receipt line per item, in the receipts of the stock totals",
         {},
         plus(kSupplier, {WAGA("6"), WAGA("4")}),
         {kReceive},
         "SELECT NUMFAK, NR_DOK, ROKMC, ROBR, TYPM, REJ, KOD, TRASA, KIERUNEK, ASORT, JM, GRUPA_AS, "
         "CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), RODZ_DOK, FV, RF, KOMPUTER, LP, WSK, "
         "TERM_ZAPL, SYM_WAL, KOD_VAT, STAWKA_VAT FROM MAGA2024",
         {"PZ/00001/"
          "24|D1|2024.03|1|1|3|5|3|999|W|kg|G1|10.000|0.00|PZ|111|1|444|1|0|29.03.2024|PLN|23|23.00"}},
        {"the stock row receives the quantity",
         {},
         plus(kSupplier, {WAGA("6"), WAGA("4")}),
         {kReceive},
         "SELECT ROKMC, MAGAZYN, ASORT, CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)) "
         "FROM KAMA2024 WHERE TYPM = 1",
         {"2024.03|M1|W|10.000|0.000"}},
        {"the register entry takes the next position of its register",
         {},
         plus(kSupplier, {WAGA("6"), "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK) VALUES "
                                     "(1, '2024.03', 3, 7, 5, 'STARY')"}),
         {kReceive},
         "SELECT LP_REJ, NUMFAK, NR_DOK, ROBR, KOD, TRASA, FV, RF, KOMPUTER, CAST(WARTOSC AS NUMERIC(12,2)), "
         "TERM_ZAPL FROM REJZAK ORDER BY LP_REJ",
         {"7|STARY||0|5|0|0|0|0|0.00|<null>", "8|PZ/00001/24|D1|1|5|3|111|1|444|0.00|29.03.2024"}},
        {"the weighings are taken with the number; a second call writes nothing but draws a number",
         {},
         plus(kSupplier, {WAGA("6"), WAGA("4")}),
         {kReceive, kReceive},
         "SELECT 'W', WSK, NUMFAK FROM WAGA UNION ALL SELECT 'M', COUNT(*), MAX(NUMFAK) FROM MAGA2024 "
         "UNION ALL SELECT 'R', COUNT(*), MAX(NUMFAK) FROM REJZAK UNION ALL SELECT 'L', LICZNIK, NAZWA FROM "
         "LICZNIKDOK",
         {"W|1|PZ/00001/24", "W|1|PZ/00001/24", "M|1|PZ/00001/24", "R|1|PZ/00001/24", "L|2|PZ2024"}},
        {"weighings that sum to 0: nothing written, yet a number and a package are used",
         {},
         plus(kSupplier, {WAGA("6"), WAGA("-6")}),
         {kReceive},
         "SELECT 'W', WSK, NUMFAK FROM WAGA UNION ALL SELECT 'M', COUNT(*), '' FROM MAGA2024 "
         "UNION ALL SELECT 'R', COUNT(*), '' FROM REJZAK UNION ALL SELECT 'L', LICZNIK, NAZWA FROM "
         "LICZNIKDOK",
         {"W|0|", "W|0|", "M|0|", "R|0|", "L|1|PZ2024"}},
    };
    // LICZNIKDOK belongs in the list because the expected numbers start at 00001; a counter kept
    // from the case before would shift them.
    run(cases, [&] { make(); },
        {"KARTOD", "NAZCENY", "KARTAS2024", "PARAMETRY", "WAGA", "MAGA2024", "KAMA2024", "REJZAK",
         "LICZNIKDOK"});
}

// The receipt's outputs NUMFAK|NUMER_PACZKI|ILEPOZFA as a row.
const char* const kReceiveOutputs = "EXECUTE BLOCK RETURNS (N VARCHAR(30), P INTEGER, L INTEGER) AS BEGIN "
                                    "EXECUTE PROCEDURE P_WAGAZAPISPZ2024(1, 5, 'D1', 'M1', 3, '2024-03-15', "
                                    "'FZ') RETURNING_VALUES :N, :P, :L; "
                                    "SUSPEND; END";

TEST_F(ScaleReceipts, AReceiptsOutputs) {
    // This test does without run(), since it needs two calls with an insert in between, and so has
    // to create the procedures itself.
    make();
    // kSupplier brings its own price row with ID 1, so the table is emptied first to leave that
    // row the only one.
    exec(QStringLiteral("DELETE FROM NAZCENY"));
    for (const char* sql : plus(kSupplier, {WAGA("6"), WAGA("-6")}))
        exec(QString::fromUtf8(sql));
    const QStringList first = rows(QString::fromLatin1(kReceiveOutputs));
    // ASSERT and not EXPECT, because the next lines read first[0] and must not be reached with an
    // empty list.
    ASSERT_EQ(first.size(), 1);
    // The row is checked from both ends only, because the package number in the middle is not
    // fixed by this test.
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("PZ/00001/24|"))) << first[0].toStdString();
    EXPECT_TRUE(first[0].endsWith(QStringLiteral("|0"))) << first[0].toStdString();
    // The weighings of 6 and -6 are still open after the first call, so the second one sums 6 - 6
    // + 2 = 2 and writes a single line.
    exec(QStringLiteral(WAGA("2")));
    const QStringList second = rows(QString::fromLatin1(kReceiveOutputs));
    ASSERT_EQ(second.size(), 1);
    // Another package, the next number, one line.
    EXPECT_TRUE(second[0].startsWith(QStringLiteral("PZ/00002/24|"))) << second[0].toStdString();
    EXPECT_TRUE(second[0].endsWith(QStringLiteral("|1"))) << second[0].toStdString();
    // Field 1 is the package number. The first call wrote no lines but used up its package, and
    // the second must not get the same one.
    EXPECT_NE(first[0].section(u'|', 1, 1), second[0].section(u'|', 1, 1));
}

TEST_F(ScaleReceipts, DeletedDocumentLeavesTheStockTotals) {
    // ROBR 1 is a receipt and ROBR 2 an issue. Deleting package 77 takes 15 - 10 = 5 from the
    // receipts and 4 - 1 = 3 from the issues, and in the second quantity 3 - 2 = 1 and 1 - 1 = 0.
    // Its line of TYPM 2 is deleted too, but its 100 must not touch the TYPM 1 stock row. The line
    // of package 78 is the only one left; its number prints as 78.000 because the UNION gives the
    // column one numeric type.
    const std::vector<Case> cases = {
        {"receipt lines leave the receipts, issue lines the issues; other kinds and packages stay",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, PILOSC2, RILOSC2) "
          "VALUES ('2024.03', 1, 'M1', 'W', 0, 15, 4, 3, 1)",
          "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
          "VALUES (77, '2024.03', 1, 1, 'M1', 'W', 10, 2)",
          "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
          "VALUES (77, '2024.03', 1, 2, 'M1', 'W', 1, 1)",
          "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
          "VALUES (77, '2024.03', 2, 1, 'M1', 'W', 100, 0)",
          "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
          "VALUES (78, '2024.03', 1, 1, 'M1', 'W', 5, 0)"},
         {"EXECUTE PROCEDURE DELPACZKAMAGI2024(77)"},
         "SELECT 'K', CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)), "
         "CAST(PILOSC2 AS NUMERIC(12,3)), CAST(RILOSC2 AS NUMERIC(12,3)) FROM KAMA2024 UNION ALL "
         "SELECT 'M', NR_PACZKI, CAST(ILOSC AS NUMERIC(12,3)), 0, 0 FROM MAGA2024",
         {"K|5.000|3.000|1.000|0.000", "M|78.000|5.000|0.000|0.000"}},
    };
    run(cases, [&] { make(); }, {"KAMA2024", "MAGA2024"});
}

} // namespace
