#include "cash/windows/RegisterWindows.h"

#include "cash/windows/fRapKasa.h"
#include "core/menu/MenuWindows.h"

namespace cash {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmRaportKasa"),
                             [](const QVariantList&) { TfmRaportKasa::Pokaz(); });
}

} // namespace cash
