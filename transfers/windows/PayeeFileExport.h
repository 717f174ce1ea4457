#pragma once
// "Export kartoteki do banku" of the payee list.

namespace transfers {

// The button is offered when the installation's bank formats hold "1", "2" or "4".
bool PayeeFilesOffered();

} // namespace transfers
