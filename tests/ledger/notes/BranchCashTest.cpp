// The take-over of a branch's cash lines: one set of lines and payments
// however often it runs, which rows are booked as payments and against which
// settlement row, the rows of other months and registers, the compensation
// rows that share the mark, a refused line and a closed month.
#include "base/types/Win1250.h"
#include "core/helpers/Periods.h"
#include "ledger/notes/BranchTakeOver.h"
#include "tests/ledger/notes/BranchTakeOverFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// The tests use this register number as the NR_PK of the rows and as the register of the entry; it
// comes back as NR_KASY and as the prefix of the payment document, so KP/1 is expected as 31-KP/1.
constexpr int kCash = 31;

// The defaults describe a row that is booked as a payment: 100.00 credited to 201-12 for
// contractor 12, mark 0, on 10 May in register 31. A test changes just the field it is about. Some
// rows are filled by position and others by designated names, so reordering the members would
// break both.
struct CashRow {
    QByteArray account = "201-12";
    QByteArray wn = "0", ma = "100.00";
    QByteArray invoice = "FV/1";
    int kod = 12;
    int robr = 2;
    int wsk = 0;
    int month = 5, dayOfMonth = 10;
    int nrPk = kCash;
    QByteArray document = "KP/1";
    int lp = 1;
};

// The order of the columns has to match the values in cashRow, because a row is handed to the
// writer as a bare list without names. A column added here needs its value at the same place
// there.
BranchFields cashFields() {
    return {{"NR_PK", 'N', 3, 0},     {"DATA", 'D', 8, 0},       {"LP", 'N', 5, 0},
            {"KONTO", 'C', 20, 0},    {"KWOTA_WN", 'N', 12, 2},  {"KWOTA_MA", 'N', 12, 2},
            {"TYP_FK", 'N', 2, 0},    {"NR_DOWODU", 'C', 20, 0}, {"NUMFAK", 'C', 20, 0},
            {"NUMPOFAK", 'C', 20, 0}, {"NRDOK", 'C', 20, 0},     {"DATAF", 'D', 8, 0},
            {"DATA_ZAPL", 'D', 8, 0}, {"TERMZAPLA", 'D', 8, 0},  {"DATA_WPISU", 'D', 8, 0},
            {"TRESC", 'C', 40, 0},    {"KOD", 'N', 6, 0},        {"OPERATOR", 'C', 12, 0},
            {"WSK", 'N', 2, 0},       {"ROBR", 'N', 2, 0},       {"SYMBOL_DOK", 'C', 5, 0},
            {"REJ", 'N', 3, 0},       {"KOMPUTER", 'N', 4, 0}};
}

// Gives the 23 values in the order of cashFields. REJ holds 31 even when nrPk is changed, so a row
// of another cash register differs by NR_PK alone. The KOMPUTER of 3 lets the tests tell a value
// taken from the file from the 666 expected in the copied lines.
std::vector<QByteArray> cashRow(const CashRow& c) {
    return {QByteArray::number(c.nrPk),
            dbfDate(c.month, c.dayOfMonth),
            QByteArray::number(c.lp),
            c.account,
            c.wn,
            c.ma,
            "1",
            c.document,
            c.invoice,
            "P/1",
            "NRD/1",
            dbfDate(c.month, 1),
            dbfDate(c.month, c.dayOfMonth),
            dbfDate(c.month, 20),
            dbfDate(c.month, c.dayOfMonth),
            core::encodeWin1250(QStringLiteral("Wpłata")),
            QByteArray::number(c.kod),
            "KASJER",
            QByteArray::number(c.wsk),
            QByteArray::number(c.robr),
            "KP",
            QByteArray::number(kCash),
            "3"};
}

class BranchCash : public BranchTest {
protected:
    QString file(const std::vector<CashRow>& rows) {
        BranchRows out;
        for (const CashRow& r : rows)
            out.push_back(cashRow(r));
        // The name is the same on each call, so a test that loops over cases writes its next file
        // to the path of the last one.
        return writeFile(QStringLiteral("KASA05"), cashFields(), out);
    }
    bool run(const QString& stored) { return takeOver(ledger::notes::kBranchCash, kCash, stored); }
    // Settlement rows with nothing paid are filtered out, so an invoice added by addSettlement
    // shows up here once a payment lands on it. A negative ZAPLATA still counts, and the KLUCZ
    // order puts an older invoice row before a copy made from it.
    QStringList payments() {
        return rows(
            QStringLiteral("SELECT KOD, ROBR, NUMFAK, WARTOSC, ZAPLATA, DOW_ZAPL, NR_KASY, KOMP_ZAPL, "
                           "KONTO, FANO, KOMPUTER FROM ZAPLATY WHERE ZAPLATA <> 0 ORDER BY KLUCZ"));
    }
};

// The unpaid FV/1 row takes the payment in place, and after the second run it must still read
// 100.00 paid, on one row. The FV/9 row carries the same KOMPUTER 666 and NR_KASY 31 as the
// take-over's own rows, and it has to survive both runs unchanged.
TEST_F(BranchCash, TwoTakeOversLeaveOneSetOfLinesAndPayments) {
    addSettlement(12, 2, QStringLiteral("FV/1"), day(5, 10), 10000);
    // A compensation row of the settlement run shares the mark.
    exec(QStringLiteral(
             "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, DATA_ZAPL, DOW_ZAPL, "
             "NR_KASY, KOMPUTER) VALUES (12, 2, 'FV/9', '%1', 0, -5, '%1', 'KOMPENSATA', %2, 666)")
             .arg(day(5, 12).toString(Qt::ISODate))
             .arg(kCash));
    // The empty braces give the default payment row with LP 1. The second row is a debit of 100-1,
    // which is copied as a line but books no payment. The last two would qualify but for their
    // month or their NR_PK.
    const QString stored = file({
        {},
        {"100-1", "100.00", "0", "FV/1", 12, 2, 0, 5, 10, kCash, "KP/1", 2},
        {"201-12", "0", "70.00", "FV/7", 12, 2, 0, 4, 30},     // April
        {"201-12", "0", "80.00", "FV/8", 12, 2, 0, 5, 11, 32}, // another cash register
    });
    ASSERT_TRUE(run(stored));
    // The same stored file is read through a second entry, since takeOver saves a new one each
    // time.
    ASSERT_TRUE(run(stored));
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, "
                       "NUMPOFAK, NR_DOK, KOD, KOMPUTER, OPERATOR, WSK, ROBR, SYMBOL_DOK, RODZ_REK, "
                       "TRESC FROM FK_") +
                   year() + QStringLiteral(" ORDER BY LP_REJ")),
              (QStringList{period(5) + QStringLiteral("|31|1|201-12|0.00|100.00|1|KP/1|FV/1|P/1|NRD/1|12|666|"
                                                      "KASJER|0|2|KP|0|Wpłata"),
                           period(5) + QStringLiteral("|31|2|100-1|100.00|0.00|1|KP/1|FV/1|P/1|NRD/1|12|666|"
                                                      "KASJER|0|2|KP|0|Wpłata")}));
    EXPECT_EQ(payments(), (QStringList{"12|2|FV/1|100.00|100.00|31-KP/1|31|666|201-12|0|0",
                                       "12|2|FV/9|0.00|-5.00|KOMPENSATA|31|0||0|666"}));
    // The month's balances follow the lines.
    EXPECT_EQ(balance(QStringLiteral("201-12"), period(5)), (std::vector<qint64>{0, 0, 0, 10000}));
}

TEST_F(BranchCash, WhichRowsArePaidAndOnWhichSettlementRow) {
    struct Case {
        const char* name;
        CashRow row;
        std::function<void()> before;
        QStringList payments;
    };
    // The inner lambda captures by value because it runs later, from the case loop, when the
    // parameters of the outer one are gone. Counting back from 10 May, 40 days give 31 March,
    // which is still matched, and 60 days give 11 March, which is not.
    const auto invoiceOn = [this](int daysBefore, qint64 paid = 0) {
        return [=, this] {
            addSettlement(12, 2, QStringLiteral("FV/1"), day(5, 10).addDays(-daysBefore), 10000, paid);
        };
    };
    const auto none = [] {};
    // The expected strings follow the column order of payments(). A payment put on an unpaid
    // invoice keeps that row's value of 100.00 and its account. A copy of a paid invoice has value
    // 0.00 but keeps the account. With no invoice to match, the new row has value 0.00, no
    // account, KOMPUTER 3, and FANO 5 for PP/4 and *4 or 6 for FV/1.
    const Case cases[] = {
        {"another account", {"202-5"}, invoiceOn(0), {}},
        {"no contractor", {.kod = 0}, invoiceOn(0), {}},
        {"a mark other than 0 or 3", {.wsk = 1}, invoiceOn(0), {}},
        {"mark 3 pays", {.wsk = 3}, invoiceOn(0), {"12|2|FV/1|100.00|100.00|31-KP/1|31|666|201-12|0|0"}},
        {"an unpaid row receives the payment",
         {},
         invoiceOn(0),
         {"12|2|FV/1|100.00|100.00|31-KP/1|31|666|201-12|0|0"}},
        {"a paid invoice gets a copy with the payment",
         {},
         invoiceOn(0, 10000),
         {"12|2|FV/1|100.00|100.00||0|0|201-12|0|0", "12|2|FV/1|0.00|100.00|31-KP/1|31|666|201-12|0|0"}},
        {"an invoice 40 days before is found",
         {},
         invoiceOn(40),
         {"12|2|FV/1|100.00|100.00|31-KP/1|31|666|201-12|0|0"}},
        {"60 days before it is not", {}, invoiceOn(60), {"12|2|FV/1|0.00|100.00|31-KP/1|31|666||6|3"}},
        {"an advance", {.invoice = "PP/4"}, none, {"12|2|PP/4|0.00|100.00|31-KP/1|31|666||5|3"}},
        {"a starred number", {.invoice = "*4"}, none, {"12|2|*4|0.00|100.00|31-KP/1|31|666||5|3"}},
        {"a purchase paid out",
         {.wn = "50.00", .ma = "0", .robr = 1},
         none,
         {"12|1|FV/1|0.00|50.00|31-KP/1|31|666||6|3"}},
        {"a booked payment is not booked again",
         {},
         [this] {
             // The row found has the opposite sign and another document, yet it stops the payment
             // from being booked. It shares the contractor, ROBR, invoice, day, cash register and
             // size of the amount with the file's row.
             exec(QStringLiteral(
                      "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, WARTOSC, ZAPLATA, DATA_ZAPL, NR_KASY, "
                      "DOW_ZAPL) VALUES (12, 2, 'FV/1', 0, -100, '%1', 31, 'X')")
                      .arg(day(5, 10).toString(Qt::ISODate)));
         },
         {"12|2|FV/1|0.00|-100.00|X|31|0||0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        // The settlement row has to be added after the DELETE and before the run, which looks for
        // it.
        c.before();
        ASSERT_TRUE(run(file({c.row})));
        EXPECT_EQ(payments(), c.payments);
        // The line is copied whether or not it counts as a payment. FK_ is not emptied between the
        // cases, so the count of 1 also shows that each run replaces the line left by the previous
        // one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 1);
    }
}

TEST_F(BranchCash, ARefusedLineOrAClosedMonthLeavesEverythingAsItWas) {
    addSettlement(12, 2, QStringLiteral("FV/1"), day(5, 10), 10000);
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_FK 'line refused'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_FK FOR FK_") + year() +
         QStringLiteral(" BEFORE INSERT AS BEGIN IF (NEW.KONTO = '999') THEN EXCEPTION E_TEST_FK; END"));
    // The good row stands first and the one the trigger refuses second, so the zero counts below
    // show that work done before the failure is undone too.
    const QString stored = file({{}, {.account = "999", .lp = 2}});
    EXPECT_FALSE(run(stored));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().constFirst().endsWith(QStringLiteral("\n konto:999")))
        << ui().messages().constFirst().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    // The invoice was added with nothing paid, so an empty list means the payment of the first row
    // did not stay on it.
    EXPECT_EQ(payments(), QStringList{});

    ui().clear();
    closeMonth();
    // This row uses account 201-12 and so does not set off the trigger, which is still in place;
    // the refusal comes from the closed month.
    EXPECT_FALSE(run(file({{}})));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    EXPECT_EQ(payments(), QStringList{});
}

} // namespace
} // namespace ledgertest
