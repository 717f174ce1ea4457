/*
 * Prepares the database and the globals that the writer tests run on. A template file is built
 * once, by copying the base template, adding the server procedures it lacks and renaming the
 * result into place; later calls just return its path. SetUp then fixes the active period at March
 * of the current year and registers a TdmZapis globally until TearDown. The helpers insert ledger
 * rows and read monthly balances, each in a transaction of its own that is committed before it
 * returns.
 */
#include "tests/writer/WriterFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace writertest {

namespace {

// Server procedures the writer calls; created here only when the database lacks them.
QStringList procedureScripts(const QString& y) {
    // A flat list of pairs, name then script, which addMissingProcedures walks two at a time.
    // P_DANEOKONCIE stands before the P_AKTUFKMIES script because the latter selects from it and
    // would not compile without it. In P_AKTUFKMIES, PROBR 0 writes the KWOTA_WN0 and KWOTA_MA0
    // pair and PROBR 1 the KWOTA_WN and KWOTA_MA pair; PDODAJ 1 adds to an existing row and 0
    // overwrites it, so 10 followed by 5 gives 15 or 5. P_LICZNIKDOK returns 1 for a new key and
    // one more on each later call.
    return {
        QStringLiteral("P_LICZNIKDOK"),
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_LICZNIKDOK (PROK INTEGER, PNAZWA VARCHAR(15), PRDOK VARCHAR(5), PREJ INTEGER,\n"
            "  PMAG VARCHAR(3), PMC INTEGER, PDATA DATE, PTYP VARCHAR(3), PTYPLICZ CHAR(1)) RETURNS (LICZNIK INTEGER) AS\n"
            "DECLARE VARIABLE N VARCHAR(15);\n"
            "BEGIN\n"
            "  N = NULL; LICZNIK = NULL;\n"
            "  SELECT FIRST 1 NAZWA, LICZNIK FROM LICZNIKDOK WHERE ROK=:PROK AND NAZWA=:PNAZWA AND RDOK=:PRDOK\n"
            "    AND REJ=:PREJ AND MAG=:PMAG INTO :N, :LICZNIK;\n"
            "  IF (N IS NULL) THEN BEGIN\n"
            "    INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)\n"
            "      VALUES (:PROK, :PNAZWA, :PRDOK, :PREJ, :PMAG, :PMC, :PDATA, 1, :PTYP, :PTYPLICZ);\n"
            "    LICZNIK = 1;\n"
            "  END ELSE BEGIN\n"
            "    LICZNIK = COALESCE(LICZNIK, 0) + 1;\n"
            "    UPDATE LICZNIKDOK SET LICZNIK=:LICZNIK WHERE ROK=:PROK AND NAZWA=:PNAZWA AND RDOK=:PRDOK\n"
            "      AND REJ=:PREJ AND MAG=:PMAG;\n"
            "  END\n"
            "END"),
        QStringLiteral("P_DANEOKONCIE"),
        QStringLiteral("CREATE OR ALTER PROCEDURE P_DANEOKONCIE (PKONTO VARCHAR(20)) RETURNS (JEST INTEGER,\n"
                       "  NAZWA VARCHAR(50), TYP VARCHAR(1), K_SYNT VARCHAR(20), KOD INTEGER, SZER INTEGER) AS\n"
                       "BEGIN\n"
                       "  JEST = 0; NAZWA = ''; TYP = ''; K_SYNT = ''; KOD = 0; SZER = 0;\n"
                       "  SUSPEND;\n"
                       "END"),
        QStringLiteral("P_AKTUFKMIES") + y,
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_AKTUFKMIES%1 (PKONTO VARCHAR(20), PROKMC VARCHAR(7), PROBR INTEGER,\n"
            "  PWN NUMERIC(12,2), PMA NUMERIC(12,2), PDODAJ INTEGER) AS\n"
            "DECLARE VARIABLE NAZWA VARCHAR(50);\n"
            "DECLARE VARIABLE KSYNT VARCHAR(20);\n"
            "DECLARE VARIABLE TYP VARCHAR(1);\n"
            "DECLARE VARIABLE JEST INTEGER;\n"
            "BEGIN\n"
            "  IF (PROBR NOT IN (0, 1)) THEN EXIT;\n"
            "  IF (EXISTS(SELECT 1 FROM FKMIES%1 WHERE KONTO=:PKONTO AND ROKMC=:PROKMC)) THEN BEGIN\n"
            "    IF (PDODAJ = 0 AND PROBR = 0) THEN\n"
            "      UPDATE FKMIES%1 SET KWOTA_WN0=:PWN, KWOTA_MA0=:PMA WHERE KONTO=:PKONTO AND ROKMC=:PROKMC;\n"
            "    IF (PDODAJ = 0 AND PROBR = 1) THEN\n"
            "      UPDATE FKMIES%1 SET KWOTA_WN=:PWN, KWOTA_MA=:PMA WHERE KONTO=:PKONTO AND ROKMC=:PROKMC;\n"
            "    IF (PDODAJ = 1 AND PROBR = 0) THEN\n"
            "      UPDATE FKMIES%1 SET KWOTA_WN0=KWOTA_WN0+:PWN, KWOTA_MA0=KWOTA_MA0+:PMA\n"
            "        WHERE KONTO=:PKONTO AND ROKMC=:PROKMC;\n"
            "    IF (PDODAJ = 1 AND PROBR = 1) THEN\n"
            "      UPDATE FKMIES%1 SET KWOTA_WN=KWOTA_WN+:PWN, KWOTA_MA=KWOTA_MA+:PMA\n"
            "        WHERE KONTO=:PKONTO AND ROKMC=:PROKMC;\n"
            "    EXIT;\n"
            "  END\n"
            "  JEST = 0;\n"
            "  SELECT FIRST 1 NAZWA, K_SYNT, RO_KONTA, 1 FROM KONTA%1 WHERE TRIM(TRAILING FROM KONTO)=TRIM(TRAILING FROM "
            ":PKONTO)\n"
            "    INTO :NAZWA, :KSYNT, :TYP, :JEST;\n"
            "  IF (JEST = 0) THEN BEGIN\n"
            "    SELECT FIRST 1 JEST, NAZWA, TYP, K_SYNT FROM P_DANEOKONCIE(TRIM(TRAILING FROM :PKONTO))\n"
            "      INTO :JEST, :NAZWA, :TYP, :KSYNT;\n"
            "    IF (COALESCE(JEST, 0) = 0) THEN BEGIN\n"
            "      KSYNT = SUBSTRING(PKONTO FROM 1 FOR 3); TYP = 'B'; NAZWA = '';\n"
            "    END\n"
            "  END\n"
            "  IF (PROBR = 0) THEN\n"
            "    INSERT INTO FKMIES%1 (KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP)\n"
            "      VALUES (:PKONTO, :NAZWA, :PROKMC, :PWN, :PMA, 0, 0, :KSYNT, :TYP);\n"
            "  ELSE\n"
            "    INSERT INTO FKMIES%1 (KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP)\n"
            "      VALUES (:PKONTO, :NAZWA, :PROKMC, 0, 0, :PWN, :PMA, :KSYNT, :TYP);\n"
            "END")
            .arg(y),
    };
}

// Each procedure gets its own transaction, committed before the next begins, because Firebird
// carries out DDL at commit and a later script may use an earlier procedure.
void addMissingProcedures(const QString& path) {
    fb::Database db;
    db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    const QStringList scripts = procedureScripts(year());
    for (int i = 0; i + 1 < scripts.size(); i += 2) {
        fb::Transaction tr(db);
        tr.start();
        fb::Query exists(db, tr);
        // Firebird stores unquoted names in upper case, so the names in the list must be upper
        // case to be found.
        exists.setSql(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=:P"));
        exists.setParam(QStringLiteral("P"), scripts[i]);
        exists.open();
        const bool present = !exists.eof();
        exists.close();
        exists.unprepare();
        if (!present) {
            fb::Query create(db, tr);
            // The procedure bodies are full of :NAME variables, which have to reach the server as
            // written instead of being taken for query parameters.
            create.setParamCheck(false);
            create.setSql(scripts[i + 1]);
            create.execute();
            create.unprepare();
        }
        tr.commit();
    }
    // The version row every working database has from its first start.
    fb::Transaction tr(db);
    tr.start();
    fb::Query version(db, tr);
    // Matching on LP keeps this to a single row: an existing row 1 is updated, not duplicated.
    version.setSql(QStringLiteral("UPDATE OR INSERT INTO WERSJA (LP, WERSJABAZY, DATA) VALUES (1, 'test', CURRENT_DATE) "
                                  "MATCHING (LP)"));
    version.execute();
    version.unprepare();
    tr.commit();
    // The caller renames the file next, so the connection has to be closed by then.
    db.detach();
}

} // namespace

// Besides the active period, this is the suffix of the yearly tables such as FK_, FKMIES and
// KONTA.
QString year() { return QString::number(QDate::currentDate().year()); }

QString WriterTest::templatePath() { return writerTemplate(); }

// Returns the path of the finished template, building it on first use. Test processes may get here
// at the same time, so the file is looked for both before and after taking the lock. Throws when
// the lock, the copy or the final rename fails.
QString writerTemplate() {
    const QString path = QStringLiteral(ZORV_TEST_DB_DIR) + QStringLiteral("/writer.fdb");
    // No lock is needed here: the file gets this name only through the rename at the end, so if it
    // exists it is complete.
    if (QFile::exists(path)) return path;
    const QString base = testsupport::templateDatabase();
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero switches off the age limit, so a slow build in another process does not lose its lock
    // after QLockFile's default of 30 seconds.
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("writer template lock");
    // Another process may have finished the template while this one waited for the lock.
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    // An interrupted build can leave this file behind, and QFile::copy refuses to overwrite an
    // existing one.
    QFile::remove(building);
    if (!QFile::copy(base, building)) throw std::runtime_error("writer template copy");
    // The copy takes over the permissions of the base file, which may be read-only, and the
    // procedures still have to be written into it.
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    addMissingProcedures(building);
    // Comes last, so that a build that fails halfway never appears under the final name.
    if (!QFile::rename(building, path)) throw std::runtime_error("writer template rename");
    return path;
}

void WriterTest::SetUp() {
    DbTest::SetUp();
    // Month first, for example "032024", whereas ROKMC columns hold "2024.03".
    core::g().ActiveMonth = QStringLiteral("03") + year();
    core::g().ActiveYear = year();
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    // The global gets a bare pointer; zapis_ remains the owner, so TearDown has to clear the
    // global.
    core::setDmZapis(zapis_.get());
}

// The global pointer is cleared before its object is destroyed, so it never dangles, and the base
// comes last because the object was built on its database.
void WriterTest::TearDown() {
    core::setDmZapis(nullptr);
    zapis_.reset();
    DbTest::TearDown();
}

// Stores one posting in this year's FK_ table, whatever year the period names. Amounts come in
// cents: 12345 is stored as 123.45. LP_REJ is 1 for every line, and FKMIES is not written here.
void WriterTest::addLedgerLine(const QString& period, int reg, const QString& account, qint64 debitCents,
                               qint64 creditCents, const QString& document) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("INSERT INTO FK_") + year() +
             QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA) "
                            "VALUES (0, :ROKMC, :REJ, 1, :KONTO, :WN, :MA, '1', :DOC, :DATA)"));
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), reg);
    q.setParam(QStringLiteral("KONTO"), account);
    q.setParam(QStringLiteral("WN"), core::Money::fromCents(debitCents));
    q.setParam(QStringLiteral("MA"), core::Money::fromCents(creditCents));
    q.setParam(QStringLiteral("DOC"), document);
    // Dates the line on the 10th of its period: "2024.03" gives 10 March 2024, with characters 0
    // to 3 as the year and 5 to 6 as the month.
    q.setParam(QStringLiteral("DATA"), QDate(period.left(4).toInt(), period.mid(5, 2).toInt(), 10));
    q.execute();
    q.unprepare();
    tr.commit();
}

// Gives KWOTA_WN0, KWOTA_MA0, KWOTA_WN and KWOTA_MA in cents, in that order. An empty vector means
// there is no row, which a test can tell apart from a row of four zeros.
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
    if (!q.eof())
        for (int i = 0; i < 4; ++i) r.push_back(q.field(i).toMoney().cents());
    q.close();
    q.unprepare();
    tr.commit();
    return r;
}

// Turns each balance row of the period into one text, account|four amounts|K_SYNT|TYP, so a test
// can compare a whole month with a list of strings.
QStringList WriterTest::balanceRows(const QString& period) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT KONTO, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP FROM FKMIES") +
             year() + QStringLiteral(" WHERE ROKMC=:P"));
    q.setParam(QStringLiteral("P"), period);
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList cells{q.field(0).toString().trimmed()};
        for (int i = 1; i < 5; ++i) cells << q.field(i).toMoney().toString();
        cells << q.field(5).toString().trimmed() << q.field(6).toString().trimmed();
        rows << cells.join(u'|');
    }
    q.close();
    q.unprepare();
    tr.commit();
    // The query has no ORDER BY, so sorting the texts is what gives the list a fixed order.
    rows.sort();
    return rows;
}

} // namespace writertest
