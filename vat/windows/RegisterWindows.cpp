#include "vat/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "vat/Preview.h"
#include "vat/windows/fArbigo.h"
#include "vat/windows/fimpDKV.h"

namespace vat {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
    core::RegisterMenuWindow(QStringLiteral("TfimpDKV"), [](const QVariantList&) { TfimpDKV::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmArbigo"), [](const QVariantList&) { TfmArbigo::Pokaz(); });
}

} // namespace vat
