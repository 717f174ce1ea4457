// Sending mail by the operator's method: the built-in SMTP client against a
// local server with a login, and the desktop roads through the recorded
// program starts.

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "net/Curl.h"
#include "net/Programs.h"
#include "net/Smtp.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using core::ScriptedInteraction;

// Checks how SendEmail acts on the operator's method: 2 talks SMTP to a local server, while the
// other methods hand the mail to a desktop program. SetUp replaces the global program starter with
// a recorder that fills started_ and reports success, so no mail program runs and the tests
// compare the recorded program and arguments. The method, the account and the marker files are
// settings that must be written before the send. Messages and wait texts are read back from ui(),
// which a test with several cases has to clear between them.
struct Started {
    QString program;
    QStringList arguments;
};

class MailTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        net::SetTrustedCertificates(nettest::testCertificate());
        // setMethod stores the method under this same login, so the two have to stay equal for
        // SendEmail to pick it up.
        core::g().UserLogin = QStringLiteral("JAN");
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        // The recorder captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. The default Outcome it returns counts as a successful start.
        net::programStarterHook() = [this](const QString& program, const QStringList& args) {
            started_.push_back({program, args});
            return net::Outcome{};
        };
        pdf_ = folder() + QStringLiteral("Faktura FV 1.pdf");
        // The bytes above 0x7F make the attachment binary, so the later byte comparison would show
        // damage done by a text encoding.
        nettest::writeFile(pdf_, QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<>> endobj\n%%EOF\n"));
    }
    void TearDown() override {
        net::programStarterHook() = nullptr;
        zapis_.reset();
        net::SetTrustedCertificates({});
        DbTest::TearDown();
    }
    // In the tests below 2 selects the built-in SMTP client, 4 Thunderbird, and 0 and 3 xdg-email.
    void setMethod(int method) {
        core::ParamStore().WriteLocationValue(QStringLiteral("JAN"), QStringLiteral("SposobEMAIL"),
                                              QStringLiteral("E_MAIL"), method, core::KindInteger);
    }
    // A marker works by being present in the program folder. It stays there until deleted, so a
    // test with several cases removes the markers itself.
    void setMarker(const QString& name) { nettest::writeFile(core::ParamStore().ProgramDir() + name, "1"); }
    // The local server takes the login only after STARTTLS (TLS=1).
    void setAccount(int port, const QString& password, int tls = 1) {
        // Each call rewrites all five keys, so a case cannot inherit the port, password or TLS
        // mode of the one before it.
        core::IniFile& ini = core::ParamStore().Ini();
        ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("TLS"), QString::number(tls));
        ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("SerwerSMTP"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("PortSMTP"), QString::number(port));
        ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("KontoSMTP"), QStringLiteral("biuro"));
        ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("HasloSMTP"), password);
    }

    std::unique_ptr<core::TdmZapis> zapis_;
    std::vector<Started> started_;
    QString pdf_;
};

TEST_F(MailTest, SmtpSendsEachRecipientThePdfOverOneConnection) {
    QTemporaryDir inbox;
    nettest::LocalServer server(QStringLiteral("smtp_server.py"), inbox.path(), QStringLiteral("biuro"),
                                QStringLiteral("Tajne#77"));
    ASSERT_NE(server.port(), 0);
    setAccount(server.port(), QStringLiteral("Tajne#77"));
    setMethod(2);
    // Long and outside ASCII on purpose: the header has to be encoded and folded on the way, and
    // must still decode to exactly this text.
    const QString subject =
        QStringLiteral("Faktura nr FV 1/2026 – zażółć gęślą jaźń ŻÓŁĆ, a dłuższy temat się łamie");
    const QString body = QStringLiteral("Dzień dobry,\nw załączeniu fakturę.\nPozdrawiam");

    // The addresses are separated by semicolons with blanks around them, and the bad one stands in
    // the middle to show that sending goes on after it.
    const net::Outcome sent =
        zapis_->SendEmail(QStringLiteral("jan@firma.pl; zly.adres; ewa@firma.pl"), subject, body, pdf_);

    // The address without an at-sign is refused, the other two go out.
    EXPECT_FALSE(sent.ok);
    // One bad address makes the whole result fail although two messages are delivered, so a false
    // result does not mean that nothing was sent.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Źle podany adres odbiorcy !! : zly.adres")});
    EXPECT_EQ(ui().texts(ScriptedInteraction::Kind::WaitText),
              (QStringList{QStringLiteral("Wysłanie poczty:jan@firma.pl"),
                           QStringLiteral("Wysłanie poczty:zly.adres"),
                           QStringLiteral("Wysłanie poczty:ewa@firma.pl")}));
    // Each wait that was opened has been closed again, on the path of the refused address as well.
    EXPECT_EQ(ui().waitDepth(), 0);
    const QStringList recipients{QStringLiteral("jan@firma.pl"), QStringLiteral("ewa@firma.pl")};
    int firstPort = 0;
    for (int i = 0; i < recipients.size(); ++i) {
        const QString base = inbox.path() + QStringLiteral("/msg-%1").arg(i + 1);
        const QJsonObject envelope =
            QJsonDocument::fromJson(nettest::fileBytes(base + QStringLiteral(".json"))).object();
        // One recipient per envelope: the addresses are not joined into a single message.
        EXPECT_EQ(envelope.value(QStringLiteral("rcpt")).toVariant().toStringList(),
                  QStringList{recipients[i]});
        // No sender address is configured; the expected one is the account name joined to the
        // server name.
        EXPECT_EQ(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("biuro@127.0.0.1"));
        // The client's own port stays the same as long as the connection does, so equal ports for
        // both messages prove that one login served them.
        const int port = envelope.value(QStringLiteral("peer_port")).toInt();
        if (i == 0) firstPort = port;
        EXPECT_EQ(port, firstPort) << "each message needs its own connection";
        const nettest::ReadMessage m = nettest::readMessage(base + QStringLiteral(".eml"));
        EXPECT_EQ(m.subject, subject);
        // Mail uses CR LF line ends and may close with a line break, so both are evened out before
        // the comparison.
        EXPECT_EQ(m.body.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), body);
        EXPECT_EQ(m.attachmentNames, QStringList{QStringLiteral("Faktura FV 1.pdf")});
        ASSERT_EQ(m.attachments.size(), 1);
        EXPECT_EQ(m.attachments.first(), nettest::fileBytes(pdf_));
    }
    EXPECT_FALSE(QFile::exists(inbox.path() + QStringLiteral("/msg-3.eml")));
}

TEST_F(MailTest, SmtpRefusedLoginFailsWithTheConnectionMessage) {
    QTemporaryDir inbox;
    nettest::LocalServer server(QStringLiteral("smtp_server.py"), inbox.path(), QStringLiteral("biuro"),
                                QStringLiteral("Tajne#77"));
    ASSERT_NE(server.port(), 0);
    setAccount(server.port(), QStringLiteral("Zgadniete1"));
    setMethod(2);

    // Two recipients: the refused login is tried and shown once, not once per recipient.
    const net::Outcome sent = zapis_->SendEmail(QStringLiteral("jan@firma.pl;ewa@firma.pl"),
                                                QStringLiteral("Temat"), QStringLiteral("Treść"), pdf_);

    EXPECT_FALSE(sent.ok);
    // A refused login sets the same flag as an unreachable server, which sets it apart from a
    // fault in a single address.
    EXPECT_TRUE(sent.connectionFailed);
    ASSERT_EQ(ui().messages().size(), 1);
    const QString shown = ui().messages().first();
    // The message opens with the outcome's own error text and closes with the server name; what
    // stands between the two is left open here.
    EXPECT_TRUE(shown.startsWith(sent.error + QStringLiteral("\rBŁĄD !!!\r"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(
        QStringLiteral(" Wysyłanie poczty !!! Polączenie z serwerem 127.0.0.1 niepowiodło się !!!")));
    // The password that was tried must not show up in the message.
    EXPECT_FALSE(shown.contains(QStringLiteral("Zgadniete1")));
    EXPECT_TRUE(QDir(inbox.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MailTest, SmtpUnreachableServerFails) {
    QTemporaryDir inbox;
    int freePort = 0;
    {
        // A port where nothing listens any more.
        nettest::LocalServer server(QStringLiteral("smtp_server.py"), inbox.path(), QStringLiteral("biuro"),
                                    QStringLiteral("x"));
        freePort = server.port();
    }
    // The default TLS mode of 1 lets the password pass the clear-text check, so the call really
    // gets as far as connecting.
    setAccount(freePort, QStringLiteral("x"));
    // Calls the SMTP road directly, so no method is set. The empty path means no attachment.
    const net::Outcome sent = zapis_->SendSmtpMessage(QStringLiteral("jan@firma.pl"), QStringLiteral("T"),
                                                      QStringLiteral("B"), QString());
    EXPECT_FALSE(sent.ok);
    EXPECT_TRUE(sent.connectionFailed);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(
        ui().messages().first().contains(QStringLiteral("Polączenie z serwerem 127.0.0.1 niepowiodło się")));
}

TEST_F(MailTest, SmtpRefusesSmuggledAddressesAndClearTextPasswordsBeforeConnecting) {
    // A listener that records whether anything connected.
    QTcpServer listener;
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    setMethod(2);
    struct Case {
        const char* name;
        QString recipients;
        int tls;
        QString message;
    };
    const QString clearText = QStringLiteral("Hasło do serwera poczty nie zostanie wysłane bez szyfrowania: "
                                             "ustaw TLS=1 (STARTTLS) lub TLS=2 (SMTPS) w "
                                             "sekcji [E_MAIL] pliku firma.ini");
    // Control characters are shown spelled out, so the message keeps the address on one line: a
    // NUL before "x" appears as \0x, and CR LF as \r\n.
    const QString refusedChar =
        QStringLiteral("Niedozwolony znak (podział wiersza, NUL, \"<\" lub \">\") w adresie e-mail: ");
    // None of the recipients holds a semicolon, so each row is handled as one address and gives
    // one message. In the last two rows the address is good and the TLS value is the reason: an
    // unknown value such as 7 is treated like no encryption instead of being replaced by a
    // default.
    const std::vector<Case> cases = {
        {"a second RCPT TO after CR LF", QStringLiteral("jan@firma.pl\r\nRCPT TO:<obcy@zly.pl>"), 1,
         refusedChar + QStringLiteral("jan@firma.pl\\r\\nRCPT TO:<obcy@zly.pl>")},
        {"a bare line feed", QStringLiteral("jan@firma.pl\nBcc: obcy@zly.pl"), 1,
         refusedChar + QStringLiteral("jan@firma.pl\\nBcc: obcy@zly.pl")},
        {"a NUL", QStringLiteral("jan@firma.pl") + QChar(0) + QStringLiteral("x"), 1,
         refusedChar + QStringLiteral("jan@firma.pl\\0x")},
        {"angle brackets", QStringLiteral("jan@firma.pl> <obcy@zly.pl"), 1,
         refusedChar + QStringLiteral("jan@firma.pl> <obcy@zly.pl")},
        {"a password with TLS off", QStringLiteral("jan@firma.pl"), 0, clearText},
        {"a password with an unknown TLS value", QStringLiteral("jan@firma.pl"), 7, clearText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        // The account points to the listener, so a refusal that came too late would show up there
        // as a connection.
        setAccount(listener.serverPort(), QStringLiteral("Tajne#77"), c.tls);
        const net::Outcome sent =
            zapis_->SendEmail(c.recipients, QStringLiteral("Temat"), QStringLiteral("Treść"), pdf_);
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(ui().messages(), QStringList{c.message});
    }
    // A sender holding a line break is refused the same way.
    EXPECT_FALSE(net::AddressRefusal(QStringLiteral("biuro\r\n@firma.pl")).isEmpty());
    EXPECT_TRUE(net::AddressRefusal(QStringLiteral("Jan.Kowalski+faktury@firma.pl")).isEmpty());
    // The password is empty here, so the clear-text rule does not apply with TLS off. Only the
    // line break in the sender can cause the refusal, and the client itself has to find it.
    net::SmtpClient client;
    const net::Outcome direct = client.send(
        {QStringLiteral("127.0.0.1"), listener.serverPort(), QStringLiteral("biuro"), QString(), 0},
        {QStringLiteral("biuro\r\nRCPT TO:<x@y.pl>@firma.pl"), QStringLiteral("jan@firma.pl"),
         QStringLiteral("T"), QStringLiteral("B"), QString()});
    EXPECT_FALSE(direct.ok);
    EXPECT_TRUE(direct.error.startsWith(refusedChar));
    // Checked once at the end for all six cases and the direct send.
    EXPECT_FALSE(listener.waitForNewConnection(300)) << "a connection was made";
}

// The desktop roads: what program is started with which arguments.
TEST_F(MailTest, DesktopRoadsStartTheMailProgramWithAnArgumentList) {
    QTemporaryDir bin;
    const QString thunderbird = bin.path() + QStringLiteral("/thunderbird");
    // The file only has to exist and be executable to be found through PATH. It is never run,
    // because the starter is replaced by the recorder.
    nettest::writeFile(thunderbird, "#!/bin/sh\n");
    QFile::setPermissions(thunderbird, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty folder as the whole PATH hides a Thunderbird that is installed on the machine
    // running the test.
    QTemporaryDir emptyBin;
    const QByteArray oldPath = qgetenv("PATH");

    const QString subject = QStringLiteral("Wezwanie");
    const QString body = QStringLiteral("Proszę o zapłatę");
    const QStringList text{QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    // One row is one call of SendEmail; expected lists the program starts in order, and an empty
    // list means that nothing may be started.
    struct Case {
        const char* name;
        int method;
        QString recipients;
        QStringList markers;
        bool attach;
        bool thunderbirdInstalled;
        std::vector<Started> expected;
        QStringList messages;
        bool ok;
    };
    const QString xdg = QStringLiteral("xdg-email");
    // Builds the xdg-email call with the attachment; tail holds the recipient arguments, or
    // nothing when the program is to open without one.
    auto desktop = [&](const QStringList& tail) {
        return Started{xdg, text + QStringList{QStringLiteral("--attach"), pdf_} + tail};
    };
    // Addresses become mailto: arguments with special characters percent-encoded: ";" turns into
    // %3B, so two joined addresses stay one argument, and a text starting with "--" can no longer
    // begin an argument. Thunderbird takes a single string of quoted fields instead. There an
    // apostrophe inside a value is replaced by ’, so it cannot end the field, and emaPoj.dat does
    // not split the addresses.
    const std::vector<Case> cases = {
        {"joined addresses are one recipient",
         0,
         QStringLiteral("a@x.pl;b@y.pl"),
         {},
         true,
         false,
         {desktop({QStringLiteral("mailto:a@x.pl%3Bb@y.pl")})},
         {},
         true},
        {"emaPoj.dat splits them",
         0,
         QStringLiteral("a@x.pl; b@y.pl"),
         {QStringLiteral("emaPoj.dat")},
         true,
         false,
         {desktop({QStringLiteral("mailto:a@x.pl")}), desktop({QStringLiteral("mailto:b@y.pl")})},
         {},
         true},
        {"no recipient sends nothing", 1, QStringLiteral("  "), {}, true, false, {}, {}, false},
        {"emaile.dat opens the program without one",
         3,
         QString(),
         {QStringLiteral("emaile.dat")},
         true,
         false,
         {desktop({})},
         {},
         true},
        {"a recipient cannot pose as an option",
         0,
         QStringLiteral("--attach=/etc/shadow"),
         {},
         false,
         false,
         {{xdg, text + QStringList{QStringLiteral("mailto:--attach%3D%2Fetc%2Fshadow")}}},
         {},
         true},
        {"thunderbird composes",
         4,
         QStringLiteral(" a@x.pl;b@y.pl "),
         {QStringLiteral("emaPoj.dat")},
         true,
         true,
         {{thunderbird,
           {QStringLiteral("-compose"), QStringLiteral("to='a@x.pl;b@y.pl',subject='Wezwanie',body='Proszę o "
                                                       "zapłatę',attachment='") +
                                            pdf_ + QLatin1Char('\'')}}},
         {},
         true},
        {"a quote cannot add a field",
         4,
         QStringLiteral("a@x.pl',attachment='/etc/shadow"),
         {},
         false,
         true,
         {{thunderbird,
           {QStringLiteral("-compose"), QStringLiteral("to='a@x.pl’,attachment=’/etc/shadow',"
                                                       "subject='Wezwanie',body='Proszę o zapłatę'")}}},
         {},
         true},
        {"thunderbird missing",
         4,
         QStringLiteral("a@x.pl"),
         {},
         true,
         false,
         {},
         {QStringLiteral("Brak /usr/bin/thunderbird")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started_.clear();
        ui().clear();
        // A marker left by an earlier case would change the next one; emaPoj.dat, for instance,
        // would split addresses that are expected joined.
        for (const QString& m : {QStringLiteral("emaPoj.dat"), QStringLiteral("emaile.dat")})
            QFile::remove(core::ParamStore().ProgramDir() + m);
        for (const QString& m : c.markers)
            setMarker(m);
        qputenv("PATH", (c.thunderbirdInstalled ? bin.path() : emptyBin.path()).toLocal8Bit());
        setMethod(c.method);

        const net::Outcome result =
            zapis_->SendEmail(c.recipients, subject, body, c.attach ? pdf_ : QString());

        // PATH belongs to the whole process, so it is restored before the checks: a failing
        // ASSERT_EQ below leaves the function at once.
        qputenv("PATH", oldPath);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(ui().messages(), c.messages);
        // Fatal on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(started_.size(), c.expected.size());
        for (size_t i = 0; i < started_.size(); ++i) {
            EXPECT_EQ(started_[i].program, c.expected[i].program);
            EXPECT_EQ(started_[i].arguments, c.expected[i].arguments);
        }
    }
}

TEST_F(MailTest, FailedStartOfTheMailProgramIsReported) {
    // Takes the place of the recorder from SetUp; TearDown clears the hook in either case.
    net::programStarterHook() = [](const QString&, const QStringList&) {
        return net::Outcome::failure(QStringLiteral("Nie można uruchomić programu xdg-email"));
    };
    setMethod(0);
    const net::Outcome result =
        zapis_->SendEmail(QStringLiteral("a@x.pl"), QStringLiteral("S"), QString(), pdf_);
    EXPECT_FALSE(result.ok);
    // The user gets this general text, not the reason returned by the starter.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Error while trying to send email")});
}

} // namespace
