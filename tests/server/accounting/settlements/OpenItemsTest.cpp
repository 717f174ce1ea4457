// Open settlement items as of a date: the debt balance in its modes, the
// assortment-group test, overdue items and unsettled items by a date range.

#include "tests/support/settlements/SettlementsFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/SettlementProcedures.h"

namespace testsupport {
namespace {

// Purchase, sales and transfer-payment items of contractors 1 to 5 around
// 12 March (D1), one contractor (10) outside the range used.
class OpenItems : public SettlementsTest {
protected:
    const QDate D1 = d(3, 12);

    void SetUp() override {
        SettlementsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would go on against a database that may not be ready.
        if (HasFatalFailure()) return;
        // A real date that stands for no date. It is valid to QDate and is stored as it stands,
        // while {} is stored as NULL; ZA/1 takes the first form, and the other items without a
        // second due date take the second.
        const QDate none(1899, 12, 30);
        // A row holds either an invoice value or one payment, and payment rows repeat the
        // invoice's number and dates. What is left of an invoice is the sum of WARTOSC less
        // ZAPLATA over its rows.
        struct Row {
            int kod, robr;
            const char* nr;
            QDate df, wpl;
            int month;
            QDate term, term2;
            const char* w;
            const char* z;
            QDate paid;
            int arch = 0, fano = 0, rej = 1;
        };
        // ZB/1 is dated before D1 but received after it, which separates the modes by invoice date
        // from those by receipt date. The invoice row of ZC/1 is booked in April and its payment
        // in March, for the modes by period. WSK_ARCH 9 marks the archived ZD/1 and FS/3. PP/1 and
        // PP/2 are payments without an invoice row, with different registers in REJ.
        const Row fixture[] = {
            {1, 1, "ZA/1", d(3, 1), d(3, 5), 3, d(3, 12), none, "100.00", "0", {}},
            {1, 1, "ZA/1", d(3, 1), d(3, 5), 3, d(3, 12), none, "0", "30.00", d(3, 10)},
            {2, 1, "ZB/1", d(3, 2), d(3, 14), 3, d(3, 30), {}, "200.00", "0", {}},
            {2, 1, "ZC/1", d(3, 3), d(3, 4), 4, d(3, 5), {}, "50.00", "0", {}},
            {2, 1, "ZC/1", d(3, 3), d(3, 4), 3, d(3, 5), {}, "0", "20.00", d(3, 6)},
            {3, 1, "ZD/1", d(1, 10), d(1, 12), 1, d(2, 10), {}, "70.00", "0", {}, 9},
            {1, 2, "FS/1", d(3, 1), d(3, 1), 3, d(3, 12), d(3, 20), "300.00", "0", {}},
            {1, 2, "FS/1", d(3, 1), d(3, 1), 3, d(3, 12), d(3, 20), "0", "100.00", d(3, 11)},
            {1, 2, "FS/1", d(3, 1), d(3, 1), 3, d(3, 12), d(3, 20), "0", "200.00", d(3, 20)},
            {4, 2, "FS/2", d(3, 15), d(3, 15), 3, d(3, 29), {}, "80.00", "0", {}},
            {4, 2, "FS/3", d(2, 1), d(2, 1), 2, d(2, 15), {}, "90.00", "0", {}, 9},
            {5, 3, "TR/1", d(3, 1), d(3, 1), 3, d(3, 10), {}, "40.00", "0", {}},
            {1, 1, "PP/1", d(3, 1), d(3, 1), 3, d(3, 20), {}, "0", "15.00", d(3, 1), 0, 5, 31},
            {2, 1, "PP/2", d(3, 1), d(3, 1), 3, d(3, 20), {}, "0", "25.00", d(3, 1), 0, 5, 5},
            {10, 2, "FS/9", d(3, 1), d(3, 1), 3, d(3, 5), {}, "999.00", "0", {}},
        };
        int key = 0;
        // KONTO_BANK is filled for ZB/1 alone, so the test of P_FANIEUR can see the account come
        // back.
        for (const Row& r : fixture)
            insert(QStringLiteral("ZAPLATY"),
                   {{"KOD", r.kod},
                    {"ROBR", r.robr},
                    {"NUMFAK", r.nr},
                    {"DATA_FAKTURY", r.df},
                    {"DATA_WPLYWU", r.wpl},
                    {"ROKMC", period(r.month)},
                    {"TERM_ZAPL", r.term},
                    {"TERM_ZAPL2", r.term2.isValid() ? fb::Value(r.term2) : fb::Value()},
                    {"WARTOSC", dec(r.w)},
                    {"ZAPLATA", dec(r.z)},
                    {"DATA_ZAPL", r.paid.isValid() ? fb::Value(r.paid) : fb::Value()},
                    {"WSK_ARCH", r.arch},
                    {"FANO", r.fano},
                    {"REJ", r.rej},
                    {"KONTO_BANK", QString::fromLatin1(r.nr) == u"ZB/1" ? "12345" : ""}});
        // Stock lines of the invoices: only group G1 is chosen.
        insert(QStringLiteral("GRUPYAS"), {{"GRUPA", "G1"}, {"WYBOR", 2}});
        // G2 exists but has WYBOR 0, so its lines must be refused by the choice, not for want of a
        // group.
        insert(QStringLiteral("GRUPYAS"), {{"GRUPA", "G2"}, {"WYBOR", 0}});
        struct Line {
            int kod;
            const char* nr;
            int typz, typs;
            const char* group;
        };
        // ZC/1 is a purchase invoice whose stock line is marked as a sales one (TYPS 1), so a
        // purchase lookup must not find it. FS/1 has a sales line as it should, but in G2. O'B/1
        // has no settlement rows and serves the group test only.
        const Line lines[] = {{1, "ZA/1", 1, 0, "G1"},
                              {1, "FS/1", 0, 1, "G2"},
                              {2, "ZB/1", 1, 0, "G1"},
                              {2, "ZC/1", 0, 1, "G1"},
                              {9, "O'B/1", 1, 0, "G1"}};
        // The stock table is named after the year and these lines are booked in March, so a lookup
        // finds them only with a date in that month of that year.
        for (const Line& l : lines)
            insert(QStringLiteral("MAGA%1").arg(year()), {{"KLUCZ", ++key},
                                                          {"KOD", l.kod},
                                                          {"NUMFAK", l.nr},
                                                          {"ROKMC", period(3)},
                                                          {"TYPZ", l.typz},
                                                          {"TYPS", l.typs},
                                                          {"GRUPA_AS", l.group}});
        // SPLIT is kept in the registers, not in ZAPLATY: REJZAK for the purchase ZB/1, REJSPRZ
        // for the sale FS/3.
        insert(QStringLiteral("REJZAK"),
               {{"NR_PACZKI", 1}, {"KOD", 2}, {"NUMFAK", "ZB/1"}, {"DATA_FAKTURY", d(3, 2)}, {"SPLIT", 1}});
        insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", 2},
                                           {"KOD", 4},
                                           {"NUMFAK", "FS/3"},
                                           {"DATA_FAKTURY", d(2, 1)},
                                           {"SPLIT", 1},
                                           {"ROBR", 2}});
        // P_FAPOTERMINIE skips the items listed here when it is asked to leave out transfers, so
        // ZC/1 disappears there.
        insert(QStringLiteral("FADOPRZEL"), {{"KLUCZ", 1}, {"KOD", 2}, {"ROBR", 1}, {"NUMFAK", "ZC/1"}});
    }

    // The rows of P_FADOSALDA as "number value-less-payment" (and the prepayment register when set).
    QStringList balance(int mode, int side, int wgtz2 = 0, int prepaymentRegister = 0, int from = 1,
                        int to = 9) {
        // Arguments go by position. The sixth, fixed at 0 here, is the one that the test of the
        // sales register passes as T to ask for pro formas or delivery notes.
        return rows(QStringLiteral("SELECT * FROM P_FADOSALDA(:M, :D, :S, :K1, :K2, 0, :W, :P)"),
                    [](const fb::Query& q) {
                        QString t = q.field("NUMFAK").toString() + u' ' +
                                    (q.field("WARTOSC").toMoney() - q.field("ZAPLATA").toMoney()).toString();
                        if (q.field("PPREJ").toInt() != 0)
                            t += QStringLiteral(" pp%1").arg(q.field("PPREJ").toInt());
                        return t;
                    },
                    {{"M", mode},
                     {"D", D1},
                     {"S", side},
                     {"K1", from},
                     {"K2", to},
                     {"W", wgtz2},
                     {"P", prepaymentRegister}});
    }

    // ROBR is part of the text because P_FAPOTERMINIE can return a value other than the stored one
    // when both sides are asked for.
    QStringList overdue(int side, int withoutTransfers, int wgtz2 = 0) {
        return rows(QStringLiteral("SELECT * FROM P_FAPOTERMINIE(:D, :S, 1, 9, :B, :W)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 r%3")
                            .arg(q.field("NUMFAK").toString(),
                                 (q.field("WARTOSC").toMoney() - q.field("ZAPLATA").toMoney()).toString())
                            .arg(q.field("ROBR").toInt());
                    },
                    {{"D", D1}, {"S", side}, {"B", withoutTransfers}, {"W", wgtz2}});
    }
};

// Side 1 is purchase, 2 sales, 3 both and 4 transfer settlements. The cases with side 0 still give
// purchase rows.
TEST_F(OpenItems, BalanceModesTakeTheirRowsDatesAndSides) {
    const QStringList za{"ZA/1 -30.00", "ZA/1 100.00"};
    const QStringList zc{"ZC/1 -20.00", "ZC/1 50.00"};
    const QStringList pp{"PP/1 -15.00", "PP/2 -25.00"};
    // The 200.00 payment of 20 March comes after D1 and gives no row at all, not a row of 0.00.
    const QStringList fs{"FS/1 -100.00", "FS/1 300.00"};
    struct Case {
        const char* what;
        int mode, side, wgtz2, ppRej;
        QStringList expected;
    };
    // The invoice of ZC/1 is booked in April, so by the March period only its payment stays, as
    // -20.00. The second due date of FS/1 is 20 March, so FS/1 leaves mode 3 when WGTZ2 is 1,
    // while ZA/1 with its 30 December 1899 falls back to the first one. Register 31 keeps PP/1 and
    // removes PP/2. The group modes need a matching stock line, which PP/1, PP/2 and ZC/1 lack.
    const Case cases[] = {
        {"1: current purchase by receipt date", 1, 0, 0, 0, za + zc + pp},
        {"11: with the archive", 11, 0, 0, 0, za + zc + pp + QStringList{"ZD/1 70.00"}},
        {"2: purchase by invoice date", 2, 1, 0, 0, za + QStringList{"ZB/1 200.00"} + zc + pp},
        {"2: sales, the later payment valued 0", 2, 2, 0, 0, fs},
        {"2: both sides, no transfer settlements", 2, 3, 0, 0,
         za + QStringList{"ZB/1 200.00"} + zc + pp + fs},
        {"2: transfer settlements only", 2, 4, 0, 0, {"TR/1 40.00"}},
        {"22: sales with the archive", 22, 2, 0, 0, fs + QStringList{"FS/3 90.00"}},
        {"52: a later period values the invoice 0", 52, 3, 0, 0,
         za + QStringList{"ZB/1 200.00", "ZC/1 -20.00"} + pp},
        {"51: period with the archive", 51, 0, 0, 0,
         za + QStringList{"ZB/1 200.00", "ZC/1 -20.00", "ZD/1 70.00"} + pp},
        {"3: due on the date", 3, 3, 0, 0, za + fs},
        {"3: due on the date by the second due date", 3, 3, 1, 0, za},
        {"4: due on or before the date", 4, 3, 0, 0, za + zc + fs},
        {"4: transfer settlements", 4, 4, 0, 0, {"TR/1 40.00"}},
        {"2: prepayments of contractors with the register", 2, 1, 0, 31,
         za + QStringList{"ZB/1 200.00"} + zc + QStringList{"PP/1 -15.00 pp31"}},
        {"101: receipt date, chosen groups", 101, 0, 0, 0, za},
        {"102: invoice date, chosen groups", 102, 3, 0, 0, za + QStringList{"ZB/1 200.00"}},
        {"104: overdue, chosen groups", 104, 3, 0, 0, za},
        {"1011: period, chosen groups", 1011, 0, 0, 0, za + QStringList{"ZB/1 200.00"}},
        {"1111: period with archive, chosen groups", 1111, 0, 0, 0, za + QStringList{"ZB/1 200.00"}},
        {"unknown mode", 7, 3, 0, 0, {}},
    };
    // Rows are compared by position, so the joined lists are first sorted as text; the minus sign
    // sorts before the digits, which puts payments ahead of their invoice.
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(balance(c.mode, c.side, c.wgtz2, c.ppRej), expected) << c.what;
    }
    // Reversed ends are not swapped; the range matches no contractor.
    EXPECT_TRUE(balance(2, 3, 0, 0, 9, 1).isEmpty()) << "a reversed code range";
}

// Contractor 7 has no rows in the shared data, so the sums come from these three alone. On 12 May
// the invoice and the first payment count, 100.00 - 60.00 = 40.00; on 25 May the second payment
// joins them and leaves 0.00.
TEST_F(OpenItems, InvoicePaidInTwoPartsNetsToWhatIsLeft) {
    insert(QStringLiteral("ZAPLATY"), {{"KOD", 7},
                                       {"ROBR", 2},
                                       {"NUMFAK", "FV/7"},
                                       {"DATA_FAKTURY", d(5, 1)},
                                       {"TERM_ZAPL", d(5, 15)},
                                       {"WARTOSC", dec("100.00")},
                                       {"ZAPLATA", dec("0")},
                                       {"WSK_ARCH", 0}});
    insert(QStringLiteral("ZAPLATY"), {{"KOD", 7},
                                       {"ROBR", 2},
                                       {"NUMFAK", "FV/7"},
                                       {"DATA_FAKTURY", d(5, 1)},
                                       {"TERM_ZAPL", d(5, 15)},
                                       {"WARTOSC", dec("0")},
                                       {"ZAPLATA", dec("60.00")},
                                       {"DATA_ZAPL", d(5, 10)},
                                       {"WSK_ARCH", 0}});
    insert(QStringLiteral("ZAPLATY"), {{"KOD", 7},
                                       {"ROBR", 2},
                                       {"NUMFAK", "FV/7"},
                                       {"DATA_FAKTURY", d(5, 1)},
                                       {"TERM_ZAPL", d(5, 15)},
                                       {"WARTOSC", dec("0")},
                                       {"ZAPLATA", dec("40.00")},
                                       {"DATA_ZAPL", d(5, 20)},
                                       {"WSK_ARCH", 0}});
    const auto sum = [&](const QDate& date) {
        core::Money total;
        // The arguments after the code range are left out, which works only while P_FADOSALDA
        // declares defaults for them.
        const QStringList got =
            rows(QStringLiteral("SELECT WARTOSC - ZAPLATA R FROM P_FADOSALDA(2, :D, 2, 7, 7)"),
                 [](const fb::Query& q) { return q.field("R").toMoney().toString(); }, {{"D", date}});
        for (const QString& r : got)
            total = total + *core::Money::parse(r);
        return std::make_pair(total.toString(), got.size());
    };
    // The row count matters too: a payment after the date adds no row, and a fully paid invoice
    // still comes with all three of its rows.
    EXPECT_EQ(sum(d(5, 12)), std::make_pair(QStringLiteral("40.00"), qsizetype(2)));
    EXPECT_EQ(sum(d(5, 25)), std::make_pair(QStringLiteral("0.00"), qsizetype(3)));
}

// DNI is the date asked for less the due date, so it is negative before an item falls due: 12
// March less 20 March is -8 for PP/2, and less 5 March is 7 for ZC/1. An item without a register
// entry keeps its row and gets a null SPLIT.
TEST_F(OpenItems, DaysOverdueAndSplitFlagOfTheRegister) {
    const QStringList got =
        rows(QStringLiteral("SELECT * FROM P_FADOSALDA(2, :D, 1, 2, 2)"),
             [](const fb::Query& q) {
                 return QStringLiteral("%1 dni %2 split %3")
                     .arg(q.field("NUMFAK").toString())
                     .arg(q.field("DNI").toInt())
                     .arg(q.field("SPLIT").isNull() ? QStringLiteral("-") : q.field("SPLIT").toString());
             },
             {{"D", D1}});
    EXPECT_EQ(got, (QStringList{"PP/2 dni -8 split -", "ZB/1 dni -18 split 1", "ZC/1 dni 7 split -",
                                "ZC/1 dni 7 split -"}));
}

// T chooses which register documents are returned: -1 the pro formas, 1 the delivery notes. They
// come back as unpaid sales items, so notes stored with ROBR 9 are returned with ROBR 2.
TEST_F(OpenItems, ProFormaAndDeliveryNotesOfTheSalesRegister) {
    struct Note {
        int key, kod, platnik, robr, rf;
        const char* nr;
        QDate df;
        const char* numpofak;
        const char* w;
    };
    // The payment that removes PF/2 is the 200.00 one of FS/1; it is dated 20 March, after D1, and
    // still counts. WZ/2 is 61 days old on 12 March in a common year, just over the limit.
    const Note notes[] = {
        {10, 1, 0, 2, 7, "PF/1", d(3, 1), "", "500.00"},    // nothing settles it
        {11, 1, 0, 2, 7, "PF/2", d(3, 1), "", "200.00"},    // a payment of its amount exists
        {12, 4, 0, 2, 7, "FS/2", d(3, 1), "", "80.00"},     // its number is in the settlements
        {13, 6, 7, 9, 0, "WZ/1", d(3, 2), "", "60.00"},     // an unbilled delivery note
        {14, 6, 7, 9, 0, "WZ/2", d(1, 10), "", "61.00"},    // more than 60 days old
        {15, 6, 7, 9, 0, "WZ/3", d(3, 13), "", "62.00"},    // after the date
        {16, 6, 7, 9, 0, "WZ/4", d(3, 2), "FS/7", "63.00"}, // already invoiced
        {17, 8, 0, 9, 0, "WZ/5", d(3, 7), "", "64.00"},     // no payer: its own code
    };
    for (const Note& n : notes)
        insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", n.key},
                                           {"KOD", n.kod},
                                           {"PLATNIK", n.platnik},
                                           {"ROBR", n.robr},
                                           {"RF", n.rf},
                                           {"NUMFAK", n.nr},
                                           {"DATA_FAKTURY", n.df},
                                           {"NUMPOFAK", n.numpofak},
                                           {"WARTOSC", dec(n.w)},
                                           {"TERM_ZAPL", n.df.addDays(14)}});
    const auto call = [&](int mode, int from, int to, int ptezwz) {
        return rows(QStringLiteral("SELECT * FROM P_FADOSALDA(:M, :D, 2, :K1, :K2, :T)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 kod %3 robr %4 zapl %5 %6")
                            .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")))
                            .arg(q.field("KOD").toInt())
                            .arg(q.field("ROBR").toInt())
                            .arg(money(q.field("ZAPLATA")), q.field("DATA_ZAPL").toString());
                    },
                    {{"M", mode}, {"D", D1}, {"K1", from}, {"K2", to}, {"T", ptezwz}});
    };
    // DATA_ZAPL is empty for a pro forma, while a delivery note carries 30.12.1899.
    EXPECT_EQ(call(2, 1, 9, -1), QStringList{"PF/1 500.00 kod 1 robr 2 zapl 0.00 "});
    EXPECT_EQ(call(2, 7, 7, 1), QStringList{"WZ/1 60.00 kod 7 robr 2 zapl 0.00 30.12.1899"});
    // The code range is matched against PLATNIK as stored: WZ/5 is found under 0 although it is
    // returned with its own code 8, just as WZ/1 of contractor 6 is found under its payer 7.
    EXPECT_EQ(call(22, 0, 0, 1), QStringList{"WZ/5 64.00 kod 8 robr 2 zapl 0.00 30.12.1899"});
    EXPECT_TRUE(call(4, 7, 7, 1).isEmpty());
}

// P_DOBRAGRUPAAS answers 1 when the invoice has a stock line of the asked kind, in the month of
// the date, whose group is chosen. The table it reads depends on the year of the date, so a year
// without a table has to give 0 instead of an error.
TEST_F(OpenItems, AssortmentGroupTestIsBoundAndSafeForMissingYears) {
    struct Case {
        int kod;
        QDate date;
        const char* nr;
        int typz, typs, jest;
    };
    const Case cases[] = {
        {1, d(3, 1), "ZA/1", 1, 0, 1},
        {1, d(3, 1), "FS/1", 0, 1, 0}, // group not chosen
        {2, d(3, 3), "ZC/1", 1, 0, 0},
        {2, d(3, 3), "ZC/1", 0, 1, 1},                  // the line is a sales one
        {1, d(4, 1), "ZA/1", 1, 0, 0},                  // another period
        {9, d(3, 9), "O'B/1", 1, 0, 1},                 // an apostrophe in the number
        {1, QDate(year() - 12, 3, 1), "ZA/1", 1, 0, 0}, // no stock table that year
        {1, QDate(1899, 12, 30), "ZA/1", 1, 0, 0},
    };
    // One row is expected even when nothing matches, with JEST 0. The number with the apostrophe
    // is found only if it is passed on as a value; joined into statement text, it would end the
    // literal early.
    for (const Case& c : cases)
        EXPECT_EQ(rows(QStringLiteral("SELECT JEST FROM P_DOBRAGRUPAAS(:K, :D, :N, :Z, :S)"),
                       [](const fb::Query& q) { return q.field("JEST").toString(); },
                       {{"K", c.kod}, {"D", c.date}, {"N", c.nr}, {"Z", c.typz}, {"S", c.typs}}),
                  QStringList{QString::number(c.jest)})
            << c.nr << " " << c.date.toString().toStdString();
    // The balance with the group restriction over a year without a stock table: no rows, no error.
    insert(QStringLiteral("ZAPLATY"), {{"KOD", 20},
                                       {"ROBR", 1},
                                       {"NUMFAK", "OLD/1"},
                                       {"DATA_FAKTURY", QDate(year() - 12, 3, 1)},
                                       {"TERM_ZAPL", QDate(year() - 12, 4, 1)},
                                       {"WARTOSC", dec("10.00")},
                                       {"ZAPLATA", dec("0")},
                                       {"WSK_ARCH", 0}});
    // The plain mode proves that the row is there, so the empty result of the group mode below
    // comes from the group test.
    EXPECT_EQ(balance(2, 1, 0, 0, 20, 20), QStringList{"OLD/1 10.00"});
    EXPECT_TRUE(balance(102, 1, 0, 0, 20, 20).isEmpty());
}

TEST_F(OpenItems, OverdueItemsBySideAndTransfers) {
    // The %1 is filled in by side(), because the same rows carry a different ROBR from case to
    // case.
    const QStringList za{"ZA/1 -30.00 r%1", "ZA/1 100.00 r%1"};
    // Takes the list by value, so the templates stay unfilled for the next case.
    const auto side = [](QStringList l, int robr) {
        for (QString& s : l)
            s = s.arg(robr);
        return l;
    };
    const QStringList zc{"ZC/1 -20.00 r%1", "ZC/1 50.00 r%1"};
    const QStringList fs{"FS/1 -100.00 r%1", "FS/1 300.00 r%1"};
    struct Case {
        const char* what;
        int side, withoutTransfers, wgtz2;
        QStringList expected;
    };
    // With both sides asked for, purchase rows are marked 22 and sales rows 21, while TR/1 keeps
    // 3. An item due on D1 itself already counts, as ZA/1 and FS/1 show. By the second due date
    // FS/1 moves to 20 March, so no sales are left.
    const Case cases[] = {
        {"both sides marked 22 and 21, transfers left out", 3, 1, 0,
         side(za, 22) + side(fs, 21) + QStringList{"TR/1 40.00 r3"}},
        {"both sides with transfers", 3, 0, 0,
         side(za, 22) + side(zc, 22) + side(fs, 21) + QStringList{"TR/1 40.00 r3"}},
        {"purchase", 1, 0, 0, side(za, 1) + side(zc, 1)},
        {"sales", 2, 0, 0, side(fs, 2)},
        {"sales by the second due date", 2, 0, 1, {}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(overdue(c.side, c.withoutTransfers, c.wgtz2), expected) << c.what;
    }

    // Netting both sides: contractors whose overdue purchases are not settled,
    // with the sales rows' sign turned and the side kept.
    core::setProfileOption(QStringLiteral("NetsOverdueBothSides"), true);
    // The procedure in the database was created before the option was set, so it has to be built
    // again for the option to take effect.
    recreate(server::settlements::P_FAPOTERMINIE());
    // Contractor 1 comes to 100.00 - 30.00 - 300.00 + 100.00 = -130.00. TR/1 is gone because
    // contractor 5 has no overdue purchase, and ROBR keeps the stored 1 and 2.
    QStringList netted = side(za, 1) + side(zc, 1) + QStringList{"FS/1 -300.00 r2", "FS/1 100.00 r2"};
    netted.sort();
    EXPECT_EQ(overdue(3, 0), netted);
    // ZC/1 is the only overdue purchase of contractor 2. removeAll keeps the order, so the list
    // needs no new sort.
    netted.removeAll("ZC/1 -20.00 r1");
    netted.removeAll("ZC/1 50.00 r1");
    EXPECT_EQ(overdue(3, 1), netted);
    // A run for one side gives the same purchase rows with the option as without it.
    QStringList purchase = side(za, 1) + side(zc, 1);
    purchase.sort();
    EXPECT_EQ(overdue(1, 0), purchase);
}

// Mode 1 selects by receipt date, 2 by invoice date and 3 by due date. P_FANIEUR2 goes by the
// second due date and returns that one as TERM_ZAPL.
TEST_F(OpenItems, UnsettledItemsByReceiptInvoiceOrDueDate) {
    const auto call = [&](const char* proc, int mode, const QDate& from, const QDate& to, int side) {
        const bool first = QLatin1String(proc) == QLatin1String("P_FANIEUR");
        // A procedure name cannot be a bound parameter, so it is put into the text, while the
        // mode, dates and side stay bound.
        return rows(QStringLiteral("SELECT * FROM %1(:M, :D1, :D2, :S, 1, 9)").arg(QLatin1String(proc)),
                    [first](const fb::Query& q) {
                        QString t =
                            QStringLiteral("%1 %2 due %3")
                                .arg(q.field("NUMFAK").toString(),
                                     (q.field("WARTOSC").toMoney() - q.field("ZAPLATA").toMoney()).toString(),
                                     q.field("TERM_ZAPL").toString());
                        if (first)
                            t += QStringLiteral(" split %1 konto %2")
                                     .arg(q.field("SPLIT").isNull() ? QStringLiteral("-")
                                                                    : q.field("SPLIT").toString(),
                                          q.field("KONTO").toString());
                        return t;
                    },
                    {{"M", mode}, {"D1", from}, {"D2", to}, {"S", side}});
    };
    const QString due12 = d(3, 12).toString(QStringLiteral("dd.MM.yyyy"));
    const QString due20 = d(3, 20).toString(QStringLiteral("dd.MM.yyyy"));
    const QString due14 = d(2, 15).toString(QStringLiteral("dd.MM.yyyy"));
    // The range applies to the due date that the three rows share, not to the payment dates, so
    // the payment of 20 March is listed although the range ends on 12 March.
    EXPECT_EQ(call("P_FANIEUR", 3, d(3, 1), d(3, 12), 2),
              (QStringList{"FS/1 -100.00 due " + due12 + " split - konto ",
                           "FS/1 -200.00 due " + due12 + " split - konto ",
                           "FS/1 300.00 due " + due12 + " split - konto "}));
    // FS/1 has its second due date on 20 March, outside this range and inside the next one.
    EXPECT_TRUE(call("P_FANIEUR2", 3, d(3, 1), d(3, 12), 2).isEmpty());
    EXPECT_EQ(
        call("P_FANIEUR2", 3, d(3, 13), d(3, 25), 2),
        (QStringList{"FS/1 -100.00 due " + due20, "FS/1 -200.00 due " + due20, "FS/1 300.00 due " + due20}));
    // FS/3 is archived and is still returned; its SPLIT matches the entry in REJSPRZ.
    EXPECT_EQ(call("P_FANIEUR", 2, d(2, 1), d(2, 28), 2),
              QStringList{"FS/3 90.00 due " + due14 + " split 1 konto "});
    // ZB/1 was received on 14 March, the first day of the range, so the lower end is inclusive.
    // SPLIT stays null for this purchase item although REJZAK holds 1 for it.
    EXPECT_EQ(call("P_FANIEUR", 1, d(3, 14), d(3, 15), 1),
              QStringList{"ZB/1 200.00 due " + d(3, 30).toString(QStringLiteral("dd.MM.yyyy")) +
                          " split - konto 12345"});
}

} // namespace
} // namespace testsupport
