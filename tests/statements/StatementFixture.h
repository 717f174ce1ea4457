#pragma once
// A template database with the active month set to March of its year, and
// helpers that write definition rows, account lists and monthly balances and
// read the computed statement back.

#include "tests/support/TestDb.h"

#include <QString>
#include <QStringList>

namespace statementtest {

QString year();
QString yearBefore();
QString period(const QString& y, int month);

class StatementTest : public testsupport::DbTest {
protected:
    void SetUp() override;

    void activate(int month);
    // Makes the monthly-balance table of a year when the database has none.
    void ensureBalances(const QString& y);
    // A monthly-balance row: opening debit and credit, the month's debit and credit.
    void balance(const QString& y, const QString& account, const QString& p, double wn0, double ma0,
                 double wn, double ma);
    // A definition row; answers its key.
    int row(const QString& type, int column, int lp, const QString& formula, const QString& side = {},
            int rowType = 0, int takeWhen = 0, int multiplier = 1, const QString& id = {});
    void account(const QString& type, int column, int lp, const QString& konto,
                 const QString& side = QStringLiteral("SA"), int multiplier = 1);
    // "previous|current" of the stored statement row of a type's report number, column 1 or 2.
    QString stored(const QString& type, const QString& report, int lp, int column = 1);
    // Every stored row of a report as "LP|KWOTA1_1|KWOTA1_2|KWOTA2_1|KWOTA2_2".
    QStringList storedRows(const QString& type, const QString& report);
    // Every definition row of a type as "KOLUMNA|LP|ID|OPIS|FORMULA|STRONA|MNOZNIK|E_SPR|TXT_PROC".
    QStringList definitionRows(const QString& type);
    QStringList accountRows(const QString& type);
};

// An amount as the tests compare it: two decimals.
QString amount(double v);

} // namespace statementtest
