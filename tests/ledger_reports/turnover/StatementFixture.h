#pragma once
// Ledger lines, monthly-balance rows and chart rows of the template's year
// written straight into a working database, and the login's statement rows
// read back.

#include "core/writer/dFBDane.h"
#include "ledger_reports/turnover/TurnoverStatement.h"
#include "tests/support/writer/WriterFixture.h"

namespace statementtest {

using writertest::year;

// "YYYY.MM" of the template's year.
QString period(int month);

class StatementTest : public writertest::WriterTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A ledger line (TYP_FK '1') of the month.
    void line(int month, int reg, const QString& account, qint64 debitCents, qint64 creditCents);
    // A monthly-balance row named "Konto " + account; amounts in cents, K_SYNT NULL when empty.
    void balance(const QString& account, int month, const QString& type = QStringLiteral("B"), qint64 wn0 = 0,
                 qint64 ma0 = 0, qint64 wn = 0, qint64 ma = 0, const QString& synthetic = {});
    void chart(const QString& account, const QString& name);
    // The statement of the active month (first period January), for session.
    ledger_reports::StatementPeriod at(int month, int session = 7) const;
    // The session's rows of TEMP_WYDRFK1 by account, as the listed columns joined by "|".
    QStringList rows(const QString& columns, int session = 7);

    std::unique_ptr<core::TdmFBDane> dane_;
};

} // namespace statementtest
