#pragma once
// The trade procedure groups of the procedure stage. Each takes the year as
// four digits; a year of any other shape makes a group submit nothing. Each
// statement goes to the script runner on its own: a refused one is reported
// there and the group goes on.
//
// Members whose procedures are not written yet are empty slots: the group
// keeps their place in its order and submits nothing for them.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// Loyalty cards, production orders, labels, cutting cards, scanner transfers.
void CreateProceduresProduction(core::TdmBazaFB& dm, const QString& year);
// Prices, discounts and promotions of sales agents and mobile devices.
void CreateProceduresMobilePrices(core::TdmBazaFB& dm, const QString& year);
// Batches and kits, stock views, containers, the shop receipt, turnover statements.
void CreateProceduresStock(core::TdmBazaFB& dm, const QString& year);

// The pricing and sales group; without a year, the fiscal year of the active month.
void CreateProceduresDiscounts(core::TdmBazaFB& dm, QString year = {});
// Stock listings and the registers rebuilt from stock documents.
void CreateProceduresStockStatement(core::TdmBazaFB& dm, const QString& year);

// The stock-card group. It always works for the fiscal year of the active
// month: the year it is given only has to be a year.
void CreateProceduresStockCards(core::TdmBazaFB& dm, const QString& year = {});
// The trade document procedures and their two exceptions (run by the
// stock-card group with its year).
void CreateProceduresTradeDocuments(core::TdmBazaFB& dm, const QString& year);
// Weighing tickets and order analyses; ends with the order realisation.
void CreateProceduresWeighing(core::TdmBazaFB& dm, const QString& year);
void CreateProceduresOrderRealisation(core::TdmBazaFB& dm, const QString& year);

namespace trade {
// The weighing-ticket counter, made once (the first number drawn is 1) and
// never restarted. Only for route distribution.
void EnsureTicketSequence(core::TdmBazaFB& dm);
} // namespace trade

} // namespace server
