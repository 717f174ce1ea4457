// File transfers of the writer module against a local FTP server.

#include "net/Ftp.h"
#include "core/writer/dZapis.h"
#include "net/Curl.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

class FtpTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        // The base set-up runs first, because the writer below is built on the database that dm()
        // hands out.
        DbTest::SetUp();
        net::SetTrustedCertificates(nettest::testCertificate());
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        server_ = std::make_unique<nettest::LocalServer>(QStringLiteral("ftp_server.py"), root_.path(), user_,
                                                         password_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no transfer is tried
        // with port 0.
        ASSERT_NE(server_->port(), 0);
        host_ = QStringLiteral("ftps://") + server_->hostAndPort();
    }
    void TearDown() override {
        server_.reset();
        zapis_.reset();
        net::SetTrustedCertificates({});
        DbTest::TearDown();
    }
    // Turns a path as the FTP client names it into the same file on disk, since the server is
    // given root_ as its folder.
    QString remote(const QString& relative) const { return root_.path() + QLatin1Char('/') + relative; }
    // The tests add what each call puts after this text: nothing for an upload, a carriage return
    // for a download, a carriage return and the folder for a listing.
    QString failureText() const {
        return QStringLiteral("Nie można nawiązać połączenia FTP !!!\rAdres: ") + host_ +
               QStringLiteral(" nie odpowiada.");
    }

    // Exists before SetUp passes its path to the server and is deleted with the fixture, after
    // TearDown has stopped the server.
    QTemporaryDir root_;
    const QString user_ = QStringLiteral("zorv");
    const QString password_ = QStringLiteral("Haslo:1;x");
    QString host_;
    std::unique_ptr<nettest::LocalServer> server_;
    std::unique_ptr<core::TdmZapis> zapis_;
};

TEST_F(FtpTest, UploadStoresTheExistingFilesInTheCreatedFolder) {
    QDir(root_.path()).mkpath(QStringLiteral("kopie/2026"));
    const QString a = folder() + QStringLiteral("ZORV.fbk");
    const QString b = folder() + QStringLiteral("opis kopii.txt");
    nettest::writeFile(a, QByteArray(300000, '\x7f'));
    nettest::writeFile(b, "kopia z dnia");

    for (int round = 0; round < 2; ++round) { // the second time the folder exists: no error
        SCOPED_TRACE(round);
        // The second file is never created. The upload has to skip it, go on to the third and
        // still report success.
        const net::Outcome sent =
            zapis_->FtpUploadFiles({a, folder() + QStringLiteral("brak.fbk"), b}, QStringLiteral("firma1"),
                                   host_, user_, password_, QStringLiteral("kopie/2026"));
        EXPECT_TRUE(sent.ok) << sent.error.toStdString();
        EXPECT_EQ(nettest::fileBytes(remote(QStringLiteral("kopie/2026/firma1/ZORV.fbk"))),
                  nettest::fileBytes(a));
        EXPECT_EQ(nettest::fileBytes(remote(QStringLiteral("kopie/2026/firma1/opis kopii.txt"))),
                  "kopia z dnia");
        // Exactly two files after either round: the missing one left nothing behind, and the
        // repeat replaced files instead of adding some.
        EXPECT_EQ(QDir(remote(QStringLiteral("kopie/2026/firma1"))).entryList(QDir::Files).size(), 2);
    }
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(FtpTest, ListingKeepsTheNamesWithTheExtensionInANestedFolder) {
    QDir(root_.path()).mkpath(QStringLiteral("obrazy/A/B"));
    // The extension is matched at the end of the name and without regard to case: "a.JPG" and
    // "b.jpg" pass, "d.jpg.txt" does not.
    for (const char* name : {"b.jpg", "a.JPG", "c.png", "d.jpg.txt", "zdjęcie 1.jpg"})
        nettest::writeFile(remote(QStringLiteral("obrazy/A/B/") + QString::fromUtf8(name)), "x");

    QStringList names;
    // The nested folder is given with a backslash and has to be found as obrazy/A/B on the server.
    net::Outcome listed = zapis_->FtpListFiles(host_, user_, password_, QStringLiteral("obrazy"),
                                               QStringLiteral("A\\B"), QStringLiteral(".JPG"), names);
    EXPECT_TRUE(listed.ok) << listed.error.toStdString();
    // The names are taken from after the last blank of each sorted line.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("a.JPG"), QStringLiteral("b.jpg"), QStringLiteral("1.jpg")}));

    // A missing nested folder is created on the way and lists empty.
    listed = zapis_->FtpListFiles(host_, user_, password_, QStringLiteral("obrazy"), QStringLiteral("C\\D"),
                                  QStringLiteral(".JPG"), names);
    EXPECT_TRUE(listed.ok) << listed.error.toStdString();
    // The list still held three names from the first call, so this also shows that a listing
    // replaces the caller's list.
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(QDir(remote(QStringLiteral("obrazy/C/D"))).exists());
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(FtpTest, DownloadReplacesTheLocalFileOnlyWhenTheTransferCompleted) {
    QDir(root_.path()).mkpath(QStringLiteral("obrazy/K1"));
    nettest::writeFile(remote(QStringLiteral("obrazy/K1/towar.jpg")), QByteArray(70000, 'n'));
    const QString local = folder() + QStringLiteral("towar.jpg");
    // This old content marks the local file: both failing downloads below must leave it as it is.
    nettest::writeFile(local, "stary obraz");

    net::Outcome got = zapis_->FtpDownloadFile(host_, user_, password_, QStringLiteral("obrazy"),
                                               QStringLiteral("K1"), QStringLiteral("brak.jpg"), local);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(nettest::fileBytes(local), "stary obraz");
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Błąd pobierania brak.jpg\r")));

    got = zapis_->FtpDownloadFile(host_, user_, QStringLiteral("zle"), QStringLiteral("obrazy"),
                                  QStringLiteral("K1"), QStringLiteral("towar.jpg"), local);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(nettest::fileBytes(local), "stary obraz");
    // The messages are not cleared between the attempts, so the newest one is compared.
    EXPECT_EQ(ui().messages().last(), failureText() + QLatin1Char('\r'));

    got = zapis_->FtpDownloadFile(host_, user_, password_, QStringLiteral("obrazy"), QStringLiteral("K1"),
                                  QStringLiteral("towar.jpg"), local);
    EXPECT_TRUE(got.ok) << got.error.toStdString();
    EXPECT_EQ(nettest::fileBytes(local), QByteArray(70000, 'n'));
    // The pattern would also catch a partly loaded file left beside the target under a name
    // starting with "towar".
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("towar*")}, QDir::Files),
              QStringList{QStringLiteral("towar.jpg")});
}

TEST_F(FtpTest, RefusedLoginIsShownAndAnswered) {
    // The stale entry shows that a failed listing empties the list too, so a caller cannot take
    // old names for a result.
    QStringList names{QStringLiteral("stare")};
    const net::Outcome listed =
        zapis_->FtpListFiles(host_, user_, QStringLiteral("zle"), QStringLiteral("obrazy"),
                             QStringLiteral("K1"), QStringLiteral(".JPG"), names);
    EXPECT_FALSE(listed.ok);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{failureText() + QStringLiteral("\rK1")});

    ui().clear();
    const QString file = folder() + QStringLiteral("ZORV.fbk");
    nettest::writeFile(file, "kopia");
    net::Outcome sent =
        zapis_->FtpUploadFiles({file}, QString(), host_, user_, QStringLiteral("zle"), QString());
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(ui().messages(), QStringList{failureText()});
    // Both folder arguments were empty, so a stored file would lie directly in the server's root.
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("ZORV.fbk"))));

    ui().clear();
    // An empty user ends the upload without a message, unlike the refused login above.
    sent = zapis_->FtpUploadFiles({file}, QString(), host_, QString(), password_, QString());
    EXPECT_FALSE(sent.ok) << "no user: nothing is tried";
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(FtpTest, APasswordIsNeverSentWithoutTls) {
    // A listener that records whether anything connected.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(listener.serverPort());
    const QString file = folder() + QStringLiteral("ZORV.fbk");
    nettest::writeFile(file, "kopia");
    // An address without a scheme counts as unencrypted, and the scheme is recognised in either
    // case.
    for (const QString& host :
         {QStringLiteral("127.0.0.1:") + port, QStringLiteral("ftp://127.0.0.1:") + port,
          QStringLiteral("FTP://127.0.0.1:") + port}) {
        ui().clear();
        const QString why = QStringLiteral("Hasło FTP nie zostanie wysłane bez szyfrowania: adres serwera ") +
                            host + QStringLiteral(" musi zaczynać się od ftps://");
        EXPECT_EQ(net::ClearTextPasswordRefusal({host, user_, password_}), why);
        EXPECT_FALSE(zapis_->FtpUploadFiles({file}, QString(), host, user_, password_, QString()).ok);
        QStringList names;
        EXPECT_FALSE(zapis_
                         ->FtpListFiles(host, user_, password_, QStringLiteral("obrazy"), QString(),
                                        QStringLiteral(".JPG"), names)
                         .ok);
        EXPECT_FALSE(zapis_
                         ->FtpDownloadFile(host, user_, password_, QStringLiteral("obrazy"), QString(),
                                           QStringLiteral("a.jpg"), folder() + QStringLiteral("a.jpg"))
                         .ok);
        EXPECT_EQ(ui().messages(), (QStringList{why, why, why}));
        // Calling the transfer function directly shows that it refuses by itself, without relying
        // on a check in the writer.
        const net::Outcome direct = net::ftpUpload({host, user_, password_}, {}, {file});
        EXPECT_FALSE(direct.ok);
        EXPECT_EQ(direct.error, why);
    }
    // One wait after the loop covers all twelve calls, four for each of the three addresses,
    // because a connection made earlier would still be pending on the listener.
    EXPECT_FALSE(listener.waitForNewConnection(300)) << "a connection was made";
    // Without a password, and over TLS or from a folder, nothing is refused.
    EXPECT_TRUE(
        net::ClearTextPasswordRefusal({QStringLiteral("ftp://127.0.0.1"), QStringLiteral("anonymous"), {}})
            .isEmpty());
    EXPECT_TRUE(net::ClearTextPasswordRefusal({host_, user_, password_}).isEmpty());
    EXPECT_TRUE(
        net::ClearTextPasswordRefusal({QStringLiteral("file:///srv/kopie"), user_, password_}).isEmpty());
}

TEST(FtpListing, FileNameIsTheTextAfterTheLastBlank) {
    EXPECT_EQ(
        core::TdmZapis::FileNameFromListing(QStringLiteral("-rw-r--r-- 1 ftp ftp 12 Jan 01 12:00 a b.jpg")),
        QStringLiteral("b.jpg"));
    // Without a blank the whole line is the name.
    EXPECT_EQ(core::TdmZapis::FileNameFromListing(QStringLiteral("plik.jpg")), QStringLiteral("plik.jpg"));
}

} // namespace
