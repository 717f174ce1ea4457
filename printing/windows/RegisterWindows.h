#pragma once

namespace printing {

// Registers the menu openers of the printer settings windows.
void RegisterWindows();

} // namespace printing
