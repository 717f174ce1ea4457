// What the database itself keeps from an ordinary operator (ROLA_SELECT),
// whatever statement he sends: the FTP settings and passwords and the backup
// folders are the administrator's, the change log takes new rows only and
// stamps them itself, and an approved transfer loses its approval when he
// changes anything that goes into the bank file. Rights and roles hold on the
// embedded engine as on a server.
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Secrets.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/SecurityObjects.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using schematest::rows;

namespace {

// Each refused FTP or backup change is matched against this fragment, not just against any error.
// A statement that fails for another reason, such as a misspelt column, therefore does not count
// as guarded.
const char kFtpRefused[] = "Ustawienia FTP i kopii zapasowej zmienia tylko administrator";

// Opens further logins on the test database beside the owner's connection. A test prepares rows as
// the owner with exec() and setting(), lets the other login try its statements through attempt(),
// and reads the outcome back through dm(), so the check does not depend on what the operator may
// see.
class OperatorGuards : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Kept because login() overwrites the global name for the length of each connect.
        owner_ = core::g().DbUserName;
        core::g().IsAdministrator = true;
        schema::GrantTableRights(dm());
        // Drops what the preparation reported, so a test that expects no messages sees only its
        // own.
        ui().clear();
    }
    void TearDown() override {
        // These modules are attached to the same database file, so they are disconnected before
        // the base class tears down its own connection.
        for (auto& module : logins_)
            module->Disconnect();
        logins_.clear();
        core::g().DbUserName = owner_;
        DbTest::TearDown();
    }
    // Another login on the test database under role.
    core::TdmBazaFB& login(const QString& name, const QString& role) {
        // Granted before connecting: Firebird gives a login the role it asks for only when that
        // user already holds it, and otherwise the session would run without the role's rights.
        exec(QStringLiteral("GRANT %1 TO %2").arg(role, name));
        auto module = std::make_unique<core::TdmBazaFB>();
        // OpenDatabase gets the path and the role but no user name, so the name goes through the
        // global and is put back right after the call.
        core::g().DbUserName = name;
        EXPECT_TRUE(module->OpenDatabase(QString(), dbPath(), role, false))
            << ui().messages().join('\n').toStdString();
        core::g().DbUserName = owner_;
        ui().clear();
        // Owning pointers keep each module at a fixed address. The reference returned for JAN
        // stays valid when a login for ANNA makes the vector grow.
        logins_.push_back(std::move(module));
        return *logins_.back();
    }
    core::TdmBazaFB& operatorJan() { return login(QStringLiteral("JAN"), QStringLiteral("ROLA_SELECT")); }
    // One statement in its own transaction: the server's refusal, or empty when it ran.
    static QString attempt(core::TdmBazaFB& who, const QString& sql) {
        // The transaction belongs to this one statement, and a refusal skips the commit. One
        // refused statement therefore leaves no open transaction for the next attempt to run in.
        try {
            fb::Database& db = who.IBDatabaseZORV();
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(sql);
            // A query has to be opened and its first row fetched: a selectable procedure such as
            // P_SEKRET runs only as rows are asked of it, and an exception raised inside it would
            // not show before.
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
            // An empty result means that the statement ran, so a refusal without text is turned
            // into a question mark to keep the two apart.
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
    }
    // Writes as the owner. A second call with the same location, section and name overwrites the
    // value, which lets a test put a setting back. The values go into the statement as they are,
    // so they must not contain an apostrophe.
    void setting(const QString& location, const QString& section, const QString& name, const QString& value) {
        exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) "
                            "VALUES ('%1', '%2', '%3', '%4') MATCHING (LOKALIZACJA, SEKCJA, NAZWA)")
                 .arg(location, section, name, value));
    }

    QString owner_;
    std::vector<std::unique_ptr<core::TdmBazaFB>> logins_;
};

// Whoever sets the backup's upload host or copy folder receives the packed
// database and the password at the next backup.
TEST_F(OperatorGuards, FtpAndBackupSettingsAndPasswordsAreTheAdministrators) {
    setting("GLOBAL", "FTP", "FTP_HOST_CENNIK", "ftp.firma.pl");
    setting("GLOBAL", "FTP", "FTP_USER_CENNIK", "kopie");
    setting("GLOBAL", "FTP", "FTP_HASLO_CENNIK", "Tajne#1");
    setting("GLOBAL", "FTP", "FTP_HASLO", "Sklepy#2");
    setting("SYSDBA", "KOPIA_BACKUP", "BACKUP", "/srv/kopie");
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, FTP_ADRES, FTP_KAT) VALUES (1, 'Sklep', "
                        "'ftp.sklep.pl', '/in')"));
    // The check seals the clear passwords and empties their rows.
    schema::EnsureSecurityObjects(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    // Sealing keeps the rows of PARAMETRY and empties only their values. COALESCE makes a null and
    // an empty text look alike, so either passes.
    EXPECT_EQ(
        rows(dm().IBDatabaseZORV(), QStringLiteral("SELECT TRIM(NAZWA) || '=' || COALESCE(PSTRING, '') "
                                                   "FROM PARAMETRY WHERE NAZWA STARTING WITH 'FTP_HASLO' "
                                                   "ORDER BY NAZWA")),
        (QStringList{"FTP_HASLO=", "FTP_HASLO_CENNIK="}));
    // The owner still gets both clear passwords back, so emptying the rows has moved them and not
    // lost them.
    EXPECT_EQ(core::ReadFtpPassword(dm(), QStringLiteral("FTP_HASLO_CENNIK")), QStringLiteral("Tajne#1"));
    EXPECT_EQ(core::ReadFtpPassword(dm(), QStringLiteral("FTP_HASLO")), QStringLiteral("Sklepy#2"));
    // CONTAINING ignores case, so the count would also find the password in other letter case.
    // Zero rows means that SEKRETY does not hold it in clear.
    EXPECT_EQ(rows(dm().IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM SEKRETY WHERE WARTOSC "
                                                         "CONTAINING 'Tajne'")),
              QStringList{"0"});

    core::TdmBazaFB& jan = operatorJan();
    // Covers the ways round a plain check of the new value: deleting the row, moving it to section
    // FK so that only the old section gives it away, writing the section as 'ftp' in small
    // letters, and adding a new row or shop instead of changing one.
    const QString changes[] = {
        QStringLiteral("UPDATE PARAMETRY SET PSTRING = 'zly.example.pl' WHERE NAZWA = 'FTP_HOST_CENNIK'"),
        QStringLiteral("UPDATE PARAMETRY SET PSTRING = 'Moje#3' WHERE NAZWA = 'FTP_HASLO_CENNIK'"),
        QStringLiteral("DELETE FROM PARAMETRY WHERE NAZWA = 'FTP_USER_CENNIK'"),
        QStringLiteral("UPDATE PARAMETRY SET SEKCJA = 'FK' WHERE NAZWA = 'FTP_HOST_CENNIK'"),
        QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('GLOBAL', 'ftp', "
                       "'FTP_KATALOG_CENNIK', '/moje')"),
        QStringLiteral("UPDATE PARAMETRY SET PSTRING = '/home/jan' WHERE SEKCJA = 'KOPIA_BACKUP'"),
        QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('SYSDBA', "
                       "'KAT_BACKUP', 'BACKUP', '/home/jan')"),
        QStringLiteral("UPDATE LSKLEPY SET FTP_ADRES = 'zly.example.pl' WHERE NR = 1"),
        QStringLiteral("UPDATE LSKLEPY SET FTP_KAT = '/moje' WHERE NR = 1"),
        QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA, FTP_ADRES) VALUES (2, 'Mój', 'zly.example.pl')"),
    };
    for (const QString& sql : changes) {
        const QString refusal = attempt(jan, sql);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(kFtpRefused)))
            << sql.toStdString() << ": " << refusal.toStdString();
    }
    // The rest of a shop and of his own settings stays his.
    EXPECT_EQ(attempt(jan, QStringLiteral("UPDATE LSKLEPY SET NAZWA = 'Sklep 1' WHERE NR = 1")), QString());
    // The same table refused shop 2 above because it carried FTP_ADRES. Shop 3 leaves the FTP
    // columns out and goes in.
    EXPECT_EQ(attempt(jan, QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA) VALUES (3, 'Nowy')")), QString());
    // He reads no FTP password, wherever he looks.
    EXPECT_EQ(core::ReadFtpPassword(jan, QStringLiteral("FTP_HASLO_CENNIK")), QString());
    // Any refusal will do here, since a missing right and a guard's own exception keep the
    // password equally well.
    EXPECT_NE(attempt(jan, QStringLiteral("SELECT WARTOSC FROM P_SEKRET('FTP', 'FTP_HASLO_CENNIK')")),
              QString());
    EXPECT_NE(attempt(jan, QStringLiteral("SELECT WARTOSC FROM SEKRETY")), QString());
    // PARAMETRY itself stays readable to him, and what protects the password is that its rows are
    // empty. A null compared with '' is not true, so null rows are not counted either.
    EXPECT_EQ(rows(jan.IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM PARAMETRY WHERE NAZWA STARTING "
                                                        "WITH 'FTP_HASLO' AND PSTRING <> ''")),
              QStringList{"0"});

    // Read back as the owner to show that no refused change left a trace. The order is by NAZWA,
    // so BACKUP comes first, and its single row also shows that the one tried under KAT_BACKUP is
    // absent.
    EXPECT_EQ(rows(dm().IBDatabaseZORV(),
                   QStringLiteral("SELECT TRIM(PSTRING) FROM PARAMETRY WHERE NAZWA IN ('FTP_HOST_CENNIK', "
                                  "'FTP_USER_CENNIK', 'BACKUP') ORDER BY NAZWA")),
              (QStringList{"/srv/kopie", "ftp.firma.pl", "kopie"}));
    EXPECT_EQ(
        rows(dm().IBDatabaseZORV(), QStringLiteral("SELECT TRIM(FTP_ADRES) || TRIM(FTP_KAT) FROM LSKLEPY "
                                                   "WHERE NR = 1")),
        QStringList{"ftp.sklep.pl/in"});
}

// Nobody rewrites or erases the change log, and a row says who wrote it and
// when as the server saw it; a long text's rows keep their order.
TEST_F(OperatorGuards, TheChangeLogTakesNewRowsOnlyStampedByTheServer) {
    // The owner's connection may empty the log, which both logins below are refused. Starting from
    // nothing lets the next query expect exactly one row.
    exec(QStringLiteral("DELETE FROM COROBIL"));
    core::TdmBazaFB& jan = operatorJan();
    // The insert is accepted although it names another operator and a date in 2001; the guard
    // replaces those two values instead of refusing the row.
    EXPECT_EQ(
        attempt(jan, QStringLiteral("INSERT INTO COROBIL (OPERATOR, KIEDY, PROGRAM, OPERACJA, OPIS) "
                                    "VALUES ('SZEF', '2001-01-01 10:00:00', 'ZORV', 'ZAPIS', 'podrobiony')")),
        QString());
    // A stamp less than 60 seconds from the server's clock reads as 'teraz'. Otherwise the stamp
    // itself is printed, so a kept forged date would appear in the failure text.
    EXPECT_EQ(rows(dm().IBDatabaseZORV(),
                   QStringLiteral("SELECT TRIM(OPERATOR) || '|' || IIF(ABS(DATEDIFF(SECOND, KIEDY, "
                                  "CURRENT_TIMESTAMP)) < 60, 'teraz', KIEDY) FROM COROBIL")),
              QStringList{"JAN|teraz"});
    // The administrator role does not open the log either, so ANNA is held to the same refusals as
    // JAN.
    core::TdmBazaFB& anna = login(QStringLiteral("ANNA"), core::AdminRoleName());
    for (core::TdmBazaFB* who : {&jan, &anna})
        for (const char* sql : {"UPDATE COROBIL SET OPIS = 'inny', OPERATOR = 'SZEF'", "DELETE FROM COROBIL"})
            EXPECT_NE(attempt(*who, QString::fromLatin1(sql)), QString()) << sql;

    exec(QStringLiteral("DELETE FROM COROBIL"));
    QString text;
    // Each pass adds 32 characters, 224 in all, and each block has its own digit. Pieces put
    // together in the wrong order would give a different text.
    for (int i = 0; i < 7; ++i)
        text += QStringLiteral("wiersz%1;").arg(i).repeated(4);
    core::LogLongText(jan, QStringLiteral("SQL"), text, 40);
    QStringList pieces;
    // Only the stamp orders the rows. The section call drops the operator and the first bar and
    // keeps the rest of the piece whole.
    for (const QString& r :
         rows(dm().IBDatabaseZORV(),
              QStringLiteral("SELECT TRIM(OPERATOR) || '|' || OPIS FROM COROBIL ORDER BY KIEDY")))
        pieces << r.section(u'|', 1);
    EXPECT_EQ(pieces.join(QString()), text);
    // If two pieces shared a stamp, ORDER BY KIEDY could return them either way round. The
    // distinct stamps, the rows and the pieces must therefore be equally many, and all of them
    // JAN's.
    EXPECT_EQ(
        rows(dm().IBDatabaseZORV(),
             QStringLiteral(
                 "SELECT COUNT(DISTINCT KIEDY) || '/' || COUNT(*) FROM COROBIL WHERE OPERATOR = 'JAN'")),
        QStringList{QStringLiteral("%1/%1").arg(pieces.size())});
}

// Each column a bank file carries, and each setting every file carries,
// changed by an operator without the approval right withdraws the approval of
// what has not gone to the bank yet; only the capital T approves.
TEST_F(OperatorGuards, EverythingTheBankReadsWithdrawsTheApprovalWhenAnOperatorChangesIt) {
    // The key also makes the transfer number, so key 1 gives P/1. Inserted by the owner, the
    // approval passed in stays as given.
    const auto transfer = [&](int key, const char* zatw, int exported) {
        exec(QStringLiteral(
                 "INSERT INTO PRZELEWY (KLUCZ, NPRZEL, DATA, DATATRAN, KOD, KWOTA, NAZWA_1W, KONTO_W, "
                 "TYTULEM1, TP, TYP_TRAN, EXPORT, ZATW) VALUES (%1, 'P/%1', '2026-05-10', "
                 "'2026-05-14', 501, 1000, 'ZUS', '83101010230000261395100000', 'Składki', '1A', "
                 "120, %2, '%3')")
                 .arg(key)
                 .arg(exported)
                 .arg(QLatin1String(zatw)));
    };
    const auto approvals = [&] {
        return rows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT NPRZEL || '=' || COALESCE(TRIM(ZATW), '') FROM PRZELEWY ORDER BY KLUCZ"));
    };
    // Both settings exist before the cases run, because an UPDATE that finds no row would change
    // nothing and withdraw nothing.
    setting("GLOBAL", "FK", "IDP", "N5260250274");
    setting("GLOBAL", "FK", "NAZWA_RACH", "Firma");
    struct Case {
        const char* what;
        const char* sql;
        // True when the approval of the transfer not yet exported must survive. 'Firma ' counts as
        // the same name because SQL comparison ignores trailing blanks, and DRUK is not part of
        // the bank file.
        bool keeps;
    } cases[] = {
        {"payment code", "UPDATE PRZELEWY SET TP = '2B' WHERE KLUCZ = 1", false},
        {"payer identifier of the tax transfers",
         "UPDATE PARAMETRY SET PSTRING = 'N1111111111' WHERE NAZWA = 'IDP'", false},
        {"payer identifier of the social-insurance transfers",
         "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('GLOBAL', 'FK', 'IDPZUS', '1')",
         false},
        {"ordering party's name", "UPDATE PARAMETRY SET PSTRING = 'Inna Firma' WHERE NAZWA = 'NAZWA_RACH'",
         false},
        {"ordering party's name removed", "DELETE FROM PARAMETRY WHERE NAZWA = 'NAZWA_RACH'", false},
        {"the same name saved again", "UPDATE PARAMETRY SET PSTRING = 'Firma ' WHERE NAZWA = 'NAZWA_RACH'",
         true},
        {"printed", "UPDATE PRZELEWY SET DRUK = 'T' WHERE KLUCZ = 1", true},
    };
    core::TdmBazaFB& jan = operatorJan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM PRZELEWY"));
        // Earlier cases rename or delete this setting, so each case starts from 'Firma' again. It
        // is set before the transfers are made, so restoring it cannot touch their approval.
        setting("GLOBAL", "FK", "NAZWA_RACH", "Firma");
        transfer(1, "T", 0);
        transfer(2, "T", 1); // already in a bank file
        // The operator's change itself goes through. Losing the approval is its side effect, not a
        // refusal.
        EXPECT_EQ(attempt(jan, QString::fromLatin1(c.sql)), QString());
        EXPECT_EQ(approvals(), (QStringList{c.keeps ? "P/1=T" : "P/1=", "P/2=T"}));
    }

    // A small t approves nothing, from anyone.
    exec(QStringLiteral("DELETE FROM PRZELEWY"));
    transfer(1, " ", 0);
    transfer(2, " ", 0);
    EXPECT_EQ(attempt(jan, QStringLiteral("UPDATE PRZELEWY SET ZATW = 't' WHERE KLUCZ = 1")), QString());
    // The same small t written by the owner, which shows that the rule does not depend on who
    // writes it.
    exec(QStringLiteral("UPDATE PRZELEWY SET ZATW = 't' WHERE KLUCZ = 2"));
    EXPECT_EQ(approvals(), (QStringList{"P/1=", "P/2="}));
    EXPECT_EQ(rows(dm().IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM PRZELEWY WHERE ZATW = 't'")),
              QStringList{"0"});
}

} // namespace
