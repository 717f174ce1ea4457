#pragma once
// The printed vouchers: the single KP and KW (layouts QRKp and qrKW, twice
// with "ORYGINAŁ" then "KOPIA" when "KopieKpKw" is 1) and the several
// vouchers of a report (QrKpHurtowe, one group per line). They read the rows
// of TEMP_KPKW as TFmKpKw::Rows gives them.

#include "cash/printouts/Vouchers.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <memory>
#include <vector>

namespace core {
class TdmBazaFB;
}

namespace cash {

struct VoucherPrintSettings {
    int copies = 1;          // "KopieKpKw": 1 prints an original and a copy
    QString stampHtml;       // the cash desk's stamp
    QString signature;       // the operator's full name in the signature boxes
    bool smallNames = false; // contractor texts in size 7
    bool omitKwColumnRules = false;
    bool fillHalfPage = false;
    bool eachOnNewPage = false;

    // The settings as the parameters, the profile and the operator give them;
    // the stamp is that of the register's cash stamp text.
    static VoucherPrintSettings current(core::TdmBazaFB& dm, int registerNo);
};

// The stamp text number of a register as HTML (empty when there is none).
QString CashStampHtml(core::TdmBazaFB& dm, int registerNo);

// The first line of the Polish words of an amount, as a voucher prints it.
QString VoucherAmountWords(core::Money amount);

// One print of vouchers: the layouts and the rows they read.
class VoucherPrint {
public:
    // The single voucher of rows (one line) as KP (kind 1) or KW (kind 2).
    static std::unique_ptr<VoucherPrint> Single(const QList<VoucherRow>& rows, int kind,
                                                const VoucherPrintSettings& settings);
    // The several vouchers of rows, one per LP_REJ.
    static std::unique_ptr<VoucherPrint> Several(const QList<VoucherRow>& rows,
                                                 const VoucherPrintSettings& settings);

    const report::CompositeReport& composite() const { return composite_; }

private:
    VoucherPrint() = default;
    report::Report& addReport();

    report::MemoryDataSource source_;
    std::vector<std::unique_ptr<report::Report>> reports_;
    report::CompositeReport composite_;
};

} // namespace cash
