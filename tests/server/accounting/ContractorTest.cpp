// Contractor look-ups and free codes, the unsettled-invoice view of an
// account, the VAT settlement work tables and the stock helpers.

#include "tests/support/procs/ProcFixture.h"

namespace accprocs {
namespace {

using ContractorTest = ProcTest;

// The lowest unused code from 1 up is expected, or from the lower bound in the range variant: 1,
// 2, 3, 5 gives 4, and an empty table gives 1. Negative codes are passed over, so -4, 1, 3 gives
// 2.
TEST_F(ContractorTest, FirstFreeContractorCode) {
    struct Case {
        QList<int> codes;
        const char* call;
        int expected;
    };
    // Fills the whole range 100 to 199. The answer is then 200, one past the upper bound, so a
    // result of the range variant can lie outside the range asked for.
    QList<int> hundredToHundredNinetyNine;
    for (int k = 100; k <= 199; ++k)
        hundredToHundredNinetyNine << k;
    const Case cases[] = {
        {{1, 2, 3, 5}, "P_PWKKARTODA", 4},
        {{1, 2, 3}, "P_PWKKARTODA", 4},
        {{}, "P_PWKKARTODA", 1},
        {{2, 3}, "P_PWKKARTODA", 1},
        {{-4, 1, 3}, "P_PWKKARTODA", 2},
        {hundredToHundredNinetyNine, "P_PWKKARTODAZAKRES(100, 199)", 200},
        {{1, 100, 101, 103}, "P_PWKKARTODAZAKRES(100, 199)", 102},
        {{1, 2}, "P_PWKKARTODAZAKRES(100, 199)", 100},
    };
    for (const Case& c : cases) {
        // The cases share one table, and codes left by the previous one would fill the gaps this
        // one looks for.
        run("DELETE FROM KARTOD");
        for (int code : c.codes)
            run(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (%1, 'k')").arg(code));
        EXPECT_EQ(row(QStringLiteral("SELECT KOD FROM %1").arg(QLatin1String(c.call)))["KOD"],
                  QString::number(c.expected))
            << c.call << " " << c.codes.size() << " codes";
    }
}

TEST_F(ContractorTest, ContractorDataByCode) {
    run("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, NIP, NIEAKTYWNY) "
        "VALUES (12, 'Piekarnia Kłos', 'Łódź', 'Polna 5', '725-000-11-22', 1)");
    const Row found = row("SELECT * FROM P_DANEKARTODA(12)");
    EXPECT_EQ(
        QStringList({found["KOD"], found["NAZWA"], found["MIEJSCE"], found["ULICA"], found["NIEAKTYWNY"]})
            .join('|'),
        QStringLiteral("12|Piekarnia Kłos|Łódź|Polna 5|1"));
    // An unknown code still answers with one row, whose fields are NULL, so a caller can't take
    // the presence of a row as proof that the contractor exists. The size is asserted because
    // first() needs a row.
    const QList<Row> none = rows("SELECT * FROM P_DANEKARTODA(13)");
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first()["KOD"], "<null>");
}

// An invoice disappears from the view when its debits equal its credits: FV/A has 123.45 on both
// sides. FV/B, with 123.45 against 100.00, keeps both of its lines, not just the difference of
// 23.45.
TEST_F(ContractorTest, AccountViewHidesInvoicesWhoseDebitAndCreditCancelOut) {
    auto line = [this](int rej, const char* period, const char* date, const char* numfak, const char* wn,
                       const char* ma) {
        // Marker %6 is used twice, so booking date and invoice date are equal. The values are
        // passed in marker order, which puts the invoice number before the date, unlike the
        // parameters.
        run(QStringLiteral("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, DATA, "
                           "DATA_FAKTURY, TYP_FK) VALUES ('{Y}.%1', %2, 1, '201-1', %3, %4, '%5', '{Y}-%6', "
                           "'{Y}-%6', '1')")
                .arg(QLatin1String(period))
                .arg(rej)
                .arg(QLatin1String(wn), QLatin1String(ma), QLatin1String(numfak), QLatin1String(date)));
    };
    line(1, "02", "02-03", "FV/A", "123.45", "0");
    line(1, "02", "02-20", "FV/A", "0", "123.45");
    line(1, "02", "02-04", "FV/B", "123.45", "0");
    line(1, "02", "02-21", "FV/B", "0", "100.00");
    // A line without an invoice number; it lies within the February cases but is not expected in
    // any of them.
    line(1, "02", "02-05", "", "10", "0");
    line(1, "03", "03-05", "FV/C", "5", "0");
    line(0, "00", "01-01", "FV/D", "7", "0"); // opening line
    struct Case {
        int roDaty;
        // Each of these strings holds two SQL arguments with their quotes or NULLs and is pasted
        // in whole.
        const char* periods; // PROKMC1, PROKMC2
        const char* dates;   // PDATA1, PDATA2
        const char* opening; // PROKMC0
        const char* expected;
    };
    // Modes 0 and 3 select by period, modes 1, 2 and 11 by date. Mode 11 also takes in the opening
    // period, which is how FV/D appears although 1 January lies before its date range. Mode 4
    // returns nothing even with every range filled in.
    const Case cases[] = {
        {0, "'{Y}.02', ''", "NULL, NULL", "''", "FV/B 123.45 0.00|FV/B 0.00 100.00"},
        {1, "'', ''", "'{Y}-02-01', '{Y}-03-31'", "''", "FV/B 123.45 0.00|FV/B 0.00 100.00|FV/C 5.00 0.00"},
        {11, "'', ''", "'{Y}-02-01', '{Y}-02-28'", "'{Y}.00'",
         "FV/D 7.00 0.00|FV/B 123.45 0.00|FV/B 0.00 100.00"},
        {2, "'', ''", "'{Y}-03-01', '{Y}-03-31'", "''", "FV/C 5.00 0.00"},
        {3, "'{Y}.03', '{Y}.03'", "NULL, NULL", "''", "FV/C 5.00 0.00"},
        {4, "'{Y}.02', '{Y}.03'", "'{Y}-01-01', '{Y}-12-31'", "'{Y}.00'", ""},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r :
             rows(QStringLiteral("SELECT * FROM P_VKONTOKOMPENSATA{Y}(%1, %2, '201-1', %3, %4) "
                                 "ORDER BY DATA")
                      .arg(c.roDaty)
                      .arg(QLatin1String(c.periods), QLatin1String(c.dates), QLatin1String(c.opening))))
            got << r["NUMFAK"] + ' ' + r["KWOTA_WN"] + ' ' + r["KWOTA_MA"];
        EXPECT_EQ(got.join('|'), QLatin1String(c.expected)) << "RO_DATY " << c.roDaty;
    }
}

// The name is NAZWA, a space and NAZWA2, so "Sklep " keeps a trailing space when the second part
// is empty. The street gets "ul." in front unless it already begins so, then the house number and
// " m " with the flat: "ul.Polna 5 m 7". An empty street leaves two spaces before the number.
TEST_F(ContractorTest, PaymentBasisVatListingBuildsNameAndStreetLine) {
    run("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, NR_GOSP) "
        "VALUES (1, 'Hurtownia', 'Nowak', 'Łódź', 'Polna', '5', '7', 'G1')");
    run("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU) "
        "VALUES (2, 'Sklep', '', 'Kraków', 'Ul. Polna', '5', '')");
    run("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, NR_DOMU) VALUES (3, 'Bar', 'Radom', '', '12')");
    // Stands in for a contractor: the sale FS/2 has code 0, so its name and address are found here
    // by package number 40.
    run("INSERT INTO ORAZ (NR_PACZKI, NAZWA, MIEJSCE, ULICA) VALUES (40, 'Jan Kowal', 'Sopot', 'Morska 1')");
    // Values in the order KOD, NR_PACZKI, NR_FAKTURY, DATA_POP. FS/5 is dated one day past the
    // range asked for and must not be listed.
    const char* const sales[] = {"1, 41, 'FS/1', '{Y}-05-02'", "0, 40, 'FS/2', '{Y}-05-03'",
                                 "2, 42, 'FS/3', '{Y}-05-04'", "3, 43, 'FS/4', '{Y}-05-05'",
                                 "1, 44, 'FS/5', '{Y}-06-01'"};
    for (const char* s : sales)
        run(QStringLiteral("INSERT INTO RFSPRZ (KOD, NR_PACZKI, NR_FAKTURY, DATA_POP) VALUES (") +
            QLatin1String(s) + u')');
    QStringList got;
    for (const Row& r : rows("SELECT * FROM P_VROZL_WYDR(2, '{Y}-05-01', '{Y}-05-31') ORDER BY DATA_POP"))
        got << QStringList{r["NR_FAKTURY"], r["NAZWA"], r["MIEJSCE"], r["ULICA"], r["NR_GOSP"]}.join('|');
    EXPECT_EQ(got, QStringList({QStringLiteral("FS/1|Hurtownia Nowak|Łódź|ul.Polna 5 m 7|G1"),
                                QStringLiteral("FS/2|Jan Kowal|Sopot|Morska 1|"),
                                QStringLiteral("FS/3|Sklep |Kraków|Ul. Polna 5|"),
                                QStringLiteral("FS/4|Bar |Radom|  12|")}));
}

TEST_F(ContractorTest, SettlementWorkRowsAreClearedFromAMonthOn) {
    // ROK, MC, RG, ZAPLATA, DATA_ZAPL, DATA_POP of purchase rows.
    const char* const purchases[] = {
        "1, {Y}, 5, 0, 100, '{Y}-05-10', '{Y}-05-01'", // of the month: removed
        "2, {Y}, 3, 0, 100, '{Y}-05-10', '{Y}-03-01'", // paid in May: payment taken back
        "3, {Y}, 3, 1, 100, '{Y}-05-10', '{Y}-03-01'", // RG 1 paid in May: removed
        "4, {Y}, 3, 0, 0, NULL, '{Y}-05-20'",          // unpaid, entered in May: entry date cleared
        "5, {Y}, 3, 0, 100, '{Y}-04-10', '{Y}-03-01'", // paid before: kept
    };
    for (const char* p : purchases)
        run(QStringLiteral(
                "INSERT INTO RFZAKU (NR_PACZKI, ROK, MC, RG, ZAPLATA, DATA_ZAPL, DATA_POP) VALUES (") +
            QLatin1String(p) + u')');
    // A sales row of the same month, there to show that a call with 1 as first argument leaves
    // RFSPRZ alone.
    run("INSERT INTO RFSPRZ (NR_PACZKI, ROK, MC, RG) VALUES (6, {Y}, 5, 0)");
    // The last argument is the date written where a date is cleared. Row 2 gets it as payment date
    // and loses its amount but keeps its March entry date.
    run("EXECUTE PROCEDURE P_VROZL_DEL 1, {Y}, 5, '{Y}-05-01', '{Y}-05-31', '1899-12-30'");
    QStringList got;
    for (const Row& r : rows("SELECT * FROM RFZAKU ORDER BY NR_PACZKI"))
        got << QStringList{r["NR_PACZKI"], r["ZAPLATA"], r["DATA_ZAPL"], r["DATA_POP"]}.join(' ');
    // Row 4 had a NULL payment date and now shows 30.12.1899 there too, so after a run an unpaid
    // row is recognised by that date and not by NULL.
    EXPECT_EQ(got, QStringList({y("2 0.00 30.12.1899 01.03.{Y}"), y("4 0.00 30.12.1899 30.12.1899"),
                                y("5 100.00 10.04.{Y} 01.03.{Y}")}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RFSPRZ").toInt(), 1);
}

TEST_F(ContractorTest, OrderSummaryAddsUpAndReservationsSumPerBatch) {
    // Calls for the same store, article and day add up in one row: 2 + 3 = 5 ordered, 1 + 0 = 1
    // collected, 0.5 + 0.25 = 0.75 reserved. The third call has another date and must not change
    // that row.
    run("EXECUTE PROCEDURE P_AKTUKZAMSPRZ 'M1', 'CHLEB', '{Y}-05-02', 2, 1, 0.5");
    run("EXECUTE PROCEDURE P_AKTUKZAMSPRZ 'M1', 'CHLEB', '{Y}-05-02', 3, 0, 0.25");
    run("EXECUTE PROCEDURE P_AKTUKZAMSPRZ 'M1', 'CHLEB', '{Y}-05-03', 1, 0, 0");
    const Row r = row("SELECT * FROM KZAMSPRZ WHERE DATA = '{Y}-05-02'");
    EXPECT_EQ(QStringList({r["ZAMOWIONO"], r["ODEBRANO"], r["REZERWA"], r["STAN"]}).join(' '),
              "5.00 1.00 0.75 0.00");
    // Two computers reserve from batch P1, giving 2.5 + 1 = 3.50; the 9 of batch P2 must stay out.
    for (const char* res :
         {"'M1', 'CHLEB', 'P1', 1, 2.5", "'M1', 'CHLEB', 'P1', 2, 1", "'M1', 'CHLEB', 'P2', 1, 9"})
        run(QStringLiteral("INSERT INTO REZERWAS (MAGAZYN, ASORT, PARTIA, KOMPUTER, ILOSC) VALUES (%1)")
                .arg(QLatin1String(res)));
    EXPECT_EQ(row("SELECT STAN FROM P_STANRASP('M1', 'CHLEB', 'P1')")["STAN"], "3.50");
    // A batch without reservations gives NULL, not 0, so callers have to handle it before
    // calculating with it.
    EXPECT_EQ(row("SELECT STAN FROM P_STANRASP('M1', 'CHLEB', 'P3')")["STAN"], "<null>");
}

} // namespace
} // namespace accprocs
