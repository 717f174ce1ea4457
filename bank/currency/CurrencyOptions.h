#pragma once
// The installation-profile options that change the currency computations,
// read once so that the computations stay plain functions of their inputs.

namespace bank {

struct CurrencyOptions {
    bool fifoRates = false;          // UsesFifoCurrencyRates
    bool differenceAccounts = false; // UsesExchangeDifferenceAccounts
    bool keepsRatesWithoutContractor = false;
    bool skipsClosingDifference = false;
    bool euDifferenceFromInvoiceValue = false;
    bool fixedConversionAccounts = false;   // UsesFixedConversionAccounts
    bool noDifferencesOnRegister34 = false; // SkipsBankDifferenceOnRegister34
    bool postsWithoutContractor = false;    // PostsEntriesWithoutContractor
    bool conversionTransitAccount = false;  // UsesConversionTransitAccount
    bool zeroesDifferenceWithoutGroup = false;

    // The options of the running installation.
    static CurrencyOptions current();
};

} // namespace bank
