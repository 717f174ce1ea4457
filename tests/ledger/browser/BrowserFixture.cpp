/*
 * Prepares the state the register browser is tested on: an open May, register 7, a logged-in user
 * and two data modules reachable through globals. Test rows go straight into the ledger and
 * monthly-balance tables, and the results are read back from the same tables as short strings, so
 * a check does not depend on what the window shows. The helpers share one period, May of the
 * template's year. The triggers that provoke failures belong in a test after its rows are seeded
 * and before the action under test.
 */
#include "tests/ledger/browser/BrowserFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

namespace browsertest {

namespace {

// The second argument is the number of decimal places, so 2500 becomes 25.00.
core::Decimal cents(qint64 c) {
    return core::Decimal(c, 2);
}

} // namespace

void BrowserTest::SetUp() {
    ProcTest::SetUp();
    core::g().ActiveYear = year;
    core::g().ActiveMonth = QStringLiteral("05") + year;
    core::g().ActiveRegister = QStringLiteral("7");
    core::g().ActiveMonthClosed = false;
    core::g().UserLogin = QStringLiteral("JAN");
    core::g().UserFullName = QStringLiteral("Jan Księgowy");
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    // The global gets a bare pointer while zapis_ keeps ownership, so it must be cleared before
    // zapis_ is reset. The same holds for dane_.
    core::setDmZapis(zapis_.get());
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (7, 'Polecenia księgowania', 'D', '')");
}

// Undoes SetUp in reverse. Each global is cleared before its module is destroyed, so it never
// points at a dead object, and both modules go before the base fixture whose database they were
// given.
void BrowserTest::TearDown() {
    core::setDmFBDane(nullptr);
    dane_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    ProcTest::TearDown();
}

qint64 BrowserTest::line(const Line& l) {
    fb::Database& db = dm().IBDatabaseZORV();
    // The ledger row and its balance are written in one transaction, so the test data does not
    // show a line without its turnover.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr,
            y("INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
              "TYP_FK, WSK, NR_PACZKI, NUMFAK, TRESC, KOD, RODZ_REK, KSIEGOWANE, DATA_FAKTURY, "
              "DATA_WPLYWU, DATA_WPISU, OPERATOR) VALUES (0, :ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :NR, "
              ":DATA, '1', 0, :PACZKA, :NUMFAK, 'opis', :KOD, :RODZ, :KS, :DF, :DATA, :DATA, 'JAN')"),
            {{QStringLiteral("ROKMC"), period()},
             {QStringLiteral("REJ"), l.reg},
             {QStringLiteral("LP"), l.position},
             {QStringLiteral("KONTO"), l.account},
             {QStringLiteral("WN"), cents(l.debit)},
             {QStringLiteral("MA"), cents(l.credit)},
             {QStringLiteral("NR"), l.document},
             {QStringLiteral("DATA"), day(l.day)},
             {QStringLiteral("PACZKA"), l.package},
             {QStringLiteral("NUMFAK"), l.invoice},
             {QStringLiteral("KOD"), l.code},
             {QStringLiteral("RODZ"), l.kind},
             {QStringLiteral("KS"), l.posted.isEmpty() ? fb::Value() : fb::Value(l.posted)},
             {QStringLiteral("DF"), day(l.invoiceDay)}});
        fb::execute(db, tr, y("EXECUTE PROCEDURE P_AKTUFKMIES{Y}(:KONTO, :ROKMC, 1, :WN, :MA, 1)"),
                    {{QStringLiteral("KONTO"), l.account},
                     {QStringLiteral("ROKMC"), period()},
                     {QStringLiteral("WN"), cents(l.debit)},
                     {QStringLiteral("MA"), cents(l.credit)}});
    });
    // The row was inserted with KLUCZ 0, so its real key is read back as the highest one. This
    // holds as long as the newest line has the largest key.
    return scalar(y("SELECT MAX(KLUCZ) FROM FK_{Y}")).toInt();
}

// A plain insert with zero amounts: it does not look whether line() has already made a May row for
// the account.
void BrowserTest::kind(const QString& account, const QString& type) {
    fb::execute(
        dm().IBDatabaseZORV(),
        y("INSERT INTO FKMIES{Y} (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP) "
          "VALUES (:K, :ROKMC, 0, 0, 0, 0, :N, :T)"),
        {{QStringLiteral("K"), account},
         {QStringLiteral("ROKMC"), period()},
         {QStringLiteral("N"), QStringLiteral("konto ") + account},
         {QStringLiteral("T"), type}});
}

QString BrowserTest::turnover(const QString& account) {
    const auto r = fb::readRow(dm().IBDatabaseZORV(),
                               y("SELECT KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE KONTO=:K AND ROKMC=:ROKMC"),
                               {{QStringLiteral("K"), account}, {QStringLiteral("ROKMC"), period()}});
    // No row and a row of zeros are told apart: "-" against "0.00|0.00".
    if (!r) return QStringLiteral("-");
    return r->at(0).toMoney().toString() + u'|' + r->at(1).toMoney().toString();
}

// The register is fixed at 7, so lines written with another reg do not appear. KONTO breaks ties
// between equal positions and keeps the result stable.
QStringList BrowserTest::lines() {
    return datatest::queryRows(
        dm().IBDatabaseZORV(),
        y("SELECT LP_REJ, KONTO, KWOTA_WN, KWOTA_MA FROM FK_{Y} WHERE REJ=7 AND ROKMC='") + period() +
            QStringLiteral("' ORDER BY LP_REJ, KONTO"));
}

// Adds the database row only; ActiveMonthClosed stays as SetUp left it.
void BrowserTest::closeMay() {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES (:P, 'JAN', 1)"),
                {{QStringLiteral("P"), period()}});
}

// Fires on insert, so an account that already has a balance row can still be updated. Use this or
// failOnLineDeletion() in a test, not both: they create an exception of the same name.
void BrowserTest::failOnNewBalanceOf(const QString& account) {
    run("CREATE EXCEPTION E_AWARIA 'awaria testowa'");
    run(QStringLiteral("CREATE TRIGGER T_AWARIA_FKMIES FOR FKMIES{Y} BEFORE INSERT AS BEGIN "
                       "IF (NEW.KONTO = '%1') THEN EXCEPTION E_AWARIA; END")
            .arg(account));
}

void BrowserTest::failOnLineDeletion() {
    run("CREATE EXCEPTION E_AWARIA 'awaria testowa'");
    run("CREATE TRIGGER T_AWARIA_FK FOR FK_{Y} BEFORE DELETE AS BEGIN EXCEPTION E_AWARIA; END");
}

} // namespace browsertest
