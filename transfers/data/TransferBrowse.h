#pragma once
// The work of the browse window over issued (mode 1) and archived (mode 2)
// transfers: the list with its filters, deletions that free the invoices of
// an issued transfer, the period delete of the archive, the print of one
// approved transfer and the in-place correction. Every
// typed value is bound.

#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <utility>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace transfers {

// The columns the browse list selects.
QString BrowseColumns();

struct BrowseRequest {
    int mode = 1;
    QDate from, to;            // "Przelewy od dnia", "Przelewy do dnia" (issue date DATA)
    data::FieldFilter filter;  // the column filter
    bool operatorOnly = false; // "Czyje przelewy": "Operatora"
    QString operatorName;
};

std::pair<QString, fb::Params> BrowseStatement(const BrowseRequest& request);

// The window's own sets, so that another transfer window working on the
// module's transfer set never sees this list's rows: the list, the one
// transfer being corrected or printed, and the invoices of the current
// transfer. Each reads in a read-only transaction of its own, started afresh
// at each open; the corrected transfer is written by a save of its own when
// it is posted.
class BrowseSets {
public:
    explicit BrowseSets(fb::Database& db);
    ~BrowseSets();
    BrowseSets(const BrowseSets&) = delete;
    BrowseSets& operator=(const BrowseSets&) = delete;

    data::DataSet& list() { return list_.dataSet(); }
    data::DataSet& transfer() { return transfer_.dataSet(); }
    data::DataSet& invoices() { return invoices_.dataSet(); }

    // False when the statement failed (the list is then closed).
    bool OpenList(const BrowseRequest& request);
    // The transfer of the key in the table of the mode, ready to be edited in place.
    void OpenTransfer(int mode, int key);
    // Posts the transfer's row being edited, committed at once. False
    // (shown) when it failed; the row's edits are then dropped.
    bool PostTransfer();
    void OpenInvoices(const QString& nprzel, int kind);
    void CloseInvoices();
    // Closes the sets.
    void End();

private:
    fb::Database& db_;
    data::OwnedList list_, transfer_, invoices_;
};

// The typed value on a column of the list ("," is a decimal point on amounts).
data::FieldFilter BrowseFilter(data::DataSet& list, const QString& column, const QString& value,
                               const QString& op);

// The key the list stands on after the current row is deleted: the next
// row's, or the current one's when it is the last (the reloaded list then
// stands on its first row).
int KeyAfterDeletion(data::DataSet& list);
// Deletes one transfer of the mode's table; an issued transfer frees its
// invoices (NPRZEL and DRUK_PRZEL of the settlement rows cleared, its
// FADOPRZEL rows deleted) in the same unit of work. False (shown) on failure.
bool DeleteBrowsedTransfer(fb::Database& db, int mode, int key);
// "&Skasuj przelewy z okresu": the archived transfers issued within the
// period, both days included; answers how many went, -1 when it failed (shown).
int DeleteArchivedPeriod(fb::Database& db, const QDate& from, const QDate& to);

// Why the current transfer may not be printed; empty when it may.
QString PrintRefusal(const data::DataSet& list);
// Why the current transfer may not be corrected by the simple dialog; empty when it may.
QString CorrectionRefusal(const data::DataSet& list);

// The name of own bank nr in the master-data module's list; empty when it is not there.
QString OwnBankName(int nr);

} // namespace transfers
