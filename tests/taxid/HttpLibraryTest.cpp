/*
 * Runs taxid::HttpLibrary against a real HTTPS server inside the test process and checks both the
 * requests it sends and the replies it makes of the answers. The test thread queues answers by
 * path, makes blocking calls and then reads the recorded requests, while the server thread serves
 * them; a mutex guards what the two share. The test certificate has to be trusted before a call is
 * made. A library placed in the global NIP or PEF slot is taken out again before it is destroyed.
 * Two further cases cover a port that refuses connections and an address without encryption.
 */
#include "net/Curl.h"
#include "taxid/Library.h"
#include "taxid/NipService.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The directory macro is joined to a string literal here, so the build has to define it with its
// quotes.
QString testFile(const char* name) {
    return QStringLiteral(ZORV_TEST_CERT_DIR "/") + QLatin1String(name);
}

// Accepts connections as TLS sockets with the test certificate.
class TlsServer : public QTcpServer {
protected:
    // QTcpServer calls this for each new connection. By default it would make a plain QTcpSocket,
    // so a TLS socket with certificate and key is built instead and queued with
    // addPendingConnection(), without which nextPendingConnection() would never return it.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QFile key(testFile("test-key.pem"));
        key.open(QIODevice::ReadOnly);
        socket->setLocalCertificate(QSslCertificate::fromPath(testFile("test-cert.pem")).value(0));
        // The key is read as an elliptic curve key; a replacement test key has to be of the same
        // kind or the algorithm here must change with it.
        socket->setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        addPendingConnection(socket);
    }
};

// Trusts the test certificate for the duration of a test.
struct TrustTestCertificate {
    TrustTestCertificate() { net::SetTrustedCertificates(testFile("test-cert.pem")); }
    // An empty value ends the trust, so the setting does not reach the tests that follow.
    ~TrustTestCertificate() { net::SetTrustedCertificates({}); }
};

// A minimal HTTPS server on 127.0.0.1, in a thread of its own because the
// library's requests block the caller. Every path gets the answer queued for
// it (404 for an unknown path); each request is recorded.
class HttpStub {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray method, path, contentType, body;
    };

    // Waits until the server thread has reported its port, so url() is valid as soon as the
    // constructor returns.
    HttpStub() {
        auto ready = portPromise_.get_future();
        thread_ = std::thread([this] { serve(); });
        port_ = ready.get();
    }
    // The loop in serve() looks at the flag at least every 50 ms while idle; a request already
    // being handled is finished first. Joining before the members go away keeps the thread from
    // using them afterwards.
    ~HttpStub() {
        stop_ = true;
        thread_.join();
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/nip/").arg(port_); }
    void answer(const QByteArray& path, Answer a) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(a);
    }
    QList<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // The server is created here and not as a member because Qt sockets must be used in the thread
    // they belong to. Port 0 lets the system choose a free one, so tests running side by side do
    // not collide.
    void serve() {
        TlsServer server;
        server.listen(QHostAddress::LocalHost, 0);
        portPromise_.set_value(server.serverPort());
        while (!stop_) {
            if (!server.waitForNewConnection(50)) continue;
            // The downcast holds because TlsServer queues nothing but QSslSocket objects. Clearing
            // the parent then leaves the unique_ptr as the only owner.
            std::unique_ptr<QSslSocket> socket(static_cast<QSslSocket*>(server.nextPendingConnection()));
            socket->setParent(nullptr);
            socket->startServerEncryption();
            // A client that does not complete the handshake is dropped without being recorded as a
            // request.
            if (!socket->waitForEncrypted(5000)) continue;
            handle(*socket);
        }
    }
    // Serves one request per connection: reads until the body is complete, records it, looks up
    // the answer and closes.
    void handle(QTcpSocket& socket) {
        QByteArray data;
        qsizetype headerEnd = -1;
        qsizetype length = 0;
        // What the handshake already brought is read first: waiting would only wait for more.
        do {
            data += socket.readAll();
            if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
                // The length is parsed once, when the end of the header first shows up. Without a
                // Content-Length line it stays 0 and the request ends with its header.
                for (const QByteArray& line : data.left(headerEnd).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank line "\r\n\r\n": with the header ending at 100 and a length of
            // 12, the request is complete at 116 bytes.
            if (headerEnd >= 0 && data.size() >= headerEnd + 4 + length) break;
        } while (socket.waitForReadyRead(5000));
        Request r;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-type:")) r.contentType = line.mid(13).trimmed();
        r.body = data.mid(headerEnd + 4, length);
        Answer a{404, "nie ma"};
        {
            // The request is recorded before the answer is sent, so a test whose call has returned
            // finds it in requests(). The lock covers only the shared data, not the slow network
            // writes.
            std::lock_guard lock(mutex_);
            requests_ << r;
            a = answers_.value(r.path, a);
        }
        socket.write("HTTP/1.1 " + QByteArray::number(a.status) +
                     " X\r\nContent-Type: text/plain; charset=utf-8\r\n" + "Content-Length: " +
                     QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
        socket.waitForBytesWritten(5000);
        socket.disconnectFromHost();
        // Small answers may already be closed at this point, and waiting is only valid while the
        // socket is still connected or closing.
        if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(5000);
    }

    std::promise<quint16> portPromise_;
    // Started in the constructor's body, when the mutex and the tables declared below already
    // exist.
    std::thread thread_;
    std::atomic<bool> stop_{false};
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    QHash<QByteArray, Answer> answers_;
    QList<Request> requests_;
};

// Installs a library for the current scope. Declared after the library, it is destroyed first, so
// the global slot never points to a dead object, even when the test leaves early.
struct ScopedNip {
    explicit ScopedNip(taxid::Library* l) { taxid::setNipLibrary(l); }
    ~ScopedNip() { taxid::setNipLibrary(nullptr); }
};

// Each case stands for one kind of outcome: status 200 is an Answer, an unknown path with its 404
// is NoExport, and 500 is a Failure that keeps only the first line of the body after "HTTP 500: ".
// zRegon has no queued answer on purpose.
TEST(HttpLibrary, AsksTheEndpointAndReadsItsAnswers) {
    TrustTestCertificate trust;
    HttpStub stub;
    stub.answer("/nip/iNIP", {200, "NIP:5260250274\nKONTA:\n61109010140000071219812874\nNAZWA:Zakład Łąka"});
    stub.answer("/nip/iCZYNNY", {500, "Usługa niedostępna\nszczegóły"});
    stub.answer("/nip/statusUE", {200, "VAT UE: aktywny"});
    const QString url = stub.url();
    taxid::HttpLibrary library(QStringLiteral("qvNip.dll"), QStringLiteral("AdresUslugiNIP"),
                               [url] { return url; });
    EXPECT_EQ(library.readiness(), taxid::Library::Readiness::Ready);

    struct Case {
        const char* exportName;
        QStringList arguments;
        taxid::Reply::Kind kind;
        QString text;
    } cases[] = {
        {"iNIP",
         {QStringLiteral("5260250274")},
         taxid::Reply::Kind::Answer,
         QStringLiteral("NIP:5260250274\nKONTA:\n61109010140000071219812874\nNAZWA:Zakład Łąka")},
        {"zRegon", {QStringLiteral("5260250274")}, taxid::Reply::Kind::NoExport, QString()},
        {"iCZYNNY",
         {QStringLiteral("5260250274")},
         taxid::Reply::Kind::Failure,
         QStringLiteral("HTTP 500: Usługa niedostępna")},
        // Arguments travel encoded and arrive as they were.
        {"statusUE",
         {QStringLiteral("DE 1&2=ż"), QString(), QStringLiteral("+x")},
         taxid::Reply::Kind::Answer,
         QStringLiteral("VAT UE: aktywny")},
    };
    for (const Case& c : cases) {
        const taxid::Reply r = library.call(QString::fromLatin1(c.exportName), c.arguments);
        EXPECT_EQ(r.kind, c.kind) << c.exportName;
        EXPECT_EQ(r.text, c.text) << c.exportName;
    }

    const QList<HttpStub::Request> requests = stub.requests();
    // Calls that ended in 404 or 500 reached the server too, so all four are recorded. The check
    // must stop the test, as the loop indexes up to 3.
    ASSERT_EQ(requests.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, "/nip/" + QByteArray(cases[i].exportName));
        EXPECT_TRUE(requests[i].contentType.startsWith("application/x-www-form-urlencoded"));
        // Arguments are numbered a1, a2, a3, and the loop stops at the first missing number. An
        // empty argument therefore has to be sent as an empty field: without a2 in the last case,
        // "+x" in a3 would not be seen. The & inside a1 would split the field if it were sent
        // unencoded.
        const QUrlQuery form(QString::fromLatin1(requests[i].body));
        QStringList sent;
        for (int n = 1; form.hasQueryItem(QStringLiteral("a%1").arg(n)); ++n)
            sent << form.queryItemValue(QStringLiteral("a%1").arg(n), QUrl::FullyDecoded);
        EXPECT_EQ(sent, cases[i].arguments) << cases[i].exportName;
    }

    // The same answers through the service's rules.
    ScopedNip installed(&library);
    EXPECT_EQ(taxid::CallNipService(QStringLiteral("5260250274"), QStringLiteral("iNIP")),
              QStringLiteral("NIP:5260250274\nKONTA:\n61109010140000071219812874\nNAZWA:Zakład Łąka"));
    // No answer is queued for zCEIDG, and the service turns the resulting NoExport into the word
    // "brak".
    EXPECT_EQ(taxid::CallNipService(QStringLiteral("5260250274"), QStringLiteral("zCEIDG")),
              QStringLiteral("brak"));
    // A Failure leaves the service as an exception whose text puts the number asked about in front
    // of the library's own message.
    try {
        taxid::CallNipService(QStringLiteral("5260250274"), QStringLiteral("iCZYNNY"));
        ADD_FAILURE() << "no error";
    } catch (const taxid::ServiceError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("5260250274-Błąd: HTTP 500: Usługa niedostępna"));
    }
}

TEST(HttpLibrary, UnreachableEndpointIsAFailure) {
    // A port bound but never listened on refuses every connection, and stays
    // ours for the whole test: a port merely probed and released could be
    // taken by another test's server running at the same time.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    // The bind asked for port 0, so the number actually given has to be read back; it comes in
    // network byte order.
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const quint16 closedPort = ntohs(addr.sin_port);
    // Closes the socket at the end of the test, also when a later check ends it early.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{held};
    const QString url = QStringLiteral("https://127.0.0.1:%1").arg(closedPort);
    taxid::HttpLibrary pef(
        QStringLiteral("qvPEF.dll"), QStringLiteral("AdresUslugiPEF"), [url] { return url; }, 5);
    const taxid::Reply r = pef.call(QStringLiteral("dajF"), {QStringLiteral("1")});
    EXPECT_EQ(r.kind, taxid::Reply::Kind::Failure);
    EXPECT_FALSE(r.text.isEmpty());

    // The slot is cleared right after the call, because the library is a local object.
    taxid::setPefLibrary(&pef);
    const QString answer = taxid::CallPefFetch(1, QStringLiteral("a"), QStringLiteral("b"));
    taxid::setPefLibrary(nullptr);
    // The two calls fail alike; only the connection time curl quotes may differ.
    const auto withoutTime = [](QString text) {
        return text.replace(QRegularExpression(QStringLiteral(" after \\d+ ms")), QString());
    };
    // Unlike the NIP service, this call does not throw: the failure comes back as the answer,
    // marked by "!!!" in front.
    EXPECT_EQ(withoutTime(answer), QStringLiteral("!!!") + withoutTime(r.text));
}

TEST(HttpLibrary, PlainHttpAddressesAreRefusedWithTheReason) {
    // A listener that records whether anything connected.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/pef").arg(listener.serverPort());
    taxid::HttpLibrary pef(QStringLiteral("qvPEF.dll"), QStringLiteral("AdresUslugiPEF"),
                           [url] { return url; });
    // The scheme of the address alone settles this, before any call is made.
    EXPECT_EQ(pef.readiness(), taxid::Library::Readiness::Broken);
    const taxid::Reply r = pef.call(
        QStringLiteral("dajF"), {QStringLiteral("1"), QStringLiteral("login"), QStringLiteral("Tajne#1")});
    EXPECT_EQ(r.kind, taxid::Reply::Kind::Failure);
    EXPECT_EQ(r.text, QStringLiteral("Adres usługi ") + url +
                          QStringLiteral(" musi zaczynać się od https:// (dane logowania nie są wysyłane bez "
                                         "szyfrowania)"));
    taxid::setPefLibrary(&pef);
    // The text differs from that of call() above: it names the library and leaves out the
    // explanation about login data.
    const QString answer = taxid::CallPefFetch(1, QStringLiteral("login"), QStringLiteral("Tajne#1"));
    taxid::setPefLibrary(nullptr);
    EXPECT_EQ(answer, QStringLiteral("Błąd qvPEF.dll: adres usługi ") + url +
                          QStringLiteral(" musi zaczynać się od https://"));
    // Written in capitals to show that the refusal does not hang on the spelling of the scheme.
    taxid::HttpLibrary nip(QStringLiteral("qvNip.dll"), QStringLiteral("AdresUslugiNIP"),
                           [url] { return QStringLiteral("HTTP://127.0.0.1/nip"); });
    EXPECT_EQ(nip.readiness(), taxid::Library::Readiness::Broken);
    // A connection made during the blocking calls above would still be waiting in the listener's
    // queue, so one check at the end covers them all.
    EXPECT_FALSE(listener.waitForNewConnection(300)) << "a connection was made";
}

} // namespace
