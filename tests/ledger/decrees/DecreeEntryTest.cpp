// The decrees of a booking order: lines of "Metoda 1" and pairs of "Metoda2",
// their invoice data, currency columns and class-5 lines.
#include "ledger/DecreeEntry.h"
#include "core/globals/Globals.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Writes decree lines into a TWorkLines list and checks the fields each line ends up with. Page
// data, amounts and settlement data go in as Method1Fields or Method2Fields with a DecreeCommon;
// WriteMethod1Line() or WriteMethod2Pair() then fills the lines and moves the caller's current
// index. Mode 1 enters a new line and mode 2 corrects the current one. Amounts are given in grosz,
// so zl(12300) is 123.00.
core::Money zl(qint64 cents) {
    return core::Money::fromDecimal(core::Decimal(cents, 2));
}

class DecreeEntry : public ::testing::Test {
protected:
    // Globals are reset before and after each test, so the employee prefix set by one does not
    // decide how accounts are treated in the next.
    void SetUp() override { testsupport::resetGlobals(); }
    void TearDown() override { testsupport::resetGlobals(); }

    // The PK/1 given here comes back as NR_DOWODU on the written lines, class-5 lines included.
    static ledger::DecreePage page() {
        return {QDate(2030, 5, 10), QDate(2030, 5, 8), QStringLiteral("PK/1"), QStringLiteral("FV/7"),
                QStringLiteral("zakup")};
    }
    // Rate and currency keep their defaults; the currency test sets them itself.
    static ledger::Method1Fields method1(const QString& account, qint64 wn, qint64 ma) {
        ledger::Method1Fields f;
        f.page = page();
        f.account = account;
        f.debit = zl(wn);
        f.credit = zl(ma);
        return f;
    }
};

TEST_F(DecreeEntry, Method2PairCarriesInvoiceDataOnSettlementAccounts) {
    // The mask makes 234-1 an employee's account, while 201-5 stays a contractor's.
    core::g().EmployeeAccountPrefix = QStringLiteral("234-???");
    ledger::TWorkLines lines;
    lines.append(ledger::TWorkLines::blankLine(QDateTime(QDate(2030, 5, 1), QTime())));
    int current = 0;
    ledger::Method2Fields f;
    f.page = page();
    f.amount = zl(12300);
    f.debit.account = QStringLiteral("201-5");
    f.credit.account = QStringLiteral("234-1");
    ledger::DecreeCommon common;
    common.settlement = true;
    // The values are positional: 2 ends in ROBR, 5 and 6 in KOD and KOD2, the dates in
    // DATA_FAKTURY and Term_zapl, and 123.00 in WARTOSC. A change in the order of the panel's
    // fields would mix them up.
    common.panel = {2, 5, 6, QDate(2030, 5, 2), QDate(2030, 6, 1), zl(12300), zl(0), 1, 3};
    ASSERT_TRUE(ledger::WriteMethod2Pair(lines, current, f, common));

    // The blank line gave way to the pair.
    ASSERT_EQ(lines.size(), 2);
    const ledger::WorkLine& wn = lines.at(0);
    const ledger::WorkLine& ma = lines.at(1);
    EXPECT_EQ(wn.KONTO, QStringLiteral("201-5"));
    EXPECT_EQ(wn.KWOTA_WN, zl(12300));
    EXPECT_EQ(ma.KWOTA_MA, zl(12300));
    // Both sides of the pair carry the panel's data; only the contractor codes below differ.
    for (const ledger::WorkLine* l : {&wn, &ma}) {
        EXPECT_EQ(l->RODZ_REK, 20);
        EXPECT_EQ(l->ROBR, 2);
        EXPECT_EQ(l->DATA_FAKTURY, QDate(2030, 5, 2));
        EXPECT_EQ(l->Term_zapl, QDate(2030, 6, 1));
        EXPECT_EQ(l->WARTOSC, zl(12300));
        EXPECT_EQ(l->NR_DOWODU, QStringLiteral("PK/1"));
    }
    EXPECT_EQ(std::pair(wn.KOD, wn.KOD2), std::pair(5, 6));
    // The employee's account keeps the invoice data without contractor codes.
    EXPECT_EQ(std::pair(ma.KOD, ma.KOD2), std::pair(0, 0));
    // The index ends on the credit line, the last one written.
    EXPECT_EQ(current, 1);
}

TEST_F(DecreeEntry, CurrencyColumnsFollowTheRate) {
    struct Case {
        const char* name;
        qint64 wn, ma;
        const char* rate;
        QString symbol;
        core::Money inCurrency;
    };
    // Worked values: 400.00 / 4 = 100.00. With both sides given the credit counts, and 123.45 / 4
    // = 30.8625 is rounded to 30.86. For -0.01 / 2 = -0.005 the half goes away from zero, to
    // -0.01.
    const std::vector<Case> cases = {
        {"a rate of 0 leaves the columns", 40000, 0, "0", QString(), core::Money()},
        {"debit over the rate", 40000, 0, "4.0000", QStringLiteral("EUR"), zl(10000)},
        {"the credit wins when both are given", 40000, 12345, "4.0000", QStringLiteral("EUR"), zl(3086)},
        {"halves away from zero", 0, -1, "2.0000", QStringLiteral("EUR"), zl(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger::TWorkLines lines;
        // An empty list has no current line, hence -1.
        int current = -1;
        ledger::Method1Fields f = method1(QStringLiteral("402"), c.wn, c.ma);
        f.rate = *core::Decimal::parse(QString::fromLatin1(c.rate));
        f.currency = QStringLiteral("EUR");
        ASSERT_TRUE(ledger::WriteMethod1Line(lines, current, 1, f, {}));
        const ledger::WorkLine& l = lines.at(0);
        EXPECT_EQ(l.SYM_WAL, c.symbol);
        EXPECT_EQ(l.KWOTA_WALUTA, c.inCurrency);
        // Rate and symbol go together: KURS is zero exactly when SYM_WAL is empty.
        EXPECT_EQ(l.KURS.unscaled() == 0, c.symbol.isEmpty());
    }
}

TEST_F(DecreeEntry, Method1WritesReplacesAndAppends) {
    ledger::TWorkLines lines;
    lines.append(ledger::TWorkLines::blankLine(QDateTime(QDate(2030, 5, 1), QTime())));
    int current = 0;
    // Without an account nothing is written.
    EXPECT_FALSE(ledger::WriteMethod1Line(lines, current, 1, method1(QString(), 100, 0), {}));
    // The refused call leaves the blank line in place, ready for the next one.
    EXPECT_TRUE(lines.at(0).KONTO.isEmpty());

    // The first line takes the place of the blank one; a "Kontrahent" that is no number gives 0.
    ledger::DecreeCommon common;
    common.contractorText = QStringLiteral("12");
    ASSERT_TRUE(ledger::WriteMethod1Line(lines, current, 1, method1(QStringLiteral("402"), 100, 0), common));
    common.contractorText = QStringLiteral("abc");
    // The current line has an account by now, so mode 1 appends instead of replacing.
    ASSERT_TRUE(ledger::WriteMethod1Line(lines, current, 1, method1(QStringLiteral("300"), 0, 100), common));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).KOD, 12);
    EXPECT_EQ(lines.at(1).KOD, 0);
    EXPECT_EQ(current, 1);

    // Correcting keeps the line's NR_PK and replaces its account and amounts.
    ledger::WorkLine numbered = lines.at(0);
    // The number is set on a copy and put back with replace(), so that the correction below has a
    // value to preserve.
    numbered.NR_PK = 44;
    lines.replace(0, numbered);
    // Mode 2 corrects the line at this index, which the append above had moved to 1.
    current = 0;
    ASSERT_TRUE(ledger::WriteMethod1Line(lines, current, 2, method1(QStringLiteral("403"), 700, 0), {}));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).NR_PK, 44);
    EXPECT_EQ(lines.at(0).KONTO, QStringLiteral("403"));
    EXPECT_EQ(lines.at(0).KWOTA_WN, zl(700));
}

TEST_F(DecreeEntry, SettlementDataOfMethod1NeedsAPayerAndAnAmount) {
    ledger::DecreeCommon common;
    common.settlement = true;
    common.contractorText = QStringLiteral("8");
    // The value is 0 and only 5.00 is paid: a payment alone is amount enough for the settlement
    // data to be written.
    common.panel = {1, 5, 6, QDate(2030, 5, 2), QDate(2030, 6, 1), zl(0), zl(500), 0, 0};
    ledger::TWorkLines lines;
    int current = -1;
    ASSERT_TRUE(
        ledger::WriteMethod1Line(lines, current, 1, method1(QStringLiteral("202-6"), 500, 0), common));
    EXPECT_EQ(lines.at(0).RODZ_REK, 20);
    // The panel's payer and contractor win over the 8 typed as "Kontrahent".
    EXPECT_EQ(std::pair(lines.at(0).KOD, lines.at(0).KOD2), std::pair(5, 6));
    EXPECT_EQ(lines.at(0).ZAPLATA, zl(500));

    common.panel.payer = 0; // no payer: the "Kontrahent" code only
    ASSERT_TRUE(
        ledger::WriteMethod1Line(lines, current, 1, method1(QStringLiteral("202-6"), 500, 0), common));
    EXPECT_EQ(lines.at(1).RODZ_REK, 0);
    EXPECT_EQ(lines.at(1).KOD, 8);
}

TEST_F(DecreeEntry, Class5LinesFollowTheLineInEitherMode) {
    // The two parts add up to the 10.00 debited to 4011.
    const std::vector<std::pair<QString, core::Money>> class5 = {{QStringLiteral("5011"), zl(600)},
                                                                 {QStringLiteral("5211"), zl(400)}};
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ledger::TWorkLines lines;
        // One blank current line serves both modes: mode 1 takes its place and mode 2 corrects it,
        // so the expected lines are the same.
        lines.append(ledger::TWorkLines::blankLine(QDateTime(QDate(2030, 5, 1), QTime())));
        int current = 0;
        ASSERT_TRUE(ledger::WriteMethod1Line(lines, current, mode, method1(QStringLiteral("4011"), 1000, 0),
                                             {}, class5, QStringLiteral("490")));
        QStringList got;
        for (const ledger::WorkLine& l : lines.rows())
            got << l.KONTO + u'|' + l.KWOTA_WN.toString() + u'|' + l.KWOTA_MA.toString() + u'|' + l.NR_DOWODU;
        // The closing line credits 490 with 10.00, equal to 6.00 + 4.00, so the added class-5
        // lines balance among themselves.
        EXPECT_EQ(got, (QStringList{"4011|10.00|0.00|PK/1", "5011|6.00|0.00|PK/1", "5211|4.00|0.00|PK/1",
                                    "490|0.00|10.00|PK/1"}));
    }
}

TEST_F(DecreeEntry, TheClass5SplitIsOfferedForTheFirstLineAndCorrections) {
    struct Case {
        QString position;
        int mode;
        bool currentHasAccount;
        const char* account;
        qint64 debit;
        bool offered;
    };
    // The first row meets every condition. The others show what changes the answer: a current line
    // with an account blocks the split in mode 1 but not in mode 2, and an empty position, an
    // account outside class 4 or a zero debit rules it out.
    for (const Case& c : std::vector<Case>{{"3;2", 1, false, "4011", 100, true},
                                           {"3;2", 1, true, "4011", 100, false},
                                           {"3;2", 2, true, "4011", 100, true},
                                           {"", 1, false, "4011", 100, false},
                                           {"3;2", 1, false, "3011", 100, false},
                                           {"3;2", 1, false, "4011", 0, false}}) {
        EXPECT_EQ(ledger::OffersClass5Split(c.position, c.mode, c.currentHasAccount,
                                            QString::fromLatin1(c.account), zl(c.debit)),
                  c.offered)
            << c.mode << ' ' << c.account;
    }
}

TEST_F(DecreeEntry, TextsAreCutToTheirColumns) {
    ledger::TWorkLines lines;
    ledger::WorkLine l;
    l.KONTO = QString(30, u'1');
    l.NR_DOWODU = QString(50, u'N');
    l.TRESC = QString(500, u'T');
    l.NazwaKonta = QString(60, u'n');
    // The cutting happens in append() itself, so it does not depend on the Write functions: 30
    // characters of KONTO become 20 and 500 of TRESC become 100.
    lines.append(l);
    EXPECT_EQ(lines.at(0).KONTO.size(), 20);
    EXPECT_EQ(lines.at(0).NR_DOWODU.size(), 33);
    EXPECT_EQ(lines.at(0).TRESC.size(), 100);
    EXPECT_EQ(lines.at(0).NazwaKonta.size(), 40);
}

} // namespace
} // namespace ledgertest
