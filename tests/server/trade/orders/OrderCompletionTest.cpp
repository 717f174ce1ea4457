// An order of 10 realised by invoices, the batches of an invoice's weighed
// delivery notes and the lines a collective invoice takes, over 2024.
#include "server/trade/OrderProcedureTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// Every test takes the same path: the case's rows go in, its calls run, and one query's rows are
// compared as text joined with bars. The three procedures are made together although each test
// uses only some of them.
class OrderCompletion : public StockTest {
protected:
    // Called only through the lambda handed to run, so a test body never makes the procedures
    // itself.
    void make() {
        create({server::trade::P_WYKONCZ_ZAMOWIENIE, server::trade::P_PARTDORF4, server::trade::P_POZDOFAZB});
    }
};

// Order Z1 of customer 7 (package 100): 10 of item A for 5 March.
const std::vector<const char*> kOrder = {
    "INSERT INTO ZZAMSPRZ (NR_PACZKI, ROKMC, NR_ZAMOW, KOD, DATA, TERMIN_DOSTAWY, WSK) "
    "VALUES (100, '2024.03', 'Z1', 7, '2024-03-01', '2024-03-05', 0)",
    "INSERT INTO ZAMSPRZ (NR_PACZKI, ROKMC, TYP, KOD, ASORT, MAGAZYN, NR_ZAMOW, DATA, TERMIN_DOSTAWY, ILOSC, "
    "ILOSC_ZREAL, SUMA_ZREAL, WSK) VALUES (100, '2024.03', 1, 7, 'A', 'M1', 'Z1', '2024-03-01', "
    "'2024-03-05', "
    "10, 0, 0, 0)",
    "INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, ODEBRANO) VALUES ('2024-03-05', 'M1', 'A', 0)",
    "INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, ODEBRANO) VALUES ('1899-12-30', 'M1', 'A', 0)",
    // invoices FV/1 for 6 and FV/2 for 4; FV/3 names no order
    "INSERT INTO MAGA2024 (NR_PACZKI, TYPASORT, TYPS, KOD, NUMFAK, DATA_FAKTURY, NR_ZAMOW, ASORT, ILOSC) "
    "VALUES (201, 0, 1, 7, 'FV/1', '2024-03-06', 'Z1', 'A', 6)",
    "INSERT INTO MAGA2024 (NR_PACZKI, TYPASORT, TYPS, KOD, NUMFAK, DATA_FAKTURY, NR_ZAMOW, ASORT, ILOSC) "
    "VALUES (202, 0, 1, 7, 'FV/2', '2024-03-07', 'Z1', 'A', 4)",
    "INSERT INTO MAGA2024 (NR_PACZKI, TYPASORT, TYPS, KOD, NUMFAK, DATA_FAKTURY, NR_ZAMOW, ASORT, ILOSC) "
    "VALUES (203, 0, 1, 7, 'FV/3', '2024-03-07', '', 'A', 4)"};

// Takes the base rows by value, so the shared kOrder stays as it is for the other cases. Only
// pointers are copied: the texts passed in must outlive the case, as string literals do.
std::vector<const char*> withRows(std::vector<const char*> rows, std::initializer_list<const char*> more) {
    rows.insert(rows.end(), more);
    return rows;
}

// Order lines (Z: kind, realised, total realised, state, invoice), the
// header (H) and the daily summary (S: day, collected).
const char* const kState = "SELECT 'Z', TYP, CAST(CAST(ILOSC_ZREAL AS NUMERIC(12,3)) AS VARCHAR(20)), "
                           "CAST(CAST(SUMA_ZREAL AS NUMERIC(12,3)) AS VARCHAR(20)), WSK, NUMFAK FROM ZAMSPRZ "
                           "UNION ALL SELECT 'H', 0, '', '', WSK, NUMFAK FROM ZZAMSPRZ "
                           "UNION ALL SELECT 'S', 0, CAST(DATA AS VARCHAR(20)), CAST(CAST(ODEBRANO AS "
                           "NUMERIC(12,3)) AS VARCHAR(20)), "
                           "0, MAGAZYN FROM KZAMSPRZ ORDER BY 1, 2, 6, 3";

// The argument is the package number (NR_PACZKI) of the invoice's rows in MAGA2024, not the
// invoice number: 201 stands for FV/1 with 6 pieces, 202 for FV/2 with 4.
const char* const kInvoice1 = "EXECUTE PROCEDURE P_WYKONCZ_ZAMOWIENIE2024(201)";
const char* const kInvoice2 = "EXECUTE PROCEDURE P_WYKONCZ_ZAMOWIENIE2024(202)";

// The ordered line (type 1) gathers its total in SUMA_ZREAL, while each invoice adds a line of
// type 2 with its own quantity and number. After FV/1 the total is 6 of 10 and the state stays 0.
// FV/2 brings it to 6 + 4 = 10, which sets the state of the ordered line and the header to 1, and
// the header then carries FV/2. The type 2 lines keep state 0.
TEST_F(OrderCompletion, InvoicesRealiseTheOrder) {
    // Shared by the single and the threefold call, so a repeat must leave 6, not 18, and still one
    // line of type 2. The 6 is booked on 5 March, the delivery day, not on the invoice's 6 March.
    // The two S rows tie on every sort column but the day's text, which puts 1899 first.
    const QStringList afterFirst = {"H|0|||0|FV/1", "S|0|1899-12-30|0.000|0|M1", "S|0|2024-03-05|6.000|0|M1",
                                    "Z|1|0.000|6.000|0|", "Z|2|6.000|0.000|0|FV/1"};
    // Without a method row the collected quantity goes to the delivery day; method 1 puts the same
    // 6 on the 1899-12-30 row and leaves the day at 0. kOrder holds both rows beforehand, so
    // either outcome is visible. Invoice 203 matches the order in customer and item and lacks only
    // the order number, so its zeros show that the number makes the link.
    const std::vector<Case> cases = {
        {"6 of 10: the line stays open, the header at 0", {}, kOrder, {kInvoice1}, kState, afterFirst},
        {"the same invoice again gives the same state",
         {},
         kOrder,
         {kInvoice1, kInvoice1, kInvoice1},
         kState,
         afterFirst},
        {"4 more complete the line and the order",
         {},
         kOrder,
         {kInvoice1, kInvoice2},
         kState,
         {"H|0|||1|FV/2", "S|0|1899-12-30|0.000|0|M1", "S|0|2024-03-05|10.000|0|M1", "Z|1|0.000|10.000|1|",
          "Z|2|6.000|0.000|0|FV/1", "Z|2|4.000|0.000|0|FV/2"}},
        {"method 1: the summary row with the empty date",
         {},
         withRows(kOrder, {"INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                           "VALUES ('GLOBAL', 'ZAMOWIENIA', 'METODAZAMOWIEN', 1)"}),
         {kInvoice1},
         "SELECT DATA, CAST(ODEBRANO AS NUMERIC(12,3)) FROM KZAMSPRZ ORDER BY DATA",
         {"30.12.1899|6.000", "05.03.2024|0.000"}},
        {"an invoice without an order number changes nothing",
         {},
         kOrder,
         {"EXECUTE PROCEDURE P_WYKONCZ_ZAMOWIENIE2024(203)"},
         kState,
         {"H|0|||0|", "S|0|1899-12-30|0.000|0|M1", "S|0|2024-03-05|0.000|0|M1", "Z|1|0.000|0.000|0|"}},
    };
    // Every case inserts the whole order again, so each must start with these tables empty: a
    // leftover order would show up as a second header and a second line of type 1.
    run(cases, [&] { make(); }, {"ZAMSPRZ", "ZZAMSPRZ", "KZAMSPRZ", "MAGA2024", "PARAMETRY"});
}

// Both procedures return rows, so the cases have no calls to run first: the final query selects
// from the procedure itself.
TEST_F(OrderCompletion, InvoiceHelpers) {
    // Notes are matched by number and day together: X1 has the number WZ/2 but the wrong day, and
    // X2 belongs to package 301. P1 was weighed twice and comes out once. In the second case the
    // argument 5 is the computer, which chose package 400 and not 401. Item A's document WZ/9
    // replaces F1 as its number, while B's ZAM/1 leaves F1. C, with quantity 0 and no price, and
    // D, with TYPP 1 and no price, stay out.
    const std::vector<Case> cases = {
        {"the distinct batches weighed for each delivery note of the invoice",
         {},
         {"INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ) VALUES (300, 'WZ/1', '2024-03-05')",
          "INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ) VALUES (300, 'WZ/2', '2024-03-06')",
          "INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ) VALUES (301, 'WZ/3', '2024-03-06')",
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-05', 'WZ/1', 'P1')",
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-05', 'WZ/1', 'P1')",
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-05', 'WZ/1', 'P2')",
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-06', 'WZ/2', 'P3')",
          // the same number on another day, and another invoice's note
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-07', 'WZ/2', 'X1')",
          "INSERT INTO WAZENIA (DATA, NUMFAK, PARTIA) VALUES ('2024-03-06', 'WZ/3', 'X2')"},
         {},
         "SELECT PARTIA FROM P_PARTDORF4(300) ORDER BY 1",
         {"P1", "P2", "P3"}},
        {"a collective invoice takes the priced lines of the chosen packages; a note's number names its "
         "lines",
         {},
         {"INSERT INTO TEMP_PACZKI (KOMPUTER, NR_PACZKI) VALUES (5, 400)",
          "INSERT INTO TEMP_PACZKI (KOMPUTER, NR_PACZKI) VALUES (6, 401)",
          "INSERT INTO MAGA2024 (NR_PACZKI, TYPP, DATA_FAKTURY, ASORT, MAGAZYN, CENA, PROCENT_UPUSTU, "
          "CZYZVAT, "
          "NUMFAK, NR_DOK, ILOSC, ILOSC2) VALUES (400, 0, '2024-03-05', 'A', 'M1', 2.5, 10, 0, 'F1', 'WZ/9', "
          "3, 0)",
          "INSERT INTO MAGA2024 (NR_PACZKI, TYPP, DATA_FAKTURY, ASORT, MAGAZYN, CENA, PROCENT_UPUSTU, "
          "CZYZVAT, "
          "NUMFAK, NR_DOK, ILOSC, ILOSC2) VALUES (400, 0, '2024-03-05', 'B', 'M1', 1, 0, 1, 'F1', 'ZAM/1', "
          "2, 1)",
          "INSERT INTO MAGA2024 (NR_PACZKI, TYPP, ASORT, ILOSC, NR_DOK) VALUES (400, 0, 'C', 0, 'WZ/9')",
          "INSERT INTO MAGA2024 (NR_PACZKI, TYPP, ASORT, ILOSC, NR_DOK) VALUES (400, 1, 'D', 5, 'WZ/9')",
          "INSERT INTO MAGA2024 (NR_PACZKI, TYPP, ASORT, ILOSC, NR_DOK) VALUES (401, 0, 'E', 5, 'WZ/8')"},
         {},
         "SELECT DATA_FAKTURY, ASORT, MAGAZYN, CENA, PROCENT_UPUSTU, CZYZVAT, NUMFAK, NR_DOK, ILOSC, ILOSC2 "
         "FROM P_POZDOFAZB2024(5) ORDER BY ASORT",
         {"05.03.2024|A|M1|2.50|10.00|0|WZ/9|WZ/9|3.000|0.000",
          "05.03.2024|B|M1|1.00|0.00|1|F1|ZAM/1|2.000|1.000"}},
    };
    run(cases, [&] { make(); }, {"NR_WZFA", "WAZENIA", "TEMP_PACZKI", "MAGA2024"});
}

} // namespace
