/*
 * Turns a shop's remote folder and one listed entry into a local file. The listing is cut to
 * entries for the window, and the chosen entry passes through the name check and the local folder
 * checks before the server is contacted. Each refusal returns early with its own kind, so
 * localPath is filled only after a complete download.
 */
#include "trade/shopimport/ShopFtp.h"

#include "core/helpers/PathMapping.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace trade::shopimport {

QStringList FtpFolders(const QString& folder) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return folder.split(separators, Qt::SkipEmptyParts);
}

QStringList FtpListingEntries(QStringList lines) {
    lines.sort();
    QStringList entries;
    // Sorting came first, so the cut-off columns still decide the order; a line of 34 characters
    // or fewer gives an empty entry.
    for (const QString& line : lines)
        entries << line.mid(34);
    return entries;
}

QString ListedFileName(const QString& entry) {
    // "1024 Jan 05 sklep.epp" gives "sklep.epp".
    const QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    const QString name = words.last();
    // A name from the server must not lead out of the shop's local folder.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))) return {};
    return name;
}

FtpDownloadResult DownloadListedFile(const net::FtpEndpoint& endpoint, const QStringList& folders,
                                     const QString& entry, const QString& localFolder) {
    FtpDownloadResult r;
    r.name = ListedFileName(entry);
    if (r.name.isEmpty()) {
        r.kind = FtpDownloadResult::BadName;
        return r;
    }
    const auto path = core::PathWithPart(localFolder, r.name);
    if (!path) {
        r.kind = FtpDownloadResult::BadName;
        return r;
    }
    if (!QFileInfo(localFolder).isDir() || QFileInfo(*path).isDir()) {
        r.kind = FtpDownloadResult::NoLocalFolder;
        return r;
    }
    const net::Outcome got = net::ftpDownload(endpoint, folders, r.name, *path);
    r.kind = got.ok ? FtpDownloadResult::Done : FtpDownloadResult::Failed;
    if (got.ok) r.localPath = *path;
    return r;
}

} // namespace trade::shopimport
