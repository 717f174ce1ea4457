// An operator's own server account: the old password is proven by logging in
// with it on a connection of its own before anything changes.
#include "core/db/dBazaFB.h"

#include "core/db/ServerAccountSql.h"
#include "core/globals/Globals.h"

namespace core {

void TdmBazaFB::ChangeServerAccount(const QString& login, const QString& oldPassword,
                                    const QString& newPassword, const QString& firstName,
                                    const QString& middleName, const QString& lastName) {
    ServerAccountIdentifier(login); // only plain names reach a statement
    fb::Database proof;
    fb::ConnectParams cp;
    cp.user = login.trimmed().toUpper();
    cp.password = oldPassword;
    proof.attach(IBDatabaseZORV().name(), cp);
    if (cp.user != g().DbUserName.trimmed().toUpper()) {
        proof.detach();
        UpdateServerUser(login, firstName, middleName, lastName, newPassword);
        return;
    }
    QString sql =
        QStringLiteral("ALTER CURRENT USER SET") + ServerAccountNameClauses(firstName, middleName, lastName);
    if (!newPassword.isEmpty()) sql += QStringLiteral(" PASSWORD ") + ServerAccountLiteral(newPassword);
    RunServerAccountStatement(proof, sql);
    proof.detach();
}

} // namespace core
