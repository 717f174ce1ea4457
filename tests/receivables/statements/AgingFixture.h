#pragma once
// Settlement rows of a few contractors around an analysis day of the
// template's year, and the aging computation run over them.

#include "receivables/statements/Aging.h"
#include "tests/support/settlements/SettlementsFixture.h"

namespace agingtest {

struct Invoice {
    int kod;
    const char* nr;
    QDate invoiced;
    QDate due;
    const char* value;
    const char* paid = "0";
    QDate paidOn = {};
};

class AgingTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;

    void contractor(int kod, const QString& name, const testsupport::Columns& extra = {});
    // A settlement row of the side (payables: ROBR 1, receivables: 2).
    void invoice(bool payables, const Invoice& i, const testsupport::Columns& extra = {});
    // Replaces the periods of the side.
    void periods(bool payables, const std::vector<receivables::AgingPeriod>& list);

    // Choices as of the analysis day A, from DFIRST, every other choice at its default.
    receivables::AgingChoices choices(bool payables) const;
    // Runs the computation for the operator; the refusal text, empty when it ran.
    QString compute(const receivables::AgingChoices& c, int userId = kUser);
    // The operator's result rows, sorted, as
    // "NR razem biezace okres1 .. okres5", with " zapl:<date> <document>"
    // when a payment after the analysis day is kept.
    QStringList result(bool payables, int userId = kUser);

    static constexpr int kUser = 7;
    const QDate A = d(6, 15);    // the analysis day
    const QDate First = d(1, 1); // DFIRST
};

} // namespace agingtest
