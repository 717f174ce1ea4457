#include "schema/procedures/SecurityObjects.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/TransferApprovalGuard.h"
#include "schema/procedures/WriteGuards.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Secrets.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace schema {

namespace {

QString stmtSecurityObjects(const QString& s) {
    return s + QStringLiteral("#\n");
}

QString adminTest() {
    return AdministratorTestSql();
}

// The service addresses that must be https:// (upper case, as the guard compares them).
QString httpsAddresses() {
    return QStringLiteral("'ADRESUSLUGINIP', 'ADRESUSLUGIPEF', 'ADRESKURSOWNBP'");
}

// The old columns that held passwords of other servers: table, key column,
// password column, the kind of secret they move to.
struct OldSecretColumn {
    const char* table;
    const char* key;
    const char* column;
    const QString& kind;
};

const OldSecretColumn kOldSecretColumns[] = {
    {"MYUSERS", "LOGUZ", "PEF_HASLO", core::kSecretOperatorPef},
    {"ZAKLADY", "ZAKLAD", "HASLO", core::kSecretPlant},
    {"L_SALONY", "SKLEP", "HASLO", core::kSecretShop},
};

QString oldColumnGuardName(const OldSecretColumn& c) {
    return QStringLiteral("TRG_%1_%2").arg(QLatin1String(c.table), QLatin1String(c.column));
}

// The PSQL test that row R (OLD or NEW) of PARAMETRY is a security setting.
QString securitySetting(const char* r) {
    const QString row = QString::fromLatin1(r);
    QStringList policy;
    for (const QString& n : PasswordPolicySettings())
        policy << u'\'' + n + u'\'';
    return QStringLiteral("(UPPER(TRIM(%1.NAZWA)) IN (").arg(row) + policy.join(QStringLiteral(", ")) +
           QStringLiteral(
               ")\n"
               "       OR UPPER(TRIM(%1.SEKCJA)) = 'USLUGI'\n"
               "       OR (UPPER(TRIM(%1.LOKALIZACJA)) STARTING WITH 'KOMP_'\n"
               "           AND (UPPER(TRIM(%1.NAZWA)) STARTING WITH 'PORT_'\n"
               "                OR UPPER(TRIM(%1.NAZWA)) IN ('AKTYWNA_DRUKARKA', 'TYP_DRUKARKI'))))")
               .arg(row);
}

// The PSQL test that row R of PARAMETRY is an FTP setting (hosts, users,
// folders and passwords of the shops' and the backup's uploads) or where the
// backup is written and copied to: whoever sets them receives the packed
// database or the password.
QString ftpOrBackupSetting(const char* r) {
    return QStringLiteral("(UPPER(TRIM(%1.SEKCJA)) = 'FTP'\n"
                          "       OR (UPPER(TRIM(%1.NAZWA)) = 'BACKUP'\n"
                          "           AND UPPER(TRIM(%1.SEKCJA)) IN ('KAT_BACKUP', 'KOPIA_BACKUP', "
                          "'BACKUPWIN', 'SC_BACKUP')))")
        .arg(QString::fromLatin1(r));
}

bool relationExists(core::TdmBazaFB& dm, const QString& table, const QString& column = {}) {
    core::TdmBazaFB::CatalogueReader read(dm);
    return column.isEmpty() ? read.table(table) : read.catalogue().column(table, column);
}

// The guard of one old password column: only an administrator puts a
// password into it (an unchanged one may stay while the row changes).
QString oldColumnGuardScript(const OldSecretColumn& c) {
    const QString column = QString::fromLatin1(c.column);
    return stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE\n"
                       "BEFORE INSERT OR UPDATE POSITION 91 AS\n"
                       "BEGIN\n"
                       "  IF (COALESCE(NEW.%3, '') <> '' AND NOT ")
            .arg(oldColumnGuardName(c), QLatin1String(c.table), column) +
        adminTest() +
        QStringLiteral(") THEN\n"
                       "  BEGIN\n"
                       "    IF (INSERTING) THEN EXCEPTION E_SEKRETY_ADMIN;\n"
                       "    IF (NEW.%1 IS DISTINCT FROM OLD.%1) THEN EXCEPTION E_SEKRETY_ADMIN;\n"
                       "  END\n"
                       "END")
            .arg(column));
}

// Whether the trigger is in the catalogue now (not in a list read earlier).
bool guardStands(core::TdmBazaFB& dm, const QString& trigger) {
    core::TdmBazaFB::CatalogueReader read(dm);
    return fb::exists(read.database(), read.transaction(),
                      QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
                      {{QStringLiteral("N"), trigger}});
}

// Moves the passwords of one old column into SEKRETY and empties the column,
// in one transaction: a failure leaves both as they were. Only what the
// column's guard vouches for (written while it stood, so by an
// administrator) is sealed as a secret; a password found before the guard
// existed may have been put there by anyone: it is emptied unsealed and its
// row named in dropped.
void moveOldColumn(core::TdmBazaFB& dm, const QString& table, const QString& keyColumn, const QString& column,
                   const QString& kind, bool vouched, QStringList& dropped) {
    fb::Database& db = dm.IBDatabaseZORV();
    if (!relationExists(dm, table, keyColumn) || !relationExists(dm, table, column)) return;
    const QString t = core::checkedIdentifier(table), k = core::checkedIdentifier(keyColumn),
                  c = core::checkedIdentifier(column);
    // Once moved, the column stays empty: a writing transaction only when there is something to move.
    {
        core::TdmBazaFB::CatalogueReader read(dm);
        if (!fb::exists(
                db, read.transaction(),
                QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE COALESCE(%2, '') <> '' AND %3 IS NOT NULL")
                    .arg(t, c, k)))
            return;
    }
    fb::Transaction tr(db);
    std::vector<std::pair<QString, QString>> found;
    {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT %1, %2 FROM %3 WHERE COALESCE(%2, '') <> '' AND %1 IS NOT NULL")
                     .arg(k, c, t));
        for (q.open(); !q.eof(); q.next())
            found.emplace_back(q.field(0).toString().trimmed().toUpper(), q.field(1).toString());
        q.unprepare();
    }
    if (found.empty()) return;
    fb::Query put(db, tr);
    put.setSql(QStringLiteral("EXECUTE PROCEDURE P_USTAW_SEKRET(:T, :K, :W)"));
    fb::Query wipe(db, tr);
    wipe.setSql(QStringLiteral("UPDATE %1 SET %2 = '' WHERE UPPER(TRIM(%3)) = :K").arg(t, c, k));
    for (const auto& [key, secret] : found) {
        if (vouched) {
            put.setParam(QStringLiteral("T"), kind);
            put.setParam(QStringLiteral("K"), key);
            put.setParam(QStringLiteral("W"), core::SealSecret(secret));
            put.execute();
        } else {
            dropped << table + u'.' + column + QStringLiteral(" (") + key + u')';
        }
        wipe.setParam(QStringLiteral("K"), key);
        wipe.execute();
    }
    put.unprepare();
    wipe.unprepare();
    tr.commit();
}

// Seals the FTP passwords still kept in clear among the settings (section
// FTP, names FTP_HASLO...) into SEKRETY under their names and empties them,
// in one transaction: a failure leaves both as they were. Only the GLOBAL
// rows are read by the program; a password kept under any other location is
// emptied with them.
void moveFtpPasswords(core::TdmBazaFB& dm) {
    fb::Database& db = dm.IBDatabaseZORV();
    const QString kept =
        QStringLiteral(" WHERE UPPER(TRIM(SEKCJA)) = 'FTP' AND UPPER(TRIM(NAZWA)) STARTING WITH 'FTP_HASLO' "
                       "AND COALESCE(PSTRING, '') <> ''");
    {
        core::TdmBazaFB::CatalogueReader read(dm);
        if (!fb::exists(db, read.transaction(), QStringLiteral("SELECT FIRST 1 1 FROM PARAMETRY") + kept))
            return;
    }
    fb::Transaction tr(db);
    std::vector<std::pair<QString, QString>> found;
    {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT UPPER(TRIM(NAZWA)), PSTRING FROM PARAMETRY") + kept +
                 QStringLiteral(" AND UPPER(TRIM(LOKALIZACJA)) = 'GLOBAL'"));
        for (q.open(); !q.eof(); q.next())
            found.emplace_back(q.field(0).toString(), q.field(1).toString());
        q.unprepare();
    }
    for (const auto& [name, secret] : found)
        fb::execute(db, tr, QStringLiteral("EXECUTE PROCEDURE P_USTAW_SEKRET(:T, :K, :W)"),
                    {{QStringLiteral("T"), core::kSecretFtp},
                     {QStringLiteral("K"), name},
                     {QStringLiteral("W"), core::SealSecret(secret)}});
    fb::execute(db, tr, QStringLiteral("UPDATE PARAMETRY SET PSTRING = ''") + kept);
    tr.commit();
}

} // namespace

const QStringList& PasswordPolicySettings() {
    static const QStringList n = {QStringLiteral("MINDLUGOSCHASLA"), QStringLiteral("DNIZMIANYHASLA"),
                                  QStringLiteral("ILEUNIKALNYCHHASEL"), QStringLiteral("HASLAPRYWATNE")};
    return n;
}

QString SecurityObjectsScript() {
    const QString admin = adminTest();
    QString s;
    s += stmtSecurityObjects(QStringLiteral("CREATE OR ALTER EXCEPTION E_SEKRETY_ADMIN "
                                            "'Hasła do innych serwerów ustawia tylko administrator'"));
    s += stmtSecurityObjects(QStringLiteral("CREATE OR ALTER EXCEPTION E_HASLA_CUDZE "
                                            "'Historię haseł operator czyta i zapisuje tylko dla siebie'"));
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER EXCEPTION E_USTAWIENIA_ADMIN "
                       "'Zasady haseł, adresy usług i urządzenia stanowisk zmienia tylko administrator'"));
    s += stmtSecurityObjects(QStringLiteral("CREATE OR ALTER EXCEPTION E_ADRES_HTTPS "
                                            "'Adres usługi musi zaczynać się od https://'"));
    s +=
        stmtSecurityObjects(QStringLiteral("CREATE OR ALTER EXCEPTION E_FTP_ADMIN "
                                           "'Ustawienia FTP i kopii zapasowej zmienia tylko administrator'"));
    for (const char* e :
         {"E_SEKRETY_ADMIN", "E_HASLA_CUDZE", "E_USTAWIENIA_ADMIN", "E_ADRES_HTTPS", "E_FTP_ADMIN"})
        s += stmtSecurityObjects(
            QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO PUBLIC").arg(QLatin1String(e)));

    // A login's own secrets (those kept under his login: his e-invoice
    // password, and the personnel database's password that every login
    // replays); the procedure alone may read the table. A plant's or a
    // shop's secret is no login's own, whatever the login is named.
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_MOJ_SEKRET (PTABELA VARCHAR(31))\n"
                       "RETURNS (WARTOSC VARCHAR(400))\n"
                       "AS\n"
                       "BEGIN\n"
                       "  FOR SELECT WARTOSC FROM SEKRETY\n"
                       "      WHERE TABELA = UPPER(TRIM(:PTABELA)) AND ((TABELA = '") +
        core::kSecretOperatorPef + QStringLiteral("' AND KLUCZ = CURRENT_USER) OR (TABELA = '") +
        core::kSecretHrDatabase + QStringLiteral("' AND KLUCZ = '") + core::kSecretHrDatabase +
        QStringLiteral("'))\n"
                       "      INTO :WARTOSC\n"
                       "  DO SUSPEND;\n"
                       "END"));
    // Any secret by its kind and key, for administrators.
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_SEKRET (PTABELA VARCHAR(31), PKLUCZ VARCHAR(63))\n"
                       "RETURNS (WARTOSC VARCHAR(400))\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (NOT ") +
        admin +
        QStringLiteral(") THEN EXCEPTION E_SEKRETY_ADMIN;\n"
                       "  FOR SELECT WARTOSC FROM SEKRETY\n"
                       "      WHERE TABELA = UPPER(TRIM(:PTABELA)) AND KLUCZ = UPPER(TRIM(:PKLUCZ))\n"
                       "      INTO :WARTOSC\n"
                       "  DO SUSPEND;\n"
                       "END"));
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_USTAW_SEKRET (PTABELA VARCHAR(31), PKLUCZ VARCHAR(63), "
                       "PWARTOSC VARCHAR(400))\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (NOT ") +
        admin +
        QStringLiteral(
            ") THEN EXCEPTION E_SEKRETY_ADMIN;\n"
            "  IF (COALESCE(PWARTOSC, '') = '') THEN\n"
            "    DELETE FROM SEKRETY WHERE TABELA = UPPER(TRIM(:PTABELA)) AND KLUCZ = UPPER(TRIM(:PKLUCZ));\n"
            "  ELSE\n"
            "    UPDATE OR INSERT INTO SEKRETY (TABELA, KLUCZ, WARTOSC)\n"
            "      VALUES (UPPER(TRIM(:PTABELA)), UPPER(TRIM(:PKLUCZ)), :PWARTOSC) MATCHING (TABELA, "
            "KLUCZ);\n"
            "END"));

    // The password history of the caller's own login; an administrator may name another.
    const QString whose = QStringLiteral("  KTO = UPPER(TRIM(COALESCE(:PLOGUZ, '')));\n"
                                         "  IF (KTO = '') THEN KTO = CURRENT_USER;\n"
                                         "  IF (KTO <> CURRENT_USER AND NOT ") +
                          admin + QStringLiteral(") THEN EXCEPTION E_HASLA_CUDZE;\n");
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_MOJE_HASLA (PLOGUZ VARCHAR(20))\n"
                       "RETURNS (DATAHAS TIMESTAMP, HASLO VARCHAR(128))\n"
                       "AS\n"
                       "DECLARE VARIABLE KTO VARCHAR(63);\n"
                       "BEGIN\n") +
        whose +
        QStringLiteral("  FOR SELECT DATAHAS, HASLO FROM LOG_HASLA WHERE LOGUZ = :KTO ORDER BY DATAHAS DESC\n"
                       "      INTO :DATAHAS, :HASLO\n"
                       "  DO SUSPEND;\n"
                       "END"));
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_DOPISZ_HASLO (PLOGUZ VARCHAR(20), PHASLO VARCHAR(128))\n"
                       "AS\n"
                       "DECLARE VARIABLE KTO VARCHAR(63);\n"
                       "BEGIN\n") +
        whose +
        QStringLiteral(
            "  INSERT INTO LOG_HASLA (IDUZ, LOGUZ, DATAHAS, HASLO)\n"
            "    VALUES (COALESCE((SELECT FIRST 1 IDUZ FROM MYUSERS WHERE TYP = 0 AND LOGUZ = :KTO), 0),\n"
            "            :KTO, CURRENT_TIMESTAMP, :PHASLO);\n"
            "END"));

    // The rights live with the procedures; no role keeps any on the tables.
    for (const char* role : {"ROLA_SELECT", "ROLA_STARTOWA", "PUBLIC"}) {
        s += stmtSecurityObjects(QStringLiteral("REVOKE ALL ON SEKRETY FROM %1").arg(QLatin1String(role)));
        s += stmtSecurityObjects(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM %1").arg(QLatin1String(role)));
    }
    s += stmtSecurityObjects(QStringLiteral("REVOKE ALL ON SEKRETY FROM ") + core::AdminRoleName());
    s += stmtSecurityObjects(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM ") + core::AdminRoleName());
    s += stmtSecurityObjects(QStringLiteral("GRANT SELECT ON SEKRETY TO PROCEDURE P_MOJ_SEKRET"));
    s += stmtSecurityObjects(QStringLiteral("GRANT SELECT ON SEKRETY TO PROCEDURE P_SEKRET"));
    s += stmtSecurityObjects(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON SEKRETY TO PROCEDURE P_USTAW_SEKRET"));
    s += stmtSecurityObjects(QStringLiteral("GRANT SELECT ON LOG_HASLA TO PROCEDURE P_MOJE_HASLA"));
    s += stmtSecurityObjects(QStringLiteral("GRANT INSERT ON LOG_HASLA TO PROCEDURE P_DOPISZ_HASLO"));
    s += stmtSecurityObjects(QStringLiteral("GRANT SELECT ON MYUSERS TO PROCEDURE P_DOPISZ_HASLO"));
    for (const char* p : {"P_MOJ_SEKRET", "P_USTAW_SEKRET", "P_MOJE_HASLA", "P_DOPISZ_HASLO"})
        s += stmtSecurityObjects(
            QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC").arg(QLatin1String(p)));
    // The plants' and shops' passwords are read by administrators only.
    for (const char* role : {"PUBLIC", "ROLA_SELECT", "ROLA_STARTOWA"})
        s += stmtSecurityObjects(
            QStringLiteral("REVOKE EXECUTE ON PROCEDURE P_SEKRET FROM %1").arg(QLatin1String(role)));
    s += stmtSecurityObjects(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_SEKRET TO ") +
                             core::AdminRoleName());

    // Security settings: administrators only, and a service address is https://.
    s += stmtSecurityObjects(
        QStringLiteral("CREATE OR ALTER TRIGGER TRG_PARAMETRY_ADMIN FOR PARAMETRY ACTIVE\n"
                       "BEFORE INSERT OR UPDATE OR DELETE POSITION 90 AS\n"
                       "BEGIN\n"
                       "  IF (NOT ") +
        admin +
        QStringLiteral(") THEN\n"
                       "  BEGIN\n"
                       "    IF (NOT INSERTING) THEN\n"
                       "      IF ") +
        securitySetting("OLD") +
        QStringLiteral(" THEN EXCEPTION E_USTAWIENIA_ADMIN;\n"
                       "    IF (NOT DELETING) THEN\n"
                       "      IF ") +
        securitySetting("NEW") +
        QStringLiteral(" THEN EXCEPTION E_USTAWIENIA_ADMIN;\n"
                       "    IF (NOT INSERTING) THEN\n"
                       "      IF ") +
        ftpOrBackupSetting("OLD") +
        QStringLiteral(" THEN EXCEPTION E_FTP_ADMIN;\n"
                       "    IF (NOT DELETING) THEN\n"
                       "      IF ") +
        ftpOrBackupSetting("NEW") +
        QStringLiteral(" THEN EXCEPTION E_FTP_ADMIN;\n"
                       // Switching the approval of transfers off lets every
                       // written transfer leave for the bank approved: an
                       // administrator's decision. Saving the setting unchanged,
                       // or switching the approval back on, stays open to all.
                       "    IF (NOT DELETING AND UPPER(TRIM(NEW.NAZWA)) = 'BEZ_ZATW_PRZEL'\n"
                       "        AND COALESCE(NEW.PINTEGER, 0) <> 0\n"
                       "        AND (INSERTING OR COALESCE(OLD.PINTEGER, 0) = 0\n"
                       "             OR UPPER(TRIM(OLD.NAZWA)) <> 'BEZ_ZATW_PRZEL'\n"
                       "             OR OLD.LOKALIZACJA IS DISTINCT FROM NEW.LOKALIZACJA)) THEN\n"
                       "      EXCEPTION E_USTAWIENIA_ADMIN;\n"
                       "  END\n"
                       "  IF (NOT DELETING) THEN\n"
                       "    IF (UPPER(TRIM(NEW.SEKCJA)) = 'USLUGI' AND UPPER(TRIM(NEW.NAZWA)) IN (") +
        httpsAddresses() +
        QStringLiteral(")\n"
                       "        AND COALESCE(TRIM(NEW.PSTRING), '') <> ''\n"
                       "        AND LOWER(TRIM(NEW.PSTRING)) NOT STARTING WITH 'https://') THEN\n"
                       "      EXCEPTION E_ADRES_HTTPS;\n"
                       "END"));
    return s;
}

QString AdministratorTestSql() {
    // As the guard of MYUSERS makes it: the database owner or the
    // administrator role, never a login name alone.
    return QStringLiteral("(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE IN ('") + core::AdminRoleName() +
           QStringLiteral("', 'RDB$ADMIN'))");
}

void EnsureSecurityObjects(core::TdmBazaFB& dm) {
    // A new database gets its tables from the structure check, which runs this again.
    for (const char* t : {"MYUSERS", "LOG_HASLA", "PARAMETRY"})
        if (!relationExists(dm, QString::fromLatin1(t))) return;
    if (!relationExists(dm, QStringLiteral("SEKRETY")))
        dm.RunScript(stmtSecurityObjects(
            QStringLiteral("CREATE TABLE SEKRETY (TABELA VARCHAR(31) NOT NULL, KLUCZ VARCHAR(63) NOT "
                           "NULL, WARTOSC VARCHAR(400), CONSTRAINT PK_SEKRETY PRIMARY KEY (TABELA, "
                           "KLUCZ))")));
    // The old password columns present, and whether their guard stood before this run.
    std::vector<std::pair<const OldSecretColumn*, bool>> oldColumns;
    QString guards;
    for (const OldSecretColumn& c : kOldSecretColumns) {
        const QString table = QString::fromLatin1(c.table);
        if (!relationExists(dm, table, QString::fromLatin1(c.key)) ||
            !relationExists(dm, table, QString::fromLatin1(c.column)))
            continue;
        oldColumns.emplace_back(&c, guardStands(dm, oldColumnGuardName(c)));
        guards += oldColumnGuardScript(c);
    }
    // Procedures and triggers that have not changed are skipped by the runner
    // inside a check; exceptions and rights already as wanted are left out here.
    dm.RunScript(WithoutHeldState(dm, SecurityObjectsScript() + guards));
    EnsureTransferApprovalGuard(dm);
    EnsureWriteGuards(dm);
    QStringList dropped;
    try {
        for (const auto& [c, vouched] : oldColumns)
            moveOldColumn(dm, QString::fromLatin1(c->table), QString::fromLatin1(c->key),
                          QString::fromLatin1(c->column), c->kind, vouched, dropped);
        moveFtpPasswords(dm);
    } catch (const fb::Error& e) {
        // The columns keep their passwords until a later check succeeds.
        core::interaction().message(e.text());
    }
    if (!dropped.isEmpty())
        core::interaction().message(
            QStringLiteral("Hasła wpisane do starych kolumn przed ich zabezpieczeniem usunięto bez "
                           "przenoszenia (nie wiadomo, kto je wpisał). Administrator ustawia je ponownie:") +
            u'\r' + dropped.join(u'\r'));
}

} // namespace schema
