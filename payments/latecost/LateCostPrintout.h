#pragma once
// The printout of the late-payment cost (fmQrWydrAKNP, portrait): one line
// per contractor of the operator's result, or each contractor with his
// invoice lines and a total, and the grand total.

#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <memory>

namespace fb {
class Database;
}

namespace payments {

struct LateCostPrintRequest {
    int user = 0;
    bool contractorNumber = false; // the NR_KONTR column
    bool byInvoices = false;       // "Wydruk fakturami"
    QList<int> chosen;             // contractors chosen from the result; empty: all
    QString sort = QStringLiteral("KOD");
    QDate from, to;
    QString companyName;
};

// Reads the rows in a read-only transaction of its own.
std::unique_ptr<report::Report> MakeLateCostReport(fb::Database& db, const LateCostPrintRequest& r);
std::unique_ptr<report::Report> MakeLateCostReport(const LateCostPrintRequest& r); // the main database

} // namespace payments
