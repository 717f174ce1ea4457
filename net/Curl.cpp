/*
 * Runs blocking HTTP requests, each on its own libcurl handle, and supplies what other transfer
 * code shares: the one-time global initialisation, the certificate file setting and the callback
 * that collects received bytes. The certificate path is one process-wide buffer without a lock, so
 * it has to be set before transfers run in other threads. Code that makes its own handle gets the
 * setting by calling applyTrustedCertificates on it.
 */
#include "net/Curl.h"

#include <QFile>
#include <curl/curl.h>

#include <mutex>

namespace net {

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
QByteArray& trustedCertificates() {
    static QByteArray file;
    return file;
}
} // namespace

void SetTrustedCertificates(const QString& pemFile) {
    trustedCertificates() = QFile::encodeName(pemFile);
}

void applyTrustedCertificates(void* curl) {
    if (!trustedCertificates().isEmpty())
        curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_CAINFO, trustedCertificates().constData());
}

size_t appendToByteArray(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    // A count other than the one offered would make libcurl abort the transfer with a write error.
    return size * count;
}

HttpResponse httpRequest(const HttpRequest& request) {
    ensureCurlInitialised();
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = QStringLiteral("curl_easy_init");
        return response;
    }
    const QByteArray url = request.url.toUtf8();
    const QByteArray method = request.method.toUpper().toLatin1();
    // curl_slist_append copies each string, so the temporaries may go, but the list itself has to
    // live until the transfer has ended.
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, request.verifyPeer ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, request.verifyPeer ? 2L : 0L);
    applyTrustedCertificates(curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToByteArray);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy POSTFIELDS, so request.body must stay unchanged during the transfer.
    // The explicit size lets a body contain zero bytes.
    if (method == "POST" || method == "PUT" || !request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    if (method != "GET" && method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());

    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        // A 404 or 500 also arrives here, so callers have to check status as well as ok.
        response.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace net
