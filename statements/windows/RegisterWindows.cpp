#include "statements/windows/RegisterWindows.h"

#include "printing/windows/fPodglad.h"
#include "statements/engine/StatementPrintout.h"

namespace statements {

// The definition browser, the statement window and the e-statement window are
// opened by the analyses windows through their own Pokaz
// (statements/windows/fDefinBil.h, fFkBilans.h, fEsprawozdania.h); no menu
// row names them. The statement printouts end in the
// report preview.
void RegisterWindows() {
    Preview() = [](const report::CompositeReport& doc) { printing::TfmPodglad::Pokaz(doc); };
}

} // namespace statements
