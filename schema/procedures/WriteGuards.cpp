/*
 * Builds and installs triggers that let the server itself decide who may write report definitions
 * and shop FTP settings, and that stamp change-log rows. EnsureWriteGuards first makes sure the
 * semaphore table, its rows and its grants exist. It then asks the catalogue which guarded tables
 * have the columns their trigger names, and WriteGuardsScript joins the text for those tables
 * only. Both the guards and the grants pass through WithoutHeldState before RunScript executes
 * them.
 */
#include "schema/procedures/WriteGuards.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/SecurityObjects.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

#include <QStringList>

namespace schema {

namespace {

// Ends a statement with # and not a semicolon, since trigger bodies contain semicolons of their
// own.
QString stmtWriteGuards(const QString& s) {
    return s + QStringLiteral("#\n");
}

// Every column of a definition but its looks (PROPERTY) and its change stamp.
const char* const kDefinitionColumns[] = {"KLUCZ",         "LP",           "TYP",           "TYTUL",
                                          "UPRAWNIENI",    "GRUPOWANIE",   "TRESC",         "TXT_PROC",
                                          "SZER",          "POLA_WYKRESU", "POLA_PRZESTAW", "POLA_PODSUMY",
                                          "POLA_PODSUMY2", "PROP_WYDR",    "AKTYWNY",       "JAKIFORMAT"};

// Builds the test for a row kept by an operator; row is "OLD" or "NEW". For "OLD" it gives
// UPPER(TRIM(COALESCE(OLD.TYP, ''))) IN ('YK', 'YG'). COALESCE matters: with a null TYP the test
// would be null, its NOT would be null too, and the IF in the trigger would not raise the
// exception.
QString operatorKind(const char* row) {
    QStringList kinds;
    for (const QString& k : OperatorDefinitionKinds())
        kinds << u'\'' + k + u'\'';
    return QStringLiteral("UPPER(TRIM(COALESCE(%1.TYP, ''))) IN (%2)")
        .arg(QLatin1String(row), kinds.join(QStringLiteral(", ")));
}

// Joins one comparison per definition column with OR. IS DISTINCT FROM counts null to 'A' as a
// change and null to null as none, where <> would give null in both cases.
QString definitionChanged() {
    QStringList c;
    for (const char* column : kDefinitionColumns)
        c << QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(QLatin1String(column));
    return c.join(QStringLiteral("\n          OR "));
}

// For anyone but an administrator a delete is judged by the old kind and an insert by the new one.
// An update passes freely only if both kinds are operator kinds: YK to YG is allowed, while
// turning YK into another kind changes TYP and raises the exception. On other rows an update
// passes if no definition column differs, which leaves PROPERTY open.
QString reportGuard() {
    // The stamp part applies to administrators as well. When neither text changed, the old ZMIENIL
    // and ZMIENIONO are put back, so values sent by the client are dropped. Deletes leave before
    // this part because they have no NEW row. Position 90 runs after triggers of lower positions,
    // so their changes are checked too.
    return stmtWriteGuards(
        QStringLiteral("CREATE OR ALTER TRIGGER TRG_RAPDOWOLNY_ADMIN FOR RAPDOWOLNY ACTIVE\n"
                       "BEFORE INSERT OR UPDATE OR DELETE POSITION 90 AS\n"
                       "BEGIN\n"
                       "  IF (NOT ") +
        AdministratorTestSql() +
        QStringLiteral(") THEN\n"
                       "  BEGIN\n"
                       "    IF (DELETING) THEN\n"
                       "    BEGIN\n"
                       "      IF (NOT ") +
        operatorKind("OLD") +
        QStringLiteral(") THEN EXCEPTION E_RAPORTY_ADMIN;\n"
                       "    END\n"
                       "    ELSE IF (INSERTING) THEN\n"
                       "    BEGIN\n"
                       "      IF (NOT ") +
        operatorKind("NEW") +
        QStringLiteral(") THEN EXCEPTION E_RAPORTY_ADMIN;\n"
                       "    END\n"
                       "    ELSE IF (NOT (") +
        operatorKind("OLD") + QStringLiteral(" AND ") + operatorKind("NEW") +
        QStringLiteral(")\n"
                       "        AND (") +
        definitionChanged() +
        QStringLiteral(")) THEN\n"
                       "      EXCEPTION E_RAPORTY_ADMIN;\n"
                       "  END\n"
                       "  IF (DELETING) THEN EXIT;\n"
                       // Who last changed what runs, and when, as the server saw it.
                       "  IF (INSERTING OR NEW.TRESC IS DISTINCT FROM OLD.TRESC\n"
                       "      OR NEW.TXT_PROC IS DISTINCT FROM OLD.TXT_PROC) THEN\n"
                       "  BEGIN\n"
                       "    NEW.ZMIENIL = CURRENT_USER;\n"
                       "    NEW.ZMIENIONO = CURRENT_TIMESTAMP;\n"
                       "  END\n"
                       "  ELSE\n"
                       "  BEGIN\n"
                       "    NEW.ZMIENIL = OLD.ZMIENIL;\n"
                       "    NEW.ZMIENIONO = OLD.ZMIENIONO;\n"
                       "  END\n"
                       "END"));
}

// The last time given is kept in the transaction context under COROBIL_KIEDY. If the clock reads
// 10:00:00.500 for three rows, they get .500, .501 and .502. The first row finds no stored value,
// and a value that cannot be cast counts as none, so both take the clock time. OPERATOR takes the
// first 12 characters of the login, whatever the row held.
QString changeLogStamp() {
    // Rows of one transaction keep the order they were written in (a long
    // text is logged in consecutive rows): a row written in the same
    // millisecond as the one before it, or within a second behind it, comes
    // one millisecond after it. The transaction's context is its own, so no
    // one else moves its times, and it moves them a second at most.
    return stmtWriteGuards(QStringLiteral(
        "CREATE OR ALTER TRIGGER TRG_COROBIL_KTO FOR COROBIL ACTIVE\n"
        "BEFORE INSERT POSITION 0 AS\n"
        "DECLARE VARIABLE T TIMESTAMP;\n"
        "DECLARE VARIABLE POPRZ TIMESTAMP;\n"
        "DECLARE VARIABLE I INTEGER;\n"
        "BEGIN\n"
        "  NEW.OPERATOR = LEFT(CURRENT_USER, 12);\n"
        "  T = CURRENT_TIMESTAMP;\n"
        "  BEGIN\n"
        "    POPRZ = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'COROBIL_KIEDY') AS TIMESTAMP);\n"
        "    WHEN ANY DO POPRZ = NULL;\n"
        "  END\n"
        "  IF (POPRZ IS NOT NULL AND POPRZ >= T AND POPRZ < DATEADD(1 SECOND TO T)) THEN\n"
        "    T = DATEADD(1 MILLISECOND TO POPRZ);\n"
        "  NEW.KIEDY = T;\n"
        "  I = RDB$SET_CONTEXT('USER_TRANSACTION', 'COROBIL_KIEDY', T);\n"
        "END"));
}

// An insert by a non-administrator must leave both FTP fields blank; an update must leave them as
// they were. Null, empty and blank text count as equal, so saving '' over null passes. E_FTP_ADMIN
// has to exist before this trigger is created, as the script here creates only E_RAPORTY_ADMIN.
QString shopFtpGuard() {
    return stmtWriteGuards(
        QStringLiteral("CREATE OR ALTER TRIGGER TRG_LSKLEPY_FTP FOR LSKLEPY ACTIVE\n"
                       "BEFORE INSERT OR UPDATE POSITION 90 AS\n"
                       "BEGIN\n"
                       "  IF (NOT ") +
        AdministratorTestSql() +
        QStringLiteral(
            ") THEN\n"
            "  BEGIN\n"
            "    IF (INSERTING) THEN\n"
            "    BEGIN\n"
            "      IF (COALESCE(TRIM(NEW.FTP_ADRES), '') <> '' OR COALESCE(TRIM(NEW.FTP_KAT), '') <> '')\n"
            "        THEN EXCEPTION E_FTP_ADMIN;\n"
            "    END\n"
            "    ELSE IF (COALESCE(TRIM(NEW.FTP_ADRES), '') <> COALESCE(TRIM(OLD.FTP_ADRES), '')\n"
            "             OR COALESCE(TRIM(NEW.FTP_KAT), '') <> COALESCE(TRIM(OLD.FTP_KAT), '')) THEN\n"
            "      EXCEPTION E_FTP_ADMIN;\n"
            "  END\n"
            "END"));
}

// Stops at the first missing column. A trigger that names a column its table lacks could not be
// created, so a false result leaves that guard out.
bool hasColumns(fb::Catalogue& catalogue, const QString& table, const QStringList& columns) {
    for (const QString& c : columns)
        if (!catalogue.column(table, c)) return false;
    return true;
}

} // namespace

// Entries must be upper case, because operatorKind compares them with an upper-cased TYP. They are
// written into the trigger text, so a change here reaches a database only when its guards are made
// again.
const QStringList& OperatorDefinitionKinds() {
    static const QStringList k = {QStringLiteral("YK"), QStringLiteral("YG")};
    return k;
}

// Gives an empty string when all three flags are false.
QString WriteGuardsScript(bool reports, bool changeLog, bool shops) {
    QString s;
    if (reports) {
        // The exception comes before the trigger that raises it, and the grant lets every login
        // use it.
        s += stmtWriteGuards(QStringLiteral("CREATE OR ALTER EXCEPTION E_RAPORTY_ADMIN "
                                            "'Definicje raportów zmienia tylko administrator'"));
        s += stmtWriteGuards(QStringLiteral("GRANT USAGE ON EXCEPTION E_RAPORTY_ADMIN TO PUBLIC"));
        s += reportGuard();
    }
    if (changeLog) s += changeLogStamp();
    if (shops) s += shopFtpGuard();
    return s;
}

// Creates the table if it is absent, fills in kinds 1 to 3, and repeats the grants on each call.
// The catalogue reader lives in an inner block, so it is gone before the table is created.
void EnsureSemaphoreRows(core::TdmBazaFB& dm) {
    bool table = false;
    int rows = 0;
    {
        core::TdmBazaFB::CatalogueReader read(dm);
        table = read.table(QStringLiteral("SEMAFORY"));
        if (table) {
            const auto row =
                fb::readRow(read.database(), read.transaction(),
                            QStringLiteral("SELECT COUNT(*) FROM SEMAFORY WHERE RODZAJ BETWEEN 1 AND 3"));
            // Without the table rows stays 0, so a newly created table is filled by the same
            // branch below.
            rows = row ? int(row->at(0).toInt()) : 0;
        }
    }
    if (!table)
        dm.RunScript(stmtWriteGuards(QStringLiteral("CREATE TABLE SEMAFORY (RODZAJ SMALLINT NOT NULL, "
                                                    "CONSTRAINT PK_SEMAFORY PRIMARY KEY (RODZAJ))")));
    if (rows < 3)
        fb::inOwnTransaction(dm.IBDatabaseZORV(), [](fb::Transaction& tr) {
            // Goes through all three kinds without asking which is absent: if 1 and 3 exist, the
            // count is 2, and MATCHING adds only 2 and creates no duplicates.
            for (int kind = 1; kind <= 3; ++kind)
                fb::execute(
                    tr.database(), tr,
                    QStringLiteral("UPDATE OR INSERT INTO SEMAFORY (RODZAJ) VALUES (:K) MATCHING (RODZAJ)"),
                    {{QStringLiteral("K"), kind}});
        });
    // Holding the row is an update of it.
    QString grants;
    for (const QString& role : {QStringLiteral("ROLA_SELECT"), core::AdminRoleName()})
        grants += stmtWriteGuards(QStringLiteral("GRANT SELECT, UPDATE ON SEMAFORY TO ") + role);
    dm.RunScript(WithoutHeldState(dm, grants));
}

// Each guard depends on its own table alone, so a missing column in one does not hold back the
// others.
void EnsureWriteGuards(core::TdmBazaFB& dm) {
    EnsureSemaphoreRows(dm);
    bool reports = false, changeLog = false, shops = false;
    {
        core::TdmBazaFB::CatalogueReader read(dm);
        fb::Catalogue catalogue = read.catalogue();
        QStringList definition;
        for (const char* c : kDefinitionColumns)
            definition << QString::fromLatin1(c);
        // The trigger writes these two stamp columns, so they must exist, though they are not
        // among the columns compared for changes.
        definition << QStringLiteral("ZMIENIL") << QStringLiteral("ZMIENIONO");
        // An older table gets its missing columns from the structure check,
        // which runs this again afterwards.
        reports = hasColumns(catalogue, QStringLiteral("RAPDOWOLNY"), definition);
        changeLog = hasColumns(catalogue, QStringLiteral("COROBIL"),
                               {QStringLiteral("OPERATOR"), QStringLiteral("KIEDY")});
        shops = hasColumns(catalogue, QStringLiteral("LSKLEPY"),
                           {QStringLiteral("FTP_ADRES"), QStringLiteral("FTP_KAT")});
    }
    const QString script = WriteGuardsScript(reports, changeLog, shops);
    if (!script.isEmpty()) dm.RunScript(WithoutHeldState(dm, script));
}

} // namespace schema
