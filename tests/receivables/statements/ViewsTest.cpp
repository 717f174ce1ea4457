// The views over the aging result: per contractor, per invoice, the typed
// condition, and the totals.
#include "tests/receivables/statements/AgingFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "schema/procedures/Grants.h"

#include <gtest/gtest.h>

namespace agingtest {
namespace {

using receivables::AgingViewOptions;

class AgingViewsTest : public AgingTest {
protected:
    void SetUp() override {
        AgingTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, QStringLiteral("Alfa"));
        contractor(20, QStringLiteral("Beta"));
        contractor(2000, QStringLiteral("Gamma"));
        // Alfa: current 100, 5 days overdue 40, and one far beyond every period.
        invoice(false, {10, "A1", A.addDays(-10), A.addDays(3), "100"});
        invoice(false, {10, "A2", A.addDays(-10), A.addDays(-5), "40"});
        invoice(false, {10, "A3", A.addDays(-10), A.addDays(-100000), "7"});
        // Beta sums to 0: an invoice and a correction.
        invoice(false, {20, "B1", A.addDays(-10), A.addDays(-5), "60"});
        invoice(false, {20, "B2", A.addDays(-9), A.addDays(-5), "-60"});
        // Gamma: 20 days overdue.
        invoice(false, {2000, "G1", A.addDays(-30), A.addDays(-20), "25"});
        // Another operator's row is never shown.
        ASSERT_EQ(compute(choices(false), 8), QString());
        ASSERT_EQ(compute(choices(false)), QString());
        views = std::make_unique<receivables::AgingViews>(dm());
    }
    // "KOD razem" per contractor line.
    QStringList contractors() {
        QStringList out;
        data::DataSet& ds = views->Contractors();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KOD")).toString() + u' ' +
                       testsupport::money(ds.value(QStringLiteral("RAZEM_NAL")));
        return out;
    }
    QStringList invoicesOf(int kod) {
        data::DataSet& ds = views->Contractors();
        EXPECT_TRUE(ds.locate(QStringLiteral("KOD"), {fb::Value(kod)}));
        views->OpenInvoicesOfCurrent();
        QStringList out;
        data::DataSet& inv = views->Invoices();
        for (inv.first(); !inv.eof(); inv.next())
            out << inv.value(QStringLiteral("NR_FAKTURY")).toString().trimmed();
        return out;
    }
    std::unique_ptr<receivables::AgingViews> views;
};

TEST_F(AgingViewsTest, ZeroBalancesAreHiddenAndShownAgainWithoutRecomputing) {
    AgingViewOptions o;
    ASSERT_TRUE(views->OpenAnalysis(o, kUser));
    EXPECT_EQ(contractors(), (QStringList{"10 147.00", "2000 25.00"}));
    // An invoice in no period and not current counts in the total but is not listed.
    EXPECT_EQ(invoicesOf(10), (QStringList{"A1", "A2"}));
    o.omitZeroBalance = false;
    ASSERT_TRUE(views->OpenAnalysis(o, kUser));
    EXPECT_EQ(contractors(), (QStringList{"10 147.00", "20 0.00", "2000 25.00"}));
}

TEST_F(AgingViewsTest, TypedConditionLimitsContractorLinesAndTotals) {
    AgingViewOptions o;
    o.condition = QStringLiteral("KOD<1000 OR KOD>0");
    ASSERT_TRUE(views->OpenAnalysis(o, kUser));
    // The condition stays within the operator's own rows.
    EXPECT_EQ(contractors(), (QStringList{"10 147.00", "2000 25.00"}));
    o.condition = QStringLiteral("KOD<1000");
    ASSERT_TRUE(views->OpenAnalysis(o, kUser));
    EXPECT_EQ(contractors(), QStringList{"10 147.00"});
    const receivables::AgingTotals t = receivables::SumContractorLines(views->Contractors());
    EXPECT_EQ(t.total.toString(), QStringLiteral("147.00"));
    EXPECT_EQ(t.current.toString(), QStringLiteral("100.00"));
    const auto rows = receivables::TotalsRows(t, views->Periods());
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].first, QStringLiteral("Razem należności  "));
    EXPECT_EQ(rows[0].second.trimmed(), QStringLiteral("147.00"));
    EXPECT_EQ(rows[2].first, QStringLiteral("DO14DNI"));
    EXPECT_EQ(rows[2].second.size(), 18); // "## ### ### ##0.00" and a blank before it
    EXPECT_EQ(rows[2].second.trimmed(), QStringLiteral("40.00"));
    // The whole condition is in the change log.
    QString logged;
    for (const fb::Value& v :
         fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = "
                                                              "'ANALIZA OKRESOW' ORDER BY KIEDY")))
        logged += v.toString();
    EXPECT_TRUE(logged.contains(QStringLiteral("AND (KOD<1000)"))) << logged.toStdString();
}

TEST_F(AgingViewsTest, RefusedConditionIsShownAndViewsKeepTheirState) {
    ASSERT_TRUE(views->OpenAnalysis({}, kUser));
    AgingViewOptions o;
    for (const QString& c : {QStringLiteral("KOD <"), QStringLiteral("1=1); DELETE FROM TEMP_ANAL; --")}) {
        ui().clear();
        o.condition = c;
        EXPECT_FALSE(views->OpenAnalysis(o, kUser));
        EXPECT_EQ(ui().messages().size(), 1) << c.toStdString();
        EXPECT_EQ(contractors(), (QStringList{"10 147.00", "2000 25.00"}));
    }
    EXPECT_EQ(result(false).size(), 6);
}

TEST_F(AgingViewsTest, PeriodWithBothDaysZeroIsNoColumn) {
    periods(false, {{1, 14, QStringLiteral("DO14DNI")},
                    {0, 0, QStringLiteral("PUSTY")},
                    {15, 30, QStringLiteral("OD15")}});
    ASSERT_TRUE(views->OpenAnalysis({}, kUser));
    data::DataSet& ds = views->Contractors();
    EXPECT_GE(ds.fieldIndex(QStringLiteral("OKRES1")), 0);
    EXPECT_LT(ds.fieldIndex(QStringLiteral("OKRES2")), 0);
    EXPECT_GE(ds.fieldIndex(QStringLiteral("OKRES3")), 0);
    const receivables::AgingTotals t = receivables::SumContractorLines(ds);
    ASSERT_EQ(t.periods.size(), 2u);
    EXPECT_EQ(t.periods[1].first, 3);
}

TEST_F(AgingViewsTest, UnderTheWorkingRoleTheConditionReadsButChangesNothing) {
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    core::TdmBazaFB jan;
    const QString owner = core::g().DbUserName;
    core::g().DbUserName = QStringLiteral("JAN");
    ASSERT_TRUE(jan.OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false))
        << ui().messages().join(u'|').toStdString();
    // The result rows belong to the connection that computed them.
    ASSERT_EQ(receivables::ComputeAging(jan.IBDatabaseZORV(), choices(false), kUser), QString());
    receivables::AgingViews asJan(jan);
    AgingViewOptions o;
    o.condition = QStringLiteral("KOD IN (SELECT KOD FROM KARTOD WHERE NAZWA = 'Alfa')");
    EXPECT_TRUE(asJan.OpenAnalysis(o, kUser));
    EXPECT_EQ(asJan.Contractors().recordCount(), 1);
    ui().clear();
    o.condition = QStringLiteral("1=1); DELETE FROM TEMP_ANAL WHERE (1=1");
    EXPECT_FALSE(asJan.OpenAnalysis(o, kUser));
    EXPECT_EQ(ui().messages().size(), 1);
    asJan.Close();
    jan.Disconnect();
    core::g().DbUserName = owner;
    EXPECT_EQ(result(false).size(), 6);
}

} // namespace
} // namespace agingtest
