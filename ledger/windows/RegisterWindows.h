#pragma once

namespace ledger {

// Registers the booking-order entry and the account-template dialog under
// the names the menu and the other subsystems open them by.
void RegisterWindows();

} // namespace ledger
