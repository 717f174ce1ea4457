// The month's movements of the stock cards rebuilt from the stock lines: for
// a warehouse, one item and one item's batch, with price layers and batch rows.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// KAMA2024 rows: kind, item, batch, price, opening stock, receipts, issues, reservation.
const char* const kCards =
    "SELECT TYPM, ASORT, COALESCE(PARTIA, '-'), CAST(CENA AS NUMERIC(12,2)), CAST(SP AS NUMERIC(12,3)), "
    "CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)), CAST(REZERWACJA AS NUMERIC(12,3)) "
    "FROM KAMA2024 ORDER BY TYPM, ASORT, PARTIA, CENA";

// Runs tables of cases against the rebuild procedures: each case inserts cards and lines, executes
// a procedure and compares the whole card table with the expected rows. In KAMA2024, TYPM 1 is the
// item row, 2 a price layer and 3 a batch row. In MAGA2024 the lines with ROBR 1 add to receipts
// and those with ROBR 2 to issues. SetUp adds two warehouses that differ only in batch mode, which
// decides whether batch rows are rebuilt.
class StockCardRebuild : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // The column and the warehouses need the tables made by the base SetUp, so nothing more is
        // done once that has failed.
        if (HasFatalFailure()) return;
        // The warehouses' batch mode is a column of the installations that keep batch rows.
        addColumn(QStringLiteral("KIERUNKI"), QStringLiteral("VPARTIE"), QStringLiteral("SMALLINT"));
        // Mode 1: the rebuild must not touch the batch rows of M1, even with the batch option on.
        exec(QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, NIEAKTYWNY, VPARTIE) "
                            "VALUES ('M1', 'Bez partii', 'M', 0, 1)"));
        // Mode 2: for M2 the rebuild makes a batch row beside the price layers.
        exec(QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, NIEAKTYWNY, VPARTIE) "
                            "VALUES ('M2', 'Partie', 'M', 0, 2)"));
    }
};

// The first argument of the procedure is the method. After the same empty month, method 2 deletes
// the layers left with nothing and method 1 keeps them with zero movements. Cases that execute the
// procedure twice prove that a rebuild replaces the movements and does not add to them.
TEST_F(StockCardRebuild, CardsFollowTheLinesOfTheMonth) {
    // No stock line backs the movements in these rows, so a rebuild must bring them to zero. L1
    // then has nothing left and can go, while L2 still has its opening stock of 4 and must survive
    // under both methods.
    const char* const emptyMonth[] = {
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, SP2, WART_SP, PRZYCHODY, "
        "ROZCHODY, REZERWACJA) VALUES ('2024.03', 1, 'M1', 'A', 'P', 0, 0, 0, 0, 5, 2, 3)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, SP2, WART_SP, PRZYCHODY, "
        "ROZCHODY, REZERWACJA) VALUES ('2024.03', 2, 'M1', 'A', 'L1', 2, 0, 0, 0, 5, 0, 0)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, SP2, WART_SP, PRZYCHODY, "
        "ROZCHODY, REZERWACJA) VALUES ('2024.03', 2, 'M1', 'A', 'L2', 3, 4, 0, 12, 1, 1, 0)",
    };
    // A case lists its name, the options switched on, the inserts, the calls, the query and the
    // expected rows. For item B only the March lines with TYPM 1 count, 10 in and 4 out; the 50 of
    // April and the 70 with TYPM 0 are ignored. For batch X in M2 the issue of 1.5 lands on the
    // layer of price 2, its purchase price, and not on its own price of 4. The single batch row
    // sums 5 + 3 = 8 and shows the price and document of the later receipt, 2.50 and PZ2.
    const std::vector<Case> cases = {
        {"a month without lines, method 2: empty layers go, the item row stays",
         {},
         {emptyMonth[0], emptyMonth[1], emptyMonth[2]},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'M1')"},
         kCards,
         {"1|A|P|0.00|0.000|0.000|0.000|0.000", "2|A|L2|3.00|4.000|0.000|0.000|0.000"}},
        {"a month without lines, method 1: the layers stay, their movements gone",
         {},
         {emptyMonth[0], emptyMonth[1], emptyMonth[2]},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(1, '2024.03', 'M1')"},
         kCards,
         {"1|A|P|0.00|0.000|0.000|0.000|0.000", "2|A|L1|2.00|0.000|0.000|0.000|0.000",
          "2|A|L2|3.00|4.000|0.000|0.000|0.000"}},
        {"an item with lines and no card gets an item row, and rebuilt twice the same layers",
         {},
         {"INSERT INTO KARTAS2024 (ASORT, NAZWA, GRUPA, JM) VALUES ('B', 'Towar B', 'G1', 'kg')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2, DATA_DWP, PARTIA, "
          "DOK_ZAK, "
          "CENA_ZAKUPU) VALUES ('2024.03', 1, 1, 'M1', 'B', 10, 1, '2024-03-05', 'X', 'PZ1', 3)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2, DATA_DWP, PARTIA, "
          "DOK_ZAK, "
          "CENA_ZAKUPU) VALUES ('2024.03', 1, 2, 'M1', 'B', 4, 0, '2024-03-07', 'X', 'PZ1', 3)",
          // a line of another month and one that moves no stock count for nothing
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU) "
          "VALUES ('2024.04', 1, 1, 'M1', 'B', 50, '2024-04-01', 'X', 3)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU) "
          "VALUES ('2024.03', 0, 1, 'M1', 'B', 70, '2024-03-02', 'X', 3)"},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'M1')",
          "EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'M1')"},
         "SELECT TYPM, ASORT, PARTIA, DATA, GRUPA_AS, JM, CAST(PRZYCHODY AS NUMERIC(12,3)), "
         "CAST(ROZCHODY AS NUMERIC(12,3)), CAST(PILOSC2 AS NUMERIC(12,3)), CAST(CENA AS NUMERIC(12,2)), "
         "DOK_ZAK "
         "FROM KAMA2024 ORDER BY TYPM",
         {"1|B|P|05.03.2024|G1|kg|10.000|4.000|1.000|0.00|",
          "2|B|X|05.03.2024|G1|kg|10.000|4.000|1.000|3.00|PZ1"}},
        {"warehouse batches: a warehouse not keeping them leaves its batch rows alone",
         {"UsesWarehouseBatches"},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, PRZYCHODY, ROZCHODY) "
          "VALUES ('2024.03', 3, 'M1', 'C', 'Q', 2, 0, 7, 1)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU, "
          "CENA, "
          "NUMFAK) VALUES ('2024.03', 1, 1, 'M1', 'C', 2, '2024-03-02', 'Q', 2, 2, 'PZ9')"},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(1, '2024.03', 'M1')"},
         kCards,
         {"1|C|P|0.00|0.000|2.000|0.000|0.000", "3|C|Q|2.00|0.000|7.000|1.000|0.000"}},
        {"warehouse batches: two receipts of one batch at two prices, rebuilt twice",
         {"UsesWarehouseBatches"},
         {"INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU, "
          "CENA, "
          "NUMFAK) VALUES ('2024.03', 1, 1, 'M2', 'D', 5, '2024-03-02', 'X', 2, 2, 'PZ1')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU, "
          "CENA, "
          "NUMFAK) VALUES ('2024.03', 1, 1, 'M2', 'D', 3, '2024-03-09', 'X', 2.5, 2.5, 'PZ2')",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU, "
          "CENA, "
          "NUMFAK) VALUES ('2024.03', 1, 2, 'M2', 'D', 1.5, '2024-03-10', 'X', 2, 4, 'WZ1')"},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'M2')",
          "EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'M2')"},
         "SELECT TYPM, COALESCE(PARTIA, '-'), CAST(CENA AS NUMERIC(12,2)), CAST(PRZYCHODY AS NUMERIC(12,3)), "
         "CAST(ROZCHODY AS NUMERIC(12,3)), DOK_ZAK FROM KAMA2024 ORDER BY TYPM, CENA",
         {"1|P|0.00|8.000|1.500|", "2|X|2.00|5.000|1.500|", "2|X|2.50|3.000|0.000|",
          "3|X|2.50|8.000|1.500|PZ2"}},
    };
    // The queries on KAMA2024 have no filter, so rows left over from one case would appear in the
    // next one's result. The listed tables are the ones these cases fill.
    run(cases, [&] { create({server::trade::P_AUTOKAMA}); }, {"KAMA2024", "MAGA2024", "KARTAS2024"});
}

// The narrower procedures rebuild one item, or one batch of it. What they must leave alone matters
// here as much as what they change.
TEST_F(StockCardRebuild, OneItemAndOneBatch) {
    // Both layers start with false movements of 9 and 9, so a layer that was rebuilt can be told
    // from one that was not. Of the two reservations only the one with status 0 counts, which
    // gives 1.5 and not 10.5.
    const char* const layers[] = {
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, SP2, WART_SP, PRZYCHODY, "
        "ROZCHODY) "
        "VALUES ('2024.03', 2, 'M1', 'F', 'B1', 2, 0, 0, 0, 9, 9)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, SP2, WART_SP, PRZYCHODY, "
        "ROZCHODY) "
        "VALUES ('2024.03', 2, 'M1', 'F', 'B2', 2, 0, 0, 0, 9, 9)",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU) "
        "VALUES ('2024.03', 1, 1, 'M1', 'F', 4, '2024-03-04', 'B1', 2)",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA_ZAKUPU) "
        "VALUES ('2024.03', 1, 1, 'M1', 'F', 6, '2024-03-06', 'B2', 2)",
        "INSERT INTO REZERWACJA (KLUCZ, STATUS, MAGAZYN, ASORT, ILOSC) VALUES (1, 0, 'M1', 'F', 1.5)",
        "INSERT INTO REZERWACJA (KLUCZ, STATUS, MAGAZYN, ASORT, ILOSC) VALUES (2, 1, 'M1', 'F', 9)",
    };
    // Item C has no lines: its opening stock of 3 stays, while movements and reservation fall to
    // zero. Item G has neither card nor lines, and its call must not create a row. Rebuilding only
    // batch B1 sets that layer to 4 and leaves B2 at 9 and 9, yet the item row is still summed
    // over both batches, 4 + 6 = 10.
    const std::vector<Case> cases = {
        {"an item without lines keeps its row, zeroed; none is made for another",
         {},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP, PRZYCHODY, ROZCHODY, "
          "REZERWACJA) "
          "VALUES ('2024.03', 1, 'M1', 'C', 'P', 0, 3, 5, 1, 2)"},
         {"EXECUTE PROCEDURE P_AUTOKAMA1AS2024(1, '2024.03', 'M1', 'C')",
          "EXECUTE PROCEDURE P_AUTOKAMA1AS2024(1, '2024.03', 'M1', 'G')"},
         kCards,
         {"1|C|P|0.00|3.000|0.000|0.000|0.000"}},
        {"one item: its open reservations, every layer of its lines",
         {},
         {layers[0], layers[1], layers[2], layers[3], layers[4], layers[5]},
         {"EXECUTE PROCEDURE P_AUTOKAMA1AS2024(2, '2024.03', 'M1', 'F')"},
         kCards,
         {"1|F|P|0.00|0.000|10.000|0.000|1.500", "2|F|B1|2.00|0.000|4.000|0.000|0.000",
          "2|F|B2|2.00|0.000|6.000|0.000|0.000"}},
        {"one batch: the other batch's layer is left as it was",
         {},
         {layers[0], layers[1], layers[2], layers[3], layers[4], layers[5]},
         {"EXECUTE PROCEDURE P_AUTOKAMA1AS1PARTIA2024(2, '2024.03', 'M1', 'F', 'B1')"},
         kCards,
         {"1|F|P|0.00|0.000|10.000|0.000|1.500", "2|F|B1|2.00|0.000|4.000|0.000|0.000",
          "2|F|B2|2.00|0.000|9.000|9.000|0.000"}},
    };
    run(cases,
        [&] {
            // The cases call both procedures, so both are created together.
            create({server::trade::P_AUTOKAMA1AS, server::trade::P_AUTOKAMA1AS1PARTIA});
        },
        {"KAMA2024", "MAGA2024", "REZERWACJA"});
}

// With the sheet option on, the warehouse codes MP and MK each follow rules of their own, so both
// are tested apart from M1 and M2.
TEST_F(StockCardRebuild, SheetSizes) {
    // Sheet sizes are columns of the lines of the installations that cut sheets.
    addColumn(QStringLiteral("MAGA2024"), QStringLiteral("DLUGOSC"), QStringLiteral("NUMERIC(15,4)"));
    // Both size columns must exist before the MK lines are inserted, because those inserts name
    // them.
    addColumn(QStringLiteral("MAGA2024"), QStringLiteral("SZEROKOSC"), QStringLiteral("NUMERIC(15,4)"));
    // The customer number is taken from the batch text: X_123c5 gives KOD 123. The issue carries
    // price 9 on purpose, to show that the layer's price of 4 replaces it. The card row of
    // February has no KOD at first and gets one although only March is rebuilt.
    const char* const mp[] = {
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA, NUMFAK) "
        "VALUES ('2024.03', 1, 1, 'MP', 'S', 10, '2024-03-02', 'X_123c5', 4, 'PZ1')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA, CENA, NUMFAK) "
        "VALUES ('2024.03', 1, 2, 'MP', 'S', 4, '2024-03-05', 'X_123c5', 9, 'WZ1')",
        // an older card row of the batch learns its customer
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP) VALUES ('2024.02', 2, 'MP', 'S', "
        "'X_123c5', 0)",
    };
    // One sheet of 2000 by 1500 is 2 x 1.5 = 3 square metres, so the receipt of 3 sheets becomes
    // 9.000, with the 3 sheets kept in PILOSC2. The issue line is not converted: its 1 and 0.5 go
    // as they are to ROZCHODY and RILOSC2.
    const char* const mk[] = {
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, KOD, ILOSC, ILOSC2, DATA_DWP, DLUGOSC, "
        "SZEROKOSC, "
        "RODZ_DOK, FV, NR_ZAMOW, CENA) VALUES ('2024.03', 1, 1, 'MK', 'K', 7, 3, 0, '2024-03-02', 2000, "
        "1500, 'PW', 0, "
        "'Z1', 10)",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, KOD, ILOSC, ILOSC2, DATA_DWP, DLUGOSC, "
        "SZEROKOSC, "
        "RODZ_DOK, FV, NR_ZAMOW, CENA) VALUES ('2024.03', 1, 2, 'MK', 'K', 7, 1, 0.5, '2024-03-04', 2000, "
        "1500, 'WZ', "
        "1, 'Z1', 12)",
    };
    // The second MP case reads the lines and not the cards: the issue gets price 4.00 and value 4
    // x 4 = 16.00, while the receipt's net price and value stay at zero. In MK the layer's key is
    // built from customer and size, 7_2000/1500, and its order number goes to DOK_ZAK. The MK item
    // row also carries the price 10.00, where the item rows of the other warehouses show 0.00.
    const std::vector<Case> cases = {
        {"MP: the batch names its customer; the layer's price goes to its issues",
         {"UsesSheetDimensions"},
         {mp[0], mp[1], mp[2]},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'MP')"},
         "SELECT ROKMC, TYPM, PARTIA, KOD, CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS "
         "NUMERIC(12,3)), "
         "CAST(CENA AS NUMERIC(12,2)) FROM KAMA2024 ORDER BY ROKMC, TYPM",
         {"2024.02|2|X_123c5|123|0.000|0.000|0.00", "2024.03|1|P|0|10.000|4.000|0.00",
          "2024.03|2|X_123c5|123|10.000|4.000|4.00"}},
        {"MP: the issue lines at the layer's price",
         {"UsesSheetDimensions"},
         {mp[0], mp[1]},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(2, '2024.03', 'MP')"},
         "SELECT ROBR, CAST(CENA AS NUMERIC(12,2)), CAST(CENA_NETTO AS NUMERIC(12,2)), CAST(WARTOSC AS "
         "NUMERIC(12,2)) FROM MAGA2024 ORDER BY ROBR",
         {"1|4.00|0.00|0.00", "2|4.00|4.00|16.00"}},
        {"MK: receipts in square metres on the layer of customer and size; the item row sums its layers",
         {"UsesSheetDimensions"},
         {mk[0], mk[1]},
         {"EXECUTE PROCEDURE P_AUTOKAMA2024(1, '2024.03', 'MK')"},
         "SELECT TYPM, PARTIA, DOK_ZAK, CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)), "
         "CAST(PILOSC2 AS NUMERIC(12,3)), CAST(RILOSC2 AS NUMERIC(12,3)), CAST(CENA AS NUMERIC(12,2)) "
         "FROM KAMA2024 ORDER BY TYPM",
         {"1|P||9.000|1.000|3.000|0.500|10.00", "2|7_2000/1500|Z1|9.000|1.000|3.000|0.500|10.00"}},
    };
    // The creation is passed as a callback, so run decides when it happens in relation to a case's
    // options and inserts.
    run(cases, [&] { create({server::trade::P_AUTOKAMA}); }, {"KAMA2024", "MAGA2024"});
}

} // namespace
