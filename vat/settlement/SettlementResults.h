#pragma once
// The settlement window's result list: the rows of the settlement table of
// one month, one year or all, with a one-shot filter typed into the grid.

#include "platform/data/FieldFilter.h"
#include "vat/settlement/VatSettlement.h"

namespace data {
class DataSet;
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
// The caption of DATA_DWP: the receipt date of a purchase, the issue date of a sale.
QString IssueDateCaption(Side side);

} // namespace vat::settlement
