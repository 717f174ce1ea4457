#pragma once
// The cost and VAT corrections of unpaid purchase invoices for the active
// month: the procedures fill RFZAKU_KK / RFZAKU_KKM (costs, P_AFZ_KK + year)
// or RFZAKU_KVAT (VAT, P_AFZ_KVAT) register by register.
//
// A computation is one transaction that first locks a PARAMETRY row kept for
// the result tables (without waiting: a second workstation is told at once),
// then deletes the month's results of the tab and runs every chosen register;
// a failure anywhere leaves the previous results as they were.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace report {
class Report;
}

namespace vat::purchasecorr {

enum class Tab { Costs, Vat }; // "Korekta kosztów", "Korekta VAT"

struct Month {
    QString period; // "YYYY.MM"
    QDate first() const;
    QDate last() const;
    QString year() const { return period.left(4); }
};

struct Hooks {
    std::function<void(int rej)> registerStarts; // before each register's run
};

enum class Outcome { Done, Busy };

// Deletes the tab's results of the month and runs the procedure for each
// register with PROKMC1 "2013.01" and the day count, in one transaction.
// Busy: another workstation computes; nothing changed. A database error is
// thrown after the rollback.
Outcome Compute(fb::Database& db, Tab tab, const Month& month, int days, const std::vector<int>& registers,
                const Hooks& hooks = {});
// The lock of the result tables, taken in tr and held until it ends.
void LockResultTables(fb::Database& db, fb::Transaction& tr);
QString BusyText();

// The purchase registers offered by the pick list: REJ, NAZWA.
QString RegisterChoiceSql();
// The pick list's rows in a read-only transaction of their own.
class RegisterList {
public:
    explicit RegisterList(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};

// The upper list of a tab; rej set for "Jeden rejestr"; activeMonthOnly is the
// VAT tab's "Pokaż tylko aktywny miesiac".
QString ViewSql(Tab tab, bool oneRegister, bool activeMonthOnly);
// The goods lines of an invoice's receipt, the month's stock, and every goods line with its invoice.
QString GoodsLinesSql(const QString& year);
QString StockSql(const QString& year);
QString AllGoodsSql(const QString& year);

// A read-only list of its own over the main connection.
class ResultList {
public:
    explicit ResultList(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // The upper grid of the tab.
    void open(Tab tab, const Month& month, std::optional<int> rej, bool activeMonthOnly);
    // The goods lines of the receipt package nrPaczkiM (TYP 2).
    void openGoods(const Month& month, qint64 nrPaczkiM);
    void openStock(const Month& month);
    void openAllGoods(const Month& month);

private:
    void openFormatted(const QString& sql, const data::OwnedList::Params& params);
    fb::Database& db_;
    data::OwnedList list_;
};

// The printout of the tab for the chosen registers, previewed through
// report::showPreview. Nothing is printed without a register.
struct PrintRequest {
    Tab tab = Tab::Costs;
    Month month;
    std::vector<int> registers;
    QString companyName;
};
bool PrintCorrections(fb::Database& db, const PrintRequest& r);
QString PrintTitle(const PrintRequest& r);

} // namespace vat::purchasecorr
