#include "ledger_reports/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "ledger_reports/windows/fKontoV.h"
#include "ledger_reports/windows/fVHistKonta.h"

namespace ledger_reports {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmVHistKonta"),
                             [](const QVariantList&) { TfmVHistKonta::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKontoV"), [](const QVariantList&) { TfmKontoV::Pokaz(); });
}

} // namespace ledger_reports
