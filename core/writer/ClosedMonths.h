#pragma once
// The write-time guard of closed months: ENDMCAFK is read for the period being
// written inside the writing transaction, so that a month closed by another
// workstation after a window opened is refused as well.

#include "core/helpers/Periods.h"
#include "platform/db/Statements.h"

#include <QString>
#include <stdexcept>

namespace core {

class ClosedMonthError : public std::runtime_error {
public:
    explicit ClosedMonthError(const QString& period);
    const QString& period() const { return period_; }

private:
    QString period_;
};

// Whether the period ("YYYY.MM") is closed (ENDMCAFK.ZAMKNIETY "1"), read in
// tr. A save refuses a closed period through Save::refuseClosed.
bool MonthClosedIn(fb::Database& db, fb::Transaction& tr, const QString& period);

} // namespace core
