#pragma once
// The statements the reader and the matching run for every line, prepared
// once per transaction (a file of many lines runs each thousands of times).

#include "bank/statements/StatementImport.h"
#include "platform/db/Query.h"

namespace bank::statements {

struct StatementImport::Lookups {
    Lookups(fb::Database& db, fb::Transaction& tr);
    void close();

    // The contractor whose individual collection account is this one, 0 when none.
    int contractorOfPaymentAccount(const QString& account);

    fb::Query insertLine, invoice, account, taxNumber, inactive, paymentAccount;
    fb::Query name, invoices, allocationOwner, allocate, lineSum;
    // A line with its posting account (MT940 and text readers); whether an
    // account is a definition's whole text.
    fb::Query insertAccountLine, definitionText;
    bool paymentAccountMissing = false;
};

} // namespace bank::statements
