#pragma once
// The texts of the pricing group's price procedures and invoice bodies, one
// CREATE OR ALTER PROCEDURE statement each, ending in "#". The builders that
// read the product card's prices write one branch per price number.

#include "server/trade/TradeFrame.h"

#include <QStringList>

namespace server::trade {

// ---- price lookups and group price lists (PriceLookups.cpp) ----
// An item's price of one price number on a date (per year).
QString P_CENAKARTAS(const Context& c, const QStringList& priceNumbers);
// An item's price in the promotion table of a price list.
QString P_CENAPROM(const Context& c);
// The items of a promotion price list on a date.
QString P_CPROMOCJA(const Context& c);
// The goods groups after an entry for all of them.
QString P_VIEWGRUPY(const Context& c);
// The lowest prices and discounts of a contractor group.
QString P_CENNIK_GRP(const Context& c);
// The promotional prices of a contractor group for a range, searched up the
// group hierarchy and then in the group of every contractor.
QString P_CENNIKGRUPY_MARK(const Context& c);

// ---- price lists (PriceLists.cpp) ----
// A contractor's price list on a date, for one item or a pattern (per year).
// withReservations adds the quantity other customers' open orders reserve.
QString P_CENNIK(const Context& c, const QStringList& priceNumbers, bool withReservations);
// The same for the items held in one warehouse (per year).
QString P_CENNIKMAG(const Context& c, const QStringList& priceNumbers);
// Whether the price list reads reservations: the marker file "Ini/F2Aso.dat"
// of the working folder.
bool PriceListReadsReservations();

// ---- invoice bodies (InvoiceBodies.cpp), each per year ----
// The printable lines of a warehouse document.
QString P_BODYFA(const Context& c);
// The same in the document's currency and the customer's language.
QString P_BODYFAK(const Context& c);
// One printable line per VAT rate of a register entry.
QString P_FKBODYFA(const Context& c);
// The lines of a stock document with their purchase-price layers.
QString P_BODYDOKMAG(const Context& c);

} // namespace server::trade
