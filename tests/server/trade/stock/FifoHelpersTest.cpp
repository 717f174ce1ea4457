// The FIFO helpers: the purchase value behind a sales document or its
// correction (this year's lines, else last year's), and evidence prices
// written onto a month's stock lines.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

const char* const kCorrectionValue =
    "EXECUTE BLOCK RETURNS (W NUMERIC(12,2), I NUMERIC(12,3)) AS BEGIN "
    "EXECUTE PROCEDURE P_FIFOKOR2024(5, 'FK/1', 'A') RETURNING_VALUES :W, :I; SUSPEND; END";

// A sales line of contractor 5, item A: kind, number, corrected number, quantity, purchase value.
#define SALE(table, typm, numfak, numpofak, ilosc, wartZak)                                                  \
    "INSERT INTO " table " (ROKMC, TYPS, TYPM, KOD, ASORT, NUMFAK, NUMPOFAK, ILOSC, WART_ZAK, MAGAZYN) "     \
    "VALUES ('2024.03', 1, " typm ", 5, 'A', '" numfak "', '" numpofak "', " ilosc ", " wartZak ", 'M1')"

class FifoHelpers : public StockTest {};

TEST_F(FifoHelpers, CorrectionsAreWorthWhatTheyCorrect) {
    const std::vector<Case> cases = {
        {"a document without lines is worth nothing", {}, {}, {}, kCorrectionValue, {"0.00|0.000"}},
        {"a document without correction lines sums its own lines",
         {},
         {SALE("MAGA2024", "1", "FK/1", "", "3", "30"), SALE("MAGA2024", "1", "FK/1", "", "2", "20.5"),
          // another item and another contractor's document of that number do not count
          "INSERT INTO MAGA2024 (ROKMC, TYPS, TYPM, KOD, ASORT, NUMFAK, ILOSC, WART_ZAK) "
          "VALUES ('2024.03', 1, 1, 5, 'B', 'FK/1', 7, 70)",
          "INSERT INTO MAGA2024 (ROKMC, TYPS, TYPM, KOD, ASORT, NUMFAK, ILOSC, WART_ZAK) "
          "VALUES ('2024.03', 1, 1, 6, 'A', 'FK/1', 7, 70)"},
         {},
         kCorrectionValue,
         {"50.50|5.000"}},
        {"a correction takes the corrected document's lines of this year",
         {},
         {SALE("MAGA2024", "0", "FK/1", "FS/9", "-1", "0"), SALE("MAGA2024", "1", "FS/9", "", "4", "48"),
          SALE("MAGA2023", "1", "FS/9", "", "9", "99")},
         {},
         kCorrectionValue,
         {"48.00|4.000"}},
        {"a correction of last year's document takes last year's lines",
         {},
         {SALE("MAGA2024", "0", "FK/1", "FS/9", "-1", "0"), SALE("MAGA2023", "1", "FS/9", "", "9", "99")},
         {},
         kCorrectionValue,
         {"99.00|9.000"}},
    };
    run(cases, [this] { create({server::trade::P_FIFOKOR}); }, {"MAGA2024", "MAGA2023"});
    // Last year's twin reads last year's lines and those of the year before.
    const QString previous =
        server::trade::P_FIFOKOR(server::trade::Context::forYear(QStringLiteral("2023")));
    EXPECT_TRUE(previous.contains(QStringLiteral("P_FIFOKOR2023")));
    EXPECT_TRUE(previous.contains(QStringLiteral("MAGA2022")));
}

TEST_F(FifoHelpers, EvidencePricesOfTheLineDates) {
    const std::vector<Case> cases = {
        {"each line of the month takes the price valid on its date, 0 without one",
         {},
         {"INSERT INTO CENYEWID (ASORT, DATA, CENA) VALUES ('A', '2024-03-01', 2.5)",
          "INSERT INTO CENYEWID (ASORT, DATA, CENA) VALUES ('A', '2024-03-10', 3.25)",
          "INSERT INTO MAGA2024 (KLUCZ, ROKMC, ASORT, DATA_DWP, CENA_EWID) VALUES (1, '2024.03', 'A', "
          "'2024-03-05', 9)",
          "INSERT INTO MAGA2024 (KLUCZ, ROKMC, ASORT, DATA_DWP, CENA_EWID) VALUES (2, '2024.03', 'A', "
          "'2024-03-10', 9)",
          "INSERT INTO MAGA2024 (KLUCZ, ROKMC, ASORT, DATA_DWP, CENA_EWID) VALUES (3, '2024.03', 'B', "
          "'2024-03-10', 9)",
          // another month keeps its price
          "INSERT INTO MAGA2024 (KLUCZ, ROKMC, ASORT, DATA_DWP, CENA_EWID) VALUES (4, '2024.04', 'A', "
          "'2024-04-10', 9)"},
         {"EXECUTE PROCEDURE P_WYCMAGA_CEWID2024('2024.03')"},
         "SELECT KLUCZ, CAST(CENA_EWID AS NUMERIC(12,4)) FROM MAGA2024 ORDER BY KLUCZ",
         {"1|2.5000", "2|3.2500", "3|0.0000", "4|9.0000"}},
    };
    run(cases, [this] { create({server::trade::P_WYCMAGA_CEWID}); }, {"MAGA2024", "CENYEWID"});
}

} // namespace
