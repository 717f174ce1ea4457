#pragma once
// What the firm bought from or sold to one contractor, read from the stock
// lines of each year (MAGA + year) and the goods cards of each year
// (KARTAS + year): per year, per month, per item of a year or of a month,
// and down to the documents of one item in one month. Each year's statement
// is joined to the next by UNION ALL; the window "Obroty kontrahenta" shows
// the five datasets, each detail re-read when its master row changes.

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>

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

// The state and the datasets of the turnover window, each a list of its own.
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
    // Opens the list of every item and period of the year in "Od roku" and
    // answers its dataset; nullptr after the refusal is shown.
    data::DataSet* OpenWholeYearItems();
    // Opens the list of the documents of the current item of the year;
    // nullptr when there is none or after the refusal is shown.
    data::DataSet* OpenItemDocuments();
    // "&Wyjście": every list is closed.
    void Finish();

    data::DataSet& Years() { return years_.dataSet(); }
    data::DataSet& Months() { return months_.dataSet(); }
    data::DataSet& ItemsOfYear() { return itemsOfYear_.dataSet(); }
    data::DataSet& ItemsOfMonth() { return itemsOfMonth_.dataSet(); }
    data::DataSet& Documents() { return documents_.dataSet(); }

private:
    bool reopen(data::OwnedList& list, const QStringList& sql, const data::OwnedList::Params& params);
    void closeAll();
    fb::Database& db_;
    data::OwnedList years_, months_, itemsOfYear_, itemsOfMonth_, documents_, wholeYear_, itemDocuments_;
    QStringList checkedYears_;
    QStringList foundYears_;  // years whose two tables were found
    QString statementsShape_; // what the statements were built for
    TurnoverStatements statements_;
};

} // namespace masterdata
