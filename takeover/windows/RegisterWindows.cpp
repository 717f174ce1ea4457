/*
 * Ties three window names to the functions that open these windows, so the menu can open them by
 * name; nothing is opened while registering, and the arguments a menu row passes are ignored.
 */
#include "takeover/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "takeover/windows/fCzytajDoFB.h"
#include "takeover/windows/fCzytajFaktury.h"
#include "takeover/windows/fEksportDos.h"

namespace takeover {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmCzytajDoFB"),
                             [](const QVariantList&) { TfmCzytajDoFB::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmCzytajFaktury"),
                             [](const QVariantList&) { TfmCzytajFaktury::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmEksportDos"),
                             [](const QVariantList&) { TfmEksportDos::Pokaz(); });
}

} // namespace takeover
