#include "registers/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "registers/windows/fSzablonyKontRejestru.h"
#include "registers/windows/fViewRejZak.h"
#include "registers/windows/fViewRzVat.h"

namespace registers {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmViewRzVat"),
                             [](const QVariantList&) { TfmViewRzVat::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSzablonyKontRejestru"),
                             [](const QVariantList&) { TfmSzablonyKontRejestru::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewRejZak"),
                             [](const QVariantList&) { TfmViewRejZak::Pokaz(); });
}

} // namespace registers
