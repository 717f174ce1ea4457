#include "payments/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "payments/Preview.h"
#include "printing/windows/fPodglad.h"

namespace payments {

void RegisterWindows() {
    ReportPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
    CompositePreview() = [](const report::CompositeReport& r) { printing::TfmPodglad::Pokaz(r); };
}

} // namespace payments
