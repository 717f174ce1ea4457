// Account templates, what the core and the writer read through the
// master-data module, goods editing and the goods list's in-stock rule,
// vehicles, the contractor card's dates and the price-list selection.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace mdtest;
using masterdata::TdmFBKartoteki;

namespace {

// Checks the master-data module, the core functions that read through it, and the writer that
// depends on its register list. The fixtures fill the tables of the current year and build the
// module; the tests then call the module directly or through core and compare texts, amounts and
// dataset rows. Many tests run a table of cases that switch an installation option or a global
// before the call. Those settings are shared by the whole program, so they are set before the step
// they affect and put back afterwards. Datasets are opened after their columns and rows exist.
QString thisYear() {
    return QString::number(QDate::currentDate().year());
}

// Template places are filled from the left: "20112" in "999-99999" puts 201 before the dash and 12
// after it, and three zeros fill the rest, giving "201-12000". An empty account or an empty
// template changes nothing.
TEST(AccountTemplates, LayingAnAccountIntoATemplate) {
    // With separatorsOnly set, the places left over stay empty. "20-112" gives "20--112": the
    // typed dash takes the third place, then the template adds its own separator. A cut made
    // before the separators go in can leave a result longer than the template, as "201-000123" has
    // ten characters against nine.
    struct Case {
        const char* account;
        const char* tmpl;
        bool separatorsOnly;
        bool force;
        const char* result;
    } cases[] = {
        // Filling: the account's own separators go, the places left become "0".
        {"20112", "999-99999", false, false, "201-12000"},
        {"201-12", "999-99999", false, false, "201-12000"},
        {"20100012", "999-99999", false, false, "201-00012"},
        // An account longer than its template is left as it is unless forced, which cuts it.
        {"2010001234", "999-99999", false, false, "2010001234"},
        {"2010001234", "999-99999", false, true, "201-00012"},
        {"", "999-99999", false, false, ""},
        {"201", "", false, false, "201"},
        // Separators only: a typed "-" on a separator is kept once, elsewhere as typed.
        {"20112", "999-99999", true, true, "201-12"},
        {"201-12", "999-99999", true, true, "201-12"},
        {"20-112", "999-99999", true, true, "20--112"},
        // Cut to the template's length first, then given its separators.
        {"2010001234", "999-99999", true, true, "201-000123"},
        {"2011", "99-9-99", true, true, "20-1-1"},
    };
    // Calls the function directly, with no database; the choice of a template by prefix is tested
    // separately below.
    for (const Case& c : cases)
        EXPECT_EQ(masterdata::LayAccountIntoTemplate(QString::fromLatin1(c.account),
                                                     QString::fromLatin1(c.tmpl), c.separatorsOnly, c.force),
                  QString::fromLatin1(c.result))
            << c.account << " " << c.tmpl << " " << c.separatorsOnly;
}

class MasterDataAccounts : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // The three prefixes lie inside one another: 20112 matches '201', '20' and the blank one,
        // so the tests can tell whether the longest wins. The blank prefix takes the accounts that
        // match nothing else.
        exec(QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES ('201', '999-99999')"));
        exec(QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES ('20', '99-999')"));
        exec(QStringLiteral("INSERT INTO SZABLONY (KONTO, SZABLON) VALUES ('', '999-999')"));
    }
};

// 202 does not start with 201 and falls back to '20', giving "20-200"; 4001 is left with the blank
// prefix and gives "400-100".
TEST_F(MasterDataAccounts, AccountsTakeTheTemplateOfTheirLongestPrefix) {
    struct Case {
        const char* account;
        bool noPadding;
        const char* formatted;
        // The length of the matched template, separators included: 9 for "999-99999" and 6 for
        // "99-999". It is 0 when only the blank prefix matches, so such accounts do not count as
        // settlement accounts.
        int settlementLength;
    } cases[] = {
        {"20112", false, "201-12000", 9},
        {"202", false, "20-200", 6},
        {"4001", false, "400-100", 0},
        {"2010001234", false, "2010001234", 9},
        {"20112", true, "201-12", 9},
        {"2010001234", true, "201-000123", 9},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        // Without padding, an account too long for its template is cut and given separators; with
        // padding it is left as typed. The settlement length is the same either way.
        core::g().NoAccountPadding = c.noPadding;
        EXPECT_EQ(md().FormatAccountByTemplate(QString::fromLatin1(c.account)),
                  QString::fromLatin1(c.formatted))
            << c.account << " " << c.noPadding;
        EXPECT_EQ(md().SettlementAccountLength(QString::fromLatin1(c.account)), c.settlementLength)
            << c.account;
    }
    // The template of the blank prefix does have a length, the 7 characters of "999-999", although
    // the settlement length for the same account is 0.
    EXPECT_EQ(md().AccountTemplateLength(QStringLiteral("4001")), 7);
    core::g().NoAccountPadding = false;
}

// Typing follows an installation option and not NoAccountPadding. The separators go in either way;
// only the zeros depend on the option, as in "20-2" against "20-200".
TEST_F(MasterDataAccounts, TypedAccountsArePaddedOnlyWhereTheInstallationSaysSo) {
    struct Case {
        bool pads;
        const char* typed;
        const char* completed;
    } cases[] = {
        {false, "20112", "201-12"},
        {true, "20112", "201-12000"},
        {false, "202", "20-2"},
        {true, "202", "20-200"},
    };
    for (const Case& c : cases) {
        core::setProfileOption(QStringLiteral("PadsAccountsWhileTyping"), c.pads);
        EXPECT_EQ(md().CompleteAccountByTemplate(QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.completed))
            << c.typed << " " << c.pads;
    }
    // The overrides are shared by the whole program and would otherwise carry the last case's
    // padding into later tests.
    core::clearProfileOverrides();
}

// Asks core for each value twice over: with the module present, and for three of them again after
// it is gone. Unknown keys, such as register 6 or contractor 13, must give an empty result and not
// an error.
TEST_F(MasterDataAccounts, TheCoreReadsThroughTheModuleWhileItExists) {
    // The pattern is stored with a space at both ends and asked for as "kp", so the lookup has to
    // trim the value and ignore the case of the symbol.
    exec(QStringLiteral("INSERT INTO DOK_KASY (SYMBOL, WZOR) VALUES ('KP', ' KP/[LICZ4]/[ROK2] ')"));
    addRegister(5, QStringLiteral("Kasa"), QStringLiteral("KK"));
    exec(QStringLiteral("UPDATE REJESTRY SET KONTO='101-1' WHERE REJ=5"));
    addContractor(12, QStringLiteral("ALFA"), QStringLiteral("Alfa sp. z o.o."));

    EXPECT_EQ(core::FormatAccountByTemplate(QStringLiteral("20112")), QStringLiteral("201-12000"));
    EXPECT_EQ(core::SettlementAccountLength(QStringLiteral("20112")), 9);
    EXPECT_EQ(core::CashDocumentPattern(QStringLiteral("kp")), QStringLiteral("KP/[LICZ4]/[ROK2]"));
    EXPECT_EQ(core::CashDocumentPattern(QStringLiteral("KW")), QString());
    EXPECT_EQ(core::RegisterFieldText(5, QStringLiteral("KONTO")).trimmed(), QStringLiteral("101-1"));
    EXPECT_EQ(core::RegisterFieldText(6, QStringLiteral("KONTO")), QString());
    EXPECT_EQ(core::RegisterName(5).trimmed(), QStringLiteral("Kasa"));
    // The active register is held as text, and the current register's account is looked up from
    // it; it must be set before the two calls below.
    core::g().ActiveRegister = QStringLiteral("5");
    EXPECT_EQ(core::CurrentRegisterAccount().trimmed(), QStringLiteral("101-1"));
    EXPECT_EQ(core::CurrentRegisterBalanceAccount(), QString());
    EXPECT_EQ(core::ContractorRow(12).value(QStringLiteral("NAZWA")).toString().trimmed(),
              QStringLiteral("Alfa sp. z o.o."));
    EXPECT_TRUE(core::ContractorRow(13).isEmpty());

    // Once the module is gone an account keeps the text it was built with.
    masterdata::setDmFBKartoteki(nullptr);
    // The shared pointer was cleared just above, before the module is destroyed, so core never
    // holds the address of a dead object.
    md_.reset();
    EXPECT_EQ(core::FormatAccountByTemplate(QStringLiteral("20112")), QStringLiteral("20112"));
    // Without the module no template can be found, and the length falls back to 0. The cash
    // document pattern is still answered.
    EXPECT_EQ(core::SettlementAccountLength(QStringLiteral("20112")), 0);
    EXPECT_EQ(core::CashDocumentPattern(QStringLiteral("kp")), QStringLiteral("KP/[LICZ4]/[ROK2]"));
}

// One posting must change two accounts: 201-00012 gets 100.00 on WN, and 130, the account of
// register 5, gets the same amount on MA.
TEST_F(MasterDataAccounts, TheRegisterStepOfTheMonthlyBalanceUsesTheModulesRegisterList) {
    const QString year = thisYear();
    // The month is written as two digits followed by the year, while the table's ROKMC column used
    // below has the year first, with a dot.
    core::g().ActiveMonth = QStringLiteral("03") + year;
    core::g().ActiveYear = year;
    addRegister(5, QStringLiteral("Bank"), QStringLiteral("B"));
    exec(QStringLiteral("UPDATE REJESTRY SET KONTO='130' WHERE REJ=5"));
    // The writer lives on the stack of this test and core only gets its address, so
    // setDmZapis(nullptr) has to come before the test ends.
    core::TdmZapis zapis(dm().IBDatabaseZORV());
    core::setDmZapis(&zapis);
    // The choice lists' write transaction is the writer's own.
    EXPECT_TRUE(masterdata::WriteChoiceList(
        [&](fb::Database&, fb::Transaction& tr) { EXPECT_EQ(&tr, &zapis.IBTRZapis()); }));
    // RunSave hands the posting a Save to work on; the balances are read only after it has
    // returned true.
    EXPECT_TRUE(zapis.RunSave([&](core::Save& save) {
        save.addToMonthBalance(year.toInt(), 3, 1, 5, QStringLiteral("201-00012"),
                               core::Money::fromCents(10000), core::Money());
    }));
    core::setDmZapis(nullptr);
    // Gives both sides in cents as "WN/MA", for example "10000/0". The two values go into arg
    // together, so the year replaces both places marked %1, in the table name and in ROKMC.
    const auto amounts = [&](const QString& account) {
        const QString where =
            QStringLiteral(" FROM FKMIES%1 WHERE KONTO='%2' AND ROKMC='%1.03'").arg(year, account);
        return QStringLiteral("%1/%2")
            .arg(scalar(QStringLiteral("SELECT KWOTA_WN") + where).toMoney().cents())
            .arg(scalar(QStringLiteral("SELECT KWOTA_MA") + where).toMoney().cents());
    };
    EXPECT_EQ(amounts(QStringLiteral("201-00012")), QStringLiteral("10000/0"));
    EXPECT_EQ(amounts(QStringLiteral("130")), QStringLiteral("0/10000"));
}

class Goods : public MasterDataTest {
protected:
    // The year is set first because the month, and later the names of the tables, are built from
    // it.
    void SetUp() override {
        MasterDataTest::SetUp();
        year = thisYear();
        core::g().ActiveMonth = QStringLiteral("03") + year;
        core::g().ActiveYear = year;
    }
    // Gives the goods dataset its own statements before opening it. The insert and the update both
    // name LUPDAT, so a test that posts must add that column first.
    data::DataSet& openGoodsEdit() {
        data::DataSet& ds = md().IBTblAsort();
        ds.setSql(QStringLiteral("select * from KARTAS") + year + QStringLiteral(" order by ASORT"));
        ds.setInsertSql(
            QStringLiteral("INSERT INTO KARTAS") + year +
            QStringLiteral("(ASORT,NAZWA,KOD_VAT,STAWKA_VAT,OPERATOR,PROC_NADW,LUPDAT) "
                           "VALUES(:ASORT,:NAZWA,:KOD_VAT,:STAWKA_VAT,:OPERATOR,:PROC_NADW,:LUPDAT)"));
        // :OLD_ASORT is the code the row had before the edit, so the right row is found even when
        // the code itself was changed.
        ds.setModifySql(QStringLiteral("UPDATE KARTAS") + year +
                        QStringLiteral(" SET NAZWA=:NAZWA,LUPDAT=:LUPDAT WHERE ASORT=:OLD_ASORT"));
        md().Open(QStringLiteral("IBTblAsort"));
        return ds;
    }
    QString year;
};

// Follows one new row from its starting values through a refused post to an accepted one, then
// looks at the stamp given to an edited row.
TEST_F(Goods, NewGoodsStartWithTheirValuesAndADuplicateCodeIsShown) {
    exec(QStringLiteral("ALTER TABLE KARTAS%1 ADD LUPDAT INTEGER DEFAULT 0").arg(year));
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA) VALUES ('A1', 'Jabłka')").arg(year));
    data::DataSet& ds = openGoodsEdit();
    md().AppendRow(ds);
    EXPECT_EQ(ds.value(QStringLiteral("KOD_VAT")).toString().trimmed(), QStringLiteral("23"));
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("STAWKA_VAT")).toDouble(), 23.0);
    EXPECT_EQ(ds.value(QStringLiteral("PROC_NADW")).toDouble(), 0.0);
    // A null could also read as 0.0, so the check above is not enough to show that the margin was
    // really set.
    EXPECT_FALSE(ds.value(QStringLiteral("PROC_NADW")).isNull());
    EXPECT_EQ(ds.value(QStringLiteral("OPERATOR")).toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(ds.value(QStringLiteral("GRUPA")).toString(), QString());
    for (const char* zero : {"WYBOR", "TYPASORT", "KOD_DOST", "NIEAKTYWNY", "NR_TATU", "SEKTOR", "LP_SEKTOR"})
        EXPECT_EQ(ds.value(QString::fromLatin1(zero)).toInt(), 0) << zero;

    // A1 is already in the table, so the post is refused with a message. The row stays open for
    // editing, which is why changing the code to A2 and posting again is enough.
    ds.setValue(QStringLiteral("ASORT"), QStringLiteral("A1"));
    EXPECT_FALSE(md().PostRow(ds));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Asortyment o takim kodzie już istnieje ")});
    ds.setValue(QStringLiteral("ASORT"), QStringLiteral("A2"));
    EXPECT_TRUE(md().PostRow(ds));

    // A change is stamped with the year and month for the web shop when the installation keeps one.
    const QDate today = QDate::currentDate();
    // The stamp is the year times 100 plus the month, so March 2024 would be 202403.
    struct Case {
        bool webShop;
        int stamp;
    } cases[] = {{false, 0}, {true, today.year() * 100 + today.month()}};
    for (const Case& c : cases) {
        core::setProfileOption(QStringLiteral("UsesWebShopColumns"), c.webShop);
        ASSERT_TRUE(ds.locate(QStringLiteral("ASORT"), {fb::Value(QStringLiteral("A1"))}));
        // The stamp appears as soon as editing starts, before anything is posted. Cancelling drops
        // it, so the stored 0 is still there for the next case.
        ds.edit();
        EXPECT_EQ(ds.value(QStringLiteral("LUPDAT")).toInt(), c.stamp) << c.webShop;
        ds.cancel();
    }
    core::clearProfileOverrides();
}

// Two options clear the till code of a new item, but only UsesTillProductCodes also sets FLAGA1.
// With neither option both stay untouched.
TEST_F(Goods, ANewItemsTillCodeFollowsTheInstallation) {
    exec(QStringLiteral("ALTER TABLE KARTAS%1 ADD LUPDAT INTEGER DEFAULT 0").arg(year));
    exec(QStringLiteral("ALTER TABLE KARTAS%1 ADD FLAGA1 INTEGER").arg(year));
    struct Case {
        const char* option;
        bool tillCodeCleared;
        bool flagSet;
    } cases[] = {
        {"", false, false}, {"UsesTillProductCodes", true, true}, {"ClearsTillCodeOnNewGoods", true, false}};
    for (const Case& c : cases) {
        // Removes the option of the case before, since overrides add up and the first case needs
        // none at all.
        core::clearProfileOverrides();
        if (*c.option) core::setProfileOption(QString::fromLatin1(c.option), true);
        data::DataSet& ds = openGoodsEdit();
        md().AppendRow(ds);
        const fb::Value till = ds.value(QStringLiteral("KOD_KASA"));
        // Cleared means an empty text that is not null; a null till code means that it was never
        // touched.
        EXPECT_EQ(!till.isNull() && till.toString().isEmpty(), c.tillCodeCleared) << c.option;
        EXPECT_EQ(ds.value(QStringLiteral("FLAGA1")).toInt() == 1, c.flagSet) << c.option;
        // The new row is given up, not posted, so the next case can set the statements and open
        // the dataset again.
        ds.cancel();
    }
    core::clearProfileOverrides();
}

// Stock is SP plus PRZYCHODY less ROZCHODY in the current warehouse and must be above zero. A2 has
// 1 + 2 - 3 = 0 and drops out, A4 with 0.5 stays, and A3 has its 10 in warehouse 02.
TEST_F(Goods, TheInStockTagListsOnlyGoodsInStockInTheCurrentWarehouse) {
    for (const char* item : {"A1", "A2", "A3", "A4"})
        exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA) VALUES ('%2', 'x')")
                 .arg(year, QLatin1String(item)));
    // Quantities are passed as text and go into the statement without quotes, so "0.5" arrives as
    // a number with a decimal point.
    const auto stock = [&](const char* warehouse, const char* item, const char* opening, const char* in,
                           const char* out) {
        exec(QStringLiteral("INSERT INTO KAMA%1 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                            "VALUES ('%1.03', 1, '%2', '%3', %4, %5, %6)")
                 .arg(year, QLatin1String(warehouse), QLatin1String(item), QLatin1String(opening),
                      QLatin1String(in), QLatin1String(out)));
    };
    stock("01", "A1", "5", "0", "0");
    stock("01", "A2", "1", "2", "3");  // nothing left
    stock("02", "A3", "10", "0", "0"); // another warehouse
    stock("01", "A4", "0", "0.5", "0");
    // The warehouse is chosen before the goods are opened, so the stock figures belong to it.
    core::g().CurrentWarehouse = QStringLiteral("01");
    md().OpenGoods({});
    data::DataSet& ds = md().dataset(QStringLiteral("IBQueryAsort"));
    const auto listed = [&] {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("ASORT")).toString().trimmed();
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{"A1", "A2", "A3", "A4"}));
    // The tag picks the rule and setFiltered applies it, so the tag is set first.
    ds.setTag(TdmFBKartoteki::InStockTag);
    ds.setFiltered(true);
    EXPECT_EQ(listed(), (QStringList{"A1", "A4"}));
    // Filtering stays switched on; with tag 0 it holds no row back. The rows are chosen anew by
    // refilter, after the tag has changed.
    ds.setTag(0);
    ds.refilter();
    EXPECT_EQ(listed(), (QStringList{"A1", "A2", "A3", "A4"}));
}

// The fuel norm is entered in both cases, but a short record leaves it out of the insert, and it
// reads back as 0.0. MARKA is written either way.
TEST_F(MasterDataAccounts, ShortVehicleRecordsWriteOnlyTheirFourColumns) {
    struct Case {
        bool shortRecord;
        double fuelNorm;
    } cases[] = {{false, 7.5}, {true, 0.0}};
    for (const Case& c : cases) {
        // Both cases use the same registration number, and MARKA is read without a condition, so
        // the table may hold one vehicle at a time.
        exec(QStringLiteral("DELETE FROM POJAZDY"));
        core::setProfileOption(QStringLiteral("UsesTextVehicleCapacity"), c.shortRecord);
        // The module is built again so that it starts with this case's option in force. The shared
        // pointer is cleared first, because the assignment below destroys the old module.
        masterdata::setDmFBKartoteki(nullptr);
        md_ = std::make_unique<TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        md().Open(QStringLiteral("tblPojazdy"));
        data::DataSet& ds = md().dataset(QStringLiteral("tblPojazdy"));
        md().AppendRow(ds);
        ds.setValue(QStringLiteral("NR_REJ"), QStringLiteral("KR 12345"));
        ds.setValue(QStringLiteral("MARKA"), QStringLiteral("Star"));
        ds.setValue(QStringLiteral("NZ_PALIWA"), 7.5);
        ds.post();
        EXPECT_DOUBLE_EQ(
            scalar(QStringLiteral("SELECT NZ_PALIWA FROM POJAZDY WHERE NR_REJ='KR 12345'")).toDouble(),
            c.fuelNorm)
            << c.shortRecord;
        EXPECT_EQ(scalar(QStringLiteral("SELECT MARKA FROM POJAZDY")).toString(), QStringLiteral("Star"));
    }
    core::clearProfileOverrides();
}

// 1899-12-30 is day zero of the Delphi date type and stands for "no date" here. It is shown as a
// single space, while a real date appears as day, month and year with dots.
TEST_F(MasterDataAccounts, ContractorCardDatesShowABlankForNoDate) {
    addContractor(12, QStringLiteral("ALFA"), QStringLiteral("Alfa"));
    exec(QStringLiteral("UPDATE KARTOD SET DATA_UMOWY='1899-12-30', N_ODKIEDY='2024-02-29' WHERE KOD=12"));
    md().OpenContractorEdit();
    data::DataSet& ds = md().IBTblKartod();
    EXPECT_EQ(ds.text(QStringLiteral("DATA_UMOWY")), QStringLiteral(" "));
    EXPECT_EQ(ds.text(QStringLiteral("N_ODKIEDY")), QStringLiteral("29.02.2024"));
    for (const char* name : {"DATA_UMOWY", "N_ODKIEDY"})
        EXPECT_EQ(ds.fieldByName(QString::fromLatin1(name)).editMask, QStringLiteral("99.99.9999;_")) << name;
}

// The counters 8 and 9 must go back to 0, while the kind 3 survives unless the option forces it to
// 1. An empty result means there was nothing to report.
TEST(PriceListSelection, StartsAfreshAndForcesTheRetailKindWhereTheInstallationSaysSo) {
    struct Case {
        bool forced;
        int kind;
    } cases[] = {{false, 3}, {true, 1}};
    for (const Case& c : cases) {
        // This test has no fixture, so it resets the globals itself at the start of each case,
        // before the option and the old selection are set.
        testsupport::resetGlobals();
        core::setProfileOption(QStringLiteral("ForcesRetailPriceListKind"), c.forced);
        core::g().PriceListData = {3, 8, 9};
        core::g().FormCommand = QStringLiteral("CENNIK");
        // Taken before the call, so the time stored by it can be equal or later but not earlier.
        const QDateTime before = QDateTime::currentDateTime();
        EXPECT_EQ(masterdata::PreparePriceListSelection(), QString());
        EXPECT_EQ(core::g().PriceListData.Kind, c.kind);
        EXPECT_EQ(core::g().PriceListData.Counter1, 0);
        EXPECT_EQ(core::g().PriceListData.Counter2, 0);
        EXPECT_GE(core::g().PriceListTime, before);
        // The pending form command belongs to the caller and must come through the reset of the
        // selection unchanged.
        EXPECT_EQ(core::g().FormCommand, QStringLiteral("CENNIK"));
    }
    testsupport::resetGlobals();
}

} // namespace
