/*
 * Takes a snapshot of the installation profile, one core query per flag. The returned struct does
 * not follow later profile changes, so a caller must ask again to see them, and a flag added to
 * the struct stays false until it is filled here.
 */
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
    o.postsWithoutContractor = core::PostsEntriesWithoutContractor();
    o.conversionTransitAccount = core::UsesConversionTransitAccount();
    o.zeroesDifferenceWithoutGroup = core::ZeroesDifferenceWithoutGroup();
    return o;
}

} // namespace bank
