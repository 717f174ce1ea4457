#pragma once
// A list the payments windows show or hand on (a choice list, the rows of a
// report or an export): the named statements of an owned list over the main
// database (platform/data/OwnedList.h).

#include "platform/data/OwnedList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace payments {

class ListQuery {
public:
    ListQuery();

    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the statement with its values bound, in a fresh transaction;
    // throws the server's error.
    void open(const QString& sql, const data::OwnedList::Params& params = {});
    void close() { list_.close(); }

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
    data::OwnedList list_;
};

// What a choice list handed back, kept to the values that exist.
QStringList ChosenGroups(const QStringList& values);
QList<int> ChosenContractors(const QStringList& values);
QList<int> ChosenPaymentForms(const QStringList& values);
QList<std::pair<int, QString>> ChosenRegisters(const QStringList& values);

} // namespace payments
