/*
 * Seeds a database with a small ledger for the turnover analysis tests and states who is logged in
 * and which period is active. SetUp() lets the base class prepare the database, fills the globals,
 * then inserts registers, account names and ledger lines through the two helpers. The table names
 * carry the year from Y(), so the helpers, the active period and the expected dates of the tests
 * all rest on that one function.
 */
#include "tests/ledger_reports/analysis/AnalysisFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

namespace analysistest {

// Read from the clock at each call, so the tables, dates and texts built from it agree only while
// the year does not change during a run.
int Y() {
    return QDate::currentDate().year();
}

void AnalysisTest::SetUp() {
    // The base class goes first because the inserts below work on its database.
    DbTest::SetUp();
    core::Globals& g = core::g();
    g.ActiveYear = QString::number(Y());
    // Month before year without a separator, for example 052025, unlike the ROKMC column, which
    // holds 2025.05.
    g.ActiveMonth = QStringLiteral("05") + QString::number(Y());
    g.DbUserName = QStringLiteral("SYSDBA");
    g.UserId = 1;
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa Sp. z o.o."));
    exec(QStringLiteral(
        "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (3, 'Kasa główna', 'K', '100')"));
    exec(QStringLiteral(
        "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (7, 'Polecenia księgowania', 'D', '')"));
    accountName(QStringLiteral("201"), QStringLiteral("Rozrachunki z odbiorcami"));
    accountName(QStringLiteral("202"), QStringLiteral("Rozrachunki z dostawcami"));
    accountName(QStringLiteral("300"), QStringLiteral("Rozliczenie zakupu"));
    accountName(QStringLiteral("551-001-12"), QStringLiteral("Koszty wydziału 1"));
    accountName(QStringLiteral("551-002-12"), QStringLiteral("Koszty wydziału 2"));
    accountName(QStringLiteral("551-001-13"), QStringLiteral("Koszty wydziału 1 inne"));
    // The May lines of type 1 have debits of 100+50+20+7 in register 3 and 25+11+1 in register 7,
    // together 214.00, and credits of 30+40+9.99, together 79.99. The window tests expect these
    // sums, so a changed amount has to be followed there and in the printout references.
    line(3, QStringLiteral("201"), "100.00", "0", 4, 5);
    line(3, QStringLiteral("201"), "50.00", "0", 6, 5);
    line(3, QStringLiteral("202"), "0", "30.00", 7, 6);
    line(3, QStringLiteral("551-001-12"), "20.00", "0", 8);
    line(3, QStringLiteral("551-002-12"), "7.00", "0", 9);
    line(7, QStringLiteral("201"), "0", "40.00", 10, 5);
    line(7, QStringLiteral("202"), "25.00", "0", 11, 6);
    line(7, QStringLiteral("551-001-13"), "11.00", "0", 12);
    line(7, QStringLiteral("300"), "0", "9.99", 13);
    line(7, QStringLiteral("999"), "1.00", "0", 14);
    // Left out: a line of another kind, a line after the period.
    line(3, QStringLiteral("201"), "1000.00", "0", 15, 5, QStringLiteral("2"));
    line(3, QStringLiteral("201"), "2000.00", "0", 3, 5, QStringLiteral("1"), 6);
}

void AnalysisTest::TearDown() {
    DbTest::TearDown();
}

void AnalysisTest::line(int rej, const QString& konto, const char* wn, const char* ma, int day, int kod,
                        const QString& typ, int month) {
    const QString rokmc = QStringLiteral("%1.%2").arg(Y()).arg(month, 2, 10, QLatin1Char('0'));
    // The day also serves as LP_REJ and as the document number: day 4 gives 4 and FV/4. Both
    // amounts must be texts that Decimal::parse accepts, since its result is dereferenced at once.
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, DATA, "
                       "DATA_FAKTURY, NUMFAK, NUMPOFAK, NR_DOWODU, NR_DOK, TRESC, TYP_FK, KSIEGOWANE, "
                       "OPERATOR, KOD) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :DATA, :DATA, :NF, "
                       "'PZ1', :NF, '', 'opis', :TYP, '', 'JAN', :KOD)")
            .arg(Y()),
        {{QStringLiteral("ROKMC"), rokmc},
         {QStringLiteral("REJ"), rej},
         {QStringLiteral("LP"), day},
         {QStringLiteral("KONTO"), konto},
         {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(wn))},
         {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(ma))},
         {QStringLiteral("DATA"), QDate(Y(), month, day)},
         {QStringLiteral("NF"), QStringLiteral("FV/%1").arg(day)},
         {QStringLiteral("TYP"), typ},
         {QStringLiteral("KOD"), kod}});
}

void AnalysisTest::accountName(const QString& konto, const QString& nazwa) {
    // The name is stored for May only, with zero balances, so it adds nothing to the turnover.
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, "
                       "NAZWA, K_SYNT, TYP) VALUES (:KONTO, :ROKMC, 0, 0, 0, 0, :NAZWA, '', 'B')")
            .arg(Y()),
        {{QStringLiteral("KONTO"), konto},
         {QStringLiteral("ROKMC"), QStringLiteral("%1.05").arg(Y())},
         {QStringLiteral("NAZWA"), nazwa}});
}

} // namespace analysistest
