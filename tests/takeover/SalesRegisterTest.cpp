// The sales register of a month: what each DOS or Paradox row becomes in
// REJSPRZ, the per-register files of "MAGAZYN", and a month that keeps its
// rows when a row is refused, the month is closed or another station holds it.
#include "tests/takeover/TakeOverFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "takeover/items/SalesRegister.h"

#include <gtest/gtest.h>
#include <optional>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SalesRegisterMode;
using takeover::SourceKind;

// The order of the columns is the order of the values in zefa(). NR_PZ is 50 wide here, so that a
// file can hold a number the database then refuses.
const std::vector<dbase::FieldDef> kZefa{
    {"ANUL", 'N', 1, 0},      {"KOD", 'N', 6, 0},       {"ROBR", 'N', 2, 0},     {"NUMFAK", 'C', 20, 0},
    {"NUMPOFAK", 'C', 20, 0}, {"DWP", 'C', 20, 0},      {"REJ", 'C', 3, 0},      {"DATA", 'D', 8, 0},
    {"DATADWP", 'D', 8, 0},   {"DATAF", 'D', 8, 0},     {"TERM_ZAP", 'N', 3, 0}, {"WARTOSC", 'N', 12, 2},
    {"PODATEK", 'N', 12, 2},  {"WAR_22", 'N', 12, 2},   {"VAT_22", 'N', 12, 2},  {"WAR_23", 'N', 12, 2},
    {"VAT_23", 'N', 12, 2},   {"BEZ_VATU", 'N', 12, 2}, {"OPERATOR", 'C', 8, 0}, {"FV", 'N', 2, 0},
    {"FANO", 'N', 2, 0},      {"WSK1", 'N', 2, 0},      {"MP", 'N', 1, 0},       {"NR_PZ", 'C', 50, 0}};

// One dBase row: invoice number, FV, Fano, WSK1, MP, DWP, DATA, TERM_ZAP.
std::vector<QByteArray> zefa(const QByteArray& numfak, const QByteArray& fv, const QByteArray& fano,
                             const QByteArray& wsk1 = "0", const QByteArray& mp = "0",
                             const QByteArray& dwp = "WZ/1", const QByteArray& data = "20100305",
                             const QByteArray& term = "14", const QByteArray& means = "") {
    // The same date goes into all three date columns, so the tests here do not tell which of them
    // is used. Both the 22 % and the 23 % amounts are filled in, although a real row would have
    // one of them, to show that the month decides which is taken. The last parameter lands in
    // NR_PZ.
    return {"0",     "12",     "2",     numfak,   "",      dwp,      "3",   data, data, data, term, "123.00",
            "23.00", "100.00", "22.00", "100.00", "23.00", "100.00", "ADM", fv,   fano, wsk1, mp,   means};
}

class SalesRegister : public TakeOverYearsTest {
protected:
    // March 2010 is the active month, and the paths DANE_03.10 and ROK2010/DANE03 in the tests
    // below follow from it. A change here means changing them too.
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        activeMonth(3, 2010);
    }
    // Limited to ROKMC 2010.03, so a row filed under a wrong month would be missing from the
    // result and not pass unnoticed.
    QStringList march() {
        return rows(QStringLiteral("SELECT NUMFAK, NUMPOFAK, NR_DOK, FV, FANO, ROBR, RF, TERM_ZAPL, REJ, "
                                   "WAR_23 FROM REJSPRZ WHERE "
                                   "ROKMC='2010.03' ORDER BY NUMFAK"));
    }
};

// One row for each rule, with the invoice number naming the case. All readable rows are due on
// 19.03: 05.03 plus the term of 14 days.
TEST_F(SalesRegister, DbaseRowsTakeTheirKindsFlagsAndDatesAsTheOlderProgramMeantThem) {
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa,
        {zefa("A-KOR", "1", "2", "0", "0", "FA/9"), zefa("B-FV0", "1", "0"), zefa("C-FV3", "3", "2"),
         zefa("D-FV4", "4", "0", "7"), zefa("E-MP", "1", "0", "0", "1"), zefa("F-NOTA9", "1", "9", "0", "1"),
         zefa("G-BADDATE", "1", "0", "0", "0", "WZ/2", "2010AB05")});
    // The month succeeds although G-BADDATE cannot be read: a bad date costs that row only, not
    // the month.
    ASSERT_TRUE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
    // The fields after the document are FV, FANO, ROBR and RF. C-FV3 comes in with Fano 2 but ends
    // as 3|0|8|8, so kind 3 clears Fano and sets both ROBR and RF to 8. D-FV4 takes its ROBR 7
    // from WSK1 and gets RF 4. E-MP turns from kind 1 into 11 through MP alone.
    EXPECT_EQ(march(), QStringList({
                           // A correction's DWP is its second number and document; 23 % is not
                           // written in 2010 (the file's 100.00 stays out).
                           "A-KOR|FA/9|FA/9|1|2|2|0|19.03.2010|3|0.0000",
                           "B-FV0||WZ/1|1|0|2|0|19.03.2010|3|0.0000",
                           "C-FV3|WZ/1|WZ/1|3|0|8|8|19.03.2010|3|0.0000",
                           "D-FV4||WZ/1|4|0|7|4|19.03.2010|3|0.0000",
                           "E-MP||WZ/1|11|0|2|0|19.03.2010|3|0.0000",
                           // Fano 9 is a note: 90, and the small-taxpayer mark is not applied.
                           "F-NOTA9|WZ/1|WZ/1|1|90|2|0|19.03.2010|3|0.0000",
                       }))
        << "the row with an unreadable date is skipped";
    // The skipped row is not reported to the user either.
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// The date in the parameter is inclusive: P-AFTER is dated 10.03, the very day, and becomes 11,
// while P-BEFORE of 09.03 stays 1. P-NOTE is later than both but has FANO 90, and notes keep their
// kind.
TEST_F(SalesRegister, ParadoxInvoicesFromTheSmallTaxpayerDateBecomeKindEleven) {
    struct Case {
        const char* name;
        // No value means that the parameter is not written at all, which is a case of its own and
        // not the same as a zero date.
        std::optional<QDate> from;
        QStringList expected;
    };
    // The order matters: once the second case has written the parameter it stays, so the case
    // without it has to come first.
    const std::vector<Case> cases{
        {"parameter absent", std::nullopt, {"P-AFTER|1|0", "P-BEFORE|1|0", "P-NOTE|1|90"}},
        {"dated on or after the parameter",
         QDate(2010, 3, 10),
         {"P-AFTER|11|0", "P-BEFORE|1|0", "P-NOTE|1|90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date is stored as an integer, the number of days from core::ZeroDate(), and must be
        // written in that form for the take-over to compare it with invoice dates.
        if (c.from)
            core::ParamStore().WriteGlobalValue(
                QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"),
                static_cast<int>(core::ZeroDate().daysTo(*c.from)), core::KindInteger);
        paradox(
            QStringLiteral("ROK2010/DANE03/REJSPRZ.DB"),
            {{"KLUCZ", FieldType::Long, 4},
             {"ANUL", FieldType::Short, 2},
             {"KOD", FieldType::Long, 4},
             {"ROBR", FieldType::Short, 2},
             {"NUMFAK", FieldType::Alpha, 20},
             {"NUMPOFAK", FieldType::Alpha, 20},
             {"DATA_FAKTURY", FieldType::Date, 4},
             {"DATA_WPLYWU", FieldType::Date, 4},
             {"FANO", FieldType::Short, 2},
             {"FV", FieldType::Short, 2},
             {"RF", FieldType::Short, 2},
             {"WARTOSC", FieldType::Currency, 8},
             {"TERM_ZAPL", FieldType::Date, 4}},
            {{"1", "0", "5", "2", "P-AFTER", "", "20100310", "20100310", "0", "1", "0", "12.30", "20100324"},
             {"2", "0", "5", "2", "P-BEFORE", "", "20100309", "20100309", "0", "1", "0", "12.30", ""},
             {"3", "0", "5", "2", "P-NOTE", "", "20100320", "20100320", "90", "1", "0", "12.30", ""}});
        t->Source = SourceKind::Paradox;
        // The second round reads the same three invoices into the same month. That three rows come
        // out and not six shows that a run replaces the month's rows.
        ASSERT_TRUE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT NUMFAK, FV, FANO FROM REJSPRZ WHERE ROKMC='2010.03' ORDER BY NUMFAK")),
                  c.expected);
        // An empty due date is the invoice date.
        EXPECT_EQ(rows(QStringLiteral("SELECT TERM_ZAPL FROM REJSPRZ WHERE NUMFAK='P-BEFORE'")),
                  QStringList({"09.03.2010"}));
    }
}

TEST_F(SalesRegister, RefusedRowOrClosedMonthKeepsTheMonthsRows) {
    // A first, successful run gives the month a row that both refusals below must leave in place.
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa, {zefa("OLD/1", "1", "0")});
    ASSERT_TRUE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));

    // The long receipt number fits the file's 50 characters but not the column in REJSPRZ, so the
    // row is refused on writing and not on reading. NEW/1 before it is good.
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa,
        {zefa("NEW/1", "1", "0"), zefa("NEW/2", "1", "0", "0", "0", "WZ/1", "20100305", "14",
                                       "A receipt number much longer than its column")});
    EXPECT_FALSE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message leads with table and invoice number, so the user can find the row; the reason
    // after it is not compared.
    EXPECT_TRUE(ui().messages().front().startsWith(QStringLiteral("REJSPRZ:NEW/2\n")))
        << ui().messages().front().toStdString();
    // NEW/1 is missing as well: the rows written before the refusal and the removal of OLD/1 are
    // undone together.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ WHERE ROKMC='2010.03'")),
              QStringList({"OLD/1"}));

    exec(QStringLiteral(
        "UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2010.03', '1') MATCHING (ROKMC)"));
    // The file now holds only a good row, so the refusal can come from nothing but the closed
    // month.
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa, {zefa("NEW/1", "1", "0")});
    EXPECT_FALSE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
    // The message of the first refusal is still in the list, hence the last one is looked at.
    EXPECT_EQ(ui().messages().back(), core::ClosedMonthText());
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ WHERE ROKMC='2010.03'")),
              QStringList({"OLD/1"}));
}

TEST_F(SalesRegister, MonthAnotherStationHoldsGivesUpAfterTheSavesAttemptsAndKeepsItsRows) {
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa, {zefa("OLD/1", "1", "0")});
    ASSERT_TRUE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
    // The whole list of messages is compared below, so it has to start empty.
    ui().clear();

    // Another station is changing the month's row and has not committed: the
    // take-over waits the save's lock timeout in each of its attempts, not
    // for ever, and says so in the seam's words.
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction other(db);
    other.start();
    // An uncommitted update holds OLD/1 against every other transaction. The take-over has to
    // remove that row to replace the month, and so runs into it.
    fb::execute(db, other, QStringLiteral("UPDATE REJSPRZ SET TRESC='held' WHERE ROKMC='2010.03'"));
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa, {zefa("NEW/1", "1", "0")});
    EXPECT_FALSE(takeover::TakeOverSalesRegisterMonth(*t, 3, SalesRegisterMode::Month));
    // One message for all the attempts together, not one for each.
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Zapis nie powiódł się: te same dane zmieniało w "
                                         "tej chwili inne stanowisko. Spróbuj zapisać ponownie.")});
    // Ends the other station's change, so that the row read next is what the take-over left and
    // the lock does not outlive the test.
    other.rollback();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJSPRZ WHERE ROKMC='2010.03'")),
              QStringList({"OLD/1"}));
}

// Two registers with a file each, of which 94 is of type S and 95 of type Z; the type in REJESTRY
// decides whose file is read, not the presence of the file.
TEST_F(SalesRegister, StockItemAddsTheSalesRegistersOwnFilesWhenAsked) {
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (94, 'Sprzedaż', 'S')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (95, 'Zakup', 'Z')"));
    dbf(QStringLiteral("DANE_03.10/ZEFA_.DBF"), kZefa, {zefa("MONTH/1", "1", "0")});
    dbf(QStringLiteral("DANE_03.10/ZEZAK94.dbf"), kZefa, {zefa("REG94/1", "1", "0")});
    dbf(QStringLiteral("DANE_03.10/ZEZAK95.dbf"), kZefa, {zefa("REG95/1", "1", "0")});
    // The answers are used up in the order in which they are queued: the first starts the run, the
    // second agrees to the extra files.
    ui().answer(core::Answer::Yes); // "Rozpocząć doczytywanie ?"
    ui().answer(core::Answer::Yes); // the per-register files
    t->Source = SourceKind::Dbase;
    ASSERT_TRUE(takeover::RunChosenItem(*t, 11, 3, 3)) << ui().messages().join(u'\n').toStdString();
    // Every row from zefa() says register 3, yet REG94/1 is stored under 94: for the per-register
    // files the number comes from the register and not from the row. REG95/1 is absent because 95
    // is a purchase register.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ FROM REJSPRZ WHERE ROKMC='2010.03' ORDER BY NUMFAK")),
              QStringList({"MONTH/1|3", "REG94/1|94"}));
    // Checks that the second Yes answered this very question and that the extra files were not
    // simply read unasked.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                    .contains(QStringLiteral("Czy doczytać też sprzedaż ze zbiorów ZEZAK??")));
}

} // namespace
} // namespace takeovertest
