#include "ledger_reports/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "ledger_reports/windows/fWSaldaObroty.h"

namespace ledger_reports {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowTurnoverStatement"), [](const QVariantList& args) {
        TfmWSaldaObroty::ShowTurnoverStatement(args.value(0).toInt());
    });
}

} // namespace ledger_reports
