#pragma once
// A copy of a template that carries the statement batch columns and tables
// and the card-settlement tables, with the debtor, demand and booking
// procedures, and helpers that read procedure results as text rows.

#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {

class DebtorsTest : public TransfersTest {
protected:
    QString templatePath() override;
    void SetUp() override;

    // The rows of a select as "v1|v2|...", in the given columns, sorted;
    // amounts with two decimals, empty for null.
    QStringList table(const QString& sql, const QStringList& columns, const Columns& params = {});
    // The first day on or after from that falls on the given weekday (1 Monday .. 7 Sunday).
    static QDate weekday(QDate from, int day);
};

} // namespace testsupport
