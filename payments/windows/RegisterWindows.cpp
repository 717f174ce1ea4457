#include "payments/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "payments/Preview.h"
#include "payments/windows/fDiagKasa.h"
#include "payments/windows/fRejZakWind.h"
#include "printing/windows/fPodglad.h"

namespace payments {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
    core::RegisterMenuWindow(QStringLiteral("TfmDiagKasa"),
                             [](const QVariantList&) { TfmDiagKasa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmRejZakWind"),
                             [](const QVariantList&) { TfmRejZakWind::Pokaz(); });
}

} // namespace payments
