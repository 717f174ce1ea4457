// The duplicate-decree test: runs of equal lines within one invoice
// position, in the ledger of the register's month, written to the login's
// TEMP_2DRZ; the window's title line.
#include "registers/browse/DuplicateDecrees.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "registers/windows/fTest2Dekr.h"
#include "tests/registers/decrees/DecreeFixture.h"

#include <QCoreApplication>
#include <QLabel>

namespace regtest {
namespace {

using namespace registers::duplicates;

// Amounts are whole cents, so 10000 means 100.00. Fields not set here keep the defaults of
// LedgerLine and are the same in all lines, so they cannot decide a case.
LedgerLine l(qint64 package, int position, const char* account, qint64 wn, qint64 ma) {
    LedgerLine x;
    x.package = package;
    x.position = position;
    x.account = QString::fromLatin1(account);
    x.debit = core::Money::fromCents(wn);
    x.credit = core::Money::fromCents(ma);
    return x;
}

TEST(DuplicateScan, RunsOfEqualLinesWithinOnePosition) {
    // The two-line cases that find nothing differ in one respect each: the package, the position,
    // the amount, or the side the amount stands on. One cent is enough, as 10000 against 10001
    // shows. In "two runs" the lone 402 line at index 2 separates the run 0, 1 from the run 3, 4.
    const struct {
        const char* name;
        std::vector<LedgerLine> lines; // in the scan's order
        // Indexes into lines, counted from 0, of every member of a run, its first line included.
        std::vector<size_t> found;
    } cases[] = {
        {"two equal of three",
         {l(1, 1, "300", 0, 20000), l(1, 1, "401", 10000, 0), l(1, 1, "401", 10000, 0)},
         {1, 2}},
        {"three equal",
         {l(1, 1, "401", 10000, 0), l(1, 1, "401", 10000, 0), l(1, 1, "401", 10000, 0)},
         {0, 1, 2}},
        {"two packages", {l(1, 1, "401", 10000, 0), l(2, 1, "401", 10000, 0)}, {}},
        {"two positions", {l(1, 1, "401", 10000, 0), l(1, 2, "401", 10000, 0)}, {}},
        {"another amount", {l(1, 1, "401", 10000, 0), l(1, 1, "401", 10001, 0)}, {}},
        {"debit and credit", {l(1, 1, "401", 0, 10000), l(1, 1, "401", 10000, 0)}, {}},
        {"two runs",
         {l(1, 1, "401", 100, 0), l(1, 1, "401", 100, 0), l(1, 1, "402", 5, 0), l(1, 1, "403", 7, 0),
          l(1, 1, "403", 7, 0)},
         {0, 1, 3, 4}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindDuplicates(c.lines), c.found);
    }
}

class DuplicateTest : public DecreeTest {
protected:
    // The casts fix both amounts at two decimals, and sorting by account and debit keeps the
    // compared text independent of the order in which the rows were written.
    QStringList result() {
        return schematest::rows(
            temp_->IBDatabaseTemp(),
            QStringLiteral("SELECT KONTO, KOD, LP_REJ, NUMFAK, CAST(KWOTA_WN AS NUMERIC(15,2)), "
                           "CAST(KWOTA_MA AS NUMERIC(15,2)) FROM TEMP_2DRZ "
                           "ORDER BY KONTO, KWOTA_WN"));
    }
    // Tests register 5 in the fixture's month. The count returned must agree with the rows then
    // found in TEMP_2DRZ.
    int run() { return RunDuplicateTest(dm().IBDatabaseZORV(), *temp_, 5, period(), year); }
};

TEST_F(DuplicateTest, TheRegistersDuplicatesFillTheWorkTable) {
    doc(QStringLiteral("REJZAK"), 5001, 5, 1, QStringLiteral("FV/1"));
    fkLine(5001, 5, 1, QStringLiteral("401"), 10000, 0, QStringLiteral("FV/1"));
    fkLine(5001, 5, 1, QStringLiteral("401"), 10000, 0, QStringLiteral("FV/1"));
    fkLine(5001, 5, 1, QStringLiteral("300"), 0, 20000, QStringLiteral("FV/1"));
    // Not duplicates: two invoices with one line each, and another register's lines.
    fkLine(5002, 5, 2, QStringLiteral("402"), 10000, 0, QStringLiteral("FV/2"));
    // Account and amount repeat those of package 5002, so the package and the position alone keep
    // the two lines apart.
    fkLine(5003, 5, 3, QStringLiteral("402"), 10000, 0, QStringLiteral("FV/3"));
    // This pair would be a run in its own register. Were the scan not limited to register 5, the
    // result would be 4 instead of 2.
    fkLine(7001, 7, 1, QStringLiteral("403"), 500, 0, QStringLiteral("FV/7"));
    fkLine(7001, 7, 1, QStringLiteral("403"), 500, 0, QStringLiteral("FV/7"));
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(result(), (QStringList{"401|1|1|FV/1|100.00|0.00", "401|1|1|FV/1|100.00|0.00"}));

    // A second run starts from an empty table.
    exec(QStringLiteral("DELETE FROM ") + fk() + QStringLiteral(" WHERE NR_PACZKI=5001 AND KONTO='300'"));
    // This makes three equal lines. Rows left from the first run would raise the result to five.
    fkLine(5001, 5, 1, QStringLiteral("401"), 10000, 0, QStringLiteral("FV/1"));
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(result().size(), 3);
}

TEST_F(DuplicateTest, TheWindowNamesTheRegisterAndShowsTheResult) {
    doc(QStringLiteral("REJZAK"), 5001, 5, 1, QStringLiteral("FV/1"));
    fkLine(5001, 5, 1, QStringLiteral("401"), 10000, 0, QStringLiteral("FV/1"));
    fkLine(5001, 5, 1, QStringLiteral("401"), 10000, 0, QStringLiteral("FV/1"));
    registers::TfmTest2Dekr* w = registers::TfmTest2Dekr::pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->registerLabel()->text(), QStringLiteral("5 Zakupy"));
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Test na podwojone dekrety : 5 Zakupy"));
    EXPECT_EQ(values(w->result(), QStringLiteral("KONTO")), (QStringList{"401", "401"}));
    w->close();
    // The test runs no event loop of its own, so a deletion posted by the close is carried out
    // here, before the fixture is torn down; w must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace regtest
