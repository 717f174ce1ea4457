#pragma once
// The older balance statement (FKDEFBIL of NR 9999), the other reports of
// LRBIL (FKDEFBIL of the report's LP, one value column) and the older income
// statement (FKDEFRAWY of NR 1). Each fills the login's TEMP_TRAWYN lines by
// one EXECUTE BLOCK over the year's monthly balances, the side of every value
// taken by P_FKSALDOLICZB: KWOTA_WN holds the first value (the start of the
// year, or the income statement's year to date), KWOTA_MA the second (now,
// or the active month). The printouts compute the row expressions from the
// five running sums over the two values; the income statement adds the
// change of the month against the average of the months before it.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "statements/older/TurnoverPreparation.h"
#include "statements/older/expression/RowExpressions.h"

#include <QDate>
#include <QDateTime>
#include <array>
#include <vector>

namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace statements::older {

class TdmWydruki;

enum class OlderStatement {
    Balance,     // NR 9999: the start of the year and the end of the active month
    OtherReport, // an other report: one value, of the month or of the year to date
    Income,      // NR 1: the year to date, the month and the change
};

// The period of an other report's value ("Za okres").
enum class ReportPeriod { YearToDate, ActiveMonth };

struct OlderPeriod {
    QString year;          // the fiscal year of the monthly balances
    QString active;        // P, "YYYY.MM"
    QString first;         // F, the first month of the fiscal year
    QDate lastDay;         // of the active month
    int month = 1;         // the active month's number
    int earlierMonths = 0; // months of the fiscal year before the active one
};
OlderPeriod ActiveOlderPeriod();

PreparationBlock OlderPreparationBlock(OlderStatement kind, int definition, ReportPeriod reportPeriod,
                                       const OlderPeriod& period, int session, const QString& balances);
// Replaces the login's lines (one transaction of its own). Throws
// std::invalid_argument when the year has no monthly balances.
void PrepareOlderLines(fb::Database& db, OlderStatement kind, int definition, ReportPeriod reportPeriod,
                       const OlderPeriod& period, int session);

// A line as the printouts read it.
struct OlderLine {
    int kluczyk = 0;
    QString typ, druk, kreska, konto, opis;
    core::Money first, second;
    std::array<QString, 5> signs;
};
std::vector<OlderLine> ReadOlderLines(fb::Database& db, int session);

// A line as printed, with the values it was printed with.
struct OlderPrintedLine {
    int kluczyk = 0;
    bool expression = false; // computed from the running sums
    QString konto;           // blank for an expression line
    QString opis;
    QString first, second, percent; // as printed; blank unless TYP "1"
    core::Money firstValue, secondValue;
    double percentValue = 0;
    bool bold = false, rule = false;
};
// The printed lines: values computed (a parser failure throws
// ExpressionError), accumulated, and kept when DRUK is "T" or "B". With
// earlier months above 0 the income statement computes its change.
std::vector<OlderPrintedLine> LayOutOlderLines(OlderStatement kind, const std::vector<OlderLine>& lines,
                                               int earlierMonths, const MessageSink& tell = {});
// The values printed written back for the spreadsheet: the computed values
// of expression lines (their account emptied) and the income statement's change.
void WriteBackPrintedLines(fb::Database& db, OlderStatement kind, int session,
                           const std::vector<OlderPrintedLine>& lines, bool withPercent);

struct OlderPrintRequest {
    OlderStatement kind = OlderStatement::Balance;
    QString title;
    QString valueCaption; // over the current value
    QString company;
    int month = 1;
    QDate lastDay;
    QDateTime printTime;
};

// TfmQRDZBIL (balance and other reports) or TfmQRRWD (income statement).
class OlderPrintout {
public:
    OlderPrintout(const OlderPrintRequest& request, const std::vector<OlderPrintedLine>& lines);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

// The login's printed lines for the spreadsheet export, in LP order, read
// into the list over the module's database (a refused statement is thrown).
void OpenOlderSpreadsheet(TdmWydruki& dm, data::OwnedList& sheet, OlderStatement kind, int session);

} // namespace statements::older
