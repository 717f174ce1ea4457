#pragma once
// A ledger of May of the template's year in two registers (3 "Kasa główna",
// 7 "Polecenia księgowania") with account names for the month, a line of
// another kind and a line of June that the analysis leaves out, and an
// account without a name.

#include "tests/support/TestDb.h"

#include <QDate>

namespace analysistest {

int Y();

class AnalysisTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A line of FK_<Y>: register, account, debit, credit, day of May, contractor.
    void line(int rej, const QString& konto, const char* wn, const char* ma, int day, int kod = 0,
              const QString& typ = QStringLiteral("1"), int month = 5);
    void accountName(const QString& konto, const QString& nazwa);
    QDate may(int day) const { return QDate(Y(), 5, day); }
};

} // namespace analysistest
