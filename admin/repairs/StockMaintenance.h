#pragma once
// Maintenance of goods, contractors and stock tables: goods and contractors
// without recent turnover marked inactive, one warehouse's stock switched
// from the first valuation method to the second, and the batch rows of the
// stock cards initialised for warehouses that keep batches.
//
// Each run is one statement or one transaction of its own with bound values;
// per-year table names come from the catalogue.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace fb {
class Database;
}

namespace admin::repairs {

// The periods of one year that the goods check reads.
struct YearSpan {
    QString year, fromPeriod, toPeriod;
    bool operator==(const YearSpan&) const = default;
};
// The months periods ending with the month of activeMonthFirst, by year
// (the latest year first).
std::vector<YearSpan> GoodsCheckSpans(QDate activeMonthFirst, int months);

// "Ustalanie nieaktywnych asortymentów": every item of the year's goods
// without a receipt (TYPM 1) in those months, without opening stock on the
// card of the active period, is marked inactive as of today (again, when it
// already was). A year whose stock lines the database lacks is left out.
// Under UsesProductionAwareInactiveGoods the products and materials of open
// production orders count as active, and codes of four characters and codes
// beginning with "590" are never marked.
// Answers the years left out. Throws fb::Error.
QStringList MarkInactiveGoods(fb::Database& db, const QString& activePeriod, int months, QDate today);
// The inactive goods of the year, for the viewer.
QStringList InactiveGoodsSql(fb::Database& db, const QString& year);

// The first day of the month months before the month of activeMonthFirst.
QDate ContractorsStartDate(QDate activeMonthFirst, int months);
// "Ustalanie nieaktywnych kontrahentów": every contractor without a sales or
// purchase invoice dated from on is marked inactive as of today.
void MarkInactiveContractors(fb::Database& db, QDate from, QDate today);
QStringList InactiveContractorsSql();

// Whether the warehouse values its stock by the first method.
bool UsesFirstMethod(fb::Database& db, const QString& warehouse);
// "Zamiana FIFO1->FIFO2" of warehouse in period (YYYY.MM): purchase prices and
// values (rounded to the cent, halves away from zero) of the receipts, then
// the batch names "P" + price. Two transactions, each rolled back on a
// failure, which reaches the caller as fb::Error.
void SwitchToSecondMethod(fb::Database& db, const QString& warehouse, const QString& period);

// The warehouses that keep batches (code and name, by code), for the choice.
std::vector<std::pair<QString, QString>> BatchWarehouses(fb::Database& db);
// "Zainicjowanie KAMA->PARTIE" of the chosen warehouses in one transaction:
// committed after the last, rolled back (and thrown) on any failure.
void InitialiseBatches(fb::Database& db, const QStringList& warehouses, const QString& period,
                       const std::function<void(const QString&)>& progress = {});

} // namespace admin::repairs
