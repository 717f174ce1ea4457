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

// The script without the whole-object grants that are held already and the
// revokes of privileges not held; held are "OBJECT/GRANTEE/letter" (letter as
// RDB$PRIVILEGE, "+" after it with the grant option). Statements are judged
// in order, each against what the earlier ones leave.
QString WithoutHeldGrants(const QString& script, QSet<QString> held);

// Builds the script from the registry (P_MOJETBL) and the catalogue and runs
// it, leaving out what is held already. Only an administrator runs it; when the registry cannot be read
// nothing is granted.
void GrantTableRights(core::TdmBazaFB& dm);

} // namespace schema
