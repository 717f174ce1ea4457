/*
 * Prepares the database that the writer tests start from, and gives them helpers to post ledger
 * lines and read monthly balances. The writer template is built once, under a lock file, from the
 * general template and then reused while its file exists. Each test's set-up publishes a writer
 * object on the main connection through a global pointer, which the tear-down withdraws. The
 * helpers work in short transactions of their own on that connection, so a posted line is
 * committed before a balance is read.
 */
#include "tests/support/writer/WriterFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace writertest {

namespace {

// The version row every working database has from its first start.
void addVersionRow(const QString& path) {
    fb::Database db;
    db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    fb::Transaction tr(db);
    tr.start();
    fb::Query version(db, tr);
    // MATCHING (LP) makes this repeatable: a row with LP 1 is updated, not duplicated.
    version.setSql(
        QStringLiteral("UPDATE OR INSERT INTO WERSJA (LP, WERSJABAZY, DATA) VALUES (1, 'test', CURRENT_DATE) "
                       "MATCHING (LP)"));
    version.execute();
    version.unprepare();
    tr.commit();
    db.detach();
}

} // namespace

// Becomes part of table names, so FK_ and FKMIES tables for the current calendar year must exist
// in the template.
QString year() {
    return QString::number(QDate::currentDate().year());
}

QString WriterTest::templatePath() {
    return writerTemplate();
}

QString writerTemplate() {
    const QString path = testsupport::testDatabaseFolder() + QStringLiteral("/writer.fdb");
    if (QFile::exists(path)) return path;
    const QString base = testsupport::templateDatabase();
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a slow build does not lose its lock to a waiting process.
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("writer template lock");
    // Another process may have finished the template while this one waited for the lock.
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted build has to go first.
    QFile::remove(building);
    if (!QFile::copy(base, building)) throw std::runtime_error("writer template copy");
    // The copy takes over the permissions of its source; the version row needs a writable file.
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    addVersionRow(building);
    // Renaming comes last, so a file under the final name is always complete and the unlocked
    // check at the top can rely on it.
    if (!QFile::rename(building, path)) throw std::runtime_error("writer template rename");
    return path;
}

void WriterTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveMonth = QStringLiteral("03") + year();
    core::g().ActiveYear = year();
    // The writer needs the main connection, so the base set-up has to run first.
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
}

void WriterTest::TearDown() {
    // Clears the global pointer before the object dies, so nothing can reach a destroyed writer
    // through it.
    core::setDmZapis(nullptr);
    zapis_.reset();
    DbTest::TearDown();
}

void WriterTest::addLedgerLine(const QString& period, int reg, const QString& account, qint64 debitCents,
                               qint64 creditCents, const QString& document) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(
        QStringLiteral("INSERT INTO FK_") + year() +
        QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA) "
                       "VALUES (0, :ROKMC, :REJ, 1, :KONTO, :WN, :MA, '1', :DOC, :DATA)"));
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), reg);
    q.setParam(QStringLiteral("KONTO"), account);
    q.setParam(QStringLiteral("WN"), core::Money::fromCents(debitCents));
    q.setParam(QStringLiteral("MA"), core::Money::fromCents(creditCents));
    q.setParam(QStringLiteral("DOC"), document);
    // The period carries the year in its first four characters and the month after one separator:
    // "2025-03" gives 10 March 2025.
    q.setParam(QStringLiteral("DATA"), QDate(period.left(4).toInt(), period.mid(5, 2).toInt(), 10));
    q.execute();
    q.unprepare();
    tr.commit();
}

std::vector<qint64> WriterTest::balance(const QString& account, const QString& period) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA FROM FKMIES") + year() +
             QStringLiteral(" WHERE KONTO=:K AND ROKMC=:P"));
    q.setParam(QStringLiteral("K"), account);
    q.setParam(QStringLiteral("P"), period);
    q.open();
    std::vector<qint64> r;
    // Only the first matching row is read; without one the vector stays empty, which differs from
    // four zeros.
    if (!q.eof())
        for (int i = 0; i < 4; ++i)
            r.push_back(q.field(i).toMoney().cents());
    q.close();
    q.unprepare();
    tr.commit();
    return r;
}

QStringList WriterTest::balanceRows(const QString& period) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(
        QStringLiteral("SELECT KONTO, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP FROM FKMIES") +
        year() + QStringLiteral(" WHERE ROKMC=:P"));
    q.setParam(QStringLiteral("P"), period);
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList cells{q.field(0).toString().trimmed()};
        for (int i = 1; i < 5; ++i)
            cells << q.field(i).toMoney().toString();
        cells << q.field(5).toString().trimmed() << q.field(6).toString().trimmed();
        rows << cells.join(u'|');
    }
    q.close();
    q.unprepare();
    tr.commit();
    // Sorting the finished text makes the order independent of how the database returns the rows.
    rows.sort();
    return rows;
}

} // namespace writertest
