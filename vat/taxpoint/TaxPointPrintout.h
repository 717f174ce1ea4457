#pragma once
// The printouts of the tax-point listing over TEMP_WFAPOP: every invoice with
// its data and its amounts in the ticked rates, grouped by register, month and
// kind, or only the totals of each register.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

namespace fb {
class Database;
}

namespace vat::taxpoint {

struct PrintChoice {
    QDate from, to;            // d1..d2
    QStringList tickedRates;   // STVAT codes as ticked ("23", "08", "ZW"...)
    int registerCount = 1;     // the register footer prints for more than one
    bool everything = true;    // "Wszystko": the kind groups print
    bool suspendedVat = false; // the "VAT ZAWIESZONY" title
    bool ruleUnderInvoice = false;
    QString companyName;
};

// One amount column of a rate: its position in the printing order.
struct RateColumn {
    QString code;   // "23", "22", "8", "7", "6", "5", "3", "0", "ZW", "NP"
    QString net;    // WAR_23
    QString vat;    // VAT_23; empty for 0 %, ZW and NP
    qreal left = 0; // layout units
    qreal width = 0;
};

// The rate columns of the detailed printout (from 372) or of the register
// totals (from 365, no 6 %), in the printing order, for the ticked codes.
QList<RateColumn> RateColumns(const QStringList& tickedRates, bool totals);

QString ListingTitle(const PrintChoice& c);

// A report with the rows it prints.
class ListingReport : public report::Report {
public:
    report::MemoryDataSource& rows() { return rows_; }

private:
    report::MemoryDataSource rows_;
};

// "Szczegółowo": the rows of the work table (temporary database) with each
// contractor's NIP and name looked up in the company database.
std::unique_ptr<ListingReport> InvoiceDetailsReport(fb::Database& temp, const PrintChoice& c);
// "Sumy zbiorcze rejestrów": one line per register.
std::unique_ptr<ListingReport> RegisterTotalsReport(fb::Database& temp, const PrintChoice& c);

struct CollectRequest;

// "Wydruk" once the registers are chosen: "Rodzaje faktur nie zostaly
// wybrane ???" without a kind, else the entries collected into the
// workstation's TEMP_WFAPOP and printed in detail or as register totals to
// report::showPreview, or "Brak danych". Answers whether it printed.
bool PrintListing(fb::Database& db, const CollectRequest& r, const PrintChoice& c, bool totals,
                  const std::function<void(const QString&)>& progress = {});

} // namespace vat::taxpoint
