// The VAT register listings: reverse charge, kinds of documents, the
// contractor as printed, the payment state, the per-rate form and the check
// of register amounts against goods lines; every variant of the texts compiles.

#include "tests/support/vatreg/VatRegFixture.h"

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/VatRegisterProcedures.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace testsupport {
namespace {

// Checks the procedures that list the VAT registers against rows written straight into the
// purchase and sales tables. SetUp() creates two registers that differ in the reverse-charge mark,
// march() completes a document dated in March, and listing() with listingParams() forms the
// matching pair of query text and bound values. Most tests write documents, run a listing or
// summary over March and compare the text rows that columns() returns. The last test reads no
// data: it switches the installation options, prepares the tables that depend on them and creates
// the procedures from their texts.
class VatListingTest : public VatRegTest {
protected:
    static constexpr int kReverse = 30; // a register listing not-taxable sales as reverse charge
    static constexpr int kPlain = 31;
    void SetUp() override {
        VatRegTest::SetUp();
        if (HasFatalFailure()) return;
        // CZY_ZLOM = 1 is what makes the difference between the two registers; the plain one below
        // leaves the column out.
        insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), kReverse},
                                            {QStringLiteral("NAZWA"), "ZAKUP ZLOM"},
                                            {QStringLiteral("CZY_ZLOM"), 1}});
        insert(QStringLiteral("REJESTRY"),
               {{QStringLiteral("REJ"), kPlain}, {QStringLiteral("NAZWA"), "ZAKUP"}});
    }
    Columns march(int reg, Columns extra) {
        // KOD is the one default a caller may replace. It is looked up first, because appending it
        // regardless would put the column in the list twice.
        const bool hasKod =
            std::any_of(extra.begin(), extra.end(), [](const auto& c) { return c.first == u"KOD"; });
        extra.insert(extra.end(), {{QStringLiteral("REJ"), reg},
                                   {QStringLiteral("ROKMC"), period(3)},
                                   {QStringLiteral("DATA_POP"), d(3, 10)}});
        if (!hasKod) extra.emplace_back(QStringLiteral("KOD"), 0);
        return extra;
    }
    // The keys are the placeholders in listing(), so both must change together. D3 is the day up
    // to which payments count, and D0 is the date that comes back as DATA_ZAPL when Z is 0 and
    // payments are not asked for.
    Columns listingParams(int prodaty, int tezZaplata = 0) {
        return {{QStringLiteral("T"), prodaty},
                {QStringLiteral("D1"), d(3, 1)},
                {QStringLiteral("D2"), d(3, 31)},
                {QStringLiteral("D3"), d(3, 31)},
                {QStringLiteral("D0"), QDate(1899, 12, 30)},
                {QStringLiteral("Z"), tezZaplata},
                {QStringLiteral("P"), period(3)}};
    }
    static QString listing(const char* proc, const char* cols) {
        // Procedure and column names cannot be bound as parameters, so they are put into the text,
        // while the dates and switches stay placeholders.
        return QStringLiteral("SELECT %1 FROM %2(:T, :D1, :D2, 0, 99999, :D3, :D0, :Z, :P)")
            .arg(QLatin1String(cols), QLatin1String(proc));
    }
};

TEST_F(VatListingTest, ReverseChargeInListingsAndPerRateForm) {
    for (const char* table : {"REJZAK", "REJSPRZ"}) {
        SCOPED_TRACE(table);
        const QString t = QLatin1String(table);
        // Purchases get packages 101 to 104 and sales 201 to 204, so a row from the wrong table
        // shows up by its number.
        const int base = t == u"REJZAK" ? 100 : 200;
        registerRow(t, base + 1,
                    march(kReverse, {{QStringLiteral("FV"), 1}, {QStringLiteral("WAR_NP"), dec("1000.00")}}));
        // A small negative amount tests the rounding: -0.50 * 23 % = -0.115, which is expected as
        // -0.12, away from zero.
        registerRow(t, base + 2,
                    march(kReverse, {{QStringLiteral("FV"), 1}, {QStringLiteral("WAR_NP"), dec("-0.50")}}));
        // Not an invoice, or not a reverse-charge register: the amount stays not taxable.
        registerRow(t, base + 3,
                    march(kReverse, {{QStringLiteral("FV"), 8}, {QStringLiteral("WAR_NP"), dec("10.00")}}));
        registerRow(t, base + 4,
                    march(kPlain, {{QStringLiteral("FV"), 1},
                                   {QStringLiteral("WAR_NP"), dec("20.00")},
                                   {QStringLiteral("WAR_23"), dec("100.00")},
                                   {QStringLiteral("VAT_23"), dec("23.00")}}));
    }
    // In a reverse-charge register the not-taxable amount of an invoice moves to WAR_OO and leaves
    // WAR_NP at zero, with VAT worked out at 23 %: 1000.00 gives 230.00. Packages 103 and 104 keep
    // their amounts in WAR_NP.
    const QStringList expected{"101 1000.00 230.00 0.00", "102 -0.50 -0.12 0.00", "103 0.00 0.00 10.00",
                               "104 0.00 0.00 20.00"};
    const QStringList cols{"NR_PACZKI", "WAR_OO", "VAT_OO", "WAR_NP"};
    EXPECT_EQ(columns(listing("P_REJZAK", "NR_PACZKI, WAR_OO, VAT_OO, WAR_NP"), cols, listingParams(11)),
              expected);
    QStringList sales = expected;
    // The anchor limits the change to the first digit of the package number, so 101 becomes 201
    // while amounts such as 1000.00 keep their digits.
    sales.replaceInStrings(QRegularExpression(QStringLiteral("^1")), QStringLiteral("2"));
    EXPECT_EQ(columns(listing("P_REJSPRZ", "NR_PACZKI, WAR_OO, VAT_OO, WAR_NP"), cols, listingParams(11)),
              sales);
    // The first argument 1 selects purchases, so the four sales rows written above must not
    // appear. Packages 101 and 102 share register and month and still keep a row each. The
    // expected rows stand in text order, not in package order.
    EXPECT_EQ(
        columns(QStringLiteral("SELECT WAR_OO, VAT_OO, WAR_NP FROM P_REJESTRY_SMCA(1, :D1, :D2, 0, 99999)"),
                {"WAR_OO", "VAT_OO", "WAR_NP"},
                {{QStringLiteral("D1"), d(3, 1)}, {QStringLiteral("D2"), d(3, 31)}}),
        (QStringList{"-0.50 -0.12 0.00", "0.00 0.00 10.00", "0.00 0.00 20.00", "1000.00 230.00 0.00"}));

    const QStringList pion{"LP", "KOD_VAT", "PODSTAWA", "VAT"};
    struct Case {
        const char* proc;
        int package;
        QStringList rows;
    };
    // The per-rate form has a line only for rates that carry an amount, numbered from 1: package
    // 204 gives 23 and then NP, while 101 gives just the oo line because its not-taxable amount
    // has moved there.
    const Case cases[] = {
        {"P_REJZAKPION", 101, {"1 oo 1000.00 230.00"}},
        {"P_REJSPRZPION", 202, {"1 oo -0.50 -0.12"}},
        {"P_REJZAKPION", 103, {"1 NP 10.00 0.00"}},
        {"P_REJSPRZPION", 204, {"1 23 100.00 23.00", "2 NP 20.00 0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        EXPECT_EQ(columns(QStringLiteral("SELECT * FROM %1(:P)").arg(QLatin1String(c.proc)), pion,
                          {{QStringLiteral("P"), c.package}}),
                  c.rows);
    }
}

TEST_F(VatListingTest, MonthlySummaryNamesTheKindOfDocument) {
    struct Case {
        const char* table;
        Columns row;
        const char* kind;
    };
    // FV alone does not decide the name. FV 7 is an import, but with STATUS_UE set it becomes WNT
    // among purchases and WDT among sales; FV 1 turns into a correction through FANO and into a WZ
    // document through ROBR 9.
    const Case cases[] = {
        {"REJZAK", {{QStringLiteral("FV"), 1}, {QStringLiteral("FANO"), 1}}, "FAKTURY - KOREKTY"},
        {"REJZAK", {{QStringLiteral("FV"), 7}}, "FAKTURY - IMPORT"},
        {"REJZAK", {{QStringLiteral("FV"), 7}, {QStringLiteral("STATUS_UE"), 1}}, "FAKTURY - WNT"},
        {"REJZAK", {{QStringLiteral("FV"), 6}}, "FAKTURY VAT RR"},
        {"REJZAK", {{QStringLiteral("FV"), 111}}, "DOKUMENTY PZ"},
        {"REJSPRZ", {{QStringLiteral("FV"), 7}, {QStringLiteral("STATUS_UE"), 1}}, "FAKTURY - WDT"},
        {"REJSPRZ", {{QStringLiteral("FV"), 1}, {QStringLiteral("ROBR"), 9}}, "DOKUMENTY WZ"},
        {"REJSPRZ", {{QStringLiteral("FV"), 8}}, "RACHUNEK"},
        // An EU invoice marked as first-time registered loses its EU status.
        {"REJSPRZ",
         {{QStringLiteral("FV"), 7}, {QStringLiteral("STATUS_UE"), 1}, {QStringLiteral("RF"), 1}},
         "FAKTURY - EKSPORT"},
    };
    int package = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The table is emptied before each case so that the summary, which covers the whole of
        // March, returns the single row of this case.
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        registerRow(QLatin1String(c.table), ++package, march(kPlain, c.row));
        // The summary chooses its table by number, 1 for purchases and 2 for sales, so the number
        // has to follow the table that the case wrote to.
        const int ntyp = QLatin1String(c.table) == u"REJZAK" ? 1 : 2;
        // The register name is ZAKUP for the sales cases too, since all documents here are put in
        // kPlain and the name comes from its REJESTRY row.
        EXPECT_EQ(
            columns(QStringLiteral(
                        "SELECT RODZAJ, MIESIAC, NAZWAREJ FROM P_REJESTRY_SMCA(:N, :D1, :D2, 0, 99999)"),
                    {"RODZAJ", "MIESIAC", "NAZWAREJ"},
                    {{QStringLiteral("N"), ntyp},
                     {QStringLiteral("D1"), d(3, 1)},
                     {QStringLiteral("D2"), d(3, 31)}}),
            QStringList{QStringLiteral("%1 %2 ZAKUP").arg(QLatin1String(c.kind), period(3))});
    }
}

TEST_F(VatListingTest, ContractorAsPrintedAndThePaymentState) {
    // The contractor has to exist before the documents are written, because they copy its data at
    // that moment.
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 5},
                                      {QStringLiteral("NAZWA"), "STARA"},
                                      {QStringLiteral("NAZWA2"), "FIRMA"},
                                      {QStringLiteral("ULICA"), "Lipowa"},
                                      {QStringLiteral("NR_DOMU"), "5"},
                                      {QStringLiteral("NR_LOKALU"), "2"},
                                      {QStringLiteral("MIEJSCE"), "Radom"},
                                      {QStringLiteral("GRUPA"), "G1"},
                                      {QStringLiteral("NR_GOSP"), "PL123"}});
    // Both documents take a copy of the contractor when written; the second one's is blanked.
    for (const auto& [package, numfak, day] : {std::tuple{601, "FZ 1", 2}, std::tuple{602, "FZ 2", 3}})
        registerRow(QStringLiteral("REJZAK"), package,
                    march(kPlain, {{QStringLiteral("KOD"), 5},
                                   {QStringLiteral("ROBR"), 1},
                                   {QStringLiteral("NUMFAK"), numfak},
                                   {QStringLiteral("DATA_FAKTURY"), d(3, day)}}));
    // Blanking the name alone is enough to make the listing take the address and NR_GOSP from the
    // master data as well, as the expected row of 602 shows.
    exec(QStringLiteral("UPDATE REJZAK SET NAZWA = '' WHERE NR_PACZKI = 602"));
    // The master data change afterwards.
    exec(QStringLiteral(
        "UPDATE KARTOD SET NAZWA = 'NOWA', NAZWA2 = 'SPOLKA', ULICA = 'UL. Polna', NR_DOMU = '3', "
        "NR_LOKALU = NULL, MIEJSCE = 'Kielce' WHERE KOD = 5"));
    // The contractor, the 1, the number and the date match document 601, so the payments count for
    // it; 602 has none.
    item(5, 1, QStringLiteral("FZ 1"), d(3, 2), "0", "100.00",
         {{QStringLiteral("DATA_ZAPL"), d(3, 20)},
          {QStringLiteral("DOW_ZAPL"), "KW 7"},
          {QStringLiteral("KONTO_BANK"), "11 2222"}});
    // This payment adds to the sum and moves the payment date to 25 March, but its POTR.FP text
    // does not appear in DOW_ZAPL, where only KW 7 is expected.
    item(5, 1, QStringLiteral("FZ 1"), d(3, 2), "0", "20.00",
         {{QStringLiteral("DATA_ZAPL"), d(3, 25)}, {QStringLiteral("DOW_ZAPL"), "POTR.FP 9"}});
    // Paid after the date asked for: not counted.
    item(5, 1, QStringLiteral("FZ 1"), d(3, 2), "0", "50.00", {{QStringLiteral("DATA_ZAPL"), d(4, 2)}});

    const QString sql =
        listing("P_REJZAK", "NR_PACZKI, NAZWA, ULICA, MIEJSCE, GRUPA, NR_GOSP, ZAPLATA, DOW_ZAPL, "
                            "DATA_ZAPL, KONTO_BANK");
    // NR_PACZKI is left out here and put in front at each call, so that the order equals that of
    // the SELECT.
    const QStringList cols{"NAZWA",   "ULICA",    "MIEJSCE",   "GRUPA",     "NR_GOSP",
                           "ZAPLATA", "DOW_ZAPL", "DATA_ZAPL", "KONTO_BANK"};
    const QString y = QString::number(year());
    // The lambda takes a copy and returns it by value, so the further replacement chained to its
    // result works on a temporary list.
    const auto withYear = [&y](QStringList l) { return l.replaceInStrings(QStringLiteral("YYYY"), y); };
    // The bars only show the field borders, as names and streets contain spaces, and become spaces
    // before comparing. Row 601 keeps the old contractor and adds 100.00 + 20.00 = 120.00. The
    // prefix "ul." is added to Lipowa but not to a street that already begins with "UL.", and " m
    // 2" appears only where there is a flat number. With Z = 1 a document without payments has
    // nulls.
    EXPECT_EQ(columns(sql, QStringList{"NR_PACZKI"} + cols, listingParams(11, 1)),
              withYear({"601|STARA FIRMA|ul.Lipowa 5 m 2|Radom|G1|null|120.00|KW 7|YYYY-03-25|11 2222",
                        "602|NOWA SPOLKA|UL. Polna 3|Kielce|G1|PL123|null|null|null|null"})
                  .replaceInStrings(QStringLiteral("|"), QStringLiteral(" ")));
    // With Z = 0 the payments are ignored even for 601: the sum is 0.00 and the date is D0. The
    // double space and the one at the end come from the empty DOW_ZAPL and KONTO_BANK.
    EXPECT_EQ(columns(sql, QStringList{"NR_PACZKI"} + cols, listingParams(11, 0)),
              (QStringList{"601 STARA FIRMA ul.Lipowa 5 m 2 Radom G1 null 0.00  1899-12-30 ",
                           "602 NOWA SPOLKA UL. Polna 3 Kielce G1 PL123 0.00  1899-12-30 "}));
}

TEST_F(VatListingTest, RegisterAmountsAgainstGoodsLines) {
    const QString maga = yearly("MAGA");
    // 701 matches its goods per rate, 702 has no goods, 703 differs at 8 %.
    registerRow(QStringLiteral("REJZAK"), 701,
                march(40, {{QStringLiteral("WARTOSC"), dec("231.00")},
                           {QStringLiteral("NETTO"), dec("200.00")},
                           {QStringLiteral("PODATEK"), dec("31.00")},
                           {QStringLiteral("WAR_23"), dec("100.00")},
                           {QStringLiteral("VAT_23"), dec("23.00")},
                           {QStringLiteral("WAR_08"), dec("100.00")},
                           {QStringLiteral("VAT_08"), dec("8.00")}}));
    registerRow(QStringLiteral("REJZAK"), 702,
                march(40, {{QStringLiteral("WARTOSC"), dec("123.00")},
                           {QStringLiteral("NETTO"), dec("100.00")},
                           {QStringLiteral("PODATEK"), dec("23.00")},
                           {QStringLiteral("WAR_23"), dec("100.00")},
                           {QStringLiteral("VAT_23"), dec("23.00")}}));
    registerRow(QStringLiteral("REJZAK"), 703,
                march(40, {{QStringLiteral("WARTOSC"), dec("108.00")},
                           {QStringLiteral("NETTO"), dec("100.00")},
                           {QStringLiteral("PODATEK"), dec("8.00")},
                           {QStringLiteral("WAR_08"), dec("100.00")},
                           {QStringLiteral("VAT_08"), dec("8.00")}}));
    // Goods lines name their rate in KOD_VAT, while the register has a pair of columns for each
    // rate, so the comparison must first sum the lines by code.
    const auto line = [&](int package, const char* code, const char* net, const char* vat,
                          const char* gross) {
        insert(maga, {{QStringLiteral("NR_PACZKI"), package},
                      {QStringLiteral("KOD_VAT"), code},
                      {QStringLiteral("WARTOSC"), dec(net)},
                      {QStringLiteral("PODATEK"), dec(vat)},
                      {QStringLiteral("WART_BRUTTO"), dec(gross)}});
    };
    // Two lines at one rate check that summing: 60.00 + 40.00 = 100.00 net and 13.80 + 9.20 =
    // 23.00 VAT. With the 8 % line the gross is 231.00, equal to the register, so 701 must not be
    // reported.
    line(701, "23", "60.00", "13.80", "73.80");
    line(701, "23", "40.00", "9.20", "49.20");
    line(701, "08", "100.00", "8.00", "108.00");
    line(703, "08", "90.00", "7.20", "97.20");
    // Each group of three holds the register amount, the goods amount and their difference. For
    // 703 the gross is 108.00 - 97.20 = 10.80 and the net at 8 % is 100.00 - 90.00 = 10.00. For
    // 702 the goods side is zero, so the whole amount is the difference.
    EXPECT_EQ(
        columns(QStringLiteral("SELECT * FROM %1(:P, 40)").arg(yearly("P_ZLEWART_REJZAKA")),
                {"BRUTTO", "MBRUTTO", "RBRUTTO", "WAR08", "MWAR08", "RWAR08", "VAT23", "MVAT23", "RVAT23"},
                {{QStringLiteral("P"), period(3)}}),
        (QStringList{"108.00 97.20 10.80 100.00 90.00 10.00 0.00 0.00 0.00",
                     "123.00 0.00 123.00 0.00 0.00 0.00 23.00 0.00 23.00"}));
}

TEST_F(VatListingTest, EveryOptionVariantCompiles) {
    const char* const options[] = {"UsesPromotionFundDeductions", "IsAgriProcessingProfile",
                                   "MatchesVatPaymentsByNumber",  "SalesListingIgnoresContractorRange",
                                   "KeepsShopSalesKind",          "UsesCostAccruals"};
    // The options are switched all on or all off together, so a text that fails only under a
    // mixture of them would not be noticed here.
    for (bool on : {true, false}) {
        for (const char* o : options)
            core::setProfileOption(QLatin1String(o), on);
        // The ledger's optional columns and the accruals table, as the structure check makes them.
        schema::TdmStartBazy start;
        // The definitions are loaded anew in each round, after the options are set, and before the
        // tables are brought into line with them.
        start.LoadDefinitions();
        start.EnsureTable(dm(), yearly("FK_"));
        start.EnsureTable(dm(), QStringLiteral("RMK_KOSZTY"));
        // Messages left by the table steps are dropped so that they do not mix with those of the
        // procedures created next.
        ui().clear();
        const server::ProcContext c = server::ProcContext::current(QString::number(year()));
        using namespace server::vatreg;
        for (const QString& text :
             {P_REJESTRY_SMCA(c), P_REJZAK(c), P_REJSPRZ(c), P_REJZAKPION(c), P_REJSPRZPION(c),
              P_LISTAWZDOFA(c), P_ZLEWART_REJZAKA(c), P_AFZ_KK(c), P_AFZ_KVAT(c), P_FAZLEDLUGI(c),
              P_FAZLEDLUGI_ZAPL(c), P_VIEWREJFK(c), P_CzyAllFakturySaZadekr(c), P_TESTPOTRFP(c),
              P_PRZENIESRMK(c), P_RKURS_ENDROKU(c)})
            create(text);
    }
}

} // namespace
} // namespace testsupport
