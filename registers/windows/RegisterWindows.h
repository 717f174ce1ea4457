#pragma once
// The register windows' openers in the window registry.

namespace registers {
void RegisterWindows();
}
