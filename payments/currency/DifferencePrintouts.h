#pragma once
// The printouts of exchange differences: the four arrangements of a month's
// currency payments (over TEMP_WALR1 of the temporary database) and the two
// of the revaluation at a date (over the main database).

#include "payments/currency/ExchangeDifferences.h"
#include "platform/report/Report.h"

#include <QHash>
#include <memory>

namespace payments {

enum class DifferenceLayout {
    InvoiceSums,           // "Sumy faktury"
    ContractorSums,        // "Sumy kontrahenta"
    PaymentsByContractor,  // "W rozbiciu na zapłaty", "Kontrahentami"
    PaymentsByDocument,    // "W rozbiciu na zapłaty", "Dowodami zapłat"
    CurrencySums,          // "Sumy walut"
    RevaluationInvoices,   // "Z podziałem na faktury"
    RevaluationContractors // "Saldo kontrahenta"
};

struct DifferencePrintRequest {
    DifferenceLayout layout = DifferenceLayout::InvoiceSums;
    QString title;
    QString companyName;
    CurrencyStatement statement;
    QHash<int, QString> names; // contractor names of the month layouts
};

// The contractors' names of KARTOD by code.
QHash<int, QString> ContractorNames(fb::Database& db);

// The report over the rows of the request's statement run on db.
std::unique_ptr<report::Report> MakeDifferenceReport(fb::Database& db, const DifferencePrintRequest& r);

} // namespace payments
