// The shared work tables of the checks: one workstation at a time empties
// and refills them, and a table made by an older build is widened.
#include "payments/diagnostics/DiagnosticsSession.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/payments/diagnostics/DiagnosticsFixture.h"

namespace diagnosticstest {
namespace {

using namespace payments::diagnostics;

// Plays two workstations against the shared table TEMP_DIAG66, and checks that a refused or
// declined run leaves its rows alone and that an old, narrower table is widened with its data
// kept. duplicate() seeds an invoice that the check lists as two rows, so row counts tell which
// run filled the table. The lock is taken in a transaction, so a test keeps one open to stand for
// a check in progress and frees the table by ending it.
class SharedTables : public DiagnosticsTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Seeds one purchase with two items of the same value and packet. Only the second is paid and
    // carries the document, so the check lists one empty DOW_ZAPL and one with the text.
    void duplicate(const QString& numfak, const QString& document) {
        purchase({.packet = ++packet_, .rej = 20, .numfak = numfak, .value = "100", .robr = 1});
        item({.robr = 1, .numfak = numfak, .value = "100", .packet = packet_, .rej = 20});
        item({.robr = 1,
              .numfak = numfak,
              .value = "100",
              .paid = "100",
              .packet = packet_,
              .rej = 20,
              .paidDay = 4,
              .document = document});
    }
    // Raised before use, so the first invoice gets 101 and no two share a packet.
    int packet_ = 100;
    data::DataSet result;
};

TEST_F(SharedTables, ASecondWorkstationIsToldTheDuplicatesCheckIsRunning) {
    duplicate(QStringLiteral("Z/1"), QStringLiteral("B/1"));
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    ASSERT_EQ(result.fetchedCount(), 2);

    // While this workstation refills the table, another one runs the check.
    fb::Transaction running(db());
    // Left open until the rollback below, which keeps both the lock and the uncommitted delete
    // pending while the other workstation tries.
    running.start();
    LockSharedWorkTable(db(), running, QStringLiteral("TEMP_DIAG66"));
    fb::execute(db(), running, QStringLiteral("DELETE FROM TEMP_DIAG66"));
    // Added after the first run, so Z/2 can reach the table only through a later check that
    // succeeds.
    duplicate(QStringLiteral("Z/2"), QStringLiteral("B/2"));
    {
        // A separate connection with its own writer, as a second workstation would have.
        std::unique_ptr<fb::Database> other = secondConnection();
        core::TdmZapis otherWriter(*other);
        DiagnosticsSession second(*other, otherWriter);
        // Replies are queued in the order in which Start asks: the question, the choice, then the
        // first and last period.
        ui().answer(core::Answer::Yes);
        ui().answerChoice(0);
        ui().answerInput(period(3));
        ui().answerInput(period(3));
        EXPECT_FALSE(second.Start(Mode::Duplicates));
        EXPECT_EQ(ui().messages(), QStringList{CheckRunningText()});
        EXPECT_EQ(second.result().fetchedCount(), 0);
        // No repair takes the refused check for the one shown.
        EXPECT_EQ(second.shownMode(), Mode::None);
        // The missing-invoices table has a lock of its own.
        ui().clear();
        ui().answerInput(QStringLiteral("Z"));
        EXPECT_TRUE(second.Start(Mode::MissingInvoices));
        EXPECT_EQ(ui().messages(), QStringList());
    }
    // Undoes the delete and releases the lock together.
    running.rollback();
    // The first run's rows stay whole.
    EXPECT_EQ(read(QStringLiteral("SELECT NUMFAK, DOW_ZAPL FROM TEMP_DIAG66 ORDER BY DOW_ZAPL")),
              (QStringList{"Z/1|", "Z/1|B/1"}));
    // Once free, the check runs.
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    // Two rows for Z/1 and two for Z/2, which was seeded while the table was locked.
    EXPECT_EQ(result.fetchedCount(), 4);
}

TEST_F(SharedTables, DeclinedQuestionsOfTheDuplicatesCheckChangeNothing) {
    duplicate(QStringLiteral("Z/1"), QStringLiteral("B/1"));
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    DiagnosticsSession session(db(), writer());
    // Runs Start with replies that stop at one particular question. No reply left over shows that
    // the questions were reached, and the count of 2 shows that the table was not emptied before
    // the last answer. The replies must be queued after clear().
    const auto declined = [&](const std::function<void()>& answers) {
        ui().clear();
        answers();
        EXPECT_FALSE(session.Start(Mode::Duplicates));
        EXPECT_EQ(ui().pendingReplies(), 0);
        EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TEMP_DIAG66")), QStringList{"2"});
    };
    declined([&] { ui().answer(core::Answer::No); });
    declined([&] {
        ui().answer(core::Answer::Yes);
        ui().answerChoice(2);
    });
    // An input without a value stands for a dismissed prompt, here the first period.
    declined([&] {
        ui().answer(core::Answer::Yes);
        ui().answerChoice(1);
        ui().answerInput(std::nullopt);
    });
    declined([&] {
        ui().answer(core::Answer::Yes);
        ui().answerChoice(0);
        ui().answerInput(period(3));
        ui().answerInput(std::nullopt);
    });
    // The seeding check filled the fixture's result, so the session's own has not been opened by
    // any declined start.
    EXPECT_FALSE(session.result().active());
}

TEST_F(SharedTables, AnOlderDuplicatesTableIsWidenedForLongPaymentDocuments) {
    const QString document = QStringLiteral("BANK/2024/000123/ODDZ-POLUDNIE/XY");
    // The document must be longer than the old 20 characters and fill the new 33 exactly, or the
    // test would not exercise the limit.
    ASSERT_EQ(document.size(), 33);
    exec(QStringLiteral("DROP TABLE TEMP_DIAG66"));
    exec(QStringLiteral(
        "CREATE TABLE TEMP_DIAG66 (NR_PACZKI INTEGER NOT NULL, REJ INTEGER, ROBR INTEGER, KOD "
        "INTEGER, DATA_FAKTURY DATE, DATA_WPLYWU DATE, NUMFAK VARCHAR(33), WARTOSC NUMERIC(15,4), "
        "ZAPLATA NUMERIC(15,4), DATA_ZAPL DATE, DOW_ZAPL VARCHAR(20), NR_KASY INTEGER, ROZNICA "
        "NUMERIC(15,4))"));
    // This row shows later that widening keeps existing data instead of making the table anew.
    exec(QStringLiteral("INSERT INTO TEMP_DIAG66 (NR_PACZKI, DOW_ZAPL) VALUES (1, 'KP/1')"));
    {
        schema::TdmStartBazy start;
        start.EnsureAuxiliaryTables(dm());
    }
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(fb::Catalogue(db()).characterLength(QStringLiteral("TEMP_DIAG66"), QStringLiteral("DOW_ZAPL")),
              33);
    EXPECT_EQ(read(QStringLiteral("SELECT DOW_ZAPL FROM TEMP_DIAG66")), QStringList{"KP/1"});

    // Takes the long document through a real check, beyond what the catalogue reports.
    duplicate(QStringLiteral("Z/1"), document);
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    EXPECT_EQ(rowsOf(result, {"DOW_ZAPL"}), (QStringList{"", document}));
}

} // namespace
} // namespace diagnosticstest
