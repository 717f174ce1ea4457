#pragma once
// The stored results of a computed statement (BILRAWYN) as the statement
// window shows and corrects them: the rows of a column, a fixed amount, a
// locked row, deleted rows and the recomputation of the calculated rows from
// the stored (possibly fixed) amounts.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace statements {

// How the statement window looks for a type on its first showing.
struct StatementView {
    QString caption;
    QString firstTabTitle;
    bool secondTab = false;        // "PASYWA": the balance sheet only
    bool openingBoxVisible = true; // "Też przeliczać BO"
    bool openingBoxTicked = false;
    QString openingBoxCaption;
    bool comparisonItems = false; // "Variant raportu porównawczego", "Opisy kolumn"
    bool showsReportTitle = false;
    QString fontParam;        // "SizeKwotyBIL" or "SizeKwotyRAWYN"
    QString report;           // the report number
    QString comparison;       // the comparison month
    QString printDescription; // "Opis na wydruku"
};
// type: "BIL", "RW..." or "X..."; activeMonth: any day of the active month;
// sameMonthComparison: "RWP" compared with the same period of the previous year.
StatementView ViewOf(const QString& type, const QString& fiscalYear, const QDate& activeMonth,
                     bool sameMonthComparison);
// The caption of the box for the previous amounts of the comparative statement.
QString RecalcCaption(bool sameMonthComparison);
// The default name of the exported file.
QString ExportFileNameOf(const QString& type);

// Opens the printed rows of a column (tab 1 or 2) ordered by LP, with the
// fields LP, ID, OPIS, KWOTA1, KWOTA2, BOLD, BLOK, KLUCZ (and ROKMC, E_SPR1,
// E_SPR2); other reports show only the current amount (KWOTA2).
void OpenResults(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                 const QString& report, int tab);

// The rows the statement window shows, with the read transaction they live in.
class ResultList {
public:
    explicit ResultList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    void open(const QString& type, const QString& report, int tab);
    // Closes the rows and ends their transaction (before a write of the same rows).
    void close();

private:
    data::OwnedList list_;
};

// The stored column behind a grid column of a tab; empty for any other column.
QString StoredAmountColumn(int tab, const QString& gridColumn);
// Writes a fixed amount into the row; false (nothing written) for a column
// that holds no amount.
bool FixAmount(fb::Database& db, const QString& type, const QString& report, int lp, int tab,
               const QString& gridColumn, double amount);
// Locks (or unlocks) a row's side of a tab against the recomputation.
void SetRowLock(fb::Database& db, const QString& type, const QString& report, int lp, int tab, bool locked);
// Asks and deletes one stored row; false when not asked for or refused (shown).
bool DeleteResultRow(core::TdmBazaFB& dm, int key, const QString& description);
// Asks and deletes the report of a type whose period is the given one.
bool DeletePeriodReport(core::TdmBazaFB& dm, const QString& type, const QString& period);

// Recomputes the calculated rows of a type (five passes, so that rows that
// refer to other calculated rows settle) from the stored amounts of the
// report: "[n]" terms read row n's amounts of the calculated row's column, the
// character after "]" gives the sign of the next term ("-" subtracts). The
// current amount is written unless the row's side is locked, the previous one
// only with alsoPrevious. Throws fb::Error on a refusal, nothing written.
void RecomputeCalculatedRows(fb::Database& db, const QString& type, const QString& report, bool alsoPrevious);

} // namespace statements
