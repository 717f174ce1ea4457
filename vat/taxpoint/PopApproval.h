#pragma once
// Approval of the tax-point (POP) date of the sales invoices of one register:
// the list under its three filters (every value bound) and the runs that
// approve or revoke invoices, each run one save of the writer.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace data {
class DataSet;
}

namespace vat::taxpoint {

enum class PeriodFilter { ActiveMonth, InvoiceDate, PopDate };
enum class DocumentFilter { All, VatInvoices, VatCorrections };
enum class ApprovalFilter { All, NotApproved, Approved };

struct PopListChoice {
    int registerNo = 0;
    PeriodFilter period = PeriodFilter::ActiveMonth;
    DocumentFilter documents = DocumentFilter::All;
    ApprovalFilter approval = ApprovalFilter::All;
    QDate from, to;       // "Od" and "Do"
    QString activePeriod; // "YYYY.MM" of the active month
};

struct PopStatement {
    QString sql;
    fb::Params params;
};

// The list of the window; without the approval column for the multi-choice list.
PopStatement PopListStatement(const PopListChoice& c, bool withApprovalColumn = true);

// The list in a read-only transaction restarted at each opening.
class PopList {
public:
    explicit PopList(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the statement and stands on the package when given (0: the first
    // row); a failure is shown with the server's text and leaves it closed.
    bool Open(const PopStatement& st, int package = 0);
    void Close();

private:
    data::OwnedList list_;
};

enum class PopDateMode { GivenDate, InvoiceDate };

// One run over the packages in one save: approving sets ZATW_POP 1, stamps
// the time and the database user and writes the tax-point date (the given
// one, or each invoice's own date) into the invoice and into its issue rows
// (TYPS 1) of the register in the year's stock table. Revoking sets ZATW_POP
// 0 and stamps again; it keeps DATA_POP, since a revocation is no new date,
// and leaves the stock rows alone. A failure rolls the whole run back and is
// shown. Answers whether the run committed.
bool SetPopApproval(bool approve, const QList<int>& packages, PopDateMode mode, const QDate& date,
                    int registerNo, const QString& year);

} // namespace vat::taxpoint
