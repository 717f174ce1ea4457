#pragma once
// The windows of the trade links, registered by name.

namespace trade {

void RegisterWindows();

} // namespace trade
