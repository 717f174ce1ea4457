#pragma once
// The listings of unsettled currency invoices over TEMP_WALR3: by currency
// and contractor, or by due date; and the statements they read, which the
// spreadsheet export takes instead of the printout.

#include "payments/currency/OverdueInvoices.h"
#include "platform/report/Report.h"

#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace payments {

// The rows of TEMP_WALR3 for the grid and the exports, in a read-only
// transaction of the temporary database, ended with the list.
class OverdueRows {
public:
    explicit OverdueRows(fb::Database& temp);
    ~OverdueRows();
    OverdueRows(const OverdueRows&) = delete;
    OverdueRows& operator=(const OverdueRows&) = delete;

    data::DataSet& data() { return *ds_; }
    // The grid's order (currency, contractor); the payment date of an
    // invoice without one shows as a blank.
    void openGrid();
    // The invoices for the demand's choice, by invoice date.
    void openInvoiceChoice();
    void open(const QString& sql);
    void close();

private:
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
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
