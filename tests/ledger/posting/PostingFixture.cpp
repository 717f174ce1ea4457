/*
 * Puts rows into the working database with plain INSERTs and reads them back as strings, so a test
 * can state its input and outcome without using the code it checks. add() binds its values as
 * parameters in a transaction of its own, while the other writers splice their arguments into SQL
 * for exec(), so a quote inside a name would break their statement. Reading goes through rows(),
 * on which marks() and rowMark() are built.
 */
#include "tests/ledger/posting/PostingFixture.h"

#include "core/db/dBazaFB.h"
#include "tests/support/DataTestSupport.h"

namespace ledgertest {

void PostingTest::SetUp() {
    LedgerTest::SetUp();
}

void PostingTest::add(const Line& l) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(
        QStringLiteral("INSERT INTO FK_") + year() +
        QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA, "
                       "NR_PACZKI, KSIEGOWANE, RODZ_REK) VALUES (0, :ROKMC, :REJ, :LP, :KONTO, :WN, :MA, "
                       ":TYP, :DOC, :DATA, :PACZKA, :KS, 0)"));
    q.setParam(QStringLiteral("ROKMC"), l.period);
    q.setParam(QStringLiteral("REJ"), l.reg);
    q.setParam(QStringLiteral("LP"), l.position);
    q.setParam(QStringLiteral("KONTO"), l.account);
    q.setParam(QStringLiteral("WN"), core::Money::fromCents(l.debit));
    q.setParam(QStringLiteral("MA"), core::Money::fromCents(l.credit));
    q.setParam(QStringLiteral("TYP"), l.typFk);
    // A null QString is stored as NULL, the document without a number; an empty but non-null
    // string would be stored as text.
    q.setParam(QStringLiteral("DOC"), l.document.isNull() ? fb::Value() : fb::Value(l.document));
    // Periods look like "YYYY.MM". The thirteenth has no calendar month and is dated in December,
    // and 28 is a day that exists in each month.
    const int m = qMin(12, l.period.mid(5, 2).toInt());
    q.setParam(QStringLiteral("DATA"), QDate(l.period.left(4).toInt(), m, qMin(l.day, 28)));
    q.setParam(QStringLiteral("PACZKA"), l.package);
    q.setParam(QStringLiteral("KS"), l.mark.isEmpty() ? fb::Value() : fb::Value(l.mark));
    q.execute();
    // Committed at once, so the transactions that the tested code opens can see the line.
    tr.commit();
}

void PostingTest::addRegister(int reg, const QString& type, const QString& name) {
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (%1, '%2', '%3')")
             .arg(reg)
             .arg(name, type));
}

void PostingTest::addRow(const QString& table, const QString& period, int reg, int package, int position) {
    // KSIEGOWANE is not given, so rowMark() shows "-" until a run marks the row.
    exec(QStringLiteral("INSERT INTO %1 (ROKMC, REJ, NR_PACZKI, LP_REJ) VALUES ('%2', %3, %4, %5)")
             .arg(table, period)
             .arg(reg)
             .arg(package)
             .arg(position));
}

void PostingTest::addBalanceRow(const QString& account, const QString& period, const QString& type) {
    exec(QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, TYP) VALUES ('%2', '%3', '%4')")
             .arg(year(), account, period, type));
}

QStringList PostingTest::marks(int reg, const QString& period) {
    // NULL and blank marks both come out as "-", so tests need not tell them apart.
    return rows(
        QStringLiteral("SELECT NR_DOWODU, KONTO, COALESCE(NULLIF(TRIM(KSIEGOWANE), ''), '-') FROM FK_") +
        year() +
        QStringLiteral(" WHERE REJ = %1 AND ROKMC = '%2' ORDER BY DATA, NR_DOWODU, KONTO")
            .arg(reg)
            .arg(period));
}

QStringList PostingTest::rows(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

QString PostingTest::rowMark(const QString& table, int package) {
    return rows(QStringLiteral(
                    "SELECT COALESCE(NULLIF(TRIM(KSIEGOWANE), ''), '-') FROM %1 WHERE NR_PACZKI = %2")
                    .arg(table)
                    .arg(package))
        .value(0);
}

} // namespace ledgertest
