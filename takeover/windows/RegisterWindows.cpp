#include "takeover/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "takeover/windows/fCzytajDoFB.h"

namespace takeover {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmCzytajDoFB"),
                             [](const QVariantList&) { TfmCzytajDoFB::Pokaz(); });
}

} // namespace takeover
