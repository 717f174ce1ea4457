#pragma once
// A ledger of the current year with a given number of lines, for the
// benchmarks that read or write a company's history, built once per size
// under the test databases' folder (ledger<lines>-v2.fdb).
//
//   - 2,000 accounts, each with a monthly-balance row in January and June
//     (FKMIES, every fourth account of kind "R", the others "B");
//   - a tenth of the lines are January's opening lines (register 0), the rest
//     June's lines over registers 0 to 9;
//   - every tenth June line of registers 1 to 9 is an invoice: a REJZAK row of
//     its register and position and its settlement in ZAPLATY.
//
// The lines go in through their table's own triggers, one EXECUTE BLOCK of
// kBatch lines per transaction, on the embedded engine with forced writes
// off, a large page cache and the ledger's own indexes rebuilt once at the
// end; the copy gets forced writes and the engine's default cache back before
// it is put in place, so that what a benchmark measures on it is what a
// company's database does.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace benchsupport {

inline QString LedgerYear() {
    return QString::number(QDate::currentDate().year());
}
inline QString LedgerOpeningMonth() {
    return LedgerYear() + QStringLiteral(".01");
}
inline QString LedgerMonth() {
    return LedgerYear() + QStringLiteral(".06");
}
constexpr int kLedgerAccounts = 2000;

// The least any turnover statement does: the year's lines up to :P summed by
// account in one GROUP BY, each account's sums written as a row of the work
// table of station :PKOMP, emptied first (a block of two values, P and PKOMP).
inline QString OneGroupByWrittenBlock(const QString& ledgerTable) {
    return QStringLiteral("EXECUTE BLOCK (P VARCHAR(7) = ?, PKOMP INTEGER = ?) AS\n"
                          "DECLARE KONTO VARCHAR(20); DECLARE W NUMERIC(16,4); DECLARE M NUMERIC(16,4);\n"
                          "DECLARE K INTEGER = 1;\n"
                          "BEGIN\n"
                          "  DELETE FROM TEMP_WYDRFK1 WHERE KOMPUTER = :PKOMP;\n"
                          "  FOR SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") +
           ledgerTable +
           QStringLiteral(" WHERE ROKMC <= :P AND TYP_FK = '1' GROUP BY KONTO INTO :KONTO, :W, :M DO\n"
                          "  BEGIN\n"
                          "    K = K + 1;\n"
                          "    INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KLUCZYK, KONTO, KWOTA_WN, KWOTA_MA)\n"
                          "      VALUES (:PKOMP, :K, :KONTO, :W, :M);\n"
                          "  END\n"
                          "END");
}

namespace detail {

constexpr int kBatch = 100000;
// 65,536 pages of 4 KiB (256 MiB): the ledger's indexes at a million lines fit in it.
constexpr int kFillPageBuffers = 65536;

inline fb::ConnectParams sysdba() {
    return fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()};
}

// One property of the database's header through the services manager of the
// embedded engine (no attachment of this process may hold the file).
inline void setProperty(const QString& path, const QStringList& property) {
    QProcess svc;
    svc.setStandardOutputFile(QProcess::nullDevice());
    svc.start(QStringLiteral("fbsvcmgr"),
              QStringList{QStringLiteral("service_mgr"), QStringLiteral("user"), QStringLiteral("SYSDBA"),
                          QStringLiteral("action_properties"), QStringLiteral("dbname"), path} +
                  property);
    if (!svc.waitForFinished(120000) || svc.exitCode() != 0)
        throw std::runtime_error(("fbsvcmgr failed: " + svc.readAllStandardError()).toStdString());
}

// Forced writes and the page cache kept in the header (0: the engine's
// default); both take effect from the next attachment.
inline void setHeader(const QString& path, bool forcedWrites, int pageBuffers) {
    setProperty(path, {QStringLiteral("prp_write_mode"),
                       forcedWrites ? QStringLiteral("prp_wm_sync") : QStringLiteral("prp_wm_async")});
    setProperty(path, {QStringLiteral("prp_page_buffers"), QString::number(pageBuffers)});
}

// Lines [first, first + count) of a ledger whose first `opening` lines are
// opening lines; the accounts and their balances come with the first batch.
inline QString fillBlock(const QString& year) {
    return QStringLiteral(
               "EXECUTE BLOCK (PFIRST INTEGER = ?, PCOUNT INTEGER = ?, POPEN INTEGER = ?, PNK INTEGER = ?, "
               "P1 VARCHAR(7) = ?, P6 VARCHAR(7) = ?, PD1 DATE = ?, PD6 DATE = ?) AS\n"
               "DECLARE I INTEGER; DECLARE A INTEGER; DECLARE R INTEGER; DECLARE K VARCHAR(20);\n"
               "DECLARE F VARCHAR(33); DECLARE KW NUMERIC(15,2);\n"
               "BEGIN\n"
               "  IF (PFIRST = 0) THEN BEGIN\n"
               "    I = 0;\n"
               "    WHILE (I < PNK) DO BEGIN\n"
               "      K = '2' || LPAD(MOD(I, 9), 2, '0') || '-' || LPAD(I, 5, '0');\n"
               "      INSERT INTO FKMIES%1 (KONTO, ROKMC, NAZWA, TYP) VALUES (:K, :P1, 'Konto ' || :K,\n"
               "        IIF(MOD(:I, 4) = 0, 'R', 'B'));\n"
               "      INSERT INTO FKMIES%1 (KONTO, ROKMC, NAZWA, TYP) VALUES (:K, :P6, 'Konto ' || :K,\n"
               "        IIF(MOD(:I, 4) = 0, 'R', 'B'));\n"
               "      I = I + 1;\n"
               "    END\n"
               "  END\n"
               "  I = PFIRST;\n"
               "  WHILE (I < PFIRST + PCOUNT) DO BEGIN\n"
               "    A = MOD(I, PNK);\n"
               "    K = '2' || LPAD(MOD(A, 9), 2, '0') || '-' || LPAD(A, 5, '0');\n"
               "    R = IIF(I < POPEN, 0, MOD(I, 10));\n"
               "    KW = MOD(I, 97) + 0.25;\n"
               "    F = NULL;\n"
               "    IF (R > 0 AND MOD(I / 10, 10) = 0) THEN F = 'FV/' || I;\n"
               "    INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, DATA,\n"
               "      NR_PACZKI, NUMFAK)\n"
               "    VALUES (0, IIF(:I < :POPEN, :P1, :P6), :R, :I, :K, :KW, MOD(:I, 89) + 0.5, '1',\n"
               "      IIF(:I < :POPEN, :PD1, :PD6), IIF(:F IS NULL, 0, :I), COALESCE(:F, ''));\n"
               "    IF (F IS NOT NULL) THEN BEGIN\n"
               "      INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, DATA_FAKTURY, "
               "DATA_WPLYWU,\n"
               "        TERM_ZAPL, WARTOSC, NETTO, PODATEK)\n"
               "      VALUES (:I, :P6, :R, :I, 0, :F, :PD6, :PD6, :PD6 + 14, :KW * 1.23, :KW, :KW * 0.23);\n"
               "      INSERT INTO ZAPLATY (KLUCZ, ROKMC, NR_PACZKI, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
               "TERM_ZAPL,\n"
               "        WARTOSC, ZAPLATA, WSK_ARCH)\n"
               "      VALUES (0, :P6, :I, :R, 0, 1, :F, :PD6, :PD6 + 14, :KW * 1.23, 0, 0);\n"
               "    END\n"
               "    I = I + 1;\n"
               "  END\n"
               "END")
        .arg(year);
}

// One batch of a ledger of `lines` lines, in a transaction of its own.
inline void fillBatch(fb::Database& db, int first, int count, int lines) {
    const int year = LedgerYear().toInt();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setParamCheck(false);
        q.setSql(fillBlock(LedgerYear()));
        q.setParam(0, fb::Value(first));
        q.setParam(1, fb::Value(count));
        q.setParam(2, fb::Value(lines / 10));
        q.setParam(3, fb::Value(kLedgerAccounts));
        q.setParam(4, fb::Value(LedgerOpeningMonth()));
        q.setParam(5, fb::Value(LedgerMonth()));
        q.setParam(6, fb::Value(QDate(year, 1, 2)));
        q.setParam(7, fb::Value(QDate(year, 6, 15)));
        q.execute();
    });
}

// The ledger's indexes that no constraint owns: switched off while the lines
// go in and rebuilt once at the end, which sorts instead of inserting a
// million keys one by one into each.
inline QStringList ledgerIndexes(fb::Database& db) {
    QStringList names;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = :T "
                           "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                           "RDB$RELATION_CONSTRAINTS C "
                           "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
        q.setParam(QStringLiteral("T"), QStringLiteral("FK_") + LedgerYear());
        for (q.open(); !q.eof(); q.next())
            names << q.field(0).toString();
    });
    return names;
}

inline void switchIndexes(fb::Database& db, const QStringList& names, bool active) {
    for (const QString& n : names)
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("ALTER INDEX \"") + n + QStringLiteral("\" ") +
                            (active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
        });
}

inline void fill(const QString& path, int lines) {
    setHeader(path, false, kFillPageBuffers);
    {
        fb::Database db;
        db.attach(path, sysdba());
        const QStringList indexes = ledgerIndexes(db);
        switchIndexes(db, indexes, false);
        for (int first = 0; first < lines; first += kBatch)
            fillBatch(db, first, std::min(kBatch, lines - first), lines);
        switchIndexes(db, indexes, true);
        db.detach();
    }
    setHeader(path, true, 0);
}

template <int Lines> void build(const QString& path) {
    const QString filling = path + QStringLiteral(".filling");
    QFile::remove(filling);
    testsupport::buildFromTemplate(filling, [](core::TdmBazaFB&) {});
    fill(filling, Lines);
    if (!QFile::rename(filling, path)) throw std::runtime_error("the ledger could not be moved in place");
}

} // namespace detail

// The database with a ledger of Lines lines, built on first use.
template <int Lines> QString LedgerDatabase() {
    return testsupport::databaseBuiltOnce(QStringLiteral("ledger%1-v2.fdb").arg(Lines), detail::build<Lines>);
}

// The same for the sizes the benchmarks run at: 10,000, 100,000 and 1,000,000 lines.
inline QString LedgerDatabase(int lines) {
    switch (lines) {
    case 10000:
        return LedgerDatabase<10000>();
    case 100000:
        return LedgerDatabase<100000>();
    case 1000000:
        return LedgerDatabase<1000000>();
    default:
        throw std::invalid_argument("no ledger of that size");
    }
}

// A copy of the template at path, prepared on its connection and filled in
// one transaction of the embedded engine with forced writes off and a large
// page cache; forced writes and the engine's default cache come back before
// the copy is put in place.
inline void BuildFilledCopy(const QString& path, const std::function<void(core::TdmBazaFB&)>& prepare,
                            const std::function<void(fb::Database&, fb::Transaction&)>& fill) {
    const QString filling = path + QStringLiteral(".filling");
    QFile::remove(filling);
    testsupport::buildFromTemplate(filling, prepare);
    detail::setHeader(filling, false, detail::kFillPageBuffers);
    {
        fb::Database db;
        db.attach(filling, detail::sysdba());
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) { fill(db, tr); });
        db.detach();
    }
    detail::setHeader(filling, true, 0);
    if (!QFile::rename(filling, path))
        throw std::runtime_error("the filled copy could not be moved in place");
}

} // namespace benchsupport
