#include "vat/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "vat/Preview.h"
#include "vat/windows/fRozlVatu.h"
#include "vat/windows/fWydrRozlVatu.h"

namespace vat {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
    core::RegisterMenuWindow(QStringLiteral("TfmRozlVatu"),
                             [](const QVariantList&) { TfmRozlVatu::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRozlVatu"),
                             [](const QVariantList&) { TfmWydrRozlVatu::pokaz(); });
}

} // namespace vat
