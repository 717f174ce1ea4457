#pragma once
// A made-to-model installation (model, colour and size, product collections
// with their label texts, the apparel tables) on a copy of the template, the
// production procedures of the template's year made under it, and short
// ways to write order rows.

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/ProductionProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"

namespace productiontest {

class ProductionTest : public tradetest::TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* o : {"UsesModelColourSize", "UsesProductCollections", "UsesApparelProduction"})
            core::setProfileOption(QString::fromLatin1(o), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const QString& t :
             {QStringLiteral("KARTAS") + year(), QStringLiteral("KAMA") + year(),
              QStringLiteral("MAGA") + year(), QStringLiteral("GRUPYAS"), QStringLiteral("ZLEC_PR"),
              QStringLiteral("ZLEC_WG"), QStringLiteral("ZLEC_OBR"), QStringLiteral("ZLEC_MAGP"),
              QStringLiteral("LNORMY"), QStringLiteral("NORMY"), QStringLiteral("NORMY_CZYN"),
              QStringLiteral("TYP_SUR"), QStringLiteral("KOLORY"), QStringLiteral("MODEL"),
              QStringLiteral("KONSTRUK"), QStringLiteral("ROZMIARY")})
            start.EnsureTable(dm(), t);
        start.EnsureAuxiliaryTables(dm());
        ASSERT_EQ(ui().messages(), QStringList());
    }
    void TearDown() override {
        core::clearProfileOverrides();
        TradeTest::TearDown();
    }

    server::trade::Context context() const { return server::trade::Context::forYear(year()); }
    // Makes the procedures; none may be refused.
    void create(std::initializer_list<QString (*)(const server::trade::Context&)> builders) {
        for (auto b : builders)
            server::trade::Submit(dm(), b(context()));
        ASSERT_EQ(ui().messages(), QStringList());
    }
    // "'Y-MM-DD'"
    QString date(const char* monthDay) const {
        return QStringLiteral("'%1-%2'").arg(year(), QString::fromLatin1(monthDay));
    }
    // A row of a table: the columns and values given (a KLUCZ of its own first when keyed).
    void insert(const char* table, const QString& columns, const QString& values, bool keyed = true) {
        if (keyed)
            exec(QStringLiteral("INSERT INTO %1 (KLUCZ, %2) VALUES (%3, %4)")
                     .arg(QString::fromLatin1(table), columns)
                     .arg(++key_)
                     .arg(values));
        else
            exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QString::fromLatin1(table), columns, values));
    }
    // An item card of the year.
    void item(const char* asort, const QString& columns = {}, const QString& values = {}) {
        exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT%2) VALUES ('%3'%4)")
                 .arg(year(), columns.isEmpty() ? QString() : QStringLiteral(", ") + columns,
                      QString::fromLatin1(asort),
                      values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
    // An item row of the stock cards of May in a warehouse: opening stock, receipts, issues.
    void stock(const char* warehouse, const char* asort, const char* sp, const char* in = "0",
               const char* out = "0") {
        exec(
            QStringLiteral("INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                           "VALUES (%2, '%1.05', 1, '%3', '%4', %5, %6, %7)")
                .arg(year())
                .arg(++key_)
                .arg(QString::fromLatin1(warehouse), QString::fromLatin1(asort), QString::fromLatin1(sp),
                     QString::fromLatin1(in), QString::fromLatin1(out)));
    }
    QString month() const { return QStringLiteral("'%1.05'").arg(year()); }

    int key_ = 0;
};

} // namespace productiontest
