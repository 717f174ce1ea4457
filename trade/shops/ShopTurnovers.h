#pragma once
// The company shops' turnovers for a date range: one row per shop settlement
// account from the year's turnover procedure, the ledger turnovers of the
// current account by register, and the one-page turnover and stock
// statement with its booking instruction printed for each chosen shop.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}
namespace report {
class Report;
}

namespace trade::shops {

// The shop (contractor code) of a settlement account: its last three characters.
QString ShopCodeOfAccount(const QString& account);

// One row of the accounts list, as the statement prints it.
struct ShopTurnover {
    QString account;
    core::Money ownDeliveries, outsideDeliveries, issues;                // dostawy_W, dostawy_O, rozchod
    core::Money opening, receipts, total, issued, closing, closingTotal; // k4, przychod, k6, k7, k8, k9
    core::Money k3w, k3m;
};

class TurnoverList {
public:
    explicit TurnoverList(fb::Database& db);

    data::DataSet& Accounts() { return accounts_.dataSet(); }
    data::DataSet& Registers() { return registers_.dataSet(); }

    // The accounts of the range from the procedure of the given year, and
    // the registers of the first one; a database failure is shown and
    // leaves the lists closed.
    bool Open(const QDate& from, const QDate& to, const QString& year);
    // The registers of the current account, from the ledger of the start
    // date's year (an empty list when that year has no ledger).
    void OpenRegistersOfCurrent();
    void Close();

    std::optional<ShopTurnover> current() const;
    // The marked rows, in the list's order.
    QList<ShopTurnover> marked();
    // "code: name" of the current account's shop.
    QString CurrentShopLabel();

private:
    fb::Database& db_;
    data::OwnedList accounts_, registers_;
    QDate from_, to_;
};

// What the statement prints besides the account's amounts.
struct StatementHeader {
    QString firm;     // the installation's firm name
    QString user;     // the operator's first name and surname
    QString shopName; // the contractor's name and its address
    QDate from, to;
    QDateTime printedAt;
};

// The header of a shop's statement, read for the login and the account's shop.
StatementHeader ReadStatementHeader(fb::Database& db, const QString& login, const QString& account);

std::unique_ptr<report::Report> StatementReport(const ShopTurnover& t, const StatementHeader& h);

// Prints one statement per row straight to the printer (report::printDirectly);
// answers how many were handed to the printer.
int PrintStatements(fb::Database& db, const QList<ShopTurnover>& rows, const QString& login,
                    const QDate& from, const QDate& to, const QDateTime& now);

} // namespace trade::shops
