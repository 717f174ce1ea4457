#pragma once

namespace transfers {

// Connects the transfer windows that the data module opens (the invoice
// choice and the list a user picks one text from) and registers the windows
// the menu and other subsystems open by name.
void RegisterWindows();

} // namespace transfers
