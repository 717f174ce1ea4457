#pragma once
// What the summary declarations share: the row lock under which a shared
// work table is emptied and refilled, and the register choice of a
// declaration window.
//
// TEMP_VAT_UE, TEMP_VAT27 and TEMP_VAT27B are read by every workstation
// (and by later exports), so they keep their shape; a computation takes,
// without waiting, a PARAMETRY row kept for its table in its own
// transaction first: a second workstation is told the computation runs
// and its rows never mix with the first one's.

#include "platform/data/OwnedList.h"

#include <QString>
#include <vector>

namespace fb {
class Database;
class Transaction;
struct TransactionOptions;
} // namespace fb
namespace data {
class DataSet;
}

namespace vat::declarations {

enum class Outcome { Done, Busy, NoData };

// What the operator is told when another workstation computes the same table.
QString BusyText();

// The options of a computation's transaction: it never waits for a lock.
fb::TransactionOptions NoWaitOptions();
// Takes, in tr, the row lock of the table; false when another workstation holds it.
bool LockWorkTable(fb::Database& db, fb::Transaction& tr, const QString& table);

// A register offered in the choice: its number and kind.
struct ChosenRegister {
    int rej = 0;
    QString typ;
};

// The registers offered by the multi-select (REJ, NAZWA, TYP), read-only.
class RegisterList {
public:
    RegisterList(fb::Database& db, const QString& condition);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // The chosen keys (the list's REJ values) in the order of the list, with their kinds.
    std::vector<ChosenRegister> chosen(const QStringList& keys);

private:
    data::OwnedList list_;
};

// The conditions of the two choices.
QString EuSummaryRegisterCondition();     // kinds with "Z" or "S"
QString ReverseChargeRegisterCondition(); // sales registers flagged for reverse charge

} // namespace vat::declarations
