#pragma once
// The printouts of the invoice statements: TfmQrWindy1 (issued invoices,
// kinds 0 and 4), TfmQRWindy2 (unsettled, kind 1), TfmQRWindy3 (overdue,
// kind 3) and TfmQRWindy4 (paid, kinds 2 and 5). Each has a contractor
// layout and a date layout; TfmQrWindy1 also one line per contractor.
//
// The rows are those of the statement the window ran, read once into the
// report; the lookups a layout makes per line (the contractor's NIP, a route's
// name, the whole invoice beside a payment, the RR payments of a contractor)
// run with bound values in a read-only transaction of the report's own.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/statements/InvoiceStatements.h"

#include <functional>
#include <memory>

namespace fb {
class Database;
}

namespace receivables {

enum class StatementLayout { Contractor, Date, PerContractor };

struct StatementPrintRequest {
    int form = 1; // 1 TfmQrWindy1 .. 4 TfmQRWindy4
    StatementLayout layout = StatementLayout::Contractor;
    InvoiceStatementChoices choices;
    QString title, title2;        // title and second title line (form 1)
    QString sideLabel;            // "ZOBOWIĄZANIA" or "NALEŻNOŚCI", with the operator when one was chosen
    QString daysLabel;            // form 4
    QString periodLabel;          // form 4
    QStringList registerLines;    // the register header lines, empty when none was chosen
    bool dueDateGrouping = false; // the date layout grouped by the due date
    QString companyName;
    bool procedurePath = false; // form 4: value and balance on the line itself
};

// The statement printout over the rows of ds (read from its first row; ds is
// left at its end). db serves the per-line lookups.
std::unique_ptr<report::Report> MakeStatementReport(fb::Database& db, data::DataSet& ds,
                                                    const StatementPrintRequest& r);

} // namespace receivables
