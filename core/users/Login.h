#pragma once
// The login's logic: where the database is, the operator's working role, and
// the login itself, which the start-up and the database module ask for. The
// login window registers itself as the road of ShowLoginDialog.

#include <QString>
#include <functional>

namespace fb {
class Database;
}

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

// The operator's row as the login reads it through P_DANEUSERA; found is
// false when the procedure answers no row. A refusal passes as fb::Error.
struct LoginOperatorRow {
    bool found = false;
    int iduz = 0;
    QString login, surname, firstName;
    int administrator = 0, ledger = 0; // USRADMIN, FK
};
LoginOperatorRow ReadLoginOperator(fb::Database& db, const QString& login);
// The role stored in the operator's row (empty when none).
QString StoredOperatorRole(fb::Database& db, int iduz);
// The role the connection works under (CURRENT_ROLE), trimmed.
QString CurrentConnectionRole(fb::Database& db);
// The build stamp of the program that last brought the database's tables and
// procedures up to date (WERSJA, row 1); empty when it cannot be read.
QString StoredBuildStamp(fb::Database& db);

// The login log database (LBAZA.GDB in logDbPath): writes one LOGINY row of
// the attempt of the typed login with its outcome, and answers BLOKADA_FK of
// the logged user's BLOKADA row when checkBlock (0 when there is none or it
// could not be read). The table BLOKADA is made first when the log lacks it.
// Errors are shown; the login goes on.
int LogLoginAttempt(const QString& server, const QString& logDbPath, const QString& typedLogin,
                    const QString& outcome, bool checkBlock);

} // namespace core
