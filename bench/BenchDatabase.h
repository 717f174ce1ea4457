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

} // namespace benchsupport
