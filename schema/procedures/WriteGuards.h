#pragma once
// Guards of the server over rows that ordinary operators read but must not
// rewrite, whatever program they connect with:
// - RAPDOWOLNY: the report definitions (their texts run under whoever opens
//   them) are written by administrators only; an operator keeps his own
//   choice sets (kinds "YK", "YG") and the looks of a report's columns
//   (PROPERTY). Each change of a text (TRESC, TXT_PROC) is stamped with the
//   login (ZMIENIL) and the server's time (ZMIENIONO).
// - COROBIL: the change log takes only new rows, each stamped with the login
//   and the server's time whatever the row said (the rights on it are the
//   history tables', schema/procedures/Grants.cpp).
// - LSKLEPY: a shop's FTP server and folder are set by administrators only.
// - SEMAFORY: one row for each record semaphore, which a save holds while it
//   runs under the semaphore (core/writer/Save.h).

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema {

// The report kinds an operator writes himself: the named sets of chosen
// contractors and groups (core/lookups/ChoiceSets.h).
const QStringList& OperatorDefinitionKinds();

// The script of the guards, for the tables that have every column named.
QString WriteGuardsScript(bool reports, bool changeLog, bool shops);

// Makes or remakes the guards above where their tables have the columns;
// run by EnsureSecurityObjects. Running it again changes nothing.
void EnsureWriteGuards(core::TdmBazaFB& dm);

} // namespace schema
