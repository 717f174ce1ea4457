// Turnovers and balances of accounts, account look-ups, settlement-account
// kinds by prefix, register summary rows and the lines of one document.

#include "tests/support/procs/ProcFixture.h"

namespace accprocs {
namespace {

using LedgerTest = ProcTest;

// Feeds small sets of ledger rows to the accounting procedures and compares what comes back as
// text. A test inserts its rows, runs a table of cases through one query, and joins the columns
// with blanks and the rows with bars, so a mismatch shows the whole result at once. The fixture
// fills the year in for {Y}, and a null column reads "<null>". Where several rows can come back,
// the query orders them, because the joined text depends on their order.
TEST_F(LedgerTest, TurnoverStatementFromMonthlyBalances) {
    auto balance = [this](const char* konto, const char* month, const char* values) {
        run(QStringLiteral(
                "INSERT INTO FKMIES{Y} (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA) "
                "VALUES ('%1', '{Y}.%2', %3, 'n')")
                .arg(QLatin1String(konto), QLatin1String(month), QLatin1String(values)));
    };
    // The four values are opening debit, opening credit, month debit and month credit. For account
    // 300 the turnover since January is 600 - 500 + 20 = 120 debit and 250 - 200 + 5 = 55 credit,
    // and the balance is 500 - 200 + 120 - 55 = 365 debit.
    balance("300", "01", "500, 200, 10, 0");
    balance("300", "03", "600, 250, 20, 5");
    balance("301", "03", "100, 300, 0, 0");
    balance("400", "03", "0, 0, -50, 0"); // a negative one-sided turnover
    balance("401", "03", "0, 0, 0, -20");
    // With no January row the opening counts as 0, so what was brought into March becomes
    // turnover: 70 + 5 = 75.
    balance("500", "03", "70, 0, 5, 0"); // no row in the first month
    struct Case {
        const char* mask;
        const char* expected; // "KONTO BO_WN BO_MA OBROTY_WN OBROTY_MA KWOTA_WN KWOTA_MA SALDO_WN SALDO_MA"
    };
    // The two cases differ in the opening of account 300: the first shows both sides, 500 and 200,
    // while the mask 30% nets them to 300 and 0. Turnovers and balance stay the same. The blanks
    // after the mask must not stop it from matching. Negative one-sided turnovers stay on their
    // own side, so account 400 has a debit balance of -50, not a credit of 50.
    const Case cases[] = {
        {"", "300 500.00 200.00 120.00 55.00 20.00 5.00 365.00 0.00|"
             "301 0.00 0.00 100.00 300.00 0.00 0.00 0.00 200.00|"
             "400 0.00 0.00 -50.00 0.00 -50.00 0.00 -50.00 0.00|"
             "401 0.00 0.00 0.00 -20.00 0.00 -20.00 0.00 -20.00|"
             "500 0.00 0.00 75.00 0.00 5.00 0.00 75.00 0.00"},
        {"30%  ", "300 300.00 0.00 120.00 55.00 20.00 5.00 365.00 0.00|"
                  "301 0.00 0.00 100.00 300.00 0.00 0.00 0.00 200.00"},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r :
             rows(QStringLiteral("SELECT * FROM P_FKOBROTY{Y}('{Y}.03', '{Y}.01', '%1') ORDER BY KONTO")
                      .arg(QLatin1String(c.mask))))
            got << QStringList{r["KONTO"],    r["BO_WN"],    r["BO_MA"],    r["OBROTY_WN"], r["OBROTY_MA"],
                               r["KWOTA_WN"], r["KWOTA_MA"], r["SALDO_WN"], r["SALDO_MA"]}
                       .join(' ');
        EXPECT_EQ(got.join('|'), QLatin1String(c.expected)) << "mask '" << c.mask << "'";
    }
}

TEST_F(LedgerTest, MonthTurnoverPerAccountAndRegister) {
    // Only account 100 gets a monthly row, which is where the name comes from; account 200 must
    // still be listed, with a null name.
    run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA, TYP, K_SYNT) VALUES ('100', '{Y}.05', 'Kasa', 'A', "
        "'100')");
    auto line = [this](int rej, const char* konto, const char* wn, const char* ma, const char* typ) {
        run(QStringLiteral("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, WSK) "
                           "VALUES ('{Y}.05', %1, 1, '%2', %3, %4, '%5', 0)")
                .arg(rej)
                .arg(QLatin1String(konto), QLatin1String(wn), QLatin1String(ma), QLatin1String(typ)));
    };
    line(1, "100", "10", "0", "1");
    line(2, "100", "5", "0", "1");
    line(1, "200", "0", "7", "1");
    // Its type '0' keeps it out of the turnover. If it were counted, register 1 would show 1010.00
    // for account 100 instead of 10.00.
    line(1, "100", "1000", "0", "0"); // a summary line
    struct Case {
        int rej;
        const char* expected; // "KONTO REJ WN MA NAZWA"
    };
    // A positive argument picks one register. With -1 the registers are listed separately, and
    // with -2 they are added up per account, 10 + 5 = 15, with a null register.
    const Case cases[] = {
        {1, "100 1 10.00 0.00 Kasa|200 1 0.00 7.00 <null>"},
        {2, "100 2 5.00 0.00 Kasa"},
        {-1, "100 1 10.00 0.00 Kasa|100 2 5.00 0.00 Kasa|200 1 0.00 7.00 <null>"},
        {-2, "100 <null> 15.00 0.00 Kasa|200 <null> 0.00 7.00 <null>"},
        {-3, ""},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r :
             rows(QStringLiteral("SELECT * FROM P_WYDRFK{Y}('{Y}.05', %1) ORDER BY KONTO, REJ").arg(c.rej)))
            got << QStringList{r["KONTO"], r["REJ"], r["KWOTA_WN"], r["KWOTA_MA"], r["NAZWAKONTA"]}.join(' ');
        EXPECT_EQ(got.join('|'), QLatin1String(c.expected)) << "register " << c.rej;
    }
}

TEST_F(LedgerTest, AccountNamesFromBalancesAndChart) {
    // The two tables hold different names for account 100, so the result tells which of them a
    // procedure read.
    run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA) VALUES ('100', '{Y}.05', 'Kasa maj')");
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA, RO_KONTA) VALUES ('100', 'Kasa', 'A')");
    // A look-up that finds nothing still returns one row, filled with nulls. The month matters for
    // the first procedure: the name stored for month 05 is not found for 06.
    const char* const cases[][2] = {
        {"SELECT * FROM P_NKFKMIES{Y}('100', '{Y}.05')", "100 Kasa maj"},
        {"SELECT * FROM P_NKFKMIES{Y}('100', '{Y}.06')", "<null> <null>"},
        {"SELECT KONTO, NAZWAKONTA, TYP FROM P_NKONTA{Y}('100')", "100 Kasa A"},
        {"SELECT KONTO, NAZWAKONTA, TYP FROM P_NKONTA{Y}('101')", "<null> <null> <null>"},
    };
    for (const auto& c : cases) {
        const QList<Row> found = rows(QLatin1String(c[0]));
        // Must stop the test on failure, since first() below needs a row.
        ASSERT_EQ(found.size(), 1) << c[0];
        QStringList got;
        // The two procedures return different columns, so a column is added only when the row has
        // it; the fixed order here sets the order of the expected text.
        for (const char* col : {"KONTO", "NAZWA", "NAZWAKONTA", "TYP"})
            if (found.first().contains(QLatin1String(col))) got << found.first().value(QLatin1String(col));
        EXPECT_EQ(got.join(' '), QLatin1String(c[1])) << c[0];
    }
}

TEST_F(LedgerTest, SettlementAccountKindByLongestListedPrefix) {
    // The rows go in neither by rising nor by falling length, so a result that followed insertion
    // order would be caught.
    run("INSERT INTO TKR (KONTO, TYP, SZER_KODU, PKWK) VALUES ('201', 'O', 5, 5)");
    run("INSERT INTO TKR (KONTO, TYP, SZER_KODU, PKWK) VALUES ('20', 'D', 2, 3)");
    run("INSERT INTO TKR (KONTO, TYP, SZER_KODU, PKWK) VALUES ('2011', 'P', 4, 6)");
    // 2011-5 begins with 20, 201 and 2011, and the longest wins. 209 is left with 20 alone. The
    // account 2 is shorter than the shortest listed prefix, so it finds nothing.
    const char* const cases[][2] = {
        {"201-05-123", "201 O 5 5"},
        {"2011-5", "2011 P 4 6"},
        {"209", "20 D 2 3"},
        {"201", "201 O 5 5"},
        {"2", "<null> <null> <null> <null>"},
        {"3000", "<null> <null> <null> <null>"},
    };
    for (const auto& c : cases) {
        const Row r = row(QStringLiteral("SELECT * FROM P_TKR('%1')").arg(QLatin1String(c[0])));
        EXPECT_EQ(QStringList({r["KONTO"], r["TYP"], r["SZER"], r["PKWK"]}).join(' '), QLatin1String(c[1]))
            << c[0];
    }
}

TEST_F(LedgerTest, SummaryRowsAreInsertedSetOrAdded) {
    struct Call {
        const char* call;
        const char* expected; // the row after the call, "LP WN MA" or "WN MA"
    };
    // The calls build on each other, so their order is part of the test. A last argument of 1
    // inserts the row or adds to it (10 + 5 = 15, 2 + 1 = 3), 0 overwrites the amounts, and 2
    // leaves the existing row as it is. In FKSUREJ the LP is replaced by that of the latest call
    // even when the amounts are added.
    const Call calls[] = {
        {"EXECUTE PROCEDURE P_AKTKS_GL{Y} '{Y}.01', 3, '100', 10, 2, 1", "10.00 2.00"},
        {"EXECUTE PROCEDURE P_AKTKS_GL{Y} '{Y}.01', 3, '100', 5, 1, 1", "15.00 3.00"},
        {"EXECUTE PROCEDURE P_AKTKS_GL{Y} '{Y}.01', 3, '100', 7, 7, 0", "7.00 7.00"},
        {"EXECUTE PROCEDURE P_AKTKS_GL{Y} '{Y}.01', 3, '100', 9, 9, 2", "7.00 7.00"},
        {"EXECUTE PROCEDURE P_AKTFKSUREJ '{Y}.01', 3, 4, 10, 2, 1", "4 10.00 2.00"},
        {"EXECUTE PROCEDURE P_AKTFKSUREJ '{Y}.01', 3, 6, 5, 1, 1", "6 15.00 3.00"},
        {"EXECUTE PROCEDURE P_AKTFKSUREJ '{Y}.01', 3, 8, 1, 1, 0", "8 1.00 1.00"},
    };
    for (const Call& c : calls) {
        run(QLatin1String(c.call));
        // The procedure's name decides which table to read back; LP is selected and compared for
        // FKSUREJ alone.
        const bool register_ = QLatin1String(c.call).contains(QLatin1String("FKSUREJ"));
        const Row r = register_ ? row("SELECT LP, KWOTA_WN, KWOTA_MA FROM FKSUREJ WHERE REJ = 3")
                                : row("SELECT KWOTA_WN, KWOTA_MA FROM KS_GL{Y} WHERE REJ = 3");
        QStringList got;
        if (register_) got << r["LP"];
        got << r["KWOTA_WN"] << r["KWOTA_MA"];
        EXPECT_EQ(got.join(' '), QLatin1String(c.expected)) << c.call;
    }
    // Four calls for the same month, register and account must end in a single row.
    EXPECT_EQ(scalar(y("SELECT COUNT(*) FROM KS_GL{Y}")).toInt(), 1);
}

TEST_F(LedgerTest, DocumentLinesByPackageOrByKey) {
    for (const char* konto : {"201", "700", "221"})
        run(QStringLiteral("INSERT INTO FK_{Y} (ROKMC, REJ, KONTO, KWOTA_WN, NR_PACZKI, TYP_FK) "
                           "VALUES ('{Y}.02', 1, '%1', 1, %2, '1')")
                .arg(QLatin1String(konto))
                .arg(QLatin1String(konto) == QLatin1String("221") ? 8 : 7));
    // The inserts give no KLUCZ, so the key has to be read back before it can be used as an
    // argument.
    const QString key = row("SELECT KLUCZ FROM FK_{Y} WHERE KONTO = '221'")["KLUCZ"];
    struct Case {
        QString args;
        const char* expected;
    };
    // A positive first argument selects by package, so 7 gives two lines and leaves out 221, which
    // is in package 8. With 0 the second argument takes over and selects the one line by its key.
    const Case cases[] = {
        {QStringLiteral("7, 0"), "201|700"},
        {QStringLiteral("0, ") + key, "221"},
        {QStringLiteral("-7, ") + key, ""},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r :
             rows(QStringLiteral("SELECT KONTO FROM P_FK1REK{Y}(%1) ORDER BY KONTO").arg(c.args)))
            got << r["KONTO"];
        EXPECT_EQ(got.join('|'), QLatin1String(c.expected)) << c.args.toStdString();
    }
}

} // namespace
} // namespace accprocs
