// The debt balance layouts: the groups and totals of the per-invoice layout
// for one side, both sides and payers, the per-contractor and per-payer
// layouts, the currency layout, and the page header.
#include "tests/receivables/balance/BalanceFixture.h"

#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "receivables/balance/BalanceReports.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace balancetest {
namespace {

using receivables::BalanceReportRow;
using receivables::BalanceReportSetup;
using receivables::DebtBalanceReport;

// Checks the debt balance report as a flat list of printed texts: a case builds rows and a setup
// by hand, has the pages prepared, then looks for captions, their neighbours and their order. The
// last two cases instead put records into tables through the fixture, prepare the queries and read
// the report rows back. The printed texts carry no column names, so a value is found by its
// distance from a caption, and a change in column order shows up here as a wrong neighbour. The
// date below is the balance date that the hand-built rows and setups share.
const QDate kDate(2024, 3, 12);

// The parse result is dereferenced unchecked, so pass only literals that parse, written with a
// decimal point and no grouping: 1234.50 goes in, while the report prints 1 234.50.
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// With the defaults the invoice is a sale (robr 2; 1 is a purchase) and falls due on the balance
// date itself. The balance is copied from the value here and not worked out again, so a case that
// sets a payment afterwards keeps the full value in balance.
BalanceReportRow row(int kod, const char* nr, const char* value, int robr = 2, QDate due = kDate) {
    BalanceReportRow r;
    r.kod = kod;
    r.robr = robr;
    r.name = QStringLiteral("Kontrahent %1").arg(kod);
    r.town = QStringLiteral("Łódź");
    r.nip = QStringLiteral("725-000-00-%1").arg(kod);
    r.numfak = QString::fromLatin1(nr);
    r.invoiceDate = kDate.addDays(-20);
    r.dueDate = due;
    r.value = m(value);
    r.balance = r.value;
    return r;
}

// Side 0 is payables, 1 receivables and 2 both; layout 0 prints single invoices, 1 a line per
// contractor. Other choices keep their defaults, so a case switches on just the option it is
// about.
BalanceReportSetup setup(int side, int layout = 0) {
    BalanceReportSetup s;
    s.choices.side = side;
    s.choices.date = kDate;
    s.choices.layout = layout;
    s.companyName = QStringLiteral("Firma");
    s.companyCity = QStringLiteral("Łódź");
    s.companyStreet = QStringLiteral("Prosta 1");
    return s;
}

// Every text of every page, in order.
QStringList texts(const BalanceReportSetup& s, const std::vector<BalanceReportRow>& rows) {
    // Joining the pages hides where one ends, so a case about page breaks or page headers has to
    // call preparePages itself.
    DebtBalanceReport r(s, rows);
    QStringList out;
    for (const report::Page& p : report::preparePages(r))
        out << p.texts();
    return out;
}

// The text after the first text that starts with a caption (its value in the next column).
QString after(const QStringList& t, const QString& caption, int offset = 1) {
    // The first match wins. A caption normally has to equal the whole text, so ZAKUP does not stop
    // at ZAKUPY; one that ends in a space is trimmed and matched as a prefix, for captions whose
    // padding or tail should not matter.
    qsizetype i = -1;
    for (qsizetype k = 0; k < t.size() && i < 0; ++k)
        if (t[k] == caption || (caption.endsWith(u' ') && t[k].startsWith(caption.trimmed()))) i = k;
    // An absent caption and an offset past the end both give a marker text, so the comparison
    // fails with the caption named instead of reading outside the list.
    return i < 0 || i + offset >= t.size() ? QStringLiteral("<missing %1>").arg(caption) : t[i + offset];
}

// Contractor 2 adds up to 40.00 + 1234.50 = 1 274.50, and with the 100.00 of contractor 1 the
// grand total is 1 374.50. The rows of one contractor must stand together, since a total is
// expected exactly once for each.
TEST(DebtBalanceReports, OneSideTotalsEveryContractor) {
    const QStringList t =
        texts(setup(1), {row(1, "FS/1", "100.00"), row(2, "FS/2", "40.00"), row(2, "FS/3", "1234.50")});
    EXPECT_EQ(t.count(QStringLiteral("RAZEM KONTRAHENT 1")), 1);
    EXPECT_EQ(t.count(QStringLiteral("RAZEM KONTRAHENT 2")), 1);
    EXPECT_EQ(after(t, QStringLiteral("RAZEM KONTRAHENT 1")), QStringLiteral("100.00"));
    EXPECT_EQ(after(t, QStringLiteral("RAZEM KONTRAHENT 2")), QStringLiteral("1 274.50"));
    // The join makes this a search for part of a text, because the caption is printed with the
    // contractor's code in front; the next check compares whole texts, so captions that merely
    // contain the word do not count.
    EXPECT_FALSE(t.join(u'\n').contains(QStringLiteral("SUMA KONTRAHENTA")));
    EXPECT_FALSE(t.contains(QStringLiteral("SPRZEDAŻ")));
    EXPECT_TRUE(t.contains(QStringLiteral("SALDO ZADŁUŻENIA NA DZIEŃ 12.03.2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("NALEŻNOŚCI")));
    EXPECT_EQ(after(t, QStringLiteral("OGÓŁEM")), QStringLiteral("1 374.50"));
    // The running balance starts again with each contractor.
    const auto fs3 = t.indexOf(QStringLiteral("FS/3"));
    ASSERT_GE(fs3, 0);
    // Had the 100.00 of contractor 1 been carried over, the running balance beside FS/3 would be 1
    // 374.50.
    EXPECT_TRUE(t.mid(fs3, 8).contains(QStringLiteral("1 274.50")));
}

TEST(DebtBalanceReports, BothSidesTotalEachSideAndTheContractor) {
    const QStringList t = texts(setup(2), {row(1, "FZ/1", "1100.00", 1), row(1, "FS/1", "3300.00", 2)});
    const QStringList order{QStringLiteral("ZAKUPY"),
                            QStringLiteral("FZ/1"),
                            QStringLiteral("RAZEM ZAKUP"),
                            QStringLiteral("SPRZEDAŻ"),
                            QStringLiteral("FS/1"),
                            QStringLiteral("RAZEM SPRZEDAŻ"),
                            QStringLiteral("1 SUMA KONTRAHENTA")};
    // Starting at -1 lets the first search begin at index 0; each later search begins just after
    // the previous hit, so the captions must come in this order, though other texts may stand
    // between them.
    qsizetype last = -1;
    for (const QString& s : order) {
        const auto at = t.indexOf(s, last + 1);
        EXPECT_GT(at, last) << s.toStdString();
        last = at;
    }
    EXPECT_EQ(after(t, QStringLiteral("RAZEM ZAKUP")), QStringLiteral("1 100.00"));
    // Sales balance less purchase balance.
    EXPECT_EQ(after(t, QStringLiteral("1 SUMA KONTRAHENTA"), 3), QStringLiteral("2 200.00"));
    // The summary: purchases, then sales, grouped in thousands as the sums
    // above them; the VAT field of the purchase line is the purchase VAT.
    const auto zakup = t.indexOf(QStringLiteral("ZAKUP"));
    // Whole texts are compared, so this finds the summary line and neither the ZAKUPY heading nor
    // RAZEM ZAKUP.
    ASSERT_GE(zakup, 0);
    EXPECT_EQ(t.mid(zakup + 1, 4), (QStringList{"1 100.00", "0.00", "1 100.00", "0.00"}));
    // SPRZEDAŻ is printed twice on its own: first as the heading above the sales invoices, where
    // FS/1 follows, and last in the summary, where the sum follows. Hence the first hit here and
    // lastIndexOf below.
    EXPECT_EQ(after(t, QStringLiteral("SPRZEDAŻ"), 1), QStringLiteral("FS/1"));
    EXPECT_EQ(t.mid(t.lastIndexOf(QStringLiteral("SPRZEDAŻ")) + 1, 1), QStringList{"3 300.00"});
}

TEST(DebtBalanceReports, OptionalColumns) {
    BalanceReportSetup s = setup(1);
    s.daysColumn = true;
    s.docNumbers = true;
    s.choices.printRegister = true;
    // Due on 17 March against a balance date of 12 March, the invoice would be -5 days late; the
    // column is expected to stop at 0. The value is compared as a whole text, so an amount such as
    // 0.00 cannot stand in for it.
    BalanceReportRow late = row(1, "FS/1", "100.00", 2, kDate.addDays(5));
    late.split = true;
    late.nrDok = QStringLiteral("D/77");
    late.rej = 71;
    const QStringList t = texts(s, {late});
    for (const char* caption : {"D.po ter", "Saldo fa.", "Nr dok", "REJ", "VAT"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(caption))) << caption;
    // With these columns switched on the shorter caption Saldo fa. replaces the long one, so
    // finding both would mean that the heading was printed for two layouts at once.
    EXPECT_FALSE(t.contains(QStringLiteral("Saldo faktury")));
    // Not due until five days after the balance date: no day late.
    for (const char* value : {"0", "MPP", "D/77", "71"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(value))) << value;
}

// In a payer split kod is the payer and kod2 the contractor below it. Both rows share payer 10, so
// contractors 11 and 12 get totals of their own and the payer's sum is 100.00 + 50.00.
TEST(DebtBalanceReports, PayersSplitTotalThePayer) {
    BalanceReportSetup s = setup(1);
    s.choices.payerSplit = true;
    BalanceReportRow a = row(10, "FS/1", "100.00");
    a.kod2 = 11;
    a.kod2Name = QStringLiteral("Sklep A");
    BalanceReportRow b = row(10, "FS/2", "50.00");
    b.kod2 = 12;
    b.kod2Name = QStringLiteral("Sklep B");
    const QStringList t = texts(s, {a, b});
    EXPECT_TRUE(t.join(u'\n').contains(QStringLiteral("PŁATNIK:10  725-000-00-10 Kontrahent 10")));
    EXPECT_TRUE(t.join(u'\n').contains(QStringLiteral("    11  Sklep A")));
    EXPECT_TRUE(t.contains(QStringLiteral("RAZEM KONTRAHENT 11")));
    EXPECT_TRUE(t.contains(QStringLiteral("RAZEM KONTRAHENT 12")));
    // The trailing spaces ask for a prefix match, and the balance is the third text after the
    // caption, as in the contractor's sum for both sides.
    EXPECT_EQ(after(t, QStringLiteral("10 SUMA PŁATNIKA   "), 3), QStringLiteral("150.00"));
}

// Here a row stands for one side of a contractor, not for an invoice, so the number is empty.
// Contractor 2 has a purchase row followed by a sales row, contractor 1 only sales.
TEST(DebtBalanceReports, PerContractorBothSides) {
    BalanceReportRow onlySales = row(1, "", "70.00", 2);
    BalanceReportRow buys = row(2, "", "30.00", 1);
    BalanceReportRow sells = row(2, "", "100.00", 2);
    const QStringList t = texts(setup(2, 1), {onlySales, buys, sells});
    EXPECT_EQ(t.count(QStringLiteral("Saldo kontrahenta")), 1);
    // The line is expected once for two contractors. For contractor 2 it is 100.00 - 30.00 =
    // 70.00, which happens to equal the sales of contractor 1, so the count above is what shows
    // that just one of them gets it.
    EXPECT_EQ(after(t, QStringLiteral("Saldo kontrahenta")), QStringLiteral("70.00"));
    EXPECT_TRUE(t.contains(QStringLiteral("Zak")));
    EXPECT_TRUE(t.contains(QStringLiteral("Sprz")));
    // Sales are 70.00 + 100.00 = 170.00 and purchases 30.00, so the total is the difference,
    // 140.00, and not the sum of the printed amounts.
    EXPECT_EQ(after(t, QStringLiteral("OGÓŁEM")), QStringLiteral("140.00"));
    EXPECT_EQ(after(t, QStringLiteral("Saldo sprzedaż:")), QStringLiteral("170.00"));
    EXPECT_EQ(after(t, QStringLiteral("Saldo zakup:")), QStringLiteral("30.00"));
}

TEST(DebtBalanceReports, PerPayerListsItsContractors) {
    // The same choice of layout as per contractor; the payer split turns it into a list of
    // contractors under their payer, closed by one payer total.
    BalanceReportSetup s = setup(1, 1);
    s.choices.payerSplit = true;
    BalanceReportRow a = row(10, "", "100.00");
    a.kod2 = 11;
    a.kod2Name = QStringLiteral("Sklep A");
    BalanceReportRow b = row(10, "", "50.00");
    b.kod2 = 12;
    b.kod2Name = QStringLiteral("Sklep B");
    const QStringList t = texts(s, {a, b});
    EXPECT_TRUE(t.contains(QStringLiteral("Kontrahent 10")));
    EXPECT_TRUE(t.contains(QStringLiteral("Sklep A")));
    EXPECT_TRUE(t.contains(QStringLiteral("Sklep B")));
    EXPECT_EQ(after(t, QStringLiteral("Razem płatnik")), QStringLiteral("150.00"));
}

TEST(DebtBalanceReports, InCurrency) {
    BalanceReportSetup s = setup(1);
    s.choices.currency = 1;
    BalanceReportRow r = row(5, "EX/1", "430.00");
    r.currency = QStringLiteral("EUR");
    r.currencyValue = m("100.00");
    const QStringList one = texts(s, {r});
    EXPECT_TRUE(one.contains(QStringLiteral("Saldo zadłużenia (NALEŻNOŚCI) na dzień 12.03.2024")));
    // A contractor with a single invoice gets no total of its own in this layout; the second row
    // added below brings it out.
    EXPECT_FALSE(one.join(u'\n').contains(QStringLiteral("RAZEM KONTRAHENT")));
    EXPECT_TRUE(one.contains(QStringLiteral("Razem waluta")));
    EXPECT_TRUE(one.contains(QStringLiteral("Podsumowanie wydruku")));
    BalanceReportRow second = r;
    second.numfak = QStringLiteral("EX/2");
    const QStringList two = texts(s, {r, second});
    EXPECT_TRUE(two.contains(QStringLiteral("RAZEM KONTRAHENT 5")));
    // The row is still a sales row: the page title follows the chosen side and not the rows.
    s.choices.side = 0;
    EXPECT_TRUE(
        texts(s, {r}).contains(QStringLiteral("Saldo zadłużenia (ZOBOWIĄZANIA) na dzień 12.03.2024")));
}

// The route or contractor-group band: its header before its contractors, its
// total after them; a contractor that recurs at the start of the next route
// or group is totalled in each apart.
TEST(DebtBalanceReports, RouteAndGroupBands) {
    // Contractor 2 closes the first band and opens the second, so a report that breaks only on a
    // change of contractor would merge its 40.00 and 25.00 into one total of 65.00.
    const auto rows = [](bool perInvoice) {
        BalanceReportRow a = row(1, perInvoice ? "FS/1" : "", "100.00");
        a.payment = m("30.00");
        BalanceReportRow b = row(2, perInvoice ? "FS/2" : "", "40.00");
        BalanceReportRow c = row(2, perInvoice ? "FS/3" : "", "25.00");
        // The loop goes over pointers so that the locals themselves change before they are copied
        // into the returned vector. Route and group are both filled in, which lets one set of rows
        // serve either choice.
        for (BalanceReportRow* r : {&a, &b}) {
            r->route = QStringLiteral("3");
            r->routeName = QStringLiteral("Północ");
            r->group = QStringLiteral("A1");
            r->groupName = QStringLiteral("Hurt");
        }
        c.route = QStringLiteral("5");
        c.group = QStringLiteral("B2"); // names not found: empty
        return std::vector<BalanceReportRow>{a, b, c};
    };
    // The order lists only the texts whose sequence matters. A header with no name found keeps the
    // space after its code, as in "TRASA:5 ", and has to be written that way because whole texts
    // are compared.
    struct Case {
        const char* name;
        int layout;
        bool byGroup;
        QStringList order;
        QStringList firstTotal; // the sums beside the first band's footer
    } cases[] = {
        {"per invoice by route",
         0,
         false,
         {"TRASA:3 Północ", "FS/1", "RAZEM KONTRAHENT 1", "FS/2", "RAZEM KONTRAHENT 2", "RAZEM TRASA 3",
          "TRASA:5 ", "FS/3", "RAZEM KONTRAHENT 2", "RAZEM TRASA 5"},
         {"140.00", "30.00", "110.00"}},
        {"per invoice by contractor group",
         0,
         true,
         {"GRUPA:A1 Hurt", "FS/1", "FS/2", "RAZEM KONTRAHENT 2", "RAZEM GRUPA: A1", "GRUPA:B2 ", "FS/3",
          "RAZEM KONTRAHENT 2", "RAZEM GRUPA: B2"},
         {"140.00", "30.00", "110.00"}},
        {"per contractor by route",
         1,
         false,
         {"TRASA:3 Północ", "Kontrahent 1", "Kontrahent 2", "RAZEM TRASA 3", "TRASA:5 ", "Kontrahent 2",
          "RAZEM TRASA 5"},
         {"140.00"}},
        {"per contractor by contractor group",
         1,
         true,
         {"GRUPA:A1 Hurt", "Kontrahent 1", "Kontrahent 2", "Razem grupa: A1", "GRUPA:B2 ", "Kontrahent 2",
          "Razem grupa: B2"},
         {"140.00"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The setup is made anew for each case, and the conditional below picks the flag itself to
        // assign to, so exactly one of the two bands is switched on.
        BalanceReportSetup s = setup(1, k.layout);
        (k.byGroup ? s.choices.groupByContractorGroup : s.choices.sortByRoute) = true;
        const QStringList t = texts(s, rows(k.layout == 0));
        qsizetype last = -1;
        for (const QString& text : k.order) {
            const auto at = t.indexOf(text, last + 1);
            EXPECT_GT(at, last) << text.toStdString();
            // A missing text gives -1; taking the larger value keeps the search position, so one
            // failure does not send the following searches back to the start of the list.
            last = std::max(last, at);
        }
        // The group footer is spelled in capitals per invoice and in small letters per contractor,
        // so the three prefixes cover all four cases. The first hit closes the first band.
        const auto first = std::find_if(t.begin(), t.end(), [](const QString& x) {
            return x.startsWith(QStringLiteral("RAZEM TRASA")) ||
                   x.startsWith(QStringLiteral("RAZEM GRUPA:")) ||
                   x.startsWith(QStringLiteral("Razem grupa:"));
        });
        ASSERT_NE(first, t.end());
        const auto i = first - t.begin();
        // Per invoice the sums are value 100.00 + 40.00, payment 30.00 and the difference 110.00,
        // although the balances in the rows add up to 140.00: that column comes from value less
        // payment. Per contractor the one sum is 140.00, with the payment not deducted.
        EXPECT_EQ(t.mid(i + 1, k.firstTotal.size()), k.firstTotal);
        // The contractor's total in the first band holds only its rows there.
        if (k.layout == 0) EXPECT_EQ(after(t, QStringLiteral("RAZEM KONTRAHENT 2")), QStringLiteral("40.00"));
    }
    // Without either choice no band prints.
    for (int layout : {0, 1}) {
        // The rows still carry their routes and groups, so the bands stay away because of the
        // choices and not for want of data.
        const QString all = texts(setup(1, layout), rows(layout == 0)).join(u'\n');
        for (const char* caption : {"TRASA:", "GRUPA:", "RAZEM TRASA", "RAZEM GRUPA:", "Razem grupa:"})
            EXPECT_FALSE(all.contains(QString::fromUtf8(caption))) << layout << ' ' << caption;
    }
}

// Per invoice each contractor group starts a page of its own.
TEST(DebtBalanceReports, EachContractorGroupOnItsOwnPage) {
    BalanceReportSetup s = setup(1);
    s.choices.groupByContractorGroup = true;
    BalanceReportRow a = row(1, "FS/1", "10.00");
    a.group = QStringLiteral("A1");
    BalanceReportRow b = row(2, "FS/2", "20.00");
    b.group = QStringLiteral("B2");
    DebtBalanceReport r(s, {a, b});
    const auto pages = report::preparePages(r);
    // The size has to be asserted and not just expected, since the checks below index both pages.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("RAZEM GRUPA: A1")));
    EXPECT_FALSE(pages[0].texts().contains(QStringLiteral("FS/2")));
    EXPECT_TRUE(pages[1].texts().contains(QStringLiteral("GRUPA:B2 ")));
    EXPECT_TRUE(pages[1].texts().contains(QStringLiteral("FS/2")));
}

TEST(DebtBalanceReports, PageHeader) {
    BalanceReportSetup s = setup(1);
    DebtBalanceReport shortName(s, {row(1, "FS/1", "1.00")});
    auto pages = report::preparePages(shortName);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("Firma Łódź Prosta 1")));
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("Strona nr.1")));
    // The first pages were prepared before this change, so the two reports differ only in the
    // company name. At 61 characters it is expected to shrink both the company line and the page
    // number to size 7.
    s.companyName = QString(61, u'F');
    DebtBalanceReport longName(s, {row(1, "FS/1", "1.00")});
    pages = report::preparePages(longName);
    ASSERT_FALSE(pages.empty());
    // The loop goes over the items and not the texts, because only an item carries its style.
    for (const report::PageItem& item : pages[0].items)
        if (item.text.startsWith(QStringLiteral("FFFF")) ||
            item.text.startsWith(QStringLiteral("Strona nr.")))
            EXPECT_EQ(item.style.size, 7) << item.text.toStdString();
}

// "Nr dok" comes from the register entry of the invoice.
TEST_F(DebtBalanceTest, DocumentNumbersFromTheRegister) {
    contractor(1, QStringLiteral("Alfa"));
    item({1, 2, "FS/1", d(3, 1), "100.00"}, {{"REJ", 71}});
    // The register entry repeats the code, register, number and date of the settlement row above,
    // and is the only place where D/9 is written.
    insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", 901},
                                       {"REJ", 71},
                                       {"KOD", 1},
                                       {"NUMFAK", "FS/1"},
                                       {"NR_DOK", "D/9"},
                                       {"DATA_FAKTURY", d(3, 1)}});
    receivables::BalanceChoices c = sales();
    c.printRegister = true;
    // The queries must be prepared before the rows are read, since ReadBalanceReportRows is handed
    // the resulting QueryDane.
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    const auto rows = receivables::ReadBalanceReportRows(dm().IBDatabaseZORV(), queries->QueryDane(), true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nrDok, QStringLiteral("D/9"));
    EXPECT_EQ(rows[0].rej, 71);
}

// The route and group names the band headers print: the salesmen's routes,
// or the logistic ones when the list reads those; empty when not found.
TEST_F(DebtBalanceTest, RouteAndGroupNames) {
    contractor(1, QStringLiteral("Alfa"), QStringLiteral("A1"), 61);
    contractor(2, QStringLiteral("Beta"), QStringLiteral("ZZ"), 62);
    insert(QStringLiteral("GRUPYK"), {{"GRUPA", "A1"}, {"NAZWA", "Hurt"}});
    insert(QStringLiteral("TRASY"), {{"TRASA", 71}, {"NAZWA", "Północ"}});
    // Code 61 stands in both route tables under different names, so a lookup in the wrong one
    // returns a wrong name instead of an empty one. Codes 72 and 62 and group ZZ are left out of
    // their tables on purpose.
    insert(QStringLiteral("TRASY"), {{"TRASA", 61}, {"NAZWA", "Trasa handlowca"}});
    insert(QStringLiteral("TRASY_LOG"), {{"TRASA", 61}, {"NAZWA", "Kurs poranny"}});
    item({1, 2, "FS/1", d(3, 1), "100.00"}, {{"TRASA", 71}});
    item({2, 2, "FS/2", d(3, 1), "50.00"}, {{"TRASA", 72}});
    receivables::BalanceChoices c = sales();
    c.sortByRoute = true;
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    auto rows = receivables::ReadBalanceReportRows(dm().IBDatabaseZORV(), queries->QueryDane(), false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].route, QStringLiteral("71"));
    EXPECT_EQ(rows[0].routeName, QStringLiteral("Północ"));
    EXPECT_EQ(rows[0].group, QStringLiteral("A1"));
    EXPECT_EQ(rows[0].groupName, QStringLiteral("Hurt"));
    EXPECT_EQ(rows[1].route, QStringLiteral("72"));
    EXPECT_EQ(rows[1].routeName, QString());
    EXPECT_EQ(rows[1].groupName, QString());

    // The route now comes from the contractor record (61, 62) and no longer from the settlement
    // row (71, 72), and its name from TRASY_LOG.
    c.logisticRoutes = true;
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    rows = receivables::ReadBalanceReportRows(dm().IBDatabaseZORV(), queries->QueryDane(), false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].route, QStringLiteral("61"));
    EXPECT_EQ(rows[0].routeName, QStringLiteral("Kurs poranny"));
    EXPECT_EQ(rows[1].route, QStringLiteral("62"));
    EXPECT_EQ(rows[1].routeName, QString());
}

} // namespace
} // namespace balancetest
