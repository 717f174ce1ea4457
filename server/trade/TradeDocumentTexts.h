#pragma once
// The texts of the trade document procedures, one CREATE OR ALTER PROCEDURE
// statement each, ending in "#"; their names carry the year and they work on
// that year's stock-line, product and ledger tables.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// The two exceptions of the document procedures, created only where missing.
QString E_MINUSILOSCI();
QString E_BLADDANYCH();

// A payment recorded on a settlement item (by package or by number, with a
// counter-row on the paying item), a payment item without an invoice, or,
// given only a contractor, the automatic pairing of its open invoices with
// its open payment items, oldest first.
QString PWM_DOPISZ_ZAPLATY(const Context& c);
// One invoice of the XML buffer as a sales or purchase document.
QString P_CREATEFAXML(const Context& c);
// One received invoice of the KSeF buffer as a purchase document.
QString P_CREATEFAKSEF(const Context& c);

} // namespace server::trade
