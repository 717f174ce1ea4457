#pragma once

namespace cash {

// Registers the cash windows the main menu opens: the reports window.
void RegisterWindows();

} // namespace cash
