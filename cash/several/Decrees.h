#pragma once
// The additional decrees of a report line being entered: account, debit and
// credit, cost kinds and invoice number, typed into a small grid.
//
// The rows are kept in TEMP_DDEK inside one transaction of their own that is
// never committed: opening the decrees again or closing the line rolls it
// back, so no other workstation ever sees them. The table has neither a key
// nor an owner column; a row is addressed by its RDB$DB_KEY, which stays put
// inside that one transaction, so two decrees with the same account and
// amounts remain two rows.

#include "base/types/Money.h"

#include <QString>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace cash {

class TDecrees {
public:
    explicit TDecrees(fb::Database& db);
    ~TDecrees();
    TDecrees(const TDecrees&) = delete;
    TDecrees& operator=(const TDecrees&) = delete;

    // The cost kinds RO_KO and RO_KO1 are entered and shown only where the
    // installation shows them ("RK" and "RK1"); they never reach the ledger.
    static bool CostKindsShown();

    // "&Dodatkowe dekrety": every decree entered before is discarded and one
    // blank row is appended.
    void Open();
    // Rolls the rows back and closes the grid's rows.
    void Discard();
    bool isOpen() const;

    // The grid's rows (DBK hidden, KONTO, KWOTA_WN, KWOTA_MA, RO_KO, RO_KO1,
    // NUMFAK) in the order they were entered; the cursor is the grid's.
    data::DataSet& Rows();

    // The full entry panel's values stored into the current row.
    void Store(const QString& account, const core::Decimal& debit, const core::Decimal& credit,
               const QString& costKind = {}, const QString& costKind1 = {},
               const QString& invoiceNumber = {});
    // A further row (blank until stored) after the last; the cursor goes to it.
    void AppendBlank();
    // "DEL &Kasuj": with at least one row, asks "Czy skasować ten rekord ?"
    // and on Yes deletes the current row unless its account is blank.
    // True when a row was deleted.
    bool DeleteCurrent();
    // Removes the current row without a question (the save, after writing it).
    void RemoveCurrent();

    // Sums of the debits and the credits at four places.
    core::Decimal DebitTotal();
    core::Decimal CreditTotal();
    // Rows of the grid that the decree transaction holds in TEMP_DDEK.
    int StoredRowCount();

private:
    void ensureOpen();
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> rows_;
};

} // namespace cash
