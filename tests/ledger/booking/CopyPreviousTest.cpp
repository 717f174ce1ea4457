// "Skopiuj PK z poprzedniego m-ca": the orders of the previous month and the
// lines of the chosen one copied into the order being typed.
#include "core/globals/Globals.h"
#include "tests/ledger/LedgerFixture.h"

#include <tuple>

namespace ledgertest {
namespace {

// Seeds May with one order, PK/5 in register 7, as a debit and a credit line of 25.00 each, plus
// two rows that must not be taken for part of it. June is then made the active month, so May
// becomes the previous one.
class CopyPrevious : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // Amounts are held in cents and divided by 100.0 for the SQL text, so 2500 is stored as
        // 25.00. The zero on the other side keeps each line one-sided.
        for (const auto& [account, wn, ma] :
             std::vector<std::tuple<const char*, int, int>>{{"100", 2500, 0}, {"200", 0, 2500}}) {
            // KOD is 9 here so that the 0 expected in the copy shows the code was reset, not that
            // it was empty from the start.
            exec(QStringLiteral(
                     "INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, "
                     "NR_DOWODU, DATA, TRESC, NUMFAK, KOD, RO_KO) VALUES (0, '%2', 7, 1, '%3', %4, %5, "
                     "'1', 'PK/5', '%1-05-20', 'czynsz', 'F/1', 9, 'K1')")
                     .arg(year(), period(5), QString::fromLatin1(account))
                     .arg(wn / 100.0)
                     .arg(ma / 100.0));
        }
        // A line of another register and one that counts nowhere stay out.
        exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, TYP_FK, NR_DOWODU, DATA) "
                            "VALUES (0, '%2', 8, '100', 1, '1', 'PK/5', '%1-05-20')")
                 .arg(year(), period(5)));
        exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, TYP_FK, NR_DOWODU, DATA) "
                            "VALUES (0, '%2', 7, '100', 1, '0', 'PK/5', '%1-05-20')")
                 .arg(year(), period(5)));
        core::g().ActiveMonth = QStringLiteral("06") + year();
    }
};

TEST_F(CopyPrevious, AMayOrderCopiedIntoJune) {
    const std::vector<ledger::PreviousOrder> orders = ledger::PreviousMonthOrders(dm(), 7);
    // The four seeded rows share the number PK/5, yet must give one order. If one of the extra
    // rows were counted, the debit would be 26.00 and not 25.00.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].number, QStringLiteral("PK/5"));
    EXPECT_EQ(orders[0].debit, zl(2500));
    EXPECT_EQ(orders[0].credit, zl(2500));

    const QDate june3(year().toInt(), 6, 3);
    struct Case {
        int method;
        QString number;
    };
    // With MetodaNrPK at 0 the copied lines carry the number passed in, PK/6; at 1 the same call
    // must leave the number empty.
    for (const Case& c : {Case{0, QStringLiteral("PK/6")}, Case{1, QString()}}) {
        SCOPED_TRACE(c.method);
        setGlobal(QStringLiteral("MetodaNrPK"), c.method);
        ledger::TWorkLines w;
        // The order being typed starts with a single blank line, so a copy that merely appended
        // would end with three lines.
        w.append(ledger::TWorkLines::blankLine(QDateTime(june3, QTime(8, 0))));
        ledger::CopyPreviousOrder(dm(), 7, QStringLiteral("PK/5"), QStringLiteral("PK/6"), june3, w);
        ASSERT_EQ(w.size(), 2); // the blank line is gone
        for (int i = 0; i < w.size(); ++i) {
            const ledger::WorkLine& l = w.at(i);
            EXPECT_EQ(l.DATA, june3);
            EXPECT_EQ(l.DATA_FAKTURY, june3);
            EXPECT_EQ(l.DATA_WPLYWU, june3);
            EXPECT_EQ(l.KOD, 0);
            EXPECT_EQ(l.KOD2, 0);
            EXPECT_EQ(l.NR_DOWODU, c.number);
            EXPECT_EQ(l.TRESC, QStringLiteral("czynsz"));
            EXPECT_EQ(l.NUMFAK, QStringLiteral("F/1"));
            EXPECT_EQ(l.RO_KO, QStringLiteral("K1"));
        }
        EXPECT_EQ(w.at(0).KONTO, QStringLiteral("100"));
        EXPECT_EQ(w.at(0).KWOTA_WN, zl(2500));
        EXPECT_EQ(w.at(1).KONTO, QStringLiteral("200"));
        EXPECT_EQ(w.at(1).KWOTA_MA, zl(2500));
    }
}

} // namespace
} // namespace ledgertest
