#pragma once
// The late-payment cost of receivables for a period: for every sales invoice
// due by the end of the period, each payment made late within the period and
// the amount still unpaid at its end bear statutory interest from the due
// date (or from the day before the period when the due date is earlier) to
// the payment date or the end of the period.
//
// The computation is one EXECUTE BLOCK with the period, the operator and the
// choices bound; it writes the operator's own rows of TEMP_FAKNP1 (the
// settlement groups of each invoice) and TEMP_FAKNP (the result), keyed by
// KOMPUTER = the operator's UserId, in one transaction: a failure leaves the
// previous result as it was. No procedure is created.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
class Value;
} // namespace fb

namespace payments {

struct LateCostRequest {
    QDate from, to; // PDATA1, PDATA2
    int user = 0;   // PKOMP: the operator's UserId
    enum class Contractors { All, Chosen, Groups, Range } contractors = Contractors::All;
    // Chosen: this login's TEMP_KOD rows.
    QStringList groups; // Groups: GRUPA values
    int codeFrom = 0, codeTo = 99999;
    bool extendedCorrections = false; // corrections from KORFAMK (UsesExtendedSalesAnalyses)
};

// The block's text and its parameters in order.
QString LateCostBlock(const LateCostRequest& r);
QList<fb::Value> LateCostParams(const LateCostRequest& r);

// Runs the block in a transaction of its own, committed; throws on failure
// (rolled back).
void RunLateCost(fb::Database& db, const LateCostRequest& r);
void RunLateCost(const LateCostRequest& r); // in the main database

// The operator's period of the stored result (OD_DNIA, DO_DNIA of its first
// row); invalid dates when there is none.
std::pair<QDate, QDate> StoredLateCostPeriod(fb::Database& db, int user);
std::pair<QDate, QDate> StoredLateCostPeriod(int user);

// The statements over the operator's result: per contractor (left grid), the
// invoices of one contractor (right grid, parameter KOD), the printout's
// contractor and invoice rows, the export. condition is the contractor
// condition of ChooseResultContractors ("" for all: KOD values bound as
// :C0, :C1...); sort is one of the sort items (checked against their list).
struct LateCostStatement {
    QString sql;
    QList<std::pair<QString, fb::Value>> params;
};
LateCostStatement ContractorSumsStatement(int user, bool contractorNumber);
LateCostStatement InvoiceLinesStatement(int user); // :KOD left to bind
LateCostStatement PrintoutContractorsStatement(int user, bool contractorNumber, const QList<int>& chosen,
                                               const QString& sort);
LateCostStatement ExportStatement(int user, bool contractorNumber, bool byInvoices, const QList<int>& chosen,
                                  const QString& sort);
LateCostStatement ResultContractorsStatement(int user, bool contractorNumber);

// The sort items of "Jak posortować wydruk" (NR_KONTR with the option).
QStringList LateCostSortItems(bool contractorNumber);

// The two grids of the result: the operator's contractors with their sums,
// and the invoice lines of the current one, in a read-only transaction of
// their own.
class LateCostViews {
public:
    explicit LateCostViews(fb::Database& db);
    LateCostViews(); // over the main database
    ~LateCostViews();
    LateCostViews(const LateCostViews&) = delete;
    LateCostViews& operator=(const LateCostViews&) = delete;

    data::DataSet& Contractors() { return contractors_.dataSet(); }
    data::DataSet& Invoices() { return invoices_.dataSet(); }
    // Opens both anew (ShowLateCostResult); false when the server refused.
    bool Open(int user, bool contractorNumber);
    void OpenInvoicesOfCurrent();
    // The result's contractors for the choice list (ChooseResultContractors).
    LateCostStatement ResultContractors() const;
    void Close();

private:
    data::OwnedList contractors_, invoices_;
    int user_ = 0;
    bool contractorNumber_ = false;
};

} // namespace payments
