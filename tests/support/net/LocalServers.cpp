/*
 * Starts python scripts as helpers of the tests, either as a server that lives as long as its
 * object or as a single run whose output is returned. A server reports its port through a file in
 * a temporary folder, and the constructor waits for that file. Failures are recorded as test
 * failures without throwing, so a caller may still get port 0 or empty bytes.
 */
#include "tests/support/net/LocalServers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace nettest {

namespace {

QString scriptPath(const QString& script) {
    return QStringLiteral(ZORV_NET_TEST_DIR "/") + script;
}

} // namespace

QString testCertificate() {
    return scriptPath(QStringLiteral("data/test-cert.pem"));
}

LocalServer::LocalServer(const QString& script, const QString& folder, const QString& user,
                         const QString& password) {
    const QString portFile = portDir_.path() + QStringLiteral("/port");
    // The server's error output goes straight to that of the test program, so a python traceback
    // shows up in the test log.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ZORV_SYSTEM_PYTHON),
                   {scriptPath(script), folder, portFile, user, password, testCertificate(),
                    scriptPath(QStringLiteral("data/test-key.pem"))});
    if (!process_.waitForStarted()) {
        ADD_FAILURE() << "python did not start";
        return;
    }
    // The server writes its port once it listens.
    QDeadlineTimer deadline(30000);
    // Ends when the port file appears, after 30 seconds, or as soon as the process exits, so a
    // script that crashes at once does not cost the full wait.
    while (!QFile::exists(portFile) && !deadline.hasExpired() && process_.state() == QProcess::Running)
        QThread::msleep(20);
    QFile f(portFile);
    if (f.open(QIODevice::ReadOnly)) port_ = f.readAll().trimmed().toInt();
    if (port_ == 0) ADD_FAILURE() << "the server " << script.toStdString() << " did not start";
}

LocalServer::~LocalServer() {
    // Closes the server's standard input and gives it ten seconds to exit by itself before it is
    // killed. The second wait lets the killed process end before process_ is destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QByteArray runPython(const QString& script, const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(ZORV_SYSTEM_PYTHON), QStringList{scriptPath(script)} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

ReadMessage readMessage(const QString& emlFile) {
    const QJsonObject o =
        QJsonDocument::fromJson(runPython(QStringLiteral("read_message.py"), {emlFile})).object();
    ReadMessage m;
    m.subject = o.value(QStringLiteral("subject")).toString();
    m.body = o.value(QStringLiteral("body")).toString();
    for (const QJsonValue& a : o.value(QStringLiteral("attachments")).toArray()) {
        // Names and contents are appended together, so the same index in both lists means the same
        // attachment. The contents travel as base64 because JSON cannot carry raw bytes.
        m.attachmentNames << a.toObject().value(QStringLiteral("name")).toString();
        m.attachments << QByteArray::fromBase64(
            a.toObject().value(QStringLiteral("data")).toString().toLatin1());
    }
    return m;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace nettest
