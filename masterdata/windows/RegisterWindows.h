#pragma once

namespace masterdata {

// Connects the master-data windows the main menu opens: the contractor list.
void RegisterWindows();

} // namespace masterdata
