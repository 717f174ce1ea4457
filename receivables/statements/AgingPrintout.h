#pragma once
// The printout of the aging result: a line per contractor with the columns
// the operator ticks, optionally followed by the contractor's invoices with
// their current and period amounts under the contractor's own. The columns
// are placed at run time, left to right.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/statements/Aging.h"

namespace receivables {

// One print column: alignment ("L" left, "R" right with the amount mask,
// "I" right without a mask, "C" centred), field, caption, width in report
// units, a flag kept for the layout, and whether it is totalled.
struct TPolaWydr {
    QString align;
    QString field;
    QString caption;
    int width = 0;
    bool flag = false;
    bool sum = false;
};

// The possible columns in print order; TRASA, AKWIZYTOR and the gross sums
// only when asked for.
QList<TPolaWydr> DefinePrintColumns(const std::vector<AgingPeriod>& periods, bool route, bool agent,
                                    bool gross);
// The check-list item of a column: its field, a blank and its caption.
QString PrintColumnItem(const TPolaWydr& c);

struct AgingPrintRequest {
    bool payables = false;
    bool invoices = false; // contractor lines with their invoices
    QStringList checked;   // the ticked check-list items
    bool gross = false;    // the second title line
    QString companyName;
};

class TfmQRANOKRES : public report::Report {
public:
    // Reads the contractor lines (and their invoices) of the views as they
    // stand; the title takes the analysis day of the current contractor line.
    TfmQRANOKRES(AgingViews& views, const QList<TPolaWydr>& columns, const AgingPrintRequest& r);

    // The title as printed.
    const QString& titleText() const { return title_; }

private:
    // Places one column at the current left position and moves it on.
    void AddPrintColumn(int band, const TPolaWydr& c);

    report::MemoryDataSource source_;
    QString title_;
    qreal left_ = 23;
    bool invoices_ = false;
    std::map<QString, core::Decimal> sums_;
};

} // namespace receivables
