#pragma once
// The statements of the structure check that are not table definitions: the
// removal of temporary and old-year objects, the role grants of every
// operator, the integer domain and the semaphore counters. The window
// "Inicjowanie tabel" and the unattended check run them.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace admin {

// Drops every procedure whose name begins with a temporary prefix.
void DropTemporaryProcedures(core::TdmBazaFB& dm);
bool IsTemporaryProcedure(const QString& name);
// Grants every operator of MYUSERS his roles: "ROLA_STARTOWA", his working
// role, and the administrator role only with the administrator flag.
// Nothing is granted with the admin option. Only the database owner or a
// server administrator hands roles out; for anyone else it does nothing.
void GrantRolesToAllUsers(core::TdmBazaFB& dm);
// Creates the domain DOM_INT (an integer, default 0) when the database lacks it.
void EnsureIntegerDomain(core::TdmBazaFB& dm);
// The semaphore counters start again from nothing; a failure is reported
// by the script runner.
void RestartSemaphoreCounters(core::TdmBazaFB& dm);
// Whether a trigger or procedure name belongs to the year text or an older
// one: its last four characters are a year not after it, or it holds the
// year followed by "_".
bool IsOldYearObject(const QString& name, const QString& year);
// Drops the triggers, then the procedures, of that year and older that the
// object registry marks as this system's own; answers the names dropped.
// One that is refused (still used by another of them) is tried again
// after the rest; only the refusals that remain are shown.
QStringList DropOldYearObjects(core::TdmBazaFB& dm, const QString& year);
// An option of the installation profile that needs structure the database
// does not have yet (the statement batch mode switched on after the
// database was made: ZAPLATY without PACZKA_WB) is told at the start, with
// where the check is run: an administrator is sent to "Serwis SQL", anyone
// else to the administrator. Empty when nothing is pending.
QString PendingStructureText(core::TdmBazaFB& dm, bool administrator);

} // namespace admin
