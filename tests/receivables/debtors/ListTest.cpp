// The debtors list without its window: the eight statements of the source
// table on one set of rows, the search text, the balance switches, the
// typed condition, the reserved code range and the row colours.
#include "tests/receivables/debtors/DebtorsListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"

#include <QFile>
#include <gtest/gtest.h>

using receivables::debtors::DebtorsChoice;
using receivables::debtors::LoadDebtors;

namespace debtorstest {
namespace {

const QString kContractorColumns = QStringLiteral("MIEJSCE,ULICA,EMAIL,GRUPA,NIP,K_POCZTY,TELEFON,BLOKADA");

class DebtorsStatements : public DebtorsListTest {
protected:
    void SetUp() override {
        DebtorsListTest::SetUp();
        if (HasFatalFailure()) return;
        standardRows();
    }
    // The picker on 10 March with the first offset +5, "Wybrane" window 7 days.
    static DebtorsChoice choice(int side, bool currency, int payments) {
        DebtorsChoice c;
        c.side = side;
        c.currency = currency;
        c.payments = payments;
        c.date = d(3, 10);
        c.firstOffset = 5;
        c.secondOffset = 7;
        return c;
    }
    static QStringList names(const QString& balances) {
        return (balances + u',' + kContractorColumns).split(u',');
    }
};

TEST_F(DebtorsStatements, EachSourceListsItsColumnsAndBalances) {
    struct Case {
        int side;
        bool currency;
        int payments;
        QString columns;  // the balance columns before the contractor columns
        QStringList rows; // KOD|SALDO (both sides: KOD|SALDO_ZAK|SALDO_SP|SALDO)
    };
    const Case cases[] = {
        {1, false, 0, "KOD,NAZWA,SALDO,LIMIT_NAL", {"1|5000.01", "2|5000.00", "4|344.00", "12000|1500.00"}},
        // Due by 15 March (10 March + 5): FS/2, due on the 20th, is left out.
        {1, false, 1, "KOD,NAZWA,SALDO,LIMIT_NAL,DNI_ZWLOKI", {"1|5000.01", "4|344.00", "12000|1500.00"}},
        {0, false, 0, "KOD,NAZWA,SALDO,LIMIT_NAL", {"3|800.00"}},
        {1, true, 0, "KOD,NAZWA,SYM_WAL,SALDO", {"4|80.00"}},
        {1, true, 1, "KOD,NAZWA,SYM_WAL,SALDO,DNI_ZWLOKI", {"4|80.00"}},
        {2,
         false,
         0,
         "KOD,NAZWA,SALDO_ZAK,SALDO_SP,SALDO,LIMIT_NAL",
         {"1|0.00|5000.01|5000.01", "2|0.00|5000.00|5000.00", "3|800.00|0.00|-800.00", "4|0.00|344.00|344.00",
          "12000|0.00|1500.00|1500.00"}},
        // Overdue on 10 March itself: no offset for both sides.
        {2,
         false,
         1,
         "KOD,NAZWA,SALDO_ZAK,SALDO_SP,SALDO,LIMIT_NAL",
         {"3|800.00|0.00|-800.00", "12000|0.00|1500.00|1500.00"}},
        {2, true, 0, "KOD,NAZWA,SYM_WAL,SALDO_ZAK,SALDO_SP,SALDO", {"4|0.00|80.00|80.00"}},
        {2, true, 1, "KOD,NAZWA,SYM_WAL,SALDO_ZAK,SALDO_SP,SALDO", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("side %1 currency %2 payments %3")
                         .arg(c.side)
                         .arg(c.currency)
                         .arg(c.payments)
                         .toStdString());
        const bool both = c.side == 2;
        const QStringList shown =
            both ? QStringList{"KOD", "SALDO_ZAK", "SALDO_SP", "SALDO"} : QStringList{"KOD", "SALDO"};
        EXPECT_EQ(list(choice(c.side, c.currency, c.payments), shown), c.rows);
        EXPECT_EQ(columnNames(), names(c.columns));
    }
    // An overdue currency invoice shows in the currency list of both sides by date.
    contractor(5, QStringLiteral("DELTA"), QStringLiteral("DELTA"), {{"SYM_WAL", "EUR"}});
    item(5, 2, QStringLiteral("FE/5"), d(2, 1), d(3, 1), "43.00", "0",
         {{"WART_WALUTA", dec("10.00")}, {"ZAPLATA_WALUTA", dec("0")}, {"SYM_WAL", "EUR"}});
    EXPECT_EQ(list(choice(2, true, 1), {"KOD", "SALDO_SP", "SALDO"}), QStringList{"5|10.00|10.00"});
}

TEST_F(DebtorsStatements, DueByDateAsksForThePickerPlusTheFirstOffset) {
    DebtorsChoice c = choice(1, false, 1);
    const auto st = LoadDebtors(c);
    bool asked = false;
    for (const auto& [name, value] : st.params)
        if (name == u"PDATA") {
            EXPECT_EQ(value.toDate(), d(3, 15));
            asked = true;
        }
    EXPECT_TRUE(asked);
    // Due on the 14th is in, on the 16th not, as the offset says.
    item(2, 2, QStringLiteral("FS/16"), d(3, 1), d(3, 16), "10.00");
    item(3, 2, QStringLiteral("FS/15"), d(3, 1), d(3, 15), "20.00");
    EXPECT_EQ(list(c, {"KOD", "SALDO"}), (QStringList{"1|5000.01", "3|20.00", "4|344.00", "12000|1500.00"}));
    // "Wybrane": due from the picker plus the offset to seven days later.
    c.payments = 2;
    EXPECT_EQ(list(c, {"KOD", "SALDO"}), (QStringList{"2|5010.00", "3|20.00"}));
}

TEST_F(DebtorsStatements, SearchTextFindsByCodeNameAndShortName) {
    struct Case {
        QString search;
        QStringList kody;
    };
    const Case cases[] = {
        {"2", {"2"}},         {"ałfa", {}}, {"spółka", {"1"}}, // a part of the name, any case
        {"zetk", {"2"}},                                       // a part of the short name
        {"o'brien", {"3"}},                                    // an apostrophe is a character like another
        {"%' OR 1=1 --", {}},                                  // bound: nothing but a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        DebtorsChoice ch = choice(2, false, 0);
        ch.search = c.search;
        EXPECT_EQ(list(ch, {"KOD"}), c.kody);
    }
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
}

TEST(DebtorsSearchText, NipCodeAndNameReadings) {
    using namespace receivables::debtors;
    struct Case {
        const char* text;
        bool nip;
        const char* nipText;
        int code;
    };
    const Case cases[] = {
        {"12", false, "12", 12},
        {"12345", false, "12345", 12345},
        {"123456", true, "123456", 123456},
        {"12-34", true, "1234", 0},
        {"111-222-33-44", true, "1112223344", 0},
        {"+1112223344", true, "1112223344", 0},
        {"+ab", false, "ab", 0},
        {"alfa-1", false, "alfa1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNipSearch(QString::fromUtf8(c.text)), c.nip);
        if (c.nip) EXPECT_EQ(NipSearchText(QString::fromUtf8(c.text)), QString::fromUtf8(c.nipText));
        if (!QString::fromUtf8(c.text).contains(u'-'))
            EXPECT_EQ(SearchedCode(QString::fromUtf8(c.text)), c.code);
    }
}

TEST_F(DebtorsStatements, BalanceSwitchesAndThreshold) {
    DebtorsChoice c = choice(2, false, 0);
    c.nonZero = true;
    c.threshold = true;
    c.thresholdValue = 1000;
    EXPECT_EQ(list(c, {"KOD"}), (QStringList{"1", "2", "12000"}));
    // Balances of exactly the threshold are in.
    c.thresholdValue = 1500;
    EXPECT_EQ(list(c, {"KOD"}), (QStringList{"1", "2", "12000"}));
    c.thresholdValue = 5000;
    EXPECT_EQ(list(c, {"KOD"}), (QStringList{"1", "2"}));
    // A settled contractor shows only without "Saldo<>0".
    contractor(5, QStringLiteral("DELTA"), QStringLiteral("DELTA"));
    item(5, 2, QStringLiteral("FS/5"), d(3, 1), d(3, 5), "100.00", "100.00");
    c.threshold = false;
    EXPECT_FALSE(list(c, {"KOD"}).contains(QStringLiteral("5")));
    c.nonZero = false;
    EXPECT_TRUE(list(c, {"KOD"}).contains(QStringLiteral("5")));
}

TEST_F(DebtorsStatements, TypedConditionNarrowsAndIsLoggedWhole) {
    DebtorsChoice c = choice(2, false, 0);
    // Without parentheses of its own an OR would have lifted "Saldo<>0".
    contractor(5, QStringLiteral("DELTA"), QStringLiteral("DELTA"));
    item(5, 2, QStringLiteral("FS/5"), d(3, 1), d(3, 5), "100.00", "100.00");
    c.condition = QStringLiteral("kod=5 or kod=3");
    EXPECT_EQ(list(c, {"KOD"}), QStringList{"3"});
    const QString logged = loggedText();
    EXPECT_TRUE(logged.contains(QStringLiteral("kod=5 or kod=3"))) << logged.toStdString();
    // A typed write is refused by the read-only transaction, shown, and the list stays closed.
    c.condition = QStringLiteral("kod in (select kod from kartod where nieaktywny=0)");
    EXPECT_EQ(list(c, {"KOD"}).size(), 5);
    ui().clear();
    c.condition = QStringLiteral("bledna_kolumna=1");
    EXPECT_FALSE(list_->Open(LoadDebtors(c)));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(list_->dataSet().active());
}

TEST(DebtorsTypedCondition, CurrencyListsByDateReadSaldoAsTheCurrencyBalance) {
    using receivables::debtors::CurrencyBalanceCondition;
    EXPECT_EQ(CurrencyBalanceCondition(QStringLiteral("saldo>10 and SALDO_SP<5 and WSALDO<>0")),
              QStringLiteral("WSALDO>10 and WSALDO_SP<5 and WSALDO<>0"));
}

class DebtorsReservedRange : public DebtorsStatements {
protected:
    void SetUp() override {
        DebtorsStatements::SetUp();
        if (HasFatalFailure()) return;
        // An ordinary operator with right P_215.
        core::g().IsAdministrator = false;
        core::g().UserLogin = QStringLiteral("JANEK");
        rights_ = std::make_unique<core::TDM>(dm());
        rights_->SetRightLevel(QStringLiteral("P_215"), 1);
        core::setDM(rights_.get());
        core::setProfileOption(QStringLiteral("HidesReservedContractorRange"), true);
    }
    void TearDown() override {
        core::setDM(nullptr);
        rights_.reset();
        DebtorsStatements::TearDown();
    }
    DebtorsChoice reserved(const QString& condition) {
        DebtorsChoice c = choice(2, false, 0);
        c.condition = condition;
        receivables::debtors::ApplyOptionsAndRights(c);
        return c;
    }
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(DebtorsReservedRange, NoTypedTextLiftsTheRange) {
    EXPECT_TRUE(reserved({}).hideReservedRange);
    EXPECT_EQ(list(reserved({}), {"KOD"}), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(list(reserved(QStringLiteral("1=1 or 1=1")), {"KOD"}), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(list(reserved(QStringLiteral("kod>=10000")), {"KOD"}), QStringList{});

    // The text that would have closed the condition early is refused, and logged whole;
    // so is one whose line comment the server ends at a carriage return.
    for (const QString& typed : {QStringLiteral("1=1) or (1=1"), QStringLiteral("1=1 --\r) OR (1=1\n")}) {
        ui().clear();
        EXPECT_FALSE(list_->Open(LoadDebtors(reserved(typed))));
        EXPECT_EQ(ui().messages().size(), 1);
        const QString logged = loggedText();
        EXPECT_TRUE(logged.contains(typed)) << logged.toStdString();
    }
    for (const QString& kod : rowsOf(list_->dataSet(), {"KOD"}))
        EXPECT_FALSE(kod.toInt() >= 10000 && kod.toInt() <= 14999) << kod.toStdString();

    // Without the right, and for an administrator, the range shows.
    rights_->SetRightLevel(QStringLiteral("P_215"), 0);
    EXPECT_FALSE(reserved({}).hideReservedRange);
    rights_->SetRightLevel(QStringLiteral("P_215"), 1);
    core::g().IsAdministrator = true;
    EXPECT_FALSE(reserved({}).hideReservedRange);
    EXPECT_EQ(list(reserved({}), {"KOD"}).size(), 5);
    // The administrator gets the statement before and after the condition in the program folder.
    EXPECT_TRUE(QFile::exists(core::ParamStore().ProgramDir() + QStringLiteral("wi.sql")));
    EXPECT_TRUE(QFile::exists(core::ParamStore().ProgramDir() + QStringLiteral("wiq.sql")));
}

TEST_F(DebtorsStatements, RowColoursFollowLimitBlockAndMail) {
    exec(QStringLiteral("UPDATE KARTOD SET BLOKADA=1 WHERE KOD=3"));
    exec(QStringLiteral("UPDATE KARTOD SET ZABEZP=99 WHERE KOD=4"));
    list(choice(2, false, 0), {"KOD"});
    data::DataSet& ds = list_->dataSet();
    auto look = [&](int kod, bool collateral) {
        EXPECT_TRUE(ds.locate(QStringLiteral("KOD"), {fb::Value(kod)}));
        return receivables::debtors::DebtorRowLook(ds, ds.recNo(), collateral, false);
    };
    // A limit of 5000: 5000.01 is over it, 5000.00 not.
    EXPECT_EQ(look(1, false).text, QColor(Qt::blue));
    EXPECT_FALSE(look(2, false).text.isValid());
    EXPECT_EQ(look(3, false).text, QColor(Qt::red));
    EXPECT_FALSE(look(4, false).text.isValid());
    // The collateral column needs its option for the statement and the colour.
    core::setProfileOption(QStringLiteral("ShowsCollateralColumn"), true);
    DebtorsChoice c = choice(2, false, 0);
    receivables::debtors::ApplyOptionsAndRights(c);
    list(c, {"KOD"});
    EXPECT_EQ(look(4, true).text, QColor(Qt::magenta));
    EXPECT_FALSE(look(2, true).background.isValid());
    // One-side lists carry the e-mail address: a yellow background.
    list(choice(1, false, 0), {"KOD"});
    EXPECT_EQ(look(1, false).background, QColor(Qt::yellow));
}

} // namespace
} // namespace debtorstest
