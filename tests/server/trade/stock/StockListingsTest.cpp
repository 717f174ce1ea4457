// The stock listed from a workstation's FIFO layers: per price, per item,
// per goods group and per batch with the sales values of its price layer.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// A layer of workstation 7 in warehouse M1: key, item, batch, date, price, quantity.
#define LAYER(key, item, batch, date, price, qty)                                                            \
    "INSERT INTO TFIFOMAG (KLUCZYK, KOMPUTER, MAGAZYN, ASORT, ASORTP, PARTIA, DATA, CENA, ILOSC) VALUES "    \
    "(" key ", 7, 'M1', '" item "', '" item "', '" batch "', '" date "', " price ", " qty ")"

// Cases pick these rows by index, so the order matters. A converts to its second unit at 0.5. B
// has a second unit but a factor of 0, so its second quantity has to come from the stock rows. The
// last row names the group both items belong to.
const char* const kItems[] = {
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, PRZELICZ, STAWKA_VAT) "
    "VALUES ('A', 'Towar A', 'kg', 'G1', 0.5, 23)",
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, JM2, PRZELICZ, STAWKA_VAT) "
    "VALUES ('B', 'Towar B', 'szt', 'G1', 'op', 0, 8)",
    "INSERT INTO GRUPYAS (GRUPA, NAZWA) VALUES ('G1', 'Grupa pierwsza')",
};

class StockListings : public StockTest {};

TEST_F(StockListings, ListingsOfTheLayers) {
    // For A the two layers at 1.0025 fold into one row with the later date: -2.005 and 2.005 round
    // to -2.01 and 2.01 and add up to 0.00. The layer at 3 gives 4 * 3 = 12.00, and 4 * 0.5 =
    // 2.000 in the second unit. B's second quantity is the 6 on its stock row less the 2 of the
    // line with ROBR 2, so 4.000. It stands on B's first row and the next one shows 0, so a total
    // over the rows does not count it twice.
    const char* const perPrice =
        "SELECT ASORT, PARTIA, DATA, CENA, WARTOSC, ILOSC, ILOSC2, NAZWA FROM P_STKAMA2024('2024.03', 7, "
        "'2024-03-31', 1)";
    // The date column answers the date passed in, not a layer's own date. Layers of 3 at 2 and -3
    // at 1 leave a value of 6 - 3 = 3.00 over a quantity of 0; the price is then 0, as there is
    // nothing to divide by.
    const char* const perItem =
        "SELECT ASORT, DATA, CENA, WARTOSC, ILOSC, ILOSC2, NAZWA FROM P_STKAMA2024('2024.03', 7, "
        "'2024-03-31', 2)";
    // In the batch case PARTIA shows the purchase document PZ/7 in place of L1, and the net price
    // is 12.3 / 1.23 = 10.0000. With rounding per line, each 3 * 1.005 = 3.015 becomes 3.02, so
    // the value is 6.04 where the plain sum would be 6.03, and the price is 6.04 / 6 = 1.0067. The
    // last case asks for method 4 with a layer present, so its empty answer comes from the method
    // and not from a lack of stock.
    const std::vector<Case> cases = {
        {"per price: half a cent goes away from zero on both signs; the second unit converted or from "
         "the card and the month's lines, once per item",
         {},
         {kItems[0], kItems[1], LAYER("1", "A", "P", "2024-03-02", "1.0025", "-2"),
          LAYER("2", "A", "P", "2024-03-05", "1.0025", "2"), LAYER("3", "A", "P", "2024-03-01", "3", "4"),
          LAYER("4", "B", "P", "2024-03-01", "2", "1"), LAYER("5", "B", "P", "2024-03-01", "4", "1"),
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP2) VALUES ('2024.03', 1, 'M1', 'B', 6)",
          "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
          "VALUES ('2024.03', 1, 2, 'M1', 'B', 1, 2)"},
         {},
         perPrice,
         {"A|P|05.03.2024|1.0025|0.00|0.000|0.000|Towar A", "A|P|01.03.2024|3.0000|12.00|4.000|2.000|Towar A",
          "B|P|01.03.2024|2.0000|2.00|1.000|4.000|Towar B",
          "B|P|01.03.2024|4.0000|4.00|1.000|0.000|Towar B"}},
        {"per price: a layer of -2 at 1.0025 alone",
         {},
         {kItems[0], LAYER("1", "A", "P", "2024-03-02", "1.0025", "-2")},
         {},
         perPrice,
         {"A|P|02.03.2024|1.0025|-2.01|-2.000|-1.000|Towar A"}},
        {"per item: quantities adding up to nothing give price 0 and the summed value",
         {},
         {kItems[0], LAYER("1", "A", "P", "2024-03-02", "2", "3"),
          LAYER("2", "A", "P", "2024-03-05", "1", "-3")},
         {},
         perItem,
         {"A|31.03.2024|0.0000|3.00|0.000|0.000|Towar A"}},
        {"per goods group: each item labelled with its group",
         {},
         {kItems[0], kItems[2], LAYER("1", "A", "P", "2024-03-02", "2", "3")},
         {},
         "SELECT ASORT, ASORTP, NAZWA, WARTOSC FROM P_STKAMA2024('2024.03', 7, '2024-03-31', 6)",
         {"G1|G1|Grupa pierwsza|6.00"}},
        {"per batch: the price layer's sales price and purchase document, gross and net of VAT; empty "
         "batches left out",
         {},
         {kItems[0], LAYER("1", "A", "L1", "2024-03-02", "10", "2"),
          LAYER("2", "A", "L2", "2024-03-02", "10", "0"),
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, CENA2, DOK_ZAK) "
          "VALUES ('2024.03', 2, 'M1', 'A', 'L1', 10, 12.3, 'PZ/7')"},
         {},
         "SELECT ASORT, PARTIA, CENA, WARTOSC, CENA2, WARTOSC2, CENA3, WARTOSC3, CENA4, WARTOSC4 "
         "FROM P_STKAMA2024('2024.03', 7, '2024-03-31', 5)",
         {"A|PZ/7|10.0000|20.00|12.3000|24.6000|12.3000|24.6000|10.0000|20.0000"}},
        {"per item, each layer's value rounded to cents before the sum",
         {"RoundsStockValuePerLine"},
         {kItems[0], LAYER("1", "A", "P", "2024-03-02", "1.005", "3"),
          LAYER("2", "A", "P", "2024-03-05", "1.005", "3")},
         {},
         perItem,
         {"A|31.03.2024|1.0067|6.04|6.000|3.000|Towar A"}},
        {"a method not listed gives nothing",
         {},
         {kItems[0], LAYER("1", "A", "P", "2024-03-02", "2", "3")},
         {},
         "SELECT ASORT FROM P_STKAMA2024('2024.03', 7, '2024-03-31', 4)",
         {}},
    };
    // Every table a case writes to has to be in this list. The cases reuse the same keys and
    // items, and a row left by one of them would be counted in the next.
    run(cases, [this] { create({server::trade::P_STKAMA}); },
        {"TFIFOMAG", "KARTAS2024", "KAMA2024", "MAGA2024", "GRUPYAS"});
}

// Per batch and serial number: empty groups left out, the second unit always
// multiplied, where the per-price listing divides under its option.
TEST_F(StockListings, BatchesAndSerialNumbers) {
    // The insert below fills NR_KAT and both listings return it, so the column has to exist before
    // the rows are loaded and the procedures are made.
    addColumn(QStringLiteral("KARTAS2024"), QStringLiteral("NR_KAT"), QStringLiteral("VARCHAR(25)"));
    // One layer of 3 with a factor of 0.5 tells the two conversions apart: 3 * 0.5 = 1.500 by
    // serial number, 3 / 0.5 = 6.000 per price. Serial number S2 has quantity 0 and must not
    // appear. The per-price row answers P in PARTIA although both layers carry L1, so the P
    // expected in the listings above is not proof that a batch was passed through.
    const std::vector<Case> cases = {
        {"per batch and serial number",
         {"UsesCatalogueNumbers", "RoundsConvertedQuantity"},
         {"INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, PRZELICZ, NR_KAT) "
          "VALUES ('A', 'Towar A', 'kg', 'G1', 0.5, 'K-1')",
          "INSERT INTO TFIFOMAG (KLUCZYK, KOMPUTER, MAGAZYN, ASORT, ASORTP, PARTIA, NR_SERYJNY, DATA, CENA, "
          "ILOSC) VALUES (1, 7, 'M1', 'A', 'A', 'L1', 'S1', '2024-03-02', 2, 3)",
          "INSERT INTO TFIFOMAG (KLUCZYK, KOMPUTER, MAGAZYN, ASORT, ASORTP, PARTIA, NR_SERYJNY, DATA, CENA, "
          "ILOSC) VALUES (2, 7, 'M1', 'A', 'A', 'L1', 'S2', '2024-03-02', 2, 0)"},
         {},
         "SELECT 'FAR', PARTIA, NR_SERYJNY, NR_KAT, WARTOSC, ILOSC, ILOSC2 FROM P_STKAMAFAR2024('2024.03', "
         "7, "
         "'2024-03-31', 0) UNION ALL "
         "SELECT 'STK', PARTIA, '', NR_KAT, WARTOSC, ILOSC, ILOSC2 FROM P_STKAMA2024('2024.03', 7, "
         "'2024-03-31', 1)",
         {"FAR|L1|S1|K-1|6.00|3.000|1.500", "STK|P||K-1|6.00|3.000|6.000"}},
    };
    run(cases,
        [this] {
            // Both procedures are made under the same options, because the query joins their
            // answers and compares them within one result.
            create({server::trade::P_STKAMA, server::trade::P_STKAMAFAR});
        },
        {"TFIFOMAG", "KARTAS2024"});
}

// Method 7: each card's stock spread over the batches the allocation answers,
// priced at the highest receipt price of the batch (last year's when this
// year has none); an allocation answering nothing ends the item, the rest
// listed on an empty batch.
TEST_F(StockListings, StockSpreadOverAllocatedBatches) {
    const char* const listing =
        "SELECT MAGAZYN, ASORT, PARTIA, CENA, WARTOSC, ILOSC, NAZWA FROM P_STKAMA2024('2024.03', 7, "
        "'2024-03-31', 7)";
    // Item A has 1 + 4 - 0 = 5 in stock, but this year's receipts cover only 3 of it, all in batch
    // L1. Batch L0 was received only in 2023, at 7. Item B comes to 0 + 2 - 2 = 0. The cases and
    // the second half of the test share these rows.
    const char* const stock[] = {
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA) VALUES ('A', 'Towar A', 'kg', 'G1')",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'A', 1, 4, 0)",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, PARTIA, ILOSC, CENA, DATA_DWP) "
        "VALUES ('2024.03', 1, 1, 'M1', 'A', 'L1', 2, 2.5, '2024-03-01')",
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, PARTIA, ILOSC, CENA, DATA_DWP) "
        "VALUES ('2024.03', 1, 1, 'M1', 'A', 'L1', 1, 3, '2024-03-02')",
        "INSERT INTO MAGA2023 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, PARTIA, ILOSC, CENA, DATA_DWP) "
        "VALUES ('2023.11', 1, 1, 'M1', 'A', 'L0', 9, 7, '2023-11-02')",
        // an item without stock lists nothing
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'B', 0, 2, 2)",
    };
    // The 5 in stock split into 1 from the receipt of 2 March, 2 from that of 1 March and 2 left
    // over. Both L1 rows are priced at 3, the highest receipt price of the batch, though the older
    // receipt cost 2.5; the value is therefore 2 * 3 = 6.00. The rest has neither batch nor price.
    const std::vector<Case> cases = {
        {"the allocation answers the newest receipt groups first, then the rest of the stock",
         {"ListsStockByBatchAllocation"},
         {stock[0], stock[1], stock[2], stock[3], stock[4], stock[5]},
         {},
         listing,
         {"M1|A|L1|3.0000|3.00|1.000|Towar A", "M1|A|L1|3.0000|6.00|2.000|Towar A",
          "M1|A||0.0000|0.00|2.000|Towar A"}},
    };
    run(cases,
        [this] {
            // The allocation comes first because the stock listing calls it, and the database has
            // to know a procedure before another one that uses it can be made. The builders are
            // submitted in the order given.
            create({server::trade::PWM_DAJPARTIE_ALLOCATION, server::trade::P_STKAMA});
        },
        {"KAMA2024", "MAGA2024", "MAGA2023", "KARTAS2024"});
    // An allocation that answers once and then nothing.
    exec(QStringLiteral(
        "CREATE OR ALTER PROCEDURE PWM_DAJPARTIE (ROKMC VARCHAR(7), MAGAZYN DOM_MAG, ASORT DOM_ASORT, "
        "ILOSC DOM_FLOAT, POZ DOM_INT = 0) RETURNS (PARTIA VARCHAR(40), ILOSCP DOM_FLOAT) AS BEGIN "
        "IF (POZ = 0) THEN BEGIN PARTIA = 'L0'; ILOSCP = 1; SUSPEND; END END"));
    // The run above cleared the overrides when it ended, so the option has to be switched on again
    // before the listing is rebuilt.
    core::setProfileOption(QStringLiteral("ListsStockByBatchAllocation"), true);
    create({server::trade::P_STKAMA});
    // A run empties the tables before each case but not after the last, so its rows are still here
    // and would double the stock loaded next.
    for (const char* table : {"KAMA2024", "MAGA2024", "MAGA2023", "KARTAS2024"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    for (const char* sql : stock)
        exec(QString::fromUtf8(sql));
    // The replaced allocation answers 1 of L0 at position 0 and no row at later positions. L0 has
    // no receipt in 2024, so its price is the 7 of 2023. The remaining 5 - 1 = 4 go on one row
    // with an empty batch; the listing must end there and not keep asking.
    EXPECT_EQ(rows(QString::fromUtf8(listing)),
              (QStringList{"M1|A|L0|7.0000|7.00|1.000|Towar A", "M1|A||0.0000|0.00|4.000|Towar A"}));
    // The option was set outside run, so nothing else in this test takes it back.
    core::clearProfileOverrides();
}

// Sheet installations: the sheet warehouse's price layers, and the
// cardboard warehouse's layers that open orders of the batch's size wait for,
// then its "KART" items in stock. Order lines keep their sizes only where the
// installation records them; the table gets them from the structure check.
TEST_F(StockListings, SheetWarehouses) {
    // Cases pick these rows by index. The batch 5_100/200 matches the orders with KOD 5 and sizes
    // 100 and 200. The batch 6_100/200 is matched only by the order with WSK_ZLP 1, which is not
    // open, so that layer must stay out. XYZ has stock in the same warehouse but its name does not
    // start with KART. Row 6 names no size columns, since it is inserted while the table may not
    // have them.
    const char* const stock[] = {
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM) VALUES ('AB', 'Blacha', 'szt')",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 2, 'MP', 'AB', 'X1', '2024-03-01', 2, 1, 4, 2)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, PRZYCHODY, ROZCHODY, "
        "SP2, "
        "PILOSC2, RILOSC2) VALUES ('2024.03', 2, 'MK', 'KAR1', '5_100/200', '2024-03-01', 3, 2, 0, 0, 4, 1, "
        "0)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DATA, CENA, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 2, 'MK', 'KAR1', '6_100/200', '2024-03-01', 3, 2, 0, 0)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, CENA, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'MK', 'KART9', 1, 4, 0, 0)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, CENA, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'MK', 'XYZ', 1, 4, 0, 0)",
        "INSERT INTO ZAMSPRZ (KLUCZ, KOD, WSK_ZLP) VALUES (4, 5, 0)",
        "INSERT INTO ZAMSPRZ (KLUCZ, KOD, DLUGOSC, SZEROKOSC, WSK_ZLP) VALUES (1, 5, 100, 200, 0)",
        "INSERT INTO ZAMSPRZ (KLUCZ, KOD, DLUGOSC, SZEROKOSC, WSK_ZLP) VALUES (2, 5, 100, 200, 0)",
        "INSERT INTO ZAMSPRZ (KLUCZ, KOD, DLUGOSC, SZEROKOSC, WSK_ZLP) VALUES (3, 6, 100, 200, 1)",
    };
    // CENA4 carries the number of waiting orders here: two for batch 5_100/200, and 0 for KART9,
    // which is listed for its stock alone. The second quantity of the layer is 4 + 1 - 0 = 5.000.
    const char* const cardboard =
        "SELECT MAGAZYN, ASORT, PARTIA, ILOSC, ILOSC2, WARTOSC, CENA4, GRUPA_AS FROM "
        "P_STKAMA2024('2024.03', 7, '2024-03-31', 33)";
    // The first case runs on order lines without sizes.
    const std::vector<Case> cases = {
        {"order lines without sizes: the listing is made, no layer is waited for, the cardboard items in "
         "stock are listed",
         {"UsesSheetDimensions"},
         {stock[2], stock[3], stock[4], stock[5], stock[6]},
         {},
         cardboard,
         {"MK|KART9||4.000|0.000|4.00|0.0000|KAR"}},
        {"the sheet warehouse's layers with their stock",
         {"UsesSheetDimensions", "UsesOrderLineDimensions"},
         {stock[0], stock[1]},
         {},
         "SELECT MAGAZYN, ASORT, PARTIA, CENA, ILOSC, WARTOSC, NAZWA, GRUPA_AS FROM P_STKAMA2024('2024.03', "
         "7, "
         "'2024-03-31', 77)",
         {"MP|AB|X1|2.0000|3.000|6.00|Blacha|AB"}},
        {"cardboard layers that open orders of their size wait for, then the cardboard items in stock",
         {"UsesSheetDimensions", "UsesOrderLineDimensions"},
         {stock[2], stock[3], stock[4], stock[5], stock[7], stock[8], stock[9]},
         {},
         cardboard,
         {"MK|KAR1|5_100/200|2.000|5.000|6.00|2.0000|KAR", "MK|KART9||4.000|0.000|4.00|0.0000|KAR"}},
    };
    run(cases,
        [this] {
            // The structure check runs inside make because run has set the case's options by then,
            // and they decide whether the order lines get sizes. Columns added for one case stay
            // for the later ones, so the case without sizes has to remain the first.
            schema::TdmStartBazy start;
            start.LoadDefinitions();
            // The table is brought up to date before the procedure is made, as the listing may
            // refer to the size columns.
            start.EnsureTable(dm(), QStringLiteral("ZAMSPRZ"));
            create({server::trade::P_STKAMA});
        },
        {"KAMA2024", "KARTAS2024", "ZAMSPRZ"});
}

} // namespace
