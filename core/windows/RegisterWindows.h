#pragma once

namespace core {

// Registers the windows of the central subsystem: the menu openers and the
// login and database-path windows that the start-up opens.
void RegisterWindows();

} // namespace core
