#pragma once
// The printout of the month's write-offs: every accrual item of the period
// by account with its splits, and the totals of the items and the splits.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QString>

namespace fb {
class Database;
}

namespace ledger::accruals {

struct WriteOffTotals {
    core::Money value, before, amount, left; // WART_POCZ, WART_BO, POTRACENIE, WART_KON
    core::Money splits;                      // KWOTA of the splits
};

class TfmQRPotrMRK {
public:
    // period "YYYY.MM"; companyName for the page header.
    TfmQRPotrMRK(fb::Database& db, const QString& period, const QString& companyName);

    report::Report& report() { return report_; }
    const report::CompositeReport& composite() const { return composite_; }
    const WriteOffTotals& totals() const { return totals_; }

private:
    report::MemoryDataSource rows_;
    report::Report report_;
    report::CompositeReport composite_;
    WriteOffTotals totals_;
};

// "&Wydruk potrąceń": the printout in the report preview (the ledger printouts' preview hook).
bool PrintWriteOffs(fb::Database& db, const QString& period, const QString& companyName);

} // namespace ledger::accruals
