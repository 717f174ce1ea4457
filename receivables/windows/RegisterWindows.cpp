#include "receivables/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "receivables/windows/fKPPLATY.h"
#include "receivables/windows/fSaldoDlug.h"

namespace receivables {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowDebtBalance"),
                             [](const QVariantList&) { ShowDebtBalance(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKPPLATY"), [](const QVariantList& args) {
        TfmKPPLATY::pokaz(args.isEmpty() ? kSetOffPrepayments : args.first().toInt());
    });
}

} // namespace receivables
