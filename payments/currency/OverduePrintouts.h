#pragma once
// The listings of unsettled currency invoices over TEMP_WALR3: by currency
// and contractor, or by due date; and the statements they read, which the
// spreadsheet export takes instead of the printout.

#include "payments/currency/OverdueInvoices.h"
#include "platform/data/OwnedList.h"
#include "platform/report/Report.h"

#include <memory>

namespace payments {

// The rows of TEMP_WALR3 for the grid and the exports, in a read-only
// transaction of the temporary database, ended with the list.
class OverdueRows {
public:
    explicit OverdueRows(fb::Database& temp);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // The grid's order (currency, contractor); the payment date of an
    // invoice without one shows as a blank.
    void openGrid();
    // The invoices for the demand's choice, by invoice date.
    void openInvoiceChoice();
    void open(const QString& sql);
    void close() { list_.close(); }

private:
    data::OwnedList list_;
};

// "SELECT * FROM TEMP_WALR3" in the order of the listing.
QString OverdueListingSql(bool byDueDate);

struct OverduePrintRequest {
    bool byDueDate = false;
    bool issued = false; // the issued-invoices statement: no days in the by-due-date listing
    QStringList titleLines;
    QString companyName;
};

std::unique_ptr<report::Report> MakeOverdueListing(fb::Database& temp, const OverduePrintRequest& r);

} // namespace payments
