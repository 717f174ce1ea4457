// Blocking a contractor, the factoring list of its open sales invoices and
// the debt and sales charts of the debtors list.
#include "tests/receivables/debtors/DebtorsListFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "receivables/balance/DebtorActions.h"

#include <gtest/gtest.h>

namespace debtorstest {
namespace {

using core::Answer;
using receivables::debtors::ChartKind;

// Adds what the action tests share on top of DebtorsListTest: reading the contractors' state back
// as text, and setting the parameter that decides how far a block spreads.
class DebtorActions : public DebtorsListTest {
protected:
    // The BLOKADA and WCZYTANO of the contractors, "kod:blokada:wczytano".
    QStringList blocks() {
        // The read has a transaction of its own, begun after the action under test has returned,
        // so it shows what the action left in KARTOD. Ordering by KOD fixes the positions, so a
        // whole list can be compared and first() is the lowest code.
        QStringList out;
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("select KOD,BLOKADA,WCZYTANO from KARTOD order by KOD"));
        q.open();
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.field(0).toInt())
                       .arg(q.field(1).toInt())
                       .arg(q.field(2).toInt());
        return out;
    }
    void payerRule(int value) {
        core::ParamStore().WriteGlobalValue(QStringLiteral("JakWindykowacFaktury"),
                                            QStringLiteral("Windykacje"), value, core::KindInteger);
    }
};

// Runs the same block on contractor 7 under both values of the payer rule and then with a refusal.
// With rule 1 the block also reaches 8 and 9, whose PLATNIK is 7, but not 10, whose PLATNIK is 8:
// it goes one level down and no further. With rule 0 only 7 changes, and after No nothing does.
TEST_F(DebtorActions, BlockFollowsThePayerRuleAndTheAnswer) {
    struct Case {
        int rule;
        Answer answer;
        QStringList after;
    };
    const Case cases[] = {
        {1, Answer::Yes, {"7:1:0", "8:1:0", "9:1:0", "10:0:5"}},
        {0, Answer::Yes, {"7:1:0", "8:0:5", "9:0:5", "10:0:5"}},
        {1, Answer::No, {"7:0:5", "8:0:5", "9:0:5", "10:0:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The cases reuse the codes 7 to 10, so the rows of the case before must go first.
        exec(QStringLiteral("DELETE FROM KARTOD"));
        contractor(7, QStringLiteral("PŁATNIK"), QStringLiteral("P"));
        contractor(8, QStringLiteral("ODDZIAŁ A"), QStringLiteral("A"), {{"PLATNIK", 7}});
        contractor(9, QStringLiteral("ODDZIAŁ B"), QStringLiteral("B"), {{"PLATNIK", 7}});
        contractor(10, QStringLiteral("INNY"), QStringLiteral("I"), {{"PLATNIK", 8}});
        // A value other than 0 makes a write visible: blocked rows come back with WCZYTANO 0,
        // untouched ones keep their 5.
        exec(QStringLiteral("UPDATE KARTOD SET WCZYTANO=5"));
        payerRule(c.rule);
        // Drops the questions of the case before, as the check below expects exactly one text.
        ui().clear();
        ui().answer(c.answer);
        // The last argument is the present block state: 0 asks to block, 1 asks to lift. The
        // result tells whether the operator agreed.
        EXPECT_EQ(receivables::debtors::ToggleBlock(dm().IBDatabaseZORV(), 7, 0), c.answer == Answer::Yes);
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
                  QStringList{QStringLiteral("Zawiesić kontrahenta do czasu wyjaśnienia ?")});
        EXPECT_EQ(blocks(), c.after);
    }
    // Unblocking asks its own question and lifts the block.
    ui().clear();
    ui().answer(Answer::Yes);
    payerRule(0);
    EXPECT_TRUE(receivables::debtors::ToggleBlock(dm().IBDatabaseZORV(), 7, 1));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Odwołać zawieszenie kontrahenta ?")});
    // The last case ended with No, so 7 stood at 7:0:5 before this call. The call goes by the
    // state passed in, and WCZYTANO falling from 5 to 0 is what shows that the row was written.
    EXPECT_EQ(blocks().first(), QStringLiteral("7:0:0"));
}

// Checks the two factoring steps in turn: the open invoices offered for choice, then the export
// rows of the chosen packages only.
TEST_F(DebtorActions, FactoringListsOpenSalesInvoicesOfChosenPackages) {
    contractor(1, QStringLiteral("ALFA"), QStringLiteral("ALFA"), {{"NIP", "1112223344"}});
    item(1, 2, QStringLiteral("FS/1"), d(3, 1), d(3, 15), "100.00");
    // Leaves 0.0099 open and FS/3 is overpaid by as much. Both are under 0.01 and stay off the
    // list, while FS/4 with exactly 0.01 open is on it.
    item(1, 2, QStringLiteral("FS/2"), d(3, 2), d(3, 16), "100.0099", "100.00"); // within a grosz
    item(1, 2, QStringLiteral("FS/3"), d(3, 3), d(3, 17), "100.00", "100.0099");
    item(1, 2, QStringLiteral("FS/4"), d(3, 4), d(3, 18), "100.01", "100.00");
    // A negative balance counts as open too, so the correction is listed, with NUMPOFAK as the
    // number of the invoice it corrects.
    item(1, 2, QStringLiteral("KS/5"), d(3, 5), d(3, 19), "-20.00", "0", {{"NUMPOFAK", "FS/1"}});
    // ROBR 1 is the purchase side, so even a wholly unpaid invoice is not offered.
    item(1, 1, QStringLiteral("FZ/6"), d(3, 6), d(3, 20), "300.00");
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet ds;
    receivables::debtors::OpenFactoringPackages(ds, db, tr, 1);
    const QStringList listed = rowsOf(ds, {"NR_FAKTURY", "KWOTA", "NUMER_FAKTURY_KORYGOWANEJ", "NIP"});
    EXPECT_EQ(listed, (QStringList{"FS/1|100.00||1112223344", "FS/4|0.01||1112223344",
                                   "KS/5|-20.00|FS/1|1112223344"}));
    // Every listed package but that of FS/4 is chosen. Numbers are drawn from 701 up in the order
    // of the item calls, so this gives 701 for FS/1 and 705 for KS/5. It must be done before the
    // next call, which opens other rows in the same data set.
    QList<int> packages;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.value(QStringLiteral("NR_FAKTURY")).toString().trimmed() != u"FS/4")
            packages << int(ds.value(QStringLiteral("NR_PACZKI")).toInt());
    receivables::debtors::OpenFactoringInvoices(ds, db, tr, 1, packages);
    QStringList names;
    for (int i = 0; i < ds.fieldCount(); ++i)
        names << ds.field(i).name.toUpper();
    // Names and order are compared together, so an added, missing or moved export column fails
    // here. NR_PACZKI serves the choice only and is not among them.
    EXPECT_EQ(names, (QStringList{"NIP", "NR_FAKTURY", "DATA_WYSTAWIENIA", "TERMIN_PLATNOSCI", "KWOTA",
                                  "NUMER_FAKTURY_KORYGOWANEJ"}));
    EXPECT_EQ(rowsOf(ds, {"NR_FAKTURY", "DATA_WYSTAWIENIA", "TERMIN_PLATNOSCI", "KWOTA"}),
              (QStringList{QStringLiteral("FS/1|%1|%2|100.00")
                               .arg(d(3, 1).toString(QStringLiteral("dd.MM.yyyy")),
                                    d(3, 15).toString(QStringLiteral("dd.MM.yyyy"))),
                           QStringLiteral("KS/5|%1|%2|-20.00")
                               .arg(d(3, 5).toString(QStringLiteral("dd.MM.yyyy")),
                                    d(3, 19).toString(QStringLiteral("dd.MM.yyyy")))}));
    EXPECT_EQ(receivables::debtors::FactoringFileName(1), QStringLiteral("FAKTORING_1.XLS"));
}

// Each point is the balance standing at that month, not the month's own invoices: January's
// 1000.00 carries into February, and March adds 234.56 to make 1234.56. Code 0 with an empty name
// still takes in the rows of contractor 1.
TEST_F(DebtorActions, DebtChartHasTwelveMonthsNewestFirst) {
    contractor(1, QStringLiteral("ALFA"), QStringLiteral("ALFA"));
    item(1, 2, QStringLiteral("FS/1"), d(1, 10), d(1, 24), "1000.00");
    item(1, 2, QStringLiteral("FS/2"), d(3, 10), d(3, 24), "234.56");
    item(1, 1, QStringLiteral("FZ/1"), d(2, 10), d(2, 24), "50.00");
    core::Globals& g = core::g();
    // A leftover count larger than the chart, to show that preparing it sets Count anew.
    g.ChartData1.Count = 40;
    const int points = receivables::debtors::PrepareDebtorChart(dm().IBDatabaseZORV(), ChartKind::DebtByMonth,
                                                                0, QString(), 2, g.ActiveMonth);
    // An assertion that stops the test, because the checks below index into the points.
    ASSERT_EQ(points, 12);
    EXPECT_EQ(g.ChartData1.Count, 12);
    EXPECT_EQ(g.ChartData1.Title, QStringLiteral("SALDO ZADŁUŻENIA"));
    EXPECT_EQ(g.ChartData1.Foot, QStringLiteral("Miesiące"));
    auto month = [](int y, int m) { return QStringLiteral("%1.%2").arg(y).arg(m, 2, 10, QLatin1Char('0')); };
    EXPECT_EQ(g.ChartData1.Labels[0], month(year(), 3));
    EXPECT_EQ(g.ChartData1.Labels2[0], month(year(), 3));
    EXPECT_EQ(g.ChartData1.Labels[2], month(year(), 1));
    // Eleven months back from March is April of the year before, so the labels must cross the
    // year.
    EXPECT_EQ(g.ChartData1.Labels[11], month(year() - 1, 4));
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[0], 1234.56);
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[1], 1000.00);
    // Index 3 is December, before the first invoice: a month without debt keeps its place with 0.
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[3], 0.0);
    // The purchase side is side 1.
    receivables::debtors::PrepareDebtorChart(dm().IBDatabaseZORV(), ChartKind::DebtByMonth, 0, QString(), 1,
                                             g.ActiveMonth);
    // The call has refilled the same global chart. Index 1 is still February, where the only
    // purchase invoice, FZ/1, now gives 50.00.
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[1], 50.00);
}

// Sales charts have a point only for periods with counted sales, unlike the twelve fixed months of
// the debt chart. Months run newest first, years oldest first.
TEST_F(DebtorActions, SalesChartsByMonthAndByYear) {
    contractor(1, QStringLiteral("ALFA"), QStringLiteral("ALFA"));
    // Raised before each insert, so every sale gets its own package and invoice number, from 901
    // on.
    int package = 900;
    auto sale = [&](const QString& rokmc, int robr, const char* netto, int kod = 1) {
        insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", ++package},
                                           {"ROKMC", rokmc},
                                           {"REJ", 1},
                                           {"KOD", kod},
                                           {"ROBR", robr},
                                           {"NUMFAK", QStringLiteral("FS/%1").arg(package)},
                                           {"NETTO", dec(netto)}});
    };
    const QString last = QString::number(year() - 1), now = QString::number(year());
    sale(last + QStringLiteral(".11"), 2, "100.00");
    // ROBR 8 counts as a sale along with ROBR 2: the year's total below is 100.00 + 50.25 =
    // 150.25.
    sale(last + QStringLiteral(".12"), 8, "50.25");
    sale(now + QStringLiteral(".01"), 2, "10.00");
    sale(now + QStringLiteral(".01"), 2, "5.00");
    sale(now + QStringLiteral(".02"), 3, "999.00");    // another kind of document
    sale(now + QStringLiteral(".02"), 2, "999.00", 2); // another contractor
    core::Globals& g = core::g();
    fb::Database& db = dm().IBDatabaseZORV();
    // Three points: January of this year, then December and November of the last. February has
    // only the two rows that must not count, so it gives no point at all.
    ASSERT_EQ(receivables::debtors::PrepareDebtorChart(db, ChartKind::SalesByMonth, 1, QStringLiteral("ALFA"),
                                                       2, g.ActiveMonth),
              3);
    EXPECT_EQ(g.ChartData1.Title, QStringLiteral("SPRZEDAŻ :ALFA"));
    EXPECT_EQ(g.ChartData1.Labels[0], now + QStringLiteral(".01"));
    // Both January sales fall into one point, 10.00 + 5.00.
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[0], 15.0);
    EXPECT_EQ(g.ChartData1.Labels[2], last + QStringLiteral(".11"));
    ASSERT_EQ(receivables::debtors::PrepareDebtorChart(db, ChartKind::SalesByYear, 1, QStringLiteral("ALFA"),
                                                       2, g.ActiveMonth),
              2);
    EXPECT_EQ(g.ChartData1.Foot, QStringLiteral("Lata"));
    EXPECT_EQ(g.ChartData1.Labels[0], last);
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[0], 150.25);
    EXPECT_EQ(g.ChartData1.Labels[1], now);
    EXPECT_DOUBLE_EQ(g.ChartData1.Values[1], 15.0);
}

} // namespace
} // namespace debtorstest
