/*
 * Gives the statement tests a known login state, writes their ledger lines, monthly balances and
 * chart rows, and reads the prepared statement back. The writing methods and the period passed to
 * the statement build their month keys with the same function, so the rows written are the ones
 * the statement looks for. The active month is May and the session is 7; tests that write to month
 * 5 and keep the default session see their own results. Setup and teardown mirror each other
 * around the shared data module pointer.
 */
#include "tests/ledger_reports/turnover/StatementFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

namespace statementtest {

// The month is padded to two digits, so May gives ".05" and the keys sort as text in calendar
// order.
QString period(int month) {
    return year() + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

void StatementTest::SetUp() {
    WriterTest::SetUp();
    core::g().ActiveYear = year();
    // Month first and year after it with no dot, unlike the keys made by period().
    core::g().ActiveMonth = QStringLiteral("05") + year();
    // Must equal the default session of at() and rows(); otherwise the rows would be read back
    // under another number.
    core::g().SessionNumber = 7;
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    // The global takes a plain pointer while the fixture keeps ownership, so the object has to
    // outlive its registration.
    core::setDmFBDane(dane_.get());
}

void StatementTest::TearDown() {
    // Unregistered before it is destroyed, so the global never points to a dead object; the base
    // teardown comes last because the module was built on its database.
    core::setDmFBDane(nullptr);
    dane_.reset();
    WriterTest::TearDown();
}

void StatementTest::line(int month, int reg, const QString& account, qint64 debitCents, qint64 creditCents) {
    addLedgerLine(period(month), reg, account, debitCents, creditCents);
}

void StatementTest::balance(const QString& account, int month, const QString& type, qint64 wn0, qint64 ma0,
                            qint64 wn, qint64 ma, const QString& synthetic) {
    // The tests count in cents and the columns hold money, so each amount is converted here.
    const auto money = [](qint64 c) { return fb::Value(core::Money::fromCents(c)); };
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO FKMIES") + year() +
            QStringLiteral(" (KONTO, ROKMC, TYP, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, K_SYNT) "
                           "VALUES (:K, :R, :T, :WN0, :MA0, :WN, :MA, :N, :S)"),
        {{QStringLiteral("K"), account},
         {QStringLiteral("R"), period(month)},
         {QStringLiteral("T"), type},
         {QStringLiteral("WN0"), money(wn0)},
         {QStringLiteral("MA0"), money(ma0)},
         {QStringLiteral("WN"), money(wn)},
         {QStringLiteral("MA"), money(ma)},
         {QStringLiteral("N"), fb::Value(QStringLiteral("Konto ") + account)},
         {QStringLiteral("S"), synthetic.isEmpty() ? fb::Value() : fb::Value(synthetic)}});
}

void StatementTest::chart(const QString& account, const QString& name) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO KONTA") + year() +
                    QStringLiteral(" (KONTO, NAZWA) VALUES (:K, :N)"),
                {{QStringLiteral("K"), account}, {QStringLiteral("N"), name}});
}

// The third value is January, which makes cumulative figures start with the year whatever month is
// asked for.
ledger_reports::StatementPeriod StatementTest::at(int month, int session) const {
    return {year(), period(month), period(1), session};
}

// The column list goes into the SQL as it stands, so expressions work too. Filtering by KOMPUTER
// keeps other sessions out, and the order by account makes the lists comparable.
QStringList StatementTest::rows(const QString& columns, int session) {
    return datatest::queryRows(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT ") + columns +
            QStringLiteral(" FROM TEMP_WYDRFK1 WHERE KOMPUTER = %1 ORDER BY KONTO").arg(session));
}

} // namespace statementtest
