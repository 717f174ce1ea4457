#pragma once
// The rows of the receipts-against-invoices analysis as the window shows
// them: read in the list's own read-only transaction (the year's procedure
// fills a work table of that transaction, whose rows end with it), ended
// when the list closes.

#include "platform/data/OwnedList.h"

#include <QString>

namespace vat::fapz {

class AnalysisList {
public:
    explicit AnalysisList(fb::Database& db) : list_(db) {}

    data::DataSet& dataSet() { return list_.dataSet(); }
    // The differences of the year (four digits) from month fromPeriod
    // (yyyy.mm) on. A failure, a year without its procedure among them, is
    // shown and leaves the list closed.
    bool Open(const QString& year, const QString& fromPeriod);
    // Closes the rows and ends their transaction.
    void Close() { list_.close(); }
    // Previews the printout over the rows the list holds.
    void Print(const QString& companyName);

private:
    data::OwnedList list_;
};

// The month the analysis starts from: the stored one, else the active period.
QString StoredPeriod();
void StorePeriod(const QString& period);

} // namespace vat::fapz
