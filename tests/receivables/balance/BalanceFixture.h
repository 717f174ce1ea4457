#pragma once
// Settlement rows of a few contractors around a balance date of the
// template's year, and the debt balance run over them.

#include "receivables/balance/DebtBalance.h"
#include "tests/support/settlements/SettlementsFixture.h"

namespace balancetest {

struct Item {
    int kod, robr;
    const char* nr;
    QDate invoiced;
    const char* value;
    const char* paid = "0";
    QDate paidOn = {};
};

class DebtBalanceTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;

    // A contractor with its group and logistic route.
    void contractor(int kod, const QString& name, const QString& group = {}, int logisticRoute = 0);
    // A settlement row; more columns (REJ, TRASA, STATUS...) through extra.
    void item(const Item& i, const testsupport::Columns& extra = {});

    // Choices for sales as of the balance date, every other choice at its default.
    receivables::BalanceChoices sales() const;
    // Runs the selection and answers the main list's rows as
    // "kod numfak zaplata saldo" (per contractor: "kod saldo"), in its order.
    QStringList run(receivables::BalanceChoices c, int kind = 1);
    static QStringList listed(data::DataSet& ds);

    std::unique_ptr<receivables::DebtBalanceQueries> queries;
    const QDate B = d(3, 12); // the balance date
};

} // namespace balancetest
