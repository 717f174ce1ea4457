#pragma once
// The statement fixture with indicator definitions and stored values.

#include "tests/statements/StatementFixture.h"

#include <QString>
#include <QStringList>

namespace statementtest {

class IndicatorTest : public StatementTest {
protected:
    // A definition of a group; answers its key.
    int define(const QString& group, int lp, const QString& id, const QString& opis, int metoda,
               const QString& formula, const QString& warunek = {}, int okres = 0, int typ = 0);
    void group(const QString& code, const QString& description);
    // A stored value of a group's month.
    void value(const QString& group, const QString& period, int lp, const QString& opis, double kwota,
               const QString& id = QStringLiteral("A"), int typ = 0);
    // The stored values of a group's month as "LP|ID|OPIS|KWOTA", by LP.
    QStringList stored(const QString& group, const QString& period);
};

} // namespace statementtest
