// The statements of the structure check outside the table definitions.
#include "admin/StructureCheck.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/procedures/ObjectRegistry.h"

namespace admin {

namespace {

QStringList catalogueNames(core::TdmBazaFB& dm, const QString& sql) {
    core::TdmBazaFB::CatalogueReader read(dm);
    QStringList names = fb::readNames(read.database(), read.transaction(), sql);
    for (QString& n : names)
        n = n.toUpper();
    return names;
}

// Whether this connection may grant roles: the roles belong to the database
// owner, so only the owner or a server administrator hands them out.
bool mayGrantRoles(core::TdmBazaFB& dm) {
    const QStringList who = catalogueNames(
        dm, QStringLiteral("SELECT TRIM(CURRENT_USER) || '/' || TRIM(CURRENT_ROLE) FROM RDB$DATABASE"));
    if (who.isEmpty()) return false;
    const QString user = who.first().section(u'/', 0, 0);
    const QString role = who.first().section(u'/', 1);
    return user == u"SYSDBA" || role == u"RDB$ADMIN";
}

} // namespace

bool IsTemporaryProcedure(const QString& name) {
    static const char* const prefixes[] = {"P_TYM",     "P_INW",        "V_FKRD",
                                           "P_RAPZLP1", "P_PROCLOGUSR", "P_RAPS1_"};
    const QString n = name.trimmed().toUpper();
    for (const char* p : prefixes)
        if (n.startsWith(QLatin1String(p))) return true;
    return false;
}

void DropTemporaryProcedures(core::TdmBazaFB& dm) {
    core::WaitCursor busy;
    QStringList names;
    try {
        names = catalogueNames(
            dm, QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES "));
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    QString script;
    for (const QString& n : names)
        if (IsTemporaryProcedure(n) && fb::isPlainIdentifier(n))
            script += QStringLiteral("DROP PROCEDURE ") + n + QStringLiteral(";#\n");
    if (!script.isEmpty()) dm.RunScript(script);
}

void GrantRolesToAllUsers(core::TdmBazaFB& dm) {
    QStringList logins;
    try {
        if (!mayGrantRoles(dm)) return; // the roles came with each account's own operations
        logins = catalogueNames(
            dm, QStringLiteral("SELECT TRIM(LOGUZ) FROM MYUSERS "
                               "WHERE COALESCE(TYP, 0) <> 1 AND TRIM(COALESCE(LOGUZ, '')) <> ''"));
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    for (const QString& login : logins) {
        try {
            dm.SyncOperatorRoles(login);
        } catch (const fb::Error& e) {
            core::interaction().message(e.text());
        }
    }
}

void EnsureIntegerDomain(core::TdmBazaFB& dm) {
    if (dm.QueryString(
              QStringLiteral("select rdb$field_name as d from rdb$fields where rdb$field_name='DOM_INT'"),
              QStringLiteral("d"))
            .trimmed() != u"DOM_INT")
        dm.ExecSQL(QStringLiteral("CREATE DOMAIN DOM_INT AS INTEGER default 0"));
}

void RestartSemaphoreCounters(core::TdmBazaFB& dm) {
    // A failure is reported by the runner and the rest goes on.
    dm.RunScript(QStringLiteral("ALTER SEQUENCE GEN_SEMAFA RESTART WITH 0;#"));
    dm.RunScript(QStringLiteral("ALTER SEQUENCE GEN_SEMAFK RESTART WITH 0;#"));
}

bool IsOldYearObject(const QString& name, const QString& year) {
    const QString n = name.trimmed().toUpper();
    if (n.contains(year + u'_')) return true;
    if (n.size() < 4) return false;
    const QString last = n.right(4);
    // Only a name ending in four digits is of a year: "TRG_10_A", which a
    // comparison of any four characters would take for an old year, stays.
    for (const QChar c : last)
        if (!c.isDigit()) return false;
    return last <= year;
}

QStringList DropOldYearObjects(core::TdmBazaFB& dm, const QString& year) {
    struct Kind {
        const char* registryKind;
        const char* catalogue;
        const char* drop;
    };
    static const Kind kinds[] = {
        {"TR",
         "Select DISTINCT RTRIM(RDB$TRIGGER_NAME) AS NAZWA  from RDB$TRIGGERS ORDER BY RDB$TRIGGER_NAME",
         "DROP TRIGGER "},
        {"PR",
         "Select DISTINCT RTRIM(RDB$PROCEDURE_NAME) AS NAZWA  from RDB$PROCEDURES ORDER BY "
         "RDB$PROCEDURE_NAME",
         "DROP PROCEDURE "},
    };
    QStringList dropped;
    fb::Database& db = dm.IBDatabaseZORV();
    for (const Kind& k : kinds) {
        QStringList names, ours;
        try {
            names = catalogueNames(dm, QString::fromLatin1(k.catalogue));
            // The database is shared with the sibling program: only what the
            // registry records as this system's own is ever dropped.
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT NAZWA FROM LPROC WHERE KTO = 'MA' AND TYP = :T"));
            q.setParam(QStringLiteral("T"), QString::fromLatin1(k.registryKind));
            for (q.open(); !q.eof(); q.next())
                ours << q.field(0).toString().trimmed().toUpper();
            q.unprepare();
            tr.commit();
        } catch (const fb::Error& e) {
            core::interaction().message(e.text());
            continue;
        }
        // The registry holds 20 characters: a row of that length stands for
        // the longer names that begin with it.
        const auto isOurs = [&ours](const QString& n) {
            return ours.contains(n) || (n.size() > schema::kRegistryNameLength &&
                                        ours.contains(n.left(schema::kRegistryNameLength)));
        };
        QStringList pending;
        for (const QString& n : names)
            if (IsOldYearObject(n, year) && isOurs(n) && fb::isPlainIdentifier(n)) pending << n;
        // A procedure that another one of the year still calls cannot go
        // before its caller: the refused ones are tried again after each
        // pass that dropped something, and only what is refused in the end
        // is reported.
        QList<std::pair<QString, QString>> refused;
        for (bool progress = true; progress && !pending.isEmpty();) {
            progress = false;
            refused.clear();
            QStringList again;
            for (const QString& n : pending) {
                try {
                    fb::Transaction tr(db);
                    fb::Query q(db, tr);
                    q.setParamCheck(false);
                    q.setSql(QString::fromLatin1(k.drop) + n);
                    q.execute();
                    q.unprepare();
                    tr.commit();
                    dropped << n;
                    progress = true;
                } catch (const fb::Error& e) {
                    again << n;
                    refused.append({n, e.text()});
                }
            }
            pending = again;
        }
        for (const auto& r : refused)
            core::interaction().message(r.second);
    }
    return dropped;
}

QString PendingStructureText(core::TdmBazaFB& dm, bool administrator) {
    if (core::StatementBatchMode() == 0) return {};
    const bool hasColumn =
        fb::exists(dm.IBDatabaseZORV(),
                   QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='ZAPLATY' AND "
                                  "RDB$FIELD_NAME='PACZKA_WB'"));
    if (hasColumn) return {};
    return QStringLiteral("W profilu instalacji włączono księgowanie wyciągów bankowych paczkami "
                          "(StatementBatchMode), a baza danych nie ma jeszcze jego kolumn i procedur.\n") +
           (administrator
                ? QStringLiteral("Uruchom sprawdzenie struktury: „Serwis SQL” → „Przygotuj tabele i "
                                 "procedury”.")
                : QStringLiteral("Do tego czasu wyciągi nie zostaną zaksięgowane: poproś administratora "
                                 "o sprawdzenie struktury bazy („Serwis SQL” → „Przygotuj tabele i "
                                 "procedury”)."));
}

} // namespace admin
