#pragma once
// The stock tables of 2024 and 2023 beside the template's year, the stock
// procedures of 2024 made under chosen installation options, and a driver
// for tables of cases: options, rows, calls, a query and the rows it must give.

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/StockProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"

#include <functional>
#include <vector>

namespace stocktest {

struct Case {
    const char* what;
    std::vector<const char*> options; // switched on for the case
    std::vector<const char*> setup;   // rows, in the order given
    std::vector<const char*> calls;   // statements run after the rows
    const char* query;
    QStringList expected;
};

using Builder = QString (*)(const server::trade::Context&);

class StockTest : public tradetest::TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const char* table : {"MAGA2023", "KAMA2023", "KARTAS2023", "MAGA2024", "KAMA2024", "KARTAS2024"})
            start.EnsureTable(dm(), QString::fromLatin1(table));
        ASSERT_EQ(ui().messages(), QStringList());
    }

    static server::trade::Context year2024() {
        return server::trade::Context::forYear(QStringLiteral("2024"));
    }

    // Makes the procedures under the options now in force; none may be refused.
    void create(std::initializer_list<Builder> builders) {
        for (Builder b : builders)
            server::trade::Submit(dm(), b(year2024()));
        ASSERT_EQ(ui().messages(), QStringList());
    }

    // A column the default profile does not make, added for a case that needs it.
    void addColumn(const QString& table, const QString& column, const QString& type) {
        if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' AND "
                                "RDB$FIELD_NAME = '%2'")
                     .arg(table, column))
                .isEmpty())
            exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type));
    }

    // Each case starts from empty stock tables, with its own options and procedures.
    // make creates the procedures under the case's options.
    void run(const std::vector<Case>& cases, const std::function<void()>& make,
             std::initializer_list<const char*> emptied) {
        for (const Case& k : cases) {
            core::clearProfileOverrides();
            for (const char* o : k.options)
                core::setProfileOption(QString::fromLatin1(o), true);
            make();
            for (const char* t : emptied)
                exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
            for (const char* sql : k.setup)
                exec(QString::fromUtf8(sql));
            for (const char* sql : k.calls)
                exec(QString::fromUtf8(sql));
            EXPECT_EQ(rows(QString::fromUtf8(k.query)), k.expected) << k.what;
            EXPECT_EQ(ui().messages(), QStringList()) << k.what;
        }
        core::clearProfileOverrides();
    }
};

} // namespace stocktest
