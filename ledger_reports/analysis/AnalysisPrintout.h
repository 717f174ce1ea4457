#pragma once
// The printout of a grouped turnover analysis ("Wydruk obrotów FK"): the
// chosen fields laid out as columns from position 4, each SZER + 5 further,
// under one or two group levels whose captions name the grouped code, with
// group sums, grand sums, and the page turned to landscape when the columns
// end beyond 800.

#include "ledger_reports/analysis/TurnoverAnalysis.h"
#include "platform/report/Report.h"
#include "printing/ColumnList.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {
class DataSource;
}

namespace ledger_reports::analysis {

// The width a field starts with: 150 for NAZWAREJ, 200 for NAZWAKONTA, 90 else.
int DefaultWidth(const QString& field);
// The print fields of a result: every column in result order except the
// levels, NAZWAKONTA under the level KONTO and NAZWAREJ under the level REJ;
// amounts ("KWOTA" in the name) masked, right-aligned and summed.
std::vector<printing::ColumnRow> PrintFieldsOf(const QStringList& resultColumns, const QStringList& levels);
// "ZESTAWIENIE OBROTÓW ZA OKRES " with the two dates.
QString PrintTitle(const QDate& from, const QDate& to);
// Where the printed columns end: 4, and SZER + 5 for each printed field.
int LayoutEnd(const std::vector<printing::ColumnRow>& fields);
// The alignment of a value from the letters of ALIGNMENT: "C" over "R" over "L".
Qt::Alignment DetailAlignment(const QString& alignment);

// A name of a dictionary row (table, key column, the grouped value); nothing
// when no row has that key.
using NameLookup = std::function<std::optional<QString>(const QString& table, const QString& column,
                                                        const fb::Value& value)>;
// The lookup over the program's database, each value bound.
NameLookup DatabaseNames();

// The caption of a group: its value, and a blank with the looked-up name
// when its expression is one the printout names (the value and a blank when
// the lookup finds nothing). inner: the caption of the inner group.
QString GroupCaption(const QString& expression, const report::PrintContext& ctx, bool inner,
                     const NameLookup& names);

struct AnalysisPrint {
    QStringList levels;
    std::vector<printing::ColumnRow> fields;
    QString title;
};
// The layout over the result's rows.
std::unique_ptr<report::Report> AnalysisReport(report::DataSource& rows, const AnalysisPrint& print,
                                               const NameLookup& names);
// Lays the result out and hands it to the library's preview hook.
void PrintAnalysis(const Result& result, const AnalysisPrint& print);

} // namespace ledger_reports::analysis
