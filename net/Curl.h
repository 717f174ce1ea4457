#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>

namespace net {

// libcurl needs one global initialisation before any thread uses it; every
// routine of this library calls this first (it runs once per process).
void ensureCurlInitialised();

// Tests only: the certificate authorities (a PEM file) trusted instead of the
// system's, so that local servers with a test certificate can be reached over
// TLS; empty restores the system's. Every transfer of this library uses it.
void SetTrustedCertificates(const QString& pemFile);
// Puts the trusted certificates on a libcurl handle.
void applyTrustedCertificates(void* curl);

// libcurl's write callback that appends the received bytes to the QByteArray
// given as its write data.
size_t appendToByteArray(char* data, size_t size, size_t count, void* target);

struct HttpRequest {
    QString method = QStringLiteral("GET"); // GET, POST, PUT, DELETE...
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutSeconds = 30;
    bool verifyPeer = true;
};

struct HttpResponse {
    bool ok = false; // the transfer completed (any HTTP status)
    long status = 0; // HTTP status code
    QByteArray body;
    QString error; // libcurl's text when the transfer failed
};

// Runs one request synchronously. Never throws; a failed transfer comes back
// with ok false and the error text.
HttpResponse httpRequest(const HttpRequest& request);

} // namespace net
