#pragma once
// Result rows written straight into the side's table, contractor data and
// note texts for the notes window and the printouts, and the printouts'
// preview replaced by a PDF written into the test's folder.

#include "tests/receivables/interest/InterestFixture.h"
#include "tests/support/RecordingPrintPort.h"

namespace report {
class Report;
}

namespace interesttest {

// One result row of a calculation on C.
struct Result {
    int kod;
    const char* nr;
    QDate invoiced;
    const char* value;
    QDate due;
    const char* paid;
    QDate paidOn; // none: the empty date
    int days;
    const char* interest;
    const char* note = "";
    const char* correction = "0";
};

class NoteFixture : public InterestTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override;
    void TearDown() override;

    void result(const Result& r, receivables::InterestSide side = receivables::InterestSide::Sales);
    void text(int nr, const char* rtf);
    // A note number of the template's year.
    QString note(int n) const;

    // The text of the last printout handed to the preview (years as "YYYY"),
    // and how many there were.
    QString printed() const { return printed_; }
    int previews() const { return previews_; }
    ::testing::AssertionResult matches(const QString& text, const char* name);

private:
    QString printed_, pdf_;
    int previews_ = 0;
};

} // namespace interesttest
