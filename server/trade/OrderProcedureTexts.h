#pragma once
// The texts of the order, route and weighing procedures of the trade side,
// one CREATE OR ALTER PROCEDURE statement each, ending in "#".

#include "server/trade/TradeFrame.h"

namespace server::trade {

// ---- order summaries and customer-group discounts (OrderSummaries.cpp) ----
// The per-item order summary KZAMSPRZ of a warehouse rebuilt from the open
// order lines (method 1) or from one delivery day's lines (method 2).
QString P_AUTOKZAMSPRZ(const Context& c);
// Quantities ordered for a delivery day against the warehouse stock.
QString P_WYSTARCZYSTANU(const Context& c);
// Per item and order: ordered against invoiced, in kilograms and pieces.
QString P_ANAL_ZAM1439_(const Context& c);
// The customers of a group with the general discount valid on a day.
QString P_KONTR_DOGRM(const Context& c);

// ---- route analyses and daily issue realisation (RouteAnalyses.cpp) ----
// Ordered against issued per route, customer, order and item: from the
// weighings, or from the order lines alone.
QString P_ANZAMNATRASY_WEIGHINGS(const Context& c);
QString P_ANZAMNATRASY_ORDERS(const Context& c);
// One delivery day's orders and weighings in a workstation's T_REALZAM rows.
QString P_REALWYDAWKI(const Context& c);
// Those rows per item, per customer of one item, per item, route and salesman.
QString P_REALASOWYD(const Context& c);
QString P_REALASOWYD1(const Context& c);
QString P_REALASOWYD2(const Context& c);

// ---- optional stock procedures of the pricing group (ScaleReceipts.cpp) ----
// "yyyy.mm" of a date variable or parameter.
QString PeriodOfSql(const QString& date);
// One level of the product tree with the price and stock of its leaves.
QString P_APOZIOM(const Context& c);
// A purchase receipt with its register entry from a delivery's scale weighings.
QString P_WAGAZAPISPZ(const Context& c);
// A stock document deleted, its quantities taken back out of the stock totals.
QString DELPACZKAMAGI(const Context& c);

// ---- order completion and invoice helpers (OrderCompletion.cpp) ----
// An order's realisation booked from an invoice package (again, when rerun).
QString P_WYKONCZ_ZAMOWIENIE(const Context& c);
// Every rule of a contractor group saved again, in order, for its triggers.
QString P_GRM_WPISZDOCENNIKA(const Context& c);
// The batches weighed for the delivery notes of an invoice package.
QString P_PARTDORF4(const Context& c);
// The lines a collective invoice takes from a workstation's chosen packages.
QString P_POZDOFAZB(const Context& c);

// ---- invoicing from weighings (WeighingInvoices.cpp) ----
// The exceptions of the invoice writing, made only where missing.
QString E_ZAPISFA1();
QString E_ZAPISFA2();
QString E_ZAPISFA3();
// An invoice or delivery note from the weighings of a customer's order on a route.
QString P_ZAPISFAVORLIN(const Context& c);
// Such a document cancelled: stock, register, settlement, dispatch and weighings restored.
QString P_ANULFAKTURA(const Context& c);
// The order information of a document package (or of an order, for a negative package).
QString P_INFOZZAMSPRZ(const Context& c);
// The batch stock of sheet goods with width, grammage, contractor and running length.
QString P_DOXLS(const Context& c);

// ---- sheet-goods orders (SheetOrders.cpp) ----
// The maintenance of the sheet installations by mode: 1 the open orders'
// produced and realised quantities and states, 34 the opening batch stock
// from their reservations, 22 the area of a period's lines, 11 the receipts
// priced and numbered, 0 and 3 the open orders listed with their quantities.
QString PWM_TEKTURY(const Context& c);

} // namespace server::trade
