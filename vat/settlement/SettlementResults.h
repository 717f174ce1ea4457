#pragma once
// The settlement window's result list: the rows of the settlement table of
// one month, one year or all, with a one-shot filter typed into the grid.

#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "vat/settlement/VatSettlement.h"

#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace vat::settlement {

enum class Scope { Month, Year, All }; // "1 Mc", "1 Rok", "Wszystko"

// The statement of the list (the filter's condition included, its values
// bound when the list opens).
QString ResultsSql(Side side, Scope scope, const Month& month, bool newRates, const QString& condition);
// Opens ds (its database and transaction set by the caller) on the list and
// formats its fields. A database error is thrown.
void OpenResults(data::DataSet& ds, Side side, Scope scope, const Month& month,
                 const data::FieldFilter& filter = {});
// The list of the window: its dataset in a read-only transaction of its own
// on the main connection.
class ResultList {
public:
    ResultList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reopens the list; a database error is thrown with the list closed.
    void open(Side side, Scope scope, const Month& month, const data::FieldFilter& filter = {});

private:
    data::OwnedList list_;
};

// The caption of DATA_DWP: the receipt date of a purchase, the issue date of a sale.
QString IssueDateCaption(Side side);

} // namespace vat::settlement
