/*
 * Puts a statement test's input into the database and turns the computed result into strings that
 * a test can compare. SetUp() sets the session globals and makes March of the clock's current year
 * active; a test then writes ledger balances, definition rows and account lists with direct
 * inserts, runs a computation, and reads BILRAWYN back. Periods are built from year() and
 * yearBefore(), so expectations have to be built the same way instead of naming a fixed year. A
 * year's balance table has to exist before balance() writes to it, which ensureBalances() takes
 * care of.
 */
#include "tests/statements/StatementFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <cmath>

namespace statementtest {

QString year() {
    return QString::number(QDate::currentDate().year());
}

QString yearBefore() {
    return QString::number(QDate::currentDate().year() - 1);
}

// Pads the month to two digits, so "2025" and 3 give "2025.03". That is seven characters, the full
// width of ROKMC in the balance table.
QString period(const QString& y, int month) {
    return y + u'.' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString amount(double v) {
    // Rounding comes before the zero test because a small negative rounds to minus zero: -0.004
    // becomes -0.0, which equals 0.0 and is replaced, so the text is "0.00" and not "-0.00".
    const double r = std::round(v * 100.0) / 100.0;
    return QString::number(r == 0.0 ? 0.0 : r, 'f', 2);
}

void StatementTest::SetUp() {
    DbTest::SetUp();
    core::g().IsAdministrator = true;
    core::g().UserId = 3;
    core::g().SessionNumber = 11;
    activate(3);
}

void StatementTest::activate(int month) {
    core::g().ActiveYear = year();
    // The month comes first here and has no separator, giving "032025" where period() gives
    // "2025.03"; the two forms are not interchangeable. Both globals take the calendar year, so a
    // test with a different fiscal year has to set them itself.
    core::g().ActiveMonth = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + year();
}

void StatementTest::ensureBalances(const QString& y) {
    fb::Database& db = dm().IBDatabaseZORV();
    // The year is part of the table name. A table that already exists is left as it is, with its
    // rows, since CREATE TABLE would fail on it.
    if (fb::Catalogue(db).table(QStringLiteral("FKMIES") + y)) return;
    exec(QStringLiteral("CREATE TABLE FKMIES%1 (KONTO VARCHAR(25) NOT NULL, ROKMC VARCHAR(7) NOT NULL, "
                        "KWOTA_WN0 DOUBLE PRECISION, KWOTA_MA0 DOUBLE PRECISION, KWOTA_WN DOUBLE PRECISION, "
                        "KWOTA_MA DOUBLE PRECISION, NAZWA VARCHAR(50), K_SYNT VARCHAR(25), TYP VARCHAR(1), "
                        "PRIMARY KEY (KONTO, ROKMC))")
             .arg(y));
}

// The year picks the table and p fills ROKMC, and the two may differ: a fiscal year's table can
// hold a period of the next calendar year. In a table made by ensureBalances() an account can have
// one row per period, because both columns form the primary key.
void StatementTest::balance(const QString& y, const QString& account, const QString& p, double wn0,
                            double ma0, double wn, double ma) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO FKMIES") + y +
                    QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) "
                                   "VALUES (:K, :R, :WN0, :MA0, :WN, :MA, 'B')"),
                {{QStringLiteral("K"), account},
                 {QStringLiteral("R"), p},
                 {QStringLiteral("WN0"), wn0},
                 {QStringLiteral("MA0"), ma0},
                 {QStringLiteral("WN"), wn},
                 {QStringLiteral("MA"), ma}});
}

// The row is inserted as printed (DRUK 1), neither bold nor shaded, with the description "Wiersz
// 3" for LP 3. A test that needs other flags updates DEFBILRA after this call.
int StatementTest::row(const QString& type, int column, int lp, const QString& formula, const QString& side,
                       int rowType, int takeWhen, int multiplier, const QString& id) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::execute(
        db,
        QStringLiteral("INSERT INTO DEFBILRA (TYPRAP, KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, MNOZNIK, "
                       "TYPWIERSZA, BRAC0, DRUK, BOLD, CIEN, KWOTA1, KWOTA2, TEMP_KLUCZ, WERSJA) VALUES "
                       "(:T, :K, :L, :ID, :OPIS, :F, :S, :M, :TW, :B, 1, 0, 0, 0, 0, 0, '')"),
        {{QStringLiteral("T"), type},
         {QStringLiteral("K"), column},
         {QStringLiteral("L"), lp},
         {QStringLiteral("ID"), id},
         {QStringLiteral("OPIS"), QStringLiteral("Wiersz %1").arg(lp)},
         {QStringLiteral("F"), formula},
         {QStringLiteral("S"), side},
         {QStringLiteral("M"), multiplier},
         {QStringLiteral("TW"), rowType},
         {QStringLiteral("B"), takeWhen}});
    // The insert does not supply KLUCZ, so it is read back. MAX picks the highest key if several
    // rows share type, column and LP, and an aggregate yields one row even without a match, so the
    // result can be dereferenced.
    const auto key =
        fb::readRow(db,
                    QStringLiteral("SELECT MAX(KLUCZ) FROM DEFBILRA WHERE TYPRAP = :T AND KOLUMNA = :K "
                                   "AND LP = :L"),
                    {{QStringLiteral("T"), type}, {QStringLiteral("K"), column}, {QStringLiteral("L"), lp}});
    return static_cast<int>(key->at(0).toInt());
}

// The entry names its definition row by type, column and LP, not by the key that row() returns, so
// the three values have to agree with those given to row().
void StatementTest::account(const QString& type, int column, int lp, const QString& konto,
                            const QString& side, int multiplier) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO KBILRA (TYPRAP, KOLUMNA, LP, KONTO, STRONA, MNOZNIK) "
                               "VALUES (:T, :K, :L, :KONTO, :S, :M)"),
                {{QStringLiteral("T"), type},
                 {QStringLiteral("K"), column},
                 {QStringLiteral("L"), lp},
                 {QStringLiteral("KONTO"), konto},
                 {QStringLiteral("S"), side},
                 {QStringLiteral("M"), multiplier}});
}

// The column number becomes part of the field names: 2 reads KWOTA2_1 and KWOTA2_2. The report
// number has to match both ROKMC and NRRAP.
QString StatementTest::stored(const QString& type, const QString& report, int lp, int column) {
    const auto r =
        fb::readRow(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT KWOTA%1_1, KWOTA%1_2 FROM BILRAWYN WHERE TYPRAP = :T AND "
                                   "ROKMC = :R AND NRRAP = :R AND LP = :L")
                        .arg(column),
                    {{QStringLiteral("T"), type}, {QStringLiteral("R"), report}, {QStringLiteral("L"), lp}});
    // A missing row stays distinguishable from a stored row of zeros, which reads "0.00|0.00".
    if (!r) return QStringLiteral("none");
    return amount(r->at(0).toDouble()) + u'|' + amount(r->at(1).toDouble());
}

QStringList StatementTest::storedRows(const QString& type, const QString& report) {
    QStringList out;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        // The query is local to the callback, so it is destroyed before inOwnTransaction() gets
        // control back.
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral(
            "SELECT LP, KWOTA1_1, KWOTA1_2, KWOTA2_1, KWOTA2_2 FROM BILRAWYN WHERE TYPRAP = :T "
            "AND ROKMC = :R AND NRRAP = :R ORDER BY LP"));
        q.setParam(QStringLiteral("T"), type);
        q.setParam(QStringLiteral("R"), report);
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).toString() + u'|' + amount(q.field(1).toDouble()) + u'|' +
                       amount(q.field(2).toDouble()) + u'|' + amount(q.field(3).toDouble()) + u'|' +
                       amount(q.field(4).toDouble());
    });
    return out;
}

namespace {

// The rows of a select of one type, each as its trimmed fields joined by "|".
QStringList rowsOf(fb::Database& db, const QString& sql, const QString& type) {
    QStringList out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        // The parameter is set unconditionally, so a select passed in here has to contain :T.
        q.setParam(QStringLiteral("T"), type);
        for (q.open(); !q.eof(); q.next()) {
            QStringList f;
            for (int i = 0; i < q.fieldCount(); ++i)
                f << q.field(i).toString().trimmed();
            out << f.join(u'|');
        }
    });
    return out;
}

} // namespace

QStringList StatementTest::definitionRows(const QString& type) {
    return rowsOf(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, MNOZNIK, E_SPR, TXT_PROC FROM "
                       "DEFBILRA WHERE TYPRAP = :T ORDER BY KOLUMNA, LP"),
        type);
}

// KONTO as the last sort key makes the order of several accounts under one LP independent of the
// order in which they were inserted.
QStringList StatementTest::accountRows(const QString& type) {
    return rowsOf(dm().IBDatabaseZORV(),
                  QStringLiteral("SELECT KOLUMNA, LP, KONTO, STRONA, MNOZNIK FROM KBILRA WHERE TYPRAP = :T "
                                 "ORDER BY KOLUMNA, LP, KONTO"),
                  type);
}

} // namespace statementtest
