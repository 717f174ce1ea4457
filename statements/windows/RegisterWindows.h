#pragma once

namespace statements {

// Registers the statement windows under the names the menu and other windows open them by.
void RegisterWindows();

} // namespace statements
