#pragma once

namespace bank {

// Registers the openers of the bank windows under their menu names.
void RegisterWindows();

} // namespace bank
