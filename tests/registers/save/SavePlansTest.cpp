// No statement of an invoice save reads the register, the ledger or the
// settlements from end to end: each statement the save prepares, the bodies
// of the procedures it reaches and the triggers of the tables it writes are
// planned by the server on a register with rows, and no plan holds a full
// scan of a table that grows with the company's history, nor a walk of such
// a table's whole index. The register position is one probe of the
// register's descending position index.
#include "platform/db/Plans.h"
#include "tests/registers/save/SaveFixture.h"
#include "tests/support/Plans.h"

namespace regtest {
namespace {

using registers::save::SaveResult;

// Full scans that stay, each with the reason it does not grow with a save.
const QStringList& exceptions() {
    static const QStringList list = {};
    return list;
}

class SavePlansTest : public SaveTest {
protected:
    void TearDown() override {
        fb::setPrepareTrace({});
        SaveTest::TearDown();
    }
    // Saves invoice number n of contractor 1 as a new document.
    void saveInvoice(int n) {
        entry_.reset();
        auto& s = save(QStringLiteral("1"), QStringLiteral("FV/") + QString::number(n));
        ASSERT_EQ(s.Save().outcome, SaveResult::Saved) << ui().messages().join(u'\n').toStdString();
    }
};

TEST_F(SavePlansTest, InvoiceSaveScansNoHistory) {
    // Collected from the first save on: a statement the writer keeps prepared
    // from save to save (the monthly balance) is prepared by the first alone.
    QStringList statements;
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &dm().IBDatabaseZORV() && !statements.contains(sql)) statements << sql;
    });
    for (int n = 1; n <= 41 && !HasFatalFailure(); ++n)
        saveInvoice(n);
    fb::setPrepareTrace({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(statements.isEmpty());

    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList visited;
        QStringList found = testsupport::historyScans(db, tr, statements, &visited);
        // The walk reaches the bodies a save runs on the server.
        for (const QString& body :
             {QStringLiteral("procedure P_LASTLPREJ"), QStringLiteral("procedure P_AKTUFKMIES") + year,
              QStringLiteral("trigger TRI_ZAPLATY"), QStringLiteral("trigger TRI_UPDREJZAK")})
            EXPECT_TRUE(visited.contains(body)) << body.toStdString();
        for (const QString& e : exceptions())
            EXPECT_TRUE(found.removeOne(e)) << "no longer scans: " << e.toStdString();
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();

        // The last position of a register is read by a probe of its
        // descending index and nothing else.
        EXPECT_EQ(fb::statementPlan(db, tr,
                                    testsupport::procedureAsBlock(db, tr, QStringLiteral("P_LASTLPREJ")),
                                    false, false)
                      .split(u'\n', Qt::SkipEmptyParts),
                  (QStringList{"PLAN (R ORDER IDX_REJSPRZLPREJ)", "PLAN (R ORDER IDX_REJZAKLPREJ)",
                               "PLAN (R ORDER IDX_REJMAGLPREJ)"}));
    });
    EXPECT_EQ(one(QStringLiteral("SELECT MAX(LP_REJ) FROM REJZAK WHERE REJ=5")), QStringLiteral("41"));
}

TEST(PlanReading, FullScansOfTheDetailedPlanAndTablesThatGrow) {
    const QString plan = QStringLiteral("Select Expression\n"
                                        "    -> Table \"REJZAK\" as \"R\" Full Scan\n"
                                        "    -> Table \"FK_2026\" Full Scan\n"
                                        "    -> Table \"KARTOD\" as \"K\" Access By ID\n");
    EXPECT_EQ(testsupport::fullScans(plan), (QStringList{"REJZAK", "FK_2026"}));
    const QString walk =
        QStringLiteral("Select Expression\n"
                       "    -> Table \"ZAPLATY\" Access By ID\n"
                       "        -> Index \"RDB$PRIMARY243\" Full Scan\n"
                       "            -> Bitmap\n"
                       "                -> Index \"idx_ZAPLATYPaczka\" Range Scan (full match)\n");
    EXPECT_EQ(testsupport::fullIndexScans(walk), QStringList{"RDB$PRIMARY243"});
    EXPECT_EQ(testsupport::fullScans(walk), QStringList());
    for (const char* t : {"REJZAK", "FK_2031", "FKMIES2026", "ZAPLATY", "PRZELEWY", "LOG_FK", "KAMA2026"})
        EXPECT_TRUE(testsupport::growsWithHistory(QLatin1String(t))) << t;
    for (const char* t : {"KARTOD", "REJESTRY", "FZAPL", "KONTA2026", "TEMP_WYCIAG", "FK_"})
        EXPECT_FALSE(testsupport::growsWithHistory(QLatin1String(t))) << t;
}

} // namespace
} // namespace regtest
