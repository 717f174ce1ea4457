// The printouts of the account history: the operations of the month with
// their groups and balance figures, the sums per register, the period over
// two years ordered by column positions, a sort answer that names no column,
// the page carry-overs and the monthly sums.
#include "ledger_reports/history/HistoryPrintouts.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/ledger_reports/history/HistoryFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QRegularExpression>

namespace historytest {
namespace {

using ledger_reports::AccountHistory;
using ledger_reports::PeriodSettings;

// Filled by the print port handler in HistoryPrintouts::SetUp, once for a document that reaches
// the port. A refused or cancelled printout adds no entry, which is how the tests tell that
// nothing was printed.
struct Printed {
    QString title;
    QStringList pages; // the texts of each page, one line per item
    // Text read back from the written PDF, with the test year masked so that the reference
    // comparison does not depend on the value of Y().
    QString pdfText;   // the year written YYYY
};

// Sends printouts to a recording port instead of a printer. A test queues its answers, calls a
// print function on history(), and then reads the result through lines() and after(), which search
// the captured page texts. The port handler also writes the document as a PDF, so the PDF writer
// runs even in tests that look at page texts alone.
class HistoryPrintouts : public HistoryTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // The base fixture is set up first, because dm() and folder() are used from here on.
    void SetUp() override {
        HistoryTest::SetUp();
        core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa Sp. z o.o."));
        // Registers 3 and 7 are the ones the month and period operations are booked in. Their
        // names must exist before printing, since the tests expect texts such as "Rejestr: 3 Kasa
        // główna".
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (3, 'Kasa główna', "
                                   "'K', '100')"));
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES "
                                   "(7, 'Polecenia księgowania', 'D', '')"));
        // The handler runs inside the print call, so the printout is in the vector by the time
        // PrintMonth or PrintPeriod returns.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            Printed p;
            p.title = doc.title;
            // A fixed print time, set before the pages are prepared and the PDF is written, keeps
            // the clock out of both texts. The document is const, but its reports are held by
            // pointer and can still be changed.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            for (const report::Page& page : report::preparePages(doc))
                p.pages << page.texts().join(u'\n');
            // The size is taken before the push below, so the file number equals the index in the
            // vector: the first document goes to doc0.pdf and is read as printed.at(0).
            const QString pdf = folder() + QStringLiteral("/doc%1.pdf").arg(printed.size());
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
            // The template's year, also as the two digits of a printed date.
            p.pdfText =
                reporttest::pdfText(pdf)
                    .replace(QString::number(Y()), QStringLiteral("YYYY"))
                    .replace(QRegularExpression(QStringLiteral("(\\d\\d\\.\\d\\d\\.)") +
                                                QString::number(Y()).right(2) + QStringLiteral("\\b")),
                             QStringLiteral("\\1YY"));
            printed.push_back(p);
        };
    }
    // The history was built on the fixture's database, so it is released before the base class
    // takes its own things down.
    void TearDown() override {
        h_.reset();
        HistoryTest::TearDown();
    }
    // Builds a fresh history filtered to the account and loads it. The object is owned by h_, so a
    // second call in the same test destroys the first one and leaves earlier references dangling.
    AccountHistory& history(const QString& account) {
        h_ = std::make_unique<AccountHistory>(dm().IBDatabaseZORV());
        h_->Show({});
        h_->ApplyFilter(account);
        h_->Refresh(false);
        return *h_;
    }
    // Joins the pages and splits them again into one flat list, so positions run on across page
    // breaks. The index counts printouts in the order they were made; at() throws if there was no
    // such printout.
    QStringList lines(size_t doc = 0) const { return printed.at(doc).pages.join(u'\n').split(u'\n'); }
    // The texts printed right after a label.
    static QString after(const QStringList& t, const QString& label, int n = 1) {
        // Looks for a list entry equal to the label, not merely containing it, and uses the first
        // one. A missing label or a step past the end gives a null string, so a comparison with an
        // amount fails instead of reading out of range. With n = 2 it reaches the second figure
        // after the label, usually the credit.
        const qsizetype at = t.indexOf(label);
        return at < 0 || at + n >= t.size() ? QString() : t.at(at + n);
    }

    std::unique_ptr<AccountHistory> h_;
    std::vector<Printed> printed;
};

// One account with figures that agree with each other: the operations add up to 1000.00 + 500.00 =
// 1500.00 debit and 1200.00 credit, the same as the May turnovers in the balance table. Changing
// one side without the other breaks the expected totals below.
class MonthPrintouts : public HistoryPrintouts {
protected:
    void SetUp() override {
        HistoryPrintouts::SetUp();
        const QString may = period(Y(), 5);
        // The four amounts are opening debit, opening credit, month debit and month credit.
        // January has the opening without turnovers, and May repeats the same opening.
        balance(QStringLiteral("201"), period(Y(), 1), "1000.00", "300.00", "0", "0",
                QStringLiteral("Odbiorcy"));
        balance(QStringLiteral("201"), may, "1000.00", "300.00", "1500.00", "1200.00",
                QStringLiteral("Odbiorcy"));
        // FV2 is inserted before FV1 on the same date, so finding FV1 first in a printout shows
        // that the sort worked and not the insertion order.
        line({Y(), may, 3, QStringLiteral("201"), "1000.00", "0", QDate(Y(), 5, 4), QStringLiteral("FV2")});
        line({Y(), may, 7, QStringLiteral("201"), "500.00", "0", QDate(Y(), 5, 4), QStringLiteral("FV1")});
        line({Y(), may, 3, QStringLiteral("201"), "0", "1200.00", QDate(Y(), 5, 9), QStringLiteral("FV3")});
        // The balance carried in is not an operation of the month.
        line({Y(), may, 0, QStringLiteral("201"), "700.00", "0", QDate(Y(), 5, 1), QStringLiteral("BO")});
    }
};

TEST_F(MonthPrintouts, WithoutRegistersADateSortGroupsByDateAndANumberSortDoesNotGroup) {
    AccountHistory& h = history(QStringLiteral("201"));
    // Answers are queued before the call that asks for them. No declines grouping by registers;
    // the text that follows is the sort order.
    ui().answer(core::Answer::No);
    // Lower case is accepted here, while the later prints give the column names in upper case.
    ui().answerInput(QStringLiteral("data,numfak"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false)) << ui().messages().join('\n').toStdString();
    QStringList t = lines();
    // The operations fall on two dates, the 4th and the 9th, hence two date footers.
    EXPECT_EQ(t.count(QStringLiteral("SUMA:")), 2);
    EXPECT_FALSE(t.contains(QStringLiteral("Suma rejestru")));
    // FV1 and FV2 of the 4th in number order, then the 9th; a footer after each date.
    const qsizetype fv1 = t.indexOf(QStringLiteral("FV1")), fv2 = t.indexOf(QStringLiteral("FV2"));
    const qsizetype sum = t.indexOf(QStringLiteral("SUMA:")), fv3 = t.indexOf(QStringLiteral("FV3"));
    EXPECT_TRUE(fv1 < fv2 && fv2 < sum && sum < fv3) << t.join('|').toStdString();
    // The first footer closes the 4th: 500.00 from FV1 plus 1000.00 from FV2.
    EXPECT_EQ(after(t, QStringLiteral("SUMA:")), QStringLiteral("1 500.00"));
    EXPECT_FALSE(t.contains(QStringLiteral("BO")));
    // Printing the month must not leave the period list open.
    EXPECT_FALSE(h.periodList().active());

    ui().answer(core::Answer::No);
    ui().answerInput(QStringLiteral("NUMFAK"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    t = lines(1);
    EXPECT_FALSE(t.contains(QStringLiteral("SUMA:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Suma rejestru")));

    // By registers: register 3 with its name and difference, then register 7.
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("DATA"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    t = lines(2);
    EXPECT_EQ(t.count(QStringLiteral("Suma rejestru")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Rejestr: 3 Kasa główna")));
    // Register 3 comes first, with 1000.00 debit less 1200.00 credit. Register 7 has its own
    // footer later, which after() does not reach.
    EXPECT_EQ(after(t, QStringLiteral("Różnica->")), QStringLiteral("-200.00"));
}

TEST_F(MonthPrintouts, TheProfileLeavesOutTheDateGroupsOrTheRegisterDifference) {
    AccountHistory& h = history(QStringLiteral("201"));
    core::setProfileOption(QStringLiteral("OmitsDateGroupingInAccountPrintout"), true);
    ui().answer(core::Answer::No);
    // The same order as in the test above, where it produced date footers; with the option on they
    // must be gone.
    ui().answerInput(QStringLiteral("DATA,NUMFAK"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    EXPECT_FALSE(lines(0).contains(QStringLiteral("SUMA:")));
    // The first option stays on as well, but this print is grouped by registers.
    core::setProfileOption(QStringLiteral("HidesRegisterDifferenceInPrintout"), true);
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("DATA"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    // The register footers remain. Both the label and the amount of the difference have to go, so
    // a bare -200.00 left behind would be caught.
    EXPECT_EQ(lines(1).count(QStringLiteral("Suma rejestru")), 2);
    EXPECT_FALSE(lines(1).contains(QStringLiteral("Różnica->")));
    EXPECT_FALSE(lines(1).contains(QStringLiteral("-200.00")));
}

TEST_F(MonthPrintouts, ManyAccountsPrintTheAccountInPlaceOfTheReceiptNumber) {
    // Account 2015 begins with 201, so the filter set below takes it in together with 201 itself.
    line({Y(), period(Y(), 5), 3, QStringLiteral("2015"), "1.00", "0", QDate(Y(), 5, 6),
          QStringLiteral("FV9")});
    AccountHistory& h = history(QStringLiteral("201"));
    // Set after history() has loaded the data, so the printout has to read the mode at the time of
    // printing.
    h.mode = ledger_reports::AccountMode::Many;
    ui().answer(core::Answer::No);
    ui().answerInput(QStringLiteral("NUMFAK"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    const QStringList t = lines();
    EXPECT_TRUE(t.contains(QStringLiteral("KONTO")));
    EXPECT_FALSE(t.contains(QStringLiteral("NR PZ")));
    EXPECT_TRUE(t.contains(QStringLiteral("2015")));
    // filter() matches parts of a text, so the heading is counted even if more text stands around
    // it in the same entry.
    EXPECT_EQ(t.filter(QStringLiteral("KONTO:201")).size(), 1);
}

TEST_F(MonthPrintouts, TheMonthPrintoutMatchesItsReference) {
    AccountHistory& h = history(QStringLiteral("201"));
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("DATA,NUMFAK,NR_DOWODU"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    // Compares the PDF text, which is stable because the print time is fixed and the year masked.
    EXPECT_TRUE(reporttest::matchesReferenceIn(printed.at(0).pdfText, QStringLiteral("history-month.txt"), {},
                                               QStringLiteral(ZORV_HISTORY_REFERENCE_DIR),
                                               QStringLiteral(ZORV_HISTORY_ACTUAL_DIR)));
}

TEST_F(MonthPrintouts, SumsPrintTheRegistersAndTheBalanceFiguresOfTheTable) {
    AccountHistory& h = history(QStringLiteral("201"));
    // With true the sums are printed without a question, so no answers are queued and no message
    // is expected.
    ASSERT_TRUE(ledger_reports::PrintMonth(h, true));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    const QStringList t = lines();
    EXPECT_TRUE(t.contains(QStringLiteral("Kasa główna")));
    EXPECT_TRUE(t.contains(QStringLiteral("Polecenia księgowania")));
    EXPECT_FALSE(t.contains(QStringLiteral("STAN NA POCZĄTEK MCA")));
    // The opening balance of the table is netted: 700.00 debit.
    EXPECT_EQ(after(t, QStringLiteral("STAN NA POCZĄTEK ROKU")), QStringLiteral("700.00"));
    // The figures of the month stand side by side: debit directly after the label, credit second.
    EXPECT_EQ(after(t, QStringLiteral("OBROTY W MIESIĄCU")), QStringLiteral("1 500.00"));
    EXPECT_EQ(after(t, QStringLiteral("OBROTY W MIESIĄCU"), 2), QStringLiteral("1 200.00"));
    // Opening 700.00 plus 1500.00 debit less 1200.00 credit.
    EXPECT_EQ(after(t, QStringLiteral("SALDO KOŃCOWE")), QStringLiteral("1 000.00"));
    EXPECT_TRUE(t.contains(QStringLiteral("OBROTY OD POCZĄTKU ROKU")));
    // The total over the registers: 1000.00 in register 3 and 500.00 in register 7.
    EXPECT_EQ(after(t, QStringLiteral("RAZEM")), QStringLiteral("1 500.00"));
}

TEST_F(MonthPrintouts, TheFramedBalanceStandsOnTheSideOfTheLargerTotal) {
    AccountHistory& h = history(QStringLiteral("201"));
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("DATA"));
    ASSERT_TRUE(ledger_reports::PrintMonth(h, false));
    const QStringList t = lines();
    const qsizetype saldo = t.indexOf(QStringLiteral(" <- Saldo"));
    // Two figures stand before the label, so the position must be at least 2 for the reads below
    // to stay in range.
    ASSERT_GE(saldo, 2);
    EXPECT_EQ(t.at(saldo - 2), QStringLiteral("300.00"));
    EXPECT_EQ(t.at(saldo - 1), QStringLiteral("0.00"));
    // Covers a larger debit, a larger credit and equal totals. The side without a balance shows
    // 0.00 and not a blank, and equal totals give 0.00 on both sides.
    struct Case {
        const char* wn;
        const char* ma;
        const char* debit;
        const char* credit;
    } cases[] = {{"1500.00", "1200.00", "300.00", "0.00"},
                 {"100.00", "250.00", "0.00", "150.00"},
                 {"80.00", "80.00", "0.00", "0.00"}};
    for (const Case& c : cases) {
        const auto [debit, credit] = ledger_reports::FramedBalance(
            core::Money::fromDecimal(*core::Decimal::parse(QString::fromLatin1(c.wn))),
            core::Money::fromDecimal(*core::Decimal::parse(QString::fromLatin1(c.ma))));
        EXPECT_EQ(debit, QString::fromLatin1(c.debit)) << c.wn << " " << c.ma;
        EXPECT_EQ(credit, QString::fromLatin1(c.credit)) << c.wn << " " << c.ma;
    }
}

TEST_F(MonthPrintouts, ASortAnswerThatNamesNoColumnIsRefusedAndNothingPrints) {
    AccountHistory& h = history(QStringLiteral("201"));
    // An appended statement, an empty name after a trailing comma, an unknown name and a sort
    // direction. The answer has to consist entirely of accepted column names, so even DATA DESC is
    // refused.
    for (const char* answer : {"DATA; DROP TABLE X", "DATA,", "KWOTA", "DATA DESC"}) {
        // Both questions are asked again in each round, so both answers are queued again.
        ui().answer(core::Answer::No);
        ui().answerInput(QString::fromLatin1(answer));
        EXPECT_FALSE(ledger_reports::PrintMonth(h, false)) << answer;
    }
    EXPECT_TRUE(printed.empty());
    // One message for each refused answer.
    EXPECT_EQ(ui().messages().size(), 4);
    // Cancelling the question prints nothing and says nothing.
    ui().answer(core::Answer::No);
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(ledger_reports::PrintMonth(h, false));
    EXPECT_EQ(ui().messages().size(), 4);
}

TEST_F(MonthPrintouts, MonthlySumsStartWithTheUnnettedOpeningAndShowTheBalanceOnItsSide) {
    AccountHistory& h = history(QStringLiteral("201"));
    ASSERT_TRUE(ledger_reports::PrintMonthlySums(h));
    const QStringList t = lines();
    EXPECT_TRUE(t.contains(QStringLiteral("MIESIĘCZNE SUMY ZBIORCZE ZA ROK") + QString::number(Y())));
    // indexOf gives -1 when the heading is missing, which becomes 0 here and is stopped by the
    // assertion that follows.
    const qsizetype first = t.indexOf(QStringLiteral("KWOTA MA")) + 1;
    ASSERT_GT(first, 0);
    EXPECT_EQ(t.mid(first, 3).join(u'|'), QStringLiteral("Bilans otwarcia|1 000.00|300.00"));
    // Opening 1000.00 plus May 1500.00; on the credit side 300.00 plus 1200.00 gives 1500.00.
    EXPECT_EQ(after(t, QStringLiteral("RAZEM")), QStringLiteral("2 500.00"));
    EXPECT_EQ(after(t, QStringLiteral("RAZEM"), 2), QStringLiteral("1 500.00"));
    // Debit 2 500.00 against credit 1 500.00: the balance under the debit column only.
    EXPECT_EQ(after(t, QStringLiteral("SALDO")), QStringLiteral("1 000.00"));
    // Exactly one text follows the label. A credit figure, even 0.00, would move the label further
    // from the end.
    EXPECT_EQ(t.indexOf(QStringLiteral("SALDO")), t.size() - 2);
}

class PeriodPrintouts : public HistoryPrintouts {
protected:
    void SetUp() override {
        HistoryPrintouts::SetUp();
        balance(QStringLiteral("201"), period(Y(), 5), "0", "0", "0", "0");
        // FG2 in register 3 and FG1 in register 7 share a date. By date and number FG1 leads,
        // while by insertion or by register FG2 would, so the two orders can be told apart.
        line({Y() - 1, period(Y() - 1, 12), 3, QStringLiteral("201"), "100.00", "0", QDate(Y() - 1, 12, 20),
              QStringLiteral("FG2")});
        line({Y() - 1, period(Y() - 1, 12), 7, QStringLiteral("201"), "10.00", "0", QDate(Y() - 1, 12, 20),
              QStringLiteral("FG1")});
        line({Y(), period(Y(), 1), 3, QStringLiteral("201"), "0", "30.00", QDate(Y(), 1, 5),
              QStringLiteral("FS1")});
    }
};

TEST_F(PeriodPrintouts, AcrossTwoYearsTheUnionIsOrderedByColumnPositions) {
    AccountHistory& h = history(QStringLiteral("201"));
    PeriodSettings s;
    s.from = QDate(Y() - 1, 12, 1);
    s.to = QDate(Y(), 1, 31);
    // The period is opened with the same settings that are then handed to PrintPeriod.
    h.ShowPeriodTurnovers(s);
    ui().answer(core::Answer::No);
    ui().answerInput(QStringLiteral("DATA,NUMFAK,NR_DOWODU"));
    ASSERT_TRUE(ledger_reports::PrintPeriod(h, s)) << ui().messages().join('\n').toStdString();
    // The answer is turned into positions in the select list: DATA is 4, NUMFAK 7 and NR_DOWODU 8.
    // A union is sorted by position because its result columns do not belong to a single table.
    EXPECT_TRUE(h.periodList().sqlText().endsWith(QStringLiteral(" ORDER BY 4,7,8")))
        << h.periodList().sqlText().toStdString();
    QStringList t = lines();
    EXPECT_TRUE(t.contains(QStringLiteral("RAPORT OPERACJI NA KONCIE ZA OKRES: 01.12.") +
                           QString::number(Y() - 1).right(2) + QStringLiteral(" - 31.01.") +
                           QString::number(Y()).right(2)));
    const qsizetype g1 = t.indexOf(QStringLiteral("FG1")), g2 = t.indexOf(QStringLiteral("FG2"));
    // Since g2 must be above 0, a missing FS1 with its index of -1 fails the last comparison too.
    EXPECT_TRUE(g1 >= 0 && g1 < g2 && g2 < t.indexOf(QStringLiteral("FS1")));
    EXPECT_FALSE(t.contains(QStringLiteral("STAN NA POCZĄTEK ROKU")));

    // Grouped by registers: "REJ," goes in front of the answer.
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("NUMFAK"));
    ASSERT_TRUE(ledger_reports::PrintPeriod(h, s));
    // REJ is position 2 and NUMFAK position 7.
    EXPECT_TRUE(h.periodList().sqlText().endsWith(QStringLiteral(" ORDER BY 2,7")));
    t = lines(1);
    // Register 3 has operations in both years, FG2 and FS1, yet gets a single footer. Together
    // with register 7 that makes two.
    EXPECT_EQ(t.count(QStringLiteral("Suma rejestru")), 2);

    ui().answer(core::Answer::No);
    ui().answerInput(QStringLiteral("DATA; DROP TABLE X"));
    EXPECT_FALSE(ledger_reports::PrintPeriod(h, s));
    // The refused answer added no third printout.
    EXPECT_EQ(printed.size(), 2u);
}

TEST_F(PeriodPrintouts, CarryOversAndPageNumbersOverThreePages) {
    // The day 1 + i % 28 stays within 1 to 28, which is valid in a February of any year. The
    // numbers are padded to three digits, F001 to F110, so that their text order is also their
    // numeric order.
    for (int i = 1; i <= 110; ++i)
        line({Y(), period(Y(), 2), 3, QStringLiteral("201"), "1.00", "0.50", QDate(Y(), 2, 1 + i % 28),
              QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'))});
    AccountHistory& h = history(QStringLiteral("201"));
    PeriodSettings s;
    // February alone, which leaves out the December and January operations of the fixture.
    s.from = QDate(Y(), 2, 1);
    s.to = QDate(Y(), 2, 28);
    h.ShowPeriodTurnovers(s);
    ui().answer(core::Answer::No);
    ui().answerInput(QStringLiteral("NUMFAK"));
    ASSERT_TRUE(ledger_reports::PrintPeriod(h, s));
    const QStringList pages = printed.at(0).pages;
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("Str. %1\n z 3").arg(p + 1))) << p;
    auto pageLines = [&](int p) { return pages.at(p).split(u'\n'); };
    const QStringList first = pageLines(0), second = pageLines(1);
    // Nothing precedes the first page, but the carry-over line is still printed, with zero.
    EXPECT_EQ(after(first, QStringLiteral("Z przeniesienia")), QStringLiteral("0.00"));
    // Page 2 carries page 1's running totals.
    EXPECT_EQ(after(second, QStringLiteral("Z przeniesienia")), after(first, QStringLiteral("Narastająco")));
    EXPECT_EQ(after(second, QStringLiteral("Z przeniesienia"), 2),
              after(first, QStringLiteral("Narastająco"), 2));
    const qint64 carried = reporttest::centsOf(after(second, QStringLiteral("Z przeniesienia")));
    const qint64 page = reporttest::centsOf(after(second, QStringLiteral("Suma strony")));
    // Rules out a match between two zero totals in the comparisons around it.
    EXPECT_GT(carried, 0);
    EXPECT_EQ(reporttest::centsOf(after(second, QStringLiteral("Narastająco"))), carried + page);
    // The last running total covers the whole period: 110 operations of 1.00 are 110.00, or 11000
    // in hundredths.
    EXPECT_EQ(reporttest::centsOf(after(pageLines(2), QStringLiteral("Narastająco"))), 11000);
}

} // namespace
} // namespace historytest
