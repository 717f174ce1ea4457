#pragma once
// Delivery notes, invoices and warehouse transfers of March of the template's
// year, written as rows: a register header, its stock lines, and short ways
// to call the document procedures and read what they wrote.

#include "tests/server/trade/TradeTest.h"

#include <QStringList>

namespace stockdocs {

class StockDocumentTest : public tradetest::TradeTest {
protected:
    void SetUp() override;

    QString period() const { return year() + QStringLiteral(".03"); }
    QString march(int day) const;
    // A row of table: the default "COLUMN=value" pairs, then the given ones
    // (separated by ";"), a later pair replacing an earlier one.
    void put(const QString& table, const QStringList& defaults, const QString& values);
    // A sales-register header of a delivery note (class 9) of contractor 100.
    void header(int package, const QString& number, const QString& values = {});
    // A stock line of a package: item A1, 1 unit at a net 1.00 and 23 %.
    void line(int package, const QString& values = {});
    // An executable procedure of the year with its arguments; its two
    // results as "package|lines".
    QString call(const QString& procedure, const QString& arguments);
    // The row count of a table under a condition.
    QString count(const QString& tableAndCondition);
    QString maga() const { return QStringLiteral("MAGA") + year(); }
};

} // namespace stockdocs
