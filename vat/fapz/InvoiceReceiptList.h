#pragma once
// The rows of the receipts-against-invoices analysis as the window shows
// them: read in a transaction of the list's own (the year's procedure fills
// a work table whose rows end with it), rolled back when the list closes.

#include <QString>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace vat::fapz {

class AnalysisList {
public:
    explicit AnalysisList(fb::Database& db);
    ~AnalysisList();
    AnalysisList(const AnalysisList&) = delete;
    AnalysisList& operator=(const AnalysisList&) = delete;

    data::DataSet& dataSet() { return *ds_; }
    // The differences of the year (four digits) from month fromPeriod
    // (yyyy.mm) on. A failure, a year without its procedure among them, is
    // shown and leaves the list closed.
    bool Open(const QString& year, const QString& fromPeriod);
    // Closes the rows and rolls their transaction back.
    void Close();
    // Previews the printout over the rows the list holds.
    void Print(const QString& companyName);

private:
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
};

// The month the analysis starts from: the stored one, else the active period.
QString StoredPeriod();
void StorePeriod(const QString& period);

} // namespace vat::fapz
