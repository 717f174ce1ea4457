#pragma once
// A copy of the template database (which holds the VAT register procedures)
// with helpers to write register rows and read procedure results as text.

#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {

class VatRegTest : public TransfersTest {
protected:
    // One register row of REJZAK or REJSPRZ; the columns not given stay empty.
    void registerRow(const QString& table, int package, Columns extra);
    // The rows of a select as "A B C" of the named columns (money as text), sorted.
    QStringList columns(const QString& sql, const QStringList& names, const Columns& params = {});
    // Runs a procedure text and expects no message from the script runner.
    void create(const QString& procedureText);
    // The name of a year-bound procedure for the template's year.
    static QString yearly(const char* name) { return QLatin1String(name) + QString::number(year()); }
};

} // namespace testsupport
