#include "vat/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "vat/Preview.h"
#include "vat/windows/fImpJpk.h"

namespace vat {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
    core::RegisterMenuWindow(QStringLiteral("TfmImpJpk"), [](const QVariantList&) { TfmImpJpk::Pokaz(); });
}

} // namespace vat
