#pragma once
// What keeps secrets and security settings away from ordinary operators on the
// server itself, whatever program they connect with:
// - SEKRETY: credentials replayed to other servers (the operators' e-invoice
//   passwords, the plants' and shops' database and FTP passwords). No role
//   has any right on it; P_MOJ_SEKRET serves a login his own e-invoice
//   password, P_SEKRET serves any row to administrators only and
//   P_USTAW_SEKRET lets an administrator set any row.
// - the password history LOG_HASLA, read and written only through
//   P_MOJE_HASLA and P_DOPISZ_HASLO, each acting on the caller's own login
//   (an administrator may name another login);
// - the guard of PARAMETRY: the password policy, the whole section USLUGI
//   (the addresses of the services and of the rate download) and the
//   workstations' devices are changed by administrators only, and a
//   service or rate address is https://.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema {

// Makes or remakes every object above, grants the procedures their rights and
// moves passwords still kept in the old columns (MYUSERS.PEF_HASLO,
// ZAKLADY.HASLO, L_SALONY.HASLO) into SEKRETY, emptying the columns. Only an
// administrator may put a password into an old column, and only what its
// guard vouches for is moved; a password found there before the guard
// existed is emptied unsealed and named to the administrator. Also makes the
// guard of approved transfers (TransferApprovalGuard.h). Run by an
// administrator at the start-up check and at the structure check (a new
// database has its tables only then); running it again changes nothing.
void EnsureSecurityObjects(core::TdmBazaFB& dm);

// The PSQL test (in parentheses) that the caller is an administrator: the
// database owner or the administrator role, never a login name alone.
QString AdministratorTestSql();

// The script of the objects (exceptions first), for the runner.
QString SecurityObjectsScript();

// The settings the guard of PARAMETRY keeps for administrators, by name.
const QStringList& PasswordPolicySettings();

} // namespace schema
