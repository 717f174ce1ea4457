#pragma once
// Two purchase registers and a sales register in March of the template's
// year: invoices at the rates 23, 08, 05, 04, ZW and NP, a correction, a
// cancelled document, a one-off contractor, an RR invoice with PESEL and
// farm number; the printouts made from choices and read back as PDF text.

#include "tests/support/RecordingPrintPort.h"
#include "tests/support/vatreg/VatRegFixture.h"

#include "vat/printout/RegisterChoices.h"
#include "vat/printout/RegisterPrintout.h"

namespace vattest {

class RegisterPrintoutTest : public testsupport::VatRegTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    static constexpr int kPurchase = 41;
    static constexpr int kPurchase2 = 42;
    static constexpr int kSales = 51;

    void SetUp() override;
    void TearDown() override;

    // Purchase (or sales) choices over March, the fixture's rates ticked.
    vat::RegisterChoices choices(bool sales, QList<int> registers) const;
    // The text of the printout the choices give ("YYYY" for the year), empty
    // when nothing was previewed; the PDF path is kept in pdfPath.
    QString print(const vat::RegisterChoices& c, const QString& name);
    // An amount as the printout shows it.
    static QString shown(const fb::Value& v);

    QString pdfPath;
};

} // namespace vattest
