#pragma once
// "Wydruk kontrolny": the invoices whose register VAT differs from the VAT
// the settlement table settled for them, kept in TEMP_RFZAKU of the
// workstation's temporary database.

#include "platform/data/OwnedList.h"
#include "vat/settlement/VatSettlement.h"

namespace data {
class DataSet;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace vat::settlement {

// Fills TEMP_RFZAKU (made or emptied) with the invoices of the side dated in
// from..to whose VAT and settled VAT differ; answers how many.
int BuildControlList(fb::Database& db, schema::TdmBazaFBTemp& temp, Side side, const QDate& from,
                     const QDate& to);
// The list as the window shows it: its dataset in a read-only transaction of
// its own on the temporary database.
class ControlListView {
public:
    explicit ControlListView(schema::TdmBazaFBTemp& temp);
    data::DataSet& dataSet() { return list_.dataSet(); }
    void open(); // a database error is thrown with the list closed

private:
    data::OwnedList list_;
};

// Opens ds (its database and transaction set by the caller, on the temporary
// database) on the list, ordered by invoice date, the key hidden.
void OpenControlList(data::DataSet& ds);

} // namespace vat::settlement
