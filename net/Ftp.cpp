/*
 * Builds URLs from an endpoint and a list of folder names and runs uploads, listings and downloads
 * on them through libcurl. Each public transfer function creates a Session, whose run() checks the
 * password rule, resets the handle, sets the common options and then lets the caller's lambda add
 * the callbacks and the direction. Buffers and files named in a lambda belong to the calling
 * function and have to live until run() returns. The connectionFailed flag of the result tells the
 * upload loop when to stop.
 */
#include "net/Ftp.h"

#include "net/Curl.h"
#include "net/CurlFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>

#include <functional>

namespace net {

namespace {

bool isFileScheme(const QString& host) {
    return host.trimmed().startsWith(QStringLiteral("file://"), Qt::CaseInsensitive);
}

QByteArray baseUrl(const QString& host) {
    QString h = host.trimmed();
    if (!h.contains(QStringLiteral("://"))) h = QStringLiteral("ftp://") + h;
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h.toUtf8();
}

// Each folder name is one path segment: a "/" in a name cannot reach another folder.
QByteArray folderUrl(const FtpEndpoint& e, const QStringList& folders) {
    QByteArray url = baseUrl(e.host) + "/";
    // Empty names are skipped, as they would leave a double slash. Folders "A B" and "2024" add
    // "A%20B/2024/"; the closing slash makes libcurl treat the URL as a directory, which ftpList
    // relies on.
    for (const QString& f : folders)
        if (!f.isEmpty()) url += QUrl::toPercentEncoding(f) + "/";
    return url;
}

// A failed write gives -1, which turns into a huge size_t; it differs from the count offered, so
// libcurl aborts. The target must have been passed as a QIODevice*, because the cast back from
// void* cannot adjust a pointer of another type.
size_t writeToFile(char* data, size_t size, size_t count, void* target) {
    return static_cast<size_t>(
        static_cast<QIODevice*>(target)->write(data, static_cast<qint64>(size * count)));
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* source) {
    const qint64 n = static_cast<QIODevice*>(source)->read(buffer, static_cast<qint64>(size * count));
    // Zero means end of data to libcurl, so a read error has to be returned as an abort to be told
    // apart from it.
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

} // namespace

QString ClearTextPasswordRefusal(const FtpEndpoint& e) {
    // A file URL passes even with a password, because run() sets no credentials for it.
    if (e.password.isEmpty() || isFileScheme(e.host)) return {};
    if (e.host.trimmed().startsWith(QStringLiteral("ftps://"), Qt::CaseInsensitive)) return {};
    return QStringLiteral("Hasło FTP nie zostanie wysłane bez szyfrowania: adres serwera ") +
           e.host.trimmed() + QStringLiteral(" musi zaczynać się od ftps://");
}

namespace {

// One libcurl handle for a session: connections are kept between transfers.
class Session {
public:
    // The endpoint is held by reference and must outlive the session.
    explicit Session(const FtpEndpoint& e) : e_(e), user_(e.user.toUtf8()), password_(e.password.toUtf8()) {
        ensureCurlInitialised();
        curl_ = curl_easy_init();
    }
    ~Session() {
        if (curl_) curl_easy_cleanup(curl_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one transfer on url; setup adds the transfer's own options.
    Outcome run(const QByteArray& url, const std::function<void(CURL*)>& setup) {
        if (const QString why = ClearTextPasswordRefusal(e_); !why.isEmpty())
            return Outcome::failure(why, true);
        if (!curl_) return Outcome::failure(QStringLiteral("curl_easy_init"), true);
        // Clears the options of the previous transfer, among them callbacks pointing to a file
        // that is gone, but keeps open connections for reuse.
        curl_easy_reset(curl_);
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
        // The host text may carry any scheme; one outside this list fails as an unsupported
        // protocol, which counts as a connection failure.
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp,ftps,file");
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        // Limits the connecting phase only, so a large file may take longer than timeoutSeconds.
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(e_.timeoutSeconds));
        applyTrustedCertificates(curl_);
        if (!isFileScheme(e_.host)) {
            curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
            curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
        }
        // After a failed folder change libcurl creates the folder and tries the change again,
        // which also copes with another client creating it in between. This applies to listings
        // and downloads as well as uploads.
        curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);
        setup(curl_);
        const CURLcode rc = curl_easy_perform(curl_);
        // errorText is local to this call while the handle lives on, so the pointer has to be
        // taken back.
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
        if (rc == CURLE_OK) return {};
        return Outcome::failure(QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc)),
                                IsConnectionFailure(rc));
    }

private:
    const FtpEndpoint& e_;
    QByteArray user_;
    QByteArray password_;
    CURL* curl_ = nullptr;
};

} // namespace

Outcome ftpUpload(const FtpEndpoint& endpoint, const QStringList& folders, const QStringList& localFiles) {
    Session session(endpoint);
    Outcome result;
    for (const QString& path : localFiles) {
        QFile file(path);
        // A missing path or a folder is passed over without counting as a failure.
        if (!QFileInfo(path).isFile()) continue;
        if (!file.open(QIODevice::ReadOnly)) {
            result.add(Outcome::failure(QStringLiteral("Nie można odczytać pliku ") + path));
            continue;
        }
        const QByteArray url =
            folderUrl(endpoint, folders) + QUrl::toPercentEncoding(QFileInfo(path).fileName());
        Outcome one = session.run(url, [&](CURL* c) {
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromFile);
            curl_easy_setopt(c, CURLOPT_READDATA, static_cast<QIODevice*>(&file));
            curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
        });
        result.add(one);
        // The remaining files would meet the same broken connection. After any other failure the
        // loop goes on: if the second of three files is rejected, the third is still sent and the
        // result carries the second one's error.
        if (one.connectionFailed) break;
    }
    return result;
}

Outcome ftpList(const FtpEndpoint& endpoint, const QStringList& folders, QStringList& lines) {
    lines.clear();
    QByteArray listing;
    Session session(endpoint);
    Outcome result = session.run(folderUrl(endpoint, folders), [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendToByteArray);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &listing);
    });
    if (!result) return result;
    for (QString line : QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splitting at LF leaves the CR of a CR LF ending. "a\r\n\r\nb\r\n" yields "a" and "b",
        // the blank line being dropped here.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return result;
}

Outcome ftpFetch(const FtpEndpoint& endpoint, const QStringList& folders, const QString& remoteName,
                 QByteArray& content) {
    content.clear();
    Session session(endpoint);
    const QByteArray url = folderUrl(endpoint, folders) + QUrl::toPercentEncoding(remoteName);
    Outcome result = session.run(url, [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendToByteArray);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &content);
    });
    // Bytes received before the failure are dropped, so a caller cannot take a partial file for a
    // whole one.
    if (!result) content.clear();
    return result;
}

Outcome ftpDownload(const FtpEndpoint& endpoint, const QStringList& folders, const QString& remoteName,
                    const QString& localFile) {
    // QSaveFile does not create missing folders, so this has to come before open().
    QDir().mkpath(QFileInfo(localFile).absolutePath());
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::failure(QStringLiteral("Nie można zapisać pliku ") + localFile +
                                QStringLiteral(": ") + file.errorString());
    Session session(endpoint);
    const QByteArray url = folderUrl(endpoint, folders) + QUrl::toPercentEncoding(remoteName);
    Outcome result = session.run(url, [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, static_cast<QIODevice*>(&file));
    });
    if (!result) {
        file.cancelWriting();
        return result;
    }
    // Write errors held back by buffering can show up only here, so a completed transfer alone is
    // not yet success.
    if (!file.commit())
        return Outcome::failure(QStringLiteral("Nie można zapisać pliku ") + localFile +
                                QStringLiteral(": ") + file.errorString());
    return result;
}

} // namespace net
