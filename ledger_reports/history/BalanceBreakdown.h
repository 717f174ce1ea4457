#pragma once
// The balance breakdown of a settlement account: the invoices of the
// account not settled in the ledger as of a date, shaped as this login's
// rows of TEMP_PSALDO, where the operator may strike some out before the
// balance confirmation of the contractor is printed. The open items are read
// by one block with bound values; their grouping and the check that an item
// is open are done here on the rows the block gives back.

#include "base/types/Money.h"
#include "ledger_reports/turnover/RowGrouping.h"

#include <QDate>
#include <QString>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace ledger_reports {

struct BreakdownRequest {
    QString year;                    // the fiscal year of the ledger table
    QString firstPeriod;             // YYYY.MM, the first period of the fiscal year
    QString activePeriod;            // YYYY.MM
    QDate monthEnd;                  // the last day of the active month
    QDate date;                      // "Stan salda na dzień"
    QString account;                 // the account, trimmed
    int kod = 0;                     // the contractor code cut out of the account
    bool compensate = false;         // "Kompensować korektami": corrections join their invoice
    bool groupByInvoiceDate = false; // one item per invoice number and invoice date
    int session = 0;                 // KOMPUTER of the work rows
};

// The block and its values (PKONTO, PDATA1, PDATA2, PMETODA, PKOD, then the
// two periods), giving back KOD, ROBR, NUMFAK, NR_DOWODU, DATA, WARTOSC and
// ZAPLATA per invoice not settled in the ledger. The date condition applies
// only when the date is not the last day of the active month.
struct BreakdownBlock {
    QString sql;
    QList<fb::Value> params;
};
BreakdownBlock BalanceBreakdownBlock(fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r);

struct BreakdownItem {
    QString numfak;
    QDate data;
    core::Money saldo;
};
// The block's rows per invoice number: the earliest date, the balance of
// the sums; items whose debit and credit net out are left out; ordered by date.
std::vector<BreakdownItem> SummariseBreakdown(const RowTable& rows);

// The block's items as of the request, read in the caller's transaction
// (a read-only one will do).
std::vector<BreakdownItem> ReadBalanceBreakdown(fb::Database& db, fb::Transaction& tr,
                                                const BreakdownRequest& r);

// Opens ds with the login's rows of the items as they would be written
// (KOMPUTER, KLUCZ, KOD, NUMFAK, NR_DOWODU, DATA, SALDO, ASORT), read in tr
// and held in memory: nothing is written. A row's corrections of NUMFAK,
// DATA, SALDO and ASORT and its deletion are kept with the dataset's rows;
// a new row is refused. Answers the number of rows.
int OpenBreakdownRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r);

// Replaces this login's rows of TEMP_PSALDO with the rows ds holds (as
// OpenBreakdownRows shaped them), in the caller's transaction: a save's body.
void KeepBreakdownRows(fb::Database& db, fb::Transaction& tr, int session, const data::DataSet& ds);

// Replaces this login's rows with the open items of the request in the
// caller's transaction, which writes them as one unit of work with what else
// it holds; answers the number of rows written.
int ComputeBalanceBreakdown(fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r);

} // namespace ledger_reports
