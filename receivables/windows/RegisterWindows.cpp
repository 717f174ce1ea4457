#include "receivables/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "receivables/windows/fAnaleznosci.h"
#include "receivables/windows/fSaldoDlug.h"

namespace receivables {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowDebtBalance"),
                             [](const QVariantList&) { ShowDebtBalance(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnaleznosci"),
                             [](const QVariantList&) { TfmAnaleznosci::Pokaz(); });
}

} // namespace receivables
