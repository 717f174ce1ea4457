// Register headers rebuilt from a package's stock lines, summed per VAT
// rate from net or gross prices, cancelled packages as zeros; and the sales
// invoices whose value differs from their linked delivery notes.
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using stocktest::Case;

namespace registerrebuild_test {

// A sales line of package 10 in register 1, March: rate, net, gross, prices with VAT, sales type.
QByteArray sale(int package, const char* rate, const char* net, const char* gross, int withVat = 0,
                int types = 1, int rf = 0, const char* table = "TYPS") {
    // Each arg() fills the lowest placeholder still open, so the order of the calls matters, not
    // the order in the text: %1 package, %2 to %4 rate, net and gross in one call, %5 types, %6
    // withVat, %7 table, %8 rf. The parameter table is put in as a column name, TYPS or TYPZ. The
    // discount is fixed at 1 a line, so a header's KWOTA_UPUSTU equals its number of lines. The
    // dates differ by a day each, which shows which one reaches which header column.
    return QStringLiteral(
               "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, REJ, %7, TYPP, KOD, KOD_VAT, WARTOSC, "
               "WART_BRUTTO, KWOTA_UPUSTU, CZYZVAT, RF, NUMFAK, DATA_FAKTURY, DATA_DWP, DATA_WPLYWU, "
               "OPERATOR) VALUES (%1, '2024.03', 1, %5, 0, 100, '%2', %3, %4, 1, %6, %8, 'FV/%1', "
               "'2024-03-10', '2024-03-11', '2024-03-12', 'JAN')")
        .arg(package)
        .arg(QString::fromLatin1(rate), QString::fromLatin1(net), QString::fromLatin1(gross))
        .arg(types)
        .arg(withVat)
        .arg(QString::fromLatin1(table))
        .arg(rf)
        .toUtf8();
}

// Named constants because the cases keep only the constData() pointers, which would dangle if they
// came from temporaries. kGross23 has a net of 99 that does not fit its gross: with withVat set,
// the header must come from the gross, 123 * 23 / 123 = 23 of tax and 100 net. kNegativeHalf gives
// -0.5 * 0.23 = -0.115, which must become -0.12 and not -0.11.
const QByteArray kNet23 = sale(10, "23", "100", "123"), kNet08 = sale(10, "08", "50", "54"),
                 kGross23 = sale(11, "23", "99", "123", 1), kCancelled = sale(12, "23", "100", "123", 0, -1),
                 kCancelled2 = sale(12, "08", "50", "54"),
                 kPurchase23 = sale(20, "23", "100", "123", 0, 1, 0, "TYPZ"),
                 kInvoiceKind7 = sale(13, "ZW", "40", "40", 0, 1, 7),
                 kNegativeHalf = sale(14, "23", "-0.5", "-0.62");

// Sorted by package so that several headers come back in a fixed order. ANUL stands just before
// KOMPUTER and is 1 for a cancelled package.
const char* const kSalesHeaders =
    "SELECT NR_PACZKI, LP_REJ, ROBR, CAST(WAR_23 AS NUMERIC(12,2)), CAST(VAT_23 AS NUMERIC(12,2)), "
    "CAST(WAR_08 AS NUMERIC(12,2)), CAST(VAT_08 AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
    "CAST(PODATEK AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), CAST(KWOTA_UPUSTU AS NUMERIC(12,2)), "
    "ANUL, "
    "KOMPUTER FROM REJSPRZ ORDER BY NR_PACZKI";

class RegisterRebuild : public scannertest::ScannerAndShopTest {
protected:
    void make() {
        // The two rebuild procedures are called with the year added to their names, matching the
        // yearly MAGA2024 they read; P_TESTWZ2 is called without one and gets the period as its
        // argument.
        create({server::trade::P_NAPRAWAREJSPRZ, server::trade::P_NAPRAWAREJZAK, server::trade::P_TESTWZ2});
    }
};

// The third argument of the sales rebuild selects the packages: 0 adds headers only where none
// exists, so package 10 keeps its 999, while 10 replaces that header with one of 123.00. Positions
// are counted per ROBR: after the existing 4 in class 2, package 11 gets 5, and package 13 of
// class 7 starts at 1. When package 10 itself is rebuilt its old position does not count, so it
// gets 1 again.
TEST_F(RegisterRebuild, HeadersFromLinesAndInvoiceChecks) {
    // In the invoice case the statement list is empty, because the query itself selects from
    // P_TESTWZ2. F/31 is 50 against notes of 30 + 10 = 40, so it differs by 10; F/30 has no notes
    // and differs by its whole 50. F/32 equals its note and F/33 is cancelled, so neither is
    // returned.
    const std::vector<Case> cases = {
        {"net lines of 100.00 at 23 and 50.00 at 8",
         {},
         {kNet23.constData(), kNet08.constData()},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 0)"},
         kSalesHeaders,
         {"10|1|2|100.00|23.00|50.00|4.00|150.00|27.00|177.00|2.00|0|449"}},
        {"gross 123.00 at 23 holds 23.00 of tax",
         {},
         {kGross23.constData()},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 0)"},
         kSalesHeaders,
         {"11|1|2|100.00|23.00|0.00|0.00|100.00|23.00|123.00|1.00|0|449"}},
        {"a negative half cent of tax rounds away from zero",
         {},
         {kNegativeHalf.constData()},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 0)"},
         "SELECT CAST(WAR_23 AS NUMERIC(12,2)), CAST(VAT_23 AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
         "CAST(PODATEK AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)) FROM REJSPRZ",
         {"-0.50|-0.12|-0.50|-0.12|-0.62"}},
        {"a package whose first line is cancelled: a header of zeros",
         {},
         {kCancelled.constData(), kCancelled2.constData()},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 0)"},
         kSalesHeaders,
         {"12|1|2|0.00|0.00|0.00|0.00|0.00|0.00|0.00|2.00|1|449"}},
        {"an existing header is skipped; positions continue the register's class",
         {},
         {kNet23.constData(), kGross23.constData(), kInvoiceKind7.constData(),
          "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, ROBR, LP_REJ, WARTOSC) VALUES (10, '2024.03', 1, 2, "
          "4, "
          "999)"},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 0)"},
         "SELECT NR_PACZKI, LP_REJ, ROBR, CAST(WARTOSC AS NUMERIC(12,2)), CAST(WAR_ZW AS NUMERIC(12,2)) FROM "
         "REJSPRZ ORDER BY NR_PACZKI",
         {"10|4|2|999.00|0.00", "11|5|2|123.00|0.00", "13|1|7|40.00|40.00"}},
        {"the package named is rebuilt",
         {},
         {kNet23.constData(), "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, ROBR, LP_REJ, WARTOSC) VALUES "
                              "(10, '2024.03', 1, 2, 4, "
                              "999)"},
         {"EXECUTE PROCEDURE P_NAPRAWAREJSPRZ2024('2024.03', 1, 10)"},
         "SELECT NR_PACZKI, LP_REJ, CAST(WARTOSC AS NUMERIC(12,2)), NUMFAK, DATA_DWP, DATA_WPLYWU, WCZYTANO "
         "FROM "
         "REJSPRZ",
         {"10|1|123.00|FV/10|12.03.2024|11.03.2024|0"}},
        {"a purchase header with its deductible amounts",
         {},
         {kPurchase23.constData()},
         {"EXECUTE PROCEDURE P_NAPRAWAREJZAK2024('2024.03', 1)"},
         "SELECT NR_PACZKI, LP_REJ, ROBR, CAST(VAT_23 AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
         "CAST(WARTOSC AS NUMERIC(12,2)), CAST(WAR_POTR_BEZPO AS NUMERIC(12,2)), CAST(VAT_POTR_BEZPO AS "
         "NUMERIC(12,2)), CAST(WAR_DO_ROZLICZ AS NUMERIC(12,2)), KOMPUTER FROM REJZAK",
         {"20|1|1|23.00|100.00|123.00|100.00|23.00|0.00|449"}},
        {"invoices against their delivery notes",
         {},
         {"INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, RF, ANUL, KOD, NUMFAK, WARTOSC) VALUES (30, '2024.03', 4, "
          "0, 1, "
          "'F/30', 50)",
          "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, RF, ANUL, KOD, NUMFAK, WARTOSC) VALUES (31, '2024.03', 4, "
          "0, 1, "
          "'F/31', 50)",
          "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, RF, ANUL, KOD, NUMFAK, WARTOSC) VALUES (32, '2024.03', 4, "
          "0, 1, "
          "'F/32', 20)",
          "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, RF, ANUL, KOD, NUMFAK, WARTOSC) VALUES (33, '2024.03', 4, "
          "1, 1, "
          "'F/33', 20)",
          "INSERT INTO NR_WZFA (KLUCZ, NR_PACZKI, NR_WZ, WARTOSC) VALUES (1, 31, 'WZ/1', 30)",
          "INSERT INTO NR_WZFA (KLUCZ, NR_PACZKI, NR_WZ, WARTOSC) VALUES (2, 31, 'WZ/2', 10)",
          "INSERT INTO NR_WZFA (KLUCZ, NR_PACZKI, NR_WZ, WARTOSC) VALUES (3, 32, 'WZ/3', 20)"},
         {},
         "SELECT NUMFAK, WART_FA, WART_WZ, ROZNICA, NR_WZ1, NR_WZ2, NR_WZ3 FROM P_TESTWZ2('2024.03') ORDER "
         "BY 1",
         {"F/30|50.00|0.00|50.00|||", "F/31|50.00|40.00|10.00|WZ/1|WZ/2|"}},
    };
    // The four tables the cases fill or have rebuilt. Package numbers such as 10 recur between
    // cases, so a header left behind would make a later rebuild with 0 skip its package.
    run(cases, [&] { make(); }, {"MAGA2024", "REJSPRZ", "REJZAK", "NR_WZFA"});
}

} // namespace registerrebuild_test
