#pragma once
// The texts of the scanner and carton documents, the loyalty-card check, the
// shop receipt made from a sales invoice, the weighing buffer and the
// registers rebuilt from stock lines: one CREATE OR ALTER PROCEDURE statement
// each, ending in "#". Names with a year write the stock tables of that year.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// ---- scanner and carton documents (ScannerDocuments.cpp) ----
// An issue or a transfer ("MM") from a dispatch order's weighings.
QString P_ZAPIS_MMSKANER(const Context& c);
// The same from the cartons of a packing batch; its name carries no year.
QString P_ZAPIS_MMKARTON(const Context& c);

// ---- loyalty cards (LoyaltyCards.cpp) ----
QString P_VERIFY_KSK(const Context& c);

// ---- shop receipts (ShopReceipts.cpp) ----
// The receipt ("PW") in the shop's warehouse of a sales invoice to a shop.
QString PWM_PISZ_PW_ZMAGA(const Context& c);

// ---- weighing buffer (WeighingBuffer.cpp) ----
QString P_KTOZWAZONY(const Context& c);
QString P_KWITWAGOWY(const Context& c);
QString P_ZBUFORADOMAGI(const Context& c);
QString P_ZBUFORADOMAGI_KOMPLET(const Context& c);

// ---- registers rebuilt from stock lines (RegisterRebuild.cpp) ----
QString P_NAPRAWAREJSPRZ(const Context& c);
QString P_NAPRAWAREJZAK(const Context& c);
QString P_TESTWZ2(const Context& c);

// The text with $MAGA, $KAMA, $KARTAS, $YEAR, $YY (the year's last two
// digits), $ITEM, $WH, $NR and $GROUP filled for the context.
QString FillTradeText(const Context& c, const char* text);
// Reads the card price CENA_<n> of item :<item> into :<into> (0 when the
// card or the column is missing): the column exists only where the price
// name does, so it is read through a checked statement.
QString ReadCardPrice(const Context& c, int number, const QString& item, const QString& into);

} // namespace server::trade
