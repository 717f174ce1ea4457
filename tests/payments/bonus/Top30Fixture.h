#pragma once
// Customers with sales invoices and payments of March of the template's
// year, a bonus report naming them, and the computation's settings.

#include "payments/bonus/Top30.h"
#include "tests/payments/PaymentsFixture.h"

namespace bonustest {

using testsupport::dec;

class Top30Test : public paymentstest::PaymentsTest {
protected:
    void SetUp() override;
    // A sales invoice of the 1st of March due on the 15th, with its payment
    // (amount and day of March) when one is given.
    void invoice(int kod, const QString& number, const char* gross, const char* net, const char* paid = "0",
                 int paidDay = 0);
    void report(int number, const QString& name, const QString& rates = {}, int perRate = 0, int grouped = 0);
    void customer(int report, int kod, const QString& name);
    payments::bonus::Run run(int report);
    QString workFile(int report, int kod) const;
};

} // namespace bonustest
