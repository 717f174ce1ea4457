// A buffered stock movement posted into the warehouse documents: an issue
// split over the item's batches oldest first, the document found or opened,
// the stock cards brought up to date; the batch work rows belong to the
// connection that posts, and their table is made by the structure check.
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/TransferProcedures.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/stock/StockFixture.h"
#include "tests/support/Catalogue.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// Batches A (10 in stock, 1 March, at 2.00) and B (8, 5 March, at 3.00) of item A in M1.
const char* const kBatches[] = {
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY) "
    "VALUES ('2024.03', 1, 'M1', 'A', 'P', 18, 0, 0)",
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, PRZYCHODY, "
    "ROZCHODY) "
    "VALUES ('2024.03', 2, 'M1', 'A', 'B', 'PZB', '2024-03-05', 3, 8, 0, 0)",
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, PRZYCHODY, "
    "ROZCHODY) "
    "VALUES ('2024.03', 2, 'M1', 'A', 'A', 'PZA', '2024-03-01', 2, 7, 5, 2)",
};

// The document's lines, then its register row.
const char* const kDocument =
    "SELECT 'line', LP, PARTIA, CAST(ILOSC AS NUMERIC(12,3)), CAST(CENA AS NUMERIC(12,2)), "
    "CAST(WARTOSC AS NUMERIC(12,2)), KOMPUTER FROM MAGA2024 "
    "UNION ALL SELECT 'document', LP_REJ, NUMFAK, CAST(ILOSC AS NUMERIC(12,3)), CAST(0 AS NUMERIC(12,2)), "
    "CAST(WARTOSC AS NUMERIC(12,2)), "
    "KOMPUTER FROM REJMAG ORDER BY 1 DESC, 2";

// Builds the SQL of one issue and leaves running it to the caller, so the same text can go through
// a case, through exec or through a chosen connection. The direction is fixed at 2, where the
// receipts further down pass 1, and price and value are passed as 0, so the amounts in the results
// must come from the batches or the purchase prices.
QString issue(const char* quantity, const char* number = "WZ/1", const char* warehouse = "M1",
              const char* item = "A") {
    // The placeholders are numbered by argument, not by their place in the SQL: %4, the item,
    // comes first in the text. The arg overload taking several strings fills them in one pass, so
    // a percent sign inside a value is not expanded again. The quantity stands unquoted and must
    // be a valid SQL number.
    return QStringLiteral(
               "EXECUTE PROCEDURE P_ZBUFDOMAGI_FIFO2_2024('2024.03', 100, '%4', 2, '%3', 'M9', %1, 0, 0, "
               "0, '2024-03-20', NULL, '%2', '', '', 'WZ', 'JAN', '')")
        .arg(QString::fromLatin1(quantity), QString::fromLatin1(number), QString::fromLatin1(warehouse),
             QString::fromLatin1(item));
}

// Fixture that makes the stock procedures and the posting procedure once in SetUp, with the option
// for this way of posting on. Tests that change the structure or run under other options call
// make() again.
class BufferedPosting : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        if (HasFatalFailure()) return;
        // Set before make(), so that the procedures are built with the option already on.
        core::setProfileOption(QStringLiteral("UsesWarehouseBufferFifo"), true);
        // Item A gets a card here; item C, used by the case without stock, gets none from this
        // fixture.
        exec(QStringLiteral(
            "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA) VALUES ('A', 'Towar A', 'szt', 'G1')"));
        // An ASSERT that fails inside make() returns only from make(). As this is the last step of
        // SetUp, nothing runs after it, and GoogleTest skips the test body.
        make();
    }
    // Made to be run repeatedly over a database that already holds the procedures: SetUp calls it,
    // the case runner is handed it as a callback, and the last test calls it after the work table
    // was remade.
    void make() {
        server::CreateProceduresStock(dm(), QStringLiteral("2024"));
        // The posting procedure is obtained as text for the given year and submitted as a script,
        // closed by a line with the "#" mark.
        schema::SubmitScript(dm(), server::transfers::P_ZBUFDOMAGI_FIFO2_(dm(), QStringLiteral("2024")) +
                                       QStringLiteral("#\n"));
        ASSERT_EQ(ui().messages(), QStringList());
    }
    static std::string text(const QString& s) { return s.toStdString(); }
};

TEST_F(BufferedPosting, IssuesTakeTheOldestBatchesFirst) {
    // The number of units decides the path: 15 fits into the 18 in stock, 25 exceeds it, and item
    // C has no batch to take from.
    const QString issue15 = issue("15"), issue25 = issue("25"), noStock = issue("3", "WZ/2", "M1", "C");
    // The cases hold plain pointers to the SQL, so these byte arrays must stay alive until run()
    // returns. Calling constData() on a temporary would leave the pointers dangling.
    const QByteArray i15 = issue15.toUtf8(), i25 = issue25.toUtf8(), none = noStock.toUtf8();
    // Batch A holds 7 + 5 - 2 = 10 and is inserted after B, so only its date can put it first. For
    // 15 the lines are worth 10 x 2 + 5 x 3 = 35. For 25, B takes 15 and its card falls to 8 - 15
    // = -7. The price for item C is 4.20, as the 9.90 is dated after the movement of 20 March.
    // 0.001 x -5 = -0.005 rounds away from zero. Package numbers are compared with the smallest
    // one, so the result does not depend on the first number drawn.
    const std::vector<Case> cases = {
        {"15 against A (10) and B (8): 10 from A, 5 from B, the document holds the lines' totals",
         {"UsesWarehouseBufferFifo"},
         {kBatches[0], kBatches[1], kBatches[2]},
         {i15.constData()},
         kDocument,
         {"line|1|A|10.000|2.00|20.00|888", "line|2|B|5.000|3.00|15.00|888",
          "document|0|WZ/1|15.000|0.00|35.00|888"}},
        {"25: what the batches lack goes to the last one",
         {"UsesWarehouseBufferFifo"},
         {kBatches[0], kBatches[1], kBatches[2]},
         {i25.constData()},
         kDocument,
         {"line|1|A|10.000|2.00|20.00|888", "line|2|B|15.000|3.00|45.00|888",
          "document|0|WZ/1|25.000|0.00|65.00|888"}},
        {"an item without stock: one line of batch XXXX at the last purchase price",
         {"UsesWarehouseBufferFifo"},
         {"INSERT INTO CENYZAKUPU (ASORT, DATA, CENA) VALUES ('C', '2024-03-01', 4.2)",
          "INSERT INTO CENYZAKUPU (ASORT, DATA, CENA) VALUES ('C', '2024-03-25', 9.9)"},
         {none.constData()},
         kDocument,
         {"line|1|XXXX|3.000|4.20|12.60|888", "document|0|WZ/2|3.000|0.00|12.60|888"}},
        {"the stock cards gain the issued quantities",
         {"UsesWarehouseBufferFifo"},
         {kBatches[0], kBatches[1], kBatches[2]},
         {i25.constData()},
         "SELECT TYPM, PARTIA, CAST(ROZCHODY AS NUMERIC(12,3)), "
         "CAST(SP + PRZYCHODY - ROZCHODY AS NUMERIC(12,3)) FROM KAMA2024 ORDER BY TYPM, PARTIA",
         {"1|P|25.000|-7.000", "2|A|12.000|0.000", "2|B|15.000|-7.000"}},
        {"a batch value of -0.005 is -0.01",
         {"UsesWarehouseBufferFifo"},
         {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, PRZYCHODY, "
          "ROZCHODY) "
          "VALUES ('2024.03', 2, 'M1', 'A', 'KOR', 'KZ1', '2024-03-01', -5, 1, 0, 0)"},
         {"EXECUTE PROCEDURE P_ZBUFDOMAGI_FIFO2_2024('2024.03', 100, 'A', 2, 'M1', 'M9', 0.001, 0, 0, 0, "
          "'2024-03-20', NULL, 'WZ/3', '', '', 'WZ', 'JAN', '')"},
         "SELECT PARTIA, CAST(WARTOSC AS NUMERIC(12,2)) FROM MAGA2024",
         {"KOR|-0.01"}},
        {"a second movement of the same document joins it with the next line number",
         {"UsesWarehouseBufferFifo"},
         {},
         {"EXECUTE PROCEDURE P_ZBUFDOMAGI_FIFO2_2024('2024.03', 100, 'A', 1, 'M1', 'M9', 4, 0, 2.5, 10, "
          "'2024-03-20', NULL, 'PZ/1', '', '', 'PZ', 'JAN', 'NB')",
          "EXECUTE PROCEDURE P_ZBUFDOMAGI_FIFO2_2024('2024.03', 100, 'A', 1, 'M1', 'M9', 2, 0, 3, 6, "
          "'2024-03-20', NULL, 'PZ/1', '', '', 'PZ', 'JAN', 'NB')",
          // another date: another document
          "EXECUTE PROCEDURE P_ZBUFDOMAGI_FIFO2_2024('2024.03', 100, 'A', 1, 'M1', 'M9', 1, 0, 3, 3, "
          "'2024-03-21', NULL, 'PZ/1', '', '', 'PZ', 'JAN', 'NB')"},
         "SELECT 'line', NR_PACZKI - (SELECT MIN(NR_PACZKI) FROM REJMAG), LP, CAST(ILOSC AS NUMERIC(12,3)), "
         "CAST(WARTOSC AS NUMERIC(12,2)) FROM MAGA2024 UNION ALL SELECT 'document', NR_PACZKI - (SELECT "
         "MIN(NR_PACZKI) FROM REJMAG), 0, CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)) FROM "
         "REJMAG "
         "ORDER BY 1 DESC, 2, 3",
         {"line|0|1|4.000|10.00", "line|0|2|2.000|6.00", "line|1|1|1.000|3.00", "document|0|0|6.000|16.00",
          "document|1|0|1.000|3.00"}},
    };
    // REJMAG is in the list although no case inserts into it: the posting itself writes the
    // document rows there, as it writes the lines into MAGA2024.
    run(cases, [&] { make(); }, {"KAMA2024", "MAGA2024", "REJMAG", "CENYZAKUPU"});
}

TEST_F(BufferedPosting, MadeOnlyForTheInstallationsThatPostThisWay) {
    // SetUp leaves the option on, so both states are set explicitly, starting with off.
    for (bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("UsesWarehouseBufferFifo"), on);
        const QStringList heads = recorded([&] { server::CreateProceduresReconciliation(dm(), year()); });
        // The posting procedure must be among the recorded names exactly when the option is on.
        EXPECT_EQ(heads.contains(QStringLiteral("P_ZBUFDOMAGI_FIFO2_") + year()), on);
        // The second name must stay the same in both states, so the optional procedure may not
        // push in ahead of it. QStringList::value gives an empty string for a missing index, so a
        // list that is too short fails the comparison instead of crashing.
        EXPECT_EQ(heads.value(1), QStringLiteral("P_NAPRAWAFIFOWALUTA") + year());
    }
}

// Two connections post issues of one item at once, each in its warehouse:
// each sees only its own batch work rows, and each document holds its own
// batches with totals equal to its lines.
TEST_F(BufferedPosting, TwoConnectionsPostingAtOnceKeepTheirBatchesApart) {
    // The batches are stored before either transaction starts, so that both connections can see
    // them.
    for (const char* sql : kBatches)
        exec(QString::fromLatin1(sql));
    // Warehouse M2 has its own batch C, 6 pieces at 4.00. Separate warehouses also keep the two
    // open transactions off the same stock card rows, where Firebird would report an update
    // conflict or make one wait for the other.
    exec(QStringLiteral(
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, "
        "PRZYCHODY, ROZCHODY) VALUES ('2024.03', 2, 'M2', 'A', 'C', 'PZC', '2024-03-02', 4, 6, 0, 0)"));
    std::unique_ptr<fb::Database> other = secondConnection();
    // Declared after the connection they use, so the transactions are destroyed before it.
    fb::Transaction first(dm().IBDatabaseZORV()), second(*other);
    // Posts inside the caller's transaction and does not commit, which lets the test look at the
    // work rows while both postings are still open.
    const auto post = [](fb::Database& db, fb::Transaction& tr, const QString& sql) {
        fb::Query q(db, tr);
        q.setSql(sql);
        q.execute();
        q.unprepare();
    };
    // Reads the work rows through the same connection and transaction that posted, as another
    // connection would see its own set. Sorting by date makes the expected order the order of
    // issue, A before B.
    const auto workRows = [](fb::Database& db, fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT PARTIA, CAST(ILOSC AS NUMERIC(12,3)) FROM TEMP_SPRZ1 ORDER BY DATA"));
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).toString().trimmed() + u'|' + q.field(1).toString();
        q.unprepare();
        return out;
    };
    // Both transactions are started before the first posting, so that they really overlap.
    first.start();
    second.start();
    post(dm().IBDatabaseZORV(), first, issue("15", "WZ/1", "M1"));
    post(*other, second, issue("4", "WZ/2", "M2"));
    // Checked before the commits: each side must find its own batches and none of the other's,
    // with 15 split into 10 and 5.
    EXPECT_EQ(workRows(dm().IBDatabaseZORV(), first), (QStringList{"A|10.000", "B|5.000"}));
    EXPECT_EQ(workRows(*other, second), (QStringList{"C|4.000"}));
    // Committed in the opposite order to the postings, with the first transaction still open.
    second.commit();
    first.commit();

    // Lines are joined to their document by NR_PACZKI, so a batch posted into the wrong document
    // would show under the wrong number.
    EXPECT_EQ(rows(QStringLiteral("SELECT R.NUMFAK, M.PARTIA, CAST(M.ILOSC AS NUMERIC(12,3)) FROM MAGA2024 M "
                                  "JOIN REJMAG R ON R.NR_PACZKI = M.NR_PACZKI ORDER BY R.NUMFAK, M.LP")),
              (QStringList{"WZ/1|A|10.000", "WZ/1|B|5.000", "WZ/2|C|4.000"}));
    // Sets the totals stored in the register beside the sums of the lines: 10 x 2 + 5 x 3 = 35 for
    // WZ/1 and 4 x 4 = 16 for WZ/2.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT R.NUMFAK, CAST(R.ILOSC AS NUMERIC(12,3)), CAST(R.WARTOSC AS NUMERIC(12,2)), "
                  "CAST(SUM(M.ILOSC) AS NUMERIC(12,3)), CAST(SUM(M.WARTOSC) AS NUMERIC(12,2)) "
                  "FROM REJMAG R JOIN MAGA2024 M ON M.NR_PACZKI = R.NR_PACZKI "
                  "GROUP BY R.NUMFAK, R.ILOSC, R.WARTOSC ORDER BY 1")),
              (QStringList{"WZ/1|15.000|35.00|15.000|35.00", "WZ/2|4.000|16.00|4.000|16.00"}));
    // The two rows are A and B. They outlive the commit because the table keeps its rows for the
    // length of the connection, and C of the other connection stays invisible.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TEMP_SPRZ1")),
              QStringList{"2"}); // this connection's own
}

// The batch work table is a global temporary one; a database that holds an
// older table of that name gets the temporary one from the check, and no
// other table loses a row.
TEST_F(BufferedPosting, BatchWorkTableIsGlobalTemporaryAndAnOlderOneIsRemade) {
    const QString kind =
        QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMP_SPRZ1'");
    // In Firebird's system table, type 4 is a global temporary table that preserves its rows on
    // commit, and type 0 is an ordinary stored one.
    EXPECT_EQ(rows(kind), QStringList{"4"});

    // The procedure has to go first, since Firebird refuses to drop a table that a procedure still
    // depends on.
    exec(QStringLiteral("DROP PROCEDURE P_ZBUFDOMAGI_FIFO2_2024"));
    exec(QStringLiteral("DROP TABLE TEMP_SPRZ1"));
    exec(QStringLiteral("CREATE TABLE TEMP_SPRZ1 (KOMPUTER INTEGER, KLUCZ INTEGER, PARTIA VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO TEMP_SPRZ1 (KOMPUTER, KLUCZ, PARTIA) VALUES (-5678, 1, 'STARA')"));
    // Three stock rows serve as the witness that the check leaves other tables alone.
    for (const char* sql : kBatches)
        exec(QString::fromLatin1(sql));
    // Fatal on purpose: unless the table is an ordinary one at this point, the checks after the
    // remake would prove nothing.
    ASSERT_EQ(rows(kind), QStringList{"0"});

    schema::TdmStartBazy start;
    // The definitions are loaded first, as in the other fixture, and then the auxiliary tables are
    // checked against the database.
    start.LoadDefinitions();
    start.EnsureAuxiliaryTables(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(rows(kind), QStringList{"4"});
    // Compares the complete column list in order, so a table that was merely extended from the old
    // three columns would fail.
    EXPECT_EQ(
        schematest::columnNames(dm().IBDatabaseZORV(), QStringLiteral("TEMP_SPRZ1")),
        (QStringList{"KOMPUTER", "KLUCZ", "STAN", "PARTIA", "DATA", "DOK_ZAK", "CENA", "ILOSC", "STAN_WEJ"}));
    // The old row is gone with the old table, while the three stock rows counted next are still
    // there.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TEMP_SPRZ1")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KAMA2024")), QStringList{"3"});
    // The posting is made again over the new table and works.
    make();
    // An issue of 15 needs both batches, hence two lines. This shows that the procedure works with
    // the new table and not only that it can be created.
    exec(issue("15"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MAGA2024")), QStringList{"2"});
}

} // namespace
