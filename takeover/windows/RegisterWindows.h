#pragma once

namespace takeover {

// Registers the take-over window under the name its menu row opens it by.
void RegisterWindows();

} // namespace takeover
