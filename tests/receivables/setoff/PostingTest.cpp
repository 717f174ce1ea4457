// The set-off written: payments on the items and on the source, the
// cash-document ledger lines with their numbers and the month's turnover,
// and set-offs that must write nothing.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/helpers/Periods.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "tests/receivables/setoff/SetOffFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace setofftest {
namespace {

using receivables::kSetOffCorrections;
using receivables::kSetOffPrepayments;

class SetOffPosting : public SetOffTest {
protected:
    QString report() const { return core::CashReportNumber(kRegister, day()); }
    QString y() const { return QString::number(year()); }
    qint64 count(const QString& sql) { return scalar(sql).toInt(); }
    qint64 ledgerCount() { return count(QStringLiteral("SELECT COUNT(*) FROM FK_") + y()); }
    qint64 setOffPayments() {
        return count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE KOMP_ZAPL=991"));
    }
};

// A sales prepayment of 500 over an invoice without payment (in two
// instalments) and one paid in part, and a purchase prepayment of 300.
TEST_F(SetOffPosting, PaymentsAndLedgerLinesOfBothSides) {
    contractor(13, QStringLiteral("Dostawca"));
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "150", "0", 0, "", 501});
    item({12, 2, "FV/1", d(1, 10), "150", "0", 0, "", 501});
    item({12, 2, "FV/2", d(1, 20), "400", "100"});
    item({13, 1, "PP/9", d(2, 1), "0", "300", 5});
    item({13, 1, "FZ/9", d(2, 3), "300"});

    auto sales = module();
    const receivables::SetOffSource s = source(*sales, QStringLiteral("PP/1"));
    ASSERT_TRUE(sales->ProposeAllocation(s, true));
    EXPECT_EQ(proposal(*sales), (QStringList{"FV/1 300.00", "FV/2 200.00"}));
    ASSERT_TRUE(sales->PostSetOff(s, day()));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();

    auto purchases = module(kSetOffPrepayments, 1);
    const receivables::SetOffSource p = source(*purchases, QStringLiteral("PP/9"));
    ASSERT_TRUE(purchases->ProposeAllocation(p, true));
    ASSERT_TRUE(purchases->PostSetOff(p, day()));

    EXPECT_EQ(payments(), (QStringList{"FV/1 300.00 PP/1 7 0", "FV/2 200.00 PP/1 7 3", "FZ/9 300.00 PP/9 7 0",
                                       "PP/1 -500.00 KOMPENSATA 7 3", "PP/9 -300.00 KOMPENSATA 7 3"}));
    // The unpaid invoice takes the payment in its own first row, the paid one in a new row.
    EXPECT_EQ(documentRows(QStringLiteral("FV/1")), (QStringList{"300.00 991", "0.00 0"}));
    EXPECT_EQ(documentRows(QStringLiteral("FV/2")), (QStringList{"100.00 0", "200.00 991"}));
    EXPECT_EQ(documentRows(QStringLiteral("PP/1")), (QStringList{"500.00 0", "-500.00 991"}));

    // One line number per set-off, each drawn anew in the same report.
    const QString r = report();
    EXPECT_EQ(ledger(), (QStringList{
                            "KP 200-00012 0.00 200.00 1 " + r + " KP/0002/7 991 FV/2",
                            "KP 200-00012 0.00 300.00 1 " + r + " KP/0001/7 991 FV/1",
                            "KP 201-00013 0.00 300.00 2 " + r + " KP/0003/7 991 PP/9",
                            "KW 200-00012 500.00 0.00 1 " + r + " KW/0001/7 991 PP/1",
                            "KW 201-00013 300.00 0.00 2 " + r + " KW/0002/7 991 FZ/9",
                        }));
    EXPECT_EQ(turnover(QStringLiteral("200-00012")), QStringLiteral("500.00 500.00"));
    EXPECT_EQ(turnover(QStringLiteral("201-00013")), QStringLiteral("300.00 300.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK WHERE NAZWA='KP7_%1' OR NAZWA='KW7_%1'")
                        .arg(y())),
              2);
    const QStringList texts =
        rows(QStringLiteral("SELECT DISTINCT TRESC, ROKMC, REJ FROM FK_") + y(), [](const fb::Query& q) {
            return q.field(0).toString().trimmed() + u'|' + q.field(1).toString().trimmed() + u'|' +
                   q.field(2).toString();
        });
    EXPECT_EQ(texts,
              (QStringList{"F-ra:Dostawca|" + period(3) + "|7", "F-ra:Hurtownia Żak|" + period(3) + "|7"}));

    // Used up: the prepayments leave the lists.
    sales->LoadItems();
    EXPECT_TRUE(sales->Query1().isEmpty());
}

TEST_F(SetOffPosting, CorrectionPaysItsInvoiceWithTheInvoicesNumber) {
    item({12, 2, "FV/5", d(1, 10), "300", "150"});
    item({12, 2, "KOR/5", d(2, 1), "-200", "0", 1, "FV/5"});
    auto m = module(kSetOffCorrections);
    const receivables::SetOffSource s = source(*m, QStringLiteral("KOR/5"));
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    ASSERT_TRUE(m->PostSetOff(s, day()));
    EXPECT_EQ(payments(), (QStringList{"FV/5 150.00 KOR/5 7 3", "KOR/5 -150.00 FV/5 7 0"}));
    const QString r = report();
    EXPECT_EQ(ledger(), (QStringList{"KP 200-00012 0.00 150.00 1 " + r + " KP/0001/7 991 FV/5",
                                     "KW 200-00012 150.00 0.00 1 " + r + " KW/0001/7 991 KOR/5"}));
}

// Without ledger lines only the settlement rows change; an allocation set to
// nothing records nothing.
TEST_F(SetOffPosting, WithoutLedgerLinesAndWithNothingAllocated) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    auto m = module();
    receivables::SetOffSource s = source(*m, QStringLiteral("PP/1"));
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    m->ZeroAllocation();
    EXPECT_EQ(m->AllocatedSum().toString(), QStringLiteral("0.00"));
    EXPECT_TRUE(m->PostSetOff(s, day()));
    EXPECT_EQ(setOffPayments(), 0);
    EXPECT_EQ(ledgerCount(), 0);

    m->WithLedgerLines = false;
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    ASSERT_TRUE(m->PostSetOff(s, day()));
    EXPECT_EQ(payments(), (QStringList{"FV/1 300.00 PP/1 7 0", "PP/1 -300.00 KOMPENSATA 7 3"}));
    EXPECT_EQ(ledgerCount(), 0);
    EXPECT_EQ(turnover(QStringLiteral("200-00012")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK")), 0);
}

// A set-off that cannot be written whole writes nothing and says why.
TEST_F(SetOffPosting, RefusedOrFailedSetOffWritesNothing) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({12, 2, "FV/2", d(1, 20), "400"});
    auto m = module();
    const receivables::SetOffSource s = source(*m, QStringLiteral("PP/1"));
    const auto nothingWritten = [&] {
        EXPECT_EQ(setOffPayments(), 0);
        EXPECT_EQ(ledgerCount(), 0);
        EXPECT_EQ(turnover(QStringLiteral("200-00012")), QString());
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(ZAPLATA) FROM ZAPLATY")), 500);
    };

    // More than the prepayment holds.
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    allocate(*m, QStringLiteral("FV/2"), "200.01");
    EXPECT_FALSE(m->PostSetOff(s, day()));
    EXPECT_EQ(ui().messages(), QStringList{receivables::TdmSetOff::AboveAvailableText()});
    nothingWritten();

    // The second item's payment fails after the first was written.
    ui().clear();
    exec(QStringLiteral("CREATE TRIGGER T_FAIL_FV2 FOR ZAPLATY BEFORE INSERT OR UPDATE AS BEGIN "
                        "IF (NEW.NUMFAK = 'FV/2' AND NEW.KOMP_ZAPL = 991) THEN NEW.ZAPLATA = 1 / 0; END"));
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    EXPECT_FALSE(m->PostSetOff(s, day()));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("divi"), Qt::CaseInsensitive))
        << ui().messages().first().toStdString();
    nothingWritten();
    exec(QStringLiteral("DROP TRIGGER T_FAIL_FV2"));

    // An item removed by another workstation after the proposal.
    ui().clear();
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    exec(QStringLiteral("UPDATE ZAPLATY SET NUMFAK='FV/1X' WHERE NUMFAK='FV/1'"));
    EXPECT_FALSE(m->PostSetOff(s, day()));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Brak rozrachunku FV/1")));
    nothingWritten();
    exec(QStringLiteral("UPDATE ZAPLATY SET NUMFAK='FV/1' WHERE NUMFAK='FV/1X'"));

    // The active month is closed.
    ui().clear();
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    ASSERT_TRUE(m->ProposeAllocation(s, true));
    EXPECT_FALSE(m->PostSetOff(s, day()));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    nothingWritten();
}

// Two workstations set off into one cash report at once: the second waits for
// the register the first holds and draws the next line number.
TEST_F(SetOffPosting, TwoStationsDrawDifferentLineNumbers) {
    contractor(14, QStringLiteral("Drugi"));
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({12, 2, "FV/2", d(1, 20), "200"});
    item({14, 2, "PP/4", d(1, 5), "0", "100", 5});
    item({14, 2, "FV/4", d(1, 10), "100"});

    // Station one, on the main connection, proposes both invoices.
    auto first = module();
    const receivables::SetOffSource s1 = source(*first, QStringLiteral("PP/1"));
    ASSERT_TRUE(first->ProposeAllocation(s1, true));
    // Station two: a connection and writer of its own.
    core::TdmBazaFB otherDm;
    ASSERT_TRUE(otherDm.OpenDatabase(QString(), dbPath(), QString(), false));
    core::TdmZapis otherZapis(otherDm.IBDatabaseZORV());
    receivables::TdmSetOff second(otherDm.IBDatabaseZORV(), otherZapis, temp());
    second.Side = 2;
    second.Register = kRegister;
    second.FromDate = d(1, 1);
    second.LoadItems();
    ASSERT_TRUE(second.Query1().locate(QStringLiteral("NUMFAK"), {fb::Value(QStringLiteral("PP/4"))}));
    const receivables::SetOffSource s2 = receivables::TdmSetOff::SourceOf(second.Query1());
    ASSERT_TRUE(second.ProposeAllocation(s2, true));

    // Another workstation holds the second invoice of station one, so that
    // station one stops after its first ledger line, with the register held.
    auto holder = secondConnection();
    fb::Transaction hold(*holder);
    hold.start();
    fb::execute(*holder, hold, QStringLiteral("UPDATE ZAPLATY SET TRESC='x' WHERE NUMFAK='FV/2'"));

    bool firstDone = false, secondDone = false;
    std::thread one([&] { firstDone = first->PostSetOff(s1, day()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::thread two([&] { secondDone = second.PostSetOff(s2, day()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hold.rollback();
    one.join();
    two.join();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(secondDone);
    const QStringList lines =
        rows(QStringLiteral("SELECT DISTINCT KOD, LP_REJ FROM FK_") + y(),
             [](const fb::Query& q) { return q.field(0).toString() + u' ' + q.field(1).toString(); });
    EXPECT_EQ(lines, (QStringList{"12 1", "14 2"}));
}

} // namespace
} // namespace setofftest
