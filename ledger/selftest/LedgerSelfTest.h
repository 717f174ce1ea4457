#pragma once
// Two repair tools of the ledger: the rebuild of one month's balances from
// the ledger lines (with the repair of empty amounts of the year), and the
// check of every cash register's counter-lines on its cash account.

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
}
namespace core {
class TdmZapis;
}

namespace ledger::selftest {

// Whether the fiscal year differs from the calendar year ("INNY_ROK_OBRACHUNKOWY").
bool OtherFiscalYear();

// The months offered: "MM name YYYY"; thirteen of ActiveYear, or the LATA
// months of the fiscal year in the order ROK, MC.
QStringList MonthItems(fb::Database& db);
// The index of the item preselected: the active month's number less one.
int PreselectedItem(const QStringList& items);

// The period an item stands for: the item's own year (under a fiscal year of
// its own) or the calendar year of the active month (self-test) / ActiveYear
// (cash check), a point and the item's month; empty when the item names no month.
QString SelfTestPeriod(const QString& item);
QString CashCheckPeriod(const QString& item);

// Rebuilds the item's month and says "Autotestowanie zakończone" only after a
// commit. Answers whether it did.
bool RunSelfTest(core::TdmZapis& zapis, const QString& item);

// Empty amounts of every line of the year become 0, both columns in one
// transaction; "Sprawdzono kwoty " only after the commit, a failure shown.
bool RepairNullAmounts(fb::Database& db);

// For every cash register with an account of its own and not a cash book,
// P_SPRAWDZ_SALDAKAS of the year rebuilds its counter-lines and the account's
// turnover, each register in a transaction of its own; a closed month is
// refused before anything runs. progress gets the register's number and
// name. Answers whether every register was checked.
bool CheckCashBalances(fb::Database& db, const QString& period,
                       const std::function<void(const QString&)>& progress = {});

} // namespace ledger::selftest
