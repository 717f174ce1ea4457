#pragma once
// Settlement rows of a few contractors in the template's year and the
// invoice statements run over them.

#include "receivables/statements/InvoiceStatements.h"
#include "tests/support/settlements/SettlementsFixture.h"

namespace invoicestatements {

// One settlement row: an invoice entry or one of its payments.
struct Row {
    int kod;
    const char* nr;
    QDate invoiced;
    QDate due;
    const char* value;
    const char* paid = "0";
    QDate paidOn = {};
    int side = 2; // ROBR
    int rej = 1;
};

class StatementsTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;

    void contractor(int kod, const QString& name, const testsupport::Columns& extra = {});
    // A settlement row; extra columns are added or replace those of the row.
    void row(const Row& r, const testsupport::Columns& extra = {});

    // Choices of the kind for sales over the period P1..P2, every other at its default.
    receivables::InvoiceStatementChoices choices(int kind) const;
    // The rows of a statement, each as the named fields joined by blanks
    // (amounts as "0.00", dates ISO, empty dates "-"), in the statement's order.
    QStringList run(const receivables::InvoiceStatement& st, const QStringList& fields);

    const QDate P1 = d(3, 1);
    const QDate P2 = d(3, 31);
};

} // namespace invoicestatements
