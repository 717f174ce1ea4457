#include "admin/windows/RegisterWindows.h"

#include "admin/windows/fAdminSQLa.h"
#include "admin/windows/fSerwisSQL.h"
#include "core/menu/MenuWindows.h"

namespace admin {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmSerwisSQL"),
                             [](const QVariantList&) { TfmSerwisSQL::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAdminSQLa"),
                             [](const QVariantList&) { TfmAdminSQLa::Pokaz(); });
}

} // namespace admin
