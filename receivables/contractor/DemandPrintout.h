#pragma once
// The payment demand as a letter: the sender's stamp, the addressee, the
// date and title, the header text, the overdue invoices with the amount
// still due (and, when asked, the interest run on each), their totals and
// the footer text. The three texts are the rich-text templates 201 (header),
// 202 (footer) and 203 (stamp).

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/contractor/ContractorBalance.h"

namespace receivables::contractor {

// Template numbers of the demand's texts.
constexpr int kDemandHeaderTemplate = 201;
constexpr int kDemandFooterTemplate = 202;
constexpr int kDemandStampTemplate = 203;

struct DemandLetter {
    QDate date;
    QString title = QStringLiteral("W E Z W A N I E  DO Z A P Ł A T Y");
    bool withInterest = false;
    QString interestHeading1 = QStringLiteral("EWENTUALNE");
    QString interestHeading2 = QStringLiteral("ODSETKI");
    bool currency = false;
    QString currencySymbol;
    bool marksNoPrefix = false;
    ContractorInfo addressee;
    QString streetLine, townLine;
    // The templates as HTML (empty: no text).
    QString headerHtml, footerHtml, stampHtml;
};

class TfmQrWezwania : public report::Report {
public:
    // Reads the rows of the open dataset (OpenDemandRows) as they stand.
    TfmQrWezwania(data::DataSet& rows, const DemandLetter& letter);

private:
    report::MemoryDataSource source_;
};

} // namespace receivables::contractor
