// Payments recorded on settlement items and the automatic pairing of a
// contractor's invoices with its payment items, on rows of the template's
// year Y.
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

class SettlementPayments : public TradeTest {
protected:
    // Returns the date with its quotes, ready to paste into SQL: day(3, 5) in 2024 gives
    // '2024-03-05'.
    QString day(int month, int d) const {
        return QStringLiteral("'%1-%2-%3'")
            .arg(year())
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(d, 2, 10, QLatin1Char('0'));
    }
    // An item row: package, number, its correction's number, date, value, paid, FANO.
    void item(int package, const QString& number, const QString& date, const QString& value,
              const QString& paid, int fano, const QString& correctionOf = {}) {
        // The markers are filled in stages, since arg() takes the lowest number left: the package
        // goes to %1, the six strings to %2 to %7, FANO to %8. Date, value and paid are pasted
        // without quotes, so the date must bring its own. KLUCZ goes in as 0, yet settlement()
        // sorts by it and the expected lists name the items in the order they were inserted.
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KLUCZ, NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, NUMPOFAK, "
                 "DATA_FAKTURY, DATA_DWP, WARTOSC, ZAPLATA, FANO, FV, KOMPUTER, DATA_ZAPL, DOW_ZAPL) "
                 "VALUES (0, %1, '%2.03', 1, 100, 2, '%3', '%4', %5, %5, %6, %7, %8, 1, 1, '30.12.1899', '')")
                 .arg(package)
                 .arg(year(), number, correctionOf, date, value, paid)
                 .arg(fano));
    }
    // args is the whole parenthesised list: package, amount, invoice number, invoice date,
    // contractor, then payment document and payment date. The last two can be left out, as the
    // pairing call does.
    void call(const QString& args) {
        exec(QStringLiteral("EXECUTE PROCEDURE PWM_DOPISZ_ZAPLATY") + year() + u' ' + args);
    }
    // Every row: number | value | paid | payment document | payment date | marker.
    QStringList settlement() {
        // In SQL a null operand makes the whole concatenation null, hence the COALESCE on the two
        // payment columns. Only the day of the payment date is shown, so a row still holding
        // 30.12.1899 reads 30.
        return rows(QStringLiteral("SELECT TRIM(NUMFAK) || '|' || CAST(WARTOSC AS NUMERIC(15,2)) || '|' || "
                                   "CAST(ZAPLATA AS NUMERIC(15,2)) "
                                   "|| '|' || COALESCE(TRIM(DOW_ZAPL), '') || '|' || "
                                   "COALESCE(CAST(EXTRACT(DAY FROM DATA_ZAPL) AS VARCHAR(2)), '') || '|' || "
                                   "KOMPUTER FROM ZAPLATY ORDER BY KLUCZ"));
    }
};

TEST_F(SettlementPayments, PaymentsCounterRowsItemsAndPairing) {
    const QString m1 = day(3, 1), m5 = day(3, 5), m10 = day(3, 10), m15 = day(3, 15);
    // Package 0, amount 0 and an empty number name no invoice; given these, the procedure pairs
    // whatever contractor 100 has open.
    const QString pairing = QStringLiteral("(0, 0, '', '30.12.1899', 100)");
    struct Case {
        const char* what;
        std::function<void()> setUp;
        QStringList calls;
        QStringList expected;
    };
    // In the first case 40 goes into FV/1's own row because nothing was paid on it yet, and 60
    // gets a row with value 0, so the invoice's 100 is counted once while both payments add up.
    // The marker tells the rows apart: 1 for the items themselves, 553 and 554 for a further
    // payment and a counter-row, 551 and 552 when the invoice was given by number.
    const Case cases[] = {
        {"a first payment in the invoice's row, a second as a row of its own",
         [&] { item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0); },
         {QStringLiteral("(11, 40, '', '30.12.1899', 100, 'KP/1', ") + m5 + u')',
          QStringLiteral("(11, 60, '', '30.12.1899', 100, 'KP/2', ") + m10 + u')'},
         {QStringLiteral("FV/1|100.00|40.00|KP/1|5|1"), QStringLiteral("FV/1|0.00|60.00|KP/2|10|553")}},
        {"the paying item gets a counter-row for each payment",
         [&] {
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0);
             // FANO 5 makes this a payment item, against 0 for the invoices. Its own row keeps the
             // full 100; the counter-rows of -40 and -60 bring what is left on it to 0.
             item(21, QStringLiteral("KP/1"), m5, QStringLiteral("0"), QStringLiteral("100"), 5);
         },
         {QStringLiteral("(11, 40, '', '30.12.1899', 100, 'KP/1', ") + m5 + u')',
          QStringLiteral("(11, 60, '', '30.12.1899', 100, 'KP/1', ") + m5 + u')'},
         {QStringLiteral("FV/1|100.00|40.00|KP/1|5|1"), QStringLiteral("KP/1|0.00|100.00||30|1"),
          QStringLiteral("KP/1|0.00|-40.00|(K)|5|554"), QStringLiteral("FV/1|0.00|60.00|KP/1|5|553"),
          QStringLiteral("KP/1|0.00|-60.00|(K)|5|554")}},
        {"an invoice addressed by its number",
         [&] {
             // With package 0 the number and the date have to find FV/1. After 30 and 20 it still
             // has 50 open, and the same 50 is left on KP/1.
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0);
             item(21, QStringLiteral("KP/1"), m5, QStringLiteral("0"), QStringLiteral("100"), 5);
         },
         {QStringLiteral("(0, 30, 'FV/1', ") + m1 + QStringLiteral(", 100, 'KP/1', ") + m5 + u')',
          QStringLiteral("(0, 20, 'FV/1', ") + m1 + QStringLiteral(", 100, 'KP/1', ") + m5 + u')'},
         {QStringLiteral("FV/1|100.00|30.00|KP/1|5|1"), QStringLiteral("KP/1|0.00|100.00||30|1"),
          QStringLiteral("KP/1|0.00|-30.00|(K)|5|552"), QStringLiteral("FV/1|0.00|20.00|KP/1|5|551"),
          QStringLiteral("KP/1|0.00|-20.00|(K)|5|552")}},
        {"a number without an invoice becomes a payment item",
         [&] { item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0); },
         {QStringLiteral("(0, 30, 'FV/9', ") + m1 + QStringLiteral(", 100, 'KP/7', ") + m5 + u')'},
         {QStringLiteral("FV/1|100.00|0.00||30|1"), QStringLiteral("KP/7|0.00|30.00|KP/7|5|556")}},
        {"pairing pays the oldest invoice first until the payment is used up",
         [&] {
             // FV/1 of 1 March takes 100 of the 120; the remaining 20 go to FV/2, which stays 30
             // short. The payment date written is KP/1's own, the 15th, and each step leaves its
             // counter-row, -100 and -20.
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0);
             item(12, QStringLiteral("FV/2"), m10, QStringLiteral("50"), QStringLiteral("0"), 0);
             item(21, QStringLiteral("KP/1"), m15, QStringLiteral("0"), QStringLiteral("120"), 5);
         },
         {pairing},
         {QStringLiteral("FV/1|100.00|100.00|KP/1|15|1"), QStringLiteral("FV/2|50.00|20.00|KP/1|15|1"),
          QStringLiteral("KP/1|0.00|120.00||30|1"), QStringLiteral("KP/1|0.00|-100.00|(K)|15|554"),
          QStringLiteral("KP/1|0.00|-20.00|(K)|15|554")}},
        {"pairing without a payment item writes nothing",
         [&] { item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0); },
         {pairing},
         {QStringLiteral("FV/1|100.00|0.00||30|1")}},
        {"pairing without an open invoice writes nothing",
         [&] {
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("100"), 0);
             item(21, QStringLiteral("KP/1"), m15, QStringLiteral("0"), QStringLiteral("120"), 5);
         },
         {pairing},
         {QStringLiteral("FV/1|100.00|100.00||30|1"), QStringLiteral("KP/1|0.00|120.00||30|1")}},
        {"pairing passes over an older credit",
         [&] {
             // This is the oldest row, but its open amount is -10, so the 30 go to the next one,
             // FV/1.
             item(10, QStringLiteral("KOR/1"), day(2, 20), QStringLiteral("-10"), QStringLiteral("0"), 0);
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("0"), 0);
             item(21, QStringLiteral("KP/1"), m15, QStringLiteral("0"), QStringLiteral("30"), 5);
         },
         {pairing},
         {QStringLiteral("KOR/1|-10.00|0.00||30|1"), QStringLiteral("FV/1|100.00|30.00|KP/1|15|1"),
          QStringLiteral("KP/1|0.00|30.00||30|1"), QStringLiteral("KP/1|0.00|-30.00|(K)|15|554")}},
        // The invoice row carries the number of the invoice it corrects: its
        // further payment rows fall into another group, the invoice's open
        // amount stays, and the pairing stops instead of paying it again.
        {"pairing stops when a step leaves the invoice open",
         [&] {
             // Of the 100, 90 are open. They land in a separate row because FV/1 already has a
             // payment, and 410 of KP/1's 500 stay unspent.
             item(11, QStringLiteral("FV/1"), m1, QStringLiteral("100"), QStringLiteral("10"), 0,
                  QStringLiteral("FV/0"));
             item(21, QStringLiteral("KP/1"), m15, QStringLiteral("0"), QStringLiteral("500"), 5);
         },
         {pairing},
         {QStringLiteral("FV/1|100.00|10.00||30|1"), QStringLiteral("KP/1|0.00|500.00||30|1"),
          QStringLiteral("FV/1|0.00|90.00|KP/1|15|553"), QStringLiteral("KP/1|0.00|-90.00|(K)|15|554")}},
    };
    for (const Case& c : cases) {
        // The cases share contractor 100 and the same numbers, so rows left by one would be paired
        // in the next.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        c.setUp();
        for (const QString& args : c.calls)
            call(args);
        EXPECT_EQ(settlement(), c.expected) << c.what;
    }

    // The output is never filled: it keeps its domain's default.
    EXPECT_EQ(rows(QStringLiteral(
                       "EXECUTE BLOCK RETURNS (K INTEGER) AS BEGIN EXECUTE PROCEDURE PWM_DOPISZ_ZAPLATY") +
                   year() +
                   QStringLiteral(" (11, 5, '', '30.12.1899', 100) RETURNING_VALUES :K; SUSPEND; END")),
              QStringList{QStringLiteral("0")});
}

TEST_F(SettlementPayments, PaymentItemTakesItsPeriodFromThePaymentDate) {
    call(QStringLiteral("(0, 30, 'FV/9', ") + day(3, 1) + QStringLiteral(", 100, 'KP/7', ") + day(3, 5) +
         u')');
    // There is no invoice FV/9, so the one row found is the payment item itself. Its DATA_FAKTURY
    // is 5 March, the payment date, not the 1 March given for the invoice.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC, REJ, KOD, KOD2, ROBR, FANO, FV, JAKPLACI, NR_KASY, DATA_FAKTURY, "
                            "TERM_ZAPL FROM ZAPLATY")),
        QStringList{year() + QStringLiteral(".03|7|100|0|2|5|0|1|0|05.03.") + year() +
                    QStringLiteral("|30.12.1899")});
}

} // namespace
