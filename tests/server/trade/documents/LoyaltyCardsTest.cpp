// Loyalty cards recomputed from the sales register: the turnover of the
// card's sales and of other registers raises the discount by the
// thresholds, never lowers it; with renewed validity the card stays valid
// for its days after the last purchase and other registers no longer count.
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using stocktest::Case;

namespace loyaltycards_test {

// Checks P_VERIFY_KSK through a table of cases that share one card, C1. Each case names the
// profile options in force, the rows to insert, the statements to run, a query and the rows it
// must return. All but one build their rows with card(), which puts the thresholds and three sales
// around the card given, and all read the result back through kCard. The procedure is made anew by
// the callback given to run(), because kRenew changes what it does.
const char* const kRenew = "RenewsLoyaltyCardValidity";

// Thresholds 0 -> 2 %, 1000 -> 5 %, 5000 -> 10 %.
const std::vector<const char*> kThresholds = {
    "INSERT INTO PROGI_KSK (KWOTA_OD, KWOTA_DO, RABAT) VALUES (0, 999.99, 2)",
    "INSERT INTO PROGI_KSK (KWOTA_OD, KWOTA_DO, RABAT) VALUES (5000, 999999, 10)",
    "INSERT INTO PROGI_KSK (KWOTA_OD, KWOTA_DO, RABAT) VALUES (1000, 4999.99, 5)",
};

// Card C1: other registers 300, own sales 500 (1 March) and 300 (register 2, 1 March 2024).
std::vector<const char*> card(const char* insert) {
    // Works on a copy, so each case adds its card and sales to the thresholds without changing the
    // shared list.
    std::vector<const char*> rows = kThresholds;
    rows.push_back(insert);
    // Dated 10 February, so the sale of 1 March below is the card's last purchase: with 30 days
    // the validity ends on 31 March.
    rows.push_back("INSERT INTO REJSPRZ (NR_PACZKI, REJ, NR_KSK, WARTOSC, DATA_FAKTURY) "
                   "VALUES (1, 1, 'C1', 500, '2024-02-10')");
    // Register 2 tells the methods apart: P_VERIFY_KSK(0, 1) adds it to the own turnover, 500 +
    // 300 = 800, while P_VERIFY_KSK(1, 2) records just these 300 in BRUTTO_IN.
    rows.push_back("INSERT INTO REJSPRZ (NR_PACZKI, REJ, NR_KSK, WARTOSC, DATA_FAKTURY) "
                   "VALUES (2, 2, 'C1', 300, '2024-03-01')");
    // Another card's sale: counted for C1 by mistake, its 9000 would lift the discount to 10 % and
    // its date would move the last purchase to 5 March.
    rows.push_back("INSERT INTO REJSPRZ (NR_PACZKI, REJ, NR_KSK, WARTOSC, DATA_FAKTURY) "
                   "VALUES (3, 1, 'C2', 9000, '2024-03-05')");
    return rows;
}

// The casts fix two decimals, so amounts compare as text such as 800.00. The columns are own
// turnover, other turnover, discount, valid until and last purchase.
const char* const kCard =
    "SELECT NR_KSK, CAST(SUMA_BRUTTO AS NUMERIC(12,2)), CAST(BRUTTO_IN AS NUMERIC(12,2)), "
    "CAST(KWOTA AS NUMERIC(12,2)), DATA_WAZNOSCI, DATA_ZAK FROM KARTA_SK WHERE NR_KSK = 'C1'";

class LoyaltyCards : public scannertest::ScannerAndShopTest {};

// In the first case 800 + 300 = 1100 passes the threshold of 1000 and gives 5 %; with kRenew
// BRUTTO_IN drops to 0 and 800 alone gives 2 %.
TEST_F(LoyaltyCards, TurnoverDiscountAndValidity) {
    // The card without sales is inserted without card(), so no thresholds exist there either. The
    // last case needs its order: methods 1 and 2 run while TYP is 2, then TYP becomes 1 so that
    // method 3 is tried on a card the type no longer excludes.
    const std::vector<Case> cases = {
        {"own 800 and other 300 reach 5 %",
         {},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, BRUTTO_IN) VALUES ('C1', 1, 0, 300)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|300.00|5.00|<null>|<null>"}},
        {"with renewed validity the other turnover is ignored: 2 %",
         {kRenew},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, BRUTTO_IN, TERM_DNI) VALUES ('C1', 1, 0, 300, 30)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|0.00|2.00|31.03.2024|01.03.2024"}},
        {"with renewed validity a card that had more keeps it",
         {kRenew},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, BRUTTO_IN, TERM_DNI) VALUES ('C1', 1, 5, 300, 30)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|0.00|5.00|31.03.2024|01.03.2024"}},
        {"a card at 10 % keeps 10 % below its threshold",
         {},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, BRUTTO_IN) VALUES ('C1', 1, 10, 0)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|0.00|10.00|<null>|<null>"}},
        {"365 days after the last sale of 1 March 2024: valid until 1 March 2025, not 1 January",
         {kRenew},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, TERM_DNI, DATA_WAZNOSCI, DATA_ZAK) "
              "VALUES ('C1', 1, 0, 365, '2025-01-01', '2024-01-15')"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|0.00|2.00|01.03.2025|01.03.2024"}},
        {"a later stored validity stays, and so does a later purchase date",
         {kRenew},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, TERM_DNI, DATA_WAZNOSCI, DATA_ZAK) "
              "VALUES ('C1', 1, 0, 365, '2025-06-01', '2024-04-01')"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|800.00|0.00|2.00|01.06.2025|01.04.2024"}},
        {"with renewed validity a card without sales is not touched",
         {kRenew},
         {"INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, SUMA_BRUTTO, BRUTTO_IN, TERM_DNI, DATA_WAZNOSCI) "
          "VALUES ('C1', 1, 0, 70, 30, 365, '2025-01-01')"},
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)"},
         kCard,
         {"C1|70.00|30.00|0.00|01.01.2025|<null>"}},
        {"method 2 records the turnover of the registers other than the one given",
         {},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, SUMA_BRUTTO, BRUTTO_IN) VALUES ('C1', 1, 0, 1, 1)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(1, 2)"},
         kCard,
         {"C1|1.00|300.00|0.00|<null>|<null>"}},
        {"only active customer cards are recomputed; another method changes nothing",
         {},
         card("INSERT INTO KARTA_SK (NR_KSK, TYP, KWOTA, SUMA_BRUTTO, BRUTTO_IN) VALUES ('C1', 2, 0, 1, 1)"),
         {"EXECUTE PROCEDURE P_VERIFY_KSK(0, 1)", "EXECUTE PROCEDURE P_VERIFY_KSK(1, 2)",
          "UPDATE KARTA_SK SET TYP = 1", "EXECUTE PROCEDURE P_VERIFY_KSK(1, 3)"},
         kCard,
         {"C1|1.00|1.00|0.00|<null>|<null>"}},
    };
    // These are the tables the cases write. The same sales recur in nearly every case, so rows
    // left over from one would double the next one's 800 to 1600.
    run(cases, [&] { create({server::trade::P_VERIFY_KSK}); }, {"KARTA_SK", "PROGI_KSK", "REJSPRZ"});
}

} // namespace loyaltycards_test
