// The order summary of a warehouse, ordered quantities against the stock,
// ordered against invoiced quantities and the general discount of a group's
// customers, each over a few order lines of 2024.
#include "server/trade/OrderProcedureTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

#include <deque>

using stocktest::Case;
using stocktest::StockTest;

namespace {

// The summary's method is a stored setting, not an argument of the call, so a case picks its
// branch by the row it inserts. Insert at most one of the three, or the setting would have two
// values.
const char* const kMethod1 = "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                             "VALUES ('GLOBAL', 'ZAMOWIENIA', 'METODAZAMOWIEN', 1)";
const char* const kMethod2 = "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                             "VALUES ('GLOBAL', 'ZAMOWIENIA', 'METODAZAMOWIEN', 2)";
// Kept apart from the case without any row: a stored 0 and a missing setting must both leave the
// summary alone.
const char* const kMethod0 = "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                             "VALUES ('GLOBAL', 'ZAMOWIENIA', 'METODAZAMOWIEN', 0)";

// An order line of warehouse M1: item, ordered, collected, reserved twice,
// open/closed, cancelled, delivery day.
#define ORDER(item, ilosc, zreal, zdp, rezmag, wsk, anul, day)                                               \
    "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, KOD, NR_ZAMOW, ILOSC, ILOSC_ZREAL, ILOSC_ZDP, ILOSC_REZMAG, WSK, " \
    "ANUL, TYP, TERMIN_DOSTAWY) VALUES ('M1', '" item "', 7, 'Z1', " ilosc ", " zreal ", " zdp ", " rezmag   \
    ", " wsk ", " anul ", 1, '" day "')"

// There is no filter on day or warehouse, so a row written in the wrong place appears in the
// result as well. The casts fix three decimals for the comparison as text.
const char* const kSummary = "SELECT DATA, ASORT, JM, CAST(ZAMOWIONO AS NUMERIC(12,3)), "
                             "CAST(REZERWA AS NUMERIC(12,3)), CAST(ODEBRANO AS NUMERIC(12,3)), "
                             "CAST(STAN AS NUMERIC(12,3)) FROM KZAMSPRZ ORDER BY DATA, ASORT";

// The four procedures are made together for every test, though each test queries or calls just one
// of them.
class OrderSummaries : public StockTest {
protected:
    void make() {
        create({server::trade::P_AUTOKZAMSPRZ, server::trade::P_WYSTARCZYSTANU,
                server::trade::P_ANAL_ZAM1439_, server::trade::P_KONTR_DOGRM});
    }
};

// Method 1 sums the open, uncancelled lines of all days into one row per item. Method 2 sums only
// the lines of the day asked for, closed ones included, into that day's row. The same order lines
// would therefore give different rows under the two methods.
TEST_F(OrderSummaries, SummaryOfAWarehouseByMethod) {
    // The call is the same in all cases; only the stored method and the order lines differ.
    const char* const call = "EXECUTE PROCEDURE P_AUTOKZAMSPRZ2024('M1', '2024-03-15')";
    // An old row of another day and another warehouse's row, before every case.
    const char* const old =
        "INSERT INTO KZAMSPRZ (DATA, MAGAZYN, ASORT, JM, ZAMOWIONO, REZERWA, ODEBRANO, STAN) "
        "VALUES ('2024-03-01', 'M1', 'A', 'kg', 99, 99, 99, 99)";
    // The reservation is both reserved quantities less the collected one, not below 0. Under
    // method 1, A has 5 + 2 - 10 = -3, so 0, and B has 2 + 1 - 1 = 2. A's closed 4 and cancelled 6
    // are left out, so 10 remains. Under method 2, A has 5 + 0 - 2 = 3, and the 1 due on 16 March
    // is not added to the 10. The 99s in the old row make any write to it visible; a row made anew
    // has no unit.
    const std::vector<Case> cases = {
        {"no method stored: nothing changes",
         {},
         {old, ORDER("A", "10", "0", "0", "0", "0", "0", "2024-03-15")},
         {call},
         kSummary,
         {"01.03.2024|A|kg|99.000|99.000|99.000|99.000"}},
        {"method 0: nothing changes",
         {},
         {kMethod0, old, ORDER("A", "10", "0", "0", "0", "0", "0", "2024-03-15")},
         {call},
         kSummary,
         {"01.03.2024|A|kg|99.000|99.000|99.000|99.000"}},
        {"method 1: the open lines of every day; collected beyond the reservation gives 0, not -3; the "
         "item's row is found whatever its day, a new one takes the day asked for",
         {},
         {kMethod1, old, ORDER("A", "10", "10", "5", "2", "0", "0", "2024-03-15"),
          ORDER("A", "4", "0", "0", "0", "1", "0", "2024-03-15"),
          ORDER("A", "6", "0", "0", "0", "0", "1", "2024-03-15"),
          ORDER("B", "3", "1", "2", "1", "0", "0", "2024-04-20")},
         {call},
         kSummary,
         {"01.03.2024|A|kg|10.000|0.000|10.000|0.000", "15.03.2024|B||3.000|2.000|1.000|0.000"}},
        {"method 2: the day's lines, closed ones too, into the day's rows; other days stay",
         {},
         {kMethod2, old, ORDER("A", "10", "2", "5", "0", "1", "0", "2024-03-15"),
          ORDER("A", "1", "0", "0", "0", "0", "0", "2024-03-16")},
         {call},
         kSummary,
         {"01.03.2024|A|kg|99.000|99.000|99.000|99.000", "15.03.2024|A||10.000|3.000|2.000|0.000"}},
    };
    // The old row and the method go in again with each case, so a method left over from the case
    // before would spoil the case that expects none.
    run(cases, [&] { make(); }, {"ZAMSPRZ", "KZAMSPRZ", "PARAMETRY"});
}

// The stock is the opening quantity plus receipts less issues, here 10 + 5 - 3 = 12 for B, and the
// difference is stock less orders, 12 - 5 = 7. A has no KAMA2024 row, so its stock is 0 and its
// difference -4.
TEST_F(OrderSummaries, OrderedAgainstStock) {
    // Here the method is the first argument (%1), not the stored setting the summary uses; %2 is
    // the option that narrows the items.
    const char* const query =
        "SELECT ASORT, NAZWA, JM, ILOSC_ZAM, STAN_MAG, ROZNICA FROM P_WYSTARCZYSTANU2024(%1, '2024-03-15', "
        "'M1', '2024.03', %2) ORDER BY ASORT";
    // The cases keep bare pointers into these byte arrays, so the deque must outlive run and its
    // entries must not be changed. Adding at the end of a deque leaves the earlier entries in
    // place.
    std::deque<QByteArray> texts; // the queries the cases point to
    const auto q = [&](int method, int option) {
        // Each arg() fills the lowest marker still left, so the method has to come before the
        // option.
        texts.push_back(QString::fromLatin1(query).arg(method).arg(option).toLatin1());
        // Points into the stored copy; a pointer into the temporary made by toLatin1() would
        // dangle once the statement ended.
        return texts.back().constData();
    };
    // A and B differ in both things the cases filter on: A has supplier code 0 and route 2, which
    // is not in TRASY_LOG, while B has supplier 5 and the chosen route 1. The lines that must not
    // count are for 100, so a single one let through would turn B's 5 into 105.
    const std::vector<const char*> rowsOfDay = {
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, KOD_DOST) VALUES ('A', 'Towar A', 'kg', 0)",
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, KOD_DOST) VALUES ('B', 'Towar B', 'szt', 5)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'B', 10, 5, 3)",
        "INSERT INTO TRASY_LOG (TRASA, NAZWA, WYBOR) VALUES (1, 'Trasa 1', 1)",
        "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, ILOSC, WSK, TYP, TRASA_LOG, TERMIN_DOSTAWY) "
        "VALUES ('M1', 'A', 4, 0, 1, 2, '2024-03-15')",
        "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, ILOSC, WSK, TYP, TRASA_LOG, TERMIN_DOSTAWY) "
        "VALUES ('M1', 'B', 5, 0, 1, 1, '2024-03-15')",
        // closed, of type 4, of another warehouse: none counts
        "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, ILOSC, WSK, TYP, TRASA_LOG, TERMIN_DOSTAWY) "
        "VALUES ('M1', 'B', 100, 1, 1, 1, '2024-03-15')",
        "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, ILOSC, WSK, TYP, TRASA_LOG, TERMIN_DOSTAWY) "
        "VALUES ('M1', 'B', 100, 0, 4, 1, '2024-03-15')",
        "INSERT INTO ZAMSPRZ (MAGAZYN, ASORT, ILOSC, WSK, TYP, TRASA_LOG, TERMIN_DOSTAWY) "
        "VALUES ('M2', 'B', 100, 0, 1, 1, '2024-03-15')"};
    // The rows are the same throughout, and only the method and option change. Option 1 drops B
    // for its supplier code, method 2 drops A for its route, and method 3 gives an empty result
    // rather than an error.
    const std::vector<Case> cases = {
        {"method 1: every item; one never stocked has stock 0 and the whole order as difference",
         {},
         rowsOfDay,
         {},
         q(1, 0),
         {"A|Towar A|kg|4.000|0.000|-4.000", "B|Towar B|szt|5.000|12.000|7.000"}},
        {"option 1: only the items without a supplier code",
         {},
         rowsOfDay,
         {},
         q(1, 1),
         {"A|Towar A|kg|4.000|0.000|-4.000"}},
        {"method 2: only the lines of chosen logistic routes",
         {},
         rowsOfDay,
         {},
         q(2, 0),
         {"B|Towar B|szt|5.000|12.000|7.000"}},
        {"another method: nothing", {}, rowsOfDay, {}, q(3, 0), {}},
    };
    run(cases, [&] { make(); }, {"ZAMSPRZ", "KARTAS2024", "KAMA2024", "TRASY_LOG"});
}

// Pieces become kilograms through KWANT: 10 ordered are 5 kg, and 8 + 4 = 12 invoiced are 6 kg.
// PROCENT1 uses the full 6 kg and gives 120, while PROCENT2 uses the quantity capped at 5 kg and
// gives 100. ILM1 and ILM2 keep the customer's 8 and the payer's 4 apart.
TEST_F(OrderSummaries, OrderedAgainstInvoicedInKilogramsAndPieces) {
    // The range applies to the delivery day: the line due on 1 April stays out although its
    // invoice is of 11 March. Sorting by item first puts K of customer 8 before P of customer 7.
    const char* const query =
        "SELECT KOD, ASORT, TYP, NAZWAGRUPY, CZY_KG, ILOSC_ZKG, ILOSC_ZSZT, ILOSC_RKG, ILOSC_RSZT, ILZ, "
        "ROZNICA_KG, ROZNICA_SZT, PROCENT1, ILOSC_BNKG, PROCENT2, ILM1, ILM2, NUMFAK "
        "FROM P_ANAL_ZAM1439_2024('2024-03-01', '2024-03-31') ORDER BY ASORT, KOD";
    // K has KWANT 0, so its 4 and 3 must be taken as kilograms without converting: 3 of 4 is 75 %,
    // with a difference of -1. Its cancel flag is NULL, which counts as not cancelled. Group G1
    // has a blank type, which comes out as P.
    const std::vector<const char*> setup = {
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, KWANT) VALUES ('P', 'Pieces', 'szt', 'G1', 0.5)",
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, KWANT) VALUES ('K', 'Kilos', 'kg', 'G2', 0)",
        "INSERT INTO JM (KOD, SYMBOL, CZY_KG) VALUES ('kg', 'kg', 1)",
        "INSERT INTO JM (KOD, SYMBOL, CZY_KG) VALUES ('szt', 'szt', 0)",
        "INSERT INTO GRUPYAS (GRUPA, NAZWA, TYP) VALUES ('G1', 'Sztukowe', ' ')",
        "INSERT INTO GRUPYAS (GRUPA, NAZWA, TYP) VALUES ('G2', 'Wagowe', 'W')",
        // 10 pieces of 0.5 kg ordered by customer 7, 12 invoiced: 8 to him and 4 to his payer 9
        "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (7, 'Sklep', 9)",
        "INSERT INTO ZAMSPRZ (ASORT, KOD, ILOSC, TYP, ANUL, TERMIN_DOSTAWY, NUMFAK, DATA_FAKTURY) "
        "VALUES ('P', 7, 10, 1, 0, '2024-03-10', 'FV/1', '2024-03-11')",
        "INSERT INTO MAGA2024 (KOD, NUMFAK, ASORT, DATA_FAKTURY, ILOSC) VALUES (7, 'FV/1', 'P', "
        "'2024-03-11', 8)",
        "INSERT INTO MAGA2024 (KOD, NUMFAK, ASORT, DATA_FAKTURY, ILOSC) VALUES (9, 'FV/1', 'P', "
        "'2024-03-11', 4)",
        // kilograms: 4 ordered, 3 invoiced; a cancelled line and one outside the range do not count
        "INSERT INTO ZAMSPRZ (ASORT, KOD, ILOSC, TYP, ANUL, TERMIN_DOSTAWY, NUMFAK, DATA_FAKTURY) "
        "VALUES ('K', 8, 4, 1, NULL, '2024-03-10', 'FV/2', '2024-03-11')",
        "INSERT INTO ZAMSPRZ (ASORT, KOD, ILOSC, TYP, ANUL, TERMIN_DOSTAWY, NUMFAK, DATA_FAKTURY) "
        "VALUES ('K', 8, 40, 1, 1, '2024-03-10', 'FV/2', '2024-03-11')",
        "INSERT INTO ZAMSPRZ (ASORT, KOD, ILOSC, TYP, ANUL, TERMIN_DOSTAWY, NUMFAK, DATA_FAKTURY) "
        "VALUES ('K', 8, 40, 1, 0, '2024-04-01', 'FV/2', '2024-03-11')",
        "INSERT INTO MAGA2024 (KOD, NUMFAK, ASORT, DATA_FAKTURY, ILOSC) VALUES (8, 'FV/2', 'K', "
        "'2024-03-11', 3)"};
    // Not const, because the case of the returned line is added below, once its own rows are set
    // up.
    std::vector<Case> cases = {
        {"pieces turned into kilograms, the invoiced quantity capped at the ordered one; a payer's lines "
         "count; kilograms compared as they are",
         {},
         setup,
         {},
         query,
         {"8|K|W|Wagowe|1|4.00|0.0|3.00|0.0|1|-1.00|0.0|75.00|3.00|75.00|3.00|0.00|FV/2",
          "7|P|P|Sztukowe|0|5.00|10.0|6.00|12.0|1|1.00|2.0|120.00|5.00|100.00|8.00|4.00|FV/1"}},
    };
    // A returned line: -2 pieces of 0.0025 kg are -0.005 kg, a half that goes away from zero.
    const std::vector<const char*> returned = {
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, KWANT) VALUES ('R', 'Return', 'szt', 'G1', 0.0025)",
        "INSERT INTO ZAMSPRZ (ASORT, KOD, ILOSC, TYP, ANUL, TERMIN_DOSTAWY, NUMFAK, DATA_FAKTURY) "
        "VALUES ('R', 7, -2, 1, 0, '2024-03-10', 'FV/3', '2024-03-11')"};
    // -2 x 0.0025 = -0.005 becomes -0.01, not 0.00. Nothing is invoiced, so PROCENT1 is 0; but the
    // cap takes the smaller of 0 and -0.01, which is the ordered quantity itself, and PROCENT2 is
    // 100.
    cases.push_back({"a negative half cent goes away from zero",
                     {},
                     returned,
                     {},
                     "SELECT ILOSC_ZKG, ILOSC_RKG, ILOSC_BNKG, PROCENT1, PROCENT2 FROM "
                     "P_ANAL_ZAM1439_2024('2024-03-01', '2024-03-31')",
                     {"-0.01|0.00|-0.01|0.00|100.00"}});
    run(cases, [&] { make(); }, {"ZAMSPRZ", "KARTAS2024", "MAGA2024", "JM", "GRUPYAS", "KARTOD"});
}

// The result has one row for each customer of group 3, with or without a valid rule; customer 9 is
// in group 4 and must not appear.
TEST_F(OrderSummaries, GeneralDiscountOfAGroupsCustomersOnADay) {
    // A general rule has '*' for both item and group. An end of 1899-12-30 or NULL means no end.
    // The 30 % rule for item A is in force on both days asked about, so it would show up if item
    // rules counted.
    const std::vector<const char*> setup = {
        "INSERT INTO KGRUPY (KLUCZ, NR, KOD) VALUES (1, 3, 7)",
        "INSERT INTO KGRUPY (KLUCZ, NR, KOD) VALUES (2, 3, 8)",
        "INSERT INTO KGRUPY (KLUCZ, NR, KOD) VALUES (3, 4, 9)",
        "INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA) VALUES (7, 'Sklep', 'Kraków', 'Długa 1')",
        "INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA) VALUES (8, 'Hurt', 'Tarnów', 'Krótka 2')",
        // customer 7: a permanent 5 %, a 7 % from 1 March without end, an item's own rule that does not count
        "INSERT INTO RABATY (KOD, ASORT, GRUPA, OD_DNIA, DO_DNIA, UPUST) "
        "VALUES (7, '*', '*', '1899-12-30', '1899-12-30', 5)",
        "INSERT INTO RABATY (KOD, ASORT, GRUPA, OD_DNIA, DO_DNIA, UPUST) VALUES (7, '*', '*', '2024-03-01', "
        "NULL, 7)",
        "INSERT INTO RABATY (KOD, ASORT, GRUPA, OD_DNIA, DO_DNIA, UPUST) "
        "VALUES (7, 'A', '*', '2024-01-01', '1899-12-30', 30)",
        // customer 8: 3 % in February only
        "INSERT INTO RABATY (KOD, ASORT, GRUPA, OD_DNIA, DO_DNIA, UPUST) "
        "VALUES (8, '*', '*', '2024-02-01', '2024-02-29', 3)"};
    // The day is part of the query's text, so each day needs a text of its own.
    const char* const query =
        "SELECT KOD, UPUST, NAZWA, MIEJSCE, ULICA FROM P_KONTR_DOGRM(3, '%1') ORDER BY KOD";
    // The cases hold only the pointer from constData(), so the array has to stay alive and
    // unchanged until run has finished.
    static QByteArray march = QString::fromLatin1(query).arg(QStringLiteral("2024-03-15")).toUtf8();
    static QByteArray february = QString::fromLatin1(query).arg(QStringLiteral("2024-02-15")).toUtf8();
    // On 15 March both the 5 % and the 7 % are in force, and the one that starts later is taken,
    // not their sum. On 15 February the 7 % has not begun, so 5 % remains. Customer 8's rule
    // covers 1 to 29 February: 3 % on the second day, and on the first a row with 0.00 instead of
    // no row.
    const std::vector<Case> cases = {
        {"15 March: the later 7 % wins; outside his only rule a customer gets 0",
         {},
         setup,
         {},
         march.constData(),
         {"7|7.00|Sklep|Kraków|Długa 1", "8|0.00|Hurt|Tarnów|Krótka 2"}},
        {"15 February: the permanent 5 %; the February rule applies",
         {},
         setup,
         {},
         february.constData(),
         {"7|5.00|Sklep|Kraków|Długa 1", "8|3.00|Hurt|Tarnów|Krótka 2"}},
    };
    run(cases, [&] { make(); }, {"KGRUPY", "KARTOD", "RABATY"});
}

} // namespace

#undef ORDER
