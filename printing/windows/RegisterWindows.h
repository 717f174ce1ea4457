#pragma once

namespace printing {

// Registers the menu openers of the printer settings windows and the print
// and save-as dialogs of the printing logic.
void RegisterWindows();

} // namespace printing
