#include "schema/procedures/Grants.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/SchemaOptions.h"

namespace schema {

namespace {

const QString kWorkingRole = QStringLiteral("ROLA_SELECT");

// Schema work an administrator does without being the database owner: the
// structure check creates and alters tables, procedures, sequences, views,
// exceptions, domains and external functions, and drops per-user procedures.
const char* const kAdminDdl[] = {
    "CREATE TABLE",       "ALTER ANY TABLE",  "CREATE PROCEDURE",   "ALTER ANY PROCEDURE",
    "DROP ANY PROCEDURE", "CREATE SEQUENCE",  "ALTER ANY SEQUENCE", "CREATE VIEW",
    "ALTER ANY VIEW",     "DROP ANY VIEW",    "CREATE EXCEPTION",   "ALTER ANY EXCEPTION",
    "CREATE DOMAIN",      "ALTER ANY DOMAIN", "CREATE FUNCTION",    "ALTER ANY FUNCTION",
};

QString stmt(const QString& s) {
    return s + QStringLiteral(";#\n");
}

} // namespace

const QStringList& ReadOnlyTablesOfWorkingRole() {
    static const QStringList t = {QStringLiteral("MYUSERS"),  QStringLiteral("PRAWA_USER"),
                                  QStringLiteral("PRAWA_ID"), QStringLiteral("PRAWA_EXT"),
                                  QStringLiteral("TBL_ROLE"), QStringLiteral("LPROC")};
    return t;
}

const QStringList& OperatorColumnsOfMyUsers() {
    static const QStringList c = {QStringLiteral("KOMUNIKAT"), QStringLiteral("DATAHAS"),
                                  QStringLiteral("NAZWISKO"),  QStringLiteral("IMIE"),
                                  QStringLiteral("EMAIL"),     QStringLiteral("NAZUZ")};
    return c;
}

QString GrantScript(const QStringList& tables, const QStringList& procedures,
                    const QStringList& myUsersColumns, const QStringList& sequences,
                    const QStringList& exceptions) {
    const QString admin = core::AdminRoleName();
    QString s = stmt(QStringLiteral("GRANT SELECT ON MYUSERS TO ROLA_STARTOWA"));
    for (const QString& n : tables) {
        if (!core::isPlainIdentifier(n)) continue;
        const bool history = n.startsWith(QStringLiteral("LOG_")) && n != u"LOG_KSK";
        if (!history) {
            s += stmt(QStringLiteral("GRANT ALL ON ") + n + QStringLiteral(" TO ") + admin +
                      QStringLiteral(" WITH GRANT OPTION "));
            if (ReadOnlyTablesOfWorkingRole().contains(n)) {
                // Whatever an older grant gave, the working role only reads these.
                s += stmt(QStringLiteral("REVOKE ALL ON ") + n + QStringLiteral(" FROM ") + kWorkingRole);
                s += stmt(QStringLiteral("GRANT SELECT ON ") + n + QStringLiteral(" TO ") + kWorkingRole);
                if (n == u"MYUSERS" && !myUsersColumns.isEmpty())
                    s += stmt(QStringLiteral("GRANT UPDATE (") + myUsersColumns.join(QStringLiteral(", ")) +
                              QStringLiteral(") ON MYUSERS TO ") + kWorkingRole);
            } else {
                s += stmt(QStringLiteral("GRANT SELECT,INSERT,UPDATE,DELETE ON ") + n +
                          QStringLiteral(" TO ") + kWorkingRole);
            }
            continue;
        }
        // The password history is read and written only through its procedures,
        // each on the caller's own login: no role keeps a right on the table.
        if (n == u"LOG_HASLA") {
            for (const QString& role : {admin, kWorkingRole})
                s += stmt(QStringLiteral("REVOKE ALL ON LOG_HASLA FROM ") + role);
            continue;
        }
        // History rows are added and read; only two logs are ever updated.
        const bool updatable =
            n == u"LOG_NAKT" || (n == u"LOG_FK" && (opt::UsesPlantIds() || opt::UsesMultiPlantMode()));
        for (const QString& role : {admin, kWorkingRole}) {
            const QString option = role == admin ? QStringLiteral(" WITH GRANT OPTION ") : QString();
            if (updatable) {
                s += stmt(QStringLiteral("GRANT SELECT,INSERT,UPDATE ON ") + n + QStringLiteral(" TO ") +
                          role + option);
            } else {
                s += stmt(QStringLiteral("REVOKE UPDATE,DELETE ON ") + n + QStringLiteral(" FROM ") + role);
                s += stmt(QStringLiteral("GRANT SELECT,INSERT ON ") + n + QStringLiteral(" TO ") + role +
                          option);
            }
        }
    }
    for (const QString& p : procedures)
        if (core::isPlainIdentifier(p))
            s += stmt(QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + p + QStringLiteral(" TO PUBLIC"));
    for (const auto& [kind, names] : {std::pair{QStringLiteral(" ON SEQUENCE "), &sequences},
                                      std::pair{QStringLiteral(" ON EXCEPTION "), &exceptions}})
        for (const QString& n : *names)
            if (core::isPlainIdentifier(n))
                for (const QString& role : {admin, kWorkingRole})
                    s += stmt(QStringLiteral("GRANT USAGE") + kind + n + QStringLiteral(" TO ") + role);
    for (const char* ddl : kAdminDdl)
        s += stmt(QStringLiteral("GRANT ") + QString::fromLatin1(ddl) + QStringLiteral(" TO ROLE ") + admin);
    return s;
}

void GrantTableRights(core::TdmBazaFB& dm) {
    if (!core::g().IsAdministrator) return;
    QStringList tables, procedures, myUsersColumns, sequences, exceptions;
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NAZWA FROM P_MOJETBL('MA','TB') ORDER BY 1 "));
        for (q.open(); !q.eof(); q.next())
            tables << q.field(0).toString().trimmed().toUpper();
        q.close();
        q.setSql(QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES"));
        for (q.open(); !q.eof(); q.next())
            procedures << q.field(0).toString().trimmed();
        q.close();
        q.setSql(QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'MYUSERS'"));
        QStringList existing;
        for (q.open(); !q.eof(); q.next())
            existing << q.field(0).toString().trimmed();
        for (const QString& c : OperatorColumnsOfMyUsers())
            if (existing.contains(c)) myUsersColumns << c;
        q.close();
        q.setSql(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (q.open(); !q.eof(); q.next())
            sequences << q.field(0).toString();
        q.close();
        q.setSql(QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (q.open(); !q.eof(); q.next())
            exceptions << q.field(0).toString();
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        // Without the registry nobody can tell the system's tables from the
        // sibling program's: grant nothing.
        return;
    }
    dm.RunScript(GrantScript(tables, procedures, myUsersColumns, sequences, exceptions));
}

} // namespace schema
