// The four title lines a transfer gets from the invoices chosen for it.

#include "transfers/data/TransferTitle.h"

#include "base/types/Money.h"

#include <gtest/gtest.h>

namespace {

using namespace transfers;

int year() {
    return QDate::currentDate().year();
}
// Padded to two digits, so a year such as 2105 gives "05".
QString yy() {
    return QString::number(year() % 100).rightJustified(2, u'0');
}
QDate d(int month, int day) {
    return QDate(year(), month, day);
}
// Amounts are whole numbers of ten-thousandths here: "100.00" becomes 1000000.
qint64 u(const char* text) {
    return core::Decimal::parse(QString::fromLatin1(text))->rescaled(4).unscaled();
}

// The three dates share the day but fall in March, April and May, so the month in a title shows
// which date was used. An fv of 6 makes the invoice a VAT RR one in the cases below.
TitleInvoice invoice(const QString& number, int day, const char* amount = "100.00", const char* vat = "0",
                     int fv = 0) {
    TitleInvoice inv;
    inv.number = number;
    inv.fv = fv;
    inv.invoiceDate = d(3, day);
    inv.receiptDate = d(4, day);
    inv.purchaseDate = d(5, day);
    inv.amount = u(amount);
    inv.vat = u(vat);
    return inv;
}

// Invoice dates after the numbers, as "DATAWTRESCIPRZEL" 1 gives them.
DateSuffixRule invoiceDates() {
    DateSuffixRule r;
    r.dateKind = 1;
    return r;
}

// The expected suffix, with the day first, unlike d: on(1) in 2026 gives " z dn.01.03.26".
QString on(int day, int month = 3) {
    return QStringLiteral(" z dn.%1.%2.")
               .arg(day, 2, 10, QLatin1Char('0'))
               .arg(month, 2, 10, QLatin1Char('0')) +
           yy();
}

// The index is also the day in March, so n must not exceed 31.
QList<TitleInvoice> numbered(int n) {
    QList<TitleInvoice> out;
    for (int i = 1; i <= n; ++i)
        out << invoice(QStringLiteral("FZ/%1").arg(i), i);
    return out;
}

TEST(TransferTitle, LinesFollowTheNumberAndKindOfInvoices) {
    struct Case {
        const char* name;
        QList<TitleInvoice> invoices;
        QStringList offsets;
        QString prefix;
        DateSuffixRule suffix;
        TitleForms forms;
        std::array<QString, 4> expected;
    };
    TitleForms plain;
    TitleForms bare;
    bare.bareInvoiceNumbers = true;
    TitleForms bareRr;
    bareRr.bareRrNumber = true;
    DateSuffixRule noDate = invoiceDates();
    // A date kind of 3 selects no date, yet the " z dn." text stays.
    noDate.dateKind = 3;
    DateSuffixRule rr; // receipt dates, for VAT RR too
    // With "f-ra:" in front this makes 22 characters, which reaches 20 and moves the date to the
    // second line. "f-ra:FZ/1" has 9 and keeps it.
    const QString longNumber = QStringLiteral("FZ/2026/03/000123");
    // The layout depends on the number of invoices. Up to four get lines of their own, and offsets
    // are shown while a line is left, so four invoices push them out. Five are joined into one
    // list. A single invoice with VAT gives its bare number and drops even the offsets. A prefix
    // leads the first line, or fills it alone with three invoices, but is left out when bare
    // numbers are asked for.
    const Case cases[] = {
        {"one invoice, short line",
         {invoice("FZ/1", 1)},
         {},
         {},
         invoiceDates(),
         plain,
         {"f-ra:FZ/1" + on(1), "", "", ""}},
        {"one invoice with offsets",
         {invoice("FZ/1", 1)},
         {"FS/1", "FS/2"},
         {},
         invoiceDates(),
         plain,
         {"f-ra:FZ/1" + on(1), "Potrąc. z:FS/1,FS/2", "", ""}},
        {"one invoice whose line reaches 20",
         {invoice(longNumber, 1)},
         {"FS/1"},
         {},
         invoiceDates(),
         plain,
         {"f-ra:" + longNumber, on(1), "Potrąc. z:FS/1", ""}},
        {"one invoice under a prefix",
         {invoice("FZ/1", 1)},
         {},
         "KOD:7 ",
         invoiceDates(),
         plain,
         {"KOD:7 f-ra:FZ/1" + on(1), "", "", ""}},
        {"one VAT RR invoice",
         {invoice("RR/1", 5, "100.00", "0", 6)},
         {"FS/1"},
         {},
         rr,
         plain,
         {"Kod dostawcy:7", "Za dostawę wg faktury VAT RR", "RR/1" + on(5, 4), "Potrąc. z:FS/1"}},
        {"one VAT RR invoice, bare number",
         {invoice("RR/1", 5, "100.00", "0", 6)},
         {},
         {},
         rr,
         bareRr,
         {"RR/1", "", "", ""}},
        {"one invoice with VAT",
         {invoice("FZ/1", 1, "123.00", "23.00")},
         {"FS/1"},
         {},
         invoiceDates(),
         plain,
         {"FZ/1", "", "", ""}},
        {"no date for another date kind",
         {invoice("FZ/1", 1)},
         {},
         {},
         noDate,
         plain,
         {"f-ra:FZ/1 z dn.", "", "", ""}},
        {"two invoices",
         numbered(2),
         {"FS/1"},
         {},
         invoiceDates(),
         plain,
         {"f-ra:FZ/1" + on(1), "f-ra:FZ/2" + on(2), "Potrąc. z:FS/1", ""}},
        {"three invoices",
         numbered(3),
         {"FS/1"},
         {},
         invoiceDates(),
         plain,
         {"FZ/1" + on(1), "FZ/2" + on(2), "FZ/3" + on(3), "Potrąc. z:FS/1"}},
        {"three invoices under a prefix",
         numbered(3),
         {},
         "KOD:7 ",
         invoiceDates(),
         plain,
         {"KOD:7 ", "FZ/1" + on(1), "FZ/2" + on(2), "FZ/3" + on(3)}},
        {"four invoices leave the offsets out",
         numbered(4),
         {"FS/1"},
         {},
         invoiceDates(),
         plain,
         {" FZ/1" + on(1), "FZ/2" + on(2), "FZ/3" + on(3), "FZ/4" + on(4)}},
        {"bare numbers of two invoices",
         numbered(2),
         {"FS/1"},
         {},
         invoiceDates(),
         bare,
         {"FZ/1", "FZ/2", "Potrąc. z:FS/1", ""}},
        {"bare numbers of three invoices under a prefix",
         numbered(3),
         {},
         "KOD:7 ",
         invoiceDates(),
         bare,
         {"FZ/1", "FZ/2", "FZ/3", ""}},
        {"five invoices",
         numbered(5),
         {},
         {},
         invoiceDates(),
         plain,
         {" f-ry:FZ/1;FZ/2;FZ/3;FZ/4;FZ/5", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleRequest rq;
        // The code shows up in the VAT RR title as "Kod dostawcy:7".
        rq.code = 7;
        rq.prefix = c.prefix;
        rq.invoices = c.invoices;
        rq.offsetNumbers = c.offsets;
        rq.suffix = c.suffix;
        rq.forms = c.forms;
        EXPECT_EQ(BuildTransferTitle(rq).lines, c.expected);
    }
}

TEST(TransferTitle, ManyInvoicesAreCutIntoLinesOf35) {
    TitleRequest rq;
    rq.code = 7;
    rq.suffix = invoiceDates();
    for (int i = 1; i <= 30; ++i)
        rq.invoices << invoice(QStringLiteral("FZ/%1/A").arg(i), 1);
    QStringList numbers;
    for (const TitleInvoice& inv : rq.invoices)
        numbers << inv.number;
    const QString all = QStringLiteral(" f-ry:") + numbers.join(u';');
    // Four lines of 35 hold 140 characters. The joined text has 236, so the test also covers the
    // rest being dropped after the fourth line.
    ASSERT_GT(all.size(), 140);
    const TitleResult r = BuildTransferTitle(rq);
    EXPECT_EQ(r.lines,
              (std::array<QString, 4>{all.mid(0, 35), all.mid(35, 35), all.mid(70, 35), all.mid(105, 35)}));

    // Without this flag the numbers are separated by semicolons, as in the text built above.
    rq.forms.commaSeparated = true;
    EXPECT_TRUE(BuildTransferTitle(rq).lines[0].startsWith(QStringLiteral(" f-ry:FZ/1/A,FZ/2/A,")));
}

TEST(TransferTitle, AmountIsTheChosenLessTheOffsets) {
    TitleRequest rq;
    rq.code = 7;
    rq.invoices = {invoice("FZ/1", 1, "500.00", "93.50"), invoice("FZ/2", 2, "120.00", "0"),
                   invoice("FZ/3", 3, "80.00", "14.96"), invoice("FZ/4", 4, "10.00", "0")};
    rq.offsetNumbers = {"FS/1"};
    rq.offsetTotal = u("100.00");
    const TitleResult r = BuildTransferTitle(rq);
    // 500.00 + 120.00 + 80.00 + 10.00 = 710.00, less the offsets of 100.00. The VAT is the plain
    // sum 93.50 + 14.96 = 108.46, as the offset total does not touch it.
    EXPECT_EQ(r.amount, u("610.00"));
    EXPECT_EQ(r.vat, u("108.46"));
    // Stays false for four invoices although two of them carry VAT. The single invoice with VAT
    // below turns it on.
    EXPECT_FALSE(r.typeSetTo110);
    rq.invoices = {invoice("FZ/1", 1, "123.00", "23.00")};
    EXPECT_TRUE(BuildTransferTitle(rq).typeSetTo110);
}

TEST(TransferTitle, DateSuffixFollowsTheSettings) {
    const TitleInvoice fz = invoice("FZ/1", 7, "1234.50");
    const TitleInvoice rr = invoice("RR/1", 7, "99.00", "0", 6);
    // One rule is changed step by step, so each check also depends on the settings made before it.
    DateSuffixRule r;
    EXPECT_EQ(InvoiceDateSuffix(fz, r), on(7, 4)); // receipt date
    r.dateKind = 2;
    EXPECT_EQ(InvoiceDateSuffix(fz, r), on(7, 5)); // purchase date
    // Affects the VAT RR invoice alone: the ordinary one still shows its purchase date in the
    // checks that follow.
    r.rrDateKind = 1;
    EXPECT_EQ(InvoiceDateSuffix(rr, r), on(7, 3)); // VAT RR by its own setting
    r.withAmount = true;
    EXPECT_EQ(InvoiceDateSuffix(fz, r), on(7, 5) + QStringLiteral(": 1234.50"));
    // The amount is added for the ordinary invoice but not for the VAT RR one, even with
    // withAmount on.
    EXPECT_EQ(InvoiceDateSuffix(rr, r), on(7, 3));
    // Overrides the date kind and the amount set above, leaving no suffix at all.
    r.none = true;
    EXPECT_EQ(InvoiceDateSuffix(fz, r), QString());
}

} // namespace
