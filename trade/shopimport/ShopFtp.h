#pragma once
// The download of a shop file from the shop's FTP server: what the window
// lists of the remote folder, which listed name may become a local file, and
// the download itself into the shop's local folder.

#include "net/Ftp.h"

#include <QString>
#include <QStringList>

namespace trade::shopimport {

// The shop's FTP folder as the folders entered one after the other.
QStringList FtpFolders(const QString& folder);

// The listing lines sorted, each from its 35th character (the name part of
// a detailed listing).
QStringList FtpListingEntries(QStringList lines);

// The file name of a listed entry: its last blank-separated word; empty
// when the entry names nothing that may be stored in the local folder (no
// word, a folder separator or "..").
QString ListedFileName(const QString& entry);

struct FtpDownloadResult {
    enum Kind { Done, BadName, NoLocalFolder, Failed } kind = Failed;
    QString name;      // the file name taken from the entry
    QString localPath; // where it was stored (Done)
};
// Fetches the entry's file into the local folder; the old copy is replaced
// only by a complete transfer.
FtpDownloadResult DownloadListedFile(const net::FtpEndpoint& endpoint, const QStringList& folders,
                                     const QString& entry, const QString& localFolder);

} // namespace trade::shopimport
