#include "core/users/Login.h"

#include "core/params/Param.h"

namespace core {

namespace {
std::function<bool(const QString&)>& loginDialog() {
    static std::function<bool(const QString&)> show;
    return show;
}
} // namespace

QString WorkingRoleName() { return QStringLiteral("ROLA_SELECT"); }
QString StartupRoleName() { return QStringLiteral("ROLA_STARTOWA"); }

QString WorkingRoleOf(const QString& storedRole) {
    const QString r = storedRole.trimmed();
    return r.isEmpty() ? WorkingRoleName() : r;
}

QString BlockedAccountMessage() {
    return QStringLiteral("Konto użytkownika jest zablokowane. Brak dostępu do programu");
}

QString DatabaseServer() {
    return ParamStore().ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")).trimmed();
}

QString DatabaseFolder() {
    TParam& p = ParamStore();
    return WithTrailingSeparator(p.ReadIniString(QStringLiteral("SciezkaDoBazy"), p.ProgramDir()));
}

QString DatabasePath() {
    return DatabaseFolder() + ParamStore().ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB"));
}

bool ShowLoginDialog(const QString& caption) {
    return loginDialog() ? loginDialog()(caption) : false;
}

void SetLoginDialog(std::function<bool(const QString& caption)> show) {
    loginDialog() = std::move(show);
}

} // namespace core
