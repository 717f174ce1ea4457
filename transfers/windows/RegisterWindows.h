#pragma once

namespace transfers {

// Connects the transfer windows that the data module opens: the invoice
// choice and the list a user picks one text from.
void RegisterWindows();

} // namespace transfers
