#pragma once
// The printouts of the account turnover browser: the full layout (A4
// landscape: opening balance, turnover from the start of the year and
// closing balance, with groups on the first three characters of an analytic
// account) and the narrow one (A4 portrait: the month's turnover or the
// closing balance). Both print the list in its own order and end in "OGOLEM"
// with the column sums.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace data {
class DataSet;
}

namespace ledger_reports {

enum class TurnoverListLayout { Full, MonthTurnover, Balances };

struct TurnoverListPrintout {
    report::Report report;
    report::MemoryDataSource source;
    report::CompositeReport doc;
    const report::CompositeReport& operator*() const { return doc; }
};

// The printout of every row of the list (its shown texts: the chart's name on
// the synthetic page) under the title.
std::unique_ptr<TurnoverListPrintout> TurnoverListReport(data::DataSet& list, TurnoverListLayout layout,
                                                         bool synthetic, const QString& title);

// A sum of the sums panel, padded through "## ### ### ##0.00".
QString TurnoverSumText(const core::Money& m);

} // namespace ledger_reports
