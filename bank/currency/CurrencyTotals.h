#pragma once
// The totals of a currency bank account for the register's printouts.

#include "base/types/Money.h"

#include <QDate>

namespace data {
class DataSet;
}

namespace bank {

struct CurrencyTotals {
    core::Money openingCurrency, openingPln;
    core::Money receiptsCurrency, receiptsPln;
    core::Money paymentsCurrency, paymentsPln;
    core::Money closingCurrency, closingPln;
};

// The currency account BankAccountCurrency of the active period up to date,
// totalled batch by batch (each batch's sums rounded half away from zero):
// opening, receipts, payments and closing, in currency and in złoty. The
// query is reopened on the account's rows.
CurrencyTotals CurrencyAccountTotals(data::DataSet& query, const QDate& date);

} // namespace bank
