#pragma once
// The rows the cash register view shows: the register's ledger rows of the
// active month (OpenCashRegisterRows), read in a read-only transaction of the
// list's own, started afresh at each opening.

#include "platform/data/OwnedList.h"

#include <QString>

namespace cash {

class CashRegisterRows {
public:
    CashRegisterRows();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the rows of the register; false with the text to show in
    // failureText() when the server or the year refuses them.
    bool open(int registerNo);
    QString failureText() const { return list_.failure().text; }

private:
    data::OwnedList list_;
};

} // namespace cash
