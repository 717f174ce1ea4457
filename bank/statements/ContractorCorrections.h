#pragma once
// Finding and correcting the contractor of a statement line from the import
// window: the search of invoices and contractors behind a line, the change of
// a line's contractor and the removal of a learned counterparty account.
// Each correction is one transaction: a failure is shown and changes nothing.

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace bank::statements {

// The invoices whose number holds the text (upper-cased), or, when the
// amount text is a number, those of that value not paid at all. Columns
// KOD, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, NAZWA. A query that fails
// leaves the list closed.
void OpenInvoiceSearch(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& text,
                       const QString& amountText);
// The contractors whose name holds the text, with the one of the tax number
// when one is given. Columns KOD, NAZWA, MIEJSCE.
void OpenContractorSearch(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& taxNumber,
                          const QString& name);

// "Zmień kontrahenta": the account leaves the former contractor (when the
// line had one), the line takes the new one with status 2, and the account
// is learned for the new one.
bool ChangeLineContractor(fb::Database& db, int lineKey, const QString& account, int formerCode, int newCode);
// "Usuń kontrahentowi to konto bankowe": the account leaves the contractor
// and the line is left without one.
bool RemoveLineAccount(fb::Database& db, int lineKey, const QString& account, int code);

} // namespace bank::statements
