// Transfer numbers and the saving of a transfer with the invoices it pays:
// one transfer per payee or per invoice, offsets, a transfer without
// invoices, and a save that fails leaving nothing behind.

#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Plans.h"
#include "platform/db/Statements.h"
#include "tests/support/Plans.h"
#include "transfers/data/InvoiceAllocation.h"

namespace testsupport {
namespace {

using transfers::Units;

// Runs whole saves for contractor 7, which SetUp stores before each test, and compares the tables
// afterwards as rows of joined text.
class TransferSaveTest : public TransferModuleTest {
protected:
    void SetUp() override {
        TransferModuleTest::SetUp();
        contractor(7, QStringLiteral("Dostawca"));
    }
    bool save(bool split = false, int oneTransfer = 0, const char* vatAmount = "0",
              const QString& invoiceText = {}) {
        // Cleared first so that an empty saved_ after a failed save cannot be confused with
        // numbers left by an earlier one.
        saved_.clear();
        // The chosen invoices come from xTblFaktury, so loadChoice must have opened it, or the
        // test must have closed it on purpose to save without invoices.
        return przelewy().SaveTransfers(zapis(), QString(), QString(), saved_, oneTransfer,
                                        transfers::Units(amount(vatAmount)), invoiceText, split,
                                        &przelewy().xTblFaktury());
    }
    // Reads the counter row of the calendar year, not of ActiveYear, and gives 0 when no such row
    // exists.
    qint64 counter() {
        const QStringList r = rows(QStringLiteral("select LICZNIK from LICZNIKDOK where NAZWA='PEW") +
                                   QString::number(year()) + u'\'');
        return r.isEmpty() ? 0 : r.front().toLongLong();
    }
    QStringList transfers() {
        return rows(
            QStringLiteral("select NPRZEL, KOD, KWOTA, KWOTA_VAT, NETTO, NR_FAKTURY, BLOK, ZATW, SPLIT "
                           "from PRZELEWY order by NPRZEL"));
    }
    QStringList ties() {
        return rows(QStringLiteral(
            "select NPRZEL, ROBR, NUMFAK, KWOTA, KWOTA_VAT from FADOPRZEL order by NPRZEL, NUMFAK"));
    }
    // An unmarked settlement has a null NPRZEL, which coalesce turns into an empty text, so it
    // reads "FZ/3|". KLUCZ settles the order of rows that share an invoice number.
    QStringList marks() {
        return rows(
            QStringLiteral("select NUMFAK, coalesce(NPRZEL, '') from ZAPLATY order by NUMFAK, KLUCZ"));
    }
    QString saved_;
};

TEST_F(TransferSaveTest, NumbersFollowTheCounterOfTheFiscalYear) {
    // The counter starts at 16, so the first number drawn must be 17.
    insert(QStringLiteral("LICZNIKDOK"),
           {{QStringLiteral("ROK"), year()},
            {QStringLiteral("NAZWA"), QStringLiteral("PEW") + QString::number(year())},
            {QStringLiteral("RDOK"), QStringLiteral("PEW")},
            {QStringLiteral("REJ"), 0},
            {QStringLiteral("MAG"), QStringLiteral("_")},
            {QStringLiteral("LICZNIK"), 16}});
    zapis().StartSave();
    EXPECT_EQ(przelewy().NextTransferNumber(zapis(), d(3, 10)), number(17));
    EXPECT_TRUE(zapis().FinishSave());
    // The next fiscal year has a counter of its own.
    core::g().ActiveYear = QString::number(year() + 1);
    // No counter row was inserted for this year, so the draw has to start at 1.
    zapis().StartSave();
    EXPECT_EQ(przelewy().NextTransferNumber(zapis(), QDate(year() + 1, 1, 5)), number(1, year() + 1));
    EXPECT_TRUE(zapis().FinishSave());
    // Still 17: the draw for the next year left this year's counter alone.
    EXPECT_EQ(counter(), 17);
    EXPECT_TRUE(ui().messages().isEmpty());
}

// The transfer carries the chosen amounts, not the due ones: 300.00 + 120.00 = 420.00. FZ/3 is
// offered with nothing chosen, so it is neither tied to the transfer nor marked.
TEST_F(TransferSaveTest, TwoInvoicesWithoutSplitMakeOneTransfer) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "0.00"); // a later payment row of the same invoice
    settlement(7, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00");
    settlement(7, 1, QStringLiteral("FZ/3"), d(3, 3), "50.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00", "300.00");
    offered(2, 7, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00", "120.00");
    offered(3, 7, 1, QStringLiteral("FZ/3"), d(3, 3), "50.00", "0");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    ASSERT_TRUE(save());
    EXPECT_EQ(saved_, number(1));
    EXPECT_EQ(transfers(), QStringList{number(1) + QStringLiteral("|7|420.00|0.00|420.00||0||0")});
    EXPECT_EQ(ties(), (QStringList{number(1) + QStringLiteral("|1|FZ/1|300.00|0.00"),
                                   number(1) + QStringLiteral("|1|FZ/2|120.00|0.00")}));
    // FZ/1 appears twice because both of its settlement rows get the number, including the one of
    // 0.00. FZ/2 is marked although just a part of it is paid.
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("FZ/1|") + number(1), QStringLiteral("FZ/1|") + number(1),
                                    QStringLiteral("FZ/2|") + number(1), QStringLiteral("FZ/3|")}));
    EXPECT_EQ(rows(QStringLiteral("select DATA, DATATRAN, OPERATOR, RO_PRZELEWU, TYP_TRAN from PRZELEWY")),
              QStringList{QStringLiteral("10.03|12.03|SYSDBA|1|110")});
}

// Each transfer takes the amounts of its own invoice, so the net is 123.00 - 23.00 = 100.00, and
// it names that invoice in NR_FAKTURY.
TEST_F(TransferSaveTest, SplitPaymentWithoutOneTransferMakesOneTransferPerInvoice) {
    for (int i = 1; i <= 3; ++i) {
        settlement(7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "123.00");
        offered(i, 7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "123.00", "123.00", "23.00");
    }
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    ASSERT_TRUE(save(true, 0));
    // The number drawn first goes unused: the counter moved four times.
    EXPECT_EQ(counter(), 4);
    // After several transfers saved_ holds the last number, not a list of them.
    EXPECT_EQ(saved_, number(4));
    EXPECT_EQ(transfers(), (QStringList{number(2) + QStringLiteral("|7|123.00|23.00|100.00|FZ/1|0||1"),
                                        number(3) + QStringLiteral("|7|123.00|23.00|100.00|FZ/2|0||1"),
                                        number(4) + QStringLiteral("|7|123.00|23.00|100.00|FZ/3|0||1")}));
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("FZ/1|") + number(2), QStringLiteral("FZ/2|") + number(3),
                                    QStringLiteral("FZ/3|") + number(4)}));

    // "Jeden przelew" puts them all on one split transfer.
    exec(QStringLiteral("DELETE FROM PRZELEWY"));
    // Transfers and ties are removed but the counter is not, so the next save draws number 5. The
    // offered rows are still there for loadChoice, and the transfer record issued above is saved
    // again.
    exec(QStringLiteral("DELETE FROM FADOPRZEL"));
    loadChoice();
    ASSERT_TRUE(save(true, 1));
    // Three times 123.00 and 23.00 give 369.00 and 69.00, leaving 300.00 net. NR_FAKTURY stays
    // empty because the transfer covers several invoices.
    EXPECT_EQ(transfers(), QStringList{number(5) + QStringLiteral("|7|369.00|69.00|300.00||0||1")});
}

TEST_F(TransferSaveTest, OffsetSalesInvoiceLowersTheTransfer) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "500.00");
    settlement(7, 2, QStringLiteral("FS/9"), d(3, 2), "100.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "500.00", "500.00", "93.50");
    offered(2, 7, 2, QStringLiteral("FS/9"), d(3, 2), "100.00", "100.00", "18.70");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    ASSERT_TRUE(save());
    EXPECT_EQ(transfers(), QStringList{number(1) + QStringLiteral("|7|400.00|74.80|325.20||0||0")});
    // The offset's tie keeps a positive amount and has zero VAT, although 18.70 was chosen for it.
    // It sorts first because the ties of one transfer are ordered by invoice number.
    EXPECT_EQ(ties(), (QStringList{number(1) + QStringLiteral("|2|FS/9|100.00|0.00"),
                                   number(1) + QStringLiteral("|1|FZ/1|500.00|93.50")}));
    EXPECT_EQ(marks(),
              (QStringList{QStringLiteral("FS/9|") + number(1), QStringLiteral("FZ/1|") + number(1)}));
}

TEST_F(TransferSaveTest, TransferWithoutInvoicesKeepsTheTypedAmount) {
    struct Case {
        const char* name;
        bool approvalNotRequired;
        const char* vatAmount;
        QString invoiceText;
        QString expected;
    };
    // The first case keeps the typed invoice text, since none is passed to the save. In the second
    // the passed text replaces it and the passed VAT lowers the net: 250.00 - 46.75 = 203.25. ZATW
    // becomes "T" when approval is not required, and BLOK is 9 here where transfers with invoices
    // have 0.
    const Case cases[] = {
        {"approval required", false, "0", QString(), QStringLiteral("|7|250.00|0.00|250.00|F/TYPED|9||0")},
        {"approval not required, VAT given", true, "46.75", QStringLiteral("FV 1, FV 2"),
         QStringLiteral("|7|250.00|46.75|203.25|FV 1, FV 2|9|T|0")},
    };
    // Counts across the cases, because deleting the transfers does not reset the counter: the
    // second case gets number 2.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM PRZELEWY"));
        globalFlag(QStringLiteral("BEZ_ZATW_PRZEL"), c.approvalNotRequired);
        // A closed set tells the save that there are no invoices to pay.
        przelewy().xTblFaktury().close();
        issue(7, d(3, 10), d(3, 12),
              {{QStringLiteral("KWOTA"), amount("250.00")},
               {QStringLiteral("KWOTA_VAT"), amount("0")},
               {QStringLiteral("NETTO"), amount("250.00")},
               {QStringLiteral("NR_FAKTURY"), QStringLiteral("F/TYPED")}});
        ASSERT_TRUE(save(false, 0, c.vatAmount, c.invoiceText));
        EXPECT_EQ(transfers(), QStringList{number(++n) + c.expected});
    }
}

TEST_F(TransferSaveTest, FailureAtTheSecondInvoiceLeavesNothingOfTheSave) {
    // The division by zero raises an error when the transfer for FZ/2 is inserted. With one
    // transfer per invoice in key order, the one for FZ/1 has been written by then, so the test
    // shows that earlier work of the same save is undone as well.
    exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE FOR PRZELEWY BEFORE INSERT AS "
                        "BEGIN IF (NEW.NR_FAKTURY = 'FZ/2') THEN NEW.KWOTA = 1 / 0; END"));
    for (int i = 1; i <= 3; ++i) {
        settlement(7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "123.00");
        offered(i, 7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "123.00", "123.00", "23.00");
    }
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    EXPECT_FALSE(save(true, 0));
    EXPECT_TRUE(saved_.isEmpty());
    EXPECT_TRUE(transfers().isEmpty());
    EXPECT_TRUE(ties().isEmpty());
    EXPECT_EQ(marks(),
              (QStringList{QStringLiteral("FZ/1|"), QStringLiteral("FZ/2|"), QStringLiteral("FZ/3|")}));
    // The counter row created during the save is gone too, so the numbers drawn are free again.
    EXPECT_EQ(counter(), 0);
    // The user is told once, not once per invoice.
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(TransferSaveTest, CounterThatCannotBeDrawnStopsTheSave) {
    // Fires on insert and on update, so the draw fails whether the counter row has to be created
    // or moved on.
    exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE FOR LICZNIKDOK BEFORE INSERT OR UPDATE AS "
                        "BEGIN IF (NEW.NAZWA STARTING WITH 'PEW') THEN NEW.LICZNIK = 1 / 0; END"));
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00", "300.00");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    EXPECT_FALSE(save());
    EXPECT_TRUE(saved_.isEmpty());
    EXPECT_TRUE(transfers().isEmpty());
    EXPECT_TRUE(ties().isEmpty());
    EXPECT_EQ(marks(), QStringList{QStringLiteral("FZ/1|")});
    EXPECT_EQ(ui().messages().size(), 1);
    // The log entry is there after the failed save, although nothing of the transfer itself
    // remains.
    EXPECT_EQ(
        rows(QStringLiteral("select OPERACJA, OPIS from COROBIL where PROGRAM='FK' and OPERACJA='Przelew'")),
        QStringList{QStringLiteral("Przelew|dok0")});
}

TEST_F(TransferSaveTest, InactiveContractorAcceptedIsLoggedPerInvoice) {
    settlement(7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00");
    settlement(7, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "300.00", "300.00");
    offered(2, 7, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00", "200.00");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    // Set just before the save, which reads it to decide whether to write to LOG_NAKT.
    przelewy().InactiveContractorAccepted = true;
    ASSERT_TRUE(save());
    // One transfer pays both invoices, so the two log rows share number 1 and differ in the
    // invoice and its date.
    EXPECT_EQ(rows(QStringLiteral("select TABELA, OPIS, KOD, REJ, NPRZEL, NUMFAK, DATA_FAKTURY from LOG_NAKT "
                                  "order by NUMFAK")),
              (QStringList{QStringLiteral("PRZELEWY|Przelew dla kontrahenta nieaktywnego|7|1|") + number(1) +
                               QStringLiteral("|FZ/1|01.03"),
                           QStringLiteral("PRZELEWY|Przelew dla kontrahenta nieaktywnego|7|1|") + number(1) +
                               QStringLiteral("|FZ/2|02.03")}));
}

// No statement of a transfer's save, nor a procedure body or trigger it
// reaches, reads the settlements or the transfers from end to end (the
// server's plans over a history of invoices; tests/support/Plans.h).
TEST_F(TransferSaveTest, ASaveScansNoHistory) {
    // The first save pays one of eight settlements and leaves a transfer behind, so the traced
    // save below runs against tables that already hold rows.
    for (int i = 1; i <= 8; ++i)
        settlement(7, 1, QStringLiteral("FZ/%1").arg(i), d(3, i), "100.00");
    offered(1, 7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "100.00");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    ASSERT_TRUE(save());

    offered(2, 7, 1, QStringLiteral("FZ/2"), d(3, 2), "100.00", "100.00");
    offered(3, 7, 1, QStringLiteral("FZ/3"), d(3, 3), "100.00", "60.00");
    loadChoice();
    issue(7, d(3, 10), d(3, 12));
    QStringList statements;
    fb::Database& db = dm().IBDatabaseZORV();
    // Collects each distinct statement text prepared on this database and ignores other databases.
    // The callback holds references to local variables, so it must be removed before they go out
    // of scope.
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &db && !statements.contains(sql)) statements << sql;
    });
    // The result is kept and checked after the trace is removed, because a failing ASSERT would
    // leave the test with the callback still installed.
    const bool saved = save();
    fb::setPrepareTrace({});
    ASSERT_TRUE(saved) << ui().messages().join(u'\n').toStdString();
    // Proves that the trace caught the save. With an empty list the scan check below would pass
    // without having looked at anything.
    EXPECT_FALSE(statements.filter(QStringLiteral("INTO PRZELEWY"), Qt::CaseInsensitive).isEmpty());

    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db, tr, statements, &visited);
        // Guards the next check in the same way: finding no scans means something only if plans
        // were visited.
        EXPECT_FALSE(visited.isEmpty());
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

} // namespace
} // namespace testsupport
