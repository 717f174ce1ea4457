// The stock documents, stock cards and warehouse register of a month: what
// each dBase or Paradox line becomes in the stock-document table, which
// documents are passed over, the totals of the stock cards, and a month that
// keeps its lines when one of them is refused.
#include "tests/takeover/TakeOverFixture.h"

#include "base/types/DateText.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "takeover/stock/StockDocuments.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// The columns of MAGA.DBF as these tests write it. line() builds its cells in this order and looks
// each one up by name with at(), which throws for a name that has no value, so a column added here
// needs a default there as well.
const std::vector<dbase::FieldDef> kMaga{
    {"TYPZ", 'N', 1, 0},     {"TYPS", 'N', 1, 0},     {"TYPM", 'N', 1, 0},     {"MAGAZYN", 'C', 5, 0},
    {"KOD", 'N', 6, 0},      {"DATA", 'D', 8, 0},     {"DATADWP", 'D', 8, 0},  {"NUMFAK", 'C', 20, 0},
    {"ROBR", 'N', 2, 0},     {"RODZ_DOK", 'C', 4, 0}, {"KIERUNEK", 'C', 5, 0}, {"ASORT", 'C', 20, 0},
    {"REJ", 'C', 3, 0},      {"FV", 'N', 3, 0},       {"FANO", 'N', 2, 0},     {"WSK1", 'N', 2, 0},
    {"PPO", 'N', 6, 2},      {"ILOSC", 'N', 12, 3},   {"CENA", 'N', 12, 4},    {"CENA_UPUST", 'N', 12, 4},
    {"WARTOSC", 'N', 12, 2}, {"OPERATOR", 'C', 8, 0}, {"DWP", 'C', 20, 0}};

// One dBase line: the document's number, then the fields that differ from an
// ordinary sales line of 10.03.2010.
std::vector<QByteArray> line(const QByteArray& numfak, const std::map<QByteArray, QByteArray>& changed = {}) {
    std::map<QByteArray, QByteArray> v{
        {"TYPZ", "0"},       {"TYPS", "1"},        {"TYPM", "0"},           {"MAGAZYN", "M1"},
        {"KOD", "7"},        {"DATA", "20100310"}, {"DATADWP", "20100310"}, {"ROBR", "2"},
        {"RODZ_DOK", "FV"},  {"KIERUNEK", "K1"},   {"ASORT", "TOWAR"},      {"REJ", "1"},
        {"FV", "1"},         {"FANO", "0"},        {"WSK1", "1"},           {"PPO", "22"},
        {"ILOSC", "1"},      {"CENA", "100"},      {"CENA_UPUST", "0"},     {"WARTOSC", "100.00"},
        {"OPERATOR", "ADM"}, {"DWP", "WZ/1"}};
    v["NUMFAK"] = numfak;
    // The changes come last so that they win over the defaults. A misspelt name raises no error:
    // it lands in the map, but only the names in kMaga are read out again, and the default stays
    // in the row.
    for (const auto& [k, value] : changed)
        v[k] = value;
    std::vector<QByteArray> row;
    row.reserve(std::size(kMaga));
    for (const auto& f : kMaga)
        row.push_back(v.at(f.name));
    return row;
}

class Stock : public TakeOverYearsTest {
protected:
    // The base SetUp makes May of the current year the active month, so March 2010 has to be set
    // after it; set before, it would be overwritten.
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        activeMonth(3, 2010);
    }
    // Stores the first day of marking as an integer parameter, counted in days from
    // core::ZeroDate(). Nothing here takes it away again, so it holds for the rest of the test.
    void markFrom(const QDate& day) {
        core::ParamStore().WriteGlobalValue(QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"),
                                            static_cast<int>(core::ZeroDate().daysTo(day)),
                                            core::KindInteger);
    }
    QStringList march(const QString& columns) {
        return rows(QStringLiteral("SELECT ") + columns +
                    QStringLiteral(" FROM MAGA2010 WHERE ROKMC='2010.03' ORDER BY NUMFAK, LP"));
    }
};

// A percentage can be the rate itself or the share of the tax in the gross value, and the second
// kind sets the gross flag: 22/122 is 18.03 %, 23/123 is 18.70 %, 7/107 is 6.54 % and 3/103 is
// 2.91 %. A value that fits neither kind, such as 18.00, gives symbol 00 and rate 0, the same as a
// true zero, while -1 gives ZW.
TEST(StockVat, PercentagesGiveSymbolRateAndGrossFlag) {
    struct Case {
        qint64 hundredths;
        const char* symbol;
        int rate;
        bool gross;
    };
    for (const Case& c : std::vector<Case>{{-100, "ZW", 0, false},
                                           {0, "00", 0, false},
                                           {700, "07", 7, false},
                                           {2300, "23", 23, false},
                                           {291, "03", 3, true},
                                           {654, "07", 7, true},
                                           {1803, "22", 22, true},
                                           {1870, "23", 23, true},
                                           {1800, "00", 0, false}}) {
        SCOPED_TRACE(c.hundredths);
        // Decimal takes the number without its point and the count of decimals: 1803 hundredths
        // become 180300 with four decimals, which is 18.0300.
        const takeover::StockVat v = takeover::SetVatRateFromPercent(core::Decimal(c.hundredths * 100, 4));
        EXPECT_EQ(v.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(v.rate, c.rate);
        EXPECT_EQ(v.gross, c.gross);
    }
}

// Eleven lines in nine documents go in, eight lines in six documents come out. C-ZERO, whose three
// TYP fields are all 0, D-ROBR3 with ROBR 3 and E-BADDATE with an unreadable date are passed over
// without failing the month. Only I-MM, with TYPM 1, reaches the warehouse register, where its two
// lines are summed: 2 + 3 pieces and 10.00 + 20.00 in value.
TEST_F(Stock, DbaseLinesBecomeOnePackagePerDocumentWithTheirKindsAndValues) {
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga,
        {line("A-GROSS", {{"PPO", "18.03"}, {"WARTOSC", "122.00"}, {"CENA", "122"}, {"FANO", "8"}}),
         line("B-NET0",
              {{"ILOSC", "0"}, {"CENA", "10"}, {"WARTOSC", "0"}, {"FANO", "9"}, {"DATA", "20100309"}}),
         line("C-ZERO", {{"TYPS", "0"}}), line("D-ROBR3", {{"ROBR", "3"}}),
         line("E-BADDATE", {{"DATA", "2010AB05"}}),
         line("F-PURCH",
              {{"TYPZ", "1"}, {"TYPS", "0"}, {"WSK1", "0"}, {"ROBR", "1"}, {"ILOSC", "2"}, {"CENA", "50"}}),
         line("G-TYPS4", {{"TYPS", "4"}}), line("H-TWO", {{"KIERUNEK", "00012"}, {"DATA", "20100311"}}),
         line("H-TWO", {{"KIERUNEK", "00012"}, {"DATA", "20100311"}, {"ASORT", "INNY"}}),
         line("I-MM", {{"TYPS", "0"}, {"TYPM", "1"}, {"ILOSC", "2"}, {"WARTOSC", "10.00"}}),
         line("I-MM", {{"TYPS", "0"}, {"TYPM", "1"}, {"ILOSC", "3"}, {"WARTOSC", "20.00"}})});
    struct Case {
        const char* name;
        std::optional<QDate> markedFrom;
        QStringList kinds; // NUMFAK|LP|FV
    };
    // These columns are the same in both cases, since the marking day touches only FV. A-GROSS
    // holds 122.00 with the tax inside, so net is 122 / 1.22 = 100; its FANO 8 becomes 888, and
    // the 9 of B-NET0 becomes 90. B-NET0 has no quantity and no value but still gets a gross
    // price, 10 * 1.22 = 12.20. The second line of I-MM shows how that price is rounded: 24.40 / 3
    // = 8.1333 is kept as 8.1330, to three decimals.
    const QStringList common{"A-GROSS|1|0|1|2|888|0|22|22.00|1|100.0000|22.0000|122.0000|122.0000|K1",
                             "B-NET0|1|0|1|2|90|0|22|22.00|0|0.0000|0.0000|0.0000|12.2000|K1",
                             "F-PURCH|1|1|0|1|0|1|22|22.00|0|100.0000|22.0000|122.0000|61.0000|K1",
                             "G-TYPS4|1|0|7|7|0|7|22|22.00|0|100.0000|22.0000|122.0000|122.0000|K1",
                             "H-TWO|1|0|1|2|0|0|22|22.00|0|100.0000|22.0000|122.0000|122.0000|000",
                             "H-TWO|2|0|1|2|0|0|22|22.00|0|100.0000|22.0000|122.0000|122.0000|000",
                             "I-MM|1|0|0|2|0|0|22|22.00|0|10.0000|2.2000|12.2000|6.1000|K1",
                             "I-MM|2|0|0|2|0|0|22|22.00|0|20.0000|4.4000|24.4000|8.1330|K1"};
    // The case without a day must stay first, because the parameter written by the second one is
    // not removed. With 10 March set, ordinary sales from that day on get FV 11; B-NET0 is dated
    // the 9th and keeps 1. G-TYPS4 and I-MM, both of the 10th, keep 1 as well, and the purchase
    // has 111 with or without a day.
    for (const Case& c : std::vector<Case>{{"no date set",
                                            std::nullopt,
                                            {"A-GROSS|1", "B-NET0|1", "F-PURCH|111", "G-TYPS4|1", "H-TWO|1",
                                             "H-TWO|1", "I-MM|1", "I-MM|1"}},
                                           {"from 10 March",
                                            QDate(2010, 3, 10),
                                            {"A-GROSS|11", "B-NET0|1", "F-PURCH|111", "G-TYPS4|1", "H-TWO|11",
                                             "H-TWO|11", "I-MM|1", "I-MM|1"}}}) {
        SCOPED_TRACE(c.name);
        if (c.markedFrom) markFrom(*c.markedFrom);
        // The second case takes the same file over again into the same database; the unchanged
        // lists and counts below show that a run replaces the month and does not add to it.
        ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3))
            << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(
            march(QStringLiteral("NUMFAK, LP, TYPZ, TYPS, ROBR, FANO, RF, KOD_VAT, STAWKA_VAT, CZYZVAT, "
                                 "WARTOSC, PODATEK, WART_BRUTTO, CENA_BRUTTO, KIERUNEK")),
            common);
        EXPECT_EQ(march(QStringLiteral("NUMFAK, FV")), c.kinds);
        // Every document is one package of its own.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI), COUNT(DISTINCT NUMFAK) FROM MAGA2010 "
                                "WHERE ROKMC='2010.03'")),
            QStringList({"6|6"}));
        // The internal document is the one row of the warehouse register, with its totals.
        EXPECT_EQ(rows(QStringLiteral("SELECT R.NUMFAK, R.ILOSC, R.WARTOSC FROM REJMAG R JOIN MAGA2010 M ON "
                                      "M.NR_PACZKI=R.NR_PACZKI AND M.LP=1 WHERE R.ROKMC='2010.03'")),
                  QStringList({"I-MM|5.0000|30.0000"}));
    }
}

// The month is all or nothing: NEW/1 has no fault, yet it is not kept, because its neighbours are
// refused. The run does not stop at the first refusal, so NEW/2 and NEW/3 are both told in one
// pass.
TEST_F(Stock, RefusedLineKeepsTheMonthsStockDocumentsAndEveryRefusalIsSaid) {
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga, {line("OLD/1")});
    ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3));
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga,
        {line("NEW/1"), line("NEW/2", {{"MAGAZYN", "ABCDE"}}), line("NEW/3", {{"MAGAZYN", "WXYZ"}})});
    EXPECT_FALSE(takeover::TakeOverStockDocumentsMonth(*t, 3));
    const QStringList said = ui().messages();
    ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("\nAsort:TOWAR\nNr faktury:NEW/2"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].endsWith(QStringLiteral("\nNr faktury:NEW/3"))) << said[1].toStdString();
    EXPECT_EQ(march(QStringLiteral("NUMFAK")), QStringList({"OLD/1"}));
}

// Without options the purchase price is the purchase value over the quantity, 15.00 / 2 = 7.5; at
// the sale price it is CENA, 12.5, and the value is 2 * 12.5 = 25.00. PARTIA stays empty unless
// NoKapac is set, when it is P and the price just found, or the document's own batch is wanted,
// which wins over the P form.
TEST_F(Stock, PurchasePriceAndBatchOfADbaseLineFollowTheInstallationsOptions) {
    // A sale of 2 at 12.5 whose purchase was worth 15.00, from document batch PB/7.
    std::vector<dbase::FieldDef> fields = kMaga;
    // The two columns go into a copy, as kMaga also steers line(). Their values are therefore
    // appended to the finished row below, in the same order.
    fields.push_back({"WART_ZAK", 'N', 12, 2});
    fields.push_back({"PARTIA", 'C', 20, 0});
    std::vector<QByteArray> row = line("S/1", {{"ILOSC", "2"}, {"CENA", "12.5"}, {"WARTOSC", "25.00"}});
    row.push_back("15.00");
    row.push_back("PB/7");
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), fields, {row});
    struct Case {
        const char* name;
        bool atSalePrice, documentBatch, noKapac;
        const char* expected; // CENA_ZAKUPU|WART_ZAK|PARTIA
    };
    const Case cases[] = {
        {"neither", false, false, false, "7.5000|15.0000|"},
        {"no KAPAC: the purchase price", false, false, true, "7.5000|15.0000|P7.5"},
        {"at the sale price", true, false, false, "12.5000|25.0000|"},
        {"at the sale price, no KAPAC", true, false, true, "12.5000|25.0000|P12.5"},
        {"the document's batch", false, true, false, "7.5000|15.0000|PB/7"},
        {"the document's batch wins over no KAPAC", false, true, true, "7.5000|15.0000|PB/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setProfileOption(QStringLiteral("ValuesPurchasesAtSalePrice"), c.atSalePrice);
        core::setProfileOption(QStringLiteral("TakesOverDocumentBatchNumbers"), c.documentBatch);
        t->NoKapac = c.noKapac;
        ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3))
            << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(march(QStringLiteral("CENA_ZAKUPU, WART_ZAK, PARTIA")),
                  QStringList{QString::fromLatin1(c.expected)});
    }
    core::setProfileOption(QStringLiteral("ValuesPurchasesAtSalePrice"), false);
    core::setProfileOption(QStringLiteral("TakesOverDocumentBatchNumbers"), false);
}

// The month is filled while it is still open and closed only then, so there is something that the
// refused run could destroy.
TEST_F(Stock, ClosedMonthKeepsItsStockDocumentsAndWritesNothing) {
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga, {line("OLD/1")});
    ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3));
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2010.03', '1') MATCHING (ROKMC)"));
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga, {line("NEW/1")});
    ui().clear();
    EXPECT_FALSE(takeover::TakeOverStockDocumentsMonth(*t, 3));
    EXPECT_EQ(ui().messages(), QStringList({core::ClosedMonthText()}));
    EXPECT_EQ(march(QStringLiteral("NUMFAK")), QStringList({"OLD/1"}));
    // OLD/1 is a sale, and sales leave no row in the warehouse register, so the count is 0 before
    // the refused run and has to stay 0 after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJMAG WHERE ROKMC='2010.03'")), QStringList({"0"}));
}

TEST_F(Stock, RefusedStockCardNamesItsItemAndTheServersReason) {
    // MAGAZYN is five characters wide here, unlike in kKama, so that the source file itself can
    // hold the code WXYZV and the refusal comes from the server.
    const std::vector<dbase::FieldDef> fields{
        {"MAGAZYN", 'C', 5, 0}, {"ASORT", 'C', 20, 0}, {"DATA", 'D', 8, 0},     {"CENA", 'N', 12, 2},
        {"SP", 'N', 12, 3},     {"SP2", 'N', 12, 3},   {"WART_SP", 'N', 12, 2}, {"DATA_INW", 'D', 8, 0}};
    dbf(QStringLiteral("DANE_03.10/KAMA_.DBF"), fields,
        {{"M1", "A", "20100301", "2.00", "1", "0", "2.00", ""}});
    t->NoKapac = false;
    ASSERT_TRUE(takeover::TakeOverStockCardsMonth(*t, 3)) << ui().messages().join(u'\n').toStdString();
    const QString cards =
        QStringLiteral("SELECT MAGAZYN, ASORT FROM KAMA2010 WHERE ROKMC='2010.03' AND TYPM=1");
    ASSERT_EQ(rows(cards), QStringList({"M1|A"}));
    // A warehouse code longer than the column is refused by the server.
    dbf(QStringLiteral("DANE_03.10/KAMA_.DBF"), fields,
        {{"M1", "B", "20100301", "2.00", "1", "0", "2.00", ""},
         {"WXYZV", "TOWAR", "20100301", "2.00", "1", "0", "2.00", ""}});
    ui().clear();
    EXPECT_FALSE(takeover::TakeOverStockCardsMonth(*t, 3));
    const QStringList said = ui().messages();
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said.front().startsWith(QStringLiteral("KAMA:TOWAR\n"))) << said.front().toStdString();
    EXPECT_TRUE(said.front().contains(QStringLiteral("truncation"))) << said.front().toStdString();
    // Card B has no fault of its own but goes with the refused one, and the old card A is still
    // there.
    EXPECT_EQ(rows(cards), QStringList({"M1|A"}));
}

TEST_F(Stock, ParadoxMonthIsMarkedByItsFirstLine) {
    markFrom(QDate(2010, 3, 10));
    const std::vector<desktopdb::FieldDef> fields{
        {"NR_PACZKI", FieldType::Long, 4},  {"KOD", FieldType::Long, 4},
        {"NUMFAK", FieldType::Alpha, 20},   {"TYPS", FieldType::Short, 2},
        {"FV", FieldType::Short, 2},        {"FANO", FieldType::Short, 2},
        {"ASORT", FieldType::Alpha, 20},    {"DATA_FAKTURY", FieldType::Date, 4},
        {"WARTOSC", FieldType::Currency, 8}};
    paradox(QStringLiteral("ROK2010/DANE03/MAGA.DB"), fields,
            {{"1", "7", "P/1", "1", "1", "0", "A", "20100309", "10.005"},
             {"2", "7", "P/2", "1", "1", "8", "B", "20100320", "1"},
             {"2", "7", "P/2", "1", "1", "8", "C", "20100320", "1"}});
    t->Source = SourceKind::Paradox;
    ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(march(QStringLiteral("NUMFAK, FV, FANO, KOMPUTER, WARTOSC")),
              QStringList({"P/1|1|0|1|10.0100", "P/2|1|888|2|1.0000", "P/2|1|888|2|1.0000"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM MAGA2010 WHERE ROKMC='2010.03'")),
              QStringList({"2"}));
}

const std::vector<dbase::FieldDef> kKama{{"MAGAZYN", 'C', 3, 0},  {"ASORT", 'C', 20, 0},  {"DATA", 'D', 8, 0},
                                         {"CENA", 'N', 12, 2},    {"SP", 'N', 12, 3},     {"SP2", 'N', 12, 3},
                                         {"WART_SP", 'N', 12, 2}, {"DATA_INW", 'D', 8, 0}};

// With the box ticked, the three M1 lines fall into one card of type 1, 1 + 2 + 4 = 7 pieces worth
// 18.00, with the latest DATA_INW, 01.02.2010; the cards of type 2 are split by price, 3 pieces at
// 2.00 and 4 at 3.00. Without the box and without KAPAC.DBF each line stays a type 1 card of its
// own, no type 2 card is made, and the missing file is told, yet the run succeeds.
TEST_F(Stock, StockCardsTotalsWithoutTheCostPriceFile) {
    dbf(QStringLiteral("DANE_03.10/KAMA_.DBF"), kKama,
        {{"M1", "A", "20100301", "2.00", "1", "0", "2.00", "20100105"},
         {"M1", "A", "20100301", "2.00", "2", "0", "4.00", "20100201"},
         {"M1", "A", "20100305", "3.00", "4", "0", "12.00", "20091231"},
         {"M2", "A", "20100301", "2.00", "5", "0", "10.00", "20100101"}});
    struct Case {
        const char* name;
        bool noKapac;
        QStringList cards; // TYPM|MAGAZYN|ASORT|SP|WART_SP|PRZYCHODY|DATA_INW
        QStringList said;
    };
    const QString missing = QStringLiteral("Brak pliku ") + dos() + QStringLiteral("DANE_03.10/KAPAC.DBF");
    for (const Case& c : std::vector<Case>{
             {"box ticked",
              true,
              {"1|M1|A|7.0000|18.0000|0.0000|01.02.2010", "1|M2|A|5.0000|10.0000|0.0000|01.01.2010",
               "2|M1|A|3.0000|6.0000|3.0000|", "2|M1|A|4.0000|12.0000|4.0000|",
               "2|M2|A|5.0000|10.0000|5.0000|"},
              {}},
             {"no cost-price file",
              false,
              {"1|M1|A|1.0000|2.0000|0.0000|05.01.2010", "1|M1|A|2.0000|4.0000|0.0000|01.02.2010",
               "1|M1|A|4.0000|12.0000|0.0000|31.12.2009", "1|M2|A|5.0000|10.0000|0.0000|01.01.2010"},
              {missing}}}) {
        SCOPED_TRACE(c.name);
        ui().clear();
        t->NoKapac = c.noKapac;
        ASSERT_TRUE(takeover::TakeOverStockCardsMonth(*t, 3));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT TYPM, MAGAZYN, ASORT, SP, WART_SP, PRZYCHODY, DATA_INW FROM KAMA2010 "
                                "WHERE ROKMC='2010.03' ORDER BY TYPM, MAGAZYN, SP")),
            c.cards);
        EXPECT_EQ(ui().messages().size(), c.said.size());
        if (!c.said.isEmpty() && !ui().messages().isEmpty())
            EXPECT_TRUE(ui().messages().front().contains(QStringLiteral("KAPAC.DBF"), Qt::CaseInsensitive))
                << ui().messages().front().toStdString();
    }
}

// March has a new MAGA.DBF and April one of its own, and neither may be taken over: the list over
// all months still shows just OLD/1. March's single card line gives two rows, one of each TYPM,
// because NoKapac is set.
TEST_F(Stock, OnlyStockCardsLeavesTheStockDocumentsOfEveryMonth) {
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga, {line("OLD/1")});
    ASSERT_TRUE(takeover::TakeOverStockDocumentsMonth(*t, 3));
    dbf(QStringLiteral("DANE_03.10/MAGA.DBF"), kMaga, {line("NEW/1")});
    dbf(QStringLiteral("DANE_04.10/MAGA.DBF"), kMaga, {line("NEW/4", {{"DATA", "20100405"}})});
    dbf(QStringLiteral("DANE_03.10/KAMA_.DBF"), kKama,
        {{"M1", "A", "20100301", "2.00", "1", "0", "2.00", ""}});
    t->StockCardsOnly = true;
    t->NoKapac = true;
    t->Source = SourceKind::Dbase;
    // The answers are queued before the run in the order of its questions, so a question added or
    // dropped there shifts the rest.
    ui().answer(core::Answer::Yes); // "Rozpocząć doczytywanie ?"
    ui().answer(core::Answer::No);  // the ZEZAK sales question of March
    ui().answer(core::Answer::No);  // and of April
    ASSERT_TRUE(takeover::RunChosenItem(*t, 11, 3, 4)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM MAGA2010 ORDER BY NUMFAK")), QStringList({"OLD/1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KAMA2010 WHERE ROKMC='2010.03'")),
              QStringList({"2"}));
}

} // namespace
} // namespace takeovertest
