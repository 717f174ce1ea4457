#pragma once
// A list the payments windows show or hand on (a choice list, the rows of a
// report or an export): a dataset over the main database in a read-only
// transaction of its own, ended with the list.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
class Value;
} // namespace fb

namespace payments {

class ListQuery {
public:
    ListQuery();
    ~ListQuery();
    ListQuery(const ListQuery&) = delete;
    ListQuery& operator=(const ListQuery&) = delete;

    data::DataSet& data() { return *ds_; }
    // Opens the statement with its values bound, in a fresh transaction.
    void open(const QString& sql, const QList<std::pair<QString, fb::Value>>& params = {});
    void close();

    // The choice lists.
    void openGroups();
    void openPaymentForms();
    void openRoutes(bool logistic);
    void openAgents();
    void openCashRegisters();
    void openInvoiceRegisters(int side);
    // The currency windows' choices: contractor groups, the currencies with
    // rates, the registers of one side (2 sales), and contractors (only those
    // keeping a foreign currency, or every one).
    void openContractorGroups();
    void openRateCurrencies();
    void openSideRegisters(int side);
    void openContractors(bool foreignCurrencyOnly);
    // The settlement accounts of TKR of one side (2 customers, 1 suppliers).
    void openSettlementAccounts(int side);

private:
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
};

// What a choice list handed back, kept to the values that exist.
QStringList ChosenGroups(const QStringList& values);
QList<int> ChosenContractors(const QStringList& values);
QList<int> ChosenPaymentForms(const QStringList& values);
QList<std::pair<int, QString>> ChosenRegisters(const QStringList& values);

} // namespace payments
