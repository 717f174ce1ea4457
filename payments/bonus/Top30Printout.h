#pragma once
// The printout of one customer's bonus statement (TfmQrWydrTop30, portrait):
// his work-file rows by invoice date and the sums of net, paid and bonus.

#include "payments/bonus/Top30.h"
#include "platform/report/Report.h"

#include <memory>

namespace payments::bonus {

struct PrintRequest {
    QDate from, to;
    QString companyName;
    bool extended = false; // "Kod centralny:" with the customer's NR_KONTR
};

std::unique_ptr<report::Report> MakeBonusReport(const std::vector<WorkRow>& rows, const PrintRequest& r);

} // namespace payments::bonus
