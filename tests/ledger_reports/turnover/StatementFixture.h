#pragma once
// Ledger lines, monthly-balance rows and chart rows of the template's year
// written straight into a working database, and the login's statement rows
// read back.

#include "ledger_reports/turnover/TurnoverStatement.h"
#include "tests/support/writer/WriterFixture.h"

namespace statementtest {

using writertest::year;

// "YYYY.MM" of the template's year.
QString period(int month);

struct Balance {
    QString account;
    int month = 1;
    QString type = QStringLiteral("B");
    qint64 wn0 = 0, ma0 = 0, wn = 0, ma = 0; // cents
    QString name;
    QString synthetic; // K_SYNT; NULL when empty
};

class StatementTest : public writertest::WriterTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A ledger line (TYP_FK '1') of the month.
    void line(int month, int reg, const QString& account, qint64 debitCents, qint64 creditCents);
    void balance(const Balance& b);
    void chart(const QString& account, const QString& name);
    // The statement of the active month (first period January), for session.
    ledger_reports::StatementPeriod at(int month, int session = 7) const;
    // The session's rows of TEMP_WYDRFK1 by account, as the listed columns joined by "|".
    QStringList rows(const QString& columns, int session = 7);

    std::unique_ptr<core::TdmFBDane> dane_;
};

} // namespace statementtest
