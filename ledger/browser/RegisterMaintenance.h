#pragma once
// Batch work on the register the browser shows: renumbering of its line
// positions, the compensation of the opening balance of the fiscal year's
// first month, and the balancing report of its booking orders (per document
// or per contractor and invoice, with or without exchange rates).

#include "ledger/browser/RegisterBrowser.h"
#include "platform/data/OwnedList.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace ledger::browser {

// "&1 Wg daty ", "&2 Wg Nr dowodu", "&3 Wg DATA+NR_DOWODU ", "&4 Wg DATA_FAKTURY+NR_FAKTURY ".
enum class RenumberOrder { Date = 0, Document = 1, DateDocument = 2, InvoiceDateNumber = 3 };
QString RenumberOrderBy(RenumberOrder order);

// Numbers the TYP_FK '1' lines of the register in the period 1 to n in the
// order, in one save that refuses a closed month and holds the register's row
// lock. False when nothing was committed (shown).
bool RenumberLines(core::TdmZapis& zapis, int registerNo, const QString& period, RenumberOrder order);
// "Renumeracja LP": refuses a cash register ("Rejestru kasowego nie można
// renumerować !"), asks and lets the order be chosen, renumbers, calls
// reload and says "Renumeracja zakończona". False when nothing was done.
bool RenumberRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const std::function<void()>& reload);

// The compensation block: parameters PROKMC, PREJ, PKOMP, PDATA1, PDATA0,
// POPER, PPACZKA, in this order.
QString CompensationBlock(const QString& ledgerTable);
// "Skompensuj BO": asks "Skompensować obroty ?", then replaces the TYP_FK '1'
// start-of-month lines of the active month by one line per account,
// contractor and invoice whose sums do not net to zero, in one save that
// refuses a closed month; then rebuilds the month's balances. The
// workstation's TEMP_PSFK rows keep the groups. False when nothing changed.
bool CompensateOpeningBalance(core::TdmBazaFB& dm, core::TdmZapis& zapis);

// The balancing panel's radio: per document or per contractor and invoice.
enum class BalanceGrouping { Document = 0, ContractorInvoice = 1 };

// The report without rates (every group, with the browser's account kinds)
// and with rates (off-balance lines converted at their rate, lines without an
// invoice number left out, only groups differing by more than 0.001).
QStringList BalanceReportSql(BalanceGrouping grouping, AccountKinds kinds);
QStringList BalanceAtRateSql(BalanceGrouping grouping);

// The panel's query in a read-only transaction of its own.
class BalancePanel {
public:
    explicit BalancePanel(core::TdmBazaFB& dm);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // BalanceReport / BalanceAtRate for ActiveRegister and the active month.
    // A failure is shown and the query left closed.
    bool BalanceReport(BalanceGrouping grouping, AccountKinds kinds);
    bool BalanceAtRate(BalanceGrouping grouping);

private:
    bool open(const QStringList& sql);

    core::TdmBazaFB& dm_;
    data::OwnedList list_;
};

} // namespace ledger::browser
