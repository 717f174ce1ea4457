#pragma once

namespace ledger_reports {

// Registers the ledger-report windows under the names the menu opens them by.
void RegisterWindows();

} // namespace ledger_reports
