// Keys drawn from the key procedure and the counting record semaphores.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "server/accounting/KeysAndSemaphores.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <set>

using namespace core;

namespace {

// Runs the key procedure and the semaphore counters over two connections to one database, so each
// test sees how one workstation's calls affect the other. The fixture starts without the schema's
// tables and adds the change log COROBIL itself, since a forced release writes there. A second
// connection comes from secondWorkstation, and its sleep hook is replaced so that waits cost no
// time and can be counted. Results are judged by what Semaphore returns, by the sequence values
// read through counter, and by the rows left in COROBIL.
class KeysAndSemaphores : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    void SetUp() override {
        DbTest::SetUp();
        // The change log as the accounting tables define it.
        exec(QStringLiteral(
            "CREATE TABLE COROBIL (OPERATOR DOM_OPERATOR, KIEDY TIMESTAMP, PROGRAM VARCHAR(8), "
            "OPERACJA VARCHAR(20), OPIS VARCHAR(150))"));
    }
    // The sleep hook does nothing here; tests that watch the waiting assign their own after this
    // call. EXPECT_TRUE is used because the ASSERT macros of GoogleTest cannot stand in a function
    // that returns a value.
    std::unique_ptr<TdmBazaFB> secondWorkstation() {
        auto other = std::make_unique<TdmBazaFB>();
        other->SemaphoreSleep = [](int) {};
        EXPECT_TRUE(other->OpenDatabase(QString(), dbPath(), QString(), false));
        return other;
    }
    // GEN_ID with step 0 reads a sequence without moving it, and RDB$DATABASE holds exactly one
    // row, so the query gives one number.
    qint64 counter(const char* seq) {
        return scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QString::fromLatin1(seq)))
            .toInt();
    }
};

TEST_F(KeysAndSemaphores, KeysFromTwoWorkstationsNeverRepeat) {
    auto other = secondWorkstation();
    std::set<qint64> keys;
    qint64 lastA = 0, lastB = 0;
    for (int i = 0; i < 50; ++i) {
        qint64 a = dm().NewKey();
        qint64 b = other->NewKey();
        // Keys must rise on each connection, but gaps are fine, because the other connection draws
        // keys in between.
        EXPECT_GT(a, lastA);
        EXPECT_GT(b, lastB);
        lastA = a;
        lastB = b;
        keys.insert(a);
        keys.insert(b);
    }
    // The set drops duplicates, so 50 rounds of two keys give 100 entries just when no key was
    // handed out twice.
    EXPECT_EQ(keys.size(), 100u);
    EXPECT_EQ(*keys.begin(), 1); // a new database hands out 1 first
}

TEST_F(KeysAndSemaphores, AHeldSemaphoreMakesTheOtherWaitUntilReleased) {
    auto other = secondWorkstation();
    ASSERT_TRUE(dm().Semaphore(2, 1));
    EXPECT_EQ(counter("GEN_SEMAFK"), 1);
    int waits = 0;
    // The hook runs inside the other workstation's Semaphore call, so the release has to happen
    // here; the test has no second thread. On the third wait the counter goes from 1 to 0, the
    // next try takes it, and it reads 1 again.
    other->SemaphoreSleep = [&](int ms) {
        EXPECT_EQ(ms, 500);
        if (++waits == 3) dm().Semaphore(2, -1); // the holder finishes while the other waits
    };
    EXPECT_TRUE(other->Semaphore(2, 1));
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(counter("GEN_SEMAFK"), 1); // now held by the second workstation
    EXPECT_TRUE(other->Semaphore(2, -1));
    EXPECT_EQ(counter("GEN_SEMAFK"), 0);
    // An empty log shows that the semaphore was obtained by the release and not by force.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL")).toInt(), 0);
}

TEST_F(KeysAndSemaphores, AStaleSemaphoreIsForcedOpenAfterItsTries) {
    struct Case {
        bool longWait;
        int tries;
    } cases[] = {{false, 20}, {true, 40}};
    for (const auto& c : cases) {
        // The option is set before the second connection opens, and the log is emptied so that the
        // queries below read the row of this round.
        setProfileOption(QStringLiteral("UsesLongSemaphoreWait"), c.longWait);
        exec(QStringLiteral("DELETE FROM COROBIL"));
        auto other = secondWorkstation();
        ASSERT_TRUE(dm().Semaphore(2, 1)); // taken and never released
        int waits = 0;
        other->SemaphoreSleep = [&](int) { ++waits; };
        // The call succeeds once the tries are used up, yet the counter ends at 0 and not 1: the
        // forced caller goes on without being counted as a holder.
        EXPECT_TRUE(other->Semaphore(2, 1));
        EXPECT_EQ(waits, c.tries);
        EXPECT_EQ(counter("GEN_SEMAFK"), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT OPIS FROM COROBIL")).toString(),
                  QStringLiteral("Odblokowanie semafora P_SEMAFK"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PROGRAM || '/' || OPERACJA || '/' || OPERATOR FROM COROBIL"))
                      .toString(),
                  QStringLiteral("ZORV/FAKTURA/SYSDBA"));
        // Releasing from 0 stays at 0.
        EXPECT_TRUE(other->Semaphore(2, -1));
        // The zero also matters to the next round, where the first workstation must get the
        // semaphore at once.
        EXPECT_EQ(counter("GEN_SEMAFK"), 0);
    }
}

TEST_F(KeysAndSemaphores, EachKindHasItsOwnCounter) {
    EXPECT_TRUE(dm().Semaphore(1, 1));
    EXPECT_TRUE(dm().Semaphore(3, 1));
    EXPECT_EQ(counter("GEN_SEMAFA"), 1);
    EXPECT_EQ(counter("GEN_SEMAFK"), 0);
    EXPECT_EQ(counter("GEN_SEMAKFK"), 1);
    EXPECT_TRUE(dm().Semaphore(3, -1));
    // The second release finds the counter at 0 already: 1, 0, 0 and never -1.
    EXPECT_TRUE(dm().Semaphore(3, -1));
    EXPECT_EQ(counter("GEN_SEMAKFK"), 0);
    // A step of 0 and a kind outside 1 to 3 are refused with false.
    EXPECT_FALSE(dm().Semaphore(2, 0));
    EXPECT_FALSE(dm().Semaphore(4, 1));
}

TEST_F(KeysAndSemaphores, TheScriptCreatesSequencesOnceAndKeepsTheirValues) {
    for (const char* seq : {"GEN_SEMAFA", "GEN_SEMAFK", "GEN_SEMAKFK", "GNKL_TEMP_WYCIAG", "GEN_ETYK",
                            "GEN_TEMP1", "GEN_PFIFO"})
        EXPECT_EQ(counter(seq), 0) << seq;
    // Both sequences are moved off 0 first, so that creating them anew would show up as a lost
    // value.
    dm().NextGeneratorValue(QStringLiteral("GEN_ETYK"));
    ASSERT_TRUE(dm().Semaphore(2, 1));
    server::CreateKeysAndSemaphores(dm()); // a later structure check
    EXPECT_EQ(counter("GEN_ETYK"), 1);
    EXPECT_EQ(counter("GEN_SEMAFK"), 1);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

} // namespace
