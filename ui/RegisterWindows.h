#pragma once

namespace ui {

// Registers the menu openers of the shared windows.
void RegisterWindows();

} // namespace ui
