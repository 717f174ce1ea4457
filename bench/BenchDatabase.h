#pragma once
// The benchmark programs' own working copy of a prepared database.

#include "core/db/dBazaFB.h"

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

} // namespace benchsupport
