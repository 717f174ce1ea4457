// The price numbers a user may see, and the price numbers the procedure
// builders write a branch for.
#include "core/params/Param.h"
#include "core/startup/dKartoteki.h"
#include "server/trade/TradeFrame.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

class PriceColumns : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        exec(QStringLiteral("DELETE FROM NAZCENY"));
        // LP, ID, UPRAWNIENI: the row without an ID is skipped whatever its rights.
        for (const char* values :
             {"1, '1', NULL", "2, '2', 'x;*;'", "3, '3', ';3;'", "4, '', ';3;'", "5, '4', ';13;'"})
            exec(QStringLiteral("INSERT INTO NAZCENY (LP, ID, UPRAWNIENI) VALUES (") +
                 QString::fromLatin1(values) + u')');
    }
    void setRights(bool on) {
        core::ParamStore().WriteGlobalValue(QStringLiteral("UprawnieniaDoCen"), QStringLiteral("Ceny"), on,
                                            core::KindBoolean);
    }
};

TEST_F(PriceColumns, UserSeesThePricesOfHisRights) {
    struct Case {
        bool rights;
        int user;
        QString joined;
    };
    const Case cases[] = {
        {false, 0, QStringLiteral("1234")}, {true, 0, QStringLiteral("1234")},
        {false, 3, QStringLiteral("1234")}, {true, 3, QStringLiteral("123")},
        {true, 13, QStringLiteral("124")},  {true, 5, QStringLiteral("12")},
        {true, -1, QStringLiteral("1234")},
    };
    for (const Case& c : cases) {
        setRights(c.rights);
        QStringList list = {QStringLiteral("left over")};
        const QString joined = core::TdmKartoteki::ListAllowedPriceColumns(dm(), c.user, list);
        EXPECT_EQ(joined, c.joined) << c.user << (c.rights ? " with rights" : "");
        EXPECT_EQ(list.join(QString()), c.joined) << c.user;
        EXPECT_EQ(list.size(), c.joined.size()) << c.user;
    }
}

TEST_F(PriceColumns, BuildersGetEveryPriceThatNamesAColumn) {
    setRights(true);
    exec(QStringLiteral("INSERT INTO NAZCENY (LP, ID, UPRAWNIENI) VALUES (6, '1''', ';3;')"));
    QString joined;
    EXPECT_EQ(
        server::trade::LoadAllPriceNumbers(dm(), &joined),
        (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(joined, QStringLiteral("1234"));
    // The card of the year has the columns of price 1 only: the others wait for a structure check.
    EXPECT_EQ(server::trade::CardPriceNumbers(dm(), year(), server::trade::LoadAllPriceNumbers(dm())),
              QStringList{QStringLiteral("1")});
}

} // namespace
