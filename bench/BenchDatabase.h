#pragma once
// The benchmark programs' own working copy of a prepared database.

#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QString>
#include <stdexcept>

namespace benchsupport {

// Copies source to work (replacing an older copy), makes the copy writable
// for its owner only, registers dm as the program's database module and opens
// the copy with it. Throws when the copy cannot be made or opened, so a
// benchmark never measures an empty or missing database.
inline void OpenCopyOf(core::TdmBazaFB& dm, const QString& source, const QString& work) {
    QFile::remove(work);
    if (!QFile::copy(source, work)) throw std::runtime_error("database not copied");
    QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    core::setDmBazaFB(&dm);
    if (!dm.OpenDatabase(QString(), work, QString(), false)) throw std::runtime_error("copy did not open");
}

// Runs the block that fills a benchmark's tables, with its parameters NK
// (contractors), NR (rows) and Y (year), in a transaction of its own. The
// block's :NAME references are its own variables, so the parameter check is
// off.
inline void RunFillBlock(fb::Database& db, const QString& block, int contractors, int rows, int year) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setParamCheck(false);
        q.setSql(block);
        q.setParam(0, fb::Value(contractors));
        q.setParam(1, fb::Value(rows));
        q.setParam(2, fb::Value(year));
        q.execute();
    });
}

// Fills the monthly balances of a year with groups x perGroup accounts named
// "R" + group (three digits) + "-" + account (two digits), twelve months
// each, in the caller's transaction; amounts are the SQL expressions of
// KWOTA_WN0, KWOTA_MA0, KWOTA_WN and KWOTA_MA over R (group), K (account)
// and M (month), separated by commas.
inline void FillGroupedBalances(fb::Database& db, fb::Transaction& tr, const QString& year, int groups,
                                int perGroup, const QString& amounts) {
    fb::Query q(db, tr);
    q.setParamCheck(false);
    q.setSql(
        QStringLiteral("EXECUTE BLOCK (Y VARCHAR(4) = ?, ROWS_ INTEGER = ?, PER INTEGER = ?) AS\n"
                       "DECLARE VARIABLE R INTEGER; DECLARE VARIABLE K INTEGER; DECLARE VARIABLE M "
                       "INTEGER;\n"
                       "BEGIN\n  R = 0;\n  WHILE (R < ROWS_) DO BEGIN\n    K = 0;\n"
                       "    WHILE (K < PER) DO BEGIN\n      M = 1;\n      WHILE (M <= 12) DO BEGIN\n"
                       "        EXECUTE STATEMENT ('INSERT INTO FKMIES' || Y || ' (KONTO, ROKMC, "
                       "KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) VALUES (?, ?, ?, ?, ?, ?, ''B'')')"
                       " ('R' || LPAD(R, 3, '0') || '-' || LPAD(K, 2, '0'), Y || '.' || LPAD(M, 2, '0'), ") +
        amounts +
        QStringLiteral(");\n"
                       "        M = M + 1;\n      END\n      K = K + 1;\n    END\n    R = R + 1;\n"
                       "  END\nEND"));
    q.setParam(0, year);
    q.setParam(1, groups);
    q.setParam(2, perGroup);
    q.execute();
}

} // namespace benchsupport
