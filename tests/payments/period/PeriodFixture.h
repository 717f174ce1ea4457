#pragma once
// Payments of a few contractors in the template's year and the payments
// report for a period over them.

#include "payments/period/PeriodPayments.h"
#include "tests/support/settlements/SettlementsFixture.h"

namespace periodpayments {

// One settlement row: an invoice entry or one of its payments.
struct Pay {
    int kod;
    const char* nr;
    QDate invoiced;
    QDate due;
    const char* value;
    const char* paid;
    QDate paidOn;
    int side = 2;             // ROBR
    int cash = 1;             // NR_KASY
    const char* doc = "KP/1"; // DOW_ZAPL
    int rej = 1;              // REJ
};

class PeriodPaymentsTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;

    void contractor(int kod, const QString& name, const testsupport::Columns& extra = {});
    // A settlement row; extra columns are added or replace those of the row.
    void pay(const Pay& p, const testsupport::Columns& extra = {});

    // The choices of the side over the period P1..P2, every other at its default.
    payments::PeriodPaymentChoices choices(int side, int layout = 0) const;
    // The rows of the selection, each as the named fields joined by blanks
    // (amounts "0.00", dates ISO), in the selection's order.
    QStringList run(const payments::PeriodPaymentChoices& c, const QStringList& fields);
    // The text of the printout (the fixture's year written "YYYY").
    QString printText(const payments::PeriodPaymentChoices& c, const QStringList& heading = {});

    const QDate P1 = d(3, 1);
    const QDate P2 = d(3, 31);
};

} // namespace periodpayments
