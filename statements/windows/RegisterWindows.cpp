#include "statements/windows/RegisterWindows.h"

namespace statements {

// The definition browser is opened by the statement windows through its own
// Pokaz (statements/windows/fDefinBil.h); no menu row names it.
void RegisterWindows() {}

} // namespace statements
