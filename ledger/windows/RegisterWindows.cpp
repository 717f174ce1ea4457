#include "ledger/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fAktMc.h"
#include "ledger/windows/fDekrety5.h"
#include "ledger/windows/fDokKs.h"
#include "ledger/windows/fEndMca.h"
#include "ledger/windows/fWprPk.h"
#include "ledger/windows/fXY.h"

namespace ledger {

void RegisterWindows() {
    TdmAutoKsiegowanie::Class5Dialog() = [](TdmAutoKsiegowanie& module) { return TFmDekrety5::Run(module); };
    core::RegisterMenuWindow(QStringLiteral("EnterLedgerDocument"),
                             [](const QVariantList&) { EnterLedgerDocument(); });
    core::RegisterMenuWindow(QStringLiteral("TfmXY"), [](const QVariantList&) { TfmXY::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDokKs"), [](const QVariantList&) { TfmDokKs::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmEndMca"), [](const QVariantList&) { TfmEndMca::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAktMc"), [](const QVariantList&) { TfmAktMc::Run(); });
}

} // namespace ledger
