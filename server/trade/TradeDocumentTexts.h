#pragma once
// The texts of the trade document procedures, one CREATE OR ALTER PROCEDURE
// statement each, ending in "#"; their names carry the year and they work on
// that year's stock-line, product and ledger tables.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// The two exceptions of the document procedures, created only where missing.
QString E_MINUSILOSCI();
QString E_BLADDANYCH();

// Goods receipts against the purchase invoices they belong to, per
// contractor and settlement number: every pair that does not balance.
QString P_TESTFAPZ(const Context& c);
// The delivery-note links of the period's invoices made from notes completed.
QString P_TESTWZ1(const Context& c);
// A sales invoice from one delivery note, or one step of an invoice from
// several: gather a note's lines, consolidate them, link a note.
QString P_CREATEWZNAFA(const Context& c);
// A receipt priced from the customer's price list out of a delivery note.
QString P_CREATE_PAR_WZ(const Context& c);
// A sales document copied under a new number and date, or the settlement
// rows of a document copied as unpaid rows.
QString P_KOPIUJ_DOK(const Context& c);
// The delivery notes of an invoice repriced from the invoice's lines.
QString P_WYCENAWZ_ZFA(const Context& c);
// A sales invoice of the goods of a warehouse transfer.
QString P_CREATE_FW_Z_MM(const Context& c);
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
