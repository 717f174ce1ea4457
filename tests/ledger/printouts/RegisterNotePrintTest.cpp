// The register note dialog's printouts: which groups show and what
// "WYDRUK" prints, the register note of a cash register in detail, the
// posting report of a purchase register (chosen invoices, stripes) and of
// an additional register.
#include "ledger/printouts/RegisterNotePrint.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger/printouts/PrintoutsFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using namespace ledger::printouts;

// Adds purchase invoices to the common fixture and a way to find the page a text is printed on.
class RegisterNotePrint : public PrintoutsTest {
protected:
    // Writes one REJZAK row and the given number of ledger lines in register 8, tied together by
    // package, position, number and day. The lines get the accounts 402-00, 402-01 and so on with
    // a debit of 1.00 each, so the count of lines sets how much room the invoice takes on paper.
    // The day is padded to two digits, 3 becoming '05-03'.
    void invoice(int package, int position, const QString& number, int entryDay, int lines) {
        run(y("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_DOK, DATA_WPLYWU, "
              "DATA_FAKTURY) "
              "VALUES (%1, '{Y}.05', 8, %2, 0, '%3', 'PZ/%2', '{Y}-05-%4', '{Y}-05-%4')")
                .arg(package)
                .arg(position)
                .arg(number)
                .arg(entryDay, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < lines; ++i)
            line({.reg = 8,
                  .position = position,
                  .account = QStringLiteral("402-%1").arg(i, 2, 10, QLatin1Char('0')),
                  .debit = "1.00",
                  .document = number,
                  .day = entryDay,
                  .package = package,
                  .invoice = number});
    }
    // The page on which a text first appears (0-based), -1 when none.
    static int pageOf(const PrintedDocument& d, const QString& text) {
        // A page's texts are joined by line breaks, so splitting them again compares whole items:
        // "FA/A" is found only where it stands alone, not inside a longer text.
        for (qsizetype i = 0; i < d.pages.size(); ++i)
            if (d.pages[i].split(u'\n').contains(text)) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RegisterNotePrint, GroupsShownAndPrintoutChosenFollowKindModeAndChoices) {
    // Rows that differ in one choice show what decides. For "D" with "WREJFK" the document posting
    // report needs both detailed and byInvoices; switching off either one falls back to the
    // register note. For "K" both choices together still give the register note, and "WNKS" turns
    // the same kind "D" into the accounting note.
    const struct {
        const char* kind;
        const char* command;
        bool detailed, byInvoices;
        bool sort, stripes, wholeMonth, accounts, several, note;
        RegisterPrintout printout;
    } cases[] = {
        {"Z", "", false, true, false, false, false, true, false, false, RegisterPrintout::RegisterNote},
        {"Z", "", true, false, true, false, false, false, false, false, RegisterPrintout::RegisterNote},
        {"S", "", true, true, true, true, true, false, false, false, RegisterPrintout::PostingReport},
        {"D", "WREJFK", true, true, true, false, false, true, true, false,
         RegisterPrintout::DocumentPostingReport},
        {"D", "WREJFK", false, true, false, false, false, true, true, false, RegisterPrintout::RegisterNote},
        {"D", "WREJFK", true, false, true, false, false, true, true, false, RegisterPrintout::RegisterNote},
        {"K", "", true, true, false, false, false, true, false, false, RegisterPrintout::RegisterNote},
        {"D", "WNKS", true, true, false, false, false, true, false, true, RegisterPrintout::AccountingNote},
    };
    for (const auto& c : cases) {
        // Filled from the row instead of by Current(), so the active register in the globals has
        // no part in the result.
        RegisterNoteContext ctx;
        ctx.kind = QString::fromLatin1(c.kind);
        ctx.command = QString::fromLatin1(c.command);
        RegisterNoteSettings s;
        s.detailed = c.detailed;
        s.byInvoices = c.byInvoices;
        const RegisterNoteVisibility v = VisibilityFor(ctx, s);
        // Names the failing row, for example "D/WREJFK detailed by invoices", as all rows share
        // the same expectations below.
        const std::string at = std::string(c.kind) + "/" + c.command + (c.detailed ? " detailed" : " sums") +
                               (c.byInvoices ? " by invoices" : " by accounts");
        EXPECT_EQ(v.sortGroup, c.sort) << at;
        EXPECT_EQ(v.stripes, c.stripes) << at;
        EXPECT_EQ(v.wholeMonth, c.wholeMonth) << at;
        // The invoice order has no column of its own: in all eight rows it is expected to show
        // exactly when the whole-month choice does.
        EXPECT_EQ(v.invoiceOrder, c.wholeMonth) << at;
        EXPECT_EQ(v.accountGroup, c.accounts) << at;
        EXPECT_EQ(v.severalMonths, c.several) << at;
        EXPECT_EQ(v.notePanel, c.note) << at;
        EXPECT_EQ(ChosenPrintout(ctx, s), c.printout) << at;
    }
}

// Register 3 gets two credits on 201-1, one debit on 402-1, and two lines that must stay out: one
// because of its mark, the other because of its date.
TEST_F(RegisterNotePrint,
       CashRegisterInDetailPrintsDateDocumentAndInvoiceUnderEachAccountWithoutMarkedLines) {
    account(QStringLiteral("201-1"), QStringLiteral("Odbiorca Alfa"));
    line({.reg = 3,
          .position = 1,
          .account = "201-1",
          .credit = "150.00",
          .document = "KP/1",
          .day = 4,
          .invoice = "FV/1/05"});
    line({.reg = 3,
          .position = 2,
          .account = "201-1",
          .credit = "49.99",
          .document = "KP/2",
          .day = 6,
          .invoice = "FV/2/05"});
    line({.reg = 3, .position = 3, .account = "402-1", .debit = "20.00", .document = "KW/1", .day = 6});
    // The register's own side of the day, marked 5: no part of the note.
    line({.reg = 3,
          .position = 0,
          .account = "100",
          .debit = "199.99",
          .document = "RK/1",
          .day = 6,
          .wsk = 5});
    // Another month's line and a line after the period.
    line({.reg = 3, .position = 4, .account = "402-1", .debit = "7.00", .document = "KW/2", .day = 28});

    RegisterNotePrintouts p(dm());
    p.context = context(3, QStringLiteral("K"));
    p.settings = wholeMay();
    // Ending the period on the 20th keeps the lines of the 4th and the 6th and drops KW/2 of the
    // 28th.
    p.settings.to = day(20);
    p.settings.detailed = true;
    ASSERT_TRUE(p.Print()) << ui().messages().join('\n').toStdString();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(last().pdfText.contains(QStringLiteral("777.77")));
    EXPECT_FALSE(last().pdfText.contains(QStringLiteral("KW/2")));
    EXPECT_TRUE(matches(last(), QStringLiteral("register-note-cash.txt")));

    // Queries the accounts directly with the settings just printed. Account 100 has nothing but
    // the marked line, so two rows remain. The sums are in cents: 150.00 + 49.99 gives 19999 on
    // 201-1, and 20.00 gives 2000 on 402-1.
    const Rows accounts = RegisterNoteAccounts(dm().IBDatabaseZORV(), p.context, p.settings);
    ASSERT_EQ(accounts.rows.size(), 2u);
    EXPECT_EQ(accounts.text(0, QStringLiteral("KONTO")), QStringLiteral("201-1"));
    EXPECT_EQ(accounts.money(0, QStringLiteral("KWOTA_MA")), core::Money::fromCents(19999));
    EXPECT_EQ(accounts.money(1, QStringLiteral("KWOTA_WN")), core::Money::fromCents(2000));
}

// The dates run from the 1st to the 10th, so variant 0 prints only FZ/11 of the 3rd. Variant 1
// prints the chosen packages 12 and 13, although the 20th and the 25th lie outside those dates.
TEST_F(RegisterNotePrint, PurchaseRegisterPrintsAllInvoicesOfTheDatesOrTheChosenOnesOfTheWholePeriod) {
    invoice(11, 1, QStringLiteral("FZ/11"), 3, 2);
    invoice(12, 2, QStringLiteral("FZ/12"), 20, 1);
    invoice(13, 3, QStringLiteral("FZ/13"), 25, 1);
    RegisterNotePrintouts p(dm());
    p.context = context(8, QStringLiteral("Z"));
    p.settings = wholeMay();
    p.settings.to = day(10);
    p.settings.detailed = p.settings.byInvoices = true;
    int offered = 0;
    // Answers in place of a user choosing invoices: it walks the offered list to count it, hands
    // back two packages through the reference and accepts with true.
    p.chooseInvoices = [&](data::DataSet& list, QList<int>& packages) {
        for (list.first(); !list.eof(); list.next())
            ++offered;
        packages = {12, 13};
        return true;
    };
    const struct {
        int variant;
        QStringList shown, left;
    } cases[] = {{0, {"FZ/11"}, {"FZ/12", "FZ/13"}}, {1, {"FZ/12", "FZ/13"}, {"FZ/11"}}};
    for (const auto& c : cases) {
        // The answer is queued before Print(), which asks for the variant while it runs.
        ui().answerChoice(c.variant);
        ASSERT_TRUE(p.Print()) << ui().messages().join('\n').toStdString();
        const QString text = last().pages.join(u'\n');
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << c.variant << ' ' << s.toStdString();
        for (const QString& s : c.left)
            EXPECT_FALSE(text.contains(s)) << c.variant << ' ' << s.toStdString();
    }
    // The counter runs on over both prints, so 3 means that the three invoices were offered once
    // in all and that variant 0 did not ask for a choice.
    EXPECT_EQ(offered, 3);
    EXPECT_TRUE(ui().shown(QStringLiteral("Jaki wariant wydruku ?")));
    // The loop ends with variant 1, so last() is the document with the chosen invoices.
    EXPECT_TRUE(matches(last(), QStringLiteral("posting-report-chosen.txt")));
}

// The line counts are picked for their page breaks: A fills most of the first page, B no longer
// fits under it, C needs more than one page, and D follows where C ends.
TEST_F(RegisterNotePrint, StripesStartAnInvoiceThatDoesNotFitOnANewPage) {
    invoice(21, 1, QStringLiteral("FA/A"), 2, 30);
    invoice(22, 2, QStringLiteral("FA/B"), 3, 15); // 15 + 33 + 1 > 43: a new page
    invoice(23, 3, QStringLiteral("FA/C"), 4, 60); // longer than a page: at the top of one
    invoice(24, 4, QStringLiteral("FA/D"), 5, 1);
    RegisterNotePrintouts p(dm());
    p.context = context(8, QStringLiteral("Z"));
    p.settings = wholeMay();
    p.settings.detailed = p.settings.byInvoices = p.settings.byPosition = true;

    p.settings.stripes = true;
    ui().answerChoice(0);
    ASSERT_TRUE(p.Print()) << ui().messages().join('\n').toStdString();
    // A copy, because the second Print() below appends to printed and could leave a reference
    // dangling.
    const PrintedDocument stripes = last();
    EXPECT_EQ(pageOf(stripes, QStringLiteral("FA/A")), 0);
    EXPECT_EQ(pageOf(stripes, QStringLiteral("FA/B")), 1);
    EXPECT_EQ(pageOf(stripes, QStringLiteral("FA/C")), 2);
    EXPECT_EQ(pageOf(stripes, QStringLiteral("FA/D")), 3);
    // Four pages for four invoices: A, B and C each begin one, C runs on to the last, and D shares
    // that page with the rest of C.
    EXPECT_EQ(stripes.pages.size(), 4);
    // Each invoice's stripe opens its page, right under the page header's four texts.
    for (int page = 1; page < 4; ++page)
        EXPECT_EQ(stripes.pages[page].split(u'\n').value(4), QStringLiteral("KOD")) << page;

    // The same invoices without stripes: B now begins on the first page, directly after the 30
    // lines of A. The variant is asked for at every print, so it needs a new answer.
    p.settings.stripes = false;
    ui().answerChoice(0);
    ASSERT_TRUE(p.Print());
    EXPECT_EQ(pageOf(last(), QStringLiteral("FA/B")), 0) << "only stripes look ahead";
}

// Two lines of 80.00 balance each other, and a third of 5000.00 differs by typFk "0". Were it
// printed, its account and its amount would both appear.
TEST_F(RegisterNotePrint, AdditionalRegisterReportLeavesOutLinesOfKindZero) {
    line({.position = 1,
          .account = "201-1",
          .debit = "80.00",
          .document = "PK/1",
          .invoice = "FV/1",
          .text = "Zaliczka"});
    line({.position = 2,
          .account = "402-1",
          .credit = "80.00",
          .document = "PK/1",
          .invoice = "FV/1",
          .text = "Zaliczka"});
    line({.position = 3,
          .account = "999",
          .debit = "5000.00",
          .document = "PK/1",
          .invoice = "FV/1",
          .typFk = "0"});
    RegisterNotePrintouts p(dm());
    p.context = context(7, QStringLiteral("D"), QStringLiteral("WREJFK"));
    p.settings = wholeMay();
    p.settings.detailed = p.settings.byInvoices = true;
    ASSERT_TRUE(p.Print()) << ui().messages().join('\n').toStdString();
    // Split into single items so that contains() and count() match whole texts; "999" inside a
    // longer number would not count.
    const QStringList texts = last().pages.join(u'\n').split(u'\n');
    EXPECT_FALSE(texts.contains(QStringLiteral("999")));
    EXPECT_FALSE(texts.contains(QStringLiteral("5 000.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("201-1")));
    // One debit and one credit line make 2, the group's debit and credit sums make 4, and the
    // debit and credit totals make 6.
    EXPECT_EQ(texts.count(QStringLiteral("80.00")), 6) << "two lines, the group's sums and the totals";
}

} // namespace
} // namespace ledgertest
