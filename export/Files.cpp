/*
 * Supports writing under a temporary name and renaming at the end, and makes target folders;
 * failures return false, with a message if the caller passed a place for it.
 */
#include "export/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace dataexport {

// "/out/a.CSV" gives "/out/.a.CSV.part"; staying in the same folder keeps the rename within one
// file system.
QString PartName(const QString& target) {
    const QFileInfo fi(target);
    return fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part");
}

bool CommitPart(const QString& part, const QString& target, QString* error) {
    std::error_code ec;
    // With ec passed, a failed rename is reported there instead of thrown.
    std::filesystem::rename(std::filesystem::path(part.toStdString()),
                            std::filesystem::path(target.toStdString()), ec);
    if (!ec) return true;
    if (error)
        *error = QStringLiteral("Nie można zapisać pliku ") + target + QStringLiteral(": ") +
                 QString::fromStdString(ec.message());
    QFile::remove(part);
    return false;
}

bool MakeFolder(const QString& folder, QString* error) {
    const QFileInfo fi(folder);
    if (fi.isDir() || QDir().mkpath(folder)) return true;
    if (error) *error = QStringLiteral("Nie można utworzyć katalogu ") + folder;
    return false;
}

} // namespace dataexport
