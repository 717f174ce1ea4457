// The FTP window that fetches a shop's file for the import window, against a
// local FTP server over TLS: addresses refused before any connection, the
// listing, downloads that replace the local copy, names that would leave the
// local folder, a missing local folder, a transfer the server breaks, and the
// path handed back to the import window.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "net/Curl.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"
#include "tests/support/typing/Typing.h"
#include "trade/shopimport/ShopFtp.h"
#include "trade/shops/ShopList.h"
#include "trade/windows/fFTP.h"
#include "trade/windows/fSubiekt.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace ftpwindowtest {
namespace {

using trade::TfmFTP;

// An entry such as "Jan 01 12:00 raport dzienny.txt   " loses its trailing blanks and yields its
// last word, "dzienny.txt". A slash, a backslash or two dots in a row turn the result into an
// empty string, even in "a..b", which holds no separator. An entry of blanks has no last word and
// gives an empty string too.
TEST(ShopFtpNames, TheLastWordOfAnEntryUnlessItLeavesTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"Jan 01 12:00 sklep7.txt", "sklep7.txt"},
        {"Jan 01 12:00 raport dzienny.txt   ", "dzienny.txt"},
        {"Jan 01 12:00 ../x", ""},
        {"Jan 01 12:00 a..b", ""},
        {"Jan 01 12:00 kat/plik", ""},
        {"Jan 01 12:00 kat\\plik", ""},
        {"   ", ""},
    };
    for (const auto& [entry, name] : cases)
        EXPECT_EQ(trade::shopimport::ListedFileName(QString::fromUtf8(entry)), QString::fromUtf8(name))
            << entry;
}

// Each test gets its own server folder, a running TLS server, a stored account that matches it and
// an empty local folder. Tests put files on the server with remoteFile, act inside the callback
// given to run, and then check the messages, the files on disk and the returned path.
class FtpWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp returns from that method alone, so without this
        // check the set-up would go on with no usable database.
        if (HasFatalFailure()) return;
        // The server presents the test certificate, so it has to be trusted before a window
        // connects. The setting lives outside the fixture, which is why TearDown puts the empty
        // value back.
        net::SetTrustedCertificates(nettest::testCertificate());
        QDir(root_.path()).mkpath(QStringLiteral("sklep7"));
        server_ = std::make_unique<nettest::LocalServer>(QStringLiteral("ftp_server.py"), root_.path(),
                                                         QStringLiteral("sklep"), password_);
        // The address below is built from the server's port, so a server that did not start has to
        // end the set-up here.
        ASSERT_NE(server_->port(), 0);
        host_ = QStringLiteral("ftps://") + server_->hostAndPort();
        trade::shops::StoreFtpAccount({QStringLiteral("sklep"), password_});
        // The trailing slash is part of the value: the tests append a bare file name to it.
        local_ = folder() + QStringLiteral("/SKLEP7/");
        QDir().mkpath(local_);
    }
    // googletest runs this even after a fatal failure in SetUp, when server_ may still be null;
    // resetting an empty unique_ptr does nothing.
    void TearDown() override {
        server_.reset();
        net::SetTrustedCertificates({});
        DbTest::TearDown();
    }
    // This writes straight into the folder the server serves, so a test can also change a file
    // while the window is connected.
    void remoteFile(const QString& name, const QByteArray& bytes) {
        nettest::writeFile(root_.path() + QStringLiteral("/sklep7/") + name, bytes);
    }
    // Runs the window with `drive` as the user's work, closed by its own button.
    QString run(const QString& address, const QString& localFolder,
                const std::function<void(QDialog&)>& drive) {
        // The answer has to be in place before Pokaz, which returns after the dialog closes. A
        // failed ASSERT inside drive leaves just that callback, so the exit button is still
        // pressed and the dialog does not hang. Capturing by reference holds because drive
        // outlives the Pokaz call.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            drive(d);
            EXPECT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &d));
        }));
        return TfmFTP::Pokaz(address, QStringLiteral("sklep7"), localFolder);
    }
    static QStringList listed(QDialog& d) {
        QStringList out;
        auto* list = d.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Picks the listed entry ending with this text with the keys and presses the download button.
    static void download(QDialog& d, const QString& ending) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        ASSERT_NE(typing::focusOn(QStringLiteral("ListBox1"), &d), nullptr);
        // Home gives a known starting row, then Down moves until the text matches. The counter
        // limits the key presses to the number of rows, so an entry that is not there ends in the
        // failed assertion below instead of an endless loop. The topmost match wins, so the ending
        // passed in has to be specific enough.
        typing::press(Qt::Key_Home, Qt::NoModifier, &d);
        for (int i = 0; i < list->count() && !list->currentItem()->text().endsWith(ending); ++i)
            typing::press(Qt::Key_Down, Qt::NoModifier, &d);
        ASSERT_TRUE(list->currentItem()->text().endsWith(ending));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Pobierz pliki z FTP"), &d));
    }
    QString doneText(const QString& name) const {
        return QStringLiteral("Pobieranie pliku ") + name + QString::fromUtf8(" zostało zakończone");
    }

    QTemporaryDir root_;
    // The same value goes to the server and to StoreFtpAccount. Its colon and semicolon have to
    // survive storing and login unsplit for the downloads to work.
    const QString password_ = QStringLiteral("Sklep:7;x");
    QString host_, local_;
    std::unique_ptr<nettest::LocalServer> server_;
};

TEST_F(FtpWindow, AddressesRefusedBeforeAnyConnection) {
    // Each address is paired with the one message it must produce. The last text is taken from the
    // function that words the refusal, so a change of wording needs no change here.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Nie znany adres FTP")},
        {QStringLiteral("127.0.0.1"),
         QString::fromUtf8("Połączenie z adresem 127.0.0.1 nie jest obsługiwane !!!")},
        // A password never travels in clear: a bare host name gets the refusal.
        {QStringLiteral("sklep7.example.pl"),
         net::ClearTextPasswordRefusal(
             {QStringLiteral("sklep7.example.pl"), QStringLiteral("sklep"), password_})},
    };
    for (const auto& [address, message] : cases) {
        // Messages pile up across windows, so each case starts from an empty list.
        ui().clear();
        QStringList seen;
        const QString got = run(address, local_, [&](QDialog& d) {
            ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
            seen = listed(d);
            // The button still carries its connect caption, which turns into "Rozłącz z FTP" after
            // a successful connection, so finding it shows that the window stayed disconnected.
            EXPECT_TRUE(typing::buttonOf(QString::fromUtf8("Połącz z FTP"), &d)) << address.toStdString();
            EXPECT_FALSE(typing::buttonOf(QStringLiteral("Pobierz pliki z FTP"), &d)->isEnabled());
        });
        // The expected refusal comes from a function; were it empty, the comparison below could
        // pass on a blank message.
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(ui().messages(), QStringList{message}) << address.toStdString();
        EXPECT_EQ(seen, QStringList());
        EXPECT_EQ(got, QString());
    }
}

TEST_F(FtpWindow, ADownloadReplacesTheLocalCopyAndIsHandedBack) {
    remoteFile(QStringLiteral("plik.txt"), "pierwszy");
    // Both remote names end in the word "plik.txt" but differ in content, so the bytes that arrive
    // tell which of the two was fetched.
    remoteFile(QStringLiteral("raport plik.txt"), "inny");
    nettest::writeFile(local_ + QStringLiteral("plik.txt"), "stary");
    const QString got = run(host_, local_, [&](QDialog& d) {
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
        const QStringList entries = listed(d);
        ASSERT_EQ(entries.size(), 2);
        // Each entry is its listing line from the 35th character: the name at its end.
        EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral(" [0-9]{2}:[0-9]{2} plik.txt$"))).size(),
                  1);
        EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral(" raport plik.txt$"))).size(), 1);
        EXPECT_TRUE(typing::buttonOf(QString::fromUtf8("Rozłącz z FTP"), &d));

        // A name with blanks is taken by its last word.
        download(d, QStringLiteral("raport plik.txt"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("EditPlikDest"))->text(),
                  QStringLiteral("plik.txt"));
        // The entry picked was "raport plik.txt", yet the bytes are those of "plik.txt" and not
        // "inny": the last word names the remote file as well as the local one. The earlier
        // "stary" is overwritten.
        EXPECT_EQ(nettest::fileBytes(local_ + QStringLiteral("plik.txt")), "pierwszy");

        // The second download, by a double click, replaces the copy.
        remoteFile(QStringLiteral("plik.txt"), "drugi");
        auto* list = d.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        // The ending with the minutes leaves out "raport plik.txt", where another word stands
        // before the name. It relies on the server listing times that end in ":00".
        const QList<QListWidgetItem*> own =
            list->findItems(QStringLiteral(":00 plik.txt"), Qt::MatchEndsWith);
        ASSERT_EQ(own.size(), 1);
        const QRect r = list->visualItemRect(own.first());
        // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_EQ(nettest::fileBytes(local_ + QStringLiteral("plik.txt")), "drugi");
    });
    EXPECT_EQ(ui().messages(),
              (QStringList{doneText(QStringLiteral("plik.txt")), doneText(QStringLiteral("plik.txt"))}));
    EXPECT_EQ(got, local_ + QStringLiteral("plik.txt"));
    // A single file in the folder shows that neither download left a second copy under another
    // name.
    EXPECT_EQ(QDir(local_).entryList(QDir::Files), QStringList{QStringLiteral("plik.txt")});
}

TEST_F(FtpWindow, NamesLeavingTheFolderAndAMissingFolderFetchNothing) {
    // This is a valid name in the server's own folder, so it gets listed, but its two dots make
    // ListedFileName return nothing to fetch.
    remoteFile(QStringLiteral("..plik"), "obcy");
    remoteFile(QStringLiteral("plik.txt"), "dane");
    // An ordinary file stands where the second run expects its local folder, so nothing can be
    // created beneath it.
    const QString notAFolder = folder() + QStringLiteral("/zwykly");
    nettest::writeFile(notAFolder, "plik, nie folder");
    QString got = run(host_, local_, [&](QDialog& d) {
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
        download(d, QStringLiteral(" ..plik"));
    });
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Pobieranie przerwane !!!\r")));
    // Hidden files are included because a name starting with a dot would otherwise be missed on
    // Unix.
    EXPECT_EQ(QDir(local_).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The parent folder is searched as well, in case the name was resolved one level up. The file
    // "zwykly" does not match the pattern, so an empty result is exact.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*plik*")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(got, QString());

    ui().clear();
    got = run(host_, notAFolder + u'/', [&](QDialog& d) {
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
        download(d, QStringLiteral(" plik.txt"));
    });
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Pobieranie przerwane !!!\r")));
    EXPECT_EQ(nettest::fileBytes(notAFolder), "plik, nie folder");
    EXPECT_EQ(got, QString());
}

TEST_F(FtpWindow, ATransferTheServerBreaksKeepsTheOldCopy) {
    remoteFile(QStringLiteral("plik.txt"), "nowy");
    nettest::writeFile(local_ + QStringLiteral("plik.txt"), "stary");
    const QString got = run(host_, local_, [&](QDialog& d) {
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
        // The server goes away after the listing is filled, so the entry can still be picked while
        // the download finds nobody to answer.
        server_.reset();
        download(d, QStringLiteral(" plik.txt"));
    });
    EXPECT_EQ(ui().messages(),
              QStringList{QString::fromUtf8("Błąd podczas pobierania pliku (plik.txt) \r"
                                            "Nie można nawiązać połączenia FTP !!!\rAdres: ") +
                          host_ + QStringLiteral(" nieodpowiada.")});
    EXPECT_EQ(nettest::fileBytes(local_ + QStringLiteral("plik.txt")), "stary");
    // With hidden files counted, a partly written temporary copy would show up here next to the
    // old file.
    EXPECT_EQ(QDir(local_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plik.txt")});
    EXPECT_EQ(got, QString());
}

TEST_F(FtpWindow, TheImportWindowTakesTheDownloadedPathFromTheShopsFolders) {
    core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(QDate::currentDate().year());
    schema::TdmStartBazy start;
    start.EnsureDocumentImportTables(dm());
    // The program folder is pointed at the test's folder and restored at the end. The shop's local
    // folder reads C:\SKLEP7\, yet the file is expected in SKLEP7 under the test's folder.
    const QString programDir = core::ParamStore().ProgramDir();
    core::ParamStore().SetProgramDir(folder());
    exec(QStringLiteral(
             "INSERT INTO LSKLEPY (NR, NAZWA, KOD, REJ_ZAK, REJ_SPRZ, REJ_KASA, REJ_RW, FTP_ADRES, "
             "FTP_KAT, KAT_LOKALNY) VALUES (7, 'Sklep Rynek', 5007, 307, 207, 0, 507, '%1', 'sklep7', "
             "'C:\\SKLEP7\\')")
             .arg(host_));
    remoteFile(QStringLiteral("plik.txt"), "dane");
    // This answers the shop list that the "Wybór sklepu" button opens further down; Enter accepts
    // the shop it starts on.
    ui().answerModal(typing::inDialog([](QDialog& d) {
        typing::activate(&d);
        typing::enter(&d);
    }));
    trade::TfmSubiekt::Pokaz();
    QPointer<trade::TfmSubiekt> w = trade::TfmSubiekt::instance();
    ASSERT_NE(w, nullptr);
    typing::activate(w);
    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Wybór sklepu"), w));
    auto* fileName = w->findChild<QLineEdit*>(QStringLiteral("FileNameEdit1"));
    fileName->setText(QStringLiteral("wcześniej.txt"));

    // Closed without a download: the file name stays.
    ui().answerModal(typing::inDialog([](QDialog& d) {
        typing::activate(&d);
        // Just the scheme and the first digit of the host are compared, since the server's port
        // differs between runs.
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edit_adres"))->text().left(8),
                  QStringLiteral("ftps://1"));
        EXPECT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &d));
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Pobierz plik z FTP"), w));
    EXPECT_EQ(fileName->text(), QString::fromUtf8("wcześniej.txt"));

    ui().answerModal(typing::inDialog([](QDialog& d) {
        typing::activate(&d);
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Połącz z FTP"), &d));
        download(d, QStringLiteral(" plik.txt"));
        EXPECT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &d));
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Pobierz plik z FTP"), w));
    // The window may spell the path differently, so both sides are resolved to the file on disk.
    // canonicalFilePath is empty for a missing file, and two empty results would match; reading
    // the bytes next rules that out.
    EXPECT_EQ(QFileInfo(fileName->text()).canonicalFilePath(),
              QFileInfo(local_ + QStringLiteral("plik.txt")).canonicalFilePath());
    EXPECT_EQ(nettest::fileBytes(fileName->text()), "dane");
    // The window is closed and its pending events are handled before the folder and the options it
    // worked with are put back.
    w->close();
    typing::settle();
    core::ParamStore().SetProgramDir(programDir);
    core::clearProfileOverrides();
}

} // namespace
} // namespace ftpwindowtest
