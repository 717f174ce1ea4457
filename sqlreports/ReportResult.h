#pragma once
// The result of a user-defined report and its reshapings. The operator's
// statement runs through the typed-statement routine (logged whole, refused
// by a read-only transaction when it writes), then opens as a dataset that
// reads a page at a time. Subtotals and the pivot copy the result into work
// tables of the operator in the per-user temporary database ("TBLRDS_" and
// "TBLP_" + user id) and show a statement over them.

#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QString>
#include <memory>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace sqlreports {

class ReportResult {
public:
    ReportResult();
    ~ReportResult();
    ReportResult(const ReportResult&) = delete;
    ReportResult& operator=(const ReportResult&) = delete;

    data::DataSet& dataSet() { return list_.dataSet(); }
    // Runs the built statement of a report on the operator's connection; a
    // refusal is shown and leaves the result closed.
    bool Open(core::TdmBazaFB& dm, const QString& sql, const fb::Params& params);
    // A statement of the program's own over the work tables.
    bool OpenWorkTable(fb::Database& temp, const QString& sql, const fb::Params& params = {});
    // The same with the rows the statement gives already at hand: they are
    // shown without reading them back.
    bool OpenWorkTableWithRows(fb::Database& temp, const QString& sql,
                               std::vector<std::vector<fb::Value>> rows);
    void Close();

private:
    bool openOn(fb::Database& db, const QString& sql, const fb::Params& params,
                std::vector<std::vector<fb::Value>>* rows = nullptr);
    // On the operator's connection or on the work tables, whichever it read last.
    data::OwnedList list_;
};

// The work table names of an operator.
QString SubtotalTable(int userId);
QString PivotTable(int userId);

// Copies every row of the open result into a new table of the temporary
// database (dropped first), with a first column marker INTEGER 0 when a
// marker name is given. A field whose name or kind cannot be a column is
// refused with a message; answers whether the copy was made. The columns
// named in summed take small integers as integers, so that the sums added
// to the table later fit.
bool CopyResultToTable(data::DataSet& result, schema::TdmBazaFBTemp& temp, const QString& table,
                       const QString& marker, const QStringList& summed = {});

// Subtotals of POLA_PODSUMY ("G,F1,F2[:colour]") on the open result: the
// detail rows and one TSUM 1 row per group value, labelled "RAZEM G " +
// value in the first text field at least 6 longer than G, ordered by G and
// TSUM. colour gets the code after ":" (13 without one). Answers whether the
// result now shows the subtotals; false without a message when the group
// field is no text or fixed-point field or no label field fits.
bool BuildSubtotals(ReportResult& result, schema::TdmBazaFBTemp& temp, int userId, const QString& layout,
                    int& colour);

// The pivot of the open result: one column per value of pivotField (its
// name + "_" + the value's letters, digits and "_"), each the sum of the
// value field over the rows holding that value, beside RAZEM, grouped by
// every other field. valuePart is "V1" or "V1,V2". Values are bound.
bool BuildPivot(ReportResult& result, schema::TdmBazaFBTemp& temp, int userId, const QString& pivotField,
                const QString& valuePart);
// The column name of a pivot value: points dropped, anything else than
// letters, digits and "_" dropped too.
QString PivotColumn(const QString& field, const QString& value);

// The chart of POLA_WYKRESU ("LABEL;VALUE[;VALUE2]") into the chart records
// (ChartData1/2, ChartSource, InfoMessage): at most 50 points, the question
// asked above 30 rows. Answers whether there is a chart to show (more than
// one point).
bool FillChart(data::DataSet& result, const QString& fields, const QString& caption);

} // namespace sqlreports
