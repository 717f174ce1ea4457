#include "receivables/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "receivables/windows/fSaldoDlug.h"

namespace receivables {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowDebtBalance"),
                             [](const QVariantList&) { ShowDebtBalance(); });
}

} // namespace receivables
