#pragma once
// The built-in mail client: MIME messages sent over SMTP with libcurl. One
// client keeps its connection open between messages, so a list of
// recipients goes out over one connection.

#include "net/Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace net {

// The account mail leaves through. The password is only handed to libcurl:
// it never appears in a message, an error text or a log.
struct SmtpAccount {
    QString host;
    int port = 25;
    QString user;
    QString password;
    // 0 plain, 1 STARTTLS required, 2 TLS from the first byte (smtps).
    int tls = 0;
    int timeoutSeconds = 60;
};

struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString body;
    QString attachment; // a file path; empty for none
};

// Why an address cannot be used (empty when it can): a line break, NUL, "<"
// or ">" in it could end the SMTP command or header it goes into and add
// another (a second recipient).
QString AddressRefusal(const QString& address);
// Why the account must not be used to log in (empty when it may): a password
// is never sent without TLS.
QString ClearTextPasswordRefusal(const SmtpAccount& account);

// The message as sent: headers with the subject and file name encoded for
// any language, a UTF-8 text part and the attachment in base64.
// Fails when the attachment cannot be read or an address is refused.
Outcome BuildMimeMessage(const MailMessage& message, QByteArray& out,
                         const QDateTime& date = QDateTime::currentDateTime());

class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Sends one message to message.to, logging in with LOGIN authentication
    // when the account has a user. A refused login or an unreachable server
    // comes back with connectionFailed set, and the connection is dropped.
    // An address that AddressRefusal refuses, or a password without TLS, fails
    // before any connection is made.
    Outcome send(const SmtpAccount& account, const MailMessage& message);
    // Drops the connection kept open.
    void disconnect();

private:
    void* curl_ = nullptr;
};

} // namespace net
