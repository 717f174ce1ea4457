// The register by document number: documents as number and date, their
// lines, and the deletion of a line or of a whole booking order.
#include "ledger/browser/DocumentBrowser.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using ledger::browser::DocumentBrowser;

// Fixture for the register by document number. Its two static helpers turn the browser's data sets
// into plain string lists, so a test can compare a whole list at once, and both put the current
// row back afterwards.
class ByNumber : public BrowserTest {
protected:
    // PK/1 on the 10th (two lines), PK/1 again on the 12th, PK/2 on the 15th.
    void documents() {
        // Amounts are given in cents, so 1000 is 10.00. The first document balances (10.00 against
        // 10.00), while the other two keep differences of 5.00 and 2.00.
        line({.account = QStringLiteral("100"), .debit = 1000, .position = 1, .day = 10});
        line({.account = QStringLiteral("200"), .credit = 1000, .position = 2, .day = 10});
        line({.account = QStringLiteral("300"), .debit = 500, .position = 3, .day = 12});
        line({.account = QStringLiteral("400"),
              .debit = 200,
              .position = 4,
              .document = QStringLiteral("PK/2"),
              .day = 15});
    }
    static QStringList listed(DocumentBrowser& b) {
        QStringList out;
        data::DataSet& ds = b.documents();
        // The walk leaves the data set past its last row. The row is kept and restored because the
        // browser's line loading and deletions work on the current document.
        const int row = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NR_DOWODU")).toString().trimmed() + u'|' +
                       QString::number(ds.value(QStringLiteral("DATA")).toDate().day()) + u'|' +
                       ds.value(QStringLiteral("ROZNICA")).toMoney().toString();
        ds.moveTo(row);
        return out;
    }
    static QStringList accounts(DocumentBrowser& b) {
        QStringList out;
        data::DataSet& ds = b.lines();
        // A closed set of lines counts as an empty list instead of being walked.
        if (!ds.active()) return out;
        const int row = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KONTO")).toString().trimmed();
        ds.moveTo(row);
        return out;
    }
};

TEST_F(ByNumber, OneNumberOnTwoDatesIsTwoDocumentsEachWithItsLinesAndPrintout) {
    documents();
    DocumentBrowser b(dm());
    ASSERT_TRUE(b.LoadDocuments());
    EXPECT_EQ(listed(b), (QStringList{"PK/1|10|0.00", "PK/1|12|5.00", "PK/2|15|2.00"}));
    // Loading the documents has already loaded the lines of the first one, with no separate call.
    EXPECT_EQ(accounts(b), (QStringList{"100", "200"}));
    // Rows count from 0, so this is the second document, PK/1 of the 12th.
    ASSERT_TRUE(b.documents().moveTo(1));
    b.LoadLines();
    EXPECT_EQ(accounts(b), QStringList{"300"});

    // The printout of each goes by number and date.
    for (int d : {10, 12}) {
        const auto r =
            ledger::browser::DocumentByNumberBookingOrder(QStringLiteral("PK/1"), day(d), false, true, true);
        fb::Database& db = dm().IBDatabaseZORV();
        int n = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The printout comes as SQL lines with named parameters. It is run here as it stands
            // and its rows are counted.
            q.setSql(r.sql.join(u'\n'));
            fb::bind(q, r.params);
            for (q.open(); !q.eof(); q.next())
                ++n;
        });
        // By number alone both rounds would find three lines; the date splits them into two and
        // one.
        EXPECT_EQ(n, d == 10 ? 2 : 1) << d;
        EXPECT_FALSE(r.wideAccount);
    }

    // Locating a document keeps its date.
    ASSERT_TRUE(b.LoadDocuments(QStringLiteral("PK/1"), day(12)));
    EXPECT_EQ(b.CurrentDate(), day(12));
}

TEST_F(ByNumber, DeletingTheLastLineOfADocumentTakesItOffTheList) {
    documents();
    DocumentBrowser b(dm());
    ASSERT_TRUE(b.LoadDocuments(QStringLiteral("PK/1"), day(12)));
    // The answer is queued before the call that asks for it. A "No" must leave the line in place
    // for the second attempt.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(b.DeleteCurrentLine(*zapis_));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(b.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).value(0),
              QStringLiteral("Skasować tę pozycję?"));
    // The document of the 12th had a single line, so it leaves the list together with that line.
    EXPECT_EQ(listed(b), (QStringList{"PK/1|10|0.00", "PK/2|15|2.00"}));
    // The turnover row of 300 stays and is brought down from 5.00 to zero.
    EXPECT_EQ(turnover(QStringLiteral("300")), QStringLiteral("0.00|0.00"));
    // Refused in a closed month.
    closeMay();
    // With no date given, the number alone is enough to find the document.
    ASSERT_TRUE(b.LoadDocuments(QStringLiteral("PK/2")));
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(b.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(listed(b).size(), 2);
}

TEST_F(ByNumber, AWholeBookingOrderGoesUnlessAnyOfItsLinesIsPosted) {
    documents();
    // 'T' marks a line as posted. Account 200 is the second line of PK/1 of the 10th, so a check
    // of the current line alone would miss it.
    run("UPDATE FK_{Y} SET KSIEGOWANE = 'T' WHERE KONTO = '200'");
    DocumentBrowser b(dm());
    ASSERT_TRUE(b.LoadDocuments(QStringLiteral("PK/1"), day(10)));
    // The current (first) line is not posted, the second is.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(b.DeleteCurrentDocument(*zapis_));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")});
    EXPECT_EQ(listed(b).size(), 3);
    // The unposted line of account 100 keeps its 10.00 too: the refusal covers the whole order,
    // with nothing deleted halfway.
    EXPECT_EQ(turnover(QStringLiteral("100")), QStringLiteral("10.00|0.00"));

    // Lifts the posting mark, so the same order can now be deleted.
    run("UPDATE FK_{Y} SET KSIEGOWANE = NULL");
    ASSERT_TRUE(b.LoadDocuments(QStringLiteral("PK/1"), day(10)));
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(b.DeleteCurrentDocument(*zapis_));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).value(0),
              QStringLiteral("Skasować ten PK: PK/1"));
    // The other PK/1 (of the 12th) stays, and the list moves to it.
    EXPECT_EQ(listed(b), (QStringList{"PK/1|12|5.00", "PK/2|15|2.00"}));
    EXPECT_EQ(b.CurrentDate(), day(12));
    // Both accounts of the order lose their turnover, the debit of 100 and the credit of 200.
    EXPECT_EQ(turnover(QStringLiteral("100")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(turnover(QStringLiteral("200")), QStringLiteral("0.00|0.00"));
}

} // namespace
} // namespace browsertest
