// The writer's computation of the sales blocks of a date: the procedure runs
// with the operator's own work rows under the wait note, and a failure is
// shown with the server's text and leaves the blocks as they were.
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "tests/support/writer/WriterFixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = core::ScriptedInteraction::Kind;

class SalesBlocksComputation : public writertest::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        if (HasFatalFailure()) return;
        core::g().UserId = 12;
        // An invoice 19 days overdue on 20 March, and a block of an earlier date.
        exec(QStringLiteral(
            "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
            "DATA_ZAPL, WSK_ARCH) VALUES (5, 2, 'FS/5', '2024-02-01', '2024-03-01', 80, 0, "
            "'1899-12-30', 0)"));
        exec(QStringLiteral(
            "INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, STATUS, STATUS2) VALUES ('2024-03-01', "
            "4, 'FS/4', 1, 0)"));
    }
    QStringList blocks() {
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral(
                "SELECT CAST(DATA AS VARCHAR(10)) || ' ' || KOD || ' ' || NR_FAKTURY || ' ' || "
                "COALESCE(DNI_ZWLOKI, '-') || ' ' || COALESCE(CAST(DATA_ZDJECIA AS "
                "VARCHAR(10)), '-') FROM BLOKADY ORDER BY DATA"));
            for (q.open(); !q.eof(); q.next())
                out << q.field(0).toString();
            q.unprepare();
        });
        return out;
    }
};

TEST_F(SalesBlocksComputation, RunsTheProcedureForTheOperatorUnderTheWaitNote) {
    // Another operator's work rows are not his to touch.
    exec(QStringLiteral("INSERT INTO TEMP_BLFA (KOMPUTER, KLUCZ, KOD) VALUES (13, 1, 9)"));
    ASSERT_TRUE(zapis().ComputeSalesBlocks(7, QDate(2024, 3, 20)));
    EXPECT_EQ(blocks(), (QStringList{"2024-03-01 4 FS/4 0 -", "2024-03-20 5 FS/5 19 1899-12-30"}));
    EXPECT_EQ(ui().texts(Kind::WaitOpen),
              QStringList{QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !")});
    EXPECT_EQ(ui().waitDepth(), 0);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(KOMPUTER) FROM TEMP_BLFA")).toString(),
              QStringLiteral("13"));
}

TEST_F(SalesBlocksComputation, AFailureIsShownAndChangesNothing) {
    exec(QStringLiteral("DROP PROCEDURE P_BLFA"));
    const QStringList before = blocks();
    EXPECT_FALSE(zapis().ComputeSalesBlocks(7, QDate(2024, 3, 1)));
    EXPECT_EQ(blocks(), before);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_BLFA")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(ui().waitDepth(), 0);
    EXPECT_FALSE(zapis().IBTRZapis().active());
}

} // namespace
