#pragma once

namespace receivables {

// Connects the receivables windows to the menu rows that open them.
void RegisterWindows();

} // namespace receivables
