#pragma once
// The roles of the shared database and the table rights of each ("ROLE"):
// the role list, a role's rights per table as the server holds them, new
// roles, and grants and revokes of the four table rights.
//
// A role name becomes statement text only as a plain identifier, quoted;
// table names come from the catalogue. Grants carry no grant option, so a
// role's members cannot hand the rights on.

#include <QString>
#include <QStringList>
#include <vector>

namespace core {
class TdmBazaFB;
}

namespace admin {

struct TableRights {
    QString role;
    QString table;
    bool sel = false, upd = false, ins = false, del = false, ref = false;
};

// The column titles of a role's table list: the table and its four rights.
inline QStringList TableRightTitles() {
    return {QStringLiteral("TABELA"), QStringLiteral("SELECT"), QStringLiteral("UPDATE"),
            QStringLiteral("INSERT"), QStringLiteral("DEL")};
}

// Which of the four rights a grant gives or a revoke takes.
struct RightsChoice {
    bool sel = false, upd = false, ins = false, del = false;
    // "SELECT,UPDATE,INSERT,DELETE" of the chosen, in that order.
    QString text() const;
    bool empty() const { return !sel && !upd && !ins && !del; }
};

// Relations that hold work rows: every role is shown all rights on them.
bool IsWorkTable(const QString& table);
// Roles whose table rights are not edited here.
bool IsFixedRole(const QString& role);
// Why the text cannot name a role (empty when it can).
QString RoleNameRefusal(const QString& name);

class RoleRights {
public:
    explicit RoleRights(core::TdmBazaFB& dm);

    // The roles of the database, trimmed, without "ROLA_STARTOWA", by name.
    QStringList Roles();
    // The TBL_ROLE rows of the role, then one row per user relation in name
    // order with the rights the server holds for the role (all set for
    // work tables unless the role is "ROLA_STARTOWA" or "ROLA_SELECT").
    std::vector<TableRights> Tables(const QString& role);
    // CREATE ROLE; a refused name or the server's refusal is shown. Answers
    // whether the role was made.
    bool CreateRole(const QString& name);
    // Revokes the four rights on each table, then grants the chosen ones.
    // A refusal is shown with the server's text and the next table follows.
    // Answers whether every statement went.
    bool Grant(const QString& role, const QStringList& tables, const RightsChoice& rights);
    // Revokes the chosen rights on each table.
    bool Revoke(const QString& role, const QStringList& tables, const RightsChoice& rights);

private:
    bool run(const QString& sql);
    QString editableRole(const QString& roleName);
    // The tables of the list that the catalogue holds, as it spells them.
    QStringList knownTables(const QStringList& tables);

    core::TdmBazaFB& dm_;
};

} // namespace admin
