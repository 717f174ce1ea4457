#pragma once
// The printout of a grid built at run time from the column list: one
// printed column per chosen row, sums per group and in total, the grid's
// colours, up to three group levels and a subtotal level in the grouped mode.

#include "platform/report/Report.h"
#include "printing/ColumnList.h"

#include <functional>

namespace printing {

struct GridPrintOptions {
    QString formCommand; // "DOWRAP": the grouped mode of the user-defined reports
    QString pickResult;  // its grouping: levels split by ";", fields by "," or "+"
    QString sharedText3; // its subtotal fields split by ",", optionally ":" and the caption
    QString title1, title2;
    int fontSize = 8;
    RuleSet rules = RuleSet::Standard; // the grid with column bands wraps its headings
    QString companyName;
    // The name of a group value from a dictionary table (GRUPYAS, TRASY_LOG,
    // TRASY); empty when there is none. By default read from the database.
    std::function<QString(const QString& table, const QString& value)> groupName;
};

class TfmQrGridWydruk : public report::Report {
public:
    explicit TfmQrGridWydruk(const GridPrint& grid);

    // Lays the printout out from the column list (rows with WYBOR 1, in LP order).
    void Build(const std::vector<ColumnRow>& rows, const GridPrintOptions& options);

    bool hasSums() const { return hasSums_; }
    // Where the columns end, in report pixels (above 750 the page turns to landscape).
    int columnsEnd() const { return columnsEnd_; }

    // The name in a dictionary table, read with the value bound as a parameter.
    static QString LookupGroupName(const QString& table, const QString& value);

private:
    const GridColumn* gridColumn(const QString& field) const;

    GridPrint grid_;
    bool hasSums_ = false;
    int columnsEnd_ = 3;
};

} // namespace printing
