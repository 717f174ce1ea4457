#pragma once
// The transfer forms printed a coupon or two at a time: the one-copy form
// (TfmQrprzel1Kopia) and the two-copy form (TfmQrPrzel2Kopia) drawn whole on
// A4 portrait, and the overprint (TfmQRNadrukPrzel), which prints only the
// data of up to four coupons onto pre-printed forms fed on A4 landscape. They
// read the rows of TEMP_DRPRZEL1. The pictures at the coupons' edges are not
// part of the layouts.

#include "transfers/printing/PrintRows.h"

#include <memory>

namespace data {
class DataSet;
}
namespace report {
class DataSource;
class Report;
} // namespace report

namespace transfers::printing {

// A layout with the rows it prints; the dataset it was made from must outlive it.
class CopyForm {
public:
    CopyForm(std::unique_ptr<report::DataSource> rows, const QString& name);
    ~CopyForm();
    report::Report& report() { return *report_; }

private:
    std::unique_ptr<report::DataSource> rows_;
    std::unique_ptr<report::Report> report_;
};

// variant: 1 transfer ("W" crossed out unless PrzekreslacLitere is off), 2
// cash deposit (the amount in words in the ordering party's row).
std::unique_ptr<CopyForm> OneCopyForm(data::DataSet& rows, int variant, const PrintSettings& settings);
std::unique_ptr<CopyForm> TwoCopyForm(data::DataSet& rows, int variant, const PrintSettings& settings);

// The overprint. variant: 0 no letter, 1 transfer, 2 cash deposit.
// copiesChoice 1 prints coupon 1 only, 2 the upper coupons, any other all
// four. With nextOnLowerHalf the lower coupons show the next transfer, and a
// sheet whose upper coupons hold the last one leaves them empty; it counts
// only while the lower coupons print, so one or two forms a page never skip
// a transfer.
std::unique_ptr<CopyForm> OverprintForm(data::DataSet& rows, int variant, int copiesChoice,
                                        const PrintSettings& settings, bool nextOnLowerHalf);

} // namespace transfers::printing
