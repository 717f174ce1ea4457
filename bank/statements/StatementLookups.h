#pragma once
// The statements the reader and the matching run for every line, prepared
// once per transaction (a file of many lines runs each thousands of times),
// and the answers that stay the same for the whole transaction, kept once
// asked: a statement names the same contractor, account and invoice on many
// lines, and neither the reader nor the matching writes the tables those
// answers come from (contractors, their accounts, ZAPLATY).

#include "bank/statements/StatementImport.h"
#include "platform/db/Query.h"

#include <QHash>
#include <unordered_map>

namespace bank::statements {

// An open invoice of a contractor as the matching takes it.
struct OpenInvoice {
    int robr = 0;
    fb::Value date, value;
    QString number, konto;
    core::Money open;
};

struct StatementImport::Lookups {
    Lookups(fb::Database& db, fb::Transaction& tr);
    void close();

    // The contractor whose individual collection account is this one, 0 when none.
    int contractorOfPaymentAccount(const QString& account);
    // The contractor's name (active contractors only, else empty) and open
    // invoices (OpenInvoicesOfContractorSql's order), read once each.
    const QString& nameOf(int contractor);
    const std::vector<OpenInvoice>& openInvoicesOf(int contractor);

    fb::Query insertLine, invoice, account, taxNumber, inactive, paymentAccount;
    fb::Query name, invoices, allocationOwner, allocate, lineSum, lineTotal, accountLineReady;
    // A line with its posting account (MT940 and text readers); whether an
    // account is a definition's whole text.
    fb::Query insertAccountLine, definitionText;
    // The accounts typed on the contractors' cards (KONTO of BENEF and BENEF_KD).
    fb::Query storedAccount;
    bool paymentAccountMissing = false;

    // Answers already given in this transaction, by the text asked.
    QHash<QString, int> contractorByInvoice, contractorByAccount, contractorByTaxNumber;
    QHash<QString, bool> definitionAccounts;

private:
    std::unordered_map<int, QString> names_;
    std::unordered_map<int, std::vector<OpenInvoice>> openInvoices_;
};

} // namespace bank::statements
