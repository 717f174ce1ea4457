#pragma once
// What the debtors list does to the contractor on its current row: blocking
// and unblocking sales to it (and to the contractors it pays for, by the
// GLOBAL setting "JakWindykowacFaktury"), the list of its open sales invoices
// for the factoring file, and the debt and sales charts.

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace receivables::debtors {

// Asks whether to block (blocked 0) or unblock (blocked 1) the contractor,
// then writes the block in one bound statement: the contractor, and under
// "JakWindykowacFaktury" 1 every contractor whose payer it is. A failure is
// shown. Answers whether the block changed.
bool ToggleBlock(fb::Database& db, int kod, int blocked);

// The contractor's open sales invoices by package, as the choice offers
// them (NR_PACZKI first); an open amount within a grosz either side is left out.
void OpenFactoringPackages(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod);
// The rows of the file for the chosen packages (one bound value each):
// NIP, Nr_faktury, Data_wystawienia, Termin_platnosci, KWOTA, Numer_faktury_korygowanej.
void OpenFactoringInvoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                           const QList<int>& packages);
// The same two in the list's own fresh read-only transaction; the server's
// refusal is thrown.
void OpenFactoringPackages(data::OwnedList& list, int kod);
void OpenFactoringInvoices(data::OwnedList& list, int kod, const QList<int>& packages);
// "FAKTORING_" + code + ".XLS".
QString FactoringFileName(int kod);

// The charts: 1 debt by month, 2 sales by month, 3 sales by year.
enum class ChartKind { DebtByMonth = 1, SalesByMonth = 2, SalesByYear = 3 };
// Fills the chart record (core::g().ChartData1, and ChartData2's points too
// when ChartSource is 2) for the contractor (kinds 2, 3) or the side (kind 1:
// 1 purchases, 2 sales, 3 both, counted back twelve months from the last day
// of the active month). Answers the number of points (at most 31); the
// window shows the chart when there is one.
int PrepareDebtorChart(fb::Database& db, ChartKind kind, int kod, const QString& name, int side,
                       const QString& activeMonth);

} // namespace receivables::debtors
