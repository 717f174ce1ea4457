#pragma once
// The changes the query viewer offers on the rows it shows: a value of the
// EU sales summary, an invoice left out of the next analysis, an opening
// invoice removed, and the administrator's removal of objects and rows.
// Each runs in a transaction of its own; a refusal of the server passes as
// fb::Error and changes nothing.

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <QString>

namespace fb {
class Database;
}

namespace core {

// Sets WARTOSC of one row of TEMP_VAT_UE (by ROBR, KOD, LP, NGRUPA).
void SetEuSummaryValue(fb::Database& db, const fb::Value& period, const fb::Value& contractor,
                       const fb::Value& line, const fb::Value& group, const Decimal& value);
// Records in TEMP_OFPSFW that the invoice of the contractor and period is
// left out of the next analysis; nothing when it is recorded already.
void SkipInvoiceAtNextAnalysis(fb::Database& db, const fb::Value& contractor, const fb::Value& period,
                               const fb::Value& invoiceNumber);
// Deletes the contractor's ledger lines of that invoice number and date from
// the ledger of the fiscal year (FK_ + year; the year must have its ledger
// table), in one save: every period touched must be open, the lines' amounts
// are taken off the monthly balances (opening columns for lines without a
// register, turnover otherwise) and the change log records the removal.
// Answers whether it committed; a refusal has been shown by then.
bool DeleteOpeningInvoice(fb::Database& db, const QString& year, const fb::Value& invoiceNumber,
                          const fb::Value& invoiceDate, const fb::Value& contractor);
// Drops the trigger (a name beginning "TR") or procedure of exactly that
// name; false when the catalogue holds no such object.
bool DropTriggerOrProcedure(fb::Database& db, const QString& name);
// Whether the name is a user table of the catalogue (never a view or a system table).
bool IsUserTable(fb::Database& db, const QString& name);
// Deletes every row of that user table; false when it is not one.
bool EmptyUserTable(fb::Database& db, const QString& name);

} // namespace core
