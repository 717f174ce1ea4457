#include "schema/procedures/SecurityObjects.h"
#include "schema/procedures/Grants.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Secrets.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace schema {

namespace {

QString stmt(const QString& s) {
    return s + QStringLiteral("#\n");
}

// The PSQL test of an administrator, as the guard of MYUSERS makes it: the
// database owner or the administrator role, never a login name alone.
QString adminTest() {
    return QStringLiteral("(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE IN ('") + core::AdminRoleName() +
           QStringLiteral("', 'RDB$ADMIN'))");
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
               "       OR (UPPER(TRIM(%1.SEKCJA)) = 'USLUGI' AND UPPER(TRIM(%1.NAZWA)) IN ('ADRESUSLUGINIP', "
               "'ADRESUSLUGIPEF'))\n"
               "       OR (UPPER(TRIM(%1.LOKALIZACJA)) STARTING WITH 'KOMP_'\n"
               "           AND (UPPER(TRIM(%1.NAZWA)) STARTING WITH 'PORT_'\n"
               "                OR UPPER(TRIM(%1.NAZWA)) IN ('AKTYWNA_DRUKARKA', 'TYP_DRUKARKI'))))")
               .arg(row);
}

bool relationExists(core::TdmBazaFB& dm, const QString& table, const QString& column = {}) {
    core::TdmBazaFB::CatalogueReader read(dm);
    return column.isEmpty() ? read.table(table) : read.catalogue().column(table, column);
}

// Moves the passwords of one old column into SEKRETY and empties the column,
// in one transaction: a failure leaves both as they were.
void moveOldColumn(core::TdmBazaFB& dm, const QString& table, const QString& keyColumn, const QString& column,
                   const QString& kind) {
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
        put.setParam(QStringLiteral("T"), kind);
        put.setParam(QStringLiteral("K"), key);
        put.setParam(QStringLiteral("W"), core::SealSecret(secret));
        put.execute();
        wipe.setParam(QStringLiteral("K"), key);
        wipe.execute();
    }
    put.unprepare();
    wipe.unprepare();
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
    s += stmt(QStringLiteral("CREATE OR ALTER EXCEPTION E_SEKRETY_ADMIN "
                             "'Hasła do innych serwerów ustawia tylko administrator'"));
    s += stmt(QStringLiteral("CREATE OR ALTER EXCEPTION E_HASLA_CUDZE "
                             "'Historię haseł operator czyta i zapisuje tylko dla siebie'"));
    s += stmt(
        QStringLiteral("CREATE OR ALTER EXCEPTION E_USTAWIENIA_ADMIN "
                       "'Zasady haseł, adresy usług i urządzenia stanowisk zmienia tylko administrator'"));
    s += stmt(QStringLiteral("CREATE OR ALTER EXCEPTION E_ADRES_HTTPS "
                             "'Adres usługi musi zaczynać się od https://'"));
    for (const char* e : {"E_SEKRETY_ADMIN", "E_HASLA_CUDZE", "E_USTAWIENIA_ADMIN", "E_ADRES_HTTPS"})
        s += stmt(QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO PUBLIC").arg(QLatin1String(e)));

    // A login's own secrets; the procedure alone may read the table.
    s += stmt(QStringLiteral("CREATE OR ALTER PROCEDURE P_MOJ_SEKRET (PTABELA VARCHAR(31))\n"
                             "RETURNS (WARTOSC VARCHAR(400))\n"
                             "AS\n"
                             "BEGIN\n"
                             "  FOR SELECT WARTOSC FROM SEKRETY\n"
                             "      WHERE TABELA = UPPER(TRIM(:PTABELA)) AND KLUCZ = CURRENT_USER\n"
                             "      INTO :WARTOSC\n"
                             "  DO SUSPEND;\n"
                             "END"));
    s += stmt(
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
    s += stmt(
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
    s += stmt(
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
        s += stmt(QStringLiteral("REVOKE ALL ON SEKRETY FROM %1").arg(QLatin1String(role)));
        s += stmt(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM %1").arg(QLatin1String(role)));
    }
    s += stmt(QStringLiteral("REVOKE ALL ON SEKRETY FROM ") + core::AdminRoleName());
    s += stmt(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM ") + core::AdminRoleName());
    s += stmt(QStringLiteral("GRANT SELECT ON SEKRETY TO PROCEDURE P_MOJ_SEKRET"));
    s += stmt(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON SEKRETY TO PROCEDURE P_USTAW_SEKRET"));
    s += stmt(QStringLiteral("GRANT SELECT ON LOG_HASLA TO PROCEDURE P_MOJE_HASLA"));
    s += stmt(QStringLiteral("GRANT INSERT ON LOG_HASLA TO PROCEDURE P_DOPISZ_HASLO"));
    s += stmt(QStringLiteral("GRANT SELECT ON MYUSERS TO PROCEDURE P_DOPISZ_HASLO"));
    for (const char* p : {"P_MOJ_SEKRET", "P_USTAW_SEKRET", "P_MOJE_HASLA", "P_DOPISZ_HASLO"})
        s += stmt(QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC").arg(QLatin1String(p)));

    // Security settings: administrators only, and a service address is https://.
    s += stmt(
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
        QStringLiteral(
            " THEN EXCEPTION E_USTAWIENIA_ADMIN;\n"
            "  END\n"
            "  IF (NOT DELETING) THEN\n"
            "    IF (UPPER(TRIM(NEW.SEKCJA)) = 'USLUGI' AND UPPER(TRIM(NEW.NAZWA)) IN ('ADRESUSLUGINIP', "
            "'ADRESUSLUGIPEF')\n"
            "        AND COALESCE(TRIM(NEW.PSTRING), '') <> ''\n"
            "        AND LOWER(TRIM(NEW.PSTRING)) NOT STARTING WITH 'https://') THEN\n"
            "      EXCEPTION E_ADRES_HTTPS;\n"
            "END"));
    return s;
}

void EnsureSecurityObjects(core::TdmBazaFB& dm) {
    // A new database gets its tables from the structure check, which runs this again.
    for (const char* t : {"MYUSERS", "LOG_HASLA", "PARAMETRY"})
        if (!relationExists(dm, QString::fromLatin1(t))) return;
    if (!relationExists(dm, QStringLiteral("SEKRETY")))
        dm.RunScript(
            stmt(QStringLiteral("CREATE TABLE SEKRETY (TABELA VARCHAR(31) NOT NULL, KLUCZ VARCHAR(63) NOT "
                                "NULL, WARTOSC VARCHAR(400), CONSTRAINT PK_SEKRETY PRIMARY KEY (TABELA, "
                                "KLUCZ))")));
    // Procedures and triggers that have not changed are skipped by the runner
    // inside a check; exceptions and rights already as wanted are left out here.
    dm.RunScript(WithoutHeldState(dm, SecurityObjectsScript()));
    try {
        moveOldColumn(dm, QStringLiteral("MYUSERS"), QStringLiteral("LOGUZ"), QStringLiteral("PEF_HASLO"),
                      core::kSecretOperatorPef);
        moveOldColumn(dm, QStringLiteral("ZAKLADY"), QStringLiteral("ZAKLAD"), QStringLiteral("HASLO"),
                      core::kSecretPlant);
        moveOldColumn(dm, QStringLiteral("L_SALONY"), QStringLiteral("SKLEP"), QStringLiteral("HASLO"),
                      core::kSecretShop);
    } catch (const fb::Error& e) {
        // The columns keep their passwords until a later check succeeds.
        core::interaction().message(e.text());
    }
}

} // namespace schema
