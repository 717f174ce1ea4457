// Invoice printout header: payments so far, amount due, place of issue, rate
// table date; and the duplicate-number counts.

#include "tests/support/procs/ProcFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/AccountingProcedureTexts.h"

namespace accprocs {
namespace {

// Checks what the printout procedures return for invoices and stock documents, and how the
// duplicate counts tell a used number from a free one. SetUp stores two sales, two purchases,
// their payments and the rate tables, and the header tests read these through P_DRUKFA. The option
// test changes the profile and then replaces the procedure before it reads again. The duplicate
// and stock tests add rows of their own, with package numbers from 21 up, so that they don't
// disturb the shared ones.
class PrintoutTest : public ProcTest {
protected:
    void SetUp() override {
        ProcTest::SetUp();
        run("INSERT INTO ZAKLADY (ZAKLAD, NAZWA) VALUES ('01', 'Oddział Kraków')");
        // One table symbol stands under two EUR dates and a later USD date. The euro invoice must
        // show 28.02, the later of its own two; a look-up that ignored the currency would land on
        // 01.03.
        run("INSERT INTO KURSY (SYM_WAL, DATA, TABELA) VALUES ('EUR', '{Y}-02-27', 'A/1')");
        run("INSERT INTO KURSY (SYM_WAL, DATA, TABELA) VALUES ('EUR', '{Y}-02-28', 'A/1')");
        run("INSERT INTO KURSY (SYM_WAL, DATA, TABELA) VALUES ('USD', '{Y}-03-01', 'A/1')");
        // Sales 11 unpaid; sales 12 paid in two parts in euro; purchase 13 unpaid; purchase 14 (RF 4) paid.
        const char* const documents[] = {
            "REJSPRZ (NR_PACZKI, NUMFAK, WARTOSC, DATA_FAKTURY, TERM_ZAPL, ZAKLAD, TABELA_KURS, PLATNIK) "
            "VALUES (11, 'FS/11', 123, '{Y}-03-01', '{Y}-03-15', '01', '', 5)",
            "REJSPRZ (NR_PACZKI, NUMFAK, WARTOSC, DATA_FAKTURY, TERM_ZAPL, ZAKLAD, TABELA_KURS, SYM_WAL) "
            "VALUES (12, 'FS/12', 123, '{Y}-03-01', '{Y}-02-15', '02', 'A/1', 'EUR')",
            "REJZAK (NR_PACZKI, NUMFAK, WARTOSC, DATA_FAKTURY, TERM_ZAPL, ZAKLAD, RF) "
            "VALUES (13, 'FZ/13', 200, '{Y}-03-01', '{Y}-03-31', '01', 0)",
            "REJZAK (NR_PACZKI, NUMFAK, WARTOSC, DATA_FAKTURY, TERM_ZAPL, ZAKLAD, RF) "
            "VALUES (14, 'FZ/14', 200, '{Y}-03-01', '{Y}-03-31', '01', 4)",
        };
        // The document texts still carry {Y}; run fills in the year, as it does for the payments
        // below.
        for (const char* d : documents)
            run(QStringLiteral("INSERT INTO ") + QString::fromUtf8(d));
        // The payments of sales 12 come to 50 + 0.5 + 20 = 70.50, as the exchange difference
        // counts as paid. The 1000 has the same package but another invoice number, so it must
        // change neither the sum nor the last payment date.
        const char* const payments[] = {
            "12, 'FS/12', 50, 0.5, '{Y}-03-20'",
            "12, 'FS/12', 20, 0, '{Y}-03-25'",
            "12, 'FS/99', 1000, 0, '{Y}-04-25'",
            "14, 'FZ/14', 150, 0, '{Y}-04-02'",
        };
        for (const char* p : payments)
            run(QStringLiteral(
                    "INSERT INTO ZAPLATY (NR_PACZKI, NUMFAK, ZAPLATA, ROZNICA_KURS, DATA_ZAPL) VALUES (") +
                QLatin1String(p) + u')');
    }
};

TEST_F(PrintoutTest, InvoiceHeaderShowsPaidDueAndTheDatesOfPaymentAndRateTable) {
    struct Case {
        const char* type;
        int package;
        // "ZAPLACONO POZOSTAJE DATA_ZAPL TERM_DNI MIEJSCEFAKTURY DATA_KURS", "" for no row
        const char* expected;
    };
    // Sales 12 leaves 123 - 70.50 = 52.50 due. Its term lies before the invoice date, which gives
    // 0 days and not a negative number, and its place 02 has no row in ZAKLADY, hence the null.
    // The other terms are plain day counts: 1 to 15 March is 14, 1 to 31 March is 30. The type
    // picks the table, so package 13, a purchase, is not found as a sale, and the unknown type X
    // finds nothing.
    const Case cases[] = {
        {"S", 11, "0.00 123.00 <null> 14 Oddział Kraków <null>"},
        {"S", 12, "70.50 52.50 25.03.{Y} 0 <null> 28.02.{Y}"},
        {"Z", 13, "<null> 0.00 <null> 30 Oddział Kraków <null>"},
        {"Z", 14, "150.00 0.00 02.04.{Y} 30 Oddział Kraków <null>"},
        {"S", 13, ""},
        {"X", 11, ""},
    };
    for (const Case& c : cases) {
        const QList<Row> found = rows(QStringLiteral("SELECT * FROM P_DRUKFA('%1', %2, 0, 0, '1899-12-30')")
                                          .arg(QLatin1String(c.type))
                                          .arg(c.package));
        QString got;
        // first() needs a row, so a missing one leaves the text empty, which is how the cases
        // write "no row".
        if (!found.isEmpty()) {
            const Row& r = found.first();
            got = QStringList{r["ZAPLACONO"], r["POZOSTAJE"],      r["DATA_ZAPL"],
                              r["TERM_DNI"],  r["MIEJSCEFAKTURY"], r["DATA_KURS"]}
                      .join(' ');
        }
        // The expected text passes through y() because the dates in it contain {Y}.
        EXPECT_EQ(got, y(QString::fromUtf8(c.expected))) << c.type << c.package;
    }
}

TEST_F(PrintoutTest, InstallationOptionsFixThePayerOfSalesAndTheTextOfPurchases) {
    run("UPDATE REJZAK SET TEKST = 'Uwagi do zakupu' WHERE NR_PACZKI = 13");
    const QString payer = QStringLiteral("SELECT PLATNIK FROM P_DRUKFA('S', 11, 0, 0, '1899-12-30')");
    const QString text = QStringLiteral("SELECT TEKST FROM P_DRUKFA('Z', 13, 0, 0, '1899-12-30')");
    // Both values are read with the options off first, so that the later change can be put down to
    // the options.
    EXPECT_EQ(row(payer)["PLATNIK"], "5");
    EXPECT_EQ(row(text)["TEKST"], "<null>");
    // The options must be set before the procedure's text is built from the profile. Setting them
    // alone is not enough: the script below has to replace the procedure in the database.
    core::setProfileOption(QStringLiteral("PrintsSalesWithoutPayer"), true);
    core::setProfileOption(QStringLiteral("PurchasePrintoutHasText"), true);
    dm().RunScript(server::DrukFaProcedure(server::ProcContext::current(year)));
    // A script that failed would leave the old procedure in place, so the test stops here and
    // shows the messages.
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(row(payer)["PLATNIK"], "0");
    EXPECT_EQ(row(text)["TEKST"], "Uwagi do zakupu");
}

TEST_F(PrintoutTest, DuplicateNumberRulesDifferBySalesPurchasesAndSettlements) {
    // Each row carries what its table's rule looks at: contractor, number and period, and for
    // purchases the cancelled flag too.
    run("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, KOD, NUMFAK) VALUES (21, '{Y}.03', 10, 'FS/1')");
    run("INSERT INTO REJZAK (NR_PACZKI, ROKMC, KOD, NUMFAK, ANUL) VALUES (22, '{Y}.03', 20, 'FZ/1', 0)");
    run("INSERT INTO REJZAK (NR_PACZKI, ROKMC, KOD, NUMFAK, ANUL) VALUES (23, '{Y}.03', 21, 'FZ/2', 1)");
    run("INSERT INTO ZAPLATY (KOD, NUMFAK, ROKMC) VALUES (30, 'FV/9', '2019.01')");
    struct Case {
        const char* table;
        int kod;
        const char* number;
        const char* period;
        const char* expected; // "NUMFAK ILEFA"
    };
    // Sales are matched by number within the year, purchases by contractor, number and month, and
    // settlements by contractor and number. A table name outside these three finds nothing, even
    // with a contractor and number that ZAPLATY holds.
    const Case cases[] = {
        {"REJSPRZ", 99, "FS/1", "{Y}.07", "FS/1 1"},         // any contractor of the year
        {"REJSPRZ", 10, "FS/1", "2019.03", "<null> <null>"}, // another year
        {"REJZAK", 20, "FZ/1", "{Y}.03", "FZ/1 1"},
        {"REJZAK", 20, "FZ/1", "{Y}.04", "<null> <null>"}, // another month
        {"REJZAK", 99, "FZ/1", "{Y}.03", "<null> <null>"}, // another contractor
        {"REJZAK", 21, "FZ/2", "{Y}.03", "<null> <null>"}, // cancelled
        {"ZAPLATY", 30, "FV/9", "{Y}.03", "FV/9 1"},       // any period
        {"ZAPLATY", 31, "FV/9", "{Y}.03", "<null> <null>"},
        {"KARTOD", 30, "FV/9", "{Y}.03", "<null> <null>"},
    };
    for (const Case& c : cases) {
        // The year is passed as its own argument, cut from the period: 2019.03 gives 2019.
        const QString period = y(QLatin1String(c.period));
        const QList<Row> found =
            rows(QStringLiteral("SELECT * FROM P_JUZ_JEST_FAKTURA(%1, '%2', '%3', '%4', '%5')")
                     .arg(c.kod)
                     .arg(QLatin1String(c.number), QLatin1String(c.table), period, period.left(4)));
        // One row comes back in every case; a free number shows as nulls in it, not as an empty
        // result.
        ASSERT_EQ(found.size(), 1) << c.table << " " << c.number;
        EXPECT_EQ(found.first()["NUMFAK"] + ' ' + found.first()["ILEFA"], QLatin1String(c.expected))
            << c.table << " " << c.kod << " " << c.number << " " << c.period;
    }
}

TEST_F(PrintoutTest, StockDocumentHeaderAndItsDuplicateCount) {
    run("INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, RODZ_DOK, NUMFAK, ZAKLAD) "
        "VALUES (31, '{Y}.03', 'M1', 'WZ', 'WZ/1', '01')");
    // The second argument comes back as the number of copies, and the place is the name that SetUp
    // stored for ZAKLAD 01.
    const Row header = row("SELECT * FROM P_DRUKDOKM(31, 2)");
    EXPECT_EQ(
        QStringList({header["NUMFAK"], header["RODZ_DOK"], header["ILEKOPII"], header["MIEJSCEFAKTURY"]})
            .join('|'),
        QStringLiteral("WZ/1|WZ|2|Oddział Kraków"));
    struct Case {
        const char* args; // PROKMC, PMAG, PRDOK, PNUMFAK
        const char* expected;
    };
    // After the match, each case changes one thing, the warehouse, the document kind or the month,
    // to show that every one of them takes part in the comparison.
    const Case cases[] = {
        {"'{Y}.03', 'M1', 'WZ', 'WZ/1'", "WZ/1 1"},
        {"'{Y}.03', 'M2', 'WZ', 'WZ/1'", "<null> <null>"},
        {"'{Y}.03', 'M1', 'PZ', 'WZ/1'", "<null> <null>"},
        {"'{Y}.04', 'M1', 'WZ', 'WZ/1'", "<null> <null>"},
    };
    for (const Case& c : cases) {
        const Row r = row(QStringLiteral("SELECT * FROM P_JUZ_JEST_DOKMAG(%1)").arg(QLatin1String(c.args)));
        EXPECT_EQ(r["NUMFAK"] + ' ' + r["ILEFA"], QLatin1String(c.expected)) << c.args;
    }
}

} // namespace
} // namespace accprocs
