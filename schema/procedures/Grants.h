#pragma once
// Rights of the database roles on the system's tables and procedures.
//
//  - "ROLA_STARTOWA" (held before the working role is taken): reads MYUSERS.
//  - The administrator role: every right on the registered tables with the
//    grant option, history tables only read and appended, and the DDL
//    privileges that schema work needs from an administrator who is not the
//    database owner.
//  - "ROLA_SELECT", the working role of operators: reads and writes the
//    registered tables, reads and appends history tables as the administrator
//    does, and only reads the user and rights tables and the object registry
//    (plus the columns of MYUSERS an operator's own operations update).
//  No role is granted with the admin option, and the working role gets no
//    grant option: operators cannot hand rights on.
//  Every procedure is executable by PUBLIC; both roles use every sequence
//    (keys, login numbers) and raise every exception of the database, which
//    Firebird 3 checks for the user even inside a trigger or procedure.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema {

// The tables the working role may only read.
const QStringList& ReadOnlyTablesOfWorkingRole();
// The columns of MYUSERS the working role may update (an operator's own
// password date, names and message flag).
const QStringList& OperatorColumnsOfMyUsers();

// The grant script for the given registered tables (upper case, in order),
// procedures, the MYUSERS columns that exist, and the sequences and
// exceptions of the database.
QString GrantScript(const QStringList& tables, const QStringList& procedures,
                    const QStringList& myUsersColumns, const QStringList& sequences = {},
                    const QStringList& exceptions = {});

// The script without the grants and revokes that would leave the privileges
// as they are. Held privileges are "OBJECT/GRANTEE/P", where P is the letter
// of RDB$PRIVILEGE, followed by "(COLUMN)" for a column privilege and by "+"
// when it carries the grant option. The statements of one object and grantee
// that together leave what is held (a revoke of everything followed by the
// grants that give it back) are all left out; the others are judged in
// order, each against what the earlier ones leave. Statements it does not
// understand are kept.
QString WithoutHeldGrants(const QString& script, const QSet<QString>& held);

// The script without the CREATE OR ALTER EXCEPTION statements whose exception
// already has that message (by upper-case name).
QString WithoutUnchangedExceptions(const QString& script, const QHash<QString, QString>& messages);

// Both of the above, against the privileges and exception messages the
// catalogue holds now (read through the catalogue reader); the whole script
// when the catalogue cannot be read.
QString WithoutHeldState(core::TdmBazaFB& dm, const QString& script);

// Builds the script from the registry (P_MOJETBL) and the catalogue and runs
// it, leaving out what is held already (WithoutHeldState). Only an administrator runs it; when the registry
// cannot be read nothing is granted.
void GrantTableRights(core::TdmBazaFB& dm);

} // namespace schema
