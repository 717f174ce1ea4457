// The tax-point listing's collection: what each entry of March's tax point
// brings into TEMP_WFAPOP after the payments made before March.

#include "tests/vat/taxpoint/TaxPointFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "vat/taxpoint/TaxPointListing.h"

#include <functional>

namespace taxpointtest {
namespace {

using vat::taxpoint::CollectRequest;
using vat::taxpoint::DocumentChoice;

// Collects from the main database into the temporary one and compares the stored rows as text.
// request() supplies the base that each test alters, collect() runs the listing and reads it back,
// and row() builds the expected line in the same layout.
class ListingTest : public TaxPointTest {
protected:
    CollectRequest request() const {
        CollectRequest r;
        r.registers = {kRegister};
        r.from = d(3, 1);
        r.to = d(3, 31);
        // The invoice dates reach back to 1 January while the tax points are limited to March.
        // Invoices of February with a tax point in March are thus included.
        r.invoiceFrom = d(1, 1);
        r.invoiceTo = d(3, 31);
        return r;
    }
    // "NUMFAK WARTOSC NETTO PODATEK WAR_23 VAT_23 DATA_ZAPL" of the stored rows.
    QStringList collect(const CollectRequest& r) {
        // The returned count is compared below with the rows read back. Tests collect several
        // times over the same table, so rows left from an earlier call would break both the count
        // and the list.
        const int stored = vat::taxpoint::CollectTaxPointInvoices(dm().IBDatabaseZORV(), *temp_, r);
        QStringList out;
        fb::Database& tdb = temp_->IBDatabaseTemp();
        fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
            fb::Query q(tdb, tr);
            q.setSql(
                QStringLiteral("SELECT NUMFAK, WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, DATA_ZAPL, ROKMC "
                               "FROM TEMP_WFAPOP ORDER BY NUMFAK"));
            for (q.open(); !q.eof(); q.next()) {
                QStringList parts = {q.field(0).toString().trimmed()};
                // Fields 1 to 5 are the amounts, from WARTOSC to VAT_23. The payment date and the
                // register month follow and are formatted separately.
                for (int i = 1; i <= 5; ++i)
                    parts << q.field(i).toMoney().toString();
                // A row for which no payment counted has a null date and shows "-", the same sign
                // that row() writes for an invalid date.
                parts << (q.field(6).isNull() ? QStringLiteral("-")
                                              : q.field(6).toDate().toString(Qt::ISODate));
                parts << q.field(7).toString().trimmed();
                out << parts.join(u' ');
            }
        });
        EXPECT_EQ(stored, out.size());
        return out;
    }
    // The five amounts are passed as one ready text. The month is that of the register, which
    // follows the invoice date: A/1 of 10 February has month 2 although its tax point is in March.
    // An empty {} as the date gives "-".
    static QString row(const char* numfak, const char* amounts, const QDate& paidOn, int month) {
        return QString::fromLatin1(numfak) + u' ' + QString::fromLatin1(amounts) + u' ' +
               (paidOn.isValid() ? paidOn.toString(Qt::ISODate) : QStringLiteral("-")) + u' ' +
               QStringLiteral("%1%2").arg(year()).arg(month, 2, 10, QLatin1Char('0'));
    }
};

TEST_F(ListingTest, PaymentsBeforeThePeriodReduceTheEntries) {
    // A: paid 492.00 of 1230.00 in two payments before March, one in March.
    sale(1, 1, QStringLiteral("A/1"), d(2, 10), d(3, 5), "1230.00", "1000.00", "230.00");
    paid(1, QStringLiteral("A/1"), d(2, 10), d(2, 12), "200.00");
    paid(1, QStringLiteral("A/1"), d(2, 10), d(2, 20), "292.00");
    // Paid on 2 March, so inside the period and not counted. With it the remaining part would be
    // 638.00 and not 738.00.
    paid(1, QStringLiteral("A/1"), d(2, 10), d(3, 2), "100.00");
    // B: paid in full before March.
    sale(2, 1, QStringLiteral("B/2"), d(2, 15), d(3, 6), "100.00", "81.30", "18.70");
    paid(1, QStringLiteral("B/2"), d(2, 15), d(2, 16), "100.00");
    // C: issued in March, paid in full in advance.
    sale(3, 1, QStringLiteral("C/3"), d(3, 5), d(3, 5), "200.00", "162.60", "37.40");
    paid(1, QStringLiteral("C/3"), d(3, 5), d(2, 28), "200.00");
    // D: a payment without a real date does not count.
    sale(4, 1, QStringLiteral("D/4"), d(2, 1), d(3, 7), "100.00", "81.30", "18.70");
    paid(1, QStringLiteral("D/4"), d(2, 1), QDate(2000, 6, 1), "50.00");
    // E: issued in March, 40.00 of 100.00 paid before it; F: issued in March, unpaid.
    sale(5, 1, QStringLiteral("E/5"), d(3, 3), d(3, 3), "100.00", "81.30", "18.70");
    // Leaves 60.00 of 100.00, a fraction of 0.6: net 81.30 becomes 48.78 and VAT 18.70 becomes
    // 11.22. The suspended case uses the other 0.4 and gives 32.52 and 7.48.
    paid(1, QStringLiteral("E/5"), d(3, 3), d(2, 27), "40.00");
    sale(6, 1, QStringLiteral("F/6"), d(3, 4), d(3, 4), "100.00", "81.30", "18.70");
    // G: a gross of 0 with a payment before March keeps its amounts.
    sale(7, 1, QStringLiteral("G/7"), d(2, 2), d(3, 8), "0.00", "100.00", "-100.00");
    // No fraction can be formed from a gross of 0, so the amounts stay whole. The payment is still
    // noticed: its date of 3 February appears in the row when payments are counted.
    paid(1, QStringLiteral("G/7"), d(2, 2), d(2, 3), "10.00");
    // H: outside the tax-point period.
    sale(8, 1, QStringLiteral("H/8"), d(2, 2), d(4, 1), "100.00", "81.30", "18.70");

    struct Case {
        const char* name;
        DocumentChoice documents;
        bool withPayments;
        QStringList expected;
    };
    // For A/1 the payments before March make 200.00 + 292.00 = 492.00, which leaves 738.00 of
    // 1230.00, or 0.6. Net 1000.00 becomes 600.00 and VAT 230.00 becomes 138.00, and the date is
    // that of the later payment, 20 February. B/2 and C/3 have nothing left and drop out, but
    // return once payments are not counted.
    const Case cases[] = {
        {"payments counted",
         DocumentChoice::Everything,
         true,
         {row("A/1", "738.00 600.00 138.00 600.00 138.00", d(2, 20), 2),
          row("D/4", "100.00 81.30 18.70 81.30 18.70", {}, 2),
          row("E/5", "60.00 48.78 11.22 48.78 11.22", d(2, 27), 3),
          row("F/6", "100.00 81.30 18.70 81.30 18.70", {}, 3),
          row("G/7", "0.00 100.00 -100.00 100.00 -100.00", d(2, 3), 2)}},
        {"payments not counted",
         DocumentChoice::Everything,
         false,
         {row("A/1", "1230.00 1000.00 230.00 1000.00 230.00", {}, 2),
          row("B/2", "100.00 81.30 18.70 81.30 18.70", {}, 2),
          row("C/3", "200.00 162.60 37.40 162.60 37.40", {}, 3),
          row("D/4", "100.00 81.30 18.70 81.30 18.70", {}, 2),
          row("E/5", "100.00 81.30 18.70 81.30 18.70", {}, 3),
          row("F/6", "100.00 81.30 18.70 81.30 18.70", {}, 3),
          row("G/7", "0.00 100.00 -100.00 100.00 -100.00", {}, 2)}},
        // Invoices issued in March only: the part paid before it, a full
        // payment whole, an unpaid one not at all.
        {"suspended VAT",
         DocumentChoice::SuspendedVat,
         true,
         {row("C/3", "200.00 162.60 37.40 162.60 37.40", d(2, 28), 3),
          row("E/5", "40.00 32.52 7.48 32.52 7.48", d(2, 27), 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the document choice and the payment switch of one case do
        // not reach the next.
        CollectRequest r = request();
        r.documents = c.documents;
        r.withPayments = c.withPayments;
        EXPECT_EQ(collect(r), c.expected);
    }
}

TEST_F(ListingTest, ApprovedOnlyKeepsTheApprovedEntries) {
    sale(1, 1, QStringLiteral("A/1"), d(3, 2), d(3, 2), "123.00", "100.00", "23.00");
    sale(2, 1, QStringLiteral("B/2"), d(3, 3), d(3, 3), "123.00", "100.00", "23.00");
    sale(3, 1, QStringLiteral("C/3"), d(3, 4), d(3, 4), "123.00", "100.00", "23.00");
    // Package 1 keeps its stored flag, 2 is set to 1 and 3 to null. Neither the untouched flag nor
    // the null may pass as approved.
    exec(QStringLiteral("UPDATE REJSPRZ SET ZATW_POP=1 WHERE NR_PACZKI=2"));
    exec(QStringLiteral("UPDATE REJSPRZ SET ZATW_POP=NULL WHERE NR_PACZKI=3"));
    CollectRequest r = request();
    r.approvedOnly = true;
    EXPECT_EQ(collect(r), QStringList{row("B/2", "123.00 100.00 23.00 100.00 23.00", {}, 3)});
}

TEST_F(ListingTest, AShortenedNumberFindsThePaymentsWhereTheInstallationSaysSo) {
    sale(1, 1, QStringLiteral("FS/9A"), d(2, 10), d(3, 5), "1230.00", "1000.00", "230.00");
    // The payment carries the number without the final letter, with the same contractor and
    // invoice date. If it is found, 492.00 of 1230.00 is paid and 0.6 remains; if not, the entry
    // stays whole and has no payment date.
    paid(1, QStringLiteral("FS/9"), d(2, 10), d(2, 12), "492.00");
    struct Case {
        const char* name;
        bool option;
        QString expected;
    };
    for (const Case& c :
         {Case{"without the option", false, row("FS/9A", "1230.00 1000.00 230.00 1000.00 230.00", {}, 2)},
          Case{"with the option", true, row("FS/9A", "738.00 600.00 138.00 600.00 138.00", d(2, 12), 2)}}) {
        SCOPED_TRACE(c.name);
        core::setProfileOption(QStringLiteral("UsesShortenedInvoiceNumberForPayments"), c.option);
        EXPECT_EQ(collect(request()), QStringList{c.expected});
    }
    // The option is set outside the request and outlives it, so it is switched off again for the
    // tests that run afterwards.
    core::setProfileOption(QStringLiteral("UsesShortenedInvoiceNumberForPayments"), false);
}

TEST_F(ListingTest, KindsAndDocumentChoicesSelectTheEntries) {
    // Five entries that differ in FANO and FV, one for each kind the request can select. A/1 is an
    // ordinary invoice, K/2 with FANO 2 a correction, and R/3 with FV 8 a plain bill.
    sale(1, 1, QStringLiteral("A/1"), d(3, 2), d(3, 2), "123.00", "100.00", "23.00");
    sale(2, 1, QStringLiteral("K/2"), d(3, 3), d(3, 3), "-12.30", "-10.00", "-2.30",
         {{QStringLiteral("FANO"), 2}});
    sale(3, 1, QStringLiteral("R/3"), d(3, 4), d(3, 4), "50.00", "50.00", "0.00",
         {{QStringLiteral("FV"), 8}});
    // FANO 90 marks an issue note, and FV 3 on the entry below a receipt. Both are left out by
    // default and come in only when their own switch is set.
    sale(4, 1, QStringLiteral("W/4"), d(3, 5), d(3, 5), "10.00", "10.00", "0.00",
         {{QStringLiteral("FANO"), 90}});
    sale(5, 1, QStringLiteral("P/5"), d(3, 6), d(3, 6), "10.00", "10.00", "0.00",
         {{QStringLiteral("FV"), 3}});
    // Keeps the text before the first space, which is the whole number because none of these
    // numbers contains a space.
    const auto numbers = [&](const CollectRequest& r) {
        QStringList out;
        for (const QString& line : collect(r))
            out << line.section(u' ', 0, 0);
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(CollectRequest&)> set;
        QStringList expected;
    };
    // Each function changes at most one field of a fresh request, so the difference from the
    // default list is the effect of that field. The numbers are expected in ascending order, as
    // collect() reads them.
    const Case cases[] = {
        {"the default kinds", [](CollectRequest&) {}, {"A/1", "K/2", "R/3"}},
        {"invoices", [](CollectRequest& r) { r.documents = DocumentChoice::Invoices; }, {"A/1", "R/3"}},
        {"corrections", [](CollectRequest& r) { r.documents = DocumentChoice::Corrections; }, {"K/2"}},
        {"plain bills cleared", [](CollectRequest& r) { r.plainBills = false; }, {"A/1", "K/2"}},
        {"receipts too", [](CollectRequest& r) { r.receipts = true; }, {"A/1", "K/2", "P/5", "R/3"}},
        {"issue notes too", [](CollectRequest& r) { r.issueNotes = true; }, {"A/1", "K/2", "R/3", "W/4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectRequest r = request();
        c.set(r);
        EXPECT_EQ(numbers(r), c.expected);
    }
}

// The fraction left after payments, exact to the cent and rounded half away
// from zero, on invoices and corrections alike.
TEST(TaxPointShare, TheRemainingPartIsExact) {
    using vat::taxpoint::PaymentRow;
    using vat::taxpoint::ShareInput;
    // The share is computed from its input alone, without a database, so fixed dates serve here in
    // place of the fixture's year.
    const QDate d1(2024, 3, 1);
    struct Case {
        const char* name;
        const char* gross;
        QList<PaymentRow> payments;
        bool listed;
        const char* value; // what 100.01 becomes
    };
    // The parsed result is dereferenced without a check, so the texts in the table must be valid
    // amounts.
    const auto m = [](const char* t) { return *core::Money::parse(QString::fromLatin1(t)); };
    // A payment of 1.00 on 3.00 leaves 2/3, and 100.01 becomes 66.673..., so 66.67. Half of 100.01
    // is 50.005 and rounds to 50.01. In the last case 0.01 of 1000000.00 is left, a fraction of
    // 0.00000001, and the entry is not listed. Only payments before d1 count, so one made on that
    // day leaves the amount whole.
    const Case cases[] = {
        {"a third paid", "3.00", {{QDate(2024, 2, 1), m("1.00"), {}}}, true, "66.67"},
        {"a correction, negative payment", "-3.00", {{QDate(2024, 2, 1), m("-1.00"), {}}}, true, "66.67"},
        {"a half rounds away from zero", "2.00", {{QDate(2024, 2, 1), m("1.00"), {}}}, true, "50.01"},
        {"overpaid", "100.00", {{QDate(2024, 2, 1), m("150.00"), {}}}, false, ""},
        {"a payment on d1 does not count", "100.00", {{d1, m("50.00"), {}}}, true, "100.01"},
        {"less than a hundred-thousandth left",
         "1000000.00",
         {{QDate(2024, 2, 1), m("999999.99"), {}}},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShareInput in;
        in.periodFrom = d1;
        in.gross = m(c.gross);
        in.payments = c.payments;
        const vat::taxpoint::Share s = vat::taxpoint::ShareOf(in);
        EXPECT_EQ(s.listed, c.listed);
        // The fraction is examined only for listed entries; the empty value in the other cases is
        // never compared.
        if (c.listed) {
            EXPECT_EQ(s.fraction.of(m("100.01")).toString(), QString::fromLatin1(c.value));
        }
    }
    // A negative value's half goes away from zero too.
    ShareInput in;
    in.periodFrom = d1;
    in.gross = m("2.00");
    in.payments = {{QDate(2024, 2, 1), m("1.00"), {}}};
    // The exact half is -50.005. Rounding towards zero or upwards would give -50.00, so this sign
    // tells those rules apart from rounding away from zero.
    EXPECT_EQ(vat::taxpoint::ShareOf(in).fraction.of(m("-100.01")).toString(), QStringLiteral("-50.01"));
}

} // namespace
} // namespace taxpointtest
