#pragma once
// Amounts read back from a statement, a work table or a report line: a NULL
// counts as zero, so sums and balances never see an empty amount.

#include "base/types/Money.h"
#include "platform/db/Value.h"

namespace ledger_reports {

inline core::Money moneyOf(const fb::Value& v) {
    return v.isNull() ? core::Money() : v.toMoney();
}

} // namespace ledger_reports
