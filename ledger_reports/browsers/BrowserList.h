#pragma once
// The lists of the ledger browsers: a query dataset read in a read-only
// transaction of its own, restarted at each loading. Statements built from
// the system's own parts open directly; a statement that carries a text an
// operator typed or stored (a condition, an order list) goes through the
// typed-statement helper first, so it is logged whole and a refusal of the
// server is shown before anything is read.

#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

namespace core {
class TdmBazaFB;
}

namespace ledger_reports {

class BrowserList {
public:
    explicit BrowserList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }

    // Opens the statement with its bound values. typedOperation names the
    // change-log operation when the statement holds typed text (empty: none).
    // A failure is shown; answers whether the list is open.
    bool Open(const QString& sql, const fb::Params& params, const QString& typedOperation = {});
    void Close();

private:
    data::OwnedList list_;
};

} // namespace ledger_reports
