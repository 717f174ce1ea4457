// The maintenance of sheet-goods orders over the stock lines of 2024 and
// 2023, the production warehouse "MK", and the opening batch stock of 2022.
#include "server/trade/OrderProcedureTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// The one procedure PWM_TEKTURY does a different job for each value of its second argument: 1
// recomputes orders, 0 and 3 list them, 34 builds the opening batches, 22 works out areas, 11
// prices and numbers receipts. The tests go through these modes one by one.
class SheetOrders : public StockTest {
protected:
    // The order matters: Firebird refuses a procedure that names a missing table or column, so
    // KAMA2022 and the size columns come before create().
    void SetUp() override {
        StockTest::SetUp();
        if (HasFatalFailure()) return;
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The opening batch stock of mode 34 is written to this table, whatever later period the
        // call names.
        start.EnsureTable(dm(), QStringLiteral("KAMA2022"));
        // The sizes of order and stock lines, which sheet installations have.
        sizes({"ZAMSPRZ", "MAGA2023", "MAGA2024"});
        create({server::trade::PWM_TEKTURY});
    }
    // Apart from SetUp, the last test uses this for MAGA2025, whose lines need the same two
    // columns before the procedure of 2025 can be created.
    void sizes(std::initializer_list<const char*> tables) {
        for (const char* t : tables)
            for (const char* column : {"DLUGOSC", "SZEROKOSC"})
                addColumn(QString::fromLatin1(t), QString::fromLatin1(column),
                          QStringLiteral("NUMERIC(15,4)"));
    }
    // The procedure is already made in SetUp, hence the empty function where other fixtures pass
    // make(). A test that fills a further table has to add it to this list, as the cases expect to
    // begin with empty tables.
    void check(const std::vector<Case>& cases) {
        run(cases, [] {}, {"ZAMSPRZ", "ZZAMSPRZ", "MAGA2023", "MAGA2024", "KAMA2022", "RABATY", "REJZAK"});
    }
};

// KOD is 0 on purpose: the customer has to come from the header with the same package 100. WSK 1
// means realised and WSK_ZLP 1 closed for production.
#define ORDER_LINE(asort, dl, sz, ilosc, wsk, zlp)                                                           \
    "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, ILOSC, WSK, "   \
    "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'MK', '" asort "', " dl ", " sz ", " ilosc ", " wsk ", " zlp ")"
// The sizes are put in without quotes so that a caller can pass NULL as well as a number. The
// order number is fixed at Z1, so each line belongs to the same order.
#define STOCK_LINE(table, rokmc, typm, mag, rodz, fv, kod, asort, dl, sz, ilosc, partia)                     \
    "INSERT INTO " table " (ROKMC, TYPM, MAGAZYN, RODZ_DOK, FV, NR_ZAMOW, KOD, ASORT, DLUGOSC, SZEROKOSC, "  \
    "ILOSC, PARTIA) VALUES ('" rokmc "', " typm ", '" mag "', '" rodz "', " fv ", 'Z1', " kod ", '" asort    \
    "', " dl ", " sz ", " ilosc ", '" partia "')"

// Customer 45's order Z1: four lines, one closed for production (T3), one
// realised already (T4); its receipts and issues over two years, with lines
// of another warehouse and a cancelled one that do not count.
const std::vector<const char*> kOrders = {
    "INSERT INTO ZZAMSPRZ (NR_PACZKI, KOD, NR_ZAMOW) VALUES (100, 45, 'Z1')",
    ORDER_LINE("T1", "1200", "800", "10", "0", "0"), ORDER_LINE("T2", "1000", "500", "5", "0", "0"),
    ORDER_LINE("T3", "1000", "500", "5", "0", "1"), ORDER_LINE("T4", "700", "300", "5", "1", "0"),
    STOCK_LINE("MAGA2023", "2023.12", "1", "MK", "PW", "0", "0", "T1", "1200", "800", "6", ""),
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "PW", "0", "0", "T1", "1200", "800", "4", ""),
    STOCK_LINE("MAGA2024", "2024.05", "1", "M1", "PW", "0", "0", "T1", "1200", "800", "100", ""),
    STOCK_LINE("MAGA2024", "2024.05", "-1", "MK", "PW", "0", "0", "T1", "1200", "800", "50", ""),
    // An invoice line that only its batch tells the size of.
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "SP", "1", "45", "T1", "NULL", "NULL", "3", "45_1200/800"),
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "RW", "0", "45", "T1", "0", "0", "2", "BEZ"),
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "PW", "0", "0", "T2", "1000", "500", "5", ""),
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "RW", "0", "0", "T2", "1000", "500", "5", ""),
    STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "PW", "0", "0", "T3", "1000", "500", "5", "")};

TEST_F(SheetOrders, OpenOrdersTakeTheirProducedAndRealisedQuantities) {
    // AWIZACJA receives the batch name, built as customer_length/width, for example 45_1200/800.
    const char* const orderLines =
        "SELECT ASORT, CAST(ILOSC_ZD AS NUMERIC(12,2)), CAST(ILOSC_ZREAL AS NUMERIC(12,2)), WSK, AWIZACJA "
        "FROM ZAMSPRZ ORDER BY ASORT";
    // TYPM = 1 keeps the cancelled line out of the result. Quantity, the eighth column, is the
    // last sort key, so that lines alike in period, warehouse, kind and item still come in a
    // settled order.
    const char* const stockLines =
        "SELECT ROKMC, MAGAZYN, RODZ_DOK, ASORT, KOD, CAST(DLUGOSC AS INTEGER), CAST(SZEROKOSC AS INTEGER), "
        "CAST(ILOSC AS INTEGER) FROM MAGA2023 UNION ALL SELECT ROKMC, MAGAZYN, RODZ_DOK, ASORT, KOD, "
        "CAST(DLUGOSC AS INTEGER), CAST(SZEROKOSC AS INTEGER), CAST(ILOSC AS INTEGER) FROM MAGA2024 "
        "WHERE TYPM = 1 ORDER BY 1, 2, 3, 4, 8";
    const char* const recompute = "EXECUTE PROCEDURE PWM_TEKTURY2024('2024.05', 1)";
    // T1 has 6 from 2023 and 4 from 2024 produced, 10 in all; the 100 of warehouse M1 and the
    // cancelled 50 stay out. Its realised 3 is the invoice line, sized by its batch, while the
    // issue of 2 with batch BEZ has no size and is not counted. That leaves T1 at WSK 2. T2 has
    // all 5 of 5 realised and gets WSK 1. T4 keeps its WSK 1 although both its quantities are 0.
    // The repeated run shows that quantities are set and not added up: otherwise T1 would reach
    // 20.
    check({
        {"produced over both years; realised from the invoice whose batch gives its size and from the issue; "
         "the closed line untouched; a realised line never goes back to produced",
         {},
         kOrders,
         {recompute},
         orderLines,
         {"T1|10.00|3.00|2|45_1200/800", "T2|5.00|5.00|1|45_1000/500", "T3|0.00|0.00|0|",
          "T4|0.00|0.00|1|45_700/300"}},
        {"the order's lines of the warehouse take the header's customer; the batch gives customer and size "
         "to a line without one; a line of another warehouse and an unreadable batch stay",
         {},
         kOrders,
         {recompute},
         stockLines,
         {"2023.12|MK|PW|T1|45|1200|800|6", "2024.05|M1|PW|T1|0|1200|800|100",
          "2024.05|MK|PW|T1|45|1200|800|4", "2024.05|MK|PW|T2|45|1000|500|5",
          "2024.05|MK|PW|T3|45|1000|500|5", "2024.05|MK|RW|T1|45|0|0|2", "2024.05|MK|RW|T2|45|1000|500|5",
          "2024.05|MK|SP|T1|45|1200|800|3"}},
        {"run twice: the same state",
         {},
         kOrders,
         {recompute, recompute},
         orderLines,
         {"T1|10.00|3.00|2|45_1200/800", "T2|5.00|5.00|1|45_1000/500", "T3|0.00|0.00|0|",
          "T4|0.00|0.00|1|45_700/300"}},
    });
}

TEST_F(SheetOrders, ListingsCountTheStockLinesAsTheyAre) {
    // Here SP is the ordered quantity, ILE the realised and ILE_ZD the produced one. All are
    // worked out while reading, from stock lines that mode 1 has not yet completed.
    const char* const listing0 =
        "SELECT KOD, K, ZAMOW, PARTIA, ASOR, CAST(SP AS NUMERIC(12,2)), CAST(ILE AS NUMERIC(12,2)), ILE_ZD, "
        "DLUGOSC, SZEROKOSC, ZAM, DAT FROM PWM_TEKTURY2024('2024.05', 0)";
    // The invoice line has no size yet, so T1 shows nothing realised; the
    // closed line T3 is not listed.
    const QStringList open = {"45|0|Z1|45_1200/800|T1|10.00|0.00|10.00|1200.00|800.00|Z1|<null>",
                              "45|0|Z1|45_1000/500|T2|5.00|5.00|5.00|1000.00|500.00|Z1|<null>",
                              "45|1|Z1|45_700/300|T4|5.00|0.00|0.00|700.00|300.00|Z1|<null>"};
    // Modes 0 and 3 must give the same rows for these orders. For mode 5 the first count shows
    // that no row is returned, and the second that the call before it stored neither a produced
    // quantity nor a batch name in the order lines.
    check({
        {"mode 0", {}, kOrders, {}, listing0, open},
        {"mode 3",
         {},
         kOrders,
         {},
         "SELECT KOD, K, ZAMOW, PARTIA, ASOR, CAST(SP AS NUMERIC(12,2)), CAST(ILE AS NUMERIC(12,2)), ILE_ZD, "
         "DLUGOSC, SZEROKOSC, ZAM, DAT FROM PWM_TEKTURY2024('2024.05', 3)",
         open},
        {"another mode lists and changes nothing",
         {},
         kOrders,
         {"EXECUTE PROCEDURE PWM_TEKTURY2024('2024.05', 5)"},
         "SELECT COUNT(*) FROM PWM_TEKTURY2024('2024.05', 5) UNION ALL "
         "SELECT COUNT(*) FROM ZAMSPRZ WHERE ILOSC_ZD <> 0 OR AWIZACJA <> ''",
         {"0", "0"}},
    });
}

TEST_F(SheetOrders, OpeningBatchStockFromTheReservations) {
    // The two open T1 lines have the same order and size and must end in one batch of 10 + 5 = 15
    // pieces. The line of -2 shows that a negative reservation still makes a batch; only a zero
    // one is left out. The KAMA2022 rows each differ from the batch to be replaced in one respect,
    // TYPM, warehouse or period, to show how narrow the deletion is.
    const std::vector<const char*> rowsBefore = {
        "INSERT INTO ZZAMSPRZ (NR_PACZKI, KOD, NR_ZAMOW) VALUES (100, 45, 'Z1')",
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'MK', 'T1', 1200, 800, 10, 0)",
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'MK', 'T1', 1200, 800, 5, 0)",
        // Closed, of another warehouse, nothing reserved: no batch.
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'MK', 'T1', 1200, 800, 7, 1)",
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'M1', 'T2', 1000, 500, 4, 0)",
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (100, 1, 0, 'Z1', 'MK', 'T2', 1000, 500, 0, 0)",
        // Customer 46's order without a header keeps the line's customer.
        "INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, SZEROKOSC, "
        "ILOSC_REZMAG, "
        "WSK_ZLP) VALUES (101, 1, 46, 'Z2', 'MK', 'T2', 1000, 500, -2, 0)",
        // The old batches of the period go; the item row, another warehouse and period stay.
        "INSERT INTO KAMA2022 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2022.01', 2, 'MK', 'T1', "
        "'OLD', "
        "1)",
        "INSERT INTO KAMA2022 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2022.01', 1, 'MK', 'T1', "
        "'', 3)",
        "INSERT INTO KAMA2022 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2022.01', 2, 'MP', 'T1', "
        "'MP1', "
        "2)",
        "INSERT INTO KAMA2022 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2022.02', 2, 'MK', 'T1', "
        "'LUTY', "
        "4)"};
    // For T1, 15 x 1.2 x 0.8 = 14.4, with 15 as SP2; for T2, -2 x 1 x 0.5 = -1, with -2. The
    // batches land in period 2022.01 although the call names 2024.05. Customer 45 comes from the
    // header of package 100, and 46 from the line itself because package 101 has no header.
    check({
        {"area = pieces x length / 1000 x width / 1000, pieces as the second quantity",
         {},
         rowsBefore,
         {"EXECUTE PROCEDURE PWM_TEKTURY2024('2024.05', 34)"},
         "SELECT ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, KOD, CAST(SP AS NUMERIC(12,3)), "
         "CAST(SP2 AS NUMERIC(12,3)), CAST(PRZYCHODY AS NUMERIC(12,3)) FROM KAMA2022 "
         "ORDER BY ROKMC, TYPM, MAGAZYN, PARTIA",
         {"2022.01|1|MK|T1|||0|3.000|0.000|0.000", "2022.01|2|MK|T1|45_1200/800|Z1|45|14.400|15.000|0.000",
          "2022.01|2|MK|T2|46_1000/500|Z2|46|-1.000|-2.000|0.000", "2022.01|2|MP|T1|MP1||0|2.000|0.000|0.000",
          "2022.02|2|MK|T1|LUTY||0|4.000|0.000|0.000"}},
    });
}

TEST_F(SheetOrders, AreaOfAPeriodsLines) {
    // ILOSC3 is set to 2 on all lines beforehand, so a line that was left alone still shows
    // 2.0000. The areas are 10 x 1.2 x 0.8 = 9.6 and -3 x 1.25 x 0.333 = -1.24875, shown as
    // -1.2488. The invoice line has a size too, which would give 7.5 x 0.96 = 7.2; the expected
    // 7.5 proves that its quantity is taken as it is. In the second case the line would qualify
    // but for its period, 2021.05.
    check({
        {"a line with a size gets its area, an invoice line its quantity; no size, another warehouse or "
         "period: unchanged",
         {},
         {STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "PW", "0", "45", "T1", "1200", "800", "10", ""),
          STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "RW", "0", "45", "T1", "1250", "333", "-3", ""),
          STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "SP", "1", "45", "T1", "1200", "800", "7.5", ""),
          STOCK_LINE("MAGA2024", "2024.05", "1", "MK", "ZW", "0", "45", "T1", "0", "0", "4", ""),
          STOCK_LINE("MAGA2024", "2024.05", "1", "M1", "PW", "0", "45", "T1", "1200", "800", "10", ""),
          STOCK_LINE("MAGA2024", "2024.04", "1", "MK", "PW", "0", "45", "T1", "1200", "800", "10", ""),
          "UPDATE MAGA2024 SET ILOSC3 = 2"},
         {"EXECUTE PROCEDURE PWM_TEKTURY2024('2024.05', 22)"},
         "SELECT ROKMC, MAGAZYN, RODZ_DOK, CAST(ILOSC3 AS NUMERIC(12,4)) FROM MAGA2024 ORDER BY 1, 2, 3",
         {"2024.04|MK|PW|2.0000", "2024.05|M1|PW|2.0000", "2024.05|MK|PW|9.6000", "2024.05|MK|RW|-1.2488",
          "2024.05|MK|SP|7.5000", "2024.05|MK|ZW|2.0000"}},
        {"a period before the first one read is left alone",
         {},
         {STOCK_LINE("MAGA2024", "2021.05", "1", "MK", "PW", "0", "45", "T1", "1200", "800", "10", ""),
          "UPDATE MAGA2024 SET ILOSC3 = 2"},
         {"EXECUTE PROCEDURE PWM_TEKTURY2024('2021.05', 22)"},
         "SELECT ROKMC, CAST(ILOSC3 AS NUMERIC(12,4)) FROM MAGA2024",
         {"2021.05|2.0000"}},
    });
}

// The dates go in without added quotes, so a caller writes the quotes itself or passes NULL for a
// side without a limit. The item is fixed at T1.
#define RULE(kod, cena, od, do_)                                                                             \
    "INSERT INTO RABATY (KOD, ASORT, CENA, OD_DNIA, DO_DNIA) VALUES (" kod ", 'T1', " cena ", " od ", " do_  \
    ")"
// NUMFAK is put in without added quotes so that both an empty string and NULL can be tested as
// unnumbered. The item S1 has no price rule, which keeps these rows out of the pricing half of the
// mode.
#define RECEIPT(pkg, mag, rodz, rokmc, kod, numfak)                                                          \
    "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, DATA_DWP, NUMFAK) " \
    "VALUES (" pkg ", '" rokmc "', 1, '" mag "', '" rodz "', " kod ", 'S1', 1, '2024-05-15', " numfak ")"

TEST_F(SheetOrders, ReceiptsPricedAndNumbered) {
    // The lines start with price 1 and value 9, which do not agree, so an untouched line is easy
    // to tell from a priced one. Customer 47 has no rule, the RW line is an issue, and the last
    // line lies in April: all three must keep 1 and 9.
    const std::vector<const char*> priced = {
        // The rule valid on 15 May; a later one, an expired one and another customer's do not apply.
        RULE("45", "2.345", "'2024-01-01'", "NULL"),
        RULE("45", "3", "'2024-06-01'", "NULL"),
        RULE("45", "8", "'2023-01-01'", "'2023-12-31'"),
        RULE("46", "9", "NULL", "NULL"),
        "INSERT INTO MAGA2024 (ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, CENA, WARTOSC, DATA_DWP) "
        "VALUES ('2024.05', 1, 'MK', 'PW', 45, 'T1', 3, 1, 9, '2024-05-15')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, CENA, WARTOSC, DATA_DWP) "
        "VALUES ('2024.05', 1, 'MK', 'PW', 45, 'T1', -3, 1, 9, '2024-05-15')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, CENA, WARTOSC, DATA_DWP) "
        "VALUES ('2024.05', 1, 'MK', 'PW', 47, 'T1', 3, 1, 9, '2024-05-15')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, CENA, WARTOSC, DATA_DWP) "
        "VALUES ('2024.05', 1, 'MK', 'RW', 45, 'T1', 4, 1, 9, '2024-05-15')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, MAGAZYN, RODZ_DOK, KOD, ASORT, ILOSC, CENA, WARTOSC, DATA_DWP) "
        "VALUES ('2024.04', 1, 'MK', 'PW', 45, 'T1', 5, 1, 9, '2024-04-15')"};
    // Package 200 has one line with an empty number and one with NULL, and both need the same new
    // number. The others each test a limit: 201 is numbered already, 202 has a customer code long
    // enough to overflow, 203 lies in warehouse MK, 204 in April, and 205 is not a purchase
    // receipt.
    const std::vector<const char*> numbered = {RECEIPT("200", "MP", "PZ", "2024.05", "12", "''"),
                                               RECEIPT("200", "MP", "PZ", "2024.05", "12", "NULL"),
                                               RECEIPT("201", "MP", "PZ", "2024.05", "12", "'PZ/7'"),
                                               RECEIPT("202", "MP", "PZ", "2024.05", "123456789", "NULL"),
                                               RECEIPT("203", "MK", "PZ", "2024.05", "12", "''"),
                                               RECEIPT("204", "MP", "PZ", "2024.04", "12", "''"),
                                               RECEIPT("205", "MP", "PW", "2024.05", "12", "''"),
                                               "INSERT INTO REJZAK (NR_PACZKI, NUMFAK) VALUES (200, '')",
                                               "INSERT INTO REJZAK (NR_PACZKI, NUMFAK) VALUES (201, 'PZ/7')",
                                               "INSERT INTO REJZAK (NR_PACZKI, NUMFAK) VALUES (202, NULL)",
                                               "INSERT INTO REJZAK (NR_PACZKI, NUMFAK) VALUES (204, '')"};
    // One call of mode 11 does both jobs, the pricing of the PW lines in MK and the numbering of
    // the PZ receipts in MP, so the three cases below differ only in the rows they start from and
    // the table they read.
    const char* const call = "EXECUTE PROCEDURE PWM_TEKTURY2024('2024.05', 11)";
    // 3 x 2.345 = 7.035 becomes 7.04 and the negative line -7.04, not -7.03. The full number of
    // package 202, Pz123456789/2024-05-15, has 22 characters and loses its last two. DISTINCT
    // folds the two lines of package 200 into one row only if they got the same number. In REJZAK
    // the entry of 204 stays empty along with its receipt, so the register does not run ahead of
    // the stock lines.
    check({
        {"the period's production receipts take the rule's price; a negative half cent goes away from zero",
         {},
         priced,
         {call},
         "SELECT ROKMC, RODZ_DOK, KOD, CAST(ILOSC AS INTEGER), CAST(CENA AS NUMERIC(12,3)), "
         "CAST(CENA_NETTO AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)) FROM MAGA2024 ORDER BY 1, 2, 3, "
         "4",
         {"2024.04|PW|45|5|1.000|0.000|9.00", "2024.05|PW|45|-3|2.345|2.345|-7.04",
          "2024.05|PW|45|3|2.345|2.345|7.04", "2024.05|PW|47|3|1.000|0.000|9.00",
          "2024.05|RW|45|4|1.000|0.000|9.00"}},
        {"unnumbered purchase receipts of the sheet warehouse: supplier and day, 20 characters at most",
         {},
         numbered,
         {call},
         "SELECT DISTINCT NR_PACZKI, NUMFAK FROM MAGA2024 ORDER BY 1",
         {"200|Pz12/2024-05-15", "201|PZ/7", "202|Pz123456789/2024-05-", "203|", "204|", "205|"}},
        {"and their purchase register entries",
         {},
         numbered,
         {call},
         "SELECT NR_PACZKI, NUMFAK FROM REJZAK ORDER BY 1",
         {"200|Pz12/2024-05-15", "201|PZ/7", "202|Pz123456789/2024-05-", "204|"}},
    });
}

// SetUp has already made the procedure of 2024. This test adds the one of 2025 next to it, so the
// name has to carry the year for both to exist at once.
TEST_F(SheetOrders, MadeForTheYearAndTheNext) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("MAGA2025"));
    // The new year's lines need their size columns before the procedure is submitted, in the same
    // order of steps as in SetUp.
    sizes({"MAGA2025"});
    server::trade::Submit(
        dm(), server::trade::PWM_TEKTURY(server::trade::Context::forYear(QStringLiteral("2025"))));
    EXPECT_EQ(ui().messages(), QStringList());
    // Firebird pads the names in its system tables with blanks, hence the TRIM. Finding both names
    // shows that the second creation did not replace the first.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME "
                            "STARTING WITH 'PWM_TEKTURY' ORDER BY 1")),
        (QStringList{QStringLiteral("PWM_TEKTURY2024"), QStringLiteral("PWM_TEKTURY2025")}));
    // The year before's lines are read by the next year's procedure.
    exec(QStringLiteral("INSERT INTO ZAMSPRZ (NR_PACZKI, TYP, KOD, NR_ZAMOW, MAGAZYN, ASORT, DLUGOSC, "
                        "SZEROKOSC, ILOSC, WSK_ZLP) "
                        "VALUES (100, 1, 45, 'Z1', 'MK', 'T1', 1200, 800, 10, 0)"));
    // The production lies in December, in the table of 2024, while MAGA2025 gets no line at all.
    // The 4.00 read below for period 2025.01 can therefore only come from the year before.
    exec(QStringLiteral(
        STOCK_LINE("MAGA2024", "2024.12", "1", "MK", "PW", "0", "45", "T1", "1200", "800", "4", "")));
    // Mode 0 works the produced quantity out as it reads, so no recompute is needed first. The
    // order has no header here, and its line carries customer 45 itself.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(ILE_ZD AS NUMERIC(12,2)) FROM PWM_TEKTURY2025('2025.01', 0)")),
              QStringList{QStringLiteral("4.00")});
}

} // namespace
