// Program update and the JPK dictionary reload from a local update server:
// nothing downloaded is used unless its published checksum matches.

#include "core/params/Param.h"
#include "net/Programs.h"
#include "tests/net/LocalServers.h"
#include "tests/support/TestDb.h"
#include "update/Archive.h"
#include "update/ProgramUpdate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace {

// Tests the program update, the dictionary reload and the install helper with real archives and
// files. The fixture fills one UpdateRun with folders, server and callbacks; a test publishes a
// package or script with its checksum in the served folder, runs the update and compares the memo
// lines, messages, recorded program starts and resulting files. Entry dates matter, because a
// package is installed only if its program is newer than the present one. Tests with several cases
// reset what the previous case left behind, and the helper is tested without a server on plain
// files.
struct ZipEntry {
    QString name;
    QByteArray data;
    QDateTime date;
};

// Writes the archive to path and returns its bytes. The file stays on disk, so a caller that does
// not want it there has to delete it.
QByteArray zipBytes(const QString& path, const std::vector<ZipEntry>& entries) {
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(z, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        const QDate d = e.date.date();
        const QTime t = e.date.time();
        // minizip counts months from 0, hence the minus one: 2 March 2026, 14:30 is passed as 0,
        // 30, 14, 2, 2, 2026.
        info.tmz_date = {uInt(t.second()), uInt(t.minute()),    uInt(t.hour()),
                         uInt(d.day()),    uInt(d.month() - 1), uInt(d.year())};
        // The name goes into the archive exactly as given, which lets the tests build entries such
        // as "../zorv".
        zipOpenNewFileInZip64(z, e.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(z, e.data.constData(), unsigned(e.data.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    return nettest::fileBytes(path);
}

// The line has the form that sha256sum prints: the hex digest, two blanks, the file name and a
// line feed.
QByteArray sha256Line(const QByteArray& content, const QString& name) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() +
           "\n";
}

// The file has to be open for its time to be set, and ReadWrite keeps its content. A failing
// ASSERT_TRUE leaves only this helper; the calling test goes on.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

class UpdateTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        QDir(root_.path()).mkpath(QStringLiteral("exe"));
        // The server still takes last year's password: the update retries with it.
        server_ =
            std::make_unique<nettest::LocalServer>(QStringLiteral("ftp_server.py"), root_.path(),
                                                   QStringLiteral("aktualizacje"), QStringLiteral("Aktu#25"));
        ASSERT_NE(server_->port(), 0);
        run_.programDir = folder();
        run_.programFile = folder() + QStringLiteral("zorv");
        nettest::writeFile(run_.programFile, "stary program");
        // This date lies between the two builds used below: the package of December 2025 counts as
        // not newer, the one of March 2026 as newer.
        setModified(run_.programFile, QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        run_.processId = 4242;
        run_.helperProgram = QStringLiteral("/opt/zorv/zorv_update_helper");
        run_.year = 2026;
        // Only the fixed part of the password is given. The server expects it followed by 25, the
        // last two digits of the year before run_.year.
        run_.server = {server_->hostAndPort(), QStringLiteral("aktualizacje"), QStringLiteral("Aktu#")};
        run_.memo = [this](const QString& line) { memo_ << line; };
        // Only notes the request, so the test process itself keeps running.
        run_.closeProgram = [this] { closed_ = true; };
        net::programStarterHook() = [this](const QString& program, const QStringList& args) {
            // The program name is the first item, followed by its arguments, so one list
            // comparison covers the whole command.
            started_ << (QStringList{program} + args);
            return net::Outcome{};
        };
        package_ = update::PackageFileName();
    }
    void TearDown() override {
        // The hook captures this fixture and must not outlive it.
        net::programStarterHook() = nullptr;
        server_.reset();
        DbTest::TearDown();
    }
    QString onServer(const QString& name) const { return root_.path() + QStringLiteral("/exe/") + name; }
    // An empty checksum means that no .sha256 file is written. One that is already there is not
    // removed, so a case without a checksum needs a fresh folder.
    void publish(const QString& name, const QByteArray& content, const QByteArray& checksum) {
        nettest::writeFile(onServer(name), content);
        if (!checksum.isEmpty()) nettest::writeFile(onServer(name + QStringLiteral(".sha256")), checksum);
    }
    // Downloads and unpacked files are expected in this staging folder, apart from the running
    // program.
    QString local(const QString& name) const { return folder() + QStringLiteral("new/") + name; }

    QTemporaryDir root_;
    std::unique_ptr<nettest::LocalServer> server_;
    update::UpdateRun run_;
    QStringList memo_;
    QList<QStringList> started_;
    bool closed_ = false;
    QString package_;
};

// A full minute survives the two-second steps in which a zip archive stores times, so the unpacked
// file's date can be compared exactly.
const QDateTime kNewBuild(QDate(2026, 3, 2), QTime(14, 30));

TEST_F(UpdateTest, NewerProgramIsStagedAndHandedToTheHelper) {
    const QByteArray zip = zipBytes(folder() + QStringLiteral("build.zip"),
                                    {{QStringLiteral("zorv"), "nowy program", kNewBuild},
                                     {QStringLiteral("docs/zmiany.txt"), "lista zmian", kNewBuild}});
    publish(package_, zip, sha256Line(zip, package_));
    // Names a second folder to install into. It is written with a line feed and without a closing
    // slash, yet the helper has to receive "/srv/druga/zorv".
    nettest::writeFile(folder() + QStringLiteral("sciezka_exe.dat"), "/srv/druga\n");

    EXPECT_TRUE(update::InstallNewVersion(run_));

    EXPECT_EQ(memo_,
              (QStringList{QStringLiteral("1. pobieranie programu z FTP"),
                           QStringLiteral("2. pobrany program ") + local(package_),
                           QStringLiteral("Rozpakowanie pliku ") + local(package_),
                           QStringLiteral("4. jest plik ") + local(QStringLiteral("zorv")),
                           QStringLiteral("4. uruchomiony program instalacyjny /opt/zorv/zorv_update_helper"),
                           QStringLiteral("   program będzie zamknięty i uruchomiony ponownie")}));
    EXPECT_EQ(nettest::fileBytes(local(QStringLiteral("zorv"))), "nowy program");
    // The unpacked file carries the date from the archive and not the time of unpacking; otherwise
    // each package would look newer than the installed program.
    EXPECT_EQ(QFileInfo(local(QStringLiteral("zorv"))).lastModified(), kNewBuild);
    EXPECT_EQ(nettest::fileBytes(local(QStringLiteral("zmiany.txt"))), "lista zmian")
        << "folders are not kept";
    ASSERT_EQ(started_.size(), 1);
    // The helper gets the process to wait for, the staged file, both targets with the extra folder
    // first, and the program to start again afterwards.
    EXPECT_EQ(started_.first(),
              (QStringList{run_.helperProgram, QStringLiteral("--wait-pid"), QStringLiteral("4242"),
                           QStringLiteral("--source"), local(QStringLiteral("zorv")),
                           QStringLiteral("--target"), QStringLiteral("/srv/druga/zorv"),
                           QStringLiteral("--target"), folder() + QStringLiteral("zorv"),
                           QStringLiteral("--start"), folder() + QStringLiteral("zorv")}));
    EXPECT_TRUE(closed_);
    EXPECT_EQ(nettest::fileBytes(run_.programFile), "stary program") << "only the helper replaces it";
}

TEST_F(UpdateTest, PackagesThatCannotBeInstalledAreRefused) {
    // One row is one package that InstallNewVersion must turn down; memoTail holds the memo lines
    // after the download result.
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries; // empty: no package on the server
        int checksum;                  // 0 none published, 1 right, 2 wrong
        QStringList memoTail;
        QStringList messages;
        bool staged; // the new program file is in the staging folder
    };
    const QString pkg = local(package_);
    const QString exe = local(QStringLiteral("zorv"));
    // In the two checksum rows the unpacking line is missing from the memo, so the archive is not
    // opened before its sum has matched. In the "../zorv" row a good entry comes first and still
    // is not staged: one bad name stops the whole package. A package that is merely too old is
    // unpacked and then left alone, without a message.
    const std::vector<Case> cases = {
        {"checksum differs",
         {{QStringLiteral("zorv"), "nowy", kNewBuild}},
         2,
         {QStringLiteral("Niezgodna suma kontrolna pliku ") + pkg},
         {QStringLiteral("Niezgodna suma kontrolna pliku ") + pkg},
         false},
        {"no checksum published",
         {{QStringLiteral("zorv"), "nowy", kNewBuild}},
         0,
         {QStringLiteral("Niezgodna suma kontrolna pliku ") + pkg},
         {QStringLiteral("Niezgodna suma kontrolna pliku ") + pkg},
         false},
        {"a name leaving the folder",
         {{QStringLiteral("zorv"), "nowy", kNewBuild}, {QStringLiteral("../zorv"), "obcy", kNewBuild}},
         1,
         {QStringLiteral("Rozpakowanie pliku ") + pkg,
          QStringLiteral("Niedozwolona nazwa pliku w archiwum: ../zorv")},
         {QStringLiteral("Niedozwolona nazwa pliku w archiwum: ../zorv")},
         false},
        {"an absolute name",
         {{QStringLiteral("/tmp/zorv"), "obcy", kNewBuild}},
         1,
         {QStringLiteral("Rozpakowanie pliku ") + pkg,
          QStringLiteral("Niedozwolona nazwa pliku w archiwum: /tmp/zorv")},
         {QStringLiteral("Niedozwolona nazwa pliku w archiwum: /tmp/zorv")},
         false},
        {"program not newer",
         {{QStringLiteral("zorv"), "starszy", QDateTime(QDate(2025, 12, 1), QTime(9, 0))}},
         1,
         {QStringLiteral("Rozpakowanie pliku ") + pkg, QStringLiteral("4. jest plik ") + exe},
         {},
         true},
        {"no program in the package",
         {{QStringLiteral("inny"), "x", kNewBuild}},
         1,
         {QStringLiteral("Rozpakowanie pliku ") + pkg, QStringLiteral("Brak pliku ") + exe,
          QStringLiteral("   Program nie będzie zainstalowany")},
         {},
         false},
        {"no package on the server",
         {},
         0,
         {QStringLiteral("Brak pliku ") + pkg},
         {QStringLiteral("Brak pliku ") + pkg},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the staging and the server folder start empty, so a file from an earlier case
        // cannot take the place of one that should be missing now.
        QDir(folder() + QStringLiteral("new")).removeRecursively();
        QDir(root_.path() + QStringLiteral("/exe")).removeRecursively();
        QDir(root_.path()).mkpath(QStringLiteral("exe"));
        memo_.clear();
        ui().clear();
        started_.clear();
        if (!c.entries.empty()) {
            const QByteArray zip = zipBytes(folder() + QStringLiteral("case.zip"), c.entries);
            QFile::remove(folder() + QStringLiteral("case.zip"));
            // The wrong checksum is a well-formed line for the same name, taken over the archive
            // plus one byte, so only the digest differs.
            publish(package_, zip,
                    c.checksum == 1   ? sha256Line(zip, package_)
                    : c.checksum == 2 ? sha256Line(zip + "x", package_)
                                      : QByteArray());
        }

        EXPECT_FALSE(update::InstallNewVersion(run_));

        QStringList expected{QStringLiteral("1. pobieranie programu z FTP"),
                             c.entries.empty() ? QStringLiteral("Błąd pobierania ") + pkg
                                               : QStringLiteral("2. pobrany program ") + pkg};
        expected += c.memoTail;
        // The last line of this row's memoTail is swapped for the closing remark. The full list is
        // then the download line, the downloaded file, the unpacking and "Nie ma nowszego
        // programu".
        if (QString(c.name) == QStringLiteral("program not newer")) {
            expected.removeLast();
            expected << QStringLiteral("Nie ma nowszego programu");
        }
        EXPECT_EQ(memo_, expected);
        EXPECT_EQ(ui().messages(), c.messages);
        EXPECT_EQ(QFileInfo::exists(exe), c.staged);
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("zorv.tmp")));
        // Also covers the "../zorv" entry, which would land on exactly this file if its name were
        // followed.
        EXPECT_EQ(nettest::fileBytes(run_.programFile), "stary program");
        EXPECT_TRUE(started_.isEmpty());
        EXPECT_FALSE(closed_);
    }
}

TEST(InstallHelper, CopiesTheNewProgramOnlyOverMissingOrOlderFiles) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    nettest::writeFile(d + QStringLiteral("new"), "nowy");
    setModified(d + QStringLiteral("new"), kNewBuild);
    // The executable bit is set on the source so that the check on "missing" below can show that
    // it is carried over to the copy.
    QFile::setPermissions(d + QStringLiteral("new"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    nettest::writeFile(d + QStringLiteral("older"), "stary");
    setModified(d + QStringLiteral("older"), kNewBuild.addDays(-1));
    nettest::writeFile(d + QStringLiteral("newer"), "nowszy");
    // One day older and one day newer than the source, so the dates alone decide which target is
    // replaced.
    setModified(d + QStringLiteral("newer"), kNewBuild.addDays(1));

    // Skipping the newer target is not an error: the result is still 0. Without --start no program
    // is started.
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--target"), d + QStringLiteral("older"),
                                        QStringLiteral("--target"), d + QStringLiteral("newer"),
                                        QStringLiteral("--target"), d + QStringLiteral("missing")}),
              0);
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("older")), "nowy");
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("newer")), "nowszy");
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("missing")), "nowy");
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("missing")).isExecutable());
    // An unknown option gives 2, the same result as an option that lacks its value.
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--del"), QStringLiteral("x")}),
              2);
    // An option without its value is refused before anything is copied.
    nettest::writeFile(d + QStringLiteral("untouched"), "stary");
    // Being older than the source, this target would be overwritten if copying began before all
    // arguments were checked.
    setModified(d + QStringLiteral("untouched"), kNewBuild.addDays(-1));
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--target"), d + QStringLiteral("untouched"),
                                        QStringLiteral("--start")}),
              2);
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("untouched")), "stary");
}

TEST_F(UpdateTest, DictionaryIsReloadedInOneTransactionOnlyFromAVerifiedScript) {
    // A hash sign at the end of the line closes each statement of the script.
    const QByteArray script =
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 1, 'GTU_01', 'Napoje alkoholowe')#\n"
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 2, 'GTU_02', 'Paliwa')#\n";
    // The first statement is valid and only the second fails, so finding the old rows again means
    // that the first insert and the clearing of the table were undone together.
    const QByteArray failing =
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 1, 'GTU_01', 'Napoje')#\n"
        "INSERT INTO SLOW_BRAK (X) VALUES (1)#\n";
    struct Case {
        const char* name;
        int rowsBefore;
        QByteArray script;
        bool rightChecksum;
        QStringList expectedRows; // RODZAJ of the rows after
        QString memoLine;         // between the download line and "Koniec"; empty for none
        bool message;
    };
    const QString file = local(QStringLiteral("gtu.sql"));
    const QStringList old{QStringLiteral("STARY1"), QStringLiteral("STARY2")};
    QStringList full;
    // Sorted as text, because the query below orders by RODZAJ: STARY10 comes before STARY2.
    for (int i = 1; i <= 34; ++i)
        full << QStringLiteral("STARY%1").arg(i);
    std::sort(full.begin(), full.end());
    // Two old rows are replaced, while a table of 34 rows is left alone without a message, even
    // though the script is valid and its checksum right.
    const std::vector<Case> cases = {
        {"reloaded",
         2,
         script,
         true,
         {QStringLiteral("GTU_01"), QStringLiteral("GTU_02")},
         QStringLiteral("***zmieniona tabela SLOW_JPK"),
         false},
        {"34 rows are kept", 34, script, true, full, QString(), false},
        {"checksum differs", 2, script, false, old, QStringLiteral("Niezgodna suma kontrolna pliku ") + file,
         true},
        {"a failing statement keeps the old rows", 2, failing, true, old, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM SLOW_JPK"));
        // arg() fills both places marked %1, so row 2 gets LP 2 and RODZAJ 'STARY2'.
        for (int i = 1; i <= c.rowsBefore; ++i)
            exec(QStringLiteral("INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (0, %1, 'STARY%1', 'x')")
                     .arg(i));
        memo_.clear();
        ui().clear();
        publish(QStringLiteral("gtu.sql"), c.script,
                sha256Line(c.rightChecksum ? c.script : c.script + "--", QStringLiteral("gtu.sql")));

        // Success is read from the memo line: only the reloaded row has one starting with "***",
        // so the other three must return false.
        EXPECT_EQ(update::ReloadJpkDictionary(dm(), run_), c.memoLine.startsWith(QStringLiteral("***")));

        QStringList expected{QStringLiteral("1. pobieranie DLL z FTP"),
                             QStringLiteral("12. pobrany plik ") + file};
        if (!c.memoLine.isEmpty()) expected << c.memoLine;
        // The closing line is written in each case, after a failure too.
        expected << QStringLiteral("Koniec");
        EXPECT_EQ(memo_, expected);
        EXPECT_EQ(ui().messages().size(), c.message ? 1 : 0);
        QStringList rows;
        // A transaction of its own sees only what the reload has committed, so changes left
        // pending would not pass for a result.
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT RODZAJ FROM SLOW_JPK ORDER BY RODZAJ"));
        for (q.open(); !q.eof(); q.next())
            rows << q.field(QStringLiteral("RODZAJ")).toString().trimmed();
        q.close();
        tr.commit();
        EXPECT_EQ(rows, c.expectedRows);
    }
}

} // namespace
