#pragma once
// The login's logic: where the database is, the operator's working role, and
// the login itself, which the start-up and the database module ask for. The
// login window registers itself as the road of ShowLoginDialog.

#include <QString>
#include <functional>

namespace core {

// Logs the operator in: without the dialog when the command line carries a
// user name, else with the dialog (caption, or the application's title).
// Answers false while no login window is registered.
bool ShowLoginDialog(const QString& caption);
// The login window's road of ShowLoginDialog (RegisterWindows of the core's windows).
void SetLoginDialog(std::function<bool(const QString& caption)> show);

// The database as the ini file names it: the server ("" = embedded) and the
// folder (with a trailing separator) and file of the database.
QString DatabaseServer();
QString DatabaseFolder();
QString DatabasePath();

// The role an operator works under: the MYUSERS role, "ROLA_SELECT" when empty.
QString WorkingRoleOf(const QString& storedRole);
QString WorkingRoleName(); // "ROLA_SELECT"
QString StartupRoleName(); // "ROLA_STARTOWA"

// The message of a correct login of a blocked account.
QString BlockedAccountMessage();

} // namespace core
