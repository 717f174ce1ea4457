#pragma once
// The printouts of the payments report: by contractors (fmQRWindy5) and by
// payment documents (fmQRWindy6), each in PLN or in the chosen currency.
// The rows are those of the selection the window ran, read once into the
// report; the look-ups per row (the contractor's first bank account, a
// route's name, a cash register's name) run with bound values in a
// read-only transaction of the report's own.

#include "payments/period/PeriodPayments.h"
#include "platform/report/Report.h"

#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace payments {

struct PeriodPaymentsPrintRequest {
    PeriodPaymentChoices choices;
    QStringList headingLines; // the title text and the chosen registers' lines
    QString companyName;
};

// The report over the rows of ds (read from its first row).
std::unique_ptr<report::Report> MakePeriodPaymentsReport(fb::Database& db, data::DataSet& ds,
                                                         const PeriodPaymentsPrintRequest& r);
// The same with the look-ups in the main database.
std::unique_ptr<report::Report> MakePeriodPaymentsReport(data::DataSet& ds,
                                                         const PeriodPaymentsPrintRequest& r);

} // namespace payments
