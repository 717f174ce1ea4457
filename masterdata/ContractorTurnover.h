#pragma once
// What the firm bought from or sold to one contractor, read from the stock
// lines of each year (MAGA + year) and the goods cards of each year
// (KARTAS + year): per year, per month, per item of a year or of a month,
// and down to the documents of one item in one month. Each year's statement
// is joined to the next by UNION ALL; the window "Obroty kontrahenta" shows
// the five datasets, each detail re-read when its master row changes.

#include <QString>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
}

namespace masterdata {

enum class TurnoverSide { Purchase, Sale };

// The condition that keeps one direction's lines: kinds of document below 90
// only. alias is the table's alias ("M") or empty.
QString TurnoverSideFilter(TurnoverSide side, const QString& alias = {});

// The years from fromYear to lastYear, one after another; none when fromYear is later.
QStringList TurnoverYears(int fromYear, int lastYear);

// The statements over the years given (already checked names of four digits).
struct TurnoverStatements {
    QStringList years;        // :PKOD
    QStringList months;       // :PKOD
    QStringList itemsOfYear;  // :KOD, :ROK
    QStringList itemsOfMonth; // :KOD, :ROKMC
    QStringList documents;    // :KOD, :ROKMC, :ASORT
};
TurnoverStatements BuildTurnoverStatements(const QStringList& years, TurnoverSide side, bool secondName);
// Every item of every period of one year (" &2 Cały rok" of the items-of-the-month export); :KOD.
QStringList WholeYearItemsStatement(const QString& year, TurnoverSide side);
// The documents of one item over one year (a double click on the items of the year); :KOD, :ASORT.
QStringList ItemDocumentsStatement(const QString& year, TurnoverSide side);

// The state and the datasets of the turnover window, in a transaction of its own.
class ContractorTurnover {
public:
    explicit ContractorTurnover(fb::Database& db);
    ~ContractorTurnover();
    ContractorTurnover(const ContractorTurnover&) = delete;
    ContractorTurnover& operator=(const ContractorTurnover&) = delete;

    int code = 0;
    QString name;
    int fromYear = 0;
    TurnoverSide side = TurnoverSide::Sale;

    // The code, a blank and the name.
    QString Label() const;
    // Restarts the transaction and reads years and months over the years from
    // "Od roku" to the active one, then the details of their first rows. A
    // missing year's table, no year at all or a refused statement shows
    // "Brak danych z tego roku" and answers false.
    bool Compute();
    // The details of the current master rows.
    void RefreshItemsOfYear();
    void RefreshItemsOfMonth();
    void RefreshDocuments();
    // Opens ds (in the window's transaction) over every item and period of the
    // year in "Od roku"; false after the refusal is shown.
    bool OpenWholeYearItems(data::DataSet& ds);
    // Opens ds over the documents of the current item of the year; false after the refusal is shown.
    bool OpenItemDocuments(data::DataSet& ds);
    // "&Wyjście": the transaction rolls back.
    void Finish();

    data::DataSet& Years() { return *years_; }
    data::DataSet& Months() { return *months_; }
    data::DataSet& ItemsOfYear() { return *itemsOfYear_; }
    data::DataSet& ItemsOfMonth() { return *itemsOfMonth_; }
    data::DataSet& Documents() { return *documents_; }
    fb::Transaction& transaction() { return *tr_; }

private:
    bool reopen(data::DataSet& ds);
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> years_, months_, itemsOfYear_, itemsOfMonth_, documents_;
    QStringList checkedYears_;
    QStringList foundYears_;  // years whose two tables were found
    QString statementsShape_; // what the datasets' statements were built for
};

} // namespace masterdata
