// The set-off of a contractor's credit items against its open sales
// invoices: the pairing with the payment call recorded, then the same on the
// database through the year's payment procedure.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "tests/receivables/payments/PaymentsFixture.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::contractor::OpenItem;
using receivables::contractor::PairCredits;
using receivables::contractor::SetOffStep;

// Only the fields set here matter to the pairing cases: number, rest and contractor 12. The parse
// result is dereferenced unchecked, so the rest has to be a valid amount text. The sign tells the
// sides apart: "100" is still owed by the contractor, "-120" is credit still to be used.
OpenItem open(const char* nr, const char* rest) {
    OpenItem i;
    i.kod = 12;
    i.numfak = QString::fromUtf8(nr);
    i.ileZostalo = *core::Money::parse(QString::fromUtf8(rest));
    return i;
}

// Puts a step into one comparable line, invoice first and credit second. Money writes two
// decimals, so a rest given as "100" is expected back as "100.00".
QString stepText(const SetOffStep& s) {
    return s.invoice.numfak + u' ' + s.credit.numfak + u' ' + s.amount.toString();
}

// Each step takes the smaller of what the invoice still owes and what the credit still has. With
// -120 against 100 and 50, FV/1 takes 100, the credit has 20 left, and FV/2 takes those 20. With
// -60, 10 and -30 against 50 and 50, FV/1 takes 50 and FV/2 the last 10 of KOR/1; FV/2 then owes
// 40, of which KOR/2 covers 30. The lists are walked in the order given.
TEST(CreditPairing, StepsOfEachPairing) {
    struct Case {
        const char* what;
        QList<OpenItem> invoices, credits;
        QStringList steps;
    } cases[] = {
        {"one correction over two invoices",
         {open("FV/1", "100"), open("FV/2", "50")},
         {open("KOR/1", "-120")},
         {"FV/1 KOR/1 100.00", "FV/2 KOR/1 20.00"}},
        {"no credit items", {open("FV/1", "100")}, {}, {}},
        {"no invoices", {}, {open("KOR/1", "-20")}, {}},
        {"a correction larger than every invoice",
         {open("FV/1", "100"), open("FV/2", "50")},
         {open("KOR/1", "-200")},
         {"FV/1 KOR/1 100.00", "FV/2 KOR/1 50.00"}},
        {"two credits over one invoice",
         {open("FV/1", "100")},
         {open("KOR/1", "-30"), open("KOR/2", "-30")},
         {"FV/1 KOR/1 30.00", "FV/1 KOR/2 30.00"}},
        // A credit with nothing to give keeps the rest of the one before.
        {"a paid credit between two",
         {open("FV/1", "50"), open("FV/2", "50")},
         {open("KOR/1", "-60"), open("PP/1", "10"), open("KOR/2", "-30")},
         {"FV/1 KOR/1 50.00", "FV/2 KOR/1 10.00", "FV/2 KOR/2 30.00"}},
        // The first credit gives nothing: the step of nothing records nothing.
        {"a first credit without a rest",
         {open("FV/1", "50")},
         {open("PP/1", "0"), open("KOR/1", "-20")},
         {"FV/1 KOR/1 20.00"}},
        {"an invoice without a rest ends the set-off",
         {open("FV/1", "0"), open("FV/2", "50")},
         {open("KOR/1", "-20")},
         {}},
    };
    for (const Case& c : cases) {
        QStringList steps;
        // The callback stands in for the payment call. Returning true reports the step as
        // recorded, which lets the pairing go on to the next one.
        const int n = PairCredits(c.invoices, c.credits, [&](const SetOffStep& s) {
            steps << stepText(s);
            return true;
        });
        EXPECT_EQ(steps, c.steps) << c.what;
        // The returned count must agree with the callback calls, so a step of nothing may neither
        // reach the callback nor be counted.
        EXPECT_EQ(n, steps.size()) << c.what;
    }
}

// A false from the callback means the step was not recorded. The 20 that KOR/1 could still give to
// FV/2 must then not be tried, because the pairing stops at the first refusal.
TEST(CreditPairing, RolledBackStepEndsTheSetOff) {
    QStringList steps;
    const int n = PairCredits({open("FV/1", "100"), open("FV/2", "50")}, {open("KOR/1", "-120")},
                              [&](const SetOffStep& s) {
                                  steps << stepText(s);
                                  return false;
                              });
    // The refused step was offered once, so it shows in the list, but it is not counted.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(steps, (QStringList{"FV/1 KOR/1 100.00"}));
}

// Runs the same set-off through CompensateCorrections, so the amounts checked are those left in
// ZAPLATY and not those passed to a callback.
class Compensation : public PaymentsTest {
protected:
    // Every item's rest as "NUMFAK rest", by number.
    QStringList rests() {
        // One number may have several rows, since a payment can stand in a row of its own. Summing
        // by number gives the same rest however the payments are spread. A credit not used up
        // shows as a negative rest.
        return read(QStringLiteral("SELECT TRIM(NUMFAK), SUM(WARTOSC)-SUM(ZAPLATA) FROM ZAPLATY WHERE KOD=12 "
                                   "GROUP BY NUMFAK ORDER BY NUMFAK"));
    }
};

// KOR/1 of 120 settles FV/1 with 100 and gives its last 20 to FV/2, which keeps 50 - 20 = 30. That
// makes two steps, and the correction itself ends at zero because its side is written too.
TEST_F(Compensation, CorrectionPaysInvoicesOnTheDatabase) {
    row({.numfak = "FV/1", .invoiced = d(1, 5), .value = "100"});
    row({.numfak = "FV/2", .invoiced = d(1, 10), .value = "50"});
    row({.numfak = "KOR/1", .invoiced = d(1, 20), .value = "-120", .fano = 2, .correctionOf = "FV/1"});
    EXPECT_EQ(receivables::contractor::CompensateCorrections(zapis(), 12, QString::number(year())), 2);
    // A failed step would be told to the user through a message, so an empty list shows that both
    // steps went through without complaint.
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rests(), (QStringList{"FV/1|0.00", "FV/2|30.00", "KOR/1|0.00"}));
    // The invoice's payment names the correction and its date.
    EXPECT_EQ(read(QStringLiteral("SELECT TRIM(DOW_ZAPL), DATA_ZAPL FROM ZAPLATY WHERE NUMFAK='FV/2' AND "
                                  "ZAPLATA<>0")),
              (QStringList{QStringLiteral("KOR/1|") + d(1, 20).toString(QStringLiteral("dd.MM"))}));
}

// Two runs on one database. The first has an invoice but no credit and must leave ZAPLATY at its
// single row. The second adds a credit of 200 against 100 + 50, so both invoices reach zero and
// KOR/9 keeps -50.00 for later.
TEST_F(Compensation, NothingWrittenWithoutCreditAndARestKeptByALargeCorrection) {
    row({.numfak = "FV/1", .invoiced = d(1, 5), .value = "100"});
    EXPECT_EQ(receivables::contractor::CompensateCorrections(zapis(), 12, QString::number(year())), 0);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), (QStringList{"1"}));

    row({.numfak = "FV/2", .invoiced = d(1, 10), .value = "50"});
    row({.numfak = "KOR/9", .invoiced = d(1, 20), .value = "-200", .fano = 2});
    EXPECT_EQ(receivables::contractor::CompensateCorrections(zapis(), 12, QString::number(year())), 2);
    EXPECT_EQ(rests(), (QStringList{"FV/1|0.00", "FV/2|0.00", "KOR/9|-50.00"}));
}

// The first step pays FV/1 with 100 and stays, although the second fails. Each step therefore
// stands by itself: KOR/1 is left at -120 + 100 = -20, and FV/2 still owes all of its 50, with no
// half-written pair.
TEST_F(Compensation, FailingStepIsReportedAndEndsTheSetOff) {
    row({.numfak = "FV/1", .invoiced = d(1, 5), .value = "100"});
    row({.numfak = "FV/2", .invoiced = d(1, 10), .value = "50"});
    row({.numfak = "KOR/1", .invoiced = d(1, 20), .value = "-120", .fano = 2});
    // The second step's payment is refused by the database.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_ODMOWA 'odmowa testowa'"));
    // The refusal covers both updates and inserts, so it works whether the payment is written into
    // an existing row or as a new one. Both triggers are created after the test's own rows and
    // fire only on a payment for FV/2, which lets the step for FV/1 pass.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_ODMOWA FOR ZAPLATY BEFORE UPDATE AS BEGIN "
                        "IF (NEW.NUMFAK = 'FV/2' AND NEW.ZAPLATA <> 0) THEN EXCEPTION E_TEST_ODMOWA; END"));
    // Position 99 places this trigger after insert triggers with lower positions, so it checks the
    // values as they leave them.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_ODMOWA2 FOR ZAPLATY BEFORE INSERT POSITION 99 AS BEGIN "
                        "IF (NEW.NUMFAK = 'FV/2' AND NEW.ZAPLATA <> 0) THEN EXCEPTION E_TEST_ODMOWA; END"));
    // Only the completed step is counted; the refused one shows up as a message instead.
    EXPECT_EQ(receivables::contractor::CompensateCorrections(zapis(), 12, QString::number(year())), 1);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("odmowa testowa")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(rests(), (QStringList{"FV/1|0.00", "FV/2|50.00", "KOR/1|-20.00"}));
}

} // namespace
} // namespace paymentstest
