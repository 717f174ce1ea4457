// The statements behind the contractor lists, the saved choice sets and the
// shared pickers, run without their windows.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "core/lookups/ChoiceSets.h"
#include "core/lookups/PickLists.h"
#include "masterdata/ContractorLists.h"
#include "platform/data/DataSet.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace mdtest {

namespace {

// The values of one column of every row, joined with ",".
QString column(data::DataSet& ds, const char* field) {
    // Values are trimmed so that padding blanks from the database don't reach the expected
    // strings. A dataset with no rows gives an empty string.
    QStringList out;
    // The walk ends past the last row, so a caller that wants a single value afterwards has to go
    // back with first().
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QLatin1String(field)).toString().trimmed();
    return out.join(u',');
}

// Gives each test a dataset bound to a transaction of the test's own, next to the module and row
// helpers of the base fixture. Rows written through tr_ can be read through ds_ before any commit,
// because both work in the same transaction.
class ListLogic : public MasterDataTest {
protected:
    void SetUp() override {
        // The base goes first, because the transaction and the dataset are both tied to the
        // database reached through dm().
        MasterDataTest::SetUp();
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        ds_.setDatabase(&dm().IBDatabaseZORV(), tr_.get());
    }
    void TearDown() override {
        // The dataset was given a plain pointer to the transaction, so it is closed before tr_ is
        // destroyed, and both steps come before the base tears down.
        ds_.close();
        tr_.reset();
        MasterDataTest::TearDown();
    }
    // Owned here and declared before ds_, so that the dataset is destroyed first if TearDown did
    // not get that far.
    std::unique_ptr<fb::Transaction> tr_;
    data::DataSet ds_;
};

} // namespace

// Contractor 0 appears in no expected list, so codes start above 0, and the inactive 2 is missing
// wherever the server accepts the condition.
TEST_F(ListLogic, ChoiceListKeepsActiveContractorsAndOnRequestOnlyThoseWhoOwe) {
    addContractor(0, QStringLiteral("Zero"), QStringLiteral("Bez kodu"));
    addContractor(1, QStringLiteral("Beta"), QStringLiteral("Beta sp."));
    addContractor(2, QStringLiteral("Alfa"), QStringLiteral("Alfa sp."), {}, 1); // inactive
    addContractor(3, QStringLiteral("Celina"), QStringLiteral("Celina sp."));
    addContractor(4, QStringLiteral("Adam"), QStringLiteral("Adam sp."));
    // 3 owes on one invoice; 4 paid in full; 2 owes but is inactive.
    for (const char* row : {"3, 100, 40", "4, 50, 50", "2, 10, 0"})
        exec(QStringLiteral("INSERT INTO ZAPLATY (KOD, WARTOSC, ZAPLATA, NUMFAK, ROBR) VALUES (") +
             QString::fromLatin1(row) + QStringLiteral(", 'FV', 2)"));
    // Matches the name Celina alone, with the pattern passed as a bound parameter.
    data::FieldFilter startsWithC;
    startsWithC.condition = QStringLiteral("NAZWA LIKE :N");
    startsWithC.params.append({QStringLiteral("N"), fb::Value(QStringLiteral("C%"))});
    data::FieldFilter refused; // a condition the server refuses: every code above 0
    refused.condition = QStringLiteral("NO_SUCH_COLUMN=1");
    // By NAZWA the order is Adam, Beta, Celina, hence 4,1,3. Contractor 3 still owes 100 - 40 = 60
    // and 4 owes 50 - 50 = 0, so the debtors are just 3. The refused condition falls back to a
    // list that includes the inactive 2.
    struct Case {
        bool debtorsOnly;
        data::FieldFilter typed;
        const char* sort;
        const char* codes;
    } cases[] = {
        {false, {}, "KOD", "1,3,4"},      {false, {}, "NAZWA", "4,1,3"},   {true, {}, "KOD", "3"},
        {false, startsWithC, "KOD", "3"}, {true, startsWithC, "KOD", "3"}, {false, refused, "KOD", "1,2,3,4"},
    };
    for (const Case& c : cases) {
        // The dataset is still open from the case before, so the function has to replace its
        // statement itself.
        masterdata::OpenContractorChoiceList(ds_, *tr_, c.debtorsOnly, c.typed, QString::fromLatin1(c.sort));
        EXPECT_EQ(column(ds_, "KOD"), QString::fromLatin1(c.codes)) << c.debtorsOnly << ' ' << c.sort;
    }
    // The sort names a column and cannot be a bound value, so text that is more than a column name
    // throws.
    EXPECT_THROW(masterdata::OpenContractorChoiceList(ds_, *tr_, false, {}, QStringLiteral("KOD;DROP")),
                 std::invalid_argument);
}

// Contractor 2 differs from 1 by the inactive flag and 3 by a STATUS of 1, which shows which of
// the two marks each search looks at.
TEST_F(ListLogic, ContractorsFoundByTaxNumberOrCodesAreTheActiveOnes) {
    addContractor(1, QStringLiteral("Jeden"), QStringLiteral("Jeden"), QStringLiteral("1234567890"));
    addContractor(2, QStringLiteral("Dwa"), QStringLiteral("Dwa"), QStringLiteral("987-654-32-10"), 1);
    addContractor(3, QStringLiteral("Trzy"), QStringLiteral("Trzy"), QStringLiteral("5550001111"), 0, 1);
    // Separators do not count: the number is stored without dashes and typed with them, and below
    // the other way round, where the match is inactive and the answer is empty.
    EXPECT_EQ(masterdata::ActiveContractorsByNip(QStringLiteral("123-456-78-90")), QList<int>{1});
    EXPECT_EQ(masterdata::ActiveContractorsByNip(QStringLiteral("9876543210")), QList<int>{});
    // The search finds the inactive one too, and answers its number as stored.
    EXPECT_EQ(masterdata::ContractorNipFound(QStringLiteral("987 654 32 10")),
              QStringLiteral("987-654-32-10"));
    EXPECT_FALSE(masterdata::ContractorNipFound(QStringLiteral("4444444444")).has_value());

    // Opening by codes filters on STATUS and not on the inactive flag: 2 is listed though
    // inactive, while 3 is dropped. An empty list of codes opens an empty dataset, not the whole
    // table.
    struct Case {
        QList<int> codes;
        const char* listed;
    } cases[] = {{{1, 3}, "1"}, {{}, ""}, {{3}, ""}, {{1, 2}, "1,2"}};
    for (const Case& c : cases) {
        masterdata::OpenContractorsByCodes(md(), c.codes);
        EXPECT_EQ(column(md().IBQueryKartod(), "KOD"), QString::fromLatin1(c.listed)) << c.codes.size();
    }
}

TEST_F(ListLogic, ChosenContractorsReplaceOnlyThisLoginsRowsEachCodeOnce) {
    // Replaces the id 7 set by the fixture. KLUCZ holds the user id, so the row with 21 is this
    // login's old choice and the row with 22 belongs to someone else.
    core::g().UserId = 21;
    exec(QStringLiteral("INSERT INTO TEMP_KOD (MAGAZYN, KLUCZ, KOD) VALUES ('JAN', 21, 99)"));
    exec(QStringLiteral("INSERT INTO TEMP_KOD (MAGAZYN, KLUCZ, KOD) VALUES ('EWA', 22, 98)"));
    // Code 5 is given twice and must come out as one row, and the old 99 must be gone.
    ASSERT_TRUE(masterdata::WriteChosenContractors({5, 7, 5}));
    // The inner query sorts first, because LIST joins values in the order it receives them. JAN is
    // how the fixture's login JANEK is stored in MAGAZYN.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KLUCZ || ':' || KOD || ':' || MAGAZYN, ',') FROM "
                                  "(SELECT * FROM TEMP_KOD ORDER BY KLUCZ, KOD)")),
              QStringLiteral("21:5:JAN,21:7:JAN,22:98:EWA"));
}

// Titles are stored in capitals and listed in alphabetical order, and loading finds them whatever
// case is typed. The YG set must neither show up among the YK sets nor be touched by the delete.
TEST_F(ListLogic, ChoiceSetsOfATypeAreListedAndDeletedByKey) {
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YK"), QStringLiteral("Stali"), {"1", "2"}));
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YK"), QStringLiteral("Nowi"), {"3"}));
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YG"), QStringLiteral("Grupy"), {"G1"}));
    core::OpenChoiceSets(ds_, *tr_, QStringLiteral("YK"));
    EXPECT_EQ(column(ds_, "TYTUL"), QStringLiteral("NOWI,STALI"));
    // column() left the dataset past its end; the first row is NOWI, so that is the set deleted
    // below.
    ds_.first();
    const qint64 key = ds_.value(QStringLiteral("KLUCZ")).toInt();
    // Reading is finished and the transaction ended before the delete, which receives the database
    // and not tr_.
    ds_.close();
    tr_->end();
    core::DeleteChoiceSet(dm().IBDatabaseZORV(), key);
    // A set that no longer exists loads as an empty list.
    EXPECT_EQ(core::LoadChoiceSet(QStringLiteral("YK"), QStringLiteral("nowi")), QStringList());
    EXPECT_EQ(core::LoadChoiceSet(QStringLiteral("YK"), QStringLiteral("stali")), (QStringList{"1", "2"}));
    EXPECT_EQ(core::LoadChoiceSet(QStringLiteral("YG"), QStringLiteral("grupy")),
              QStringList{QStringLiteral("G1")});
}

TEST_F(ListLogic, RegistersOfAKindAndWhoMayWorkInThem) {
    addRegister(1, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
    addRegister(2, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    addRegister(3, QStringLiteral("Dowody"), QStringLiteral("D"));
    addRegister(4, QStringLiteral("Noty"), QStringLiteral("NS"));
    // Same type as register 1 but inactive, so no kind lists it.
    addRegister(5, QStringLiteral("Stara sprzedaż"), QStringLiteral("S"), {}, 1);
    // W takes every active register. Type NS belongs to two kinds, so register 4 is listed under S
    // as well as under D and DN. The extra condition narrows the kind further: REJ>2 leaves 3 and
    // 4 of the four.
    struct Case {
        const char* kind;
        const char* extra;
        const char* registers;
    } cases[] = {
        {"W", "", "1,2,3,4"}, {"D", "", "3,4"}, {"DN", "", "3,4"},
        {"S", "", "1,4"},     {"Z", "", "2"},   {"W", "REJ>2", "3,4"},
    };
    for (const Case& c : cases) {
        // The statement changes with each case, so the dataset is closed before it is set up and
        // opened again afterwards.
        ds_.close();
        core::SetUpRegisterChoice(ds_, QString::fromLatin1(c.kind), QString::fromLatin1(c.extra));
        ds_.open();
        EXPECT_EQ(column(ds_, "REJ"), QString::fromLatin1(c.registers)) << c.kind << ' ' << c.extra;
    }

    // An empty or blank list lets everyone in, and so does a star. Otherwise the id must stand
    // whole between semicolons: user 7 is not let in by 17 or 70. An administrator passes whatever
    // the list says.
    struct Right {
        const char* uprawnieni;
        int user;
        bool administrator;
        bool allowed;
    } rights[] = {
        {"", 7, false, true},    {"  ", 7, false, true}, {";7;9;", 7, false, true}, {";17;", 7, false, false},
        {";17;", 7, true, true}, {"*;", 7, false, true}, {";70;", 7, false, false},
    };
    for (const Right& r : rights)
        EXPECT_EQ(core::RegisterAllowed(QString::fromLatin1(r.uprawnieni), r.user, r.administrator),
                  r.allowed)
            << r.uprawnieni << ' ' << r.administrator;
}

TEST_F(ListLogic, WarehouseChoiceRowsSortByRightAlignedCodeAndNarrowByPrefix) {
    tr_->start();
    // The third value of each row is the sort key, the code aligned to the right. A blank sorts
    // before a digit, so " 2" comes before "10", where the bare codes would give 10 before 2.
    core::WriteWarehouseChoice(
        *tr_, {{QStringLiteral("10"), fb::Value(QStringLiteral("Dziesiąty")), QStringLiteral("10")},
               {QStringLiteral("2"), fb::Value(QStringLiteral("Drugi")), QStringLiteral(" 2")},
               {QStringLiteral("MA"), fb::Value(QStringLiteral("Magazyn A")), QStringLiteral("MA")}});
    core::OpenWarehouseChoice(ds_, {});
    EXPECT_EQ(column(ds_, "KIERUNEK"), QStringLiteral("2,10,MA"));
    ds_.close();
    // The prefix is typed in lower case and still finds MA.
    core::OpenWarehouseChoice(ds_, core::WarehouseCodeStartsWith(QStringLiteral("m")));
    EXPECT_EQ(column(ds_, "KIERUNEK"), QStringLiteral("MA"));
    ds_.close();
    // An empty prefix must not narrow the list.
    core::OpenWarehouseChoice(ds_, core::WarehouseCodeStartsWith(QString()));
    EXPECT_EQ(column(ds_, "KIERUNEK"), QStringLiteral("2,10,MA"));
}

TEST_F(ListLogic, AccountPickLooksForTheCodeOrTheNameOfTheYearsAccounts) {
    // Accounts live in a table named after the year, so the same year is used for the active year,
    // the inserts and the pick.
    const QString year = core::g().ActiveYear = QString::number(QDate::currentDate().year());
    for (const char* row :
         {"'100', 'Kasa główna', '100'", "'101', 'Kasa walutowa', '101'", "'201', 'Odbiorcy krajowi', '201'"})
        exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES (%2, 'A')")
                 .arg(year, QString::fromUtf8(row)));
    // With digits the typed text is the start of the account code, so 10 finds 100 and 101.
    // Without, it is looked for anywhere in the name regardless of case: krajowi is the second
    // word of its name. Empty text lists all three.
    struct Case {
        const char* typed;
        bool digits;
        const char* accounts;
    } cases[] = {{"10", true, "100,101"},
                 {"kasa", false, "100,101"},
                 {"krajowi", false, "201"},
                 {"", false, "100,101,201"}};
    for (const Case& c : cases) {
        ds_.close();
        ASSERT_TRUE(
            core::OpenCodePick(ds_, QStringLiteral("KONTA1"), year, QString::fromUtf8(c.typed), c.digits));
        EXPECT_EQ(column(ds_, "KONTO"), QString::fromLatin1(c.accounts)) << c.typed;
    }
    ds_.close();
    // An unknown pick is answered false, but a year that is not a number throws, since it becomes
    // part of the table name.
    EXPECT_FALSE(core::OpenCodePick(ds_, QStringLiteral("KONTA9"), year, QString(), false));
    EXPECT_THROW(core::OpenCodePick(ds_, QStringLiteral("KONTA1"), QStringLiteral("1; X"), QString(), false),
                 std::invalid_argument);
}

} // namespace mdtest
