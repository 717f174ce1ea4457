/*
 * Unpacks a zip archive into one flat folder and replaces a file with a newer copy of it.
 * Unpacking walks the archive twice through the same minizip handle: the first pass only judges
 * names, the second writes files, so a refused name leaves the folder untouched. File content goes
 * through QSaveFile, so a target keeps its old content until the new one is complete.
 */
#include "update/Archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/unzip.h>

namespace update {

namespace {

// Backslashes are turned first, so "..\x" is split like "../x". Parts are compared whole: "a/../b"
// is refused, "a..b" passes. A colon in second place catches drive names such as "C:x".
bool unsafeName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n.at(1) == QLatin1Char(':'))) return true;
    return n.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

QString entryName(unzFile zip, unz_file_info64& info) {
    // The array starts zeroed and minizip is told of one byte less than it holds, so even a name
    // that fills it ends in a zero.
    char name[1024] = {};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return {};
    // Names flagged as UTF-8 are taken as such; older archives write the DOS code page, Latin-1 is the safe
    // reading.
    return (info.flag & (1u << 11)) ? QString::fromUtf8(name) : QString::fromLatin1(name);
}

QDateTime entryDate(const unz_file_info64& info) {
    const tm_unz& d = info.tmu_date;
    // tm_mon counts from 0 and QDate from 1, so 0 becomes January. An impossible date gives an
    // invalid QDateTime, which extractCurrent then does not apply.
    return QDateTime(
        QDate(static_cast<int>(d.tm_year), static_cast<int>(d.tm_mon) + 1, static_cast<int>(d.tm_mday)),
        QTime(static_cast<int>(d.tm_hour), static_cast<int>(d.tm_min), static_cast<int>(d.tm_sec)));
}

bool extractCurrent(unzFile zip, const QString& target, const QDateTime& date) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[65536];
    int n = 0;
    while (ok && (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        ok = out.write(buffer, n) == n;
    // The read loop ends with n at 0 for an entry read to its end and below 0 for a read error.
    ok = ok && n == 0;
    // A failed CRC check is reported by the close of the entry.
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return false;
    // The date can be set only after the commit, when the new file stands under its final name.
    // ReadWrite opens it without emptying it.
    QFile written(target);
    if (date.isValid() && written.open(QIODevice::ReadWrite))
        written.setFileTime(date, QFileDevice::FileModificationTime);
    return true;
}

} // namespace

bool UnpackArchive(const QString& archive, const QString& folder, QString* error, QStringList* skipped) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip) return fail(QStringLiteral("Nie można otworzyć archiwum ") + archive);
    struct Closer {
        unzFile z;
        ~Closer() { unzClose(z); }
    } closer{zip};

    // Every name is checked before the first file is written.
    unz_file_info64 info;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        const QString name = entryName(zip, info);
        if (name.isEmpty() || unsafeName(name))
            return fail(QStringLiteral("Niedozwolona nazwa pliku w archiwum: ") + name);
    }
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("Nie można utworzyć folderu ") + folder);
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        QString name = entryName(zip, info);
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.endsWith(QLatin1Char('/'))) continue; // a folder entry
        // Only the last part of the name is used: "a/b/x.dat" is written as "x.dat", and a later
        // entry with the same last part replaces it.
        const QString base = name.section(QLatin1Char('/'), -1);
        if (base.isEmpty() || base == QStringLiteral(".")) continue;
        // A failed entry does not stop the loop or change the answer, so a caller that needs the
        // whole package must look at skipped.
        if (!extractCurrent(zip, dir + base, entryDate(info)) && skipped) *skipped << name;
    }
    return true;
}

bool ReplaceWhenNewer(const QString& source, const QString& target, QString* error) {
    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (!src.isFile()) {
        if (error) *error = QStringLiteral("Brak pliku ") + source;
        return false;
    }
    // Equal dates count as up to date. As the source's date is put on the target below, a repeated
    // call normally copies nothing.
    if (dst.exists() && dst.lastModified() >= src.lastModified()) return true;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(in.readAll()) != src.size() || !out.commit()) {
        if (error) *error = QStringLiteral("Nie można zapisać pliku ") + target;
        return false;
    }
    QFile written(target);
    written.setPermissions(src.permissions());
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace update
