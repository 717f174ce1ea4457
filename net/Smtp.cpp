/*
 * Turns a message into MIME text and sends it by SMTP over a libcurl handle kept between calls.
 * send() first checks the password rule, then builds the whole message in memory, attachment
 * included, and only then goes to the network, so a refused address or an unreadable file costs no
 * connection. libcurl pulls the finished bytes through readUpload, which advances a position in
 * the buffer. After a connection failure the handle is dropped and the next send() makes a new
 * one.
 */
#include "net/Smtp.h"

#include "net/Curl.h"
#include "net/CurlFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <curl/curl.h>

namespace net {

namespace {

// RFC 2047 encoded words of at most 75 characters, cut between characters.
QByteArray encodedWords(const QString& text) {
    // Control characters count as not plain, so a line break in the text gets encoded and cannot
    // begin a header line of its own.
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) plain = false;
    // Plain text holding "=?" is encoded too, because a mail reader could take it for an encoded
    // word.
    if (plain && !text.contains(QStringLiteral("=?"))) return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Continues the header on a folded line; readers drop the white space between neighbouring
        // encoded words, so no space appears in the text.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        // Both halves of a surrogate pair are converted together, since half a pair has no valid
        // UTF-8 form.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        // 42 bytes give 56 base64 characters, and the 12 of the frame make 68, within the limit of
        // 75. Checking before adding keeps a character's bytes in one word: 30 two-byte letters
        // split into 21 and 9.
        if (chunk.size() + bytes.size() > 42) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // MIME allows at most 76 characters on an encoded line. 100 bytes give 136 characters, so
    // lines of 76 and 60.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray crlfText(const QString& text) {
    QString t = text;
    // CR LF is reduced first; otherwise its CR would become a second line break. "a\r\nb\rc" ends
    // as "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
}

QByteArray address(const QString& a) {
    return "<" + a.trimmed().toUtf8() + ">";
}

// Read position over a buffer it does not own; the buffer must stay unchanged until the transfer
// ends.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userData) {
    auto* up = static_cast<Upload*>(userData);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, up->data->size() - up->pos);
    // Returning 0 tells libcurl that the message is complete.
    if (n <= 0) return 0;
    memcpy(buffer, up->data->constData() + up->pos, static_cast<size_t>(n));
    up->pos += n;
    return static_cast<size_t>(n);
}

} // namespace

QString AddressRefusal(const QString& address) {
    for (const QChar c : address) {
        // A line break would end the header or the SMTP command that the address is put into, and
        // an angle bracket would upset the pair added by address(). The text returned shows the
        // control characters as escapes, so it stays readable.
        if (c == u'\r' || c == u'\n' || c == QChar(0) || c == u'<' || c == u'>')
            return QStringLiteral(
                       "Niedozwolony znak (podział wiersza, NUL, \"<\" lub \">\") w adresie e-mail: ") +
                   QString(address)
                       .replace(u'\r', QStringLiteral("\\r"))
                       .replace(u'\n', QStringLiteral("\\n"))
                       .replace(QChar(0), QStringLiteral("\\0"));
    }
    return {};
}

QString ClearTextPasswordRefusal(const SmtpAccount& account) {
    // An empty password passes with any tls value; with a password, values other than 1 and 2 are
    // refused.
    if (account.password.isEmpty() || account.tls == 1 || account.tls == 2) return {};
    return QStringLiteral(
        "Hasło do serwera poczty nie zostanie wysłane bez szyfrowania: ustaw TLS=1 (STARTTLS) "
        "lub TLS=2 (SMTPS) w sekcji [E_MAIL] pliku firma.ini");
}

Outcome BuildMimeMessage(const MailMessage& m, QByteArray& out, const QDateTime& date) {
    out.clear();
    // The subject needs no such check, as encodedWords encodes control characters.
    for (const QString* a : {&m.from, &m.to})
        if (const QString why = AddressRefusal(*a); !why.isEmpty()) return Outcome::failure(why);
    out += "From: " + address(m.from) + "\r\n";
    out += "To: " + address(m.to) + "\r\n";
    out += "Subject: " + encodedWords(m.subject) + "\r\n";
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Begins with its own content headers, so it can either continue the message headers directly
    // or stand as the first part of a multipart body.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(crlfText(m.body));
    if (m.attachment.trimmed().isEmpty()) {
        out += textPart;
        return {};
    }
    QFile file(m.attachment.trimmed());
    // On this failure out already holds some headers, so callers may use it only after success.
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("Nie można odczytać załącznika ") + file.fileName());
    const QByteArray content = file.readAll();
    const QByteArray name = encodedWords(QFileInfo(file.fileName()).fileName());
    // The underscore is not in the base64 alphabet, so the boundary cannot occur inside either
    // encoded part.
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += base64Lines(content);
    out += "--" + boundary + "--\r\n";
    return {};
}

SmtpClient::SmtpClient() = default;

SmtpClient::~SmtpClient() {
    disconnect();
}

void SmtpClient::disconnect() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
}

Outcome SmtpClient::send(const SmtpAccount& account, const MailMessage& message) {
    if (const QString why = ClearTextPasswordRefusal(account); !why.isEmpty()) return Outcome::failure(why);
    QByteArray data;
    if (Outcome built = BuildMimeMessage(message, data); !built) return built;
    ensureCurlInitialised();
    // Made on first use and again after disconnect(); otherwise the existing handle lets a series
    // of messages share one connection.
    if (!curl_) curl_ = curl_easy_init();
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl) return Outcome::failure(QStringLiteral("curl_easy_init"), true);
    curl_easy_reset(curl); // options only; the open connection stays in the handle's cache

    const QByteArray url = (account.tls == 2 ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           account.host.trimmed().toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray from = address(message.from);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    curl_slist* rcpt = curl_slist_append(nullptr, address(message.to).constData());
    char errorText[CURL_ERROR_SIZE] = {};
    Upload upload{&data};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(account.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(account.timeoutSeconds));
    applyTrustedCertificates(curl);
    // Requires TLS: the transfer fails if the server does not offer STARTTLS, instead of going on
    // in clear text. ClearTextPasswordRefusal counts on this when it accepts tls 1.
    if (account.tls == 1) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Without a user name no login is set up, and a password given alone is not used.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));

    const CURLcode rc = curl_easy_perform(curl);
    // libcurl does not copy the recipient list, so it may be freed only after the transfer.
    curl_slist_free_all(rcpt);
    // The handle must not keep pointers to the buffers of this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) return {};
    const QString text = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
    const bool connection = IsConnectionFailure(rc);
    // Other failures, such as a rejected recipient, keep the handle for the next message.
    if (connection) disconnect();
    return Outcome::failure(text, connection);
}

} // namespace net
