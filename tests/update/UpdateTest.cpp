// Program update and the JPK dictionary reload from a local update server:
// nothing downloaded is used unless the publisher's signature beside it
// matches, and the dictionary script may only add rows to SLOW_JPK.

#include "core/params/Param.h"
#include "net/Curl.h"
#include "net/Programs.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"
#include "update/Archive.h"
#include "update/ProgramUpdate.h"
#include "update/Signature.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace {

// One file to pack. The date matters as much as the content, since the update decides by age; ZIP
// stores it without a time zone and in steps of two seconds, which the round times used here
// survive.
struct ZipEntry {
    QString name;
    QByteArray data;
    QDateTime date;
};

// Builds a real archive on disk and returns its bytes, so that a test can sign, damage or publish
// them. Names are stored exactly as given, including "../zorv" and absolute paths, which an
// ordinary packing tool might tidy up.
QByteArray zipBytes(const QString& path, const std::vector<ZipEntry>& entries) {
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(z, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        const QDate d = e.date.date();
        const QTime t = e.date.time();
        // The month counts from 0 in this structure, so March goes in as 2; the year is written in
        // full.
        info.tmz_date = {uInt(t.second()), uInt(t.minute()),    uInt(t.hour()),
                         uInt(d.day()),    uInt(d.month() - 1), uInt(d.year())};
        zipOpenNewFileInZip64(z, e.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(z, e.data.constData(), unsigned(e.data.size()));
        zipCloseFileInZip(z);
    }
    // The table of contents is written on closing, so the file can be read only after this.
    zipClose(z, nullptr);
    return nettest::fileBytes(path);
}

// The line format of the sha256sum tool: the hash in hex, two spaces, the file name.
QByteArray sha256Line(const QByteArray& content, const QString& name) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() +
           "\n";
}

// The time can be set only on an open file. ReadWrite leaves the content alone, where WriteOnly
// would empty it. Call this after writing the content, as a later write would move the time again.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

// Gives the update a local server to download from, a signing key of its own and a run description
// whose actions are only recorded. No program is started and none is closed: memo_, started_ and
// closed_ show what would have happened.
class UpdateTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The server presents a certificate of the tests, so it has to be accepted before the
        // first connection. This setting, the public key and the starter hook are global, and
        // TearDown takes all three back.
        net::SetTrustedCertificates(nettest::testCertificate());
        // The tests' own key pair stands in for the publisher's.
        QByteArray publicKey;
        // The private part stays in seed_, with which sign() makes valid signatures; the program
        // side learns only the public part.
        ASSERT_TRUE(update::NewSigningKey(seed_, publicKey));
        update::SetPublicKey(publicKey);
        QDir(root_.path()).mkpath(QStringLiteral("exe"));
        // The server still takes last year's password: the update retries with it.
        server_ =
            std::make_unique<nettest::LocalServer>(QStringLiteral("ftp_server.py"), root_.path(),
                                                   QStringLiteral("aktualizacje"), QStringLiteral("Aktu#25"));
        ASSERT_NE(server_->port(), 0);
        run_.programDir = folder();
        run_.programFile = folder() + QStringLiteral("zorv");
        // The installed program is dated 10 January 2026: older than kNewBuild, newer than the
        // December 2025 build in the "not newer" case.
        nettest::writeFile(run_.programFile, "stary program");
        setModified(run_.programFile, QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        run_.processId = 4242;
        run_.helperProgram = QStringLiteral("/opt/zorv/zorv_update_helper");
        // The password given below is only its beginning and the year completes it. The server was
        // set up with the year before this one, so every download here also goes through the
        // second attempt.
        run_.year = 2026;
        run_.server = {QStringLiteral("ftps://") + server_->hostAndPort(), QStringLiteral("aktualizacje"),
                       QStringLiteral("Aktu#")};
        run_.memo = [this](const QString& line) { memo_ << line; };
        run_.closeProgram = [this] { closed_ = true; };
        // Takes the place of starting a program and reports success. It refers to this fixture, so
        // it must not stay in place after the test.
        net::programStarterHook() = [this](const QString& program, const QStringList& args) {
            started_ << (QStringList{program} + args);
            return net::Outcome{};
        };
        package_ = update::PackageFileName();
    }
    void TearDown() override {
        net::programStarterHook() = nullptr;
        server_.reset();
        update::SetPublicKey({});
        net::SetTrustedCertificates({});
        DbTest::TearDown();
    }
    // Published files lie in the server's exe folder; local() below names the place in the staging
    // folder "new" where the update puts them.
    QString onServer(const QString& name) const { return root_.path() + QStringLiteral("/exe/") + name; }
    // The file and, when given, its signature beside it.
    void publish(const QString& name, const QByteArray& content, const QByteArray& signature) {
        nettest::writeFile(onServer(name), content);
        // Removes the signature of an earlier file with the same name. Without this, a case that
        // publishes none could find the old one.
        QFile::remove(onServer(name + QStringLiteral(".sig")));
        if (!signature.isEmpty()) nettest::writeFile(onServer(name + QStringLiteral(".sig")), signature);
    }
    // Signs the bytes passed in, which need not be those published; the refusal tests rely on
    // that.
    QByteArray sign(const QByteArray& content) const { return update::SignContent(content, seed_); }
    QString local(const QString& name) const { return folder() + QStringLiteral("new/") + name; }

    QTemporaryDir root_;
    std::unique_ptr<nettest::LocalServer> server_;
    update::UpdateRun run_;
    QStringList memo_;
    QList<QStringList> started_;
    bool closed_ = false;
    QString package_;
    QByteArray seed_;
};

// Later than the installed program by some seven weeks, so a package with this date counts as
// newer.
const QDateTime kNewBuild(QDate(2026, 3, 2), QTime(14, 30));

TEST_F(UpdateTest, NewerProgramIsStagedAndHandedToTheHelper) {
    // The second entry lies in a folder inside the archive. Unpacking drops the folder, and the
    // file ends up directly in the staging folder.
    const QByteArray zip = zipBytes(folder() + QStringLiteral("build.zip"),
                                    {{QStringLiteral("zorv"), "nowy program", kNewBuild},
                                     {QStringLiteral("docs/zmiany.txt"), "lista zmian", kNewBuild}});
    publish(package_, zip, sign(zip));
    // Names a further folder that holds a copy of the program; it becomes an additional target for
    // the helper.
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
    // The date from the archive must be kept, because the age of this file decides whether it
    // replaces the others.
    EXPECT_EQ(QFileInfo(local(QStringLiteral("zorv"))).lastModified(), kNewBuild);
    EXPECT_EQ(nettest::fileBytes(local(QStringLiteral("zmiany.txt"))), "lista zmian")
        << "folders are not kept";
    ASSERT_EQ(started_.size(), 1);
    // The helper is told to wait for this process, then which file to copy, where to, and what to
    // start. The folder from sciezka_exe.dat comes before the program's own place, and the program
    // started again is the one in its own folder.
    EXPECT_EQ(started_.first(),
              (QStringList{run_.helperProgram, QStringLiteral("--wait-pid"), QStringLiteral("4242"),
                           QStringLiteral("--source"), local(QStringLiteral("zorv")),
                           QStringLiteral("--target"), QStringLiteral("/srv/druga/zorv"),
                           QStringLiteral("--target"), folder() + QStringLiteral("zorv"),
                           QStringLiteral("--start"), folder() + QStringLiteral("zorv")}));
    // The running program has to end, since the helper waits for its process number.
    EXPECT_TRUE(closed_);
    EXPECT_EQ(nettest::fileBytes(run_.programFile), "stary program") << "only the helper replaces it";
}

TEST_F(UpdateTest, PackagesThatCannotBeInstalledAreRefused) {
    // What the published signature was made from: nothing, the right bytes, other bytes, the right
    // bytes with another key, or the bytes before something was appended.
    enum class Signature { None, Right, OtherContent, OtherKey, TamperedWithChecksum };
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries; // empty: no package on the server
        Signature signature;
        bool damaged; // the first entry's packed bytes are spoilt after signing
        // Only what follows the first two lines of the memo, which are put together in the loop.
        QStringList memoTail;
        QStringList messages;
        bool staged; // the new program file is in the staging folder
    };
    const QString pkg = local(package_);
    const QString exe = local(QStringLiteral("zorv"));
    const QString unsigned_ = QStringLiteral("Brak zgodnego podpisu wydawcy pliku ") + pkg;
    const std::vector<ZipEntry> good{{QStringLiteral("zorv"), "nowy", kNewBuild}};
    // The cases fail at successive stages, and the memo shows how far each one got. With a wrong
    // signature the line about unpacking does not appear. A forbidden name refuses the whole
    // package, even when a good "zorv" stands before it. An old program is found out only after
    // unpacking, so in that case alone the file stays in the staging folder.
    const std::vector<Case> cases = {
        {"signature of other content", good, Signature::OtherContent, false, {unsigned_}, {unsigned_}, false},
        {"signed with another key", good, Signature::OtherKey, false, {unsigned_}, {unsigned_}, false},
        {"no signature published", good, Signature::None, false, {unsigned_}, {unsigned_}, false},
        {"a tampered package with a matching .sha256",
         good,
         Signature::TamperedWithChecksum,
         false,
         {unsigned_},
         {unsigned_},
         false},
        {"a name leaving the folder",
         {{QStringLiteral("zorv"), "nowy", kNewBuild}, {QStringLiteral("../zorv"), "obcy", kNewBuild}},
         Signature::Right,
         false,
         {QStringLiteral("Rozpakowanie pliku ") + pkg,
          QStringLiteral("Niedozwolona nazwa pliku w archiwum: ../zorv")},
         {QStringLiteral("Niedozwolona nazwa pliku w archiwum: ../zorv")},
         false},
        {"an absolute name",
         {{QStringLiteral("/tmp/zorv"), "obcy", kNewBuild}},
         Signature::Right,
         false,
         {QStringLiteral("Rozpakowanie pliku ") + pkg,
          QStringLiteral("Niedozwolona nazwa pliku w archiwum: /tmp/zorv")},
         {QStringLiteral("Niedozwolona nazwa pliku w archiwum: /tmp/zorv")},
         false},
        {"an entry that does not unpack",
         {{QStringLiteral("zorv"), QByteArray("nowy program ").repeated(200), kNewBuild},
          {QStringLiteral("zmiany.txt"), "lista zmian", kNewBuild}},
         Signature::Right,
         true,
         {QStringLiteral("Rozpakowanie pliku ") + pkg,
          QStringLiteral("Nie można rozpakować z archiwum ") + pkg + QStringLiteral(": zorv"),
          QStringLiteral("   Program nie będzie zainstalowany")},
         {QStringLiteral("Nie można rozpakować z archiwum ") + pkg + QStringLiteral(": zorv")},
         false},
        {"program not newer",
         {{QStringLiteral("zorv"), "starszy", QDateTime(QDate(2025, 12, 1), QTime(9, 0))}},
         Signature::Right,
         false,
         {QStringLiteral("Rozpakowanie pliku ") + pkg, QStringLiteral("Nie ma nowszego programu")},
         {},
         true},
        {"no program in the package",
         {{QStringLiteral("inny"), "x", kNewBuild}},
         Signature::Right,
         false,
         {QStringLiteral("Rozpakowanie pliku ") + pkg, QStringLiteral("Brak pliku ") + exe,
          QStringLiteral("   Program nie będzie zainstalowany")},
         {},
         false},
        {"no package on the server",
         {},
         Signature::None,
         false,
         {QStringLiteral("Brak pliku ") + pkg},
         {QStringLiteral("Brak pliku ") + pkg},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders start empty in each case: a program unpacked earlier, or a package left on
        // the server, could make a later case pass or fail for the wrong reason.
        QDir(folder() + QStringLiteral("new")).removeRecursively();
        QDir(root_.path() + QStringLiteral("/exe")).removeRecursively();
        QDir(root_.path()).mkpath(QStringLiteral("exe"));
        memo_.clear();
        ui().clear();
        started_.clear();
        if (!c.entries.empty()) {
            QByteArray zip = zipBytes(folder() + QStringLiteral("case.zip"), c.entries);
            QFile::remove(folder() + QStringLiteral("case.zip"));
            // The damage is done before the signature is made, so the signature matches and the
            // fault comes to light only in unpacking.
            if (c.damaged) {
                // The publisher signed a package whose first entry is broken.
                const qsizetype data = 30 + c.entries.front().name.size();
                // A local ZIP header takes 30 bytes plus the name. For "zorv" the packed data
                // start at byte 34, and bytes 36 to 45 are changed. The headers stay intact, so
                // the archive still opens.
                for (qsizetype k = data + 2; k < data + 12; ++k)
                    zip[k] = static_cast<char>(zip[k] ^ 0x5a);
            }
            QByteArray signature;
            QByteArray other;
            QByteArray otherKey;
            switch (c.signature) {
            case Signature::None:
                break;
            case Signature::Right:
                signature = sign(zip);
                break;
            case Signature::OtherContent:
                // A genuine signature by the right key, but for content one byte longer.
                signature = sign(zip + "x");
                break;
            case Signature::OtherKey:
                // Both the key and the signature are well formed; they just do not belong to the
                // public key that the program was given.
                ASSERT_TRUE(update::NewSigningKey(other, otherKey));
                signature = update::SignContent(zip, other);
                break;
            case Signature::TamperedWithChecksum:
                // The attacker replaced the package and its checksum, but cannot sign.
                signature = sign(zip);
                // Appended after signing, while the checksum is worked out from the longer
                // content. The checksum therefore fits the published file and the signature does
                // not, so a program that trusted the checksum would install it.
                zip.append("dopisane");
                nettest::writeFile(onServer(package_ + QStringLiteral(".sha256")), sha256Line(zip, package_));
                break;
            }
            publish(package_, zip, signature);
        }

        EXPECT_FALSE(update::InstallNewVersion(run_));

        // Without a package the second line is a download error; in all other cases the download
        // itself succeeds and the refusal comes later.
        QStringList expected{QStringLiteral("1. pobieranie programu z FTP"),
                             c.entries.empty() ? QStringLiteral("Błąd pobierania ") + pkg
                                               : QStringLiteral("2. pobrany program ") + pkg};
        expected += c.memoTail;
        EXPECT_EQ(memo_, expected);
        EXPECT_EQ(ui().messages(), c.messages);
        EXPECT_EQ(QFileInfo::exists(exe), c.staged);
        // No half-finished copy may be left beside the program.
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("zorv.tmp")));
        // Whatever the reason for the refusal, the installed program is unchanged, no helper is
        // started and the program keeps running.
        EXPECT_EQ(nettest::fileBytes(run_.programFile), "stary program");
        EXPECT_TRUE(started_.isEmpty());
        EXPECT_FALSE(closed_);
    }
}

// Runs the helper's work inside the test, without the fixture: it needs files only, no database
// and no server.
TEST(InstallHelper, CopiesTheNewProgramOnlyOverMissingOrOlderFiles) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    nettest::writeFile(d + QStringLiteral("new"), "nowy");
    setModified(d + QStringLiteral("new"), kNewBuild);
    // The source is made executable, because a target that did not exist before must be executable
    // afterwards.
    QFile::setPermissions(d + QStringLiteral("new"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    nettest::writeFile(d + QStringLiteral("older"), "stary");
    // One day on either side of the new build, so that the date alone decides between copying and
    // leaving.
    setModified(d + QStringLiteral("older"), kNewBuild.addDays(-1));
    nettest::writeFile(d + QStringLiteral("newer"), "nowszy");
    setModified(d + QStringLiteral("newer"), kNewBuild.addDays(1));

    // Leaving a newer target as it is counts as success, so the result is 0 although one of three
    // files was not written.
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--target"), d + QStringLiteral("older"),
                                        QStringLiteral("--target"), d + QStringLiteral("newer"),
                                        QStringLiteral("--target"), d + QStringLiteral("missing")}),
              0);
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("older")), "nowy");
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("newer")), "nowszy");
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("missing")), "nowy");
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("missing")).isExecutable());
    // An option the helper does not know gives 2, which sets it apart from the 0 of a finished
    // run.
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--del"), QStringLiteral("x")}),
              2);
    // An option without its value is refused before anything is copied.
    nettest::writeFile(d + QStringLiteral("untouched"), "stary");
    setModified(d + QStringLiteral("untouched"), kNewBuild.addDays(-1));
    // The target is older and would be replaced if the options were carried out one by one; its
    // unchanged content proves that all of them are read first.
    EXPECT_EQ(update::RunInstallHelper({QStringLiteral("--source"), d + QStringLiteral("new"),
                                        QStringLiteral("--target"), d + QStringLiteral("untouched"),
                                        QStringLiteral("--start")}),
              2);
    EXPECT_EQ(nettest::fileBytes(d + QStringLiteral("untouched")), "stary");
}

TEST_F(UpdateTest, DictionaryIsReloadedInOneTransactionOnlyFromASignedScriptOfRows) {
    // Statements end with "#", not with a semicolon. The first text contains a "#" of its own and
    // the second has doubled quotes, so cutting the script at every "#" would break it.
    const QByteArray script =
        "-- słownik GTU\n"
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 1, 'GTU_01', 'Napoje alkoholowe #1')#\n"
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 2, 'GTU_02', 'Paliwa ''silnikowe''')#\n";
    // Both lines have the permitted form, so the script passes the reader. The server then refuses
    // the column BRAK, after the old rows were to be replaced and the first new one added, and
    // everything has to be rolled back.
    const QByteArray failing =
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 1, 'GTU_01', 'Napoje')#\n"
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, BRAK) VALUES (1, 2, 'GTU_02', 'x')#\n";
    // A good row comes first, to show that the whole script is read before any of it is carried
    // out.
    const QByteArray grant =
        "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (1, 1, 'GTU_01', 'Napoje')#\n"
        "GRANT ALL ON SLOW_JPK TO PUBLIC#\n";
    const QByteArray otherTable = "INSERT INTO MYUSERS (LOGIN) VALUES ('OBCY')#\n";
    struct Case {
        const char* name;
        int rowsBefore;
        QByteArray script;
        bool rightSignature;
        QStringList expectedRows; // RODZAJ of the rows after
        QString memoLine;         // between the download line and "Koniec"; empty for none
        bool message;
    };
    const QString file = local(QStringLiteral("gtu.sql"));
    const QStringList old{QStringLiteral("STARY1"), QStringLiteral("STARY2")};
    QStringList full;
    for (int i = 1; i <= 34; ++i)
        full << QStringLiteral("STARY%1").arg(i);
    // The rows are read back ordered by RODZAJ, which is text: STARY10 comes before STARY2.
    std::sort(full.begin(), full.end());
    // Two old rows are replaced, while a table with 34 rows is left alone without a message. In
    // each refused case the old rows must still be there afterwards.
    const std::vector<Case> cases = {
        {"reloaded",
         2,
         script,
         true,
         {QStringLiteral("GTU_01"), QStringLiteral("GTU_02")},
         QStringLiteral("***zmieniona tabela SLOW_JPK"),
         false},
        {"34 rows are kept", 34, script, true, full, QString(), false},
        {"signature differs", 2, script, false, old,
         QStringLiteral("Brak zgodnego podpisu wydawcy pliku ") + file, true},
        {"a failing row keeps the old rows", 2, failing, true, old, QString(), true},
        {"one GRANT line changes nothing", 2, grant, true, old,
         QStringLiteral("Niedozwolona instrukcja w pliku ") + file +
             QStringLiteral(": GRANT ALL ON SLOW_JPK TO PUBLIC"),
         true},
        {"another table is refused", 2, otherTable, true, old,
         QStringLiteral("Niedozwolona instrukcja w pliku ") + file +
             QStringLiteral(": INSERT INTO MYUSERS (LOGIN) VALUES ('OBCY')"),
         true},
    };
    // Counts the rights recorded for the table. The number is compared after each case, so a GRANT
    // that slipped through would be noticed even if the rows looked right.
    const auto privileges = [this] {
        return dm().QueryInteger(
            QStringLiteral(
                "select count(*) as i from rdb$user_privileges where rdb$relation_name = 'SLOW_JPK'"),
            QStringLiteral("I"));
    };
    const qint64 grantsBefore = privileges();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own number of old rows, whatever the case before it left
        // behind.
        exec(QStringLiteral("DELETE FROM SLOW_JPK"));
        for (int i = 1; i <= c.rowsBefore; ++i)
            exec(QStringLiteral("INSERT INTO SLOW_JPK (TYP, LP, RODZAJ, OPIS) VALUES (0, %1, 'STARY%1', 'x')")
                     .arg(i));
        memo_.clear();
        ui().clear();
        // The wrong signature is made with the right key over the script plus two characters, so
        // only the content differs.
        publish(QStringLiteral("gtu.sql"), c.script, sign(c.rightSignature ? c.script : c.script + "--"));
        // A checksum that matches proves nothing.
        nettest::writeFile(onServer(QStringLiteral("gtu.sql.sha256")),
                           sha256Line(c.script, QStringLiteral("gtu.sql")));

        // The line beginning with "***" is the report of success, so it also tells which result to
        // expect. The case with 34 rows returns false although nothing went wrong.
        EXPECT_EQ(update::ReloadJpkDictionary(dm(), run_), c.memoLine.startsWith(QStringLiteral("***")));

        QStringList expected{QStringLiteral("1. pobieranie DLL z FTP"), update::LibrariesNotUsedText(),
                             QStringLiteral("12. pobrany plik ") + file};
        if (!c.memoLine.isEmpty()) expected << c.memoLine;
        // The closing line is written after every outcome, refusals and errors included.
        expected << QStringLiteral("Koniec");
        EXPECT_EQ(memo_, expected);
        EXPECT_EQ(ui().messages().size(), c.message ? 1 : 0);
        QStringList rows;
        // A transaction of its own, begun after the reload, sees only what was committed.
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT RODZAJ FROM SLOW_JPK ORDER BY RODZAJ"));
        for (q.open(); !q.eof(); q.next())
            rows << q.field(QStringLiteral("RODZAJ")).toString().trimmed();
        q.close();
        tr.commit();
        EXPECT_EQ(rows, c.expectedRows);
        EXPECT_EQ(privileges(), grantsBefore);
    }
    // The values are read as written: a "#" and a quote inside a text stay in it.
    exec(QStringLiteral("DELETE FROM SLOW_JPK"));
    // A doubled quote in the script stands for one quote in the stored text, and the "#" must not
    // have cut the first text short.
    publish(QStringLiteral("gtu.sql"), script, sign(script));
    ASSERT_TRUE(update::ReloadJpkDictionary(dm(), run_));
    EXPECT_EQ(dm().QueryString(QStringLiteral("select opis from slow_jpk where rodzaj = 'GTU_02'"),
                               QStringLiteral("OPIS"))
                  .trimmed(),
              QStringLiteral("Paliwa 'silnikowe'"));
    EXPECT_EQ(dm().QueryString(QStringLiteral("select opis from slow_jpk where rodzaj = 'GTU_01'"),
                               QStringLiteral("OPIS"))
                  .trimmed(),
              QStringLiteral("Napoje alkoholowe #1"));
}

TEST(JpkScript, OnlyRowsOfSlowJpkAreRead) {
    struct Case {
        const char* text;
        int rows; // -1: refused
    };
    // Only rows of plain literals for SLOW_JPK are accepted. A "#" inside quotes does not end a
    // statement, which is why the third text gives two rows. Comments, empty statements and a
    // semicolon just before "#" are allowed. Calculations, function calls, quoted names, a SELECT,
    // RETURNING and differing numbers of columns and values are refused. Text after the last "#"
    // is ignored, and an unclosed quote swallows its "#", so that text gives no rows but is not
    // refused.
    const Case cases[] = {
        {"insert into slow_jpk(typ,lp) values(1,2)#", 1},
        {"INSERT INTO SLOW_JPK VALUES (1, 2, 'GTU_03', NULL, -1.50)#", 1},
        {"INSERT INTO SLOW_JPK (OPIS) VALUES ('a#b'' ; DROP TABLE X')# INSERT INTO SLOW_JPK (LP) VALUES "
         "(2);#",
         2},
        {"-- komentarz\nINSERT INTO SLOW_JPK (LP) VALUES (1) -- na końcu\n#\n#  \n", 1},
        {"INSERT INTO SLOW_JPK (LP) VALUES (1)# tekst po ostatnim znaku", 1},
        {"", 0},
        {"INSERT INTO SLOW_JPK (LP) VALUES (1); DELETE FROM SLOW_JPK#", -1},
        {"INSERT INTO SLOW_JPK (LP) SELECT KOD FROM MYUSERS#", -1},
        {"INSERT INTO SLOW_JPK (LP) VALUES (1) RETURNING LP#", -1},
        {"INSERT INTO SLOW_JPK (LP) VALUES (1+1)#", -1},
        {"INSERT INTO SLOW_JPK (LP) VALUES (GEN_ID(G, 1))#", -1},
        {"INSERT INTO SLOW_JPK (\"LP\") VALUES (1)#", -1},
        {"INSERT INTO SLOW_JPK (LP, TYP) VALUES (1)#", -1},
        {"INSERT INTO SLOW_JPK (LP) VALUES ('niezamknięty)#", 0},
        {"INSERT INTO SLOW_JPK (LP) VALUES ('niezamknięty)#'#", -1},
        {"INSERT INTO SLOW_JPKX (LP) VALUES (1)#", -1},
        {"UPDATE SLOW_JPK SET LP = 1#", -1},
        {"EXECUTE BLOCK AS BEGIN END#", -1},
        {"GRANT ALL ON SLOW_JPK TO PUBLIC#", -1},
    };
    for (const Case& c : cases) {
        QList<update::JpkRow> rows;
        QString refused;
        const bool ok = update::ParseJpkScript(QString::fromUtf8(c.text), rows, refused);
        EXPECT_EQ(ok, c.rows >= 0) << c.text;
        // A refused script must hand over no rows at all, not even those read before the bad
        // statement; the -1 therefore becomes 0 here.
        EXPECT_EQ(rows.size(), std::max(c.rows, 0)) << c.text;
        // The refused statement is named exactly when the result is false, so callers can show it
        // to the user.
        EXPECT_EQ(refused.isEmpty(), ok) << c.text;
    }
    QList<update::JpkRow> rows;
    QString refused;
    // One value of each kind: a negative integer, a text with a doubled quote and a "#", a decimal
    // number and NULL.
    ASSERT_TRUE(update::ParseJpkScript(
        QStringLiteral("INSERT INTO SLOW_JPK (TYP, OPIS, KWOTA, X) VALUES (-7, 'O''Brien #2', 12.50, NULL)#"),
        rows, refused));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].columns, (QStringList{"TYP", "OPIS", "KWOTA", "X"}));
    ASSERT_EQ(rows[0].values.size(), 4u);
    EXPECT_EQ(rows[0].values[0].toInt(), -7);
    EXPECT_EQ(rows[0].values[1].toString(), QStringLiteral("O'Brien #2"));
    // Compared as a decimal, so 12.50 does not pass through a floating point number.
    EXPECT_EQ(rows[0].values[2].toDecimal(), *core::Decimal::parse(QStringLiteral("12.50")));
    EXPECT_TRUE(rows[0].values[3].isNull());
}

// Runs the signing tool as a separate process and feeds its output to the program's own check, so
// a change to the key or signature format on one side alone is noticed here.
TEST(SigningTool, SignsWhatTheProgramAccepts) {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("klucz.txt"));
    QProcess tool;
    tool.start(QStringLiteral(ZORV_SIGN_TOOL), {QStringLiteral("--new-key"), key});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The file holds the secret half of the key, so group and others must not be able to read it.
    EXPECT_EQ(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray label = "public key (base64): ";
    const qsizetype at = out.indexOf(label);
    ASSERT_GE(at, 0) << out.toStdString();
    const qsizetype from = at + label.size();
    // Takes the text from the end of the label to the end of that line, which keeps any further
    // output out of the base64 text.
    const QByteArray publicKey =
        QByteArray::fromBase64(out.mid(from, out.indexOf('\n', from) - from).trimmed());
    ASSERT_EQ(publicKey.size(), 32);

    const QString package = dir.filePath(QStringLiteral("fk1.zip"));
    nettest::writeFile(package, "zawartość paczki");
    tool.start(QStringLiteral(ZORV_SIGN_TOOL), {key, package});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The tool writes the signature to a file beside the package, under the name the program
    // derives in the same way.
    const QByteArray signature = nettest::fileBytes(update::SignatureFileName(package));
    EXPECT_TRUE(update::FileSignatureMatches(package, signature, publicKey));
    // Three refusals follow: other content, the key built into the program instead of the new one,
    // and bytes that are no signature at all. The last must give false as well, not an error.
    EXPECT_FALSE(update::SignatureMatches("inna zawartość", signature, publicKey));
    EXPECT_FALSE(update::FileSignatureMatches(package, signature)) << "the built-in key is another";
    EXPECT_FALSE(update::SignatureMatches(nettest::fileBytes(package), "nie podpis", publicKey));

    // An existing key file is never overwritten.
    tool.start(QStringLiteral(ZORV_SIGN_TOOL), {QStringLiteral("--new-key"), key});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // The second call names the existing key file. Replacing it would lose the only key that fits
    // the public key already given out.
    EXPECT_NE(tool.exitCode(), 0);
}

} // namespace
