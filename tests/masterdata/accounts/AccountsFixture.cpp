/*
 * Gives the account tests a database with two yearly charts and short SQL helpers to fill and read
 * them. SetUp points the global month and year at January of the current year and registers a data
 * module built on the test's connection, which TearDown withdraws again. The helpers work on that
 * same connection with plain SQL, so a test can arrange and check rows without the chart code it
 * exercises. A year of 0 passed to a helper means the current one.
 */
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"

#include <QDate>

namespace accounttest {

namespace {

// The template with the chart of the year before as well.
void buildTwoYears(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The year is part of the table name: in 2025 this ensures KONTA2024.
        start.EnsureTable(dm, QStringLiteral("KONTA") + QString::number(QDate::currentDate().year() - 1));
    });
}

} // namespace

QString AccountsTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("accounts_two_years.fdb"), buildTwoYears);
}

void AccountsTest::SetUp() {
    MasterDataTest::SetUp();
    year = QDate::currentDate().year();
    // Month and year without a separator, 012025 for 2025. January is what makes the copy panel
    // visible in the chart window test.
    core::g().ActiveMonth = QStringLiteral("01") + QString::number(year);
    core::g().ActiveYear = QString::number(year);
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
}

void AccountsTest::TearDown() {
    // The global pointer is cleared before its object is destroyed, and the object goes before the
    // base class tears down the connection it was built on.
    core::setDmFBDane(nullptr);
    dane_.reset();
    MasterDataTest::TearDown();
}

void AccountsTest::account(const QString& konto, const QString& nazwa, const QString& typ,
                           const QString& synt, int y) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA, TYP, K_SYNT, RO_KONTA, K_D, K_K) "
                               "VALUES (:KONTO, :NAZWA, :TYP, :SYNT, 'B', 0, 0)")
                    .arg(y ? y : year),
                {{QStringLiteral("KONTO"), konto},
                 {QStringLiteral("NAZWA"), nazwa},
                 {QStringLiteral("TYP"), typ},
                 {QStringLiteral("SYNT"), synt}});
}

QString AccountsTest::column(const QString& konto, const QString& col, int y) {
    const auto row =
        fb::readRow(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT %1 FROM KONTA%2 WHERE KONTO=:KONTO").arg(col).arg(y ? y : year),
                    {{QStringLiteral("KONTO"), konto}});
    // A missing row and a NULL column both give an empty string, so a test cannot tell them apart
    // here.
    return row && !row->at(0).isNull() ? row->at(0).toString() : QString();
}

int AccountsTest::accountCount(int y) {
    return int(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA%1").arg(y ? y : year)).toInt());
}

void AccountsTest::accountTemplate(const QString& prefix, const QString& tmpl) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES (:K, :S)"),
                {{QStringLiteral("K"), prefix}, {QStringLiteral("S"), tmpl}});
}

// The rules become consecutive IFs without ELSE, so when several prefixes match, the last one in
// the list wins. An account that matches none leaves with JEST = 0.
void AccountsTest::accountRules(const QList<Rule>& rules) {
    QString body;
    for (const Rule& r : rules)
        body += QStringLiteral("  IF (PKONTO STARTING WITH '%1') THEN BEGIN JEST = %2; PKWK = %3; SZER = %4; "
                               "PREFIX = '%5'; NAZWA = 'Rozrachunki'; END\n")
                    .arg(QLatin1String(r.prefix))
                    .arg(r.jest)
                    .arg(r.pkwk)
                    .arg(r.szer)
                    .arg(QLatin1String(r.pattern));
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setParamCheck(false);
    q.setSql(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_DANEOKONCIE (PKONTO VARCHAR(20))\n"
                       "RETURNS (JEST INTEGER, NAZWA VARCHAR(130), TYP CHAR(1), K_SYNT VARCHAR(20), "
                       "KOD INTEGER, SZER INTEGER, PKWK INTEGER, PREFIX VARCHAR(15))\nAS\nBEGIN\n"
                       "  JEST = 0; KOD = 0; SZER = 0; PKWK = 0; PREFIX = ''; K_SYNT = ''; TYP = 'R';\n") +
        body + QStringLiteral("  SUSPEND;\nEND"));
    q.execute();
    // Firebird completes a CREATE PROCEDURE at commit, so the rules answer from here on.
    tr.commit();
}

} // namespace accounttest
