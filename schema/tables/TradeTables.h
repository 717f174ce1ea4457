#pragma once
// The trade-side definitions that other groups build: the trade dictionaries
// and the price and warehouse tables belong to the master-data group, the
// item definitions are built again by the auxiliary step once a first price
// name exists.

#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema {

class ModuleTables;

void defineTradeDictionaryTables(ModuleTables& t);
void definePriceAndWarehouseTables(ModuleTables& t);
// The goods card of a year gets a price column set for each price name, in the order given.
void defineItemTables(ModuleTables& t, const QStringList& priceIds);

// The IDs of the price names (NAZCENY), in the order of their positions;
// empty when there is no connection or no such table yet. IDs that cannot
// form a column name are left out.
QStringList readPriceIds(core::TdmBazaFB* dm);

} // namespace schema
