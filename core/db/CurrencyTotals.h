#pragma once
// The totals of a currency bank account as TdmBazaFB::CurrencyAccountTotals
// answers them.

#include "base/types/Money.h"

namespace core {

struct CurrencyTotals {
    Money openingCurrency, openingPln;
    Money receiptsCurrency, receiptsPln;
    Money paymentsCurrency, paymentsPln;
    Money closingCurrency, closingPln;
};

} // namespace core
