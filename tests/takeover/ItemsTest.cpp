// The items of the older program: item codes padded under the option, the
// derived PKWIU and VAT columns, the rows skipped, the keeping mode that
// updates instead of emptying, the choice that gives up, and one stock-card
// row of the cost-price file.
#include "tests/takeover/TakeOverFixture.h"

#include "core/params/InstallationProfile.h"
#include "takeover/common/Writing.h"
#include "takeover/items/Items.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::SourceKind;

// Runs the item take-over against small dBase files and compares the resulting tables as lines of
// cells joined by bars. The fixture seeds an older item, a packaging code and a promotion, then
// writes an item file whose four rows take different routes through the import. Four tests start
// item 2 through run or RunChosenItem and read the tables back; the padding and stock-card tests
// call their functions directly. Profile options decide how the same file is treated, so a test
// sets them before it starts the run.
constexpr int kItems = 2;

class Items : public TakeOverTest {
protected:
    void SetUp() override {
        TakeOverTest::SetUp();
        // With padding on, source code 12 becomes 0012 and meets the item seeded below under that
        // code, so its replacement or update can be seen.
        core::setProfileOption(QStringLiteral("PadsShortItemCodes"), true);
        exec(QStringLiteral("INSERT INTO KARTAS") + year() +
             QStringLiteral(" (ASORT, NAZWA, JM) VALUES ('0012', 'Stare jabłka', 'kg')"));
        exec(QStringLiteral("INSERT INTO KODYPOJ (ASORT, NAZWA) VALUES ('SKR', 'Skrzynka')"));
        exec(QStringLiteral(
            "INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA) VALUES ('0012', '1', DATE '2024-01-01')"));
        // Row 12 has a dash after its PKWIU and -1 as PPO; the first A1 has a blank inside its
        // PKWIU and a dot at the end; 1234 has no name; the last row repeats A1 with other values.
        dbf(QStringLiteral("ROK") + year() + QStringLiteral("/ASOR_.DBF"),
            {{"ASORT", 'C', 10, 0},
             {"NAZWA", 'C', 40, 0},
             {"JM", 'C', 3, 0},
             {"JM2", 'C', 3, 0},
             {"PKWIU", 'C', 20, 0},
             {"GRUPA", 'N', 3, 0},
             {"PPO", 'N', 3, 0},
             {"PRZELICZ", 'N', 10, 4},
             {"ATEST", 'C', 20, 0},
             {"ZAPAS", 'N', 10, 2},
             {"MARZA", 'N', 10, 2}},
            {{"12", mazovia(QStringLiteral("Jabłka")), "kg", "", "15.11.12-", "7", "-1", "1", "", "0", "0"},
             {"A1", "Gruszki", "kg", "", "15.1 1.", "7", "7", "1", "", "0", "0"},
             {"1234", "", "szt", "", "", "1", "23", "1", "", "0", "0"},
             {"A1", "Drugie gruszki", "szt", "", "", "8", "8", "1", "", "0", "0"}});
    }
    QStringList items() {
        return rows(QStringLiteral("SELECT ASORT, NAZWA, JM, PKWIU, GRUPA, KOD_VAT, STAWKA_VAT FROM KARTAS") +
                    year() + QStringLiteral(" ORDER BY ASORT"));
    }
    QStringList others() {
        return rows(QStringLiteral("SELECT ASORT FROM KODYPOJ UNION ALL SELECT ASORT FROM PROMOCJE"));
    }
};

// A code that starts with a digit is filled with zeros on the left up to four characters: 7 gives
// 0007 and 1A gives 001A. An empty code has no first digit and stays empty instead of becoming
// 0000.
TEST_F(Items, ShortCodesArePaddedOnlyWhenTheyStartWithADigit) {
    const struct {
        const char* code;
        const char* padded;
    } cases[] = {{"12", "0012"}, {"7", "0007"}, {"A1", "A1"}, {"1234", "1234"}, {"", ""}, {"1A", "001A"}};
    for (const auto& c : cases)
        EXPECT_EQ(takeover::NormaliseItemCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.padded))
            << c.code;
    // The option is read at the time of the call: the same function that padded 12 a moment ago
    // now returns it unchanged.
    core::setProfileOption(QStringLiteral("PadsShortItemCodes"), false);
    EXPECT_EQ(takeover::NormaliseItemCode(QStringLiteral("12")), QStringLiteral("12"));
}

// PKWIU loses its inner blank and closing punctuation, so "15.1 1." becomes 15.11. GRUPA 7 is
// written as 007. PPO fills both VAT columns: -1 gives ZW with rate 0.00, and 7 gives 07 with
// 7.00. Of the two A1 rows the first one stays.
TEST_F(Items, FullReplacementDerivesTheColumnsAndSkipsNamelessAndRepeatedRows) {
    // The packaging file puts PAL in place of the seeded SKR. The seeded promotion for 0012 must
    // vanish as well, which is why others() ends up with PAL alone.
    dbf(QStringLiteral("KodyPoj.dbf"), {{"ASORT", 'C', 10, 0}, {"NAZWA", 'C', 40, 0}}, {{"PAL", "Paleta"}});
    ASSERT_TRUE(run(kItems, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(items(), (QStringList{QStringLiteral("0012|Jabłka|kg|15.11.12|007|ZW|0.00"),
                                    QStringLiteral("A1|Gruszki|kg|15.11|007|07|7.00")}));
    EXPECT_EQ(others(), QStringList{QStringLiteral("PAL")});
}

// In this mode the second A1 row updates the item the first one wrote, so the later row wins, and
// its empty PKWIU overwrites 15.11. The nameless 1234 is still left out.
TEST_F(Items, KeepingModeUpdatesFoundItemsAndLeavesPackagingAndPromotions) {
    core::setProfileOption(QStringLiteral("UpdatesItemsOnTakeOver"), true);
    const QStringList kept = others();
    ASSERT_TRUE(run(kItems, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(items(), (QStringList{QStringLiteral("0012|Jabłka|kg|15.11.12|007|ZW|0.00"),
                                    QStringLiteral("A1|Drugie gruszki|szt||008|08|8.00")}));
    EXPECT_EQ(others(), kept);
}

TEST_F(Items, GivingUpAtTheChoiceChangesNothing) {
    core::setProfileOption(QStringLiteral("AsksWhichItemsToTakeOver"), true);
    const QStringList before = items() + others();
    t->Source = SourceKind::Dbase;
    // Replies are queued before the call because the questions come while it runs. That none is
    // pending afterwards shows both were used, so the run got as far as the choice before it gave
    // up.
    ui().answer(core::Answer::Yes);
    ui().answerChoice(2);
    EXPECT_FALSE(takeover::RunChosenItem(*t, kItems, 5, 5));
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_FALSE(ui().shown(QStringLiteral("Doczytano")));
    EXPECT_EQ(items() + others(), before);
}

TEST_F(Items, ModelBrandAndProducerColumnsFollowTheirOptions) {
    addMissingColumns(QStringLiteral("KARTAS") + year(),
                      {QStringLiteral("KOD_KOLOR VARCHAR(20)"), QStringLiteral("ROZMIAR VARCHAR(10)"),
                       QStringLiteral("KONSTRUK VARCHAR(10)")});
    // CZAS_REAL not taken keeps the table's default 0. The producer list
    // holds its names converted; the second producer is not in it.
    exec(QStringLiteral("INSERT INTO LPRODUC (KOD_PROD, NAZWA) VALUES ('ZYWC', :N)"),
         {{QStringLiteral("N"), QStringLiteral("Żywiec Zdrój")}});
    // This takes the place of the fixture's item file. It has no JM, PKWIU or GRUPA column, and
    // the runs must succeed without them.
    dbf(QStringLiteral("ROK") + year() + QStringLiteral("/ASOR_.DBF"),
        {{"ASORT", 'C', 10, 0},
         {"NAZWA", 'C', 40, 0},
         {"PPO", 'N', 3, 0},
         {"CZAS_REAL", 'N', 4, 0},
         {"KOD_KOLOR", 'C', 20, 0},
         {"ROZMIAR", 'C', 10, 0},
         {"KONSTRUK", 'C', 10, 0},
         {"EAN_KARTON", 'C', 14, 0},
         {"PRZEL_KG", 'N', 12, 4},
         {"WSK_PROM", 'N', 1, 0},
         {"AS_NESTLE", 'C', 1, 0},
         {"ID_ASOPROD", 'C', 15, 0},
         {"PRODUCENT", 'C', 25, 0}},
        {{"B1", "Woda", "8", "3", "CZERWONY", "XL", "K1", "5900000000017", "1.2345", "1", "T", "ID7",
          mazovia(QStringLiteral("Żywiec Zdrój"))},
         {"B2", "Sok", "8", "0", "", "", "", "", "0", "0", "", "", "Ogrodnik Sp."}});
    // PRZEL_KG is scaled to a whole number, 1.2345 to 12345, so the comparison does not depend on
    // how many decimals the column prints.
    const QString select =
        QStringLiteral(
            "SELECT ASORT, CZAS_REAL, KOD_KOLOR, ROZMIAR, KONSTRUK, EAN_KARTON, "
            "CAST(PRZEL_KG * 10000 AS INTEGER), WSK_PROM, AS_NESTLE, ID_ASOPROD, KOD_PROD FROM KARTAS") +
        year() + QStringLiteral(" ORDER BY ASORT");
    // KOD_PROD depends on two options. Brand data alone stores the first five characters of the
    // producer's name, Żywie. The lookup, with or without brand data, stores the listed code ZYWC
    // and falls back to the five characters, Ogrod, for a name not in LPRODUC. With both off the
    // cell stays empty.
    const struct {
        bool model;
        bool brand;
        bool lookup;
        QStringList expected;
    } cases[] = {
        {false, false, false, {QStringLiteral("B1|0|||||0|0|||"), QStringLiteral("B2|0|||||0|0|||")}},
        {true,
         false,
         false,
         {QStringLiteral("B1|3|CZERWONY|XL|K1||0|0|||"), QStringLiteral("B2|0|||||0|0|||")}},
        {false,
         true,
         false,
         {QStringLiteral("B1|0||||5900000000017|12345|1|T|ID7|Żywie"),
          QStringLiteral("B2|0|||||0|0|||Ogrod")}},
        {false, false, true, {QStringLiteral("B1|0|||||0|0|||ZYWC"), QStringLiteral("B2|0|||||0|0|||Ogrod")}},
        {false,
         true,
         true,
         {QStringLiteral("B1|0||||5900000000017|12345|1|T|ID7|ZYWC"),
          QStringLiteral("B2|0|||||0|0|||Ogrod")}},
    };
    // Each case imports the same file over the rows of the case before. Full replacement rewrites
    // them, so a column filled under one option must be empty again once that option is off.
    for (const auto& c : cases) {
        core::setProfileOption(QStringLiteral("TakesOverItemModelData"), c.model);
        core::setProfileOption(QStringLiteral("TakesOverItemBrandData"), c.brand);
        core::setProfileOption(QStringLiteral("LooksUpProducerCodes"), c.lookup);
        ui().clear();
        ASSERT_TRUE(run(kItems, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(rows(select), c.expected) << c.model << c.brand << c.lookup;
    }
}

TEST_F(Items, ACostPriceRowIsValuedAndNamedByItsPrice) {
    dbf(QStringLiteral("KAPAC.DBF"),
        {{"MAGAZYN", 'C', 3, 0},
         {"ASORT", 'C', 10, 0},
         {"DATA", 'D', 8, 0},
         {"CENA", 'N', 10, 2},
         {"PRZYCHOD", 'N', 10, 3}},
        {{"01", "12", "20240510", "2.50", "3"}});
    core::LocalTable source;
    ASSERT_TRUE(t->OpenSourceTable(QStringLiteral("KAPAC.DBF"), {}, source));
    t->CurrentPeriod = year() + QStringLiteral(".05");
    const QString table = QStringLiteral("KAMA") + year();
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query insert(db, tr);
        // The row writer fills a statement prepared by its caller, so the column list has to be
        // complete before prepare. REZERWACJA is not in that list; it goes into the SQL as the
        // fixed value 0.
        insert.setSql(takeover::InsertSql(
            table, {"ROKMC",     "TYPM",        "MAGAZYN",  "ASORT",   "DATA",    "CENA",    "PARTIA",
                    "DOK_ZAK",   "LOKALIZACJA", "GRUPA_AS", "JM",      "SP",      "SP2",     "SP3",
                    "PRZYCHODY", "ROZCHODY",    "PILOSC2",  "RILOSC2", "PILOSC3", "RILOSC3", "CENA_SR",
                    "WART_SP",   "WART_PRZ",    "DATA_INW", "DATA_ZUZ"},
            {{QStringLiteral("REZERWACJA"), QStringLiteral("0")}}));
        insert.prepare();
        EXPECT_TRUE(
            takeover::WriteStockCardRow(*t, takeover::StockRowKind::CostPrice, false, source, 0, insert));
    });
    const QStringList got =
        rows(QStringLiteral("SELECT TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, WART_SP FROM ") + table);
    ASSERT_EQ(got.size(), 1);
    const QStringList cells = got.front().split(u'|');
    EXPECT_EQ(cells.mid(0, 4).join(u'|'), QStringLiteral("2|01|0012|P2.5"));
    // SP is the received quantity 3 and WART_SP is 3 times the price 2.50, which is 7.5. They are
    // compared as numbers because their printed decimals depend on the column types.
    EXPECT_DOUBLE_EQ(cells.at(4).toDouble(), 3);
    EXPECT_DOUBLE_EQ(cells.at(6).toDouble(), 7.5);
}

} // namespace
} // namespace takeovertest
