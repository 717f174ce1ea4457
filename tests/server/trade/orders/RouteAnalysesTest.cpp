// Ordered against issued per route, and one delivery day's orders and
// weighings gathered into a workstation's rows and read back per item,
// customer and salesman.
#include "server/trade/OrderProcedureTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

#include <deque>

using stocktest::Case;
using stocktest::StockTest;

namespace {

// An order line of customer 7, order Z1, for 15 March 2024 on logistic route 1.
#define ORDER(item, ilosc, cena, upust)                                                                      \
    "INSERT INTO ZAMSPRZ (TRASA_LOG, TRASA, KOD, NR_ZAMOW, ASORT, ILOSC, ILOSC_ZREAL, CENA, "                \
    "PROCENT_UPUSTU, "                                                                                       \
    "BLOKADA, INFO1, TYP, ANUL, TERMIN_DOSTAWY) VALUES (1, 5, 7, 'Z1', '" item "', " ilosc ", 3, " cena      \
    ", " upust ", 1, 'uwaga', 1, 0, '2024-03-15')"
// A weighing of the same customer, order and day on route 1.
#define WEIGHED(item, ilosc, cena, upust, status)                                                            \
    "INSERT INTO WAZENIA (TRASA, KOD, NR_ZAMOW, DATA, ASORT, ILOSC, CENA, UPUST, STATUS, TYPM) "             \
    "VALUES (1, 7, 'Z1', '2024-03-15', '" item "', " ilosc ", " cena ", " upust ", " status ", 0)"

// The last argument, 5, is the workstation the rows are stored under: the queries below filter
// T_REALZAM by KOMPUTER = 5 and hand the same 5 to the reading procedures, so the two must change
// together.
const char* const kRealise = "EXECUTE PROCEDURE P_REALWYDAWKI('2024-03-15', 0, 5)";
// The casts fix the number of decimals, because the rows are compared as text. Sorting by CENA
// gives the split case a settled order, 2.11 before 2.12.
const char* const kSummaryRows =
    "SELECT KLUCZYK, TRASA, KOD, NR_ZAMOW, ASORT, CAST(CENA AS NUMERIC(10,2)), "
    "CAST(ILOSC_ZAM AS NUMERIC(12,3)), CAST(ILOSC_WYD AS NUMERIC(12,3)), CAST(BRAK AS NUMERIC(12,3)), "
    "CAST(NADWYZKA AS NUMERIC(12,3)), STATUS, BLOKADA, UWAGI FROM T_REALZAM WHERE KOMPUTER = 5 AND ROBR = 1 "
    "ORDER BY CENA";

// P_REALWYDAWKI fills T_REALZAM and the three P_REALASOWYD procedures read those rows back, so a
// read has nothing to show until the first has run for the same workstation. The route tests at
// the end create a procedure of their own instead of calling make().
class RouteAnalyses : public StockTest {
protected:
    void make() {
        create({server::trade::P_REALWYDAWKI, server::trade::P_REALASOWYD, server::trade::P_REALASOWYD1,
                server::trade::P_REALASOWYD2});
    }
};

TEST_F(RouteAnalyses, DailyRealisationRowsOfAWorkstation) {
    // In the first case 2.345 becomes 2.35 and 2.35 x 0.9 = 2.115 gives 2.12, while 2.345 x 0.9 =
    // 2.1105 gives 2.11. Orders and weighings meet on the net price, so one cent splits the item
    // into two rows, 10 short and 10 surplus. In the second, 5 + 7 = 12 against 10 leaves 2; the
    // statuses 3 and 4 both count here. In the third there are no orders at all, and row 99 of
    // workstation 5 must still go.
    const std::vector<Case> cases = {
        {"2.345 less 10 %: the order's price is brought to 2.35 first (2.12), the weighing's is not "
         "(2.11), so the order is short and the weighing surplus",
         {},
         {ORDER("A", "10", "2.345", "10"), WEIGHED("A", "10", "2.345", "10", "4")},
         {kRealise},
         kSummaryRows,
         {"3|1|7|Z1|A|2.11|0.000|10.000|0.000|10.000|4|0|<null>",
          "4|1|7|Z1|A|2.12|10.000|0.000|10.000|0.000|0|1|uwaga"}},
        {"one net price: ordered 10, issued 12 in two weighings, surplus 2; cancelled (7) and unweighed (0) "
         "weighings do not count",
         {},
         {ORDER("A", "10", "2", "0"), WEIGHED("A", "5", "2", "0", "3"), WEIGHED("A", "7", "2", "0", "4"),
          WEIGHED("A", "100", "2", "0", "7"), WEIGHED("A", "100", "2", "0", "0")},
         {kRealise},
         kSummaryRows,
         {"3|1|7|Z1|A|2.00|10.000|12.000|0.000|2.000|4|1|uwaga"}},
        {"another workstation's rows stay; the caller's earlier rows go",
         {},
         {"INSERT INTO T_REALZAM (KOMPUTER, KLUCZYK, ROBR, ASORT) VALUES (6, 1, 1, 'X')",
          "INSERT INTO T_REALZAM (KOMPUTER, KLUCZYK, ROBR, ASORT) VALUES (5, 99, 1, 'X')"},
         {kRealise},
         "SELECT KOMPUTER, KLUCZYK, ASORT FROM T_REALZAM ORDER BY KOMPUTER",
         {"6|1|X"}},
    };
    // Each case's expected rows count on empty tables at its start. The third case reads T_REALZAM
    // whole, so a row left by an earlier case would show up there.
    run(cases, [&] { make(); }, {"ZAMSPRZ", "WAZENIA", "T_REALZAM"});
}

TEST_F(RouteAnalyses, RealisationReadPerItemCustomerAndSalesman) {
    // The two years carry different names, units and stocks for item A, so a result tells which
    // year's tables were read. The stock is SP + PRZYCHODY - ROZCHODY: 20 + 5 - 1 = 24 for 2024.03
    // and 3 + 0 - 0 = 3 for 2023.12.
    const std::vector<const char*> setup = {
        ORDER("A", "10", "2", "0"),
        WEIGHED("A", "12", "2", "0", "4"),
        "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM) VALUES ('A', 'Towar A', 'kg')",
        "INSERT INTO KARTAS2023 (ASORT, NAZWA, JM) VALUES ('A', 'Towar dawny', 'szt')",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2024.03', 1, 'M1', 'A', 20, 5, 1)",
        "INSERT INTO KAMA2023 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
        "VALUES ('2023.12', 1, 'M1', 'A', 3, 0, 0)",
        "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR) VALUES (7, 'Sklep Pod Lipą', 'Lipa')",
        "INSERT INTO TRASY (TRASA, NAZWA) VALUES (9, 'Jan Handlowiec')",
    };
    // Only the period varies. It picks the name, unit and stock, while the quantities come from
    // workstation 5's stored rows and stay 10, 12, 0 and 2 in all three per-item cases.
    const char* const perItem =
        "SELECT ASORT, NAZWA, JM, ILOSC_ZAM, ILOSC_WYD, BRAK, NADWYZKA, STAN_MAG, CENA_Q "
        "FROM P_REALASOWYD('2024-03-15', 'M1', 0, '%1', 5)";
    // The pointers that item returns lead into these arrays, so they have to outlive the use of
    // the cases. Adding to the end of a deque leaves its earlier elements where they are.
    std::deque<QByteArray> texts;
    // The finished text is stored first and the pointer taken from the stored copy; one taken from
    // the temporary would dangle as soon as the statement ended.
    const auto item = [&](const char* period) {
        texts.push_back(QString::fromLatin1(perItem).arg(QString::fromLatin1(period)).toLatin1());
        return texts.back().constData();
    };
    // For 2022.12 the setup has no card or stock rows, which gives null names and a zero stock but
    // keeps the sums. The customer's row shows route 1, the order's TRASA_LOG, and not its TRASA
    // of 5. In the last case HTRASA is set by hand to 9 so that the rows find a salesman in TRASY;
    // the UNION ALL puts both calls side by side, the first naming item A and the second, asked
    // for A, leaving that column empty.
    const std::vector<Case> cases = {
        {"per item: this year's stock and name",
         {},
         setup,
         {kRealise},
         item("2024.03"),
         {"A|Towar A|kg|10.000|12.000|0.000|2.000|24.000|0.00"}},
        {"per item: last year's",
         {},
         setup,
         {kRealise},
         item("2023.12"),
         {"A|Towar dawny|szt|10.000|12.000|0.000|2.000|3.000|0.00"}},
        {"per item: two years back, the sums alone",
         {},
         setup,
         {kRealise},
         item("2022.12"),
         {"A|<null>|<null>|10.000|12.000|0.000|2.000|0.000|0.00"}},
        {"per customer of the item",
         {},
         setup,
         {kRealise},
         "SELECT TRASA, KOD, NR_ZAMOW, NAZWA, NAZWA_SKR, ILOSC_ZAM, ILOSC_WYD, NADWYZKA, STATUS, CENA, "
         "UPUST_MARK, MARZA, UWAGI, KLUCZYK, BLOKADA FROM P_REALASOWYD1('2024-03-15', 0, 'A', 5)",
         {"1|7|Z1|Sklep Pod Lipą|Lipa|10.000|12.000|2.000|4|2.00|0.00|0.00|uwaga|<null>|1"}},
        {"per item, route and salesman; one item asked for leaves the item empty",
         {},
         setup,
         {kRealise, "UPDATE T_REALZAM SET HTRASA = 9 WHERE KOMPUTER = 5"},
         "SELECT ASORT, TRASA, HTRASA, KOD, NAZWA, ILOSC_ZAM, ILOSC_WYD, STATUS, HANDLOWIEC FROM "
         "P_REALASOWYD2('', 5) UNION ALL SELECT ASORT, TRASA, HTRASA, KOD, NAZWA, ILOSC_ZAM, ILOSC_WYD, "
         "STATUS, "
         "HANDLOWIEC FROM P_REALASOWYD2('A', 5)",
         {"A|1|9|7|Sklep Pod Lipą|10.000|12.000|4|Jan Handlowiec",
          "|1|9|7|Sklep Pod Lipą|10.000|12.000|4|Jan Handlowiec"}},
    };
    run(cases, [&] { make(); },
        {"ZAMSPRZ", "WAZENIA", "T_REALZAM", "KARTAS2024", "KARTAS2023", "KAMA2024", "KAMA2023", "KARTOD",
         "TRASY"});
}

TEST_F(RouteAnalyses, OrderedAgainstWeighedPerRoute) {
    // The weighing of B has status 3, which the daily realisation counts and this analysis does
    // not, so B stays at 0 issued. Order Z1 has two headers, with KODP 3 and 4: the expected rows
    // carry 4, and the second header must not double the quantities.
    const std::vector<const char*> setup = {
        ORDER("A", "10", "2", "0"),
        ORDER("B", "4", "2", "0"),
        WEIGHED("A", "12", "2", "0", "4"),
        // not yet invoiced: not issued
        WEIGHED("B", "4", "2", "0", "3"),
        "INSERT INTO ZZAMSPRZ (NR_PACZKI, NR_ZAMOW, KOD, TERMIN_DOSTAWY, KODP) VALUES (1, 'Z1', 7, "
        "'2024-03-15', 3)",
        "INSERT INTO ZZAMSPRZ (NR_PACZKI, NR_ZAMOW, KOD, TERMIN_DOSTAWY, KODP) VALUES (2, 'Z1', 7, "
        "'2024-03-15', 4)",
        "INSERT INTO KARTOD (KOD, NAZWA, TRASA, PLATNIK) VALUES (7, 'Sklep', 5, 9)",
        "INSERT INTO TRASY_LOG (TRASA, NAZWA) VALUES (1, 'Logistyczna')",
        "INSERT INTO TRASY (TRASA, NAZWA) VALUES (5, 'Klienta')",
    };
    // The third argument chooses the route, 0 for the logistic one (1) and 1 for the customer's
    // (5), and the name follows it from TRASY_LOG or TRASY. The fourth turns the payer on; without
    // it PLATNIK is 0 instead of 9. Item A is 12 - 10 = 2 in surplus, item B 4 - 0 = 4 short.
    const std::vector<Case> cases = {
        {"logistic routes with payers: an unweighed order is wholly short",
         {},
         setup,
         {},
         "SELECT TRASA, TRASA_LOG, KOD, KODP, NR_ZAMOW, ASORT, ILOSC_ZAM, ILOSC_WYD, BRAK, NADWYZKA, "
         "NAZWATRASY, "
         "PLATNIK, DATA FROM P_ANZAMNATRASY('2024-03-01', '2024-03-31', 0, 1) ORDER BY ASORT",
         {"1|1|7|4|Z1|A|10.000|12.000|0.000|2.000|Logistyczna|9|15.03.2024",
          "1|1|7|4|Z1|B|4.000|0.000|4.000|0.000|Logistyczna|9|15.03.2024"}},
        {"customers' routes, no payers",
         {},
         setup,
         {},
         "SELECT TRASA, TRASA_LOG, ASORT, ILOSC_ZAM, ILOSC_WYD, NAZWATRASY, PLATNIK FROM "
         "P_ANZAMNATRASY('2024-03-01', '2024-03-31', 1, 0) ORDER BY ASORT",
         {"5|5|A|10.000|12.000|Klienta|0", "5|5|B|4.000|0.000|Klienta|0"}},
    };
    // This text and P_ANZAMNATRASY_ORDERS both create a procedure called P_ANZAMNATRASY. Which of
    // them was submitted decides where the issued quantity comes from, so each test creates its
    // own.
    run(cases, [&] { create({server::trade::P_ANZAMNATRASY_WEIGHINGS}); },
        {"ZAMSPRZ", "WAZENIA", "ZZAMSPRZ", "KARTOD", "TRASY", "TRASY_LOG"});
}

TEST_F(RouteAnalyses, OrderedAgainstCollectedWithoutWeighings) {
    // The ORDER macro gives each line an ILOSC_ZREAL of 3, so 10 + 2 = 12 ordered stand against 3
    // + 3 = 6 collected, 6 short. The two lines differ in price yet make one row, unlike the daily
    // realisation. The weighing of 50 is there to show that it is not read.
    const std::vector<Case> cases = {
        {"the collected quantity of the order lines is the issued one",
         {},
         {ORDER("A", "10", "2", "0"), ORDER("A", "2", "3", "0"), WEIGHED("A", "50", "2", "0", "4"),
          "INSERT INTO TRASY_LOG (TRASA, NAZWA) VALUES (1, 'Logistyczna')"},
         {},
         "SELECT TRASA, TRASA_LOG, KOD, NR_ZAMOW, ASORT, ILOSC_ZAM, ILOSC_WYD, BRAK, NADWYZKA, NAZWATRASY, "
         "PLATNIK "
         "FROM P_ANZAMNATRASY('2024-03-01', '2024-03-31', 0, 0)",
         {"1|1|7|Z1|A|12.000|6.000|6.000|0.000|Logistyczna|0"}},
    };
    run(cases, [&] { create({server::trade::P_ANZAMNATRASY_ORDERS}); }, {"ZAMSPRZ", "WAZENIA", "TRASY_LOG"});
}

} // namespace

#undef ORDER
#undef WEIGHED
