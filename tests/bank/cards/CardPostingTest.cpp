// Posting a read settlement file to the ledger and removing it: the check of
// the posting plan, the procedure's refusal of an unknown point, posting
// again, closed months and a second workstation saving into the report.

#include "tests/bank/cards/CardFixture.h"

#include "core/helpers/Periods.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <future>
#include <thread>

namespace banktest {
namespace {

// The accounts are filled in after the read because the read itself adds the plan rows of point
// P100. Only TR and DK get accounts; the other kinds learnt from the file stay without.
class CardPostingTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(cards().ReadCsvFile(file(copyFile(QStringLiteral("transakcje.txt")))));
        exec(QStringLiteral(
            "UPDATE POLCARD_PUNKTY SET KONTO_WN = '402-01', KONTO_MA = '131-01' WHERE TYP_REK = 'TR'"));
        exec(QStringLiteral(
            "UPDATE POLCARD_PUNKTY SET KONTO_WN = '131-02', KONTO_MA = '730-01' WHERE TYP_REK = 'DK'"));
        // Drops the message of the read, so that the tests can count what posting alone says.
        ui().clear();
    }
    // The first text becomes the document number in register 3 and the third the one in register
    // 4, as the ledger rows below show.
    bank::cards::PostingTexts texts() const {
        return {QStringLiteral("WB 1"), QStringLiteral("KP/1"), QStringLiteral("S 1")};
    }
    QStringList ledger() {
        return table(QStringLiteral("SELECT * FROM FK_%1").arg(year()),
                     {"REJ", "LP_REJ", "NR_DOWODU", "KONTO", "KWOTA_WN", "KWOTA_MA", "PLIKBANK"});
    }
    QStringList statuses() { return cardRows({"TYP_REK", "STATUS"}); }
};

TEST_F(CardPostingTest, PostedRemovedAndPostedAgain) {
    ASSERT_TRUE(cards().PostSettlement(texts())) << ui().messages().join('\n').toStdString();
    const QString key = cards().key;
    // The TR row has a gross of 100.00 and a commission of 1.50. In register 3 the gross is
    // credited to 131-01 and the commission debited to 402-01. The DK row goes to register 4 with
    // its gross on both sides, 131-02 against 730-01. Each register numbers its lines from 1.
    const QStringList posted{"3|1|WB 1|131-01|0.00|100.00|" + key, "3|2|WB 1|402-01|1.50|0.00|" + key,
                             "4|1|S 1|131-02|100.00|0.00|" + key, "4|2|S 1|730-01|0.00|100.00|" + key};
    EXPECT_EQ(ledger(), posted);
    // The PR totals row is marked as posted as well, though it adds no line to the ledger.
    EXPECT_EQ(statuses(), (QStringList{"DK|1", "PR|1", "TR|1"}));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::WaitOpen),
              QStringList{"Zaczekaj chwilę. Trwa księgowanie !"});
    EXPECT_EQ(ui().waitDepth(), 0);
    // Posted again: the earlier posting gives way.
    ASSERT_TRUE(cards().PostSettlement(texts()));
    // The same rows with positions 1 and 2, not 3 and 4: the old lines are gone before the new
    // ones are numbered.
    EXPECT_EQ(ledger(), posted);
    ASSERT_TRUE(cards().RemovePosting());
    EXPECT_TRUE(ledger().isEmpty());
    // Removing a posting leaves the rows read from the file in place and only sets their status
    // back to 0, so they can be posted again.
    EXPECT_EQ(statuses(), (QStringList{"DK|0", "PR|0", "TR|0"}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(CardPostingTest, AccountSavedEmptyIsListedAndNullIsNot) {
    // The result is true when there are gaps, so false here means that the plan is complete for
    // the rows read, although kinds such as BRUT have no accounts.
    EXPECT_FALSE(cards().CheckPostingPlan());
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_MA = '' WHERE TYP_REK = 'DK'"));
    exec(QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_MA = NULL WHERE TYP_REK = 'TR'"));
    ASSERT_TRUE(cards().CheckPostingPlan());
    data::DataSet& gaps = cards().planGaps();
    EXPECT_EQ(gaps.recordCount(), 1);
    EXPECT_EQ(gaps.value(QStringLiteral("NR_PUNKTU")).toString(), QStringLiteral("P100"));
    EXPECT_EQ(gaps.value(QStringLiteral("TYP_REK")).toString(), QStringLiteral("DK"));
    // The gap shows the turnover it would leave unposted: 10000 with two decimals is 100.00.
    EXPECT_EQ(gaps.value(QStringLiteral("OBROT")).toDecimal(), core::Decimal(10000, 2));
}

TEST_F(CardPostingTest, PointMissingFromThePlanIsRefusedAndNothingChanges) {
    exec(QStringLiteral("DELETE FROM POLCARD_PUNKTY WHERE TYP_REK = 'TR'"));
    EXPECT_FALSE(cards().PostSettlement(texts()));
    ASSERT_EQ(ui().messages().size(), 1);
    // Only a part of the message is looked for, so text around it doesn't matter.
    EXPECT_NE(
        ui().messages().first().indexOf(QStringLiteral("Punkt P100 nie ma w planie księgowania pozycji TR")),
        -1)
        << ui().messages().first().toStdString();
    // The waiting message has to be closed on the failing path too.
    EXPECT_EQ(ui().waitDepth(), 0);
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_POLCARD WHERE STATUS = 1")).toInt(), 0);
}

TEST_F(CardPostingTest, ClosedMonthRefusesPostingAndRemoval) {
    ASSERT_TRUE(cards().PostSettlement(texts()));
    const QStringList posted = ledger();
    // The month is closed only after a posting has gone through, so that the removal has something
    // it must leave alone.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', '1')").arg(period(3)));
    ui().clear();
    EXPECT_FALSE(cards().RemovePosting());
    EXPECT_FALSE(cards().PostSettlement(texts()));
    EXPECT_EQ(ui().messages(), (QStringList{core::ClosedMonthText(), core::ClosedMonthText()}));
    EXPECT_EQ(ledger(), posted);
    EXPECT_EQ(statuses(), (QStringList{"DK|1", "PR|1", "TR|1"}));
}

TEST_F(BlikCardTest, ReportPostingAndAnotherStationsLineGetTheirOwnPositions) {
    // Each point has only a credit account for its net, so posting gives one ledger line a point.
    plan(QStringLiteral("123456789"), QStringLiteral("NETTO"), "", "131-01");
    plan(QStringLiteral("987654321"), QStringLiteral("NETTO"), "", "131-02");
    cards().mode = 1;
    ASSERT_TRUE(cards().ReadMt940File(file(copyFile(QStringLiteral("karty.MT940")))));
    ui().clear();
    const QString fk = QStringLiteral("FK_%1").arg(year());

    // The other station holds the register while it saves a line of the same report.
    std::promise<void> holding;
    std::promise<void> release;
    QString otherError;
    // The other station works on a connection of its own. It takes position 1, inserts its line
    // and keeps the transaction open while this thread posts. Posting must wait for that commit:
    // the uncommitted line can't be seen, so a number taken earlier would be 1 again.
    std::thread other([&] {
        try {
            const auto station = secondConnection();
            fb::Transaction tr(*station);
            const int lp = core::NextRegisterPosition(
                *station, tr, kRegister,
                core::LedgerDocumentPositions(QString::number(year()), period(3), kRegister,
                                              QStringLiteral("RK 7"), d(3, 12), false));
            fb::execute(*station, tr,
                        QStringLiteral(
                            "INSERT INTO %1 (ROKMC, REJ, LP_REJ, NR_DOWODU, DATA, KONTO, KWOTA_WN, KWOTA_MA) "
                            "VALUES (:P, :R, :LP, 'RK 7', :D, '100', 5, 0)")
                            .arg(fk),
                        {{QStringLiteral("P"), period(3)},
                         {QStringLiteral("R"), kRegister},
                         {QStringLiteral("LP"), lp},
                         {QStringLiteral("D"), d(3, 12)}});
            holding.set_value();
            // The wait needs a limit. This thread is released only once PostSettlement returns,
            // and PostSettlement may be waiting for this very commit; without the 500 ms both
            // would wait for ever.
            release.get_future().wait_for(std::chrono::milliseconds(500));
            tr.commit();
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole test program, so its
            // text is kept and checked after the join.
            otherError = QString::fromUtf8(e.what());
            holding.set_value();
        }
    });
    // Posting starts only when the other line is in and its transaction still open.
    holding.get_future().wait();
    const bool posted = cards().PostSettlement({QStringLiteral("RK 7"), QStringLiteral("KP/1"), QString()});
    release.set_value();
    // The join comes before any ASSERT: returning from the test with a joinable thread would call
    // std::terminate.
    other.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_TRUE(posted) << ui().messages().join('\n').toStdString();
    // The other station's line keeps position 1 and the two posted lines follow as 2 and 3, with
    // no number used twice.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM %1 WHERE REJ = 3").arg(fk), {"LP_REJ", "KONTO"}),
              (QStringList{"1|100", "2|131-01", "3|131-02"}));
}

} // namespace
} // namespace banktest
