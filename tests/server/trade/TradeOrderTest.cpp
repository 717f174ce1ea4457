// The order in which the procedure stage and the trade groups submit their
// scripts, the year each group names its objects with, and the years refused.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "server/stage/ProceduresFk.h"
#include "server/trade/TradeFrame.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

// What the pricing group submits for the year, in its order; members that
// are not written yet submit nothing and have no row here.
QStringList discountsHeads(const QString& y) {
    return {QStringLiteral("P_MC_FKWIND"), QStringLiteral("P_NAPRAWAFIFOWALUTA") + y,
            // the marketing bonuses (the delivery analysis has an option of its own)
            QStringLiteral("P_DANEDOKORMARK"),
            // discounts and prices: thirteen procedures, the product-card view only under
            // the goods-view option
            QStringLiteral("P_UPUST_TSPRZ"), QStringLiteral("P_UPUSTKOD"), QStringLiteral("P_UPUSTGRM"),
            QStringLiteral("P_CENNIKGRUPY_MARK"), QStringLiteral("P_UPUST"), QStringLiteral("P_CENNIK_GRP"),
            QStringLiteral("P_RODZAJUPUSTU"), QStringLiteral("P_CENAPROM"), QStringLiteral("P_CPROMOCJA"),
            QStringLiteral("P_VIEWGRUPY"), QStringLiteral("P_CENAKARTAS") + y, QStringLiteral("P_CENNIK") + y,
            QStringLiteral("P_CENNIKMAG") + y,
            // the VAT-register procedures of the accounting side
            QStringLiteral("P_REJESTRY_SMCA"), QStringLiteral("P_REJZAK"), QStringLiteral("P_REJSPRZ"),
            QStringLiteral("P_REJSPRZPION"), QStringLiteral("P_REJZAKPION"), QStringLiteral("P_LISTAWZDOFA"),
            QStringLiteral("P_ZLEWART_REJZAKA") + y,
            // sales blocks, numbering, discount rules and promotion checks
            QStringLiteral("P_BLFA"), QStringLiteral("P_USTALNUMFAK"), QStringLiteral("P_RABATY"),
            QStringLiteral("P_XRABATY"), QStringLiteral("P_KONTROLAPROMOCJI"),
            QStringLiteral("P_KONTROLAPROMOCJI2"),
            // the scale receipt and the stock-document deletion of every installation
            QStringLiteral("P_WAGAZAPISPZ") + y, QStringLiteral("DELPACZKAMAGI") + y,
            // the registers rebuilt from stock lines, of the stock statement group
            QStringLiteral("P_NAPRAWAREJSPRZ") + y, QStringLiteral("P_NAPRAWAREJZAK") + y,
            // the invoice bodies among the order-completion procedures
            QStringLiteral("P_GRM_WPISZDOCENNIKA"), QStringLiteral("P_WYKONCZ_ZAMOWIENIE") + y,
            QStringLiteral("P_BODYFA") + y, QStringLiteral("P_BODYFAK") + y, QStringLiteral("P_FKBODYFA") + y,
            QStringLiteral("P_BODYDOKMAG") + y, QStringLiteral("P_POZDOFAZB") + y};
}

// What the stock-card group submits for the year, in its order.
QStringList stockCardsHeads(const QString& y) {
    // The raw-material stock of production orders (the machine form in place of
    // the planning one), then the trade document procedures (their exceptions are in
    // the template already).
    return {
        QStringLiteral("P_STAN1ZLECSUR"), QStringLiteral("P_STANZLECSUR") + y, QStringLiteral("P_TESTWZ1"),
        QStringLiteral("P_CREATEWZNAFA") + y, QStringLiteral("P_CREATE_PAR_WZ") + y,
        QStringLiteral("PWM_DOPISZ_ZAPLATY") + y, QStringLiteral("P_KOPIUJ_DOK") + y,
        QStringLiteral("P_CREATEFAXML") + y, QStringLiteral("P_CREATEFAKSEF") + y,
        QStringLiteral("P_WYCENAWZ_ZFA") + y, QStringLiteral("P_CREATE_FW_Z_MM") + y,
        QStringLiteral("P_LWYBKIERUNKI"), QStringLiteral("P_LWYBKIERUNKI_PRAWA"),
        QStringLiteral("P_KAMPART1AS") + y + QStringLiteral("_621"), QStringLiteral("P_TESTWZ2"),
        QStringLiteral("P_RAZEMMAG") + y,
        // the rebuild before the batch repair that runs it
        QStringLiteral("P_AUTOKAMA") + y, QStringLiteral("P_AUTOKAMA1AS") + y,
        QStringLiteral("P_AUTOKAMA1AS1PARTIA") + y, QStringLiteral("P_KAMPARTNAPRAWA") + y,
        QStringLiteral("P_KAMPART1AS") + y, QStringLiteral("P_KAMPART1AS") + y + QStringLiteral("_450"),
        QStringLiteral("P_STANASOP") + y, QStringLiteral("P_STANKAMA") + y, QStringLiteral("P_STANREZERWAS"),
        QStringLiteral("P_STANKAMAP") + y, QStringLiteral("P_AUTOKZAMSPRZ") + y,
        // the FIFO corrections of the year and of the year before, the valuations
        // with the stock statement that runs one, the listings, then the weighing group
        QStringLiteral("P_FIFOKOR") + y, QStringLiteral("P_FIFOKOR") + server::trade::YearBefore(y, 1),
        QStringLiteral("P_WYCFIFO1XM") + y, QStringLiteral("P_WYCFIFO1ASXM") + y,
        QStringLiteral("P_WYCENAFIFO1AS") + y, QStringLiteral("P_WYCFIFO1DOK") + y,
        QStringLiteral("P_STKAMA1") + y, QStringLiteral("P_WYCFIFO1M") + y, QStringLiteral("P_STKAMA") + y,
        QStringLiteral("P_KONTR_DOGRM"), QStringLiteral("P_WYCMAGA_CEWID") + y,
        QStringLiteral("P_ANZAMNATRASY"), QStringLiteral("P_KTOZWAZONY"), QStringLiteral("P_KWITWAGOWY")};
}

// What the stock group submits for the year under the default profile: the
// batches, then (after the optional batch members) the stock views and containers.
QStringList stockHeads(const QString& y) {
    return {QStringLiteral("P_WPISZCZAKDOSPRZ") + y, QStringLiteral("P_PARTIEKAMY") + y};
}
QStringList viewsAndContainers(const QString& y) {
    QStringList l;
    for (const char* p :
         {"P_VIEWKAMA", "P_VKAMAP", "P_VMAGAAS", "P_VMAGADAS", "P_FAWSTANIE", "P_SALDO_OPAKOWAN", "P_STANPOJ",
          "P_ZWROTPOJ", "P_ZWROTPOJK2_", "P_KAPOJ", "P_KAPOJEM"})
        l << QString::fromLatin1(p) + y;
    l << QStringLiteral("P_KAPOJ") + y + u'A' << QStringLiteral("P_KAPOJZ") + y + u'A'
      << QStringLiteral("P_OBRPOJEM");
    for (const char* p : {"P_VKARTOTEKAPOJ", "P_VKARTOTEKAPOJ_ZAKUP", "P_DOWYDR_ZWRWYDPOJNATRASE"})
        l << QString::fromLatin1(p) + y;
    return l;
}

// The turnover statements, which end the stock group (substitutes only with catalogue numbers).
QStringList turnoverHeads(const QString& y, bool catalogue = false) {
    QStringList l;
    for (const char* p : {"P_VOBRMAGA", "P_VOMAGA", "P_VOMAGAGRAS", "P_RGRUPAMI_JPM", "P_MAGAMC",
                          "P_NAPRAWCN", "P_MAGAMCBR", "P_MAGATG"})
        l << QString::fromLatin1(p) + y;
    if (catalogue) l << QStringLiteral("P_ZAMKARTAS") + y;
    return l;
}

class TradeOrder : public TradeTest {};

TEST_F(TradeOrder, DispatcherRunsTheGroupsInTheirOrder) {
    const QStringList heads = recorded([&] { server::CreateProceduresFk(dm(), year()); });
    // The trade groups follow the accounts group and come before the ledger
    // views: settlements ... accounts ... pricing, stock cards ... ledger views.
    const qsizetype settlements = heads.indexOf(QStringLiteral("P_FKSALDOLICZB"));
    const qsizetype accounts = heads.indexOf(QStringLiteral("P_KODDOKONTA"));
    const qsizetype pricing = heads.indexOf(QStringLiteral("P_MC_FKWIND"));
    ASSERT_GE(settlements, 0);
    ASSERT_GT(accounts, settlements);
    ASSERT_GT(pricing, accounts);
    const QStringList trade = discountsHeads(year()) + stockCardsHeads(year());
    EXPECT_EQ(heads.mid(pricing, trade.size()), trade);
    EXPECT_EQ(heads.value(pricing + trade.size()), QStringLiteral("P_VFKRD_NRD") + year());
    // The reconciliation procedures are made once per check, by the pricing group.
    EXPECT_EQ(heads.count(QStringLiteral("P_MC_FKWIND")), 1);
    EXPECT_EQ(heads.count(QStringLiteral("P_NAPRAWAFIFOWALUTA") + year()), 1);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(TradeOrder, EachGroupSubmitsInItsOrder) {
    EXPECT_EQ(recorded([&] { server::CreateProceduresDiscounts(dm(), year(-1)); }), discountsHeads(year(-1)));
    EXPECT_EQ(recorded([&] { server::CreateProceduresStockCards(dm(), year()); }), stockCardsHeads(year()));
    EXPECT_EQ(recorded([&] { server::CreateProceduresStock(dm(), year(-1)); }),
              stockHeads(year(-1)) + viewsAndContainers(year(-1)) + turnoverHeads(year(-1)));
    EXPECT_EQ(recorded([&] { server::CreateProceduresWeighing(dm(), year()); }),
              (QStringList{QStringLiteral("P_KONTR_DOGRM"), QStringLiteral("P_WYCMAGA_CEWID") + year(),
                           QStringLiteral("P_ANZAMNATRASY"), QStringLiteral("P_KTOZWAZONY"),
                           QStringLiteral("P_KWITWAGOWY")}));
    EXPECT_EQ(recorded([&] { server::CreateProceduresStockStatement(dm(), year()); }),
              (QStringList{QStringLiteral("P_NAPRAWAREJSPRZ") + year(),
                           QStringLiteral("P_NAPRAWAREJZAK") + year()}));
    for (auto group : {server::CreateProceduresProduction, server::CreateProceduresMobilePrices,
                       server::CreateProceduresOrderRealisation})
        EXPECT_EQ(recorded([&] { group(dm(), year()); }), QStringList());
}

TEST_F(TradeOrder, OptionsChooseTheBatchProcedures) {
    const QString y = year();
    struct Case {
        const char* option;
        QStringList stock;  // the stock group's heads
        QStringList before; // the stock-card group's heads before P_AUTOKAMA, after P_RAZEMMAG
    };
    const Case cases[] = {
        {"", stockHeads(y), {}},
        {"UsesProductKits",
         stockHeads(y) << QStringLiteral("P_VKOMPLETY") << QStringLiteral("P_VKOMPLETYPOZ"),
         {}},
        {"UsesCatalogueNumbers", stockHeads(y) << QStringLiteral("P_PARTIE_WLOZKOMPLET") + y, {}},
        {"PicksOldestStockedBatch", stockHeads(y) << QStringLiteral("PWM_DAJPARTIE"), {}},
        {"ListsStockByBatchAllocation", stockHeads(y) << QStringLiteral("PWM_DAJPARTIE"), {}},
        {"DatesBatchesFromBatchNumber",
         stockHeads(y),
         {QStringLiteral("P_DATAZPARTII") + y, QStringLiteral("P_KAMAPART3_") + y}},
        {"UsesBestBeforeBatchIssue", stockHeads(y), {QStringLiteral("P_PARTIE1AS_TPDS") + y}},
        {"UsesCompanyShops", stockHeads(y), {QStringLiteral("PWM_SKLEPY762_") + y}},
    };
    for (const Case& c : cases) {
        core::clearProfileOverrides();
        if (*c.option) core::setProfileOption(QString::fromLatin1(c.option), true);
        EXPECT_EQ(
            recorded([&] { server::CreateProceduresStock(dm(), y); }),
            c.stock + viewsAndContainers(y) +
                turnoverHeads(y, QString::fromLatin1(c.option) == QStringLiteral("UsesCatalogueNumbers")))
            << c.option;
        const QStringList cards = recorded([&] { server::CreateProceduresStockCards(dm(), y); });
        const qsizetype from = cards.indexOf(QStringLiteral("P_RAZEMMAG") + y) + 1;
        EXPECT_EQ(cards.mid(from, cards.indexOf(QStringLiteral("P_AUTOKAMA") + y) - from), c.before)
            << c.option;
    }
    // Both pickers: the allocation one, made second, stays.
    core::setProfileOption(QStringLiteral("PicksOldestStockedBatch"), true);
    core::setProfileOption(QStringLiteral("ListsStockByBatchAllocation"), true);
    server::CreateProceduresStock(dm(), y);
    // Only the allocation picker reads the layers' opening stock (XSP).
    EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PWM_DAJPARTIE' "
                                  "AND RDB$PROCEDURE_SOURCE CONTAINING 'XSP'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(TradeOrder, GroupsWithoutTheirYearTakeTheFiscalYearOfTheActiveMonth) {
    struct Case {
        const char* what;
        QString activeMonth, activeYear;
    };
    const Case cases[] = {
        {"May of Y", QStringLiteral("05") + year(), year()},
        // A fiscal year from July: March of Y+1 still belongs to Y.
        {"March of Y+1 in the fiscal year Y", QStringLiteral("03") + year(1), year()},
        // Before the main window has set the fiscal year, the active month's calendar gives it.
        {"May of Y, no fiscal year set yet", QStringLiteral("05") + year(), QString()},
    };
    for (const Case& c : cases) {
        core::g().ActiveMonth = c.activeMonth;
        core::g().ActiveYear = c.activeYear;
        // The stock-card group takes the active year whatever year it is given.
        const QStringList cards = recorded([&] { server::CreateProceduresStockCards(dm(), year(-1)); });
        EXPECT_TRUE(cards.contains(QStringLiteral("P_STANKAMA") + year())) << c.what;
        EXPECT_FALSE(cards.contains(QStringLiteral("P_STANKAMA") + year(-1))) << c.what;
        EXPECT_FALSE(cards.contains(QStringLiteral("P_STANKAMA") + year(1))) << c.what;
        EXPECT_EQ(recorded([&] { server::CreateProceduresStockCards(dm()); }), cards) << c.what;
        const QStringList pricing = recorded([&] { server::CreateProceduresDiscounts(dm()); });
        EXPECT_TRUE(pricing.contains(QStringLiteral("P_NAPRAWAFIFOWALUTA") + year())) << c.what;
        EXPECT_EQ(pricing, discountsHeads(year())) << c.what;
    }
}

TEST_F(TradeOrder, AYearThatIsNotFourDigitsSubmitsNothing) {
    for (const char* bad : {"24", "20x4", "2024; DROP TABLE KARTOD", "20245", " 2024"}) {
        const QString y = QString::fromLatin1(bad);
        for (auto group : {server::CreateProceduresProduction, server::CreateProceduresMobilePrices,
                           server::CreateProceduresStock, server::CreateProceduresStockStatement,
                           server::CreateProceduresWeighing, server::CreateProceduresOrderRealisation})
            EXPECT_EQ(recorded([&] { group(dm(), y); }), QStringList()) << bad;
        EXPECT_EQ(recorded([&] { server::CreateProceduresDiscounts(dm(), y); }), QStringList()) << bad;
        EXPECT_EQ(recorded([&] { server::CreateProceduresStockCards(dm(), y); }), QStringList()) << bad;
    }
    // An active month that names no year leaves the year-less calls without one too.
    core::g().ActiveMonth = QStringLiteral("05x");
    core::g().ActiveYear.clear();
    EXPECT_EQ(recorded([&] { server::CreateProceduresStockCards(dm()); }), QStringList());
    EXPECT_EQ(recorded([&] { server::CreateProceduresDiscounts(dm()); }), QStringList());
}

TEST_F(TradeOrder, TicketSequenceIsMadeOnceAndNeverRestarted) {
    auto next = [&] {
        return rows(QStringLiteral("SELECT GEN_ID(GEN_BILET, 1) FROM RDB$DATABASE")).value(0);
    };
    exec(QStringLiteral("DROP SEQUENCE GEN_BILET"));
    // Only installations with route distribution count weighing tickets.
    core::setProfileOption(QStringLiteral("UsesRouteDistribution"), false);
    server::CreateProceduresWeighing(dm(), year());
    EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_BILET'")),
              QStringList());
    core::clearProfileOverrides();
    ASSERT_TRUE(core::UsesRouteDistribution()); // the default profile
    server::CreateProceduresWeighing(dm(), year());
    EXPECT_EQ(next(), QStringLiteral("1"));
    EXPECT_EQ(next(), QStringLiteral("2"));
    // A later check finds it and leaves it alone.
    EXPECT_EQ(recorded([&] { server::CreateProceduresStockCards(dm()); }), stockCardsHeads(year()));
    server::CreateProceduresStockCards(dm());
    EXPECT_EQ(next(), QStringLiteral("3"));
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
