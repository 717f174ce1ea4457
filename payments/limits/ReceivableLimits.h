#pragma once
// Receivable limits of customers: the limit set from the sales of the three
// months before the active one and each customer's payment term, and the
// analysis of what every customer owes on a day against his limit.
//
// The analysis is one EXECUTE BLOCK with the day, the code range and the
// groups bound (chosen customers are this login's TEMP_KOD rows). TEMP_ALN is
// a global temporary table whose rows end with the transaction that wrote
// them: the analysis first takes a row lock of its own without waiting,
// fills the table in that transaction and reads the result there; the
// transaction (and with it the lock and the rows) ends when the result is
// given up. A second workstation is told the analysis is busy, for as long
// as the first shows its result, instead of waiting for it. The lock is the
// only reason the transaction outlives the analysis: a row lock lasts only
// as long as a read-write transaction.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace data {
class DataSet;
struct FieldFilter;
} // namespace data
namespace fb {
class Database;
class Transaction;
class Value;
} // namespace fb

namespace payments::limits {

// The sales the limit is set from: the first day of the third month before
// the active month ("MMYYYY") to the day before the active month's first day.
std::pair<QDate, QDate> LimitSalesPeriod(const QString& activeMonth);
// "Czy ustalić limit należności na miesiąc MM YYYY"
QString SetLimitsQuestion(const QString& activeMonth);

// Sets LIMIT_NAL of the customers from their sales of the period
// (P_USTAL_LIMITNAL_NEW) in one save; archived invoices count when asked. A
// customer row another station holds past the save's lock timeout, or any
// other failure, is thrown after the rollback.
void SetLimits(fb::Database& db, const QDate& from, const QDate& to, bool withArchived);

struct LimitsRequest {
    QDate day; // D1
    enum class Contractors { All, Chosen, Groups, Range } contractors = Contractors::All;
    QStringList groups;
    int codeFrom = 0, codeTo = 0;
    // ShowsExternalBalanceInLimits: the customer's number and outside
    // balance; with every customer, those with a limit are listed anyway.
    bool external = false;
    bool payersOnly = false;             // "Tylko dla płatników"
    bool contractorNumberColumn = false; // KARTOD has NR_KONTR
};

QString LimitsBlock(const LimitsRequest& r);
QList<fb::Value> LimitsParams(const LimitsRequest& r);

class LimitsAnalysis {
public:
    explicit LimitsAnalysis(fb::Database& db);
    ~LimitsAnalysis();
    LimitsAnalysis(const LimitsAnalysis&) = delete;
    LimitsAnalysis& operator=(const LimitsAnalysis&) = delete;

    enum class Outcome { Done, Busy };
    // Ends the previous result, takes the lock, runs the analysis and reads
    // the result. Busy: another workstation holds the analysis (nothing
    // changed). A database failure is thrown, rolled back.
    Outcome Run(const LimitsRequest& r);
    // Reads the result again under the typed filter; a filter the server
    // refuses is dropped and the result read without it (false).
    bool Filter(const data::FieldFilter& filter);
    data::DataSet& result() { return *result_; }
    bool running() const;
    // Gives the result up: the rows and the lock go with the transaction.
    void Close();

private:
    void read(const data::FieldFilter* filter);

    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> result_;
    bool external_ = false;
};

// Whether the contractor table holds a customer's second number (NR_KONTR).
bool ContractorNumberColumn(fb::Database& db);

// Runs P_WPISZ_SALDO_KTH in one save when the database has it (a failure is
// thrown after the rollback); false when it has not (the stored SALDO_KTH is
// then read as it is).
bool RefreshExternalBalances();

} // namespace payments::limits
