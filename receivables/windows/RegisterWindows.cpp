#include "receivables/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "receivables/windows/fAnaleznosci.h"
#include "receivables/windows/fKPPLATY.h"
#include "receivables/windows/fNotyNaliczanie.h"
#include "receivables/windows/fSaldoDlug.h"

namespace receivables {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowDebtBalance"),
                             [](const QVariantList&) { ShowDebtBalance(); });
    // The menu rows set the side (g().RegisterKind) before opening it.
    core::RegisterMenuWindow(QStringLiteral("TfmNotyNaliczanie"),
                             [](const QVariantList&) { TfmNotyNaliczanie::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnaleznosci"),
                             [](const QVariantList&) { TfmAnaleznosci::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKPPLATY"), [](const QVariantList& args) {
        TfmKPPLATY::pokaz(args.isEmpty() ? kSetOffPrepayments : args.first().toInt());
    });
}

} // namespace receivables
