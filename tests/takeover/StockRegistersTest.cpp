// The registers a month of "MAGAZYN" completes or copies: the VAT columns of
// sales documents from their stock lines, the goods-issue links, the purchase
// registers and the per-register files, the VAT register copies and the
// warehouse register of the later version.
#include "tests/takeover/TakeOverFixture.h"

#include "base/types/DateText.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "takeover/stock/PurchaseRegister.h"
#include "takeover/stock/RegisterAdditions.h"
#include "takeover/stock/RegisterCopies.h"

#include <QFile>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using core::Decimal;
using desktopdb::FieldType;
using takeover::SourceKind;
using takeover::StockVatGroup;

// Keeps the columns that hold an amount and writes them as "WAR_22=100.00", in the order they
// arrive, so the expected lists depend on that order. It serves the plain calculation test; the
// tests after it work on a database for March 2010, put rows into DOS files or register tables,
// call one take-over and compare the resulting rows as text. Many seed an old row first, to show
// whether the take-over replaces it or leaves it.
QStringList nonZero(const std::vector<std::pair<QString, core::Money>>& columns) {
    QStringList out;
    for (const auto& [name, amount] : columns)
        if (!amount.isZero()) out << name + u'=' + amount.toString();
    return out;
}

// The parse result is dereferenced directly, so the text must be a valid decimal.
Decimal d(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// A group holds a gross flag, the rate symbol, the net sum and the gross sum. The flag decides
// which sum counts: VAT is either taken out of the gross or added to the net.
TEST(PackageVat, AmountsPerRateFromTheStockGroups) {
    struct Case {
        const char* name;
        std::vector<StockVatGroup> groups;
        bool newRates;
        QStringList expected;
    };
    // In "gross 06" the net of 90.00 is ignored: 106.00 times 6/106 gives 6.00 of VAT and leaves
    // 100.00. In "net 22" the tax is 22% of 100.00. With mixed flags the gross sums are added, and
    // 244.00 times 22/122 gives 44.00, leaving 200.00. A symbol without a column, such as 99, adds
    // nothing.
    const std::vector<Case> cases{
        {"gross 22", {{1, "22", d("100.00"), d("122.00")}}, true, {"WAR_22=100.00", "VAT_22=22.00"}},
        {"net 22", {{0, "22", d("100.00"), d("122.00")}}, true, {"WAR_22=100.00", "VAT_22=22.00"}},
        {"gross 06", {{1, "06", d("90.00"), d("106.00")}}, true, {"WAR_06=100.00", "VAT_06=6.00"}},
        {"23 and ZW before 2011",
         {{0, "23", d("100.00"), d("123.00")}, {0, "ZW", d("50.00"), d("50.00")}},
         false,
         {"WAR_ZW=50.00"}},
        {"unknown symbol", {{0, "99", d("100.00"), d("100.00")}}, true, {}},
        // The first group makes the package gross; both groups of the symbol count.
        {"net and gross of one symbol",
         {{1, "22", d("100.00"), d("122.00")}, {0, "22", d("100.00"), d("122.00")}},
         true,
         {"WAR_22=200.00", "VAT_22=44.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto columns = takeover::PackageVatColumns(c.groups, c.newRates);
        EXPECT_EQ(nonZero(columns), c.expected);
        // nonZero hides empty columns, so the presence of WAR_23 is tested separately: with the
        // new rates it must exist even at zero, and without them it must be absent.
        const bool has23 = std::any_of(columns.begin(), columns.end(),
                                       [](const auto& col) { return col.first == QStringLiteral("WAR_23"); });
        EXPECT_EQ(has23, c.newRates);
    }
}

// Sets the active month to March 2010, which is why the tests use ROKMC 2010.03, the table
// MAGA2010 and the folder DANE_03.10. Its two helpers insert sales documents and the stock lines
// that belong to them.
class StockRegisters : public TakeOverYearsTest {
protected:
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        activeMonth(3, 2010);
    }
    // WAR_22 and WAR_07 start at 5, a value that no stock line here would produce, so a 5 found
    // later means the column was not touched and a 0 means it was rewritten. The date must be
    // given as yyyyMMdd.
    void sale(int package, const QString& number, const QString& date, int contractor = 7) {
        exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, WAR_22, "
                            "WAR_07) VALUES (:P, '2010.03', 1, :K, :N, :D, 5, 5)"),
             {{"P", package},
              {"K", contractor},
              {"N", number},
              {"D", QDate::fromString(date, QStringLiteral("yyyyMMdd"))}});
    }
    // Contractor 7 and 10 March are fixed to agree with the sales documents these lines are
    // written for. The flag gross goes into CZYZVAT, and the net and gross values are passed
    // separately so that a test can set one of them to zero.
    void stockLine(int package, const QString& number, const char* symbol, int gross, const char* net,
                   const char* grossValue) {
        exec(QStringLiteral(
                 "INSERT INTO MAGA2010 (NR_PACZKI, ROKMC, TYPS, TYPZ, TYPM, KOD, NUMFAK, DATA_FAKTURY, "
                 "KOD_VAT, CZYZVAT, WARTOSC, WART_BRUTTO, ROBR) VALUES (:P, '2010.03', 1, 0, 0, 7, :N, "
                 "'2010-03-10', :S, :G, :W, :B, 2)"),
             {{"P", package},
              {"N", number},
              {"S", QString::fromLatin1(symbol)},
              {"G", gross},
              {"W", d(net)},
              {"B", d(grossValue)}});
    }
};

TEST_F(StockRegisters, SalesDocumentsTakeTheirVatColumnsFromTheirStockLines) {
    sale(501, QStringLiteral("S/1"), QStringLiteral("20100310"));
    sale(502, QStringLiteral("S/2"), QStringLiteral("20100310"));
    stockLine(501, QStringLiteral("S/1"), "22", 1, "100.00", "122.00");
    // This line has a gross value of 50.00 but a net value of 0. If it counted, WAR_07 would be
    // about 46.73, which is 50.00 divided by 1.07.
    stockLine(501, QStringLiteral("S/1"), "07", 1, "0", "50.00");
    stockLine(502, QStringLiteral("S/2"), "22", 0, "0", "0");
    const QString sql = QStringLiteral("SELECT NUMFAK, WAR_22, VAT_22, WAR_07 FROM REJSPRZ ORDER BY NUMFAK");
    const QStringList before{"S/1|5.0000|0.0000|5.0000", "S/2|5.0000|0.0000|5.0000"};

    // The second argument is 1 for purchases and 2 for sales. The purchase call succeeds without
    // changing a row.
    ASSERT_TRUE(takeover::FillSalesRegisterVatColumns(*t, 1, 3));
    EXPECT_EQ(rows(sql), before) << "purchases never touch the VAT columns";
    ASSERT_TRUE(takeover::FillSalesRegisterVatColumns(*t, 2, 3)) << ui().messages().join(u'\n').toStdString();
    // S/1 has a line that counts, so its columns are written as a set and WAR_07 falls from 5 to
    // 0. S/2 has nothing but a zero line, so it keeps its old values and is not cleared.
    EXPECT_EQ(rows(sql), QStringList({"S/1|100.0000|22.0000|0.0000", "S/2|5.0000|0.0000|5.0000"}))
        << "lines of value 0 take no part";
}

// Each link names an invoice and a goods-issue note by contractor, number and date, and both are
// looked up among the sales documents. A side that is not found is stored as package 0 and the
// link is still kept.
TEST_F(StockRegisters, GoodsIssueLinksFindTheirPackagesOrZero) {
    sale(601, QStringLiteral("FA/1"), QStringLiteral("20100310"));
    sale(602, QStringLiteral("WZ/1"), QStringLiteral("20100305"));
    // An old link of the same month, which the take-over has to replace: it is missing from the
    // expected rows.
    exec(QStringLiteral("INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, ROKMC) VALUES (1, 'OLD', '2010.03')"));
    dbf(QStringLiteral("DANE_03.10/FA_NRWZ.DBF"),
        {{"KOD", 'N', 6, 0},
         {"NUMFAK", 'C', 20, 0},
         {"DATA", 'D', 8, 0},
         {"KOD_WZ", 'N', 6, 0},
         {"NR_WZ", 'C', 20, 0},
         {"DATA_WZ", 'D', 8, 0}},
        {{"7", "FA/1", "20100310", "7", "WZ/1", "20100305"},
         {"7", "FA/1", "20100310", "7", "WZ/9", "20100305"},
         {"7", "FA/X", "20100311", "7", "WZ/1", "20100305"},
         {"7", "FA/1", "20100401", "7", "WZ/1", "20100305"}});
    ASSERT_TRUE(takeover::TakeOverDeliveryNoteLinks(*t, 3)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT NR_PACZKI, NR_WZ, PACZKA_WZ, ROBR FROM NR_WZFA ORDER BY NR_WZ, NR_PACZKI")),
              QStringList({"0|WZ/1|602|2", "601|WZ/1|602|2", "601|WZ/9|0|2"}));
}

// Runs the whole stock item for March twice, with the option off and then on. The sales row is the
// same both times, so the option alone decides whether the vehicle, pallets and weight reach it.
TEST_F(StockRegisters, TransportDataComeWithTheStockMonthUnderTheirOption) {
    dbf(QStringLiteral("ZE_EXP.DBF"),
        {{"KOD", 'N', 6, 0},
         {"NUMFAK", 'C', 20, 0},
         {"DATA", 'D', 8, 0},
         {"AUTO_NRREJ", 'C', 15, 0},
         {"PALETY", 'N', 4, 0},
         {"WAGA_BRUT", 'N', 12, 2},
         {"TRESC1", 'C', 20, 0}},
        {{"7", "S/1", "20100310", "WE 12345", "6", "880.50", "Chłodnia"}});
    // The installations that take transport data over keep it in the register.
    addMissingColumns(QStringLiteral("REJSPRZ"),
                      {"ROTRA INTEGER", "AUTO_NRREJ VARCHAR(15)", "PALETY INTEGER", "KTO_PLACI VARCHAR(20)",
                       "TRANSP_K NUMERIC(15,4)", "TRANSP_Z NUMERIC(15,4)", "WAGA_NETTO NUMERIC(15,4)",
                       "WAGA_BRUTTO NUMERIC(15,4)"});
    const QString sql =
        QStringLiteral("SELECT AUTO_NRREJ, PALETY, WAGA_BRUTTO FROM REJSPRZ WHERE NUMFAK = 'S/1'");
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        // The row is deleted and inserted again so that each pass begins with empty transport
        // columns.
        exec(QStringLiteral("DELETE FROM REJSPRZ"));
        sale(501, QStringLiteral("S/1"), QStringLiteral("20100310"));
        core::setProfileOption(QStringLiteral("TakesOverTransportData"), on);
        t->Source = SourceKind::Dbase;
        ui().clear();
        // Answers are used in the order they are queued, so these two must match the order of the
        // questions.
        ui().answer(core::Answer::Yes); // "Rozpocząć doczytywanie ?"
        ui().answer(core::Answer::No);  // the ZEZAK sales question
        ASSERT_TRUE(takeover::RunChosenItem(*t, 11, 3, 3)) << ui().messages().join(u'\n').toStdString();
        // With the option off the three columns stay empty and print as two bare bars. With it on,
        // 880.50 prints as 880.5000 because the register keeps four decimals.
        EXPECT_EQ(rows(sql), QStringList{on ? QStringLiteral("WE 12345|6|880.5000") : QStringLiteral("||")});
    }
    // Switches the option off again, so that the last pass does not leave it on for the tests that
    // follow.
    core::setProfileOption(QStringLiteral("TakesOverTransportData"), false);
}

// The rows are given by position, so the order here must agree with the values listed in zezak():
// a field added or moved here has to be added or moved there too.
const std::vector<dbase::FieldDef> kZezak{
    {"FV", 'N', 3, 0},       {"ANUL", 'N', 1, 0},     {"KOD", 'N', 6, 0},     {"ROBR", 'N', 2, 0},
    {"LP", 'N', 4, 0},       {"WSK", 'N', 2, 0},      {"NUMFAK", 'C', 20, 0}, {"DWP", 'C', 20, 0},
    {"OPERATOR", 'C', 8, 0}, {"DATADWP", 'D', 8, 0},  {"DATA", 'D', 8, 0},    {"TERM_ZAP", 'N', 3, 0},
    {"WARTOSC", 'N', 12, 2}, {"PODATEK", 'N', 12, 2}, {"WAR_22", 'N', 12, 2}, {"VAT_22", 'N', 12, 2},
    {"WAR_06", 'N', 12, 2}};

// A register row: number, FV, ANUL, WSK, ROBR.
std::vector<QByteArray> zezak(const QByteArray& numfak, const QByteArray& fv, const QByteArray& anul = "0",
                              const QByteArray& wsk = "1", const QByteArray& robr = "1") {
    // The two dates are 1 March in DATADWP and 10 March in DATA, with 30 days to pay, so a due
    // date shows which one was counted from. The amounts agree: 100.00 plus 22.00 plus 1.00 is
    // 123.00.
    return {fv,         anul,       "7",  robr,     "1",     wsk,      numfak,  "D/1", "ADM",
            "20100301", "20100310", "30", "123.00", "23.00", "100.00", "22.00", "1.00"};
}

// Reads a month of purchase registers, then shows two ways in which existing rows survive: the
// user answers No, or the month is closed.
TEST_F(StockRegisters, PurchaseRegistersOfAMonthFromThePurchaseFilesOnly) {
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (1, 'Sprzedaż', 'S')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (2, 'Zakup', 'Z')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (201, 'Zakup 201', 'Z')"));
    core::ParamStore().WriteGlobalValue(QStringLiteral("TermZaplZakupRR"), QString(), 1, core::KindInteger);
    // Files for registers 1 and 201 lie beside the one for register 2, and neither brings a row: 1
    // is a sales register, and 201 stays out although its type is Z.
    dbf(QStringLiteral("DANE_03.10/ZEZAK1.DBF"), kZezak, {zezak("S/1", "1")});
    dbf(QStringLiteral("DANE_03.10/ZEZAK201.DBF"), kZezak, {zezak("Z201/1", "1")});
    dbf(QStringLiteral("DANE_03.10/ZEZAK2.DBF"), kZezak,
        {zezak("Z/FV6", "6"), zezak("Z/ANUL", "1", "1"), zezak("Z/WSK0", "1", "0", "0")});
    // DATA_FAKTURY comes from DATADWP, so the usual due date is 1 March plus 30 days, 31.03. FV 6
    // counts from DATA instead, and 10 March plus 30 days is 09.04. The row with WSK 0 keeps its
    // amounts but is stored with FV 111 and RF 1.
    const QString sql =
        QStringLiteral("SELECT NUMFAK, REJ, FV, RF, DATA_FAKTURY, TERM_ZAPL, WARTOSC, WAR_22, "
                       "VAT_22, WAR_06 FROM REJZAK WHERE ROKMC='2010.03' ORDER BY NUMFAK");
    const QStringList expected{// Cancelled: its number and dates stay, its amounts do not.
                               "Z/ANUL|2|1|0|01.03.2010|31.03.2010|0.0000|0.0000|0.0000|0.0000",
                               // FV 6 counts its due date from the receipt date.
                               "Z/FV6|2|6|0|01.03.2010|09.04.2010|123.0000|100.0000|22.0000|1.0000",
                               "Z/WSK0|2|111|1|01.03.2010|31.03.2010|123.0000|100.0000|22.0000|1.0000"};
    ASSERT_TRUE(takeover::TakeOverPurchaseRegisterMonth(*t, 3)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(sql), expected);

    // The per-register file: No to the question keeps the register's month.
    dbf(QStringLiteral("DANE_03.10/ZEZAK2.DBF"), kZezak, {zezak("Z/NEW", "1")});
    ui().clear();
    ui().answer(core::Answer::No);
    // The arguments after the month are the register and the kind, 1 for purchases. Answering No
    // is not a failure: the call returns true, and Z/NEW from the changed file must not appear.
    ASSERT_TRUE(takeover::TakeOverRegisterFile(*t, 3, 2, 1));
    EXPECT_EQ(
        ui().texts(core::ScriptedInteraction::Kind::Question),
        QStringList({"Mc:2010.03 Rejstr 2 w bazie SQL zawiera dane!\nCzy chcesz wykasowac te dane i ponownie "
                     "doczytać ?"}));
    EXPECT_EQ(rows(sql), expected);

    // A closed month is refused and keeps its rows.
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2010.03', '1') MATCHING (ROKMC)"));
    ui().clear();
    EXPECT_FALSE(takeover::TakeOverPurchaseRegisterMonth(*t, 3));
    EXPECT_EQ(ui().messages(), QStringList({core::ClosedMonthText()}));
    EXPECT_EQ(rows(sql), expected);
}

// The same file layout read with kind 2 goes to the sales register REJSPRZ instead of REJZAK.
TEST_F(StockRegisters, PerRegisterSalesFileWritesSalesRowsInFull) {
    dbf(QStringLiteral("DANE_03.10/ZEZAK5.DBF"), kZezak, {zezak("S/5", "1", "0", "1", "1")});
    ASSERT_TRUE(takeover::TakeOverRegisterFile(*t, 3, 5, 2)) << ui().messages().join(u'\n').toStdString();
    // ROBR 1 in the file becomes 2, and the file's 1.00 in WAR_06 is not carried over. COALESCE
    // tells an empty text from a missing value: the gap between two bars shows that KTO_POTW holds
    // empty text, as NULL would print the word.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ, ROBR, WAR_06, VAT_06, COALESCE(KTO_POTW, 'NULL'), "
                                  "DO_OPODAT FROM REJSPRZ WHERE ROKMC='2010.03'")),
              QStringList({"S/5|5|2|0.0000|0.0000||100.0000"}));
}

// This layout lacks the 06 columns on purpose, to stand for a file that does not have them; the
// test adds them to a copy for the sales side.
const std::vector<desktopdb::FieldDef> kRfBase{
    {"ROK", FieldType::Short, 2},        {"MC", FieldType::Short, 2},
    {"REJ", FieldType::Short, 2},        {"NR_FAKTURY", FieldType::Alpha, 40},
    {"WARTOSC", FieldType::Currency, 8}, {"VAT_07", FieldType::Currency, 8},
    {"WAR_23", FieldType::Currency, 8}};

// The purchase and sales copies are separate steps. One may fail and keep its former rows while
// the other is replaced, and the call returns false if either fails.
TEST_F(StockRegisters, VatRegisterCopiesStandApart) {
    t->Source = SourceKind::Paradox;
    auto withSix = kRfBase;
    withSix.push_back({"WAR_06", FieldType::Currency, 8});
    withSix.push_back({"VAT_06", FieldType::Currency, 8});
    paradox(QStringLiteral("DANE/RFZAKU.DB"), kRfBase, {{"2010", "2", "3", "Z/1", "10", "7", "9"}});
    paradox(QStringLiteral("DANE/RFSPRZ.DB"), withSix, {{"2010", "2", "4", "S/1", "10", "7", "9", "5", "6"}});
    const QString zakup = QStringLiteral("SELECT NR_FAKTURY, WAR_06, VAT_06, VAT_07, WAR_23 FROM RFZAKU");
    const QString sprzedaz = QStringLiteral("SELECT NR_FAKTURY, WAR_06, VAT_06, VAT_07, WAR_23 FROM RFSPRZ");
    ASSERT_TRUE(takeover::TakeOverRegisterCopies(*t)) << ui().messages().join(u'\n').toStdString();
    // WAR_06 and VAT_06 are 0 because the purchase file has no such fields, while the sales copy
    // takes 5 and 6 from its own. The 9 in WAR_23 reaches neither copy for these rows of 2010.
    EXPECT_EQ(rows(zakup), QStringList({"Z/1|0.0000|0.0000|7.0000|0.0000"}));
    EXPECT_EQ(rows(sprzedaz), QStringList({"S/1|5.0000|6.0000|7.0000|0.0000"}));

    // A missing sales file is said and keeps the sales copy; the purchases are copied.
    paradox(QStringLiteral("DANE/RFZAKU.DB"), kRfBase, {{"2010", "2", "3", "Z/2", "10", "7", "9"}});
    ASSERT_TRUE(QFile::remove(dos() + QStringLiteral("DANE/RFSPRZ.DB")));
    EXPECT_FALSE(takeover::TakeOverRegisterCopies(*t));
    EXPECT_TRUE(ui().messages().back().startsWith(QStringLiteral("Brak pliku ")))
        << ui().messages().back().toStdString();
    EXPECT_EQ(rows(zakup), QStringList({"Z/2|0.0000|0.0000|7.0000|0.0000"}));
    EXPECT_EQ(rows(sprzedaz), QStringList({"S/1|5.0000|6.0000|7.0000|0.0000"}));

    // A refused purchase row keeps the purchases and lets the sales be copied.
    paradox(QStringLiteral("DANE/RFZAKU.DB"), kRfBase,
            {{"2010", "2", "3", "Z/3 a number far longer than its column", "10", "7", "9"}});
    paradox(QStringLiteral("DANE/RFSPRZ.DB"), withSix, {{"2010", "2", "4", "S/2", "10", "7", "9", "5", "6"}});
    EXPECT_FALSE(takeover::TakeOverRegisterCopies(*t));
    // The purchases still show Z/2, so the old copy was not lost when its replacement was refused,
    // and S/2 shows that the work went on to the sales.
    EXPECT_EQ(rows(zakup), QStringList({"Z/2|0.0000|0.0000|7.0000|0.0000"}));
    EXPECT_EQ(rows(sprzedaz), QStringList({"S/2|5.0000|6.0000|7.0000|0.0000"}));
}

// Reads March, which has a file, and April, which has none. March is replaced, while April counts
// as success and keeps its row, unlike the register copies above, where a missing file makes the
// call return false.
TEST_F(StockRegisters, WarehouseRegisterMonthWithoutItsFileKeepsItsRows) {
    t->Source = SourceKind::Paradox;
    exec(QStringLiteral("INSERT INTO REJMAG (NR_PACZKI, ROKMC, NUMFAK) VALUES (-5, '2010.04', 'KEEP')"));
    exec(QStringLiteral("INSERT INTO REJMAG (NR_PACZKI, ROKMC, NUMFAK) VALUES (-6, '2010.03', 'GONE')"));
    paradox(QStringLiteral("ROK2010/DANE03/REJMAG.DB"),
            {{"MAGAZYN", FieldType::Alpha, 3},
             {"NUMFAK", FieldType::Alpha, 30},
             {"NR_DOK", FieldType::Alpha, 20},
             {"ROBR", FieldType::Short, 2},
             {"WARTOSC", FieldType::Currency, 8},
             {"DATA_DWP", FieldType::Date, 4}},
            {{"M1", "MM/1 with a number cut to twenty", "MM/1", "1", "12.5", "20100310"}});
    ASSERT_TRUE(takeover::TakeOverWarehouseRegisterMonth(*t, 3)) << ui().messages().join(u'\n').toStdString();
    ASSERT_TRUE(takeover::TakeOverWarehouseRegisterMonth(*t, 4));
    // The long number is cut to 20 characters, "MM/1 with a number c", and is not refused. GONE
    // has disappeared because the March rows were replaced.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC, NUMFAK, NR_DOK, FANO, ZATWIERDZ, WARTOSC, DATA_DWP FROM REJMAG "
                            "ORDER BY ROKMC")),
        QStringList(
            {"2010.03|MM/1 with a number c|MM/1|0|0|12.5000|10.03.2010", "2010.04|KEEP||0|0|0.0000|"}));

    // A closed month is refused and keeps its register.
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2010.03', '1') MATCHING (ROKMC)"));
    ui().clear();
    EXPECT_FALSE(takeover::TakeOverWarehouseRegisterMonth(*t, 3));
    EXPECT_EQ(ui().messages(), QStringList({core::ClosedMonthText()}));
    // The file is still in place, so the single row left by the first read shows that the refusal
    // came before anything was deleted or added.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJMAG WHERE ROKMC='2010.03'")), QStringList({"1"}));
}

} // namespace
} // namespace takeovertest

namespace takeovertest {
namespace {

// Follows the item from the register list to the files: purchase registers are offered, the user's
// choice is applied, and the chosen register is read for each month from 3 to 4.
TEST_F(StockRegisters, PurchaseFilesItemTakesTheTickedRegistersOfTheRange) {
    dbf(QStringLiteral("REJESTRY.DBF"), {{"NR", 'N', 3, 0}, {"NAZWA", 'C', 20, 0}, {"TYP", 'C', 3, 0}},
        {{"2", "Zakup", "Z"}, {"3", "Zakup 3", "Z"}, {"5", "Sprzedaz", "S"}});
    dbf(QStringLiteral("DANE_03.10/ZEZAK2.DBF"), kZezak, {zezak("Z2/3", "1")});
    dbf(QStringLiteral("DANE_03.10/ZEZAK3.DBF"), kZezak, {zezak("Z3/3", "1")});
    dbf(QStringLiteral("DANE_04.10/ZEZAK2.DBF"), kZezak, {zezak("Z2/4", "1")});
    QStringList offered;
    // Records what was offered and picks just the first entry. The list is captured by reference,
    // so it must live until the run has ended.
    t->PickRegisters = [&](const QStringList& items, QStringList& selection) {
        offered = items;
        selection = {items.front()};
        return true;
    };
    ASSERT_TRUE(run(34, SourceKind::Dbase, 3, 4)) << ui().messages().join(u'\n').toStdString();
    // Register 5 is of type S and is not offered. An entry is the number padded to three places,
    // then the name and the type.
    EXPECT_EQ(offered, QStringList({"  2 Zakup Z", "  3 Zakup 3 Z"}));
    // Register 2 arrives once for March and once for April, each from its own month's folder. Z3/3
    // stays out because register 3 was offered but not ticked.
    EXPECT_EQ(rows(QStringLiteral("SELECT ROKMC, REJ, NUMFAK FROM REJZAK ORDER BY ROKMC")),
              QStringList({"2010.03|2|Z2/3", "2010.04|2|Z2/4"}));
}

} // namespace
} // namespace takeovertest
