// Posting and unposting register documents: register-row documents of
// purchase and sales registers, ledger-line documents of the other registers,
// the rebuilt general-ledger sums and the refusal in a closed month.
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "ledger/posting/Posting.h"
#include "tests/ledger/posting/PostingFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ledgertest {
namespace {

using ledger::posting::PostingRequest;
using ledger::posting::Scope;

// Runs Post for the fifth period and checks the marks on the lines, the marks on the purchase and
// sales rows, and the sums rebuilt in KS_GL and FKSUREJ.
class Posting : public PostingTest {
protected:
    bool post(const PostingRequest& rq) {
        return ledger::posting::Post(dm().IBDatabaseZORV(), period(5), year(), rq);
    }
    // Fields not set here, such as salesAsNotes and the chosen documents, keep the defaults of
    // PostingRequest; tests that need them set them on the returned value.
    static PostingRequest request(const QString& kind, QList<int> regs, Scope scope = Scope::All,
                                  bool unpost = false) {
        PostingRequest rq;
        rq.registerKind = kind;
        rq.registers = std::move(regs);
        rq.scope = scope;
        rq.unpost = unpost;
        return rq;
    }
    // Amounts are in cents. The line starts unposted, in package 0 and at position 1, and callers
    // change these fields before add() where the case needs it.
    Line at(int reg, const QString& account, qint64 wn, qint64 ma, const QString& doc, int day = 10) {
        Line l;
        l.period = period(5);
        l.reg = reg;
        l.account = account;
        l.debit = wn;
        l.credit = ma;
        l.document = doc;
        l.day = day;
        return l;
    }
};

// One row of the table below. setUp is run just before its own case and not when the table is
// built; the cases share one database, so each uses a register number of its own.
struct KindCase {
    const char* name;
    std::function<void()> setUp;
    PostingRequest request;
    int reg;
    QStringList marks; // "NR_DOWODU|KONTO|mark" by date, number, account
};

TEST_F(Posting, EachRegisterKindPostsOnlyBalancedDocuments) {
    // Unlike request(), this sets salesAsNotes, which the sales case depends on.
    auto req = [](const QString& kind, int reg, bool unpost = false, bool notes = true) {
        PostingRequest r;
        r.registerKind = kind;
        r.registers = {reg};
        r.unpost = unpost;
        r.salesAsNotes = notes;
        return r;
    };
    const KindCase cases[] = {
        {"cash documents; an off-balance line is posted and left out of the test",
         [this] {
             addRegister(20, QStringLiteral("K"));
             // The P row makes account 990 off-balance. KP1 then balances at 50.00 on both sides;
             // with the 7.00 of account 990 it would be 57.00 against 50.00 and stay unposted. KP2
             // misses by one cent, 1.00 against 0.99.
             addBalanceRow(QStringLiteral("990"), period(5), QStringLiteral("P"));
             add(at(20, QStringLiteral("100"), 5000, 0, QStringLiteral("KP1")));
             add(at(20, QStringLiteral("200"), 0, 5000, QStringLiteral("KP1")));
             add(at(20, QStringLiteral("990"), 700, 0, QStringLiteral("KP1")));
             add(at(20, QStringLiteral("100"), 100, 0, QStringLiteral("KP2")));
             add(at(20, QStringLiteral("200"), 0, 99, QStringLiteral("KP2")));
         },
         req(QStringLiteral("K"), 20),
         20,
         {"KP1|100|T", "KP1|200|T", "KP1|990|T", "KP2|100|-", "KP2|200|-"}},
        {"unposting a cash register leaves the off-balance line posted",
         [this] {
             addRegister(24, QStringLiteral("K"));
             addBalanceRow(QStringLiteral("991"), period(5), QStringLiteral("P"));
             // Accounts 100 and 200 each get a debit of 1.00, and 200 also a credit of 2.00, so
             // they balance without 991. Comparing through QByteArray compares the characters; two
             // plain char pointers would compare addresses.
             for (const char* acc : {"100", "200", "991"}) {
                 Line l = at(24, QString::fromLatin1(acc), 100, acc == QByteArray("200") ? 200 : 0,
                             QStringLiteral("KP1"));
                 l.mark = QStringLiteral("T");
                 add(l);
             }
         },
         req(QStringLiteral("K"), 24, true),
         24,
         {"KP1|100|-", "KP1|200|-", "KP1|991|T"}},
        {"a register of type NW with one unbalanced line posts nothing",
         [this] {
             // N1 balances on its own, yet the one cent of N2 keeps the whole register unposted.
             // The type is NW, while the request asks for kind D, which also takes in the DD
             // register of the next case.
             addRegister(21, QStringLiteral("NW"));
             add(at(21, QStringLiteral("100"), 100, 0, QStringLiteral("N1")));
             add(at(21, QStringLiteral("200"), 0, 100, QStringLiteral("N1")));
             add(at(21, QStringLiteral("300"), 1, 0, QStringLiteral("N2")));
         },
         req(QStringLiteral("D"), 21),
         21,
         {"N1|100|-", "N1|200|-", "N2|300|-"}},
        {"a register of type DD posts the balanced dates",
         [this] {
             // The date is what is tested here, not the number: on the 3rd, A and B have different
             // numbers and balance together at 1.00, while C stands alone on the 4th.
             addRegister(22, QStringLiteral("DD"));
             add(at(22, QStringLiteral("100"), 100, 0, QStringLiteral("A"), 3));
             add(at(22, QStringLiteral("200"), 0, 100, QStringLiteral("B"), 3));
             add(at(22, QStringLiteral("300"), 1, 0, QStringLiteral("C"), 4));
         },
         req(QStringLiteral("D"), 22),
         22,
         {"A|100|T", "B|200|T", "C|300|-"}},
        {"sales posted as notes are tested line by line",
         [this] {
             // The debit of 123.00 equals 100.00 plus 23.00. The expected marks are sorted by
             // account, so 222 stands before 730 although it was added last.
             addRegister(23, QStringLiteral("S"));
             add(at(23, QStringLiteral("201"), 12300, 0, QStringLiteral("FV1")));
             add(at(23, QStringLiteral("730"), 0, 10000, QStringLiteral("FV1")));
             add(at(23, QStringLiteral("222"), 0, 2300, QStringLiteral("FV1")));
         },
         req(QStringLiteral("S"), 23),
         23,
         {"FV1|201|T", "FV1|222|T", "FV1|730|T"}},
    };
    for (const KindCase& c : cases) {
        // The trace adds the case name to a failure, as the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        c.setUp();
        ASSERT_TRUE(post(c.request));
        EXPECT_EQ(marks(c.reg, period(5)), c.marks);
    }
}

// Numbered documents of a month are marked together, lines without a number
// one by one; both must give what the ordered walk over the lines gives.
TEST_F(Posting, NumberedDocumentsAndLinesWithoutNumberInEveryScope) {
    addRegister(20, QStringLiteral("K"));
    // Writes a two-line document whose debit and credit are given separately, so the same helper
    // makes balanced and unbalanced ones.
    const auto both = [this](const char* doc, qint64 amount, qint64 credit, int day) {
        add(at(20, QStringLiteral("100"), amount, 0, QString::fromLatin1(doc), day));
        add(at(20, QStringLiteral("200"), 0, credit, QString::fromLatin1(doc), day));
    };
    both("D1", 5000, 5000, 10);
    // Stays unposted in each step below: 100.00 against 90.00.
    both("D2", 10000, 9000, 10);
    // One number on two days: two documents.
    both("D5", 2000, 2000, 12);
    // The 13th has just this debit of 5.00, so it stays unposted while D5 of the 12th is posted;
    // together they would be 25.00 against 20.00.
    add(at(20, QStringLiteral("100"), 500, 0, QStringLiteral("D5"), 13));
    // Without a number every line is a document; a balanced one marks every
    // line of its day without a number.
    add(at(20, QStringLiteral("100"), 4000, 4000, QString(), 11));
    // Unbalanced by itself, this credit of 7.00 gets posted because the other line of the 11th
    // without a number carries 40.00 on both sides.
    add(at(20, QStringLiteral("200"), 0, 700, QString(), 11));
    // marks() sorts by date first, so the lines without a number, dated the 11th, stand between D2
    // and D5, and the last entry is D5 of the 13th.
    const QStringList posted{"D1|100|T",   "D1|200|T", "D2|100|-", "D2|200|-", "null|100|T",
                             "null|200|T", "D5|100|T", "D5|200|T", "D5|100|-"};
    const QStringList unposted{"D1|100|-",   "D1|200|-", "D2|100|-", "D2|200|-", "null|100|-",
                               "null|200|-", "D5|100|-", "D5|200|-", "D5|100|-"};
    struct Step {
        const char* name;
        Scope scope;
        bool unpost;
        const QStringList& marks;
    };
    // Each step works on the marks the one before it left, so the order matters. Repeating the
    // first shows that a second run changes nothing, and the last shows that unposting clears the
    // marks even when the scope asks for documents not yet posted.
    const Step steps[] = {{"not yet posted", Scope::NotYetPosted, false, posted},
                          {"not yet posted again", Scope::NotYetPosted, false, posted},
                          {"unposting every document", Scope::All, true, unposted},
                          {"every document", Scope::All, false, posted},
                          {"unposting the unposted scope", Scope::NotYetPosted, true, unposted}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        ASSERT_TRUE(post(request(QStringLiteral("K"), {20}, st.scope, st.unpost)));
        EXPECT_EQ(marks(20, period(5)), st.marks);
    }
    // The last step left the register unposted, so it is posted once more to have sums to read.
    // Debits are 50.00 + 20.00 + 40.00 = 110.00; credits are the same plus the 7.00 line, 117.00.
    ASSERT_TRUE(post(request(QStringLiteral("K"), {20})));
    EXPECT_EQ(rows(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM FKSUREJ WHERE REJ = 20")),
              QStringList{"110.00|117.00"});
}

TEST_F(Posting, PurchaseDocumentIsTestedByItsPackageAndMarksRowAndLines) {
    addRegister(30, QStringLiteral("Z"));
    // Packages 11 and 12 get positions 1 and 2, one purchase row each; the lines below are tied to
    // their row by the package number.
    for (int p : {11, 12})
        addRow(QStringLiteral("REJZAK"), period(5), 30, p, p - 10);
    Line a = at(30, QStringLiteral("300"), 1000, 0, QStringLiteral("FZ1"));
    a.package = 11;
    add(a);
    // The same Line is reused for the other side, so the debit has to be set back to zero;
    // otherwise the second line would carry both amounts.
    a.account = QStringLiteral("201");
    a.debit = 0;
    a.credit = 1000;
    add(a);
    // An earlier run marked the lines of package 12; they no longer balance.
    Line b = at(30, QStringLiteral("300"), 500, 0, QStringLiteral("FZ2"));
    // Package 12 has 5.00 against 4.00. Its stale marks must be taken off by the run, not merely
    // left alone, or the lines would count as posted while their row does not.
    b.package = 12;
    b.mark = QStringLiteral("T");
    add(b);
    b.account = QStringLiteral("201");
    b.debit = 0;
    b.credit = 400;
    add(b);

    ASSERT_TRUE(post(request(QStringLiteral("Z"), {30})));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 11), QStringLiteral("T"));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 12), QStringLiteral("-"));
    EXPECT_EQ(marks(30, period(5)), (QStringList{"FZ1|201|T", "FZ1|300|T", "FZ2|201|-", "FZ2|300|-"}));
    // The sums hold only the posted document.
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM KS_GL") + year() +
                   QStringLiteral(" WHERE REJ = 30 ORDER BY KONTO")),
              (QStringList{"201|0.00|10.00", "300|10.00|0.00"}));
    // LP is 0 because the sums row is new and no month close has numbered the register.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, KWOTA_WN, KWOTA_MA FROM FKSUREJ WHERE REJ = 30")),
              QStringList{"0|10.00|10.00"});

    // Unposting every document leaves no sums behind.
    ASSERT_TRUE(post(request(QStringLiteral("Z"), {30}, Scope::All, true)));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 11), QStringLiteral("-"));
    // The rows are gone, not set to zero, so the counts and not the amounts are checked.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM KS_GL") + year() + QStringLiteral(" WHERE REJ = 30")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FKSUREJ WHERE REJ = 30")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 30 AND KSIEGOWANE = 'T'")),
              0);
}

TEST_F(Posting, AllRegistersTestsPurchasesAndSalesAgainstTheirOwnRows) {
    addRegister(31, QStringLiteral("Z"));
    addRegister(32, QStringLiteral("S"));
    // The same package number in both registers: each row follows its own lines.
    addRow(QStringLiteral("REJZAK"), period(5), 31, 40);
    addRow(QStringLiteral("REJSPRZ"), period(5), 32, 41);
    Line z = at(31, QStringLiteral("300"), 100, 0, QStringLiteral("FZ"));
    z.package = 40;
    add(z);
    z.account = QStringLiteral("201");
    z.debit = 0;
    z.credit = 100;
    add(z);
    Line s = at(32, QStringLiteral("200"), 100, 0, QStringLiteral("FS"));
    s.package = 41;
    add(s);
    s.account = QStringLiteral("700");
    s.debit = 0;
    s.credit = 90;
    add(s);

    // Kind W takes the purchase and the sales register in one run. Package 40 balances at 1.00 and
    // its REJZAK row is marked; package 41 has 1.00 against 0.90, so neither its REJSPRZ row nor
    // its lines are.
    ASSERT_TRUE(post(request(QStringLiteral("W"), {31, 32})));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 40), QStringLiteral("T"));
    EXPECT_EQ(rowMark(QStringLiteral("REJSPRZ"), 41), QStringLiteral("-"));
    EXPECT_EQ(marks(32, period(5)), (QStringList{"FS|200|-", "FS|700|-"}));
}

TEST_F(Posting, ChosenDocumentsAloneArePostedOrUnposted) {
    addRegister(20, QStringLiteral("K"));
    // A number with a quote and a semicolon reaches the block as a value; the
    // third document has no number (NULL).
    const QString odd = QStringLiteral("PK'1;2");
    for (const QString& doc : {odd, QStringLiteral("PK2"), QString()}) {
        // All three documents balance at 3.00, so the choice alone decides which of them is
        // marked.
        add(at(20, QStringLiteral("100"), 300, 0, doc));
        add(at(20, QStringLiteral("200"), 0, 300, doc));
    }
    PostingRequest rq = request(QStringLiteral("K"), {20}, Scope::Chosen);
    // Each entry pairs a register with a document number, since a number is not unique across
    // registers.
    rq.chosen.numbers = {{20, odd}};
    ASSERT_TRUE(post(rq));
    EXPECT_EQ(marks(20, period(5)), (QStringList{"null|100|-", "null|200|-", "PK'1;2|100|T", "PK'1;2|200|T",
                                                 "PK2|100|-", "PK2|200|-"}));

    // Posts the two documents left out above, so that the next run has something to take back.
    ASSERT_TRUE(post(request(QStringLiteral("K"), {20})));
    // Unposting the chosen documents, one of them without a number.
    rq.unpost = true;
    // The null QString selects the document stored with NULL as its number, for which a plain SQL
    // comparison with "=" would find nothing.
    rq.chosen.numbers = {{20, QString()}, {20, QStringLiteral("PK2")}};
    ASSERT_TRUE(post(rq));
    EXPECT_EQ(marks(20, period(5)), (QStringList{"null|100|-", "null|200|-", "PK'1;2|100|T", "PK'1;2|200|T",
                                                 "PK2|100|-", "PK2|200|-"}));
    // Of the three documents the one with the quote is still posted, so the sums fall back to its
    // 3.00 on each side.
    EXPECT_EQ(rows(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM FKSUREJ WHERE REJ = 20")),
              QStringList{"3.00|3.00"});
}

// Both packages balance, so package 11 stays unposted just because it was not chosen. Purchase
// registers are chosen by pairs of register and package, not by document number.
TEST_F(Posting, ChosenPackagesOfAPurchaseRegister) {
    addRegister(30, QStringLiteral("Z"));
    for (int p : {11, 12}) {
        addRow(QStringLiteral("REJZAK"), period(5), 30, p);
        Line l = at(30, QStringLiteral("300"), 100, 0, QStringLiteral("F%1").arg(p));
        l.package = p;
        add(l);
        l.account = QStringLiteral("201");
        l.debit = 0;
        l.credit = 100;
        add(l);
    }
    PostingRequest rq = request(QStringLiteral("Z"), {30}, Scope::Chosen);
    rq.chosen.packages = {{30, 12}};
    ASSERT_TRUE(post(rq));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 11), QStringLiteral("-"));
    EXPECT_EQ(rowMark(QStringLiteral("REJZAK"), 12), QStringLiteral("T"));
}

TEST_F(Posting, ClosedMonthRefusesPostingAndUnposting) {
    addRegister(20, QStringLiteral("K"));
    add(at(20, QStringLiteral("100"), 300, 0, QStringLiteral("KP1")));
    add(at(20, QStringLiteral("200"), 0, 300, QStringLiteral("KP1")));
    ASSERT_TRUE(post(request(QStringLiteral("K"), {20})));
    // The 9 stands for a number given by a close. If a refused run still rebuilt the sums, it
    // would show up here or in the amount.
    exec(QStringLiteral("UPDATE FKSUREJ SET LP = 9 WHERE REJ = 20"));
    // The closed row comes after the first posting, which would otherwise be refused too.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    // KP2 balances, so the closed month is the one reason for it to stay unposted.
    add(at(20, QStringLiteral("100"), 500, 0, QStringLiteral("KP2")));
    add(at(20, QStringLiteral("200"), 0, 500, QStringLiteral("KP2")));

    // Both directions are tried on the same data: a posting that slipped through would mark KP2,
    // an unposting would clear KP1. The sum must stay at the 3.00 of KP1.
    for (bool unpost : {false, true}) {
        EXPECT_FALSE(post(request(QStringLiteral("K"), {20}, Scope::All, unpost)));
        EXPECT_EQ(ui().messages().constLast(), core::ClosedMonthText());
        EXPECT_EQ(marks(20, period(5)), (QStringList{"KP1|100|T", "KP1|200|T", "KP2|100|-", "KP2|200|-"}));
        EXPECT_EQ(rows(QStringLiteral("SELECT LP, KWOTA_WN FROM FKSUREJ WHERE REJ = 20")),
                  QStringList{"9|3.00"});
    }
}

TEST_F(Posting, RegisterListFollowsTheKindLetter) {
    addRegister(2, QStringLiteral("N"), QStringLiteral("Noty"));
    addRegister(3, QStringLiteral("Z"), QStringLiteral("Zakupy"));
    // Kind D takes in register 2 of type N but not the purchases of register 3. Register 7 is not
    // added here, so it comes with the working database, and it also makes up the third entry of
    // the W list.
    const QStringList d = ledger::posting::RegisterItems(dm().IBDatabaseZORV(), QStringLiteral("D"));
    EXPECT_EQ(d, (QStringList{"    2 : Noty", "    7 : Dodatkowy"}));
    // The number is padded to five characters in the item text, and RegisterOfItem reads it back
    // from that text.
    EXPECT_EQ(ledger::posting::RegisterOfItem(d.at(1)), 7);
    EXPECT_EQ(ledger::posting::RegisterItems(dm().IBDatabaseZORV(), QStringLiteral("W")).size(), 3);
}

} // namespace
} // namespace ledgertest
