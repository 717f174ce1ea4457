#pragma once
// Local servers on 127.0.0.1 for the transfer tests, run by the system's
// python: an SMTP server with a login after STARTTLS (aiosmtpd) and a small
// FTP server over implicit TLS, both with the test certificate of data/.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace nettest {

// The test certificate (self-signed for 127.0.0.1) the servers present;
// tests trust it through net::SetTrustedCertificates.
QString testCertificate();

class LocalServer {
public:
    // script: the file name in this folder; folder: where it keeps its files.
    LocalServer(const QString& script, const QString& folder, const QString& user, const QString& password);
    ~LocalServer();
    int port() const { return port_; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }

private:
    QProcess process_;
    QTemporaryDir portDir_;
    int port_ = 0;
};

// What an independent reader (python's email package) makes of a stored message.
struct ReadMessage {
    QString subject;
    QString body;
    QStringList attachmentNames;
    QList<QByteArray> attachments;
};
ReadMessage readMessage(const QString& emlFile);

// Runs the system's python on a script of this folder; answers its output.
QByteArray runPython(const QString& script, const QStringList& arguments);

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace nettest
