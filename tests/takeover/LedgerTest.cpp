// The ledger lines of a month and the monthly balances of a year: where the
// files lie, what each line and balance row becomes, and a month or year
// that keeps its rows when a row is refused or the month is closed.
#include "tests/takeover/TakeOverFixture.h"

#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "takeover/items/Ledger.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::RegisterSide;
using takeover::SourceKind;

// Checks how ledger lines and monthly balances are carried into the tables of their year. Register
// columns and file names are tested as plain functions; the other tests write a dBase or Paradox
// file, run the take-over of a month or a year and read the target table back. The active month
// set by the fixture supplies the year used in file and table names. A line's register decides its
// side, purchase or sales, and the side decides the column number. A month or year is replaced as
// a whole, so a failed run must leave the earlier rows in place.
TEST(LedgerRegisterColumns, DosColumnsBecomeThisSystemsByTheRegistersKind) {
    struct Case {
        int kolrej;
        int purchase;
        int sales;
    };
    // Codes 10, 11 and 16 depend on the side: 10 becomes 910 for purchase and 916 for sales, while
    // 11 and 16 gain 900 for purchase and stay as they are for sales. The other codes give the
    // same column on both sides, and 0 stays 0.
    const std::vector<Case> cases{{1, 1220, 1220},   {2, 1221, 1221}, {5, 1000, 1000}, {100, 1020, 1020},
                                  {524, 1231, 1231}, {10, 910, 916},  {11, 911, 11},   {16, 916, 16},
                                  {17, 17, 17},      {9, 909, 909},   {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(takeover::RegisterColumn(c.kolrej, RegisterSide::Purchase), c.purchase) << c.kolrej;
        EXPECT_EQ(takeover::RegisterColumn(c.kolrej, RegisterSide::Sales), c.sales) << c.kolrej;
    }
}

// The values built by line() follow this order field by field, so a column added or moved here
// must be changed there too.
const std::vector<dbase::FieldDef> kLines{
    {"NR_PK", 'N', 3, 0},     {"LP", 'N', 5, 0},     {"KONTO", 'C', 20, 0},  {"KWOTA_WN", 'N', 14, 2},
    {"KWOTA_MA", 'N', 14, 2}, {"TYP_FK", 'N', 1, 0}, {"NUMFAK", 'C', 20, 0}, {"OPERATOR", 'C', 15, 0},
    {"DATA", 'D', 8, 0},      {"DATAF", 'D', 8, 0},  {"KOD", 'N', 6, 0},     {"KOLREJ", 'N', 4, 0},
    {"END", 'N', 1, 0}};

std::vector<QByteArray> line(const QByteArray& reg, const QByteArray& lp, const QByteArray& typ,
                             const QByteArray& kolrej, const QByteArray& op = "ADM") {
    return {reg, lp, "201-1", "10.00", "0.00", typ, "FV/" + lp, op, "20091215", "20091210", "7", kolrej, "1"};
}

class Ledger : public TakeOverYearsTest {
protected:
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        activeMonth(12, 2009);
        // The letter in TYP gives the register its side: Z makes 81 a purchase register and S
        // makes 82 a sales register.
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (81, 'Zakup', 'Z')"));
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (82, 'Sprzedaż', 'S')"));
    }
    QStringList lines(const QString& period) {
        return rows(
            QStringLiteral("SELECT REJ, LP_REJ, TYP_FK, KOL_REJ, KSIEGOWANE, NUMFAK, DATA_FAKTURY FROM "
                           "FK_2009 WHERE ROKMC='%1' ORDER BY REJ, LP_REJ")
                .arg(period));
    }
};

// The folder takes a two-digit month and year, the file name a two-digit month and just the last
// digit of the year: December 2009 gives DANE_12.09 and FK129, May 2010 gives DANE_05.10 and
// FK050.
TEST_F(Ledger, FilesOfAMonthAreNamedByMonthAndYear) {
    EXPECT_EQ(takeover::LedgerFileOfMonth(12), QStringLiteral("DANE_12.09\\FK129.DBF"));
    EXPECT_EQ(takeover::LedgerFileOfMonth(13), QStringLiteral("DANE_13.09\\FK139.DBF"));
    activeMonth(5, 2010);
    EXPECT_EQ(takeover::LedgerFileOfMonth(5), QStringLiteral("DANE_05.10\\FK050.DBF"));
}

TEST_F(Ledger, DbaseLinesTakeTheirKindAndTheRegisterColumnOfTheirRegistersKind) {
    // The registers alternate, so the side has to be found anew when the register changes: code 10
    // becomes 916 in register 82 and 910 in 81. Kind 9 of the second line is stored as 0. The line
    // of register 87 must directly follow one of 82 for its expected 916 to hold.
    dbf(QStringLiteral("DANE_12.09/FK129.DBF"), kLines,
        {line("82", "1", "1", "10"), line("81", "1", "9", "10"), line("81", "2", "1", "2"),
         line("82", "2", "1", "2"), line("82", "3", "1", "1"), line("82", "4", "1", "5"),
         line("82", "5", "1", "100"), line("82", "6", "1", "524"),
         // Register 87 is not in REJESTRY: the sales kind of register 82 stays.
         line("87", "1", "1", "10")});
    t->Source = SourceKind::Dbase;
    ASSERT_TRUE(takeover::TakeOverLedgerMonth(*t, 12)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("2009.12")),
              QStringList({"81|1|0|910|T|FV/1|10.12.2009", "81|2|1|1221|T|FV/2|10.12.2009",
                           "82|1|1|916|T|FV/1|10.12.2009", "82|2|1|1221|T|FV/2|10.12.2009",
                           "82|3|1|1220|T|FV/3|10.12.2009", "82|4|1|1000|T|FV/4|10.12.2009",
                           "82|5|1|1020|T|FV/5|10.12.2009", "82|6|1|1231|T|FV/6|10.12.2009",
                           "87|1|1|916|T|FV/1|10.12.2009"}));
    EXPECT_EQ(t->LedgerYear, QStringLiteral("2009"));
}

// The line is dated in December, yet it is stored under 2009.13: the period comes from the month
// asked for and not from the dates in the file.
TEST_F(Ledger, MonthThirteenHasItsOwnFolderAndPeriod) {
    dbf(QStringLiteral("DANE_13.09/FK139.DBF"), kLines, {line("81", "1", "1", "2")});
    ASSERT_TRUE(takeover::TakeOverLedgerMonth(*t, 13));
    EXPECT_EQ(lines(QStringLiteral("2009.13")), QStringList({"81|1|1|1221|T|FV/1|10.12.2009"}));
    EXPECT_TRUE(lines(QStringLiteral("2009.12")).isEmpty());
}

TEST_F(Ledger, LedgerItemLinksTheMonthsLinesToTheRegistersTakenOverBefore) {
    // This register row agrees with the first ledger line in period, register, code, invoice
    // number and date, so that line receives packet number 4242. FV/2 has no such row and gets 0.
    exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY) VALUES "
                        "(4242, '2009.12', 82, 7, 'FV/1', '2009-12-10')"));
    dbf(QStringLiteral("DANE_12.09/FK129.DBF"), kLines,
        {line("82", "1", "1", "2"), line("82", "2", "1", "2")});
    ASSERT_TRUE(run(12, SourceKind::Dbase, 12, 12)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NUMFAK, NR_PACZKI FROM FK_2009 WHERE ROKMC='2009.12' ORDER BY NUMFAK")),
        QStringList({"FV/1|4242", "FV/2|0"}));
    EXPECT_EQ(ui().messages(), QStringList({"Doczytano"}));
}

TEST_F(Ledger, RefusedLineOrClosedMonthKeepsTheMonth) {
    dbf(QStringLiteral("DANE_12.09/FK129.DBF"), kLines, {line("81", "1", "1", "2")});
    ASSERT_TRUE(takeover::TakeOverLedgerMonth(*t, 12));
    const QStringList before = lines(QStringLiteral("2009.12"));

    // The operator of the second line has 14 characters, which fit the file's 15 but not the
    // target column. The first line is valid and carries another register column, 1000 instead of
    // 1221, so a half-written month would show in the comparison.
    dbf(QStringLiteral("DANE_12.09/FK129.DBF"), kLines,
        {line("81", "1", "1", "5"), line("81", "2", "1", "5", "OPERATOR-TOO-L")});
    EXPECT_FALSE(takeover::TakeOverLedgerMonth(*t, 12));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().front().endsWith(QStringLiteral("\nNFA:FV/2")))
        << ui().messages().front().toStdString();
    EXPECT_EQ(lines(QStringLiteral("2009.12")), before);

    exec(QStringLiteral(
        "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2009.12', '1') MATCHING (ROKMC)"));
    // This file holds one valid line, so the closed month is the sole reason left for refusal. The
    // earlier message is still in the list, hence the look at the last one.
    dbf(QStringLiteral("DANE_12.09/FK129.DBF"), kLines, {line("81", "1", "1", "5")});
    EXPECT_FALSE(takeover::TakeOverLedgerMonth(*t, 12));
    EXPECT_EQ(ui().messages().back(), core::ClosedMonthText());
    EXPECT_EQ(lines(QStringLiteral("2009.12")), before);
}

TEST_F(Ledger, ParadoxCurrenciesAreLeftOutUnderTheProfileOption) {
    paradox(QStringLiteral("ROK2009/DANE12/FK_OBR.DB"),
            {{"KLUCZ", FieldType::Long, 4},
             {"REJ", FieldType::Short, 2},
             {"LP_REJ", FieldType::Long, 4},
             {"KONTO", FieldType::Alpha, 20},
             {"KWOTA_WN", FieldType::Currency, 8},
             {"KWOTA_MA", FieldType::Currency, 8},
             {"KWOTA_WALUTA", FieldType::Currency, 8},
             {"KURS", FieldType::Number, 8},
             {"SYM_WAL", FieldType::Alpha, 3},
             {"TYP_FK", FieldType::Alpha, 1},
             {"NUMFAK", FieldType::Alpha, 20},
             {"OPERATOR", FieldType::Alpha, 12},
             {"KOL_REJ", FieldType::Short, 2}},
            {{"1", "3", "1", "202", "0", "40.00", "10.00", "4", "EUR", "1", "IMP/1", "ADMINISTR", "1000"}});
    // A Paradox operator is cut to four characters, ADMINISTR to ADMI. Under the option the
    // currency amount and rate become zero and the symbol empty, while the rest of the line is
    // unchanged. One row after the second pass shows that the first was replaced.
    t->Source = SourceKind::Paradox;
    struct Case {
        bool omits;
        QString expected;
    };
    for (const Case& c :
         {Case{false, "3|1|10.0000|4.000000|EUR|1000|ADMI"}, Case{true, "3|1|0.0000|0.000000||1000|ADMI"}}) {
        core::setProfileOption(QStringLiteral("OmitsLegacyLedgerCurrencies"), c.omits);
        ASSERT_TRUE(takeover::TakeOverLedgerMonth(*t, 12));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT REJ, LP_REJ, KWOTA_WALUTA, KURS, SYM_WAL, KOL_REJ, OPERATOR FROM "
                                "FK_2009 WHERE ROKMC='2009.12'")),
            QStringList({c.expected}))
            << c.omits;
    }
}

// ROBR chooses the pair of target columns: 0 fills KWOTA_WN0 and KWOTA_MA0, 1 fills KWOTA_WN and
// KWOTA_MA. Rows of one account and month therefore meet in a single balance row.
const std::vector<dbase::FieldDef> kBalances{{"KONTO", 'C', 30, 0},
                                             {"MC", 'N', 2, 0},
                                             {"ROBR", 'N', 1, 0},
                                             {"KWOTA_WN", 'N', 14, 2},
                                             {"KWOTA_MA", 'N', 14, 2}};

TEST_F(Ledger, BalancesTakeTheLastRowOfAKindAndNameUnknownAccountsByTheirSynthetic) {
    activeMonth(5, 2010);
    exec(QStringLiteral(
        "INSERT INTO KONTA2010 (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES ('201-1', 'Odbiorcy', '201', "
        "'W')"));
    // Account 201-1 has two rows of kind 0 for January. The later one wins with 20.00 and 3.00;
    // the amounts are not added up to 30.00. The unknown 999XYZ gets an empty name, its first
    // three characters 999 as K_SYNT, and type B.
    dbf(QStringLiteral("FKMIES10.DBF"), kBalances,
        {{"201-1", "1", "0", "10.00", "0.00"},
         {"999XYZ", "2", "1", "7.00", "1.00"},
         {"201-1", "1", "1", "5.00", "2.00"},
         {"201-1", "1", "0", "20.00", "3.00"}});
    t->Source = SourceKind::Dbase;
    ASSERT_TRUE(takeover::TakeOverMonthlyBalances(*t)) << ui().messages().join(u'\n').toStdString();
    const QString select = QStringLiteral(
        "SELECT KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP FROM FKMIES2010 "
        "ORDER BY KONTO, ROKMC");
    const QStringList expected{"201-1|Odbiorcy|2010.01|20.0000|3.0000|5.0000|2.0000|201|W",
                               "999XYZ||2010.02|0.0000|0.0000|7.0000|1.0000|999|B"};
    EXPECT_EQ(rows(select), expected);

    // An account longer than the column: the year keeps its balances.
    dbf(QStringLiteral("FKMIES10.DBF"), kBalances,
        {{"201-1", "3", "1", "1.00", "0.00"}, {"201-1-0000-0000-0000-00000", "3", "1", "1.00", "0.00"}});
    EXPECT_FALSE(takeover::TakeOverMonthlyBalances(*t));
    EXPECT_EQ(rows(select), expected);
}

} // namespace
} // namespace takeovertest
