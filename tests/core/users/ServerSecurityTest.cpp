// What an ordinary operator (ROLA_SELECT) cannot do on a real Firebird server,
// whatever statement he sends: read another operator's e-invoice password or
// password history, write history under another login, change the password
// policy, the service addresses or a workstation's devices. His own
// e-invoice password he reads; an administrator changes every setting.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/Secrets.h"
#include "core/windows/fZmHasFB.h"
#include "core/writer/dZapis.h"
#include "schema/procedures/SecurityObjects.h"
#include "tests/support/login/LoginFixture.h"
#include "tests/support/login/ServerFixture.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace logintest;

namespace {

// Runs statements and program calls first as an ordinary operator, then as an administrator, and
// afterwards reads the tables back to see what really changed. The connection in dm_ is shared by
// the whole test, and loginAs or connectAsServerAdmin decides whose rights the following lines run
// with, so the order of logins is part of each check. attempt turns a server error into text so
// that a refusal can be compared like a value, and setting reads one parameter as a short string.
// Two further tests cover the move of old passwords into SEKRETY and a byte search of the files
// left on disk for mail and FTP passwords.
class ServerSecurity : public ServerDb {
protected:
    // Runs one statement in its own transaction; the server's refusal text, or empty when it ran.
    QString attempt(const QString& sql, const QString& login) {
        // An error leaves the block before the commit, so a refused statement is not committed.
        // Each call has its own transaction, which keeps one refusal from affecting the next
        // statement.
        try {
            fb::Transaction tr(dm_->IBDatabaseZORV());
            fb::Query q(dm_->IBDatabaseZORV(), tr);
            q.setSql(sql);
            // Several statements in the table below name their row directly and have no :N, so the
            // login is bound only where the statement asks for it.
            if (q.hasParam(QStringLiteral("N"))) q.setParam(QStringLiteral("N"), login);
            // A query is opened and one row is fetched, because a selectable Firebird procedure
            // runs its body on fetch: a refusal raised inside P_MOJE_HASLA would not have to show
            // at the open.
            if (sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) {
                q.open();
                q.next();
            } else {
                q.execute();
            }
            q.unprepare();
            tr.commit();
            return {};
        } catch (const fb::Error& e) {
            // An empty result means that the statement ran, so an error without text must still
            // give something; "?" keeps it from being taken for success.
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
    }
    // Gives the text and the number joined by a slash, with NULL read as empty or 0: a number 8
    // alone gives "/8", and the text /dev/lp0 alone gives "/dev/lp0/0". Several matching rows
    // would be joined by semicolons, so a duplicate row fails a comparison too.
    QString setting(const QString& location, const QString& section, const QString& name) {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral(
                        "SELECT COALESCE(TRIM(PSTRING), '') || '/' || COALESCE(PINTEGER, 0) FROM PARAMETRY "
                        "WHERE LOKALIZACJA = '%1' AND SEKCJA = '%2' AND NAZWA = :N")
                        .arg(location, section),
                    name)
            .join(u';');
    }
};

TEST_F(ServerSecurity, AnOperatorTouchesNoSecretAndNoSecuritySettingAnAdministratorDoes) {
    const QString op = login("OP"), other = login("INNY"), boss = login("SZEF");
    // Three operators get a row in the program's tables, but just OP and SZEF get a server login
    // below. INNY never logs in; he is the owner of the data that the others try to reach.
    addRow(op, 0);
    addRow(other, 0);
    addRow(boss, 1, QStringLiteral("ADMINISTRATOR"));
    const QString opPw = password("Operator#1"), bossPw = password("Szef#1");
    ASSERT_EQ(dm_->AddServerUser(op, QString(), QString(), QString(), opPw), 1);
    ASSERT_EQ(dm_->AddServerUser(boss, QString(), QString(), QString(), bossPw), 1);
    const QString opPef = password("PefMoje#1"), otherPef = password("PefCudze#2");
    core::StoreSecret(*dm_, core::kSecretOperatorPef, op, opPef);
    core::StoreSecret(*dm_, core::kSecretOperatorPef, other, otherPef);
    // A history row of the other operator must exist before the operator logs in. Without it,
    // reading another login's history would have nothing to protect, and the final list could not
    // show that the row survived.
    adminExec(QStringLiteral("EXECUTE PROCEDURE P_DOPISZ_HASLO(:N, '$argon2id$cudzy')"), other);
    core::TParam& p = core::ParamStore();
    // The starting values are written before the first loginAs, while the fixture's own connection
    // is still in use. The names are given in mixed case here and looked up in upper case by
    // setting and by the statements below.
    p.WriteGlobalValue(QStringLiteral("MinDlugoscHasla"), QStringLiteral("FK"), 8, core::KindInteger);
    p.WriteGlobalValue(QStringLiteral("AdresUslugiPEF"), QStringLiteral("USLUGI"),
                       QStringLiteral("https://pef.example.pl/api"), core::KindString);
    // The argument order is location, name, section, whereas setting takes location, section,
    // name. All are strings, so the compiler does not notice a swap.
    p.WriteLocationValue(QStringLiteral("KOMP_2"), QStringLiteral("PORT_LPT1"), QStringLiteral("FK"),
                         QStringLiteral("/dev/lp0"), core::KindString);
    // This snapshot proves that the writes above arrived. Entry 1 is also the value expected at
    // the very end; entries 0 and 2 are changed later by the administrator, so they are compared
    // with fixed texts instead.
    const QStringList before = {
        setting(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("MINDLUGOSCHASLA")),
        setting(QStringLiteral("GLOBAL"), QStringLiteral("USLUGI"), QStringLiteral("ADRESUSLUGIPEF")),
        setting(QStringLiteral("KOMP_2"), QStringLiteral("FK"), QStringLiteral("PORT_LPT1"))};

    // From here to the next loginAs, both attempt and the calls through p run with the operator's
    // rights. A failed login must end the test, because the refusals below would otherwise be
    // tested under the wrong user.
    ASSERT_TRUE(loginAs(op, opPw)) << ui_->messages().join('\n').toStdString();
    ASSERT_EQ(currentRole(), op + QStringLiteral("/ROLA_SELECT"));
    // Where a table can also be reached through a procedure, both roads are listed, since a right
    // taken from the table does not by itself close the procedure. The parameter rows cover
    // update, delete, rename and insert, because a rule on changed values alone would miss a
    // deleted or renamed row.
    struct Case {
        const char* what;
        const char* sql;
    } refused[] = {
        {"another operator's e-invoice password", "SELECT WARTOSC FROM SEKRETY WHERE KLUCZ = :N"},
        {"the secrets through the setter", "EXECUTE PROCEDURE P_USTAW_SEKRET('MYUSERS', :N, 'S1:x')"},
        {"the old column of another operator", "UPDATE MYUSERS SET PEF_HASLO = 'x' WHERE LOGUZ = :N"},
        {"another login's history", "SELECT HASLO FROM LOG_HASLA WHERE LOGUZ = :N"},
        {"another login's history through the procedure", "SELECT HASLO FROM P_MOJE_HASLA(:N)"},
        {"a history row for another login",
         "INSERT INTO LOG_HASLA (IDUZ, LOGUZ, DATAHAS, HASLO) VALUES (1, :N, CURRENT_TIMESTAMP, 'x')"},
        {"a history row for another login through the procedure",
         "EXECUTE PROCEDURE P_DOPISZ_HASLO(:N, 'x')"},
        {"a lower minimum length", "UPDATE PARAMETRY SET PINTEGER = 4 WHERE NAZWA = 'MINDLUGOSCHASLA'"},
        {"the policy row deleted", "DELETE FROM PARAMETRY WHERE NAZWA = 'MINDLUGOSCHASLA'"},
        {"the policy under another name", "UPDATE PARAMETRY SET NAZWA = 'X' WHERE NAZWA = 'MINDLUGOSCHASLA'"},
        {"the e-invoice address at http",
         "UPDATE PARAMETRY SET PSTRING = 'http://zly.example.pl' WHERE NAZWA = 'ADRESUSLUGIPEF'"},
        {"the tax-identification address",
         "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
         "VALUES ('GLOBAL', 'USLUGI', 'ADRESUSLUGINIP', 'https://zly.example.pl')"},
        {"another workstation's port",
         "UPDATE PARAMETRY SET PSTRING = '/root/.profile' WHERE NAZWA = 'PORT_LPT1'"},
        {"a new port of another workstation", "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
                                              "VALUES ('KOMP_3', 'FK', 'PORT_LPT2', '/tmp/x')"},
        {"another workstation's active printer",
         "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
         "VALUES ('KOMP_2', 'FK', 'AKTYWNA_DRUKARKA', 'Obca')"},
    };
    // :N is bound to the other operator's login, so the statements aim at someone else's rows. Any
    // refusal text passes here; the final reads as server administrator show whether a value was
    // changed after all.
    for (const Case& c : refused)
        EXPECT_NE(attempt(QString::fromLatin1(c.sql), other), QString()) << c.what;
    // The settings roads of the program are refused the same way, with the server's words.
    EXPECT_THROW(
        p.WriteGlobalValue(QStringLiteral("MinDlugoscHasla"), QStringLiteral("FK"), 4, core::KindInteger),
        fb::Error);
    // The exception is caught by hand because its text is checked as well. ADD_FAILURE is needed
    // after the call: without it, an accepted write would run past the catch and the test would
    // pass.
    try {
        p.WriteGlobalValue(QStringLiteral("AdresUslugiPEF"), QStringLiteral("USLUGI"),
                           QStringLiteral("http://zly.example.pl"), core::KindString);
        ADD_FAILURE() << "an operator changed the e-invoice address";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(
            QStringLiteral("Zasady haseł, adresy usług i urządzenia stanowisk zmienia tylko administrator")))
            << e.text().toStdString();
    }
    // The old column holds nothing any more; his own password comes through the procedure.
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(),
                   QStringLiteral("SELECT COUNT(*) FROM MYUSERS WHERE COALESCE(PEF_HASLO, '') <> ''")),
              QStringList{"0"});
    // No login is passed to the call, so the answer has to follow from the connected user. The
    // value was stored by another connection before the operator logged in.
    EXPECT_EQ(core::ReadOwnSecret(*dm_, core::kSecretOperatorPef), opPef);
    // His own history he writes and reads; everything else of his stays allowed.
    EXPECT_EQ(attempt(QStringLiteral("EXECUTE PROCEDURE P_DOPISZ_HASLO(:N, '$argon2id$moje')"), op),
              QString());
    // With NULL the procedure gives the caller's own history. The single row expected here also
    // shows that the other operator's entry is not mixed in.
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT HASLO FROM P_MOJE_HASLA(NULL)")),
              QStringList{"$argon2id$moje"});
    // An ordinary setting goes into the same table with the same kind of statement as the refused
    // ones. Its success shows that the protection picks out particular settings and does not lock
    // the operator out of PARAMETRY.
    EXPECT_EQ(attempt(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
                                     "VALUES ('KOMP_1', 'FK', 'KATALOGTYMCZASOWY', '/tmp/')"),
                      op),
              QString());

    // The second half repeats the same kinds of change with an administrator's rights. It has to
    // come after the refusals, because it overwrites two of the starting values.
    ASSERT_TRUE(loginAs(boss, bossPw));
    ASSERT_EQ(currentRole(), boss + QStringLiteral("/ADMINISTRATOR"));
    p.WriteGlobalValue(QStringLiteral("MinDlugoscHasla"), QStringLiteral("FK"), 10, core::KindInteger);
    p.WriteGlobalValue(QStringLiteral("AdresUslugiNIP"), QStringLiteral("USLUGI"),
                       QStringLiteral("https://nip.example.pl/"), core::KindString);
    p.WriteLocationValue(QStringLiteral("KOMP_2"), QStringLiteral("PORT_LPT1"), QStringLiteral("FK"),
                         QStringLiteral("/dev/usb/lp0"), core::KindString);
    const QString newPef = password("PefNowe#3");
    core::StoreSecret(*dm_, core::kSecretOperatorPef, other, newPef);
    // The same procedure with the same login was refused to the operator above; the administrator
    // gets the one row that was written before the first login.
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM P_MOJE_HASLA(:N)"), other),
              QStringList{"1"});
    // A service address is https:// for an administrator too.
    try {
        p.WriteGlobalValue(QStringLiteral("AdresUslugiPEF"), QStringLiteral("USLUGI"),
                           QStringLiteral("http://pef.example.pl"), core::KindString);
        ADD_FAILURE() << "an address without TLS was accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Adres usługi musi zaczynać się od https://")))
            << e.text().toStdString();
    }

    // The results are read over the server administrator's connection, so they do not depend on
    // what either tested user may see.
    connectAsServerAdmin();
    EXPECT_EQ(setting(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("MINDLUGOSCHASLA")),
              QStringLiteral("/10"));
    EXPECT_EQ(setting(QStringLiteral("GLOBAL"), QStringLiteral("USLUGI"), QStringLiteral("ADRESUSLUGIPEF")),
              before[1]);
    // The double slash is the address's own last slash followed by the separator that setting adds
    // before the number 0. A row left by the operator's refused INSERT would appear here as a
    // second value.
    EXPECT_EQ(setting(QStringLiteral("GLOBAL"), QStringLiteral("USLUGI"), QStringLiteral("ADRESUSLUGINIP")),
              QStringLiteral("https://nip.example.pl//0"));
    EXPECT_EQ(setting(QStringLiteral("KOMP_2"), QStringLiteral("FK"), QStringLiteral("PORT_LPT1")),
              QStringLiteral("/dev/usb/lp0/0"));
    // X is the name the refused rename would have given the policy row; the other two names come
    // from the refused INSERT statements for KOMP_3 and KOMP_2.
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral(
                 "SELECT COUNT(*) FROM PARAMETRY WHERE NAZWA IN ('PORT_LPT2', 'AKTYWNA_DRUKARKA', 'X')")),
        QStringList{"0"});
    // The whole table is compared, so a history row with the text 'x' from the refused statements
    // would fail the check. Ordering by date puts the foreign row first, as it was written before
    // the operator's own.
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(),
             QStringLiteral("SELECT LOGUZ || ':' || HASLO FROM LOG_HASLA ORDER BY DATAHAS")),
        (QStringList{other + QStringLiteral(":$argon2id$cudzy"), op + QStringLiteral(":$argon2id$moje")}));
    EXPECT_EQ(before[0], QStringLiteral("/8"));
    EXPECT_EQ(before[2], QStringLiteral("/dev/lp0/0"));
}

// Passwords the columns still held before this version move into the secrets
// at the check; the columns are emptied and a second check changes nothing.
TEST_F(ServerSecurity, TheCheckMovesOldPasswordsOutOfTheirColumns) {
    const QString op = login("OP");
    addRow(op, 0);
    const QString opPw = password("Operator#2"), pef = password("PefStare#4"), plant = password("Zaklad#5");
    ASSERT_EQ(dm_->AddServerUser(op, QString(), QString(), QString(), opPw), 1);
    // The passwords are put straight into the old columns, past StoreSecret, to give the state the
    // check must clear up. One belongs to an operator and one to a ZAKLADY row, so both sources
    // are covered.
    adminExec(QStringLiteral("UPDATE MYUSERS SET PEF_HASLO = '%1' WHERE LOGUZ = :N").arg(pef), op);
    adminExec(QStringLiteral("INSERT INTO ZAKLADY (ZAKLAD, NAZWA, HASLO) VALUES ('01', 'Oddział', '%1')")
                  .arg(plant));
    schema::EnsureSecurityObjects(*dm_);
    schema::EnsureSecurityObjects(*dm_);
    EXPECT_EQ(ui_->messages(), QStringList());
    // The two counts are added, so 0 is possible only when both columns are empty in all rows.
    // RDB$DATABASE has exactly one row and serves to give a single result.
    EXPECT_EQ(rows(dm_->IBDatabaseZORV(),
                   QStringLiteral(
                       "SELECT (SELECT COUNT(*) FROM MYUSERS WHERE COALESCE(PEF_HASLO, '') <> '') + "
                       "(SELECT COUNT(*) FROM ZAKLADY WHERE COALESCE(HASLO, '') <> '') FROM RDB$DATABASE")),
              QStringList{"0"});
    // The full list of keys is expected, so an entry added twice by the second check would show.
    // An operator's secret is keyed by login, a ZAKLADY secret by the ZAKLAD value.
    EXPECT_EQ(
        rows(dm_->IBDatabaseZORV(), QStringLiteral("SELECT TABELA || ':' || KLUCZ FROM SEKRETY ORDER BY 1")),
        (QStringList{QStringLiteral("MYUSERS:") + op, QStringLiteral("ZAKLADY:01")}));
    // An emptied column does not prove that the password arrived intact, so its owner logs in and
    // reads it back the way the program does.
    ASSERT_TRUE(loginAs(op, opPw));
    EXPECT_EQ(core::ReadOwnSecret(*dm_, core::kSecretOperatorPef), pef);
    connectAsServerAdmin();
    // The passwords were typed into the old columns in clear: the database's
    // free space may still hold those copies until a backup and restore, so
    // this test leaves them out of the search over the files.
    usedPasswords_.removeAll(pef);
    usedPasswords_.removeAll(plant);
}

// Passwords of other servers that the administrator put into firma.ini (SMTP)
// or that a caller hands over (FTP) are used and left nowhere else: not in the
// database, its change log, or any other file of the working folder, even when
// the server is unreachable. firma.ini itself is its owner's alone.
TEST_F(ServerSecurity, MailAndFtpPasswordsStayOutOfTheDatabaseAndTheFolder) {
    const QString smtp = QStringLiteral("Poczta#") + prefix_, ftp = QStringLiteral("Serwer#") + prefix_;
    core::IniFile& ini = core::ParamStore().Ini();
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("SerwerSMTP"), QStringLiteral("127.0.0.1"));
    // The test relies on nothing answering at this port of the local machine: both sends must
    // fail, and the search below then covers what a failed send leaves behind.
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("PortSMTP"), QStringLiteral("9"));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("KontoSMTP"), QStringLiteral("biuro"));
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("HasloSMTP"), smtp);
    ini.setValue(QStringLiteral("E_MAIL"), QStringLiteral("TLS"), QStringLiteral("1"));
    core::TdmZapis zapis(dm_->IBDatabaseZORV());
    EXPECT_FALSE(zapis
                     .SendSmtpMessage(QStringLiteral("jan@firma.pl"), QStringLiteral("Temat"),
                                      QStringLiteral("Treść"), QString())
                     .ok);
    // The upload is given a file that exists. The inner block closes it first, so its content is
    // written out before FtpUploadFiles opens it.
    const QString file = folder_->path() + QStringLiteral("wyslij.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dane");
    }
    EXPECT_FALSE(zapis
                     .FtpUploadFiles({file}, QStringLiteral("X"), QStringLiteral("127.0.0.1:9"),
                                     QStringLiteral("biuro"), ftp, QString())
                     .ok);
    // The connection is closed before the database file is read below as plain bytes.
    dm_->Disconnect();
    const QString iniPath = core::ParamStore().IniFileName();
    // The mask keeps just the group and other bits, so the result must be empty whatever the
    // owner's own bits are.
    EXPECT_EQ(QFile(iniPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The database is listed by its own path, so it is searched even if it lies outside the
    // working folder. If it lies inside, it is merely read twice.
    QStringList files{dbPath_};
    QDirIterator it(folder_->path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    for (const QString& path : files) {
        if (QFileInfo(path) == QFileInfo(iniPath)) continue; // where the administrator keeps it
        QFile f(path);
        // A file that cannot be opened ends the test; skipping it would let a password in it go
        // unnoticed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // Each password is looked for as plain text, in hexadecimal and in Base64. One starting
        // with "Poczta#" would begin as 506f637a746123 in hexadecimal and as UG9jenRh in Base64.
        for (const QString& pw : {smtp, ftp})
            for (const QByteArray& form : {pw.toUtf8(), pw.toUtf8().toHex(), pw.toUtf8().toBase64()})
                EXPECT_FALSE(bytes.contains(form)) << path.toStdString() << " holds " << form.constData();
    }
    connectAsServerAdmin();
}

} // namespace
