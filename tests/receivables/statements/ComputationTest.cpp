// The aging computation: balances as of the analysis day, put into current
// and the overdue periods, for receivables and payables alike.
#include "tests/receivables/statements/AgingFixture.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

namespace agingtest {
namespace {

using receivables::AgingChoices;
using receivables::AgingPeriod;

struct Case {
    const char* name;
    std::function<std::vector<Invoice>(QDate a)> invoices;
    std::function<void(AgingChoices&)> choose;
    std::vector<AgingPeriod> periods; // empty: the defaults
    QStringList expected;             // "NR razem biezace okres1 .. okres5 [zapl:date document]"
};

class Computation : public AgingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Computation, BalancesFallIntoCurrentAndPeriods) {
    const bool payables = GetParam();
    contractor(10, QStringLiteral("Alfa"));
    const std::vector<Case> cases{
        {"due on the analysis day is current, a day later in 1-14",
         [](QDate a) {
             return std::vector<Invoice>{{10, "F0", a.addDays(-10), a, "100"},
                                         {10, "F1", a.addDays(-10), a.addDays(-1), "40"}};
         },
         {},
         {},
         {"F0 100.00 100.00 0.00 0.00 0.00 0.00 0.00", "F1 40.00 0.00 40.00 0.00 0.00 0.00 0.00"}},
        {"100 000 days overdue counts in the balance only",
         [](QDate a) {
             return std::vector<Invoice>{{10, "F", a.addDays(-10), a.addDays(-100000), "50"}};
         },
         {},
         {},
         {"F 50.00 0.00 0.00 0.00 0.00 0.00 0.00"}},
        {"a period with a negative from-day receives nothing",
         [](QDate a) {
             return std::vector<Invoice>{{10, "F", a.addDays(-10), a.addDays(-5), "50"}};
         },
         {},
         {{-5, 10, QStringLiteral("WYL")}, {11, 20, QStringLiteral("B")}},
         {"F 50.00 0.00 0.00 0.00 0.00 0.00 0.00"}},
        {"an overpaid invoice has a negative balance in its period",
         [](QDate a) {
             return std::vector<Invoice>{
                 {10, "F", a.addDays(-30), a.addDays(-20), "100", "130", a.addDays(-1)}};
         },
         {},
         {},
         {"F -30.00 0.00 0.00 -30.00 0.00 0.00 0.00"}},
        {"a payment after the analysis day does not count and is shown",
         [](QDate a) {
             return std::vector<Invoice>{
                 {10, "F", a.addDays(-30), a.addDays(-3), "100", "100", a.addDays(3)}};
         },
         {},
         {},
         {QStringLiteral("F 100.00 0.00 100.00 0.00 0.00 0.00 0.00 zapl:%1 KP/7")
              .arg(A.addDays(3).toString(Qt::ISODate))}},
        {"an invoice dated after the analysis day enters with value 0",
         [](QDate a) {
             return std::vector<Invoice>{{10, "F", a.addDays(5), a.addDays(19), "100", "40", a}};
         },
         {},
         {},
         {"F -40.00 -40.00 0.00 0.00 0.00 0.00 0.00"}},
        {"only overdue by due date leaves no current amount",
         [](QDate a) {
             return std::vector<Invoice>{{10, "BIEZ", a.addDays(-10), a.addDays(5), "100"},
                                         {10, "PRZET", a.addDays(-10), a.addDays(-3), "60"}};
         },
         [](AgingChoices& c) { c.onlyOverdue = true; },
         {},
         {"PRZET 60.00 0.00 60.00 0.00 0.00 0.00 0.00"}},
        {"overlapping periods each receive the amount",
         [](QDate a) {
             return std::vector<Invoice>{{10, "F", a.addDays(-20), a.addDays(-12), "70"}};
         },
         {},
         {{1, 14, QStringLiteral("A")}, {10, 30, QStringLiteral("B")}},
         {"F 70.00 0.00 70.00 70.00 0.00 0.00 0.00"}},
        {"take all spreads payments by days from invoice to payment",
         [](QDate a) {
             return std::vector<Invoice>{
                 {10, "SZYBKA", a.addDays(-40), a.addDays(-26), "100", "100", a.addDays(-35)},
                 {10, "WOLNA", a.addDays(-40), a.addDays(-26), "80", "50", a.addDays(-20)},
                 {10, "PO_DNIU", a.addDays(2), a.addDays(16), "30"}};
         },
         [](AgingChoices& c) {
             c.all = true;
             c.byInvoiceDate = true;
         },
         {},
         {"SZYBKA 0.00 0.00 100.00 0.00 0.00 0.00 0.00", "WOLNA 30.00 0.00 0.00 50.00 0.00 0.00 0.00"}},
        {"a correction of -0.005 is rounded half away from zero",
         [](QDate a) {
             return std::vector<Invoice>{{10, "K", a.addDays(-10), a.addDays(-1), "-0.005"}};
         },
         {},
         {},
         {"K -0.01 0.00 -0.01 0.00 0.00 0.00 0.00"}},
    };
    fb::Database& db = dm().IBDatabaseZORV();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fb::inOwnTransaction(
            db, [&](fb::Transaction& tr) { fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY")); });
        periods(payables, c.periods.empty() ? receivables::DefaultAgingPeriods() : c.periods);
        for (const Invoice& i : c.invoices(A))
            invoice(payables, i, {{"DOW_ZAPL", QStringLiteral("KP/7")}});
        AgingChoices ch = choices(payables);
        if (c.choose) c.choose(ch);
        EXPECT_EQ(compute(ch), QString());
        EXPECT_EQ(result(payables), c.expected);
        // The other side's table is untouched.
        EXPECT_EQ(result(!payables), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, Computation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Payables" : "Receivables"; });

TEST_F(AgingTest, EmptyPeriodTableGetsTheFiveDefaults) {
    fb::Database& db = dm().IBDatabaseZORV();
    for (bool payables : {false, true}) {
        periods(payables, {});
        fb::Transaction tr(db);
        data::DataSet ds;
        receivables::OpenPeriodTable(ds, db, tr, payables);
        tr.commit();
        const QStringList stored = rows(QStringLiteral("SELECT LP, OD_DNI, DO_DNI, OPIS_POLA FROM ") +
                                            receivables::PeriodTable(payables),
                                        [](const fb::Query& q) {
                                            return QStringLiteral("%1 %2-%3 %4")
                                                .arg(q.field(0).toInt())
                                                .arg(q.field(1).toInt())
                                                .arg(q.field(2).toInt())
                                                .arg(q.field(3).toString());
                                        });
        EXPECT_EQ(stored, (QStringList{"1 1-14 DO14DNI", "2 15-30 OD15D30DNI", "3 31-60 OD31DO60DNI",
                                       "4 61-90 OD61DO90DNI", "5 91-99999 POWYZEJ90DNI"}));
    }
}

TEST_F(AgingTest, PeriodsAreLoadedByTheirNumber) {
    periods(false, {{1, 5, QStringLiteral("A")}, {6, 9, QStringLiteral("B")}, {0, 0, QStringLiteral("C")}});
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Stored out of order: each row goes to the entry of its LP.
        fb::execute(db, tr, QStringLiteral("UPDATE SOKRESY SET LP = 4 - LP"));
    });
    const std::vector<AgingPeriod> p = receivables::LoadPeriods(db, false);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].description, QStringLiteral("C"));
    EXPECT_FALSE(p[0].shown());
    EXPECT_EQ(p[2].description, QStringLiteral("A"));
    EXPECT_EQ(p[2].toDay, 5);
}

TEST_F(AgingTest, GrossSumsGoOnTheContractorsFirstRow) {
    contractor(10, QStringLiteral("Alfa"));
    contractor(20, QStringLiteral("Beta"));
    invoice(false, {10, "A1", d(6, 3), d(6, 10), "100", "20", d(6, 12)});
    invoice(false, {10, "A2", d(5, 3), d(5, 10), "50", "30", d(6, 20)});
    invoice(false, {20, "B1", d(4, 3), d(4, 10), "70"});
    AgingChoices c = choices(false);
    c.gross = true;
    ASSERT_EQ(compute(c), QString());
    const QStringList sums =
        rows(QStringLiteral("SELECT KOD, KLUCZ, BRUTTO, ZAPLATA FROM TEMP_ANAL WHERE KOMPUTER = :K"),
             [](const fb::Query& q) {
                 return QStringLiteral("%1 %2 %3 %4")
                     .arg(q.field(0).toInt())
                     .arg(q.field(1).toInt())
                     .arg(testsupport::money(q.field(2)), testsupport::money(q.field(3)));
             },
             {{QStringLiteral("K"), kUser}});
    // Alfa: invoiced in June 100, paid in June 20 + 30; Beta: nothing in June.
    EXPECT_EQ(sums, (QStringList{"10 1 100.00 50.00", "10 2 0.00 0.00", "20 3 null null"}));
}

TEST_F(AgingTest, ChoicesLimitContractorsRegistersAndCodes) {
    contractor(10, QStringLiteral("Alfa"), {{"GRUPA", QStringLiteral("HUR")}});
    contractor(20, QStringLiteral("Beta"), {{"GRUPA", QStringLiteral("DET")}});
    contractor(1500, QStringLiteral("Gamma"), {{"GRUPA", QStringLiteral("HUR")}});
    invoice(false, {10, "A", d(5, 3), d(5, 10), "10"});
    invoice(false, {20, "B", d(5, 3), d(5, 10), "20"}, {{"REJ", 2}});
    invoice(false, {1500, "C", d(5, 3), d(5, 10), "30"});
    invoice(false, {10, "STARA", First.addDays(-1), d(5, 10), "40"});
    invoice(false, {10, "ARCH", d(5, 3), d(5, 10), "50"}, {{"WSK_ARCH", 1}});
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH = 1 WHERE NUMFAK = 'ARCH'"));
        for (int kod : {20, 1500})
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO TEMP_KOD (KLUCZ, KOD, MAGAZYN) VALUES (:K, :KOD, '')"),
                        {{QStringLiteral("K"), kUser}, {QStringLiteral("KOD"), kod}});
        // Another login's choice is not ours.
        fb::execute(db, tr, QStringLiteral("INSERT INTO TEMP_KOD (KLUCZ, KOD, MAGAZYN) VALUES (99, 10, '')"));
    });
    struct Choice {
        const char* name;
        std::function<void(AgingChoices&)> choose;
        QStringList invoices;
    };
    const std::vector<Choice> table{
        {"all", [](AgingChoices&) {}, {"A", "B", "C"}},
        {"archive too", [](AgingChoices& c) { c.archive = true; }, {"A", "ARCH", "B", "C"}},
        {"code range",
         [](AgingChoices& c) {
             c.contractors = 3;
             c.codeFrom = QStringLiteral("15");
             c.codeTo = QStringLiteral(" 1500");
         },
         {"B", "C"}},
        {"chosen from the table", [](AgingChoices& c) { c.contractors = 1; }, {"B", "C"}},
        {"chosen groups",
         [](AgingChoices& c) {
             c.contractors = 2;
             c.groups = QStringList{QStringLiteral("HUR"), QStringLiteral("XX")};
         },
         {"A", "C"}},
        {"chosen registers",
         [](AgingChoices& c) {
             c.registers = {2, 3};
         },
         {"B"}},
    };
    for (const Choice& ch : table) {
        SCOPED_TRACE(ch.name);
        AgingChoices c = choices(false);
        ch.choose(c);
        ASSERT_EQ(compute(c), QString());
        QStringList listed;
        for (const QString& r : result(false))
            listed << r.section(u' ', 0, 0);
        EXPECT_EQ(listed, ch.invoices);
    }
}

TEST_F(AgingTest, NonNumericCodeRangeIsRefusedAndKeepsTheResult) {
    contractor(10, QStringLiteral("Alfa"));
    invoice(false, {10, "A", d(5, 3), d(5, 10), "10"});
    ASSERT_EQ(compute(choices(false)), QString());
    AgingChoices c = choices(false);
    c.contractors = 3;
    c.codeTo = QStringLiteral("12a");
    EXPECT_EQ(compute(c), QStringLiteral("Pole \"Do kodu\" musi zawierać liczbę całkowitą: \"12a\""));
    EXPECT_EQ(result(false).size(), 1);
}

TEST_F(AgingTest, OperatorsKeepTheirOwnResults) {
    contractor(10, QStringLiteral("Alfa"));
    invoice(false, {10, "A", d(5, 3), d(5, 10), "10"});
    ASSERT_EQ(compute(choices(false), kUser), QString());
    invoice(false, {10, "B", d(5, 4), d(5, 10), "20"});
    ASSERT_EQ(compute(choices(false), 8), QString());
    EXPECT_EQ(result(false, kUser).size(), 1);
    EXPECT_EQ(result(false, 8).size(), 2);
    // A new run replaces only the operator's own rows.
    ASSERT_EQ(compute(choices(false), kUser), QString());
    EXPECT_EQ(result(false, kUser).size(), 2);
    EXPECT_EQ(result(false, 8).size(), 2);
}

TEST_F(AgingTest, ContractorDataAndStreetAreWritten) {
    contractor(10, QStringLiteral("Alfa"),
               {{"NAZWA2", QStringLiteral("sp. z o.o.")},
                {"ULICA", QStringLiteral("  Długa ")},
                {"NR_DOMU", QStringLiteral(" 5 ")},
                {"NR_LOKALU", QStringLiteral("12")},
                {"NIP", QStringLiteral("  123-456-78-90-ABCD")},
                {"TERM_ZAPL", 21}});
    invoice(false, {10, "A", d(5, 3), d(5, 10), "10"});
    ASSERT_EQ(compute(choices(false)), QString());
    const QStringList r =
        rows(QStringLiteral("SELECT NAZWA2, ULICA, NIP, TZ, DATA_ANAL, NR_KONTR FROM TEMP_ANAL"),
             [](const fb::Query& q) {
                 return QStringList{q.field(0).toString(),
                                    q.field(1).toString(),
                                    q.field(2).toString(),
                                    q.field(3).toString(),
                                    q.field(4).toDate().toString(Qt::ISODate),
                                    q.field(5).toString()}
                     .join(u'|');
             });
    EXPECT_EQ(
        r,
        QStringList{
            QStringLiteral("sp. z o.o.|Długa 5 m 12|123-456-78-90-A|21|%1|0").arg(A.toString(Qt::ISODate))});
}

} // namespace
} // namespace agingtest
