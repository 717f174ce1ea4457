#pragma once
// A copy of the template with register entries and payments of one month,
// the VAT settlement computed over them and its rows read back in table order.

#include "core/tempdb/dBazaFBTemp.h"
#include "tests/support/vatreg/VatRegFixture.h"
#include "vat/settlement/VatSettlement.h"

#include <memory>

namespace vattest {

using testsupport::Columns;
using vat::settlement::Side;

class SettlementTest : public testsupport::VatRegTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One register entry of the side: invoice numfak of contractor kod in the
    // register month of date issued; gross, net and VAT as texts ("100.00").
    void entry(Side side, int package, int kod, const QString& numfak, const QDate& invoiceDate,
               const QDate& issued, const char* gross, const char* net, const char* vat, Columns extra = {});
    // One payment of that invoice.
    void payment(Side side, int kod, const QString& numfak, const QDate& invoiceDate, const QDate& paidOn,
                 const char* amount, const QString& document = QStringLiteral("KP/1"), Columns extra = {});
    // Computes month of year (the template's year unless given) on the main connection.
    vat::settlement::Outcome compute(Side side, int month, int purchaseMethod = 0, int yearOf = 0,
                                     const vat::settlement::Hooks& hooks = {});
    // The settlement rows, in key order, as "RG RG2 DATA_POP ZAPLATA PROCENT VAT_ROZL NETTO_ROZL DOW_ZAPL".
    QStringList settled(Side side, const QString& numfak = {});
    // Every column of every row, in key order (for comparing two runs).
    QStringList everything(Side side);

    static vat::settlement::Month monthOf(int month, int yearOf = 0) {
        return {yearOf ? yearOf : year(), month};
    }

    std::unique_ptr<schema::TdmBazaFBTemp> temp_; // the workstation's temporary database
};

} // namespace vattest
