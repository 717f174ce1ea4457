#include "payments/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "payments/Preview.h"
#include "payments/windows/fAnaKNP.h"
#include "payments/windows/fWydrZapl.h"
#include "printing/windows/fPodglad.h"

namespace payments {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
    core::RegisterMenuWindow(QStringLiteral("TfmWydrZapl"),
                             [](const QVariantList&) { TfmWydrZapl::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnaKNP"), [](const QVariantList&) { TfmAnaKNP::Pokaz(); });
}

} // namespace payments
