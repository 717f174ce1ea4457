#pragma once
// "RAPORT: RÓŻNICE MIĘDZY PZ A FAKTURAMI ZAKUPU": the purchase-register
// entries whose goods receipts and invoices disagree in value, one line per
// row of the analysis, grouped by contractor and settlement number; a group
// of more than one row ends with "Suma", the whole list with "OGÓŁEM".

#include "platform/report/Report.h"

#include <QString>
#include <memory>

namespace report {
class DataSource;
}

namespace vat::fapz {

// The GLOBAL setting that keeps the month the analysis starts from.
inline constexpr const char* kPeriodSetting = "ANALIZAFAPZ_MCROK";

// The rows of the analysis for the year's procedure ("P_TESTFAPZ" + year),
// with the contractor's name; the month bound as ROKMC.
QString AnalysisSql(const QString& year);

// The printout over rows of the analysis (the columns of AnalysisSql).
std::unique_ptr<report::Report> AnalysisReport(report::DataSource& rows, const QString& companyName);

} // namespace vat::fapz
