// Cost and VAT corrections of purchase invoices left unpaid past their
// deadline, computed month after month as the analysis window does.

#include "tests/support/vatreg/VatRegFixture.h"

namespace testsupport {
namespace {

// Runs the stored procedures that correct the costs and VAT of unpaid purchase invoices and
// compares the rows they write with expected text. A test writes a document with invoice(), adds
// settlement() and payment() rows where the case needs them, calls costs() or vat() for one month
// or for several in ascending order, and then reads the result tables through columns(). The
// settlement rows belong to an invoice by repeating its contractor, number and date, so these must
// stay equal across the helpers. Expected dates and periods are built from the fixture's year, not
// written as constants.
class UnpaidCorrectionsTest : public VatRegTest {
protected:
    static constexpr int kRegister = 40;
    void SetUp() override {
        VatRegTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so without this check the
        // insert below would still run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("NAZWA"), "DOSTAWCA"}});
    }
    // A January purchase invoice of contractor 7.
    void invoice(int package, const QString& numfak, const QDate& term, const char* gross, const char* net,
                 Columns extra = {}) {
        // The defaults are appended to the caller's columns without looking for duplicates. extra
        // may therefore add a column, such as DATA_WPLYWU, but must not name one that is set here.
        extra.insert(extra.end(), {{QStringLiteral("REJ"), kRegister},
                                   {QStringLiteral("ROKMC"), period(1)},
                                   {QStringLiteral("KOD"), 7},
                                   {QStringLiteral("ROBR"), 1},
                                   {QStringLiteral("NUMFAK"), numfak},
                                   {QStringLiteral("DATA_FAKTURY"), d(1, 10)},
                                   {QStringLiteral("TERM_ZAPL"), term},
                                   {QStringLiteral("WARTOSC"), dec(gross)},
                                   {QStringLiteral("NETTO"), dec(net)},
                                   {QStringLiteral("RF"), 0},
                                   {QStringLiteral("ANUL"), 0}});
        registerRow(QStringLiteral("REJZAK"), package, extra);
    }
    // The invoice's settlement row, and a payment of it.
    void settlement(const QString& numfak, const QDate& term, const char* gross) {
        // The amount owed goes before the amount paid; payment() fills them the other way round.
        // The leading 7 and 1, the number and 10 January repeat KOD, ROBR, NUMFAK and DATA_FAKTURY
        // of invoice().
        item(7, 1, numfak, d(1, 10), gross, "0",
             {{QStringLiteral("ROKMC"), period(1)}, {QStringLiteral("TERM_ZAPL"), term}});
    }
    void payment(const QString& numfak, const QDate& date, const char* amount) {
        // period() receives only the month, so the payment date has to lie in the fixture's year.
        item(7, 1, numfak, d(1, 10), "0", amount,
             {{QStringLiteral("ROKMC"), period(date.month())}, {QStringLiteral("DATA_ZAPL"), date}});
    }
    Columns monthParams(int month) {
        const QDate bom = d(month, 1);
        // E is the last day of the month, reached by going to the first of the next month and one
        // day back, which gives 28 or 29 February without a special case.
        return {{QStringLiteral("R"), kRegister},
                {QStringLiteral("P"), period(month)},
                {QStringLiteral("P1"), "2013.01"},
                {QStringLiteral("E"), bom.addMonths(1).addDays(-1)},
                {QStringLiteral("B"), bom}};
    }
    // The window deletes the month's rows, then runs the procedure for the register.
    void costs(int month) {
        // Only rows of the month being run are deleted, so a month can be repeated without
        // doubling its rows while those of earlier months stay.
        call(QStringLiteral("DELETE FROM RFZAKU_KK WHERE ROKMC_OBL = :P"),
             {{QStringLiteral("P"), period(month)}});
        call(QStringLiteral("DELETE FROM RFZAKU_KKM WHERE ROKMC_OBL = :P"),
             {{QStringLiteral("P"), period(month)}});
        call(QStringLiteral("EXECUTE PROCEDURE %1(:R, :P, :P1, :E, :B, 90)").arg(yearly("P_AFZ_KK")),
             monthParams(month));
    }
    // Follows the same delete-then-run order as costs(), but on one table, whose month column is
    // ROKMC, and with a procedure whose name carries no year.
    void vat(int month) {
        call(QStringLiteral("DELETE FROM RFZAKU_KVAT WHERE ROKMC = :P"),
             {{QStringLiteral("P"), period(month)}});
        call(QStringLiteral("EXECUTE PROCEDURE P_AFZ_KVAT(:R, :P, :P1, :E, :B, 90)"), monthParams(month));
    }
    QString y(QString text) const { return text.replace(QStringLiteral("YYYY"), QString::number(year())); }
    // The list is taken by value, so replacing in place changes only this copy and the caller's
    // expected rows stay as written.
    QStringList y(QStringList list) const {
        return list.replaceInStrings(QStringLiteral("YYYY"), QString::number(year()));
    }
    static QString iso(const QDate& date) { return date.toString(Qt::ISODate); }
};

TEST_F(UnpaidCorrectionsTest, CostCorrectionMonthByMonthUntilPaid) {
    // Due in 14 days: deadline the due date + 31 days (24 February).
    invoice(801, QStringLiteral("FZ 10"), d(1, 24), "1230.00", "1000.00");
    settlement(QStringLiteral("FZ 10"), d(1, 24), "1230.00");
    payment(QStringLiteral("FZ 10"), d(4, 10), "1230.00");
    // Due in 61 days: deadline the receipt date + 91 days (21 April).
    invoice(802, QStringLiteral("FZ 11"), d(3, 12), "123.00", "100.00",
            {{QStringLiteral("DATA_WPLYWU"), d(1, 20)}});
    // January yields no row because neither deadline has passed by its end; invoice 801 starts in
    // February and 802 in April.
    for (int month = 1; month <= 5; ++month)
        costs(month);
    // Counted in the fixture's year: in a leap year the second deadline is 20 April.
    const QString first = iso(d(1, 24).addDays(31)), second = iso(d(1, 20).addDays(91));
    // WART_KORPM repeats the WART_KOR of the month before, and WART_KORFK is what is new in the
    // month. For 801 that is -1000.00 in February, 0.00 in March while nothing changes, and
    // 1000.00 in April when 1230.00 is paid, which adds up to zero; May has no row for it. Invoice
    // 802 has no settlement row and is still corrected here, unlike in the VAT test.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM RFZAKU_KK"),
                      {"ROKMC_OBL", "NR_PACZKI", "DATA_POP", "ZAPL_MCA", "KW_KKMINUS", "KW_KKPLUS",
                       "WART_KOR", "WART_KORPM", "WART_KORFK"}),
              y(QStringList{"YYYY.02 801 " + first + " 0.00 -1000.00 0.00 -1000.00 0.00 -1000.00",
                            "YYYY.03 801 " + first + " 0.00 -1000.00 0.00 -1000.00 -1000.00 0.00",
                            "YYYY.04 801 " + first + " 1230.00 0.00 1000.00 1000.00 -1000.00 1000.00",
                            "YYYY.04 802 " + second + " 0.00 -100.00 0.00 -100.00 0.00 -100.00",
                            "YYYY.05 802 " + second + " 0.00 -100.00 0.00 -100.00 -100.00 0.00"}));
}

TEST_F(UnpaidCorrectionsTest, GoodsOfAnUnpaidInvoiceCorrectedByWhatWasSold) {
    // The net amount of 100.00 equals the goods line below, 10 pieces at 10.00, so the split into
    // sold and stocked goods can be checked against it.
    invoice(803, QStringLiteral("FZ 12"), d(1, 24), "123.00", "100.00");
    insert(yearly("MAGA"), {{QStringLiteral("NR_PACZKI"), 803},
                            {QStringLiteral("ROKMC"), period(1)},
                            {QStringLiteral("REJ"), kRegister},
                            {QStringLiteral("KOD"), 7},
                            {QStringLiteral("ASORT"), "A1"},
                            {QStringLiteral("MAGAZYN"), "M1"},
                            {QStringLiteral("ILOSC"), dec("10")},
                            {QStringLiteral("CENA"), dec("10.00")},
                            {QStringLiteral("WARTOSC"), dec("100.00")},
                            {QStringLiteral("WART_BRUTTO"), dec("123.00")}});
    // 3 of the 10 pieces are still in stock at the end of February.
    insert(yearly("KAMA"), {{QStringLiteral("ROKMC"), period(2)},
                            {QStringLiteral("TYPM"), 1},
                            {QStringLiteral("MAGAZYN"), "M1"},
                            {QStringLiteral("ASORT"), "A1"},
                            {QStringLiteral("SP"), dec("5")},
                            {QStringLiteral("PRZYCHODY"), dec("0")},
                            {QStringLiteral("ROZCHODY"), dec("2")}});
    costs(2);
    // With goods lines the correction covers only the 7 pieces sold, 7 * 10.00 = 70.00, instead of
    // the whole net amount, and KW_KKMINUS stays at zero.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM RFZAKU_KK"),
                      {"NR_PACZKI", "NR_PACZKIM", "KW_KKMINUS", "KW_KKPLUS", "WART_KOR", "WART_KORPM",
                       "WART_KORFK"}),
              QStringList{"803 803 0.00 0.00 -70.00 0.00 -70.00"});
    // The TYP 1 row holds the stock of 5 + 0 - 2 = 3 pieces. The TYP 2 row splits the 10 bought
    // pieces into 3 still in stock, worth 30.00, and 7 gone, worth 70.00, and names the invoice's
    // package in PACZKA_RZ.
    EXPECT_EQ(
        columns(QStringLiteral("SELECT * FROM RFZAKU_KKM"),
                {"TYP", "ASORT", "ILOSC", "ILOSC_ROZN", "WART_ROZN", "ILOSC_SM", "WART_SM", "WART_KOR",
                 "PACZKA_RZ"}),
        (QStringList{"1 A1 3.00 0.00 0.00 0.00 0.00 0.00 0", "2 A1 10.00 7.00 70.00 3.00 30.00 -70.00 803"}));
}

TEST_F(UnpaidCorrectionsTest, VatTakenBackAtTheDeadlineAndGivenBackWhenPaid) {
    // Deadline: the due date + 91 days, 25 April.
    invoice(901, QStringLiteral("FZ 20"), d(1, 24), "1230.00", "1000.00",
            {{QStringLiteral("PODATEK"), dec("230.00")},
             {QStringLiteral("WAR_23"), dec("1000.00")},
             {QStringLiteral("VAT_23"), dec("230.00")}});
    settlement(QStringLiteral("FZ 20"), d(1, 24), "1230.00");
    // The invoice is paid in two halves within one month, so the June row must add them up to
    // 1230.00.
    payment(QStringLiteral("FZ 20"), d(6, 5), "615.00");
    payment(QStringLiteral("FZ 20"), d(6, 20), "615.00");
    // Without any settlement row an invoice gets no correction.
    invoice(902, QStringLiteral("FZ 21"), d(1, 24), "1230.00", "1000.00",
            {{QStringLiteral("PODATEK"), dec("230.00")},
             {QStringLiteral("WAR_23"), dec("1000.00")},
             {QStringLiteral("VAT_23"), dec("230.00")}});
    // March lies before the deadline and May brings no change, so both run without leaving a row.
    // Unlike the cost correction, the VAT one is not repeated while the invoice stays unpaid.
    for (int month = 3; month <= 6; ++month)
        vat(month);
    const QString deadline = iso(d(1, 24).addDays(91)); // 24 April in a leap year
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM RFZAKU_KVAT"),
                      {"ROKMC", "NR_PACZKI", "DATA_POP", "ZAPLATA", "KVAT_MINUS", "KVAT_PLUS", "V23_MINUS",
                       "V23_PLUS"}),
              y(QStringList{"YYYY.04 901 " + deadline + " 0.00 -230.00 0.00 -230.00 0.00",
                            "YYYY.06 901 " + deadline + " 1230.00 0.00 230.00 0.00 230.00"}));
}

} // namespace
} // namespace testsupport
