#pragma once
// The printout of the chart of accounts: a line per account (number, name,
// synthetic account) grouped by the first three characters of the number,
// each group closed by a thin rule.

#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

namespace data {
class DataSet;
}

namespace masterdata {

class TfmQRPlanKont : public report::Report {
public:
    // year: the year of the title; companyName: the firm of the page header.
    TfmQRPlanKont(data::DataSet& accounts, const QString& year, const QString& companyName);

private:
    report::DataSetSource source_;
};

} // namespace masterdata
