#pragma once
// The texts of the pricing group's discount, promotion and numbering
// procedures, one CREATE OR ALTER PROCEDURE statement each, ending in "#".
// None of their names carries a year.

#include "server/trade/TradeFrame.h"

#include <QStringList>

namespace server::trade {

// ---- discount rules and promotion checks (DiscountRules.cpp) ----
// A contractor's rules by state: current, in force, ended or all.
QString P_RABATY(const Context& c);
// The periods of a contractor's other rules of one scope that contain a date.
QString P_XRABATY(const Context& c);
// The promotions of a contractor group, or of a contractor's groups, for one item.
QString P_KONTROLAPROMOCJI(const Context& c);
// Every promotion of a contractor and of his groups that touches a date range.
QString P_KONTROLAPROMOCJI2(const Context& c);

// ---- discount resolution (DiscountResolution.cpp) ----
// One discount percent over the caller's lines of a sale being prepared.
QString P_UPUST_TSPRZ(const Context& c);
// The contractor's own rules. The product-card price of a goods-group rule
// with a price number is read through one branch per number of priceNumbers.
QString P_UPUSTKOD(const Context& c, const QStringList& priceNumbers);
// The rules of the contractor's groups: the lowest price and discount.
QString P_UPUSTGRM(const Context& c);
// The discount and promotional price of a sale line.
QString P_UPUST(const Context& c);
// Which kind of discount a contractor has on a date.
QString P_RODZAJUPUSTU(const Context& c);

// ---- document numbering (DocumentNumbering.cpp) ----
// The next number of a sales document of a kind, drawn in the caller's transaction.
QString P_USTALNUMFAK(const Context& c);
// The same numbering as a piece of another procedure: the pattern "WZOR_" and
// mode "RN_" + kind of the section, the counter of LICZNIKDOK named kind +
// counterYear, locked by its update in the caller's transaction. date, kind,
// reg and warehouse name variables or parameters, counterYear is an expression; the piece declares its own
// variables (DeclareDocumentNumber) and puts the number into out.
struct NumberSource {
    QString section, date, kind, reg, warehouse, counterYear, out;
    bool perWarehouse = true; // counters per warehouse when the pattern holds "MAG"
};
void DeclareDocumentNumber(Statement& s, const Context& c);
QString DocumentNumberSql(const NumberSource& n);

// ---- sales blocks (SalesBlocks.cpp) ----
// The block rows of BLOKADY for one date (PDATA, PDNI days overdue at least,
// PDATA0 the empty date, PKOMP the caller's work rows of TEMP_BLFA).
QString P_BLFA(const Context& c);

} // namespace server::trade
