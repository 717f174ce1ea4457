#pragma once
// Currency settlements of the template's year (the active month is March):
// contractors, currency invoices and their payments, rates of KURSY, the
// workstation's temporary database, and the printouts recorded as PDF text.

#include "core/users/dDM.h"
#include "tests/payments/PaymentsFixture.h"
#include "tests/support/RecordingPrintPort.h"

#include <QStringList>
#include <memory>

namespace schema {
class TdmBazaFBTemp;
}

namespace currencytest {

using paymentstest::Columns;
using paymentstest::dec;

class CurrencyTest : public paymentstest::PaymentsTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override;
    void TearDown() override;

    // A currency invoice: its value in currency and złoty at the rate.
    void invoice(int kod, int robr, const QString& nr, const QDate& date, const char* currency,
                 const char* amount, const char* pln, const char* rate, const Columns& extra = {});
    // A currency payment of that invoice with its recorded exchange difference.
    void payment(int kod, int robr, const QString& nr, const QDate& invoiceDate, const QDate& paidOn,
                 const char* currency, const char* amount, const char* pln, const char* rate,
                 const char* difference, const QString& document = QStringLiteral("WB 1"),
                 const Columns& extra = {});
    void rate(const char* currency, const QDate& date, const char* value);
    // Rows of a table of the temporary database, the named columns joined by blanks.
    QStringList tempRows(const QString& sql, const QStringList& columns);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    QStringList printed;     // the text of each printout
    QStringList reportNames; // the layout of each
};

} // namespace currencytest
