#pragma once

namespace ledger_reports {

// Registers the openers of the ledger-report windows under their menu names.
void RegisterWindows();

} // namespace ledger_reports
