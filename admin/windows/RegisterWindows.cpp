/*
 * Ties ten window names to functions that show the windows, so that a menu can open each by its
 * text name without knowing the class. Every function calls the static Pokaz of its window and
 * does so only when the menu asks; nothing is shown during registration.
 */
#include "admin/windows/RegisterWindows.h"

#include "admin/windows/fAdminSQLa.h"
#include "admin/windows/fBackupBazy.h"
#include "admin/windows/fHistLogin.h"
#include "admin/windows/fImpZDbfa.h"
#include "admin/windows/fProcNaprawy.h"
#include "admin/windows/fPrzygKomunikat.h"
#include "admin/windows/fROLE.h"
#include "admin/windows/fSQLBDE.h"
#include "admin/windows/fSerwisSQL.h"
#include "admin/windows/fViewLogi.h"
#include "core/menu/MenuWindows.h"

namespace admin {

void RegisterWindows() {
    // The text is the key by which a window is looked up and must equal the menu's spelling. The
    // argument list is ignored in each entry. Registration has to precede any menu that checks for
    // these windows while it is being built.
    core::RegisterMenuWindow(QStringLiteral("TfmSerwisSQL"),
                             [](const QVariantList&) { TfmSerwisSQL::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAdminSQLa"),
                             [](const QVariantList&) { TfmAdminSQLa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmBackupBazy"),
                             [](const QVariantList&) { TfmBackupBazy::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmROLE"), [](const QVariantList&) { TfmROLE::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmImpZDbfa"),
                             [](const QVariantList&) { TfmImpZDbfa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSQLBDE"), [](const QVariantList&) { TfmSQLBDE::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmHistLogin"),
                             [](const QVariantList&) { TfmHistLogin::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewLogi"),
                             [](const QVariantList&) { TfmViewLogi::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmProcNaprawy"),
                             [](const QVariantList&) { TfmProcNaprawy::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmPrzygKomunikat"),
                             [](const QVariantList&) { TfmPrzygKomunikat::Pokaz(); });
}

} // namespace admin
