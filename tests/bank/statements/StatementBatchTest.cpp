// What the import window does with a batch: the side totals, the views under
// the filter, deleting an allocation and deleting the data read; and the
// posting definitions kept in DEFWYCIAGI, also in a database whose KONTO is
// as narrow as an account.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/PostingDefinitions.h"
#include "bank/statements/StatementText.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"

namespace banktest {
namespace {

using bank::statements::LineFilter;

// Runs the import object's batch operations on a small batch written straight into the tables,
// then reads the outcome back with SQL or through the import's own line view. SetUp writes the
// lines first and their allocations after them, because an allocation refers to its line by key.
// Each of the four lines of batch 5 has a different status, and a line of batch 6 shows whether an
// operation reaches too far. The posting definition tests use the plain base fixture, as they need
// no batch.
class StatementBatch : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // inserts below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        import().batch = 5;
        // In: 100 allocated whole, 50 of which 20; out: 30 posted, 7 for the operator.
        line(1, "111", "100.00", "100.00", 7, 1);
        // The 20.00 is the sum of allocations F1 and F2 below (12.00 + 8.00). Keep the two in step
        // when changing either.
        line(2, "111", "50.00", "20.00", 7, 2);
        line(3, "222", "30.00", "30.00", 999999, 3);
        // No contractor code and nothing allocated: status 0, the one line that the ForOperator
        // filter shows.
        line(4, "222", "7.00", "0", 0, 0);
        line(1, "111", "999.00", "0", 0, 0, 6); // another batch
        allocation(2, "F1", "12.00");
        allocation(2, "F2", "8.00");
        allocation(1, "F3", "100.00");
    }
    // The batch number comes last with a default, so that a line of another batch can reuse an LP
    // already taken in batch 5.
    void line(int lp, const char* side, const char* amount, const char* allocated, int kod, int status,
              int batch = 5) {
        // PLIKBANK is the name by which DeleteReadData is later asked to remove the batch, so the
        // two batches must carry different names.
        insert(QStringLiteral("TEMP_WYCIAG"),
               {{QStringLiteral("NR_PACZKI"), batch},
                {QStringLiteral("LP"), lp},
                {QStringLiteral("STRONA"), side},
                {QStringLiteral("KOD"), kod},
                {QStringLiteral("KWOTA"), dec(amount)},
                {QStringLiteral("SUMA_WPL"), dec(allocated)},
                {QStringLiteral("PLIKBANK"), batch == 5 ? "Elixir_5.txt" : "inny"},
                {QStringLiteral("STATUS"), status}});
    }
    // KLUCZP takes the key of the line and not its LP, which repeats from batch to batch.
    void allocation(int lp, const char* numfak, const char* amount) {
        insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), lineKey(lp)},
                                                    {QStringLiteral("NR_PACZKI"), 5},
                                                    {QStringLiteral("KOD"), 7},
                                                    {QStringLiteral("NUMFAK"), numfak},
                                                    {QStringLiteral("KWOTA_PRZEL"), dec(amount)}});
    }
    // The key is not set by the insert above, so it is looked up by invoice number. This works
    // while every NUMFAK in the fixture is different.
    int allocationKey(const char* numfak) {
        return scalar(QStringLiteral("SELECT KLUCZ FROM TEMP_FADOWYCIAGU WHERE NUMFAK = '%1'")
                          .arg(QLatin1String(numfak)))
            .toInt();
    }
    // Returns the line numbers in the order of the view, so a test checks the sorting along with
    // the filter.
    QStringList shown(LineFilter filter) {
        import().OpenLines(filter);
        data::DataSet& ds = import().lines();
        QStringList lps;
        for (ds.first(); !ds.eof(); ds.next())
            lps << ds.value(QStringLiteral("LP")).toString();
        return lps;
    }
};

// The statuses map one to one onto the filters: 2 is Located, 1 Ready, 0 ForOperator and 3 Posted.
TEST_F(StatementBatch, SideTotalsCountTheWholeBatchWhateverTheFilterShows) {
    EXPECT_EQ(shown(LineFilter::All), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(shown(LineFilter::Located), QStringList{"2"});
    EXPECT_EQ(shown(LineFilter::Ready), QStringList{"1"});
    EXPECT_EQ(shown(LineFilter::ForOperator), QStringList{"4"});
    EXPECT_EQ(shown(LineFilter::Posted), QStringList{"3"});
    const bank::statements::BatchTotals t = import().Totals();
    using core::Money;
    // 100.00 + 50.00 of batch 5; the 999.00 of batch 6 must stay out.
    EXPECT_EQ(t.in.amount, Money::fromCents(15000));
    EXPECT_EQ(t.in.allocated, Money::fromCents(12000));
    // 150.00 less the allocated 100.00 + 20.00.
    EXPECT_EQ(t.in.difference, Money::fromCents(3000));
    EXPECT_EQ(t.out.amount, Money::fromCents(3700));
    EXPECT_EQ(t.out.allocated, Money::fromCents(3000));
    EXPECT_EQ(t.out.difference, Money::fromCents(700));
}

TEST_F(StatementBatch, DeletingTheLastAllocationReturnsTheLineToLocated) {
    import().DeleteAllocation(allocationKey("F1"), lineKey(2));
    // F2 still belongs to this line after F1 is gone, so the stored sum and the status are
    // expected as they were.
    EXPECT_EQ(table(QStringLiteral("SELECT SUMA_WPL, STATUS FROM TEMP_WYCIAG WHERE NR_PACZKI = 5 AND LP = 2"),
                    {"SUMA_WPL", "STATUS"}),
              QStringList{"20.00|2"});
    import().DeleteAllocation(allocationKey("F3"), lineKey(1));
    EXPECT_EQ(table(QStringLiteral("SELECT SUMA_WPL, STATUS FROM TEMP_WYCIAG WHERE NR_PACZKI = 5 AND LP = 1"),
                    {"SUMA_WPL", "STATUS"}),
              QStringList{"0.00|2"});
    EXPECT_EQ(table(QStringLiteral("SELECT NUMFAK FROM TEMP_FADOWYCIAGU"), {"NUMFAK"}), QStringList{"F2"});
}

TEST_F(StatementBatch, DeletingTheReadDataTakesLinesAndAllocationsTogether) {
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 1 WHERE STATUS = 3"));
    EXPECT_TRUE(import().DeleteReadData(QStringLiteral("Elixir_5.txt")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG WHERE NR_PACZKI = 5")).toInt(), 0);
    // All three allocations belong to batch 5, so the table must be empty and not merely smaller.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_FADOWYCIAGU")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG WHERE NR_PACZKI = 6")).toInt(), 1);
    EXPECT_TRUE(ui().messages().isEmpty());
}

// Key 0 asks Save for a new row and the new key is returned; a key already in use rewrites that
// row in place.
TEST_F(StatementTest, PostingDefinitionsSaveAndReadBackWhole) {
    bank::statements::PostingDefinitions defs(db());
    const QString konto = QStringLiteral("202-7;402-01-001-01WN;");                       // 22 characters
    const QString longKonto = QStringLiteral("131-01-002;402-01-001-01WN;403-02-777MA;"); // 40
    // Guards the test itself: a shorter text would no longer prove that an account list above 20
    // characters is kept whole.
    ASSERT_EQ(longKonto.size(), 40);
    const int first = defs.Save({0, 3, QStringLiteral("PROWIZJA"), konto});
    ASSERT_GT(first, 0);
    const int second = defs.Save({0, 2, QStringLiteral("1234"), longKonto});
    EXPECT_EQ(defs.Read(second).account, longKonto);
    defs.Save({first, 4, QStringLiteral("BANK"), longKonto});
    const bank::statements::DefinitionRow edited = defs.Read(first);
    EXPECT_EQ(edited.type, 4);
    EXPECT_EQ(edited.text, QStringLiteral("BANK"));
    EXPECT_EQ(edited.account, longKonto);
    // A main account longer than 20 characters is cut to 20 for matching.
    defs.Save({0, 3, QStringLiteral("ODSETKI"), QStringLiteral("131-01-002-0000000001;220WN;")});
    import().LoadDefinitions();
    // Only the part before the first ";" is the main account. "131-01-002-0000000001" has 21
    // characters, so its last digit is lost. The definition is written in capitals and found by a
    // lower-case title. LoadDefinitions has to follow the saves for this row to be known.
    EXPECT_EQ(import().FindPostingDefinition({}, QStringLiteral("odsetki"), {}, {}),
              QStringLiteral("131-01-002-000000000"));
    // The definition text "1234" is found inside the longer "00123400", and the answer is the
    // first account of its list.
    EXPECT_EQ(import().FindPostingDefinition(QStringLiteral("00123400"), {}, {}, {}),
              QStringLiteral("131-01-002"));
    defs.Delete(second);
    // Reading a deleted definition gives a row with key 0, the same value that marks an unsaved
    // one.
    EXPECT_EQ(defs.Read(second).key, 0);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
}

TEST_F(StatementTest, TheStructureCheckWidensANarrowDefinitionAccountAndKeepsItsRows) {
    // The table as an older build made it: KONTO in the account domain.
    for (const QString& procedure :
         rows(QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) AS N FROM RDB$DEPENDENCIES "
                             "WHERE RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_NAME = 'DEFWYCIAGI'"),
              [](const fb::Query& q) { return q.field(0).toString(); }))
        exec(QStringLiteral("DROP PROCEDURE ") + procedure);
    // Firebird refuses to drop a table that a procedure still uses, so the procedures found in
    // RDB$DEPENDENCIES had to go first.
    exec(QStringLiteral("DROP TABLE DEFWYCIAGI"));
    exec(QStringLiteral("CREATE TABLE DEFWYCIAGI (KLUCZ INTEGER NOT NULL PRIMARY KEY, TYP INTEGER, "
                        "TRESC VARCHAR(160), KONTO DOM_KONTO)"));
    exec(QStringLiteral(
        "INSERT INTO DEFWYCIAGI (KLUCZ, TYP, TRESC, KONTO) VALUES (1, 3, 'OPLATA', '402-01;')"));
    // Proves that the starting point really is narrow; with a wider domain the widening below
    // would pass without having happened.
    ASSERT_EQ(fb::Catalogue(db()).characterLength(QStringLiteral("DEFWYCIAGI"), QStringLiteral("KONTO")), 20);

    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("DEFWYCIAGI"));
    EXPECT_EQ(fb::Catalogue(db()).characterLength(QStringLiteral("DEFWYCIAGI"), QStringLiteral("KONTO")),
              100);
    // The row written before the change must survive it with all four values.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM DEFWYCIAGI"), {"KLUCZ", "TYP", "TRESC", "KONTO"}),
              QStringList{"1|3|OPLATA|402-01;"});
    const QString forty = QStringLiteral("131-01-002;402-01-001-01WN;403-02-777MA;");
    bank::statements::PostingDefinitions defs(db());
    // Forty characters would not fit the old width of 20, so this save depends on the widened
    // column.
    defs.Save({1, 3, QStringLiteral("OPLATA"), forty});
    EXPECT_EQ(defs.Read(1).account, forty);
    // A second check finds nothing to change.
    start.EnsureTable(dm(), QStringLiteral("DEFWYCIAGI"));
    // Running the check again must not narrow the column or cut the long value.
    EXPECT_EQ(defs.Read(1).account, forty);
}

} // namespace
} // namespace banktest
