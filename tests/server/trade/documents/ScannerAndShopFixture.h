#pragma once
// The stock tables of 2024 with the tables of dispatch orders, weighings,
// cartons and loyalty cards, the card prices 1 and 5 of the goods card, and
// the procedures of these documents made under the options of each case.

#include "server/trade/ScannerAndShopTexts.h"
#include "tests/server/trade/stock/StockFixture.h"

namespace scannertest {

class ScannerAndShopTest : public stocktest::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* o : {"UsesRouteDistribution", "UsesApparelProduction", "UsesLoyaltyCards"})
            core::setProfileOption(QString::fromLatin1(o), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const char* table : {"DYSPONENT", "WAZENIA", "KARTONY", "KARTA_SK", "PROGI_KSK"})
            start.EnsureTable(dm(), QString::fromLatin1(table));
        core::clearProfileOverrides();
        addColumn(QStringLiteral("REJSPRZ"), QStringLiteral("NR_KSK"), QStringLiteral("VARCHAR(13)"));
        for (const char* price : {"CENA_1", "CENA_5"})
            addColumn(QStringLiteral("KARTAS2024"), QString::fromLatin1(price),
                      QStringLiteral("NUMERIC(15,4)"));
        ASSERT_EQ(ui().messages(), QStringList());
    }
};

} // namespace scannertest
