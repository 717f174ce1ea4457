#pragma once
// The windows of the user-defined SQL reports, registered by name.

namespace sqlreports {

void RegisterWindows();

} // namespace sqlreports
