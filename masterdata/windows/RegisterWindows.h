#pragma once

namespace masterdata {

// Registers the master-data windows under the names the menu rows and the
// other windows open them by.
void RegisterWindows();

} // namespace masterdata
