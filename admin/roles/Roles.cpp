/*
 * Reads roles and their table rights from the catalogue and changes them with CREATE ROLE, GRANT
 * and REVOKE statements. Grant and Revoke pass the role through editableRole and the tables
 * through knownTables, then join the quoted names into text for run. There an fb::Error becomes a
 * message and false, so a table the server refuses does not stop the ones after it. Roles and
 * Tables have no such catch: an error while reading reaches their caller.
 */
#include "admin/roles/Roles.h"

#include "admin/server/ServerObjects.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QHash>

namespace admin {

namespace {
const QString kStartRole = QStringLiteral("ROLA_STARTOWA");
const QString kWorkingRole = QStringLiteral("ROLA_SELECT");
} // namespace

// The words are joined without blanks: sel and ins give "SELECT,INSERT". With nothing chosen the
// text is empty and would leave a statement without its right, so Grant and Revoke test empty()
// before they use it.
QString RightsChoice::text() const {
    QStringList words;
    if (sel) words << QStringLiteral("SELECT");
    if (upd) words << QStringLiteral("UPDATE");
    if (ins) words << QStringLiteral("INSERT");
    if (del) words << QStringLiteral("DELETE");
    return words.join(u',');
}

// Case and outer blanks do not matter. A prefix is enough on its own, so "temp_x" and "T_ABC"
// count, while the listed names must match whole: "TSTANMAG" counts and "TSTANMAG2" does not.
bool IsWorkTable(const QString& table) {
    static const QStringList named = {QStringLiteral("TFIFOMAG"), QStringLiteral("TSTANMAG"),
                                      QStringLiteral("TSTANMAG1"), QStringLiteral("TSTMAG_K"),
                                      QStringLiteral("TSTPOJ")};
    const QString t = table.trimmed().toUpper();
    return t.startsWith(QStringLiteral("TEMP_")) || t.startsWith(QStringLiteral("T_")) || named.contains(t);
}

bool IsFixedRole(const QString& role) {
    const QString r = role.trimmed().toUpper();
    return r == kStartRole || r == u"ADMINISTRATOR";
}

QString RoleNameRefusal(const QString& name) {
    // The check runs on the trimmed name, so outer blanks alone are no reason to refuse; the
    // message shows the name as it was given.
    if (fb::isPlainIdentifier(name.trimmed())) return {};
    return QStringLiteral(
               "Nazwa roli może zawierać tylko litery, cyfry i znak _ (bez spacji i cudzysłowów): ") +
           name;
}

RoleRights::RoleRights(core::TdmBazaFB& dm) : dm_(dm) {}

QStringList RoleRights::Roles() {
    return fb::readNames(dm_.IBDatabaseZORV(),
                         QStringLiteral("SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES "
                                        "WHERE TRIM(RDB$ROLE_NAME) <> :S ORDER BY 1"),
                         {{QStringLiteral("S"), fb::Value(kStartRole)}});
}

std::vector<TableRights> RoleRights::Tables(const QString& roleName) {
    const QString role = roleName.trimmed();
    fb::Database& db = dm_.IBDatabaseZORV();
    // The three readings below share this one read-only transaction.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    std::vector<TableRights> rows;
    {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT ROLA, TABELA, SEL, UPD, INS, DEL, REF FROM TBL_ROLE WHERE ROLA = :R"));
        q.setParam(QStringLiteral("R"), role);
        q.open();
        for (; !q.eof(); q.next()) {
            TableRights r;
            r.role = q.field(QStringLiteral("ROLA")).toString().trimmed();
            r.table = q.field(QStringLiteral("TABELA")).toString().trimmed();
            r.sel = q.field(QStringLiteral("SEL")).toInt() == 1;
            r.upd = q.field(QStringLiteral("UPD")).toInt() == 1;
            r.ins = q.field(QStringLiteral("INS")).toInt() == 1;
            r.del = q.field(QStringLiteral("DEL")).toInt() == 1;
            r.ref = q.field(QStringLiteral("REF")).toInt() == 1;
            // These rows come before the catalogue's and are not merged with them, so a table
            // listed in TBL_ROLE can appear twice in the answer, with different rights.
            rows.push_back(r);
        }
    }
    const QStringList tables =
        fb::readNames(db, tr,
                      QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // Every right of the role in one reading: relation and letter.
    QHash<QString, QString> held;
    {
        // User type 13 limits the rows to rights held by roles. Each right is a row of its own, so
        // the letters are gathered per table: SELECT and INSERT on one table end as "SI" or "IS".
        // The order is of no account, as only the presence of a letter is tested below.
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS T, TRIM(RDB$PRIVILEGE) AS P "
                                "FROM RDB$USER_PRIVILEGES WHERE RDB$USER_TYPE = 13 AND TRIM(RDB$USER) = :R"));
        q.setParam(QStringLiteral("R"), role.toUpper());
        q.open();
        for (; !q.eof(); q.next())
            held[q.field(QStringLiteral("T")).toString()] += q.field(QStringLiteral("P")).toString();
    }
    // For the two roles named here the letters from the server are shown even on work tables.
    const bool allOnWork = role.toUpper() != kStartRole && role.toUpper() != kWorkingRole;
    for (const QString& t : tables) {
        TableRights r;
        r.role = role;
        r.table = t;
        const QString letters = held.value(t);
        r.sel = letters.contains(u'S');
        r.upd = letters.contains(u'U');
        r.ins = letters.contains(u'I');
        r.del = letters.contains(u'D');
        r.ref = letters.contains(u'R');
        // Only the returned row is changed; nothing is granted on the server.
        if (allOnWork && IsWorkTable(t)) r.sel = r.upd = r.ins = r.del = r.ref = true;
        rows.push_back(r);
    }
    return rows;
}

// Carries out one statement. Only fb::Error is caught here; other exceptions pass on to the
// caller.
bool RoleRights::run(const QString& sql) {
    try {
        fb::execute(dm_.IBDatabaseZORV(), sql);
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
}

QStringList RoleRights::knownTables(const QStringList& tables) {
    const QStringList all = fb::readNames(dm_.IBDatabaseZORV(),
                                          QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    QStringList known;
    // The caller's order is kept and case must match the catalogue. A name not found is dropped
    // without a message, so Grant and Revoke send nothing for it, and answer true when no table is
    // left.
    for (const QString& t : tables)
        if (all.contains(t.trimmed())) known << t.trimmed();
    return known;
}

bool RoleRights::CreateRole(const QString& name) {
    const QString refusal = RoleNameRefusal(name);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal);
        return false;
    }
    // Quoting keeps the case as written, so the name is put in capitals first: "kasa" becomes
    // "KASA", the same role an unquoted KASA would mean.
    return run(QStringLiteral("CREATE ROLE ") + QuotedName(name.trimmed().toUpper()));
}

// The role quoted for a statement, or empty (a refused name shown) when its
// rights are not edited here.
QString RoleRights::editableRole(const QString& roleName) {
    const QString refusal = RoleNameRefusal(roleName);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal);
        return {};
    }
    // A fixed role gives the empty answer without a message, so Grant and Revoke simply return
    // false.
    if (IsFixedRole(roleName)) return {};
    return QuotedName(roleName.trimmed().toUpper());
}

bool RoleRights::Grant(const QString& roleName, const QStringList& tables, const RightsChoice& rights) {
    const QString role = editableRole(roleName);
    if (role.isEmpty()) return false;
    bool ok = true;
    for (const QString& t : knownTables(tables)) {
        const QString table = QuotedName(t);
        // GRANT only adds rights, so the four are taken away first and the table ends with just
        // the chosen ones. REFERENCES is not in the list and stays as it was. The call to run
        // stands before "&& ok" on purpose: the other way round, the first failure would skip
        // every later statement.
        ok = run(QStringLiteral("REVOKE SELECT,UPDATE,INSERT,DELETE ON ") + table + QStringLiteral(" FROM ") +
                 role) &&
             ok;
        // With no right chosen the REVOKE above is the whole job.
        if (!rights.empty())
            ok = run(QStringLiteral("GRANT ") + rights.text() + QStringLiteral(" ON ") + table +
                     QStringLiteral(" TO ") + role) &&
                 ok;
    }
    return ok;
}

bool RoleRights::Revoke(const QString& roleName, const QStringList& tables, const RightsChoice& rights) {
    // An empty choice ends here, before the role name is checked, and shows nothing.
    if (rights.empty()) return false;
    const QString role = editableRole(roleName);
    if (role.isEmpty()) return false;
    bool ok = true;
    for (const QString& t : knownTables(tables))
        ok = run(QStringLiteral("REVOKE ") + rights.text() + QStringLiteral(" ON ") + QuotedName(t) +
                 QStringLiteral(" FROM ") + role) &&
             ok;
    return ok;
}

} // namespace admin
