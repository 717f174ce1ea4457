#pragma once
// The whole transfer forms drawn on plain paper, four coupons to an A4 sheet
// in landscape: the transfer or cash deposit form (TfmQrNowyPrzelew), the
// tax-office form with its overprint mode (TfmQrPPodatek) and the form of four
// transfers per sheet (TfmQrNowyPrzelew4). The static parts are drawn once;
// the character boxes are added for the rows being printed. The pictures at
// the coupons' edges are not part of the layouts.

#include "transfers/printing/PrintRows.h"

#include <memory>

namespace data {
class DataSet;
}
namespace report {
class DataSetSource;
class Report;
} // namespace report

namespace transfers::printing {

// A layout with the rows it prints; the rows must outlive it.
class TransferForm {
public:
    TransferForm(data::DataSet& rows, const QString& name);
    ~TransferForm();
    report::Report& report() { return *report_; }

private:
    std::unique_ptr<report::DataSetSource> source_;
    std::unique_ptr<report::Report> report_;
};

// The four-coupon form over rows of TEMP_DRPRZEL1. variant: 0 no letter
// crossed out, 1 transfer, 2 cash deposit. The accounts are boxed or printed
// as text after STATUS and STATUS2 of the first row.
std::unique_ptr<TransferForm> NewTransferForm(data::DataSet& rows, int variant, const PrintSettings& settings,
                                              bool fourPerSheetOption);
// The tax-office form; in overprint mode (NadrukPrzelewu 1) only the data
// texts print, the right coupon's moved to MPLEWYPRAWEGOP.
std::unique_ptr<TransferForm> TaxForm(data::DataSet& rows, int variant, const PrintSettings& settings);
// The form of four transfers per sheet over rows of TEMP_DRPRZEL4K.
std::unique_ptr<TransferForm> FourPerSheetForm(data::DataSet& rows, int variant,
                                               const PrintSettings& settings);

} // namespace transfers::printing
