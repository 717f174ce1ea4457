/*
 * Gives the note tests known input and readable output. SetUp puts a handler on the print port
 * that turns a report into a PDF, reads its text back and keeps it for the assertions. Rows and
 * texts go into the tables by SQL insert, so a test can print without running a calculation.
 * InterestTest's SetUp has to succeed first, since the handler needs its folder and year.
 */
#include "tests/receivables/interest/notes/NotesFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/report/ReportTestUtil.h"

namespace interesttest {

void NoteFixture::SetUp() {
    InterestTest::SetUp();
    if (HasFatalFailure()) return;
    printPort_.onReport = [this](report::Report& r) {
        // A fixed print time keeps the text equal from run to run.
        r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        // The counter gives each printout its own file: druk1.pdf, then druk2.pdf.
        pdf_ = folder() + QStringLiteral("druk%1.pdf").arg(++previews_);
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
        // With the year masked, the reference texts hold in whichever year the tests run.
        printed_ = reporttest::pdfText(pdf_).replace(QString::number(year()), QStringLiteral("YYYY"));
    };
}

void NoteFixture::TearDown() {
    InterestTest::TearDown();
}

void NoteFixture::result(const Result& r, receivables::InterestSide side) {
    insert(receivables::InterestTable(side),
           {{"DATA", C},
            {"D_ZAPISU", C},
            {"KOD", r.kod},
            {"NAZWA", r.kod == 1 ? QStringLiteral("Alfa") : QStringLiteral("Beta")},
            {"GRUPA", QStringLiteral("G1")},
            {"NUMFAK", r.nr},
            {"DATA_FAKTURY", r.invoiced},
            {"WARTOSC", testsupport::dec(r.value)},
            {"TERMIN", r.due},
            {"ZAPLATA", testsupport::dec(r.paid)},
            {"DATA_ZAPL", r.paidOn.isValid() ? r.paidOn : core::ZeroDate()},
            {"DNI_ZWLOKI", r.days},
            {"ODSETKI", testsupport::dec(r.interest)},
            {"NR_NOTY", r.note},
            {"WART_KOR", testsupport::dec(r.correction)},
            {"WYBOR", 0}});
}

void NoteFixture::text(int nr, const char* rtf) {
    // Deleting first lets a test replace a text already stored under the number.
    exec(QStringLiteral("DELETE FROM MTEKSTY WHERE NR=%1").arg(nr));
    insert(QStringLiteral("MTEKSTY"), {{"NR", nr}, {"TEKST", QString::fromUtf8(rtf)}});
}

// Pads to four and two digits: 42 in 2024 gives N_0042/24.
QString NoteFixture::note(int n) const {
    return QStringLiteral("N_%1/%2")
        .arg(n, 4, 10, QLatin1Char('0'))
        .arg(year() % 100, 2, 10, QLatin1Char('0'));
}

::testing::AssertionResult NoteFixture::matches(const QString& text, const char* name) {
    return reporttest::matchesReferenceIn(text, QString::fromLatin1(name), pdf_,
                                          QStringLiteral(ZORV_INTEREST_REFERENCE_DIR),
                                          QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
}

} // namespace interesttest
