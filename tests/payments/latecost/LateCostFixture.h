#pragma once
// Receivables of 2024 with a statutory rate of 10 % from 1 January 2024, and
// the late-payment cost for March 2024 computed over them.

#include "payments/latecost/LateCost.h"
#include "tests/support/settlements/SettlementsFixture.h"

namespace latecost {

class LateCostTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;

    static QDate day(int month, int d) { return QDate(2024, month, d); }
    void contractor(int kod, const QString& name, const QString& group = {});
    // An invoice entry of a sale (its value, nothing paid).
    void invoice(int kod, const char* nr, QDate due, const char* value,
                 const testsupport::Columns& extra = {});
    // A payment of that invoice.
    void payment(int kod, const char* nr, const char* amount, QDate paidOn);

    payments::LateCostRequest march(int user = 7) const;
    // The operator's result rows: "KOD NR_FAKTURY BASE DAYS INTEREST DATA_ZAPL", ordered.
    QStringList result(int user = 7);
    QStringList result(fb::Database& db, int user);

    const QDate invoiced = day(1, 20);
};

} // namespace latecost
