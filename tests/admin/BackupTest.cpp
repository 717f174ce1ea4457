// Backup and restore of the shared database as the administrator drives
// the window: the dated files, the packed copy on the FTP server, the extra
// copy, the per-login folders, the end of the program; a failed backup; the
// restore and its refusal while another attachment is open.
#include "admin/backup/Backup.h"
#include "admin/windows/fBackupBazy.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "net/Curl.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"
#include "update/Archive.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Kind = core::ScriptedInteraction::Kind;

namespace {

// A distinctive text, so that finding it in a log, a table or a dialog can only mean that the
// password leaked there.
const QString kServicePassword = QStringLiteral("UslugaTajna77");

// Runs the backup window against a real database in the test's own folder. The clock is fixed, the
// dialogs take queued answers and the end of the program is counted instead of carried out.
class BackupTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The database under the default file name, where the settings say it is.
        dm().Disconnect();
        // The file is renamed while nothing is connected to it. folder() already ends with a
        // separator, so names are simply appended.
        source_ = folder() + QStringLiteral("ZORV.GDB");
        ASSERT_TRUE(QFile::rename(dbPath(), source_));
        ASSERT_TRUE(dm().OpenDatabase(QString(), source_, QString(), false));
        // Drops whatever opening the database reported, since the tests compare the complete lists
        // of messages and questions.
        ui().clear();
        core::TParam& p = core::ParamStore();
        // An empty server name means a database on this machine, which keeps the field for the
        // mapped Windows folder hidden.
        p.WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazy"), folder(), core::KindString, core::ScopeIni);
        // The password kept in the settings: answerLogin leaves the one in the dialog empty, so
        // the service login has to take it from here.
        p.Ini().setValue(QStringLiteral("USLUGI_SERWERA"), QStringLiteral("Haslo"), kServicePassword);
        // The names containing 121226 and the first lines of the logs in the tests follow from
        // this moment.
        setDay(QTime(10, 15, 30));
        // Stands in for quitting, which would take the test process with it; the tests read the
        // counter to see whether the program would have ended.
        dm().TerminateApplication = [this] { ++terminated_; };
    }
    void TearDown() override {
        // The clock and the trusted certificates belong to the whole process, so they are put back
        // before the next test.
        admin::SetBackupClock({});
        net::SetTrustedCertificates({});
        DbTest::TearDown();
    }
    static void setDay(const QTime& time) {
        // The time is captured by value and stands still until setDay is called again; the day
        // stays 12.12.2026.
        admin::SetBackupClock([time] { return QDateTime(QDate(2026, 12, 12), time); });
    }
    // The login dialog: the user kept, the password left to the setting.
    void answerLogin() {
        // The queue is used in order: the first input answers the user name, the second the
        // password.
        ui().answerInput(QStringLiteral("sysdba"));
        ui().answerInput(QString());
    }
    // Reads a folder that the window stored for the login SYSDBA; a value that is not there comes
    // back as an empty text.
    QString location(const QString& section) {
        QVariant v;
        core::ParamStore().ReadLocationValue(QStringLiteral("SYSDBA"), QStringLiteral("BACKUP"), section,
                                             QString(), core::KindString, v);
        return v.toString();
    }
    // Empty lines are left out, so first(), last() and size() in the tests refer to lines with
    // text.
    QStringList logLines(const QString& name) {
        return QString::fromUtf8(nettest::fileBytes(folder() + name))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Adds a marker row; whether rowsNamed finds it later shows which state of the data a database
    // holds.
    void addRow(const QString& name) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('XX', 'TB', :N)"),
                    {{QStringLiteral("N"), fb::Value(name)}});
    }
    // Takes the database as a parameter because the restore test counts in the program's
    // connection and, later, through an attachment of its own.
    static int rowsNamed(fb::Database& db, const QString& name) {
        return static_cast<int>(fb::readRow(db, QStringLiteral("SELECT COUNT(*) FROM LPROC WHERE NAZWA = :N"),
                                            {{QStringLiteral("N"), fb::Value(name)}})
                                    ->at(0)
                                    .toInt());
    }

    QString source_;
    int terminated_ = 0;
};

TEST_F(BackupTest, BackupLeavesDatedFilesPacksSendsCopiesKeepsFoldersAndEnds) {
    // With this option on, the window offers to send the backup by FTP. The second run below turns
    // it off and queues no answer for that question.
    core::setProfileOption(QStringLiteral("IsMultiDatabaseGroup"), true);
    net::SetTrustedCertificates(nettest::testCertificate());
    QTemporaryDir ftpRoot;
    nettest::LocalServer server(QStringLiteral("ftp_server.py"), ftpRoot.path(), QStringLiteral("kopie"),
                                QStringLiteral("Ftp#2026"));
    // A port of 0 means the local server did not start, and the rest of the test would have
    // nothing to send to.
    ASSERT_NE(server.port(), 0);
    core::TParam& p = core::ParamStore();
    const QString ftp = QStringLiteral("FTP");
    p.WriteGlobalValue(QStringLiteral("FTP_HOST_CENNIK"), ftp,
                       QStringLiteral("ftps://") + server.hostAndPort(), core::KindString);
    p.WriteGlobalValue(QStringLiteral("FTP_USER_CENNIK"), ftp, QStringLiteral("kopie"), core::KindString);
    p.WriteGlobalValue(QStringLiteral("FTP_HASLO_CENNIK"), ftp, QStringLiteral("Ftp#2026"), core::KindString);

    const QString gbk = folder() + QStringLiteral("ZORV121226.gbk");
    const QString copyFolder = folder() + QStringLiteral("kopie/grudzien");
    {
        admin::TfmBackupBazy w;
        // The name is the database file without its extension, then day, month and two-digit year,
        // so 12.12.2026 gives 121226.
        EXPECT_EQ(w.edPlikBackup->text(), gbk);
        EXPECT_EQ(w.edZrodlo->text(), source_);
        EXPECT_FALSE(w.BitBtn2->isVisibleTo(&w)) << "no Restore.dat, no restore";
        EXPECT_FALSE(w.edKatBAKwin->isVisibleTo(&w)) << "the database is on this machine";
        w.edKatalogKopia->setText(copyFolder);
        // The answers have to be queued before the click, because the click runs the whole backup
        // before it returns. They are the login, the consent to sending and the choice at the end
        // of the program.
        answerLogin();
        ui().answer(core::Answer::Yes); // send to the FTP server
        ui().answerChoice(0);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(terminated_, 1);
        EXPECT_EQ(ui().texts(Kind::Question),
                  QStringList{QStringLiteral("Wysłać backup bazy na serwer FTP")});
        // The choice about the end of the program must be the last dialog, so nothing is asked or
        // reported after it.
        ASSERT_FALSE(ui().log().empty());
        EXPECT_EQ(ui().log().back().kind, Kind::Choice);
        EXPECT_EQ(ui().log().back().caption, QStringLiteral("Informacja "));
        EXPECT_EQ(ui().log().back().text, admin::EndOfProgramText());
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        EXPECT_TRUE(w.Memo1->toPlainText().startsWith(QStringLiteral("12.12.2026 10:15:30")));
        // The copying message closes the memo, so the extra copy is the last step it reports.
        EXPECT_TRUE(w.Memo1->toPlainText().endsWith(QStringLiteral("Proszę czekać...... Kopiowanie do ") +
                                                    copyFolder));
    }
    ASSERT_TRUE(QFile::exists(gbk));
    const QByteArray backup = nettest::fileBytes(gbk);
    // A rough lower limit that rules out an empty or cut-off file; the exact content is compared
    // below.
    EXPECT_GT(backup.size(), 100000);

    const QStringList log = logLines(QStringLiteral("hBac121226.txt"));
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.first(), QStringLiteral("12.12.2026 10:15:30"));

    // The packed copy holds the backup byte for byte, here and on the server.
    const QString zip = folder() + QStringLiteral("ZORV121226.Zip");
    QTemporaryDir unpacked;
    QString error;
    ASSERT_TRUE(update::UnpackArchive(zip, unpacked.path(), &error)) << error.toStdString();
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::Files), QStringList{QStringLiteral("ZORV121226.gbk")});
    // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both files.
    EXPECT_TRUE(nettest::fileBytes(unpacked.path() + QStringLiteral("/ZORV121226.gbk")) == backup);
    // The server's copy is checked against the local archive, whose content was compared with the
    // backup just above.
    EXPECT_TRUE(nettest::fileBytes(ftpRoot.path() + QStringLiteral("/GBK/ZORV121226.Zip")) ==
                nettest::fileBytes(zip));
    EXPECT_TRUE(nettest::fileBytes(copyFolder + QStringLiteral("/ZORV121226.gbk")) == backup);

    // The extra folder is kept for this login as it was typed; the second window further down has
    // to offer it again.
    EXPECT_EQ(location(QStringLiteral("KOPIA_BACKUP")), copyFolder);
    EXPECT_EQ(location(QStringLiteral("KAT_BACKUP")), folder());
    // The field for the Windows folder was hidden and left empty, so an empty text is what is
    // stored.
    EXPECT_EQ(location(QStringLiteral("BACKUPwin")), QString());
    // A path with "/" keeps its last separator.
    EXPECT_EQ(location(QStringLiteral("sc_BACKUP")), folder());

    // The services password is nowhere: not in the log, the settings, the change log or a dialog.
    EXPECT_FALSE(log.join(u'\n').contains(kServicePassword));
    // CONTAINING finds the text anywhere in the column and ignores case, so a password written in
    // other letters would be found too.
    for (const char* sql :
         {"SELECT COUNT(*) FROM PARAMETRY WHERE PSTRING CONTAINING :P",
          "SELECT COUNT(*) FROM COROBIL WHERE OPIS CONTAINING :P OR OPERACJA CONTAINING :P"})
        EXPECT_EQ(fb::readRow(dm().IBDatabaseZORV(), QString::fromLatin1(sql),
                              {{QStringLiteral("P"), fb::Value(kServicePassword)}})
                      ->at(0)
                      .toInt(),
                  0)
            << sql;
    for (const auto& entry : ui().log())
        EXPECT_FALSE(entry.text.contains(kServicePassword) || entry.caption.contains(kServicePassword));

    // A second backup that day writes the same names again.
    setDay(QTime(16, 45, 0));
    core::setProfileOption(QStringLiteral("IsMultiDatabaseGroup"), false);
    // With the server login skipped, no input is queued; the choice at the end is the one answer
    // this run needs.
    core::setProfileOption(QStringLiteral("BackupSkipsServerLogin"), true);
    ui().clear();
    ui().answerChoice(0);
    {
        admin::TfmBackupBazy w;
        EXPECT_EQ(w.edKatalogKopia->text(), copyFolder) << "the folder kept for this login";
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    }
    EXPECT_TRUE(ui().texts(Kind::Input).isEmpty()) << "no login asked";
    // The counter runs through the whole test: one from the first backup and one from this.
    EXPECT_EQ(terminated_, 2);
    // The first line now shows the later time, so the log was written anew and not continued.
    EXPECT_EQ(logLines(QStringLiteral("hBac121226.txt")).first(), QStringLiteral("12.12.2026 16:45:00"));
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.gbk")}, QDir::Files),
              QStringList{QStringLiteral("ZORV121226.gbk")});
}

TEST_F(BackupTest, FailedBackupLeavesNoFileSendsNothingAndLogsTheErrorLast) {
    core::setProfileOption(QStringLiteral("IsMultiDatabaseGroup"), true);
    core::setProfileOption(QStringLiteral("BackupSkipsServerLogin"), true);
    // The FTP option and an address are both set, so a missing question below is due to the failed
    // backup and not to a lack of settings.
    core::ParamStore().WriteGlobalValue(QStringLiteral("FTP_HOST_CENNIK"), QStringLiteral("FTP"),
                                        QStringLiteral("ftps://127.0.0.1:1"), core::KindString);
    // A folder path one of whose parts is a regular file fails for root too.
    nettest::writeFile(folder() + QStringLiteral("plik"), "zwykły plik");
    // "plik" is a regular file, so no file can be created below it.
    const QString target = folder() + QStringLiteral("plik/ZORV121226.gbk");
    const QString copyFolder = folder() + QStringLiteral("kopia");
    ui().answerChoice(0);
    {
        admin::TfmBackupBazy w;
        w.edPlikBackup->setText(target);
        // A copy folder is given so that the check below can show it was not even created.
        w.edKatalogKopia->setText(copyFolder);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    }
    ASSERT_EQ(ui().messages().size(), 1);
    // The one message is kept to be compared with the end of the log: the error shown must end
    // with the log's last line.
    const QString error = ui().messages().first();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ui().texts(Kind::Question).isEmpty()) << "nothing offered for sending";
    EXPECT_TRUE(ui().texts(Kind::WaitOpen).isEmpty()) << "nothing packed";
    EXPECT_FALSE(QDir(copyFolder).exists()) << "nothing copied";
    EXPECT_TRUE(
        QDir(folder()).entryList({QStringLiteral("*.gbk"), QStringLiteral("*.Zip")}, QDir::Files).isEmpty());
    const QStringList log = logLines(QStringLiteral("hBac121226.txt"));
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.first(), QStringLiteral("12.12.2026 10:15:30"));
    EXPECT_TRUE(error.endsWith(log.last().trimmed())) << log.last().toStdString();
    // The program ends after a failed backup as well.
    EXPECT_EQ(terminated_, 1);
}

TEST_F(BackupTest, RestoreBringsBackTheBackedUpDatabaseOnlyWhenAloneAndAllowed) {
    core::setProfileOption(QStringLiteral("BackupSkipsServerLogin"), true);
    // The row exists when the backup is made and is deleted afterwards, so finding it again proves
    // that the data came from the backup.
    addRow(QStringLiteral("ZOSTANIE"));
    const QString gbk = folder() + QStringLiteral("ZORV121226.gbk");
    ui().answerChoice(0);
    {
        admin::TfmBackupBazy w;
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    }
    ASSERT_TRUE(QFile::exists(gbk));
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("DELETE FROM LPROC WHERE NAZWA = 'ZOSTANIE'"));
    // The mere presence of this file in the database folder makes the restore button visible; its
    // content is empty here.
    nettest::writeFile(folder() + QStringLiteral("Restore.dat"), "");
    ui().clear();

    // While another workstation is attached nothing is restored and the program goes on.
    {
        fb::Database other;
        // The second attachment has to stay open during the click, so it shares the block with the
        // window.
        other.attach(source_, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
        ui().answer(core::Answer::Yes);
        admin::TfmBackupBazy w;
        ASSERT_TRUE(w.BitBtn2->isVisibleTo(&w));
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        // The first message is the warning shown before a restore, the second the refusal.
        ASSERT_EQ(ui().messages().size(), 2);
        EXPECT_TRUE(ui().messages().at(1).startsWith(QStringLiteral("RESTORE nie może być wykonany")));
        EXPECT_TRUE(ui().texts(Kind::Input).isEmpty());
        EXPECT_TRUE(dm().connected());
        EXPECT_EQ(rowsNamed(dm().IBDatabaseZORV(), QStringLiteral("ZOSTANIE")), 0);
        // The one counted end belongs to the backup at the start of the test; the refused restore
        // added none.
        EXPECT_EQ(terminated_, 1);
    }

    // The other workstation's attachment can stay listed for a moment after
    // it detaches while the machine is busy: wait until the server drops it.
    {
        admin::BackupRun run(dm(), admin::BackupSettings{});
        // Waits at most 200 x 25 ms, which is 5 seconds. An empty optional compares as less than
        // 0, so a missing count ends the loop too.
        for (int i = 0; i < 200 && run.OtherAttachments() > 0; ++i)
            QTest::qWait(25);
    }

    ui().clear();
    // One consent, the login and the final choice: with no other attachment left, no further
    // question is expected.
    ui().answer(core::Answer::Yes);
    answerLogin(); // the restore always asks
    ui().answerChoice(0);
    {
        admin::TfmBackupBazy w;
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    }
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{QStringLiteral("Rozpocząć RESTORE bazy")});
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("UWAGA!!! ")));
    EXPECT_EQ(terminated_, 2);
    // The restore leaves the program disconnected, so the check below has to open its own
    // attachment.
    EXPECT_FALSE(dm().connected());
    fb::Database restored;
    restored.attach(source_, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    // The deletion made after the backup is undone, so the row is back.
    EXPECT_EQ(rowsNamed(restored, QStringLiteral("ZOSTANIE")), 1);
    const QStringList log = logLines(QStringLiteral("hRes121226.txt"));
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.first(), QStringLiteral("12.12.2026 10:15:30"));
}

// A login that sees only its own attachments cannot count the others: it
// gets no count rather than a false none.
TEST_F(BackupTest, OtherAttachmentsAreCountedOnlyByALoginThatSeesThemAll) {
    fb::Database operatorLogin;
    // Stays attached to the end of the test, so there is a foreign attachment during the window's
    // part as well.
    operatorLogin.attach(source_, fb::ConnectParams{QStringLiteral("KOWALSKI"), QString(), QString()});
    EXPECT_EQ(admin::OtherAttachmentsOf(operatorLogin), std::nullopt) << "the SYSDBA attachment is there";
    {
        admin::BackupRun run(dm(), admin::BackupSettings{});
        std::optional<int> seen = run.OtherAttachments();
        // Repeats for as long as the count is exactly 0, since the new attachment may not be
        // listed at once. An empty optional leaves the loop and fails the check below, because it
        // compares as less than 1.
        for (int i = 0; i < 200 && seen == 0; ++i) {
            QTest::qWait(25);
            seen = run.OtherAttachments();
        }
        EXPECT_GE(seen, 1) << "SYSDBA sees the operator's attachment";
    }

    // The administrator working under that login is told and decides; "No"
    // restores nothing and the program goes on.
    const QString owner = core::g().DbUserName;
    // The name is changed for the reopening alone and put back before the ASSERT, which would
    // leave the test body on failure.
    core::g().DbUserName = QStringLiteral("KOWALSKI");
    dm().Disconnect();
    const bool reopened = dm().OpenDatabase(QString(), source_, QString(), false);
    core::g().DbUserName = owner;
    ASSERT_TRUE(reopened);
    nettest::writeFile(folder() + QStringLiteral("Restore.dat"), "");
    ui().clear();
    // "Yes" starts the restore and "No" answers whether the program is closed on the other
    // workstations; the order has to match the questions checked below.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::No);
    {
        admin::TfmBackupBazy w;
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    }
    EXPECT_EQ(
        ui().texts(Kind::Question),
        (QStringList{QStringLiteral("Rozpocząć RESTORE bazy"),
                     QStringLiteral("Nie można sprawdzić, czy z bazy korzystają inne połączenia: widzi je "
                                    "tylko SYSDBA, właściciel bazy lub rola RDB$ADMIN.\n"
                                    "Czy program jest zamknięty na pozostałych stanowiskach?")}));
    EXPECT_TRUE(ui().texts(Kind::Input).isEmpty()) << "no service login was asked for";
    EXPECT_TRUE(dm().connected());
    EXPECT_EQ(terminated_, 0);
}

TEST_F(BackupTest, RemoteServersBackupFileIsReadThroughTheMappedWindowsFolder) {
    core::TParam& p = core::ParamStore();
    // Any server name other than this machine makes the database remote, and the window then shows
    // the field for the mapped folder.
    p.WriteValue(QStringLiteral("SerwerBazy"), QStringLiteral("serwer"), core::KindString, core::ScopeIni);
    QDir(folder()).mkpath(QStringLiteral("z_serwera"));
    // Maps the Windows folder to a local one: the key is the folder as Windows names it, the value
    // the place where this machine reaches it.
    p.Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("K:\\KOPIE"),
                     folder() + QStringLiteral("z_serwera"));
    admin::TfmBackupBazy w;
    EXPECT_TRUE(w.edKatBAKwin->isVisibleTo(&w));
    EXPECT_TRUE(w.lbKatBAKwin->isVisibleTo(&w));
    // Only the file name is taken from the server's path; the folder comes from the mapping, which
    // matches even though the folder passed in ends with a backslash and the key does not.
    EXPECT_EQ(
        w.run().LocalBackupFile(QStringLiteral("/dane/kopie/ZORV121226.gbk"), QStringLiteral("K:\\KOPIE\\")),
        folder() + QStringLiteral("z_serwera/ZORV121226.gbk"));
    EXPECT_EQ(
        w.run().LocalBackupFile(QStringLiteral("/dane/kopie/ZORV121226.gbk"), QStringLiteral("K:\\..\\X")),
        QString())
        << "a folder that climbs out is refused";
}

// Needs neither a database nor the fixture, because the names are worked out from the arguments
// alone.
TEST(BackupNames, FileNamesFollowTheDayAndTheDatabaseFile) {
    const QDate day(2026, 12, 12);
    EXPECT_EQ(admin::DefaultBackupFile(QStringLiteral("/dane/"), QStringLiteral("RIRURIDO.GDB"), day),
              QStringLiteral("/dane/RIRURIDO121226.gbk"));
    // Day and month keep their leading zeros: 3 January 2027 gives 030127.
    EXPECT_EQ(
        admin::DefaultBackupFile(QStringLiteral("/kopie/"), QStringLiteral("ZORV.GDB"), QDate(2027, 1, 3)),
        QStringLiteral("/kopie/ZORV030127.gbk"));
    EXPECT_EQ(admin::ZipNameOf(QStringLiteral("/dane/ZORV121226.gbk")),
              QStringLiteral("/dane/ZORV121226.Zip"));
    EXPECT_EQ(admin::BackupLogName(day), QStringLiteral("hBac121226.txt"));
    EXPECT_EQ(admin::RestoreLogName(day), QStringLiteral("hRes121226.txt"));
    admin::BackupSettings s;
    s.databaseFolder = QStringLiteral("/dane/");
    s.databaseFile = QStringLiteral("ZORV.GDB");
    // With no backup folder set, the database's own folder is used.
    EXPECT_EQ(s.defaultBackupFile(day), QStringLiteral("/dane/ZORV121226.gbk"));
    // The stored folder is put in front of the file name with no separator added, so "jan_"
    // becomes the beginning of the name.
    s.backupFolder = QStringLiteral("/kopie/jan_");
    EXPECT_EQ(s.defaultBackupFile(day), QStringLiteral("/kopie/jan_ZORV121226.gbk"))
        << "the stored folder as written";
    // An empty name and both names of the local machine count as local; any other name, here
    // "serwer", is remote.
    for (const auto& [server, remote] : {std::pair{"", false}, std::pair{"127.0.0.1", false},
                                         std::pair{"localhost", false}, std::pair{"serwer", true}}) {
        s.server = QString::fromLatin1(server);
        EXPECT_EQ(s.remote(), remote) << server;
    }
}

} // namespace
