#pragma once
// Rates, days off, contractors and settlement rows of the template's year for
// interest calculations, with the interest module and a writer of their own.
// The rate of 36.5% a year makes the interest on an amount for n days
// amount * n / 1000.

#include "core/writer/dZapis.h"
#include "receivables/interest/NotyNaliczanie.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <memory>

namespace interesttest {

// One settlement row of an invoice (the value and one payment).
struct Row {
    const char* nr;
    QDate invoiced;
    QDate due;
    const char* value;
    const char* paid = "0";
    QDate paidOn = {}; // none: the empty date
    int fano = 0;
    int kod = 1;
    const char* note = ""; // NR_NOTY
};

class InterestTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void contractor(int kod, const QString& name, const QString& group = QStringLiteral("G1"));
    void rate(const QDate& from, const char* percent);
    void dayOff(const QDate& d);
    // The row on the side's settlement side (ROBR 2 sales, 1 purchases).
    void row(const Row& r, receivables::InterestSide side = receivables::InterestSide::Sales);
    // Empties the settlement rows, the results and the days off.
    void clearRows();

    // Options with every choice at its default, calculating on C.
    receivables::InterestOptions
    options(receivables::InterestSide side = receivables::InterestSide::Sales) const;
    receivables::InterestRun run(const receivables::InterestOptions& o);

    // The side's result rows of C as "kod|numfak|zaplata|odsetki|dni|nr_noty", sorted.
    QStringList results(receivables::InterestSide side = receivables::InterestSide::Sales);
    // The note rows (FANO 7) as "kod|numfak|wartosc|data_faktury|term_zapl|robr|do_kasy".
    QStringList noteRows();
    // NR_NOTY of the settlement rows as "kod|numfak|nr_noty", sorted.
    QStringList invoiceMarks();
    // The stored note counter ("none" without its row).
    QString counter();
    // Loads the contractor's copy and issues a note of its marked rows.
    receivables::TdmNotyOdsetkowe::IssueResult issueFor(int kod);

    const QDate C = d(4, 30); // the calculation date
    std::unique_ptr<receivables::TdmNotyOdsetkowe> module;
    std::unique_ptr<core::TdmZapis> writer;
};

} // namespace interesttest
