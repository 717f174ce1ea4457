#pragma once
// File transfers with an FTP server through libcurl (passive mode, binary).
// A folder path is a list of folder names entered one after the other from
// the login folder; a missing folder is created on the way. The host may be
// a plain host name (FTP) or a URL whose scheme is ftp, ftps or file.

#include "net/Outcome.h"

#include <QByteArray>
#include <QStringList>

namespace net {

struct FtpEndpoint {
    QString host;
    QString user;
    QString password; // handed to libcurl only, never part of a URL or text
    int timeoutSeconds = 120;
};

// Why the endpoint must not be used (empty when it may): a password goes
// only over TLS (ftps://), never over plain ftp:// or a bare host name.
QString ClearTextPasswordRefusal(const FtpEndpoint& endpoint);

// Every transfer below fails before connecting when the endpoint is refused.
// Stores each local file under its own name (without folders) in the folder,
// replacing a file of that name, over one connection.
Outcome ftpUpload(const FtpEndpoint& endpoint, const QStringList& folders, const QStringList& localFiles);
// The detailed listing (one line per entry) of the folder.
Outcome ftpList(const FtpEndpoint& endpoint, const QStringList& folders, QStringList& lines);
// Reads a remote file into memory.
Outcome ftpFetch(const FtpEndpoint& endpoint, const QStringList& folders, const QString& remoteName,
                 QByteArray& content);
// Downloads a remote file to a temporary file beside localFile and puts it in
// place only when the transfer completed: a failure keeps the old local file.
Outcome ftpDownload(const FtpEndpoint& endpoint, const QStringList& folders, const QString& remoteName,
                    const QString& localFile);

} // namespace net
