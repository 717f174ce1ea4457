// Which batches an item's stock consists of: at a date from the lines of the
// last 90 days, from the batch rows of the month, valued at evidence prices,
// by best-before date, and the month's batch rows with their dates.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::StockTest;

namespace {

// Item A in M1 in March 2024 with an opening stock of 10.
const char* const kBbOpening10 =
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, DATA) "
    "VALUES ('2024.03', 1, 'M1', 'A', 10, 0, 0, '2024-03-01')";
// A receipt of batch B6 of 6 in February at evidence price 2, and one of
// batch B7 of 7 in December of the year before at 1.5.
const char* const kBbReceiptB6 =
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_EWID, NUMFAK) "
    "VALUES ('2024.02', 1, 1, 'M1', 'A', 6, '2024-02-20', 'B6', 2, 'PZ6')";
// 81 days before 10 March 2024, so still within the 90 days, but in last year's table: a breakdown
// that read MAGA2024 alone would miss it.
const char* const kBbReceiptB7 =
    "INSERT INTO MAGA2023 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_EWID, NUMFAK) "
    "VALUES ('2023.12', 1, 1, 'M1', 'A', 7, '2023-12-20', 'B7', 1.5, 'PZ7')";
// ROBR 2 is an issue; it takes the opening 10 down to 0 before 10 March.
const char* const kBbIssue10 =
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
    "VALUES ('2024.03', 1, 2, 'M1', 'A', 10, '2024-03-05', 'B6')";

// Tests procedures that hand a stock out to receipts until it is used up. P_KAMPART1AS and its
// _450 twin work the stock out from the cards and lines, while _621 and P_PARTIE1AS_TPDS are given
// it as an argument. The last test creates its own procedures instead of calling make().
class BatchBreakdown : public StockTest {
protected:
    void make() {
        create({server::trade::P_KAMPART1AS, server::trade::P_KAMPART1AS_450, server::trade::P_KAMPART1AS_621,
                server::trade::P_PARTIE1AS_TPDS});
    }
};

TEST_F(BatchBreakdown, StockOverTheBatchesOfNinetyDays) {
    // %1 is the method. The stock is handed out newest receipt first, but the result is sorted by
    // batch, so the order of the rows says nothing about that.
    const char* const plain =
        "SELECT PARTIA, DATA, STAN FROM P_KAMPART1AS2024('2024.03', 'M1', 'A', '2024-03-10', %1) "
        "ORDER BY PARTIA";
    // The cases take c_str() of these strings, so they must be locals that live until run()
    // returns; a temporary would leave a dangling pointer.
    const std::string m1 = QString::fromLatin1(plain).arg(1).toStdString(),
                      m2 = QString::fromLatin1(plain).arg(2).toStdString();
    const char* const twin = "SELECT PARTIA, DATA, STAN FROM P_KAMPART1AS2024_450('2024.03', 'M1', 'A', "
                             "'2024-03-10', 2, 5) ORDER BY PARTIA";
    // Of a stock of 10, B6 takes its full 6 and B7 gives 4 of its 7. Without B7 the 4 go to the
    // empty batch, which carries the date of the last receipt, 20 February. A stock of -2 is not
    // spread and lands whole on B6. Method 3 reads the TYPM 3 rows instead: X has 4, and Y is left
    // out because 2 + 0 - 2 is 0. The EXECUTE BLOCK fetches all rows so that the procedure runs to
    // its end, after which only the row of key -1 may be left.
    const std::vector<stocktest::Case> cases = {
        {"newest batch first, the rest from last year's",
         {},
         {kBbOpening10, kBbReceiptB6, kBbReceiptB7},
         {},
         m2.c_str(),
         {"B6|20.02.2024|6.000", "B7|20.12.2023|4.000"}},
        {"only method 2 answers", {}, {kBbOpening10, kBbReceiptB6, kBbReceiptB7}, {}, m1.c_str(), {}},
        {"stock beyond the receipts goes to the empty batch",
         {},
         {kBbOpening10, kBbReceiptB6},
         {},
         m2.c_str(),
         {"|20.02.2024|4.000", "B6|20.02.2024|6.000"}},
        {"no stock at the date, no rows", {}, {kBbOpening10, kBbReceiptB6, kBbIssue10}, {}, m2.c_str(), {}},
        {"a negative stock on the newest receipt's batch",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, DATA) VALUES ('2024.03', 1, 'M1', 'A', -2, "
          "'2024-03-01')",
          kBbReceiptB6, kBbReceiptB7},
         {},
         m2.c_str(),
         {"B6|20.02.2024|-2.000"}},
        {"another workstation's internal rows stay",
         {},
         {kBbOpening10, kBbReceiptB6, kBbReceiptB7,
          "INSERT INTO TEMP_KAMPART1 (KOMPUTER, PARTIA, ILOSC) VALUES (-1, 'OBCA', 1)"},
         {"EXECUTE BLOCK AS DECLARE P VARCHAR(40); BEGIN FOR SELECT PARTIA FROM "
          "P_KAMPART1AS2024('2024.03', 'M1', 'A', '2024-03-10', 2) INTO :P DO BEGIN END END"},
         "SELECT KOMPUTER, PARTIA FROM TEMP_KAMPART1",
         {"-1|OBCA"}},
        {"the workstation twin the same under its key",
         {},
         {kBbOpening10, kBbReceiptB6, kBbReceiptB7},
         {},
         twin,
         {"B6|20.02.2024|6.000", "B7|20.12.2023|4.000"}},
        {"the twin's method 3 reads the month's batch rows",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY, DATA) "
          "VALUES ('2024.03', 3, 'M1', 'A', 'X', 4, 0, 0, '2024-03-02')",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY, DATA) "
          "VALUES ('2024.03', 3, 'M1', 'A', 'Y', 2, 0, 2, '2024-03-03')"},
         {},
         "SELECT PARTIA, DATA, STAN FROM P_KAMPART1AS2024_450('2024.03', 'M1', 'A', '2024-03-10', 3, 5)",
         {"X|02.03.2024|4.000"}},
    };
    run(cases, [&] { make(); },
        {"KAMA2024", "MAGA2024", "MAGA2023", "TEMP_KAMPART", "TEMPIK_KAMPART", "TEMP_KAMPART1"});
}

TEST_F(BatchBreakdown, GivenStockAtEvidencePrices) {
    // The fifth argument is the stock itself, so no card is inserted. There is no ORDER BY, and
    // the expected rows stand with the older receipt first although the newer one is filled first.
    const char* const q = "SELECT PARTIA, DATA, STAN, WARTOSC FROM "
                          "P_KAMPART1AS2024_621('2024.03', 'M1', 'A', '2024-03-10', %1, 5)";
    const std::string s8 = QString::fromLatin1(q).arg(8).toStdString(),
                      s0 = QString::fromLatin1(q).arg(0).toStdString(),
                      neg = QString::fromLatin1(q).arg(-2).toStdString(),
                      s20 = QString::fromLatin1(q).arg(20).toStdString();
    // For 8, B6 gives 6 x 2 = 12 and B7 gives 2 x 1.5 = 3. For 20, B7 takes 14, its own 7 and the
    // 7 that no receipt covers, so 14 x 1.5 = 21. For -2 the newest receipt's price applies, -2 x
    // 2 = -4. PARTIA is not the batch code here: it is 2 on the rows of a positive stock and 1 on
    // the negative one.
    const std::vector<stocktest::Case> cases = {
        {"newest receipts first, each at its evidence price",
         {},
         {kBbReceiptB6, kBbReceiptB7},
         {},
         s8.c_str(),
         {"2|20.12.2023|2.000|3.00", "2|20.02.2024|6.000|12.00"}},
        {"nothing asked, nothing returned", {}, {kBbReceiptB6, kBbReceiptB7}, {}, s0.c_str(), {}},
        {"a negative stock keeps its value",
         {},
         {kBbReceiptB6, kBbReceiptB7},
         {},
         neg.c_str(),
         {"1|20.02.2024|-2.000|-4.00"}},
        {"stock beyond the receipts lies on the last one, at its price",
         {},
         {kBbReceiptB6, kBbReceiptB7},
         {},
         s20.c_str(),
         {"2|20.12.2023|14.000|21.00", "2|20.02.2024|6.000|12.00"}},
    };
    run(cases, [&] { make(); }, {"MAGA2024", "MAGA2023", "TEMPIK_KAMPART", "TEMP_KAMPART1"});
}

TEST_F(BatchBreakdown, ReceiptsByBestBeforeDate) {
    const char* const latest = "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, "
                               "DATA_WAZNOSCI, NUMFAK, KOD) "
                               "VALUES ('2024.03', 1, 1, 'M1', 'A', 4, '2024-03-01', '2024-06-30', 'P1', 7)";
    const char* const earlier = "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, "
                                "DATA_WAZNOSCI, NUMFAK, KOD) "
                                "VALUES ('2024.02', 1, 1, 'M1', 'A', 8, '2024-02-01', '2024-05-31', 'P2', 8)";
    // Its best-before date is the latest of the receipts, so if it counted it would take the whole
    // 10 and hide the others.
    const char* const later = // a receipt of a later month does not count
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, DATA_WAZNOSCI, NUMFAK, "
        "KOD) "
        "VALUES ('2024.04', 1, 1, 'M1', 'A', 50, '2024-04-01', '2024-12-31', 'P4', 9)";
    const char* const q = "SELECT DATA_WAZNOSCI, STAN, DATA_DWP, NUMFAK, KOD FROM "
                          "P_PARTIE1AS_TPDS2024('2024.03', 'M1', 'A', '2024-03-10', %1)";
    const std::string s10 = QString::fromLatin1(q).arg(10).toStdString(),
                      s0 = QString::fromLatin1(q).arg(0).toStdString();
    // Of 10, the June receipt gives its 4 and the next one 6 of its 8. If no receipt follows, the
    // 6 get the asked date, 10 March, in both date columns, an empty NUMFAK and KOD 0. Last year's
    // receipt lies 130 days back and still counts, so the limit of 90 days does not apply here.
    const std::vector<stocktest::Case> cases = {
        {"the latest best-before date first",
         {},
         {latest, earlier, later},
         {},
         s10.c_str(),
         {"30.06.2024|4.000|01.03.2024|P1|7", "31.05.2024|6.000|01.02.2024|P2|8"}},
        {"what the receipts do not cover is dated at the date",
         {},
         {latest, later},
         {},
         s10.c_str(),
         {"30.06.2024|4.000|01.03.2024|P1|7", "10.03.2024|6.000|10.03.2024||0"}},
        {"last year's receipts come next",
         {},
         {latest, "INSERT INTO MAGA2023 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, DATA_WAZNOSCI, "
                  "NUMFAK, KOD) "
                  "VALUES ('2023.11', 1, 1, 'M1', 'A', 9, '2023-11-01', '2024-02-28', 'S1', 3)"},
         {},
         s10.c_str(),
         {"30.06.2024|4.000|01.03.2024|P1|7", "28.02.2024|6.000|01.11.2023|S1|3"}},
        {"a stock of 0 gives one row of 0",
         {},
         {latest, earlier},
         {},
         s0.c_str(),
         {"30.06.2024|0.000|01.03.2024|P1|7"}},
    };
    run(cases, [&] { make(); }, {"MAGA2024", "MAGA2023"});
}

TEST_F(BatchBreakdown, BatchRowsWithTheirDates) {
    const char* const rows =
        "SELECT '[' || PARTIA || ']', DATA_WAZNOSCI, DATA_PART FROM P_KAMAPART3_2024('2024.03', 'PR', 'A') "
        "ORDER BY KLUCZ";
    // Stands before the coded batch in its case, so a date left over from this row would show up
    // on the next one.
    const char* const blank = "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, DATA) "
                              "VALUES ('2024.03', 3, 'PR', 'A', '', 1, '2024-03-02')";
    // The row's own date, 4 March, differs from the day its code tells, so the result shows which
    // one was used: 061 is day 61 of 2024, 31 + 29 + 1, or 1 March.
    const char* const coded = "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, DATA) "
                              "VALUES ('2024.03', 3, 'PR', 'A', '061X', 1, '2024-03-04')";
    const char* const receipts =
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, DATA_WAZNOSCI) "
        "VALUES ('2024.03', 1, 1, 'PR', 'A', 1, '2024-03-04', '061X', '2024-09-30')";
    // Both cases use warehouse PR, and its name in KIERUNKI makes it a spice warehouse or an
    // ordinary one. In the first, 30 September comes from the receipt and DATA_PART stays null; in
    // the second the code gives both dates.
    const std::vector<stocktest::Case> cases = {
        // After a blank batch dated by its row, a spice batch gets no date of its own.
        {"a spice warehouse's batch takes the receipts' best-before date only",
         {"DatesBatchesFromBatchNumber"},
         {"INSERT INTO KIERUNKI (KIERUNEK, NAZWA) VALUES ('PR', 'Magazyn przypraw')", blank, coded, receipts},
         {},
         rows,
         {"[]|02.03.2024|02.03.2024", "[061X]|30.09.2024|<null>"}},
        {"an ordinary batch is dated by its code",
         {"DatesBatchesFromBatchNumber"},
         {"INSERT INTO KIERUNKI (KIERUNEK, NAZWA) VALUES ('PR', 'Magazyn główny')", coded},
         {},
         rows,
         {"[061X]|01.03.2024|01.03.2024"}},
    };
    run(cases,
        [&] {
            // P_DATAZPARTII goes first, because Firebird compiles a procedure only when the
            // procedures it calls exist.
            create({server::trade::P_DATAZPARTII, server::trade::P_KAMAPART3_});
        },
        {"KAMA2024", "MAGA2024", "KIERUNKI"});
}

} // namespace
