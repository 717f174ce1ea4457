#include "statements/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/windows/fWODef.h"

namespace statements {

// The definition browser and the statement window are opened by the analyses
// windows through their own Pokaz (statements/windows/fDefinBil.h,
// fFkBilans.h); no menu row names them. The statement printouts end in the
// report preview. The turnover statement definitions are opened by name by
// the analyses hub.
void RegisterWindows() {
    Preview() = [](const report::CompositeReport& doc) { printing::TfmPodglad::Pokaz(doc); };
    core::RegisterMenuWindow(QStringLiteral("TfmWODef"), [](const QVariantList&) { TfmWODef::Pokaz(); });
}

} // namespace statements
