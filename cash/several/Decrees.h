#pragma once
// The additional decrees of a report line being entered: account, debit and
// credit, cost kinds and invoice number, typed into a small grid.
//
// The rows are an in-memory table of this object, never written anywhere
// until the line's save writes them as ledger rows: opening the decrees again
// or closing the line drops them, so no other workstation ever sees them and
// the entry holds no transaction while the cashier types. Two decrees with
// the same account and amounts remain two rows.

#include "base/types/Money.h"

#include <QString>
#include <memory>

namespace data {
class DataSet;
}

namespace cash {

class TDecrees {
public:
    TDecrees();
    ~TDecrees();
    TDecrees(const TDecrees&) = delete;
    TDecrees& operator=(const TDecrees&) = delete;

    // The cost kinds RO_KO and RO_KO1 are entered and shown only where the
    // installation shows them ("RK" and "RK1"); they never reach the ledger.
    static bool CostKindsShown();

    // "&Dodatkowe dekrety": every decree entered before is discarded and one
    // blank row is appended.
    void Open();
    // Drops the rows and closes the grid's rows.
    void Discard();
    bool isOpen() const;

    // The grid's rows (KONTO, KWOTA_WN, KWOTA_MA, RO_KO, RO_KO1, NUMFAK) in
    // the order they were entered; the cursor is the grid's.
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

    // Sums of the debits and the credits at four places.
    core::Decimal DebitTotal();
    core::Decimal CreditTotal();
    // Rows the open decrees hold, the blank one included; none once
    // discarded or before they are opened.
    int StoredRowCount();

private:
    void ensureOpen();
    std::unique_ptr<data::DataSet> rows_;
};

} // namespace cash
