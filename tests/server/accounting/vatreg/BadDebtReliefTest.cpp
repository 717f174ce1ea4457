// Bad-debt VAT relief: invoices reaching the day limit with the unpaid share
// of their register amounts, and the register rows giving back the paid share.

#include "tests/support/vatreg/VatRegFixture.h"

#include <algorithm>

namespace testsupport {
namespace {

// The tests enter invoices with invoice(), settle them with payment(), and compare what
// P_FAZLEDLUGI lists and P_FAZLEDLUGI_ZAPL writes. Own, relief and correction rows share the table
// REJZAK and are told apart by register number and by KOMPUTER: 0, 654 and 655.
class BadDebtReliefTest : public VatRegTest {
protected:
    static constexpr int kOwn = 41;    // the invoices' own purchase register
    static constexpr int kRelief = 50; // relief rows written by the window
    static constexpr int kBack = 51;   // corrections after payment
    // An invoice of contractor 9 dated 2 January, due 5 January, with its
    // settlement row and its own register row.
    void invoice(int package, const QString& numfak, Columns amounts) {
        // The amounts must include WARTOSC, since the entry found is used without a check. The
        // iterator points into amounts, so it has to be used before more columns are inserted
        // below.
        const auto gross =
            std::find_if(amounts.begin(), amounts.end(), [](const auto& c) { return c.first == u"WARTOSC"; });
        item(9, 1, numfak, d(1, 2), "0", "0",
             {{QStringLiteral("TERM_ZAPL"), d(1, 5)},
              {QStringLiteral("FV"), 1},
              {QStringLiteral("NR_PACZKI"), package}});
        // The settlement row is created with zero and gets the gross amount here, as an already
        // converted value. The update matches by invoice number alone, so invoice() must run
        // before any payment() for that number, or the payment rows would receive the gross amount
        // too.
        call(QStringLiteral("UPDATE ZAPLATY SET WARTOSC = :W WHERE NUMFAK = :N"),
             {{QStringLiteral("W"), gross->second}, {QStringLiteral("N"), numfak}});
        // The columns are added to the method's own copy of amounts, so the caller's list is
        // unchanged.
        amounts.insert(amounts.end(), {{QStringLiteral("REJ"), kOwn},
                                       {QStringLiteral("ROKMC"), period(1)},
                                       {QStringLiteral("KOD"), 9},
                                       {QStringLiteral("ROBR"), 1},
                                       {QStringLiteral("FV"), 1},
                                       {QStringLiteral("NUMFAK"), numfak},
                                       {QStringLiteral("DATA_FAKTURY"), d(1, 2)},
                                       {QStringLiteral("TERM_ZAPL"), d(1, 5)},
                                       {QStringLiteral("KOMPUTER"), 0}});
        registerRow(QStringLiteral("REJZAK"), package, amounts);
    }
    // A payment is a second settlement row with the same contractor, number, invoice date and due
    // date, but nothing charged. DATA_ZAPL decides which period it falls into.
    void payment(const QString& numfak, const QDate& date, const char* amount) {
        item(9, 1, numfak, d(1, 2), "0", amount,
             {{QStringLiteral("TERM_ZAPL"), d(1, 5)},
              {QStringLiteral("DATA_ZAPL"), date},
              {QStringLiteral("FV"), 1}});
    }
    // The relief row the window records for an invoice.
    void reliefRow(int package, const QString& numfak) {
        registerRow(QStringLiteral("REJZAK"), package,
                    {{QStringLiteral("REJ"), kRelief},
                     {QStringLiteral("ROKMC"), period(4)},
                     {QStringLiteral("KOD"), 9},
                     {QStringLiteral("NUMFAK"), numfak},
                     {QStringLiteral("DATA_FAKTURY"), d(1, 2)},
                     {QStringLiteral("WARTOSC"), dec("-1.00")},
                     {QStringLiteral("KOMPUTER"), 654}});
    }
    // Net and tax are given per rate and must add up to the totals by hand, as in 1000.00 + 100.00
    // = 1100.00 net and 230.00 + 7.00 = 237.00 tax. The 7% pair may be left out for an invoice
    // with one rate.
    static Columns amounts(const char* gross, const char* net, const char* vat, const char* w23,
                           const char* v23, const char* w07 = "0", const char* v07 = "0") {
        return {{QStringLiteral("WARTOSC"), dec(gross)}, {QStringLiteral("NETTO"), dec(net)},
                {QStringLiteral("PODATEK"), dec(vat)},   {QStringLiteral("WAR_23"), dec(w23)},
                {QStringLiteral("VAT_23"), dec(v23)},    {QStringLiteral("WAR_07"), dec(w07)},
                {QStringLiteral("VAT_07"), dec(v07)}};
    }
    // Both tests of register amounts read the columns in this order, and the expected texts are
    // written to match it.
    const QStringList cols{"NUMFAK", "WARTOSC", "NETTO", "PODATEK", "WAR_23", "VAT_23", "WAR_07", "VAT_07"};
};

TEST_F(BadDebtReliefTest, UnpaidShareQualifiesAndThePaidShareComesBack) {
    invoice(301, QStringLiteral("FZ 30"), amounts("1230.00", "1000.00", "230.00", "1000.00", "230.00"));
    invoice(302, QStringLiteral("FZ 31"),
            amounts("1337.00", "1100.00", "237.00", "1000.00", "230.00", "100.00", "7.00"));
    invoice(303, QStringLiteral("FZ 32"), amounts("100.00", "100.00", "0.00", "0", "0"));
    // Half of 1230.00 is paid before the limit, so half of every amount stays unpaid: 615.00
    // gross, 500.00 net and 115.00 tax.
    payment(QStringLiteral("FZ 30"), d(2, 1), "615.00");
    // 5 January + 90 days falls in April; the days are counted to 30 April
    // of the fixture's year (115, or 116 in a leap year).
    const QString days = QString::number(d(1, 5).daysTo(d(4, 30)));
    // The rows are expected in text order, which is why 1337.00 comes before 615.00. PACZKA_REJ is
    // the package of the invoice's own register row, and an invoice without tax is listed as well.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM P_FAZLEDLUGI(:D1, :D2, 1, 90)"),
                      QStringList{"SALDO", "PACZKA_REJ", "DNI"} + cols,
                      {{QStringLiteral("D1"), d(4, 1)}, {QStringLiteral("D2"), d(4, 30)}}),
              (QStringList{"100.00 303 " + days + " FZ 32 100.00 100.00 0.00 0.00 0.00 0.00 0.00",
                           "1337.00 302 " + days + " FZ 31 1337.00 1100.00 237.00 1000.00 230.00 100.00 7.00",
                           "615.00 301 " + days + " FZ 30 615.00 500.00 115.00 500.00 115.00 0.00 0.00"}));

    // The window records the relief of the first two; all three are paid in May.
    reliefRow(401, QStringLiteral("FZ 30"));
    reliefRow(402, QStringLiteral("FZ 31"));
    // Only this second half falls in May, so the correction gives back 615.00 and not the full
    // 1230.00.
    payment(QStringLiteral("FZ 30"), d(5, 10), "615.00");
    payment(QStringLiteral("FZ 31"), d(5, 12), "1337.00");
    // This invoice is paid in May too but has no relief row, so no correction may appear for it.
    // All three payments come after 30 April, and the April list read again at the end still holds
    // every invoice.
    payment(QStringLiteral("FZ 32"), d(5, 12), "100.00");
    const QStringList expected{
        "FZ 30 615.00 500.00 115.00 500.00 115.00 0.00 0.00 " + d(5, 10).toString(Qt::ISODate),
        "FZ 31 1337.00 1100.00 237.00 1000.00 230.00 100.00 7.00 " + d(5, 12).toString(Qt::ISODate)};
    // A second run replaces the first.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // S names the register in which relief rows are looked up and R the one that receives the
        // corrections. If a run added to the rows of the previous one, the second pass would find
        // four rows instead of two.
        call(QStringLiteral("EXECUTE PROCEDURE P_FAZLEDLUGI_ZAPL(:D1, :D2, 1, :S, :R, :P, 90)"),
             {{QStringLiteral("D1"), d(5, 1)},
              {QStringLiteral("D2"), d(5, 31)},
              {QStringLiteral("S"), kRelief},
              {QStringLiteral("R"), kBack},
              {QStringLiteral("P"), period(5)}});
        EXPECT_EQ(
            columns(QStringLiteral("SELECT * FROM REJZAK WHERE KOMPUTER = 655 AND REJ = :R AND ROKMC = :P"),
                    cols + QStringList{"DATA_POP"},
                    {{QStringLiteral("R"), kBack}, {QStringLiteral("P"), period(5)}}),
            expected);
    }
    // The relief and correction rows are never taken for the invoice's own row.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM P_FAZLEDLUGI(:D1, :D2, 1, 90)"), {"NUMFAK", "PACZKA_REJ"},
                      {{QStringLiteral("D1"), d(4, 1)}, {QStringLiteral("D2"), d(4, 30)}}),
              (QStringList{"FZ 30 301", "FZ 31 302", "FZ 32 303"}));
}

TEST_F(BadDebtReliefTest, DayLimitOfTheInvoicesDue) {
    // Due 1 September 2018: + 90 days is 30 November 2018, + 150 days 29 January 2019.
    item(9, 1, QStringLiteral("FZ 18"), QDate(2018, 8, 1), "100.00", "0",
         {{QStringLiteral("TERM_ZAPL"), QDate(2018, 9, 1)}});
    struct Case {
        QDate from, to;
        int days;
        bool listed;
    };
    // The first case shows that the last day of the range counts, as 30 November is both the 90th
    // day and the end. With 60 days the limit is 31 October, just before the range. The second
    // case is listed in November although its 150th day is 29 January 2019, so for that 2018
    // period a limit of 150 gives the same answer as 90.
    const Case cases[] = {
        {QDate(2018, 11, 1), QDate(2018, 11, 30), 90, true},
        {QDate(2018, 11, 1), QDate(2018, 11, 30), 150, true},
        {QDate(2019, 1, 1), QDate(2019, 1, 31), 150, true},
        {QDate(2019, 1, 1), QDate(2019, 1, 31), 90, false},
        {QDate(2018, 12, 1), QDate(2018, 12, 31), 90, false},
        {QDate(2018, 11, 1), QDate(2018, 11, 30), 60, false},
    };
    for (const Case& c : cases) {
        // The day limit is part of the trace because several cases start on the same date.
        SCOPED_TRACE((c.from.toString(Qt::ISODate) + u' ' + QString::number(c.days)).toStdString());
        EXPECT_EQ(columns(QStringLiteral("SELECT * FROM P_FAZLEDLUGI(:D1, :D2, 1, :N)"),
                          {"NUMFAK", "SALDO", "PACZKA_REJ"},
                          {{QStringLiteral("D1"), c.from},
                           {QStringLiteral("D2"), c.to},
                           {QStringLiteral("N"), c.days}}),
                  c.listed ? QStringList{"FZ 18 100.00 0"} : QStringList{});
    }
}

} // namespace
} // namespace testsupport
