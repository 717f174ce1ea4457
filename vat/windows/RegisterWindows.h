#pragma once

namespace vat {

// Registers the windows of this subsystem that the main menu and other
// windows open by name, and points the printouts at the preview.
void RegisterWindows();

} // namespace vat
