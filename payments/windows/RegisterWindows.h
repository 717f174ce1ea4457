#pragma once

namespace payments {

// Registers the windows of this subsystem that the main menu and other
// windows open by name, and points the printouts at the preview.
void RegisterWindows();

} // namespace payments
