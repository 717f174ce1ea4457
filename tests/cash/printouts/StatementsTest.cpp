// The register statements: the collective statement's balances, the
// accounting note and the account turnovers with their shortened accounts
// and names, the balance columns, and both under the working role.

#include "cash/printouts/CashStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "schema/procedures/Grants.h"
#include "tests/cash/printouts/PrintoutsFixture.h"

#include <gtest/gtest.h>

namespace cashtest {

namespace {

// Money::parse is dereferenced at once, so the text must be an amount it accepts, such as "30.00".
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

class StatementsTest : public PrintoutsTest {
protected:
    // The base set-up runs first because the inserts need its database. The rows are chosen so
    // that the length of a shortened account decides which name is found: "200-0" has five
    // characters, "200-01" six.
    void SetUp() override {
        PrintoutsTest::SetUp();
        run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('200-0', 'Odbiorcy zbiorczo')");
        run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('200-01', 'Odbiorcy szablon')");
        run("INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('234-1', 'Pracownicy')");
        // Names for 401-1 and 40 come from the month table instead of KONTA. Both tests expect the
        // name of 401-1 and an empty name for 40, although a row for 40 exists here.
        run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA) VALUES ('401-1', '{Y}.03', 'Zużycie materiałów')");
        run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA) VALUES ('40', '{Y}.03', 'Krótkie')");
        // These two accounts share their first five characters, "200-0". Cut to five they merge
        // into one credit of 120.00; cut to six they stay apart as 200-01 with 100.00 and 200-04
        // with 20.00.
        ledgerRow(3, 1, "R1", 5, "200-0123", "0", "100.00", 0, QStringLiteral("a"));
        ledgerRow(3, 2, "R1", 5, "200-0456", "0", "20.00", 0, QStringLiteral("b"));
        ledgerRow(3, 3, "R1", 5, "401-1", "30.00", "0", 0, QStringLiteral("c"));
        ledgerRow(3, 4, "R1", 6, "40", "5.00", "0", 0, QStringLiteral("d"));
        ledgerRow(3, 5, "R1", 6, "234-1-77", "12.00", "0", 0, QStringLiteral("e"));
        ledgerRow(3, 6, "R1", 5, "401-1", "0", "30.00", 0, QStringLiteral("f")); // a day that cancels out
        ledgerRow(3, 7, "R1", 7, "401-1", "0", "30.00", 0, QStringLiteral("g"));
        // The 99.00 belongs to register 4 while the request asks for register 3, so it would show
        // up as a wrong 401-1 debit if the register were not filtered.
        ledgerRow(4, 1, "R9", 5, "401-1", "99.00", "0", 0, QStringLiteral("other register"));
    }
    // Covers the whole of March for register 3. The receivables template and the two keeps options
    // stay at their defaults, and the tests set them where they matter.
    cash::StatementRequest request() const {
        cash::StatementRequest r;
        r.year = year;
        r.period = year + QStringLiteral(".03");
        r.registerNo = 3;
        r.from = day(1);
        r.to = day(31);
        r.employeeTemplate = QStringLiteral("234-1");
        return r;
    }
    // An account without a name gives two bars in a row, as in "40||5.00|0.00".
    static QStringList noteText(const QList<cash::NoteRow>& rows) {
        QStringList out;
        for (const cash::NoteRow& n : rows)
            out << n.account + u'|' + n.name + u'|' + n.debit.toString() + u'|' + n.credit.toString();
        return out;
    }
    // The date is cut to its day, enough to tell the rows apart because the test data lies within
    // one month.
    static QStringList turnoverText(const QList<cash::TurnoverRow>& rows) {
        QStringList out;
        for (const cash::TurnoverRow& t : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(t.registerNo)
                       .arg(t.account, t.name, t.date.toString(QStringLiteral("dd")), t.debit.toString(),
                            t.credit.toString());
        return out;
    }
};

} // namespace

TEST(CollectiveStatement, ReportsBeforeTheDatesMoveTheOpeningBalanceOnly) {
    const QList<cash::ReportSummaryRow> summary = {
        {QDate(2024, 3, 2), "R1", core::Money::fromCents(1000), core::Money::fromCents(0), 1},
        {QDate(2024, 3, 5), "R2", core::Money::fromCents(500), core::Money::fromCents(200), 3},
        {QDate(2024, 3, 9), "R3", core::Money::fromCents(0), core::Money::fromCents(400), 4},
        {QDate(2024, 3, 20), "R4", core::Money::fromCents(9900), core::Money::fromCents(0), 5}};
    // The pair is the debit and credit carried in from before the summary. R1 lies before 3 March
    // and goes into the opening balance, R2 and R3 lie inside the dates and become rows, and R4
    // lies after 10 March and counts nowhere.
    const cash::CollectiveStatement s =
        cash::BuildCollectiveStatement(summary, {core::Money::fromCents(10000), core::Money::fromCents(2000)},
                                       QDate(2024, 3, 3), QDate(2024, 3, 10));
    EXPECT_EQ(s.previous.cents(), 9000); // 100.00 - 20.00 + R1
    // R2 adds 5.00 - 2.00 = 3.00 and R3 takes away 4.00, so 90.00 closes at 89.00. The running
    // column passes through 93.00 on the way.
    EXPECT_EQ(s.closing.cents(), 9000 + 300 - 400);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0].number, QStringLiteral("R2"));
    EXPECT_EQ(s.rows[0].balance.cents(), 300);
    EXPECT_EQ(s.rows[0].running.cents(), 9300);
    EXPECT_EQ(s.rows[1].running.cents(), 8900);
    EXPECT_EQ(s.rows[1].lastLine, 4);

    cash::StatementCaptions c;
    cash::TfmQRZKasa layout(s, QDate(2024, 3, 3), QDate(2024, 3, 10), c);
    // The composite holds a pointer to the layout's report, so the layout has to outlive the
    // document.
    report::CompositeReport doc{QString(), {&layout.layout()}};
    const QString text = PrintoutsTest::pageTexts(doc).join(u'\f');
    EXPECT_TRUE(text.contains(u"Saldo początkowe:\n          90.00 zł")) << text.toStdString();
    // The totals cover the printed rows alone: 5.00 + 0.00 received and 2.00 + 4.00 paid. R1's
    // 10.00 is in the opening balance and must not be counted again here.
    EXPECT_TRUE(text.contains(u"RAZEM\n5.00\n6.00\n          89.00 zł")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"R1"));
    EXPECT_FALSE(text.contains(u"R4"));
}

TEST_F(StatementsTest, NoteShortensSettlementAccountsAndNamesThem) {
    struct Case {
        const char* receivables;
        QStringList rows;
    };
    // Rows come in text order, which puts 234-1-77 before 40 and 40 before 401-1. With the
    // six-character template 200-04 has no entry in KONTA and so prints without a name. The
    // employee account stays whole in the note although the request carries a template for it.
    const Case cases[] = {
        {"", // "200-0": five characters
         {"200-0|Odbiorcy zbiorczo|0.00|120.00", "234-1-77||12.00|0.00", "40||5.00|0.00",
          "401-1|Zużycie materiałów|30.00|60.00"}},
        {"200-01",
         {"200-01|Odbiorcy szablon|0.00|100.00", "200-04||0.00|20.00", "234-1-77||12.00|0.00",
          "40||5.00|0.00", "401-1|Zużycie materiałów|30.00|60.00"}},
    };
    for (const Case& c : cases) {
        // A fresh request for each case keeps one template from reaching the next.
        cash::StatementRequest r = request();
        r.receivablesTemplate = QString::fromLatin1(c.receivables);
        EXPECT_EQ(noteText(cash::AccountingNoteRows(dm().IBDatabaseZORV(), r)), c.rows) << c.receivables;
    }
}

TEST_F(StatementsTest, TurnoversLeaveOutDaysThatCancelOut) {
    cash::StatementRequest r = request();
    // Turnovers are summed per account and day, unlike the note, which sums the period. On the 5th
    // 401-1 has 30.00 on both sides and drops out; its credit of the 7th stays. Here 234-1-77 is
    // shortened to 234-1 and takes that account's name.
    const QStringList kept = {"3|200-0|Odbiorcy zbiorczo|05|0.00|120.00", "3|234-1|Pracownicy|06|12.00|0.00",
                              "3|40||06|5.00|0.00", "3|401-1|Zużycie materiałów|07|0.00|30.00"};
    EXPECT_EQ(turnoverText(cash::AccountTurnoverRows(dm().IBDatabaseZORV(), r)), kept);
    r.keepsZeroTurnovers = true;
    QStringList all = kept;
    // Index 3 puts the cancelled day of the 5th before the 7th of the same account, where the date
    // order expects it.
    all.insert(3, "3|401-1|Zużycie materiałów|05|30.00|30.00");
    EXPECT_EQ(turnoverText(cash::AccountTurnoverRows(dm().IBDatabaseZORV(), r)), all);
    // Settlement accounts stay whole under their option.
    r.keepsZeroTurnovers = false;
    // Unshortened, the two receivables accounts no longer merge, and they lose the name because
    // KONTA has no row for the full numbers.
    r.keepsSettlementAccounts = true;
    const QStringList whole = turnoverText(cash::AccountTurnoverRows(dm().IBDatabaseZORV(), r));
    EXPECT_EQ(whole.mid(0, 2), (QStringList{"3|200-0123||05|0.00|100.00", "3|200-0456||05|0.00|20.00"}));
}

TEST_F(StatementsTest, TurnoverBalancesPrintOnTheirSide) {
    struct Case {
        const char *wn, *ma, *debit, *credit;
    };
    for (const Case& c : {Case{"30.00", "10.00", "20.00", "0.00"}, Case{"10.00", "30.00", "0.00", "20.00"},
                          Case{"5.00", "5.00", "0.00", "0.00"}}) {
        // The difference goes to the larger side and the other side shows 0.00: 30.00 against
        // 10.00 gives 20.00 debit, the reverse gives 20.00 credit, and equal sums give 0.00 twice.
        const cash::BalanceColumns b = cash::TurnoverBalance(m(c.wn), m(c.ma));
        EXPECT_EQ(b.debit, QString::fromLatin1(c.debit)) << c.wn << " " << c.ma;
        EXPECT_EQ(b.credit, QString::fromLatin1(c.credit)) << c.wn << " " << c.ma;
    }
    cash::StatementCaptions c;
    // The layout gets the register's name and account through these callbacks, so the expected
    // heading does not depend on the REJESTRY table.
    c.registerName = [](int) { return QStringLiteral("Kasa"); };
    c.registerAccountOf = [](int) { return QStringLiteral("100"); };
    cash::TfmQrObrotyKasy layout(cash::AccountTurnoverRows(dm().IBDatabaseZORV(), request()), day(1), day(31),
                                 c);
    const QString text = pageTexts({QString(), {&layout.layout()}}).join(u'\f');
    EXPECT_TRUE(text.contains(u"RAZEM\n0.00\n120.00\n0.00\n120.00")) << text.toStdString();
    // Debits are 12.00 + 5.00 and credits 120.00 + 30.00, which leaves 133.00 on the credit side.
    // Had the cancelled day been kept, the sums would read 47.00 and 180.00 with the same balance.
    EXPECT_TRUE(text.contains(u"RAZEM REJESTR 3\n17.00\n150.00\n0.00\n133.00")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"REJ:\n3 Kasa\nKonto rejestru:\n100"));
}

TEST_F(StatementsTest, TheWorkingRolePrintsNoteAndTurnovers) {
    core::g().IsAdministrator = true;
    schema::GrantTableRights(dm());
    run("GRANT ROLA_SELECT TO JAN");
    core::TdmBazaFB jan;
    const QString owner = core::g().DbUserName;
    // The user name is a global, so it is switched for this one connection and put back once the
    // connection is open.
    core::g().DbUserName = QStringLiteral("JAN");
    ASSERT_TRUE(jan.OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false))
        << ui().messages().join(u'|').toStdString();
    core::g().DbUserName = owner;
    // Four rows are what the owner gets for the same request, so a right the role lacks would show
    // as a failed or shorter result.
    EXPECT_EQ(cash::AccountingNoteRows(jan.IBDatabaseZORV(), request()).size(), 4);
    EXPECT_EQ(cash::AccountTurnoverRows(jan.IBDatabaseZORV(), request()).size(), 4);
}

} // namespace cashtest
