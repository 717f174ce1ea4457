// Goods receipts against their purchase invoices, the work table of that
// comparison, and the links of invoices made from delivery notes.
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/TradeDocumentTexts.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/documents/StockDocumentFixture.h"

using stockdocs::StockDocumentTest;

namespace {

// Checks the comparison of goods receipts with purchase invoices, and the procedure that completes
// the links between invoices and delivery notes. The comparison is read with a SELECT from a
// stored procedure, which fills the work table TEMP_PORFAPZ on the way. SetUp() therefore prepares
// the option, the tables and the procedures in that order. Tests write register rows with
// purchase(), then compare what comparison() lists, or look at the work table and its kind
// directly.
class InvoiceReceiptChecks : public StockDocumentTest {
protected:
    void SetUp() override {
        StockDocumentTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it has to be asked for
        // here before the connection is used.
        if (HasFatalFailure()) return;
        core::setProfileOption(QStringLiteral("ComparesInvoicesWithReceipts"), true);
        // Tables come before procedures, because Firebird resolves the tables a procedure names
        // when it is created. Errors of either step are collected as messages and checked once at
        // the end.
        ensureTables();
        server::CreateProceduresTradeDocuments(dm(), year());
        ASSERT_EQ(ui().messages(), QStringList());
    }
    void ensureTables() {
        // The definitions have to be loaded before the check can compare the database with them. A
        // new object is used for each call, so the check can be repeated within a test.
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureAuxiliaryTables(dm());
    }
    // A purchase-register row: FV 111 is a goods receipt, NRFAPZ its invoice.
    void purchase(int package, int kod, const QString& number, const QString& netto, int fv,
                  const QString& values = {}) {
        // The last list replaces defaults of the same column, which is how tests set another
        // month, a cancelled row or the invoice number of a receipt.
        put(QStringLiteral("REJZAK"),
            {QStringLiteral("NR_PACZKI=%1").arg(package), QStringLiteral("ROKMC='") + period() + u'\'',
             QStringLiteral("REJ=6"), QStringLiteral("KOD=%1").arg(kod), QStringLiteral("ROBR=1"),
             QStringLiteral("NUMFAK='") + number + u'\'', QStringLiteral("NETTO=") + netto,
             QStringLiteral("DATA_FAKTURY=") + march(5), QStringLiteral("FV=%1").arg(fv),
             QStringLiteral("NRFAPZ=''"), QStringLiteral("ANUL=0")},
            values);
    }
    QString comparison(const QString& from) const {
        // The argument is the first month to examine; later months are included. Sorting by group
        // and then by both numbers gives the rows a fixed order.
        return QStringLiteral(
                   "SELECT NR_ROZLICZ, KOD, TRIM(NR_PZ), WART_PZ, TRIM(NR_FAKTURY), WART_FA, ROZNICA, "
                   "TRIM(MAGAZYN) FROM P_TESTFAPZ") +
               year() + QStringLiteral("('") + from +
               QStringLiteral("') ORDER BY NR_ROZLICZ, NR_PZ, NR_FAKTURY");
    }
    static QString kind() {
        // Firebird keeps the kind of a table here: 0 is an ordinary table, 5 a global temporary
        // one whose rows are deleted on commit.
        return QStringLiteral(
            "SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMP_PORFAPZ'");
    }
};

// Documents are grouped by contractor and invoice number, as in 13_FV/8, and the difference is
// receipts minus invoices. Every group has its own contractor, so a row in the result can be
// traced to its case by the first two digits.
TEST_F(InvoiceReceiptChecks, ReceiptsAgainstInvoicesListWhatDoesNotBalance) {
    // 12: one receipt and its invoice balance.
    purchase(2001, 12, QStringLiteral("PZ/1"), QStringLiteral("100"), 111, QStringLiteral("NRFAPZ='FV/7'"));
    purchase(2002, 12, QStringLiteral("FV/7"), QStringLiteral("100"), 1);
    // 13: the invoice is 2.00 short; the receipt's warehouse comes from its lines.
    purchase(2003, 13, QStringLiteral("PZ/2"), QStringLiteral("100"), 111, QStringLiteral("NRFAPZ='FV/8'"));
    line(2003, QStringLiteral("MAGAZYN='M2'"));
    purchase(2004, 13, QStringLiteral("FV/8"), QStringLiteral("98"), 1);
    // 14: two receipts and one invoice.
    purchase(2005, 14, QStringLiteral("PZ/3"), QStringLiteral("50"), 111, QStringLiteral("NRFAPZ='FV/9'"));
    // The blanks around the number must not matter: this receipt has to fall into the same group
    // as PZ/3.
    purchase(2006, 14, QStringLiteral("PZ/4"), QStringLiteral("50"), 111, QStringLiteral("NRFAPZ=' FV/9 '"));
    purchase(2007, 14, QStringLiteral("FV/9"), QStringLiteral("90"), 1);
    // 15: a receipt without its invoice's number.
    purchase(2008, 15, QStringLiteral("PZ/5"), QStringLiteral("30"), 111, QStringLiteral("NRFAPZ='  '"));
    // 16: one cent apart.
    purchase(2009, 16, QStringLiteral("PZ/6"), QStringLiteral("10.01"), 111,
             QStringLiteral("NRFAPZ='FV/10'"));
    // The smallest difference, 10.01 - 10.00 = 0.01, is still listed, so there is no tolerance.
    purchase(2010, 16, QStringLiteral("FV/10"), QStringLiteral("10"), 1);
    // An invoice of an earlier month and a cancelled one are not examined.
    purchase(2011, 17, QStringLiteral("FV/11"), QStringLiteral("5"), 1,
             QStringLiteral("ROKMC='") + year() + QStringLiteral(".02'"));
    purchase(2012, 18, QStringLiteral("FV/12"), QStringLiteral("5"), 1, QStringLiteral("ANUL=1"));

    // One receipt with one invoice share a row, as 100 - 98 = 2.00. The group of two receipts and
    // one invoice gets a row for each document with the other side at zero: -90, 50 and 50,
    // together 10. A receipt without an invoice number is grouped under its own, 15_PZ/5.
    // Contractor 12 balances and is absent.
    EXPECT_EQ(
        rows(comparison(period())),
        (QStringList{"13_FV/8|13|PZ/2|100.00|FV/8|98.00|2.00|M2", "14_FV/9|14||0.00|FV/9|90.00|-90.00|",
                     "14_FV/9|14|PZ/3|50.00||0.00|50.00|", "14_FV/9|14|PZ/4|50.00||0.00|50.00|",
                     "15_PZ/5|15|PZ/5|30.00||0.00|30.00|", "16_FV/10|16|PZ/6|10.01|FV/10|10.00|0.01|"}));
    // The earlier month is examined when it is the first.
    EXPECT_EQ(rows(comparison(year() + QStringLiteral(".02"))).filter(QStringLiteral("17_")),
              QStringList{"17_FV/11|17||0.00|FV/11|5.00|-5.00|"});
}

// Two comparisons at once each see their own work rows, and the rows end
// with the transaction.
TEST_F(InvoiceReceiptChecks, TwoRunsAtOnceKeepTheirOwnRows) {
    // The rest of the test rests on this kind of table, so it is confirmed first.
    EXPECT_EQ(rows(kind()), QStringList{"5"});
    purchase(2101, 21, QStringLiteral("PZ/21"), QStringLiteral("10"), 111);
    // This receipt belongs to a later month, so a run starting there finds it alone, while a run
    // from the current period finds both.
    purchase(2102, 22, QStringLiteral("PZ/22"), QStringLiteral("20"), 111,
             QStringLiteral("ROKMC='") + year() + QStringLiteral(".04'"));
    std::unique_ptr<fb::Database> other = secondConnection();
    // The transactions are declared after the second connection and so are destroyed before it,
    // also when a check fails.
    fb::Transaction first(dm().IBDatabaseZORV()), second(*other);
    // The work rows are visible only inside the transaction that wrote them, so every read must
    // name its connection and transaction.
    const auto read = [](fb::Database& db, fb::Transaction& tr, const QString& sql) {
        fb::Query q(db, tr);
        q.setSql(sql);
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).toString().trimmed();
        q.unprepare();
        return out;
    };
    const QString work = QStringLiteral("SELECT NR_ROZLICZ FROM TEMP_PORFAPZ ORDER BY KLUCZ");
    first.start();
    second.start();
    EXPECT_EQ(read(dm().IBDatabaseZORV(), first,
                   QStringLiteral("SELECT NR_ROZLICZ FROM P_TESTFAPZ") + year() + QStringLiteral("('") +
                       period() + QStringLiteral("') ORDER BY 1")),
              (QStringList{"21_PZ/21", "22_PZ/22"}));
    EXPECT_EQ(read(*other, second,
                   QStringLiteral("SELECT NR_ROZLICZ FROM P_TESTFAPZ") + year() + QStringLiteral("('") +
                       year() + QStringLiteral(".04')")),
              QStringList{"22_PZ/22"});
    // Both transactions are still open here, and each must see its own result: two rows in the
    // first, one in the second.
    EXPECT_EQ(read(dm().IBDatabaseZORV(), first, work), (QStringList{"21_PZ/21", "22_PZ/22"}));
    EXPECT_EQ(read(*other, second, work), QStringList{"22_PZ/22"});
    second.commit();
    first.commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TEMP_PORFAPZ")), QStringList{"0"});
}

// A database whose work table is an ordinary one, read by the comparison
// made over it, gets the temporary table from the check.
TEST_F(InvoiceReceiptChecks, OlderSharedWorkTableIsRemade) {
    const QString y = year();
    // The procedure has to go first, as Firebird does not drop a table that a procedure still
    // uses.
    exec(QStringLiteral("DROP PROCEDURE P_TESTFAPZ") + y);
    exec(QStringLiteral("DROP TABLE TEMP_PORFAPZ"));
    exec(QStringLiteral(
        "CREATE TABLE TEMP_PORFAPZ (KLUCZ INTEGER NOT NULL PRIMARY KEY, NR_ROZLICZ VARCHAR(40), "
        "TYP INTEGER, KOD INTEGER, NR_FAKTURY VARCHAR(33), NR_PZ VARCHAR(25), WART_FA "
        "NUMERIC(15,4), WART_PZ NUMERIC(15,4), ROZNICA NUMERIC(15,4), MAGAZYN VARCHAR(3), DATA_FA "
        "DATE, DATA_PZ DATE)"));
    exec(QStringLiteral(
        "INSERT INTO TEMP_PORFAPZ (KLUCZ, NR_ROZLICZ, KOD, ROZNICA) VALUES (1, '99_STARY', 99, 1)"));
    // The comparison is created again over the ordinary table, so the check meets a table that is
    // in use and has a row in it.
    server::trade::Submit(dm(), server::trade::P_TESTFAPZ(server::trade::Context::forYear(y)));
    ASSERT_EQ(ui().messages(), QStringList());
    ASSERT_EQ(rows(kind()), QStringList{"0"});

    // The check has to turn kind 0 into kind 5 without a message, although the procedure depends
    // on the table. The procedures are then created again over the new one.
    ensureTables();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(rows(kind()), QStringList{"5"});
    server::CreateProceduresTradeDocuments(dm(), y);
    EXPECT_EQ(ui().messages(), QStringList());
    purchase(2201, 31, QStringLiteral("PZ/31"), QStringLiteral("7"), 111);
    // Only the new receipt is listed; the old row 99_STARY did not come along.
    EXPECT_EQ(rows(comparison(period())), QStringList{"31_PZ/31|31|PZ/31|7.00||0.00|7.00|"});
}

// Covers a link to complete, a link to add, and two invoices that must get none: one naming an
// unknown note and a cancelled one.
TEST_F(InvoiceReceiptChecks, InvoiceLinksToDeliveryNotesAreCompleted) {
    const QString y = year();
    // FV/20 was made from WZ/5, whose link still has no value.
    header(3001, QStringLiteral("FV/20"), QStringLiteral("ROBR=2;RF=4"));
    // The note lies in month 02, before the invoice's, so the month written to the link can be
    // seen to come from the note.
    header(3002, QStringLiteral("WZ/5"), QStringLiteral("WARTOSC=250;ROKMC='") + y + QStringLiteral(".02'"));
    exec(QStringLiteral("INSERT INTO NR_WZFA (NR_PACZKI, NR_WZ, DATA_WZ, PACZKA_WZ, WARTOSC, ROBR, ROKMC) "
                        "VALUES (3001, 'WZ/5', %1, 3002, 0, 0, '')")
             .arg(march(5)));
    // FV/21 names WZ/6 but has no link; FV/22 names a note that does not exist.
    header(3003, QStringLiteral("FV/21"), QStringLiteral("ROBR=2;RF=4;NR_DOK='WZ/6'"));
    header(3004, QStringLiteral("WZ/6"), QStringLiteral("WARTOSC=80;NUMPOFAK='FV/21'"));
    header(3005, QStringLiteral("FV/22"), QStringLiteral("ROBR=2;RF=4;NR_DOK='WZ/77'"));
    // A cancelled invoice is left alone.
    header(3006, QStringLiteral("FV/23"), QStringLiteral("ROBR=2;RF=4;ANUL=1;NR_DOK='WZ/6'"));

    exec(QStringLiteral("EXECUTE PROCEDURE P_TESTWZ1('") + period() + QStringLiteral("')"));
    // The existing link gets the note's value 250.00, its month and ROBR 2. The added one for
    // FV/21 has ROBR 9, which tells the two apart. Packages 3005 and 3006 have no row.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NR_PACZKI, TRIM(NR_WZ), PACZKA_WZ, CAST(WARTOSC AS NUMERIC(12,2)), ROBR, "
                            "ROKMC FROM NR_WZFA ORDER BY NR_PACZKI")),
        (QStringList{QStringLiteral("3001|WZ/5|3002|250.00|2|%1.02").arg(y),
                     QStringLiteral("3003|WZ/6|3004|80.00|9|") + period()}));
    // The note is updated as well: it was written without an invoice number and now names FV/20,
    // with WYBOR set to 9.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMPOFAK), WYBOR FROM REJSPRZ WHERE NR_PACZKI = 3002")),
              QStringList{QStringLiteral("FV/20|9")});
}

} // namespace
