// Monthly balances kept by P_AKTUFKMIES, the counter-account list of an
// account, account masks and what an account number denotes.

#include "tests/support/procs/ProcFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/AccountsAndBooking.h"

namespace accprocs {
namespace {

// Checks the account procedures in the database against rows the tests insert themselves. SetUp
// loads the masks, contractors, an employee, an office and one chart account that the look-ups
// depend on, and each test then walks a table of cases, calls a procedure for each case and joins
// the returned columns into one string for comparison. Names such as "Firma ABC" in the expected
// strings therefore come from SetUp, and changing a seeded row changes results in more than one
// test.
class BalancesTest : public ProcTest {
protected:
    void SetUp() override {
        ProcTest::SetUp();
        // Customer accounts 200-<code>, supplier accounts 21X-<code>, the code from position 5.
        for (const auto& [name, value] : {std::pair{"KONTOODBIORCY", "200-?????"},
                                          {"KONTOSYNTODBIORCY", "200"},
                                          {"KONTODOSTAWCY", "21X-?????"},
                                          {"KONTOSYNTDOSTAWCY", "21X"}})
            run(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
                               "VALUES ('GLOBAL', 'FK', '%1', '%2')")
                    .arg(QLatin1String(name), QLatin1String(value)));
        run("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
            "VALUES ('GLOBAL', 'FK', 'ODKTOREGOZNAKUKOD', 5)");
        run("INSERT INTO KARTOD (KOD, NAZWA) VALUES (123, 'Firma ABC')");
        run("INSERT INTO KARTOD (KOD, NAZWA) VALUES (77, 'Dostawca Zbóż')");
        // TKR describes accounts outside the two contractor masks. The code starts at PKWK 5 and
        // is SZER_KODU 3 wide, so 234-005 reads as 5. With TYP 'P' the name comes from PRACOW,
        // with 'U' from URZEDY.
        run("INSERT INTO TKR (KONTO, TYP, SZER_KODU, PKWK, K_SYNT) VALUES ('234', 'P', 3, 5, '234')");
        run("INSERT INTO TKR (KONTO, TYP, SZER_KODU, PKWK, K_SYNT) VALUES ('240', 'U', 3, 5, '24X')");
        run("INSERT INTO PRACOW (KOD, NAZWISKO, IMIE) VALUES (5, 'Kowalski', 'Jan')");
        run("INSERT INTO URZEDY (KOD, NAZWA) VALUES (7, 'Urząd Skarbowy')");
        // The one account in the chart. New balance rows for 100 take "Kasa", "A" and "100" from
        // here.
        run("INSERT INTO KONTA{Y} (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES ('100', 'Kasa', '100', 'A')");
    }
};

// A missing row is created with a name looked up for the account, while an existing row has only
// its amounts changed. The kind picks the pair of columns (0 opening, 1 turnover, 2 neither) and
// the mode says what happens to a row already there (0 set, 1 add, 2 leave).
TEST_F(BalancesTest, MonthlyBalanceRowIsCreatedSetOrAddedByKindAndMode) {
    struct Case {
        const char* what;
        // Pasted as it stands into the VALUES list as four numbers, so it must hold exactly four,
        // in this order.
        const char* existing; // "WN0,MA0,WN,MA" of a row there before, or nullptr
        const char* konto;
        int probr;
        const char* wn;
        const char* ma;
        int dodaj;
        const char* expected; // "WN0 MA0 WN MA|NAZWA|TYP|K_SYNT", or "" for no row
    };
    // With "1,2,3,4" in place, adding 10 and 20 as turnover gives 3+10 = 13 and 4+20 = 24, while
    // setting gives 10 and 20. The name "stara" differs from the chart's "Kasa" to show that an
    // update keeps the stored name. Outside the chart, 200-00123 fits the customer mask and is
    // named after contractor 123; 999-1 fits nothing and gets no name, type B and the part before
    // the dash as K_SYNT.
    const Case cases[] = {
        {"new turnover row from the chart", nullptr, "100", 1, "10", "0", 1,
         "0.00 0.00 10.00 0.00|Kasa|A|100"},
        {"new opening row", nullptr, "100", 0, "5", "3", 0, "5.00 3.00 0.00 0.00|Kasa|A|100"},
        {"kind 2 creates nothing", nullptr, "100", 2, "5", "3", 1, ""},
        {"mode 2 still creates a missing row", nullptr, "100", 1, "4", "6", 2,
         "0.00 0.00 4.00 6.00|Kasa|A|100"},
        {"turnover added", "1,2,3,4", "100", 1, "10", "20", 1, "1.00 2.00 13.00 24.00|stara|A|100"},
        {"turnover set, opening kept", "1,2,3,4", "100", 1, "10", "20", 0,
         "1.00 2.00 10.00 20.00|stara|A|100"},
        {"opening added", "1,2,3,4", "100", 0, "10", "20", 1, "11.00 22.00 3.00 4.00|stara|A|100"},
        {"mode 2 leaves a row", "1,2,3,4", "100", 1, "10", "20", 2, "1.00 2.00 3.00 4.00|stara|A|100"},
        {"kind 2 leaves a row", "1,2,3,4", "100", 2, "10", "20", 1, "1.00 2.00 3.00 4.00|stara|A|100"},
        {"negative amounts take back", "1,2,3,4", "100", 1, "-3", "-4", 1, "1.00 2.00 0.00 0.00|stara|A|100"},
        {"contractor account outside the chart", nullptr, "200-00123", 1, "7", "0", 1,
         "0.00 0.00 7.00 0.00|Firma ABC|R|200"},
        {"account nobody knows", nullptr, "999-1", 1, "7", "0", 1, "0.00 0.00 7.00 0.00||B|999"},
    };
    int month = 0;
    for (const Case& c : cases) {
        // Each case works in its own month, .01 to .12, so rows of earlier cases need no clearing
        // and the SELECT can filter by period alone. The twelve cases use up the year; a
        // thirteenth would need another way to keep its rows apart.
        const QString period = year + QStringLiteral(".%1").arg(++month, 2, 10, QLatin1Char('0'));
        if (c.existing)
            run(QStringLiteral(
                    "INSERT INTO FKMIES{Y} (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, "
                    "TYP, K_SYNT) VALUES ('%1', '%2', %3, 'stara', 'A', '100')")
                    .arg(QLatin1String(c.konto), period, QLatin1String(c.existing)));
        run(QStringLiteral("EXECUTE PROCEDURE P_AKTUFKMIES{Y} '%1', '%2', %3, %4, %5, %6")
                .arg(QLatin1String(c.konto), period)
                .arg(c.probr)
                .arg(QLatin1String(c.wn), QLatin1String(c.ma))
                .arg(c.dodaj));
        const QList<Row> found =
            rows(QStringLiteral("SELECT * FROM FKMIES{Y} WHERE ROKMC = '%1'").arg(period));
        // Stays empty when no row is found, which is what the cases expecting "" compare with.
        QString got;
        if (!found.isEmpty()) {
            const Row& r = found.first();
            got = QStringList{r["KWOTA_WN0"], r["KWOTA_MA0"], r["KWOTA_WN"], r["KWOTA_MA"]}.join(' ') + '|' +
                  r["NAZWA"] + '|' + r["TYP"] + '|' + r["K_SYNT"];
        }
        EXPECT_EQ(got, QLatin1String(c.expected)) << c.what;
        // Only the first row is compared above, so a second row for the period would go unnoticed
        // without this.
        EXPECT_LE(found.size(), 1) << c.what;
    }
}

TEST_F(BalancesTest, TurnoverListNetsOpeningLinesAndFindsTheCounterAccount) {
    // Set before the booking procedures are created, so that the option is already in force when
    // they are built.
    core::setProfileOption(QStringLiteral("ShowsCounterAccounts"), true);
    server::CreateProceduresBooking(dm(), year);
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (1, 'Sprzedaż', 'S', '')");
    // For registers of type S, account 200 has its counter-account under 700; the 700-n lines
    // below are the candidates.
    run("INSERT INTO TKP (TYP, KONTO, KONTO_P) VALUES ('S', '200', '700')");
    // Only the month and day of the date are used: from "YYYY-02-10", mid(5, 2) gives "02" for the
    // period and mid(4) gives "-02-10" to follow the current year.
    auto line = [this](int rej, const char* konto, const char* wn, const char* ma, const char* numfak,
                       const char* date) {
        run(QStringLiteral(
                "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, DATA, "
                "DATA_FAKTURY, TYP_FK, WSK) VALUES ('%1', %2, 1, '%3', %4, %5, '%6', '%7', '%7', '1', 0)")
                .arg(year + QStringLiteral(".") + QLatin1String(date).mid(5, 2))
                .arg(rej)
                .arg(QLatin1String(konto), QLatin1String(wn), QLatin1String(ma), QLatin1String(numfak),
                     year + QLatin1String(date).mid(4)));
    };
    // Register 0 holds the opening line. It has no invoice number, so its expected text begins and
    // ends with a space.
    line(0, "200-00001", "100", "30", "", "YYYY-01-01");
    line(1, "200-00001", "123", "0", "FV/1", "YYYY-02-10");
    // FV/1 has two candidates, and 700-2 is expected because its credit of 123 equals the debit,
    // although 700-1 was entered first. FV/2 has only 700-3, which is taken even though 40 differs
    // from 50.
    line(1, "700-1", "0", "100", "FV/1", "YYYY-02-10");
    line(1, "700-2", "0", "123", "FV/1", "YYYY-02-10");
    line(1, "200-00001", "50", "0", "FV/2", "YYYY-02-11");
    line(1, "700-3", "0", "40", "FV/2", "YYYY-02-11");

    struct Case {
        int method;
        const char* expected; // "NUMFAK WN MA KONTO_P" per line, ordered by date
    };
    // Method 1 nets the opening line, 100 - 30 = 70 on the debit side; methods 2 and 3 list both
    // sides as booked.
    const Case cases[] = {
        {1, " 70.00 0.00 |FV/1 123.00 0.00 700-2|FV/2 50.00 0.00 700-3"},
        {2, " 100.00 30.00 |FV/1 123.00 0.00 700-2|FV/2 50.00 0.00 700-3"},
        {3, " 100.00 30.00 |FV/1 123.00 0.00 700-2|FV/2 50.00 0.00 700-3"},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r : rows(QStringLiteral("SELECT * FROM P_OBRNAKONCIE{Y}('200-00001', '{Y}-01-01', "
                                                "'{Y}-12-31', '{Y}.01', '{Y}.12', %1) ORDER BY DATA")
                                     .arg(c.method)))
            got << QStringList{r["NUMFAK"], r["KWOTA_WN"], r["KWOTA_MA"], r["KONTO_P"]}.join(' ');
        EXPECT_EQ(got.join('|'), QLatin1String(c.expected)) << "method " << c.method;
    }
}

TEST_F(BalancesTest, CodeIsWrittenIntoTheMaskPlaceholdersFromTheRight) {
    struct Case {
        const char* procedure;
        const char* mask;
        // Goes into the SQL without added quotes: a bare number for P_KODDOKONTA, while the text
        // codes of P_CKODDOKONTA bring their own.
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"P_KODDOKONTA", "200-?????", "123", "200-00123"},
        {"P_KODDOKONTA", "???", "0", "000"},
        {"P_KODDOKONTA", "200-???", "5", "200-005"},
        {"P_KODDOKONTA", "20?-00???", "1234", "201-00234"},
        {"P_KODDOKONTA", "201-00", "7", "201-00"},
        {"P_CKODDOKONTA", "K-????", "'AB'", "K-00AB"},
        {"P_CKODDOKONTA", "20?-00???", "'1234'", "201-00234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row(QStringLiteral("SELECT KONTO FROM %1('%2', %3, '?')")
                          .arg(QLatin1String(c.procedure), QLatin1String(c.mask), QLatin1String(c.code)))
                      .value("KONTO"),
                  QLatin1String(c.expected))
            << c.procedure << " " << c.mask;
}

TEST_F(BalancesTest, AccountNumberIsReadAsContractorEmployeeOrOfficeAccount) {
    struct Case {
        const char* konto;
        const char* expected; // "JEST KOD TYP K_SYNT PREFIX|NAZWA", or "" for no row
    };
    const Case cases[] = {
        {"200-00123", "1 123 R 200 200-?????|Firma ABC"},
        {"212-00077", "1 77 R 212 21X-?????|Dostawca Zbóż"},
        {"200-?????", "1 0 R 200 200-?????|<null>"},
        {"200-123456789", ""},
        {"200-1", "0 0 R 200 <null>|<null>"},
        {"234-005", "2 5 R 234 234|Kowalski Jan"},
        {"240-007", "3 7 R 240 240|Urząd Skarbowy"},
        {"999-12", "0 0 <null>  <null>|<null>"},
        {"99", "0 0 <null>  |<null>"},
    };
    for (const Case& c : cases) {
        const QList<Row> found =
            rows(QStringLiteral("SELECT * FROM P_DANEOKONCIE('%1')").arg(QLatin1String(c.konto)));
        QString got;
        if (!found.isEmpty()) {
            const Row& r = found.first();
            got = QStringList{r["JEST"], r["KOD"], r["TYP"], r["K_SYNT"], r["PREFIX"]}.join(' ') + '|' +
                  r["NAZWA"];
        }
        // Read as UTF-8 because the expected names contain Polish letters.
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.konto;
    }
}

} // namespace
} // namespace accprocs
