// A warehouse's stock spread over its batches, newest receipt first, by each
// method, and the dates that batch codes tell.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// The brackets tell an empty batch, [], from a batch of one space, [ ]; the repair writes the
// first in method 1 and the second in methods 2 and 3.
const char* const kKampart =
    "SELECT ASORT, '[' || PARTIA || ']', DATA, CAST(PRZYCHOD AS NUMERIC(12,3)), "
    "CAST(COALESCE(ROZCHOD, 0) AS NUMERIC(12,3)) FROM KAMPART ORDER BY ASORT, PARTIA";
const char* const kTempKampart = "SELECT ASORT, '[' || PARTIA || ']', DATA, CAST(PRZYCHOD AS NUMERIC(12,3)), "
                                 "CAST(COALESCE(ROZCHOD, 0) AS NUMERIC(12,3)) FROM TEMP_KAMPART "
                                 "ORDER BY ASORT, PARTIA";

// An opening stock of 10 of item A in warehouse M1 in March 2024.
const char* const kOpening10 =
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, PRZYCHODY, ROZCHODY) "
    "VALUES ('2024.03', 1, 'M1', 'A', 'P', '2024-03-01', 1, 10, 0, 0)";
// Receipts before March: batch 6 of 6 units (the newest), batch 7 of 7 units last year.
const char* const kReceipt6 =
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA, NUMFAK) "
    "VALUES ('2024.02', 1, 1, 'M1', 'A', 6, '2024-02-20', '6', 2.5, 'PZ6')";
// Lies 112 days before 1 March, so methods 1 and 33, which use it, are not bound to the 90 days of
// method 2. The third decimal of the price makes the rounding to 1.33 in the batch row visible.
const char* const kReceipt7 =
    "INSERT INTO MAGA2023 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA, NUMFAK) "
    "VALUES ('2023.11', 1, 1, 'M1', 'A', 7, '2023-11-10', '7', 1.333, 'PZ7')";

// Runs P_KAMPARTNAPRAWA by its method number and compares the table that the method fills: KAMPART
// for 1, TEMP_KAMPART for 2, 222, 2222 and 3, and the cards in KAMA2024 for 33. The date test
// leaves the repair out and calls P_DATAZPARTII directly.
class BatchRepair : public StockTest {
protected:
    // The rebuild first: the repair's method 33 runs it.
    void stockCards() {
        create({server::trade::P_AUTOKAMA});
        // Reads the option, so stockCards() has to run after a case has set its own: of the two
        // method 222 cases only the second gets this procedure. It comes before the repair,
        // because a procedure that is called must exist when its caller compiles.
        if (core::DatesBatchesFromBatchNumber()) create({server::trade::P_DATAZPARTII});
        create({server::trade::P_KAMPARTNAPRAWA});
    }
};

// Method 1 starts from the opening stock and then adds the month's lines, so batch 7 ends with 4
// in and 4 out. If receipts are short, as with 3 + 2 against 10, the other 5 go to the empty batch
// dated 1 March. Method 2 starts from the stock at the given date: 3 + 4 = 7 on 10 March, of which
// N1 takes 4 and N0 gives 3 of its 5.
TEST_F(BatchRepair, StockSpreadOverBatches) {
    // Item N has -2 and no receipt, so it gets a batch of one space at the asked date; item A, -1
    // + 1 = 0, writes nothing. Method 2222 does not clear its table first, so two runs turn 4 and
    // 1 into 8 and 2. In method 222 the option moves the date from the receipt's 3 March to day
    // 45, 31 + 14. Method 3 starts from the TYPM 3 row and nets issues into PRZYCHOD: 9 - 2.0004
    // shows as 7.000. A null batch becomes one space.
    const std::vector<Case> cases = {
        {"method 1: the opening stock over the newest receipts",
         {},
         {kOpening10, kReceipt6, kReceipt7,
          // the period's own movements come on top
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 2, 'M1', 'A', 4, '2024-03-03', '7')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 1, '2024-03-31')"},
         kKampart,
         {"A|[6]|20.02.2024|6.000|0.000", "A|[7]|10.11.2023|4.000|4.000"}},
        {"method 1: receipts short of the stock leave the rest on the empty batch",
         {},
         {kOpening10,
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.01', 1, 1, 'M1', 'A', 3, '2024-01-15', 'B3')",
          "INSERT INTO MAGA2023 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2023.12', 1, 1, 'M1', 'A', 2, '2023-12-15', 'B2')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 1, '2024-03-31')"},
         kKampart,
         {"A|[]|01.03.2024|5.000|0.000", "A|[B2]|15.12.2023|2.000|0.000", "A|[B3]|15.01.2024|3.000|0.000"}},
        {"method 2: an item whose stock at the date is 0 writes nothing",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', 5)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 2, 'M1', 'A', 5, '2024-03-02', 'K')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 2, '2024-03-10')"},
         kTempKampart,
         {}},
        {"method 2: a negative stock without a receipt in 90 days goes to a blank batch",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'N', "
          "'P', -2)",
          // a receipt of another item must not lend its batch
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', -1)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 1, '2024-03-02', 'OBCA')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 2, '2024-03-10')"},
         kTempKampart,
         {"N|[ ]|10.03.2024|-2.000|0.000"}},
        {"method 2: the stock at the date over the batches of 90 days, newest first",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', 3)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 4, '2024-03-04', 'N1')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.02', 1, 1, 'M1', 'A', 5, '2024-02-04', 'N0')",
          // after the date: not counted
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 40, '2024-03-20', 'N2')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 2, '2024-03-10')"},
         kTempKampart,
         {"A|[N0]|04.02.2024|3.000|0.000", "A|[N1]|04.03.2024|4.000|0.000"}},
        {"method 2222 run twice adds the movements twice",
         {},
         {"INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 4, '2024-03-02', 'L1')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 2, 'M1', 'A', 1, '2024-03-03', 'L1')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 2222, '2024-03-31')",
          "EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 2222, '2024-03-31')"},
         kTempKampart,
         {"A|[L1]|02.03.2024|8.000|2.000"}},
        {"method 222 without dates from batch codes is method 2",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', 0)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 6, '2024-03-03', '045')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 222, '2024-03-31')"},
         kTempKampart,
         {"A|[045]|03.03.2024|6.000|0.000"}},
        {"method 222 with dates from batch codes: batch 045 is 14 February",
         {"DatesBatchesFromBatchNumber"},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', 0)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 6, '2024-03-03', '045')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 222, '2024-03-31')"},
         kTempKampart,
         {"A|[045]|14.02.2024|6.000|0.000"}},
        {"method 3: batch rows and the month's lines; another connection's batch work rows stay",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 1, 'M1', 'A', "
          "'P', 9)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, SP) "
          "VALUES ('2024.03', 3, 'M1', 'A', 'R1', '2024-01-05', 9)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 2, 'M1', 'A', 2.0004, '2024-03-03', 'R1')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 1, 'M1', 'A', 1, '2024-03-04', NULL)",
          "INSERT INTO TEMP_KAMPART1 (KOMPUTER, MAGAZYN, ASORT, PARTIA, ROBR, ILOSC) "
          "VALUES (-77, 'M9', 'Z', 'OBCA', 1, 1)"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 3, '2024-03-31')"},
         "SELECT ASORT, '[' || PARTIA || ']', CAST(DATA AS VARCHAR(12)), CAST(PRZYCHOD AS NUMERIC(12,3)) "
         "FROM TEMP_KAMPART UNION ALL SELECT ASORT, PARTIA, CAST(KOMPUTER AS VARCHAR(12)), "
         "CAST(ILOSC AS NUMERIC(12,3)) FROM TEMP_KAMPART1 ORDER BY 1, 2",
         {"A|[ ]|2024-03-04|1.000", "A|[R1]|2024-01-05|7.000", "Z|OBCA|-77|1.000"}},
    };
    run(cases, [&] { stockCards(); },
        {"KAMA2024", "MAGA2024", "MAGA2023", "KAMPART", "TEMP_KAMPART", "TEMP_KAMPART1"});
}

// Method 33 replaces the TYPM 3 rows of the cards: OLD disappears, and the opening stock comes
// back as a row for each batch with its price and value. The issue of 2 from batch 6 shows in
// ROZCHODY of the TYPM 1 card, while the batch row stays at 0.
TEST_F(BatchRepair, OpeningStockBecomesBatchRowsOfTheCards) {
    // Values use the price rounded to two places: 4 x 1.33 = 5.32, where 4 x 1.333 would give
    // 5.33. Z has no receipt, so its -3 are valued at the card's own 2.5, -7.50. In the second
    // case the 3 left over from 8 - 5 take the receipt's price, 0.33, and not the card's 1, giving
    // 0.99. That query has no COALESCE, so a null PARTIA or DOK_ZAK would make the text null: both
    // must really be empty strings.
    const std::vector<Case> cases = {
        {"method 33: batch rows of 6 and 4 valued at their prices, then the month's movements",
         {},
         {kOpening10, kReceipt6, kReceipt7,
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP) "
          "VALUES ('2024.03', 1, 'M1', 'Z', 'P', '2024-03-01', 2.5, -3)",
          // a batch row of an earlier rebuild goes
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.03', 3, 'M1', 'A', "
          "'OLD', 1)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
          "VALUES ('2024.03', 1, 2, 'M1', 'A', 2, '2024-03-05', '6')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 33, '2024-03-01')"},
         "SELECT TYPM, ASORT, '[' || COALESCE(PARTIA, '') || ']', '[' || COALESCE(DOK_ZAK, '') || ']', DATA, "
         "CAST(CENA AS NUMERIC(12,3)), CAST(SP AS NUMERIC(12,3)), CAST(WART_SP AS NUMERIC(12,2)), "
         "CAST(ROZCHODY AS NUMERIC(12,3)) FROM KAMA2024 ORDER BY TYPM, ASORT, PARTIA",
         {"1|A|[P]|[]|01.03.2024|1.000|10.000|0.00|2.000", "1|Z|[P]|[]|01.03.2024|2.500|-3.000|0.00|0.000",
          "3|A|[6]|[PZ6]|20.02.2024|2.500|6.000|15.00|0.000",
          "3|A|[7]|[PZ7]|10.11.2023|1.330|4.000|5.32|0.000",
          "3|Z|[]|[]|01.03.2024|2.500|-3.000|-7.50|0.000"}},
        {"method 33: what no receipt covers is a batch row of the empty batch without a purchase document",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP) "
          "VALUES ('2024.03', 1, 'M1', 'A', 'P', '2024-03-01', 1, 8)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA, NUMFAK) "
          "VALUES ('2024.02', 1, 1, 'M1', 'A', 5, '2024-02-20', 'S', 0.333, 'PZS')"},
         {"EXECUTE PROCEDURE P_KAMPARTNAPRAWA2024('2024.03', 'M1', 33, '2024-03-01')"},
         "SELECT '[' || PARTIA || ']', '[' || DOK_ZAK || ']', CAST(CENA AS NUMERIC(12,3)), CAST(SP AS "
         "NUMERIC(12,3)), "
         "CAST(WART_SP AS NUMERIC(12,2)) FROM KAMA2024 WHERE TYPM = 3 ORDER BY PARTIA",
         {"[]|[]|0.330|3.000|0.99", "[S]|[PZS]|0.330|5.000|1.65"}},
    };
    run(cases, [&] { stockCards(); }, {"KAMA2024", "MAGA2024", "MAGA2023"});
}

// Three digits name a day of the year: 032 is 31 + 1, or 1 February. Day 350 is counted in 2023,
// where 334 + 16 makes it 16 December. A12, 12 and the empty code hold no such number and fall
// back to the date passed in, 20 March.
TEST_F(BatchRepair, DateFromTheBatchCode) {
    // No Case carries the option here, so it is set directly, and before create().
    core::setProfileOption(QStringLiteral("DatesBatchesFromBatchNumber"), true);
    create({server::trade::P_DATAZPARTII});
    // T gets a shelf life of 10 days, so method 1 gives 1 February + 10 = 11 February. A has no
    // row here, and its best-before date stays the production day itself.
    exec(QStringLiteral("INSERT INTO ETYKIETY (ASORT, KOD, TERMIN) VALUES ('T', 1, 10)"));
    struct Row {
        const char* code;
        const char* item;
        int method;
        const char* date;
    };
    const Row table[] = {
        {"032", "A", 2, "01.02.2024"},
        // day 350 lies after the end of March: a batch of the year before
        {"350", "A", 2, "16.12.2023"},
        {"A12", "A", 2, "20.03.2024"},
        {"", "A", 2, "20.03.2024"},
        {"12", "A", 2, "20.03.2024"},
        // method 1: the best-before date, production day plus the item's shelf life
        {"032", "T", 1, "11.02.2024"},
        {"032", "A", 1, "01.02.2024"},
    };
    // The second argument is the date to fall back on; the third is the month against whose end
    // the day number is checked to choose the year.
    for (const Row& r : table)
        EXPECT_EQ(
            rows(QStringLiteral("SELECT DATA FROM P_DATAZPARTII2024('%1', '2024-03-20', '2024.03', '%2', %3)")
                     .arg(QString::fromLatin1(r.code), QString::fromLatin1(r.item))
                     .arg(r.method)),
            QStringList{QString::fromLatin1(r.date)})
            << r.code << " " << r.item << " " << r.method;
}

} // namespace
