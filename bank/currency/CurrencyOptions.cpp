#include "bank/currency/CurrencyOptions.h"

#include "core/params/InstallationProfile.h"

namespace bank {

CurrencyOptions CurrencyOptions::current() {
    CurrencyOptions o;
    o.fifoRates = core::UsesFifoCurrencyRates();
    o.differenceAccounts = core::UsesExchangeDifferenceAccounts();
    o.keepsRatesWithoutContractor = core::KeepsRatesWithoutContractor();
    o.skipsClosingDifference = core::SkipsClosingDifference();
    o.euDifferenceFromInvoiceValue = core::EuDifferenceFromInvoiceValue();
    o.fixedConversionAccounts = core::UsesFixedConversionAccounts();
    o.noDifferencesOnRegister34 = core::SkipsBankDifferenceOnRegister34();
    return o;
}

} // namespace bank
