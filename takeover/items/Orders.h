#pragma once
// "ZAMOWIENIA": the sales orders of the older program (lines and headers),
// and from a Paradox source also the purchase orders and the daily order and
// stock summary; and the orders of one delivery day read from the day files
// of a planning folder, marked so that a later run replaces only them. Each
// step empties and refills its target in one transaction of its own.

#include "base/types/Money.h"

#include <QDate>
#include <QString>

namespace takeover {

class TakeOver;

// The amounts of a dBase order line: the price after the discount, the
// line's value at that price and the discount itself, each to the cent.
struct DiscountedLine {
    core::Decimal priceAfterDiscount;
    core::Money value;
    core::Money discount;
};
DiscountedLine DiscountLine(const core::Decimal& price, const core::Decimal& quantity,
                            const core::Decimal& percent);

// The item: asks the start day ("Od jakiego dnia doczytać zamówienia",
// 1 January of the active year), then runs the steps in their order. False
// when the day was not chosen or a step was rolled back. From a dBase source
// with both files present, lines and headers are replaced together in one
// transaction, each line written with its header's package and each header
// given the sum of its lines (the rows are those the two steps leave).
bool TakeOverOrders(TakeOver& t);

// The steps; each answers false when its write was rolled back. A missing
// source file is named and leaves the target as it was.
bool TakeOverSalesOrderLines(TakeOver& t, const QDate& from);
// The headers, then their lines linked to them and their values summed.
bool TakeOverSalesOrderHeaders(TakeOver& t, const QDate& from);
bool TakeOverPurchaseOrderLines(TakeOver& t);
bool TakeOverPurchaseOrderHeaders(TakeOver& t);
bool TakeOverOrderStockSummary(TakeOver& t);

// "Doczytaj zamów 1 dzien": asks the day ("Doczytać zamówienia z dnia  ",
// today) and takes its orders over; false when cancelled or rolled back.
bool AskDailyOrdersDay(TakeOver& t);
// The orders of one delivery day (rows marked KOMPUTER 444), with a header
// for each contractor, date, order number and warehouse; says "Doczytano".
bool TakeOverDailyOrders(TakeOver& t, const QDate& day);

} // namespace takeover
