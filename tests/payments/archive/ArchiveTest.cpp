// The invoice archive: which invoices a run moves (whole, by period, payment
// date, paid state, contractors and registers), that a failed run moves
// nothing, and the return of an administrator.

#include "core/globals/Globals.h"
#include "payments/archive/InvoiceArchive.h"
#include "tests/payments/PaymentsFixture.h"

namespace paymentstest {
namespace {

using payments::archive::ArchiveChoice;

// Writes invoices as settlement rows, runs the archive on them and reads back which numbers now
// carry WSK_ARCH 9, the mark of an archived row. The tests thus judge a run mainly by what it left
// in the database.
class Archive : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        // The number that ends each name equals the contractor's code; the case that selects by
        // name relies on this.
        for (int k : {1, 2, 3, 4, 5})
            contractor(k, QStringLiteral("Kontrahent %1").arg(k));
    }
    // The period of the template's February, paid up to its end.
    ArchiveChoice february() {
        // Side 1 stands for sales, the rows with ROBR 2. The other fields keep their defaults, so
        // a case sets just what it is about.
        ArchiveChoice c;
        c.side = 1;
        c.from = d(2, 1);
        c.to = d(2, 28);
        c.paidUpTo = d(2, 28);
        return c;
    }

public:
    // The rows of the table's cases are written through these.
    using PaymentsTest::item;
    using SettlementsTest::d;
    qint64 sale(int kod, const QString& numfak, const QDate& date, const char* value, const char* paid,
                Columns extra = {}) {
        // ROBR 2 also makes item default the register to 2, which the register case counts on.
        return item(kod, 2, numfak, date, value, paid, extra);
    }

protected:
    // The invoice numbers archived, sorted.
    QStringList archived() {
        // DISTINCT because an invoice may have many rows but should appear once.
        return rows(QStringLiteral("SELECT DISTINCT NUMFAK FROM ZAPLATY WHERE WSK_ARCH=9"),
                    [](const fb::Query& q) { return q.field(0).toString().trimmed(); });
    }
    QStringList run(const ArchiveChoice& c, bool withDifference = true) {
        // The return value is dropped on purpose of comparison by content: what counts here is the
        // set of archived invoices, including those of earlier runs if the rows were not deleted.
        payments::archive::RunArchive(c, withDifference);
        return archived();
    }
};

TEST_F(Archive, WhichInvoicesARunMoves) {
    // Each case writes its rows, adjusts the February choice and names the invoices expected in
    // the archive. The lambdas work through a plain Archive&, through which a derived test may not
    // reach protected members, so the helpers they use are public in Archive.
    struct Case {
        const char* name;
        std::function<void(Archive&)> rows;
        std::function<void(ArchiveChoice&)> choose;
        bool withDifference;
        QStringList archived;
    };
    const std::vector<Case> cases = {
        {"paid twice, once after the payment date: stays current with both rows",
         [](Archive& t) {
             // Payments count up to 28 February. FV/1 has only 60.00 of its 100.00 by then, as the
             // other 40.00 came on 2 March, so it stays; FV/2 reached 60.00 + 40.00 = 100.00 on 27
             // February and moves.
             t.sale(1, QStringLiteral("FV/1"), t.d(2, 5), "100.00", "60.00", {{"DATA_ZAPL", t.d(2, 20)}});
             t.sale(1, QStringLiteral("FV/1"), t.d(2, 5), "0", "40.00", {{"DATA_ZAPL", t.d(3, 2)}});
             t.sale(1, QStringLiteral("FV/2"), t.d(2, 5), "100.00", "60.00", {{"DATA_ZAPL", t.d(2, 20)}});
             t.sale(1, QStringLiteral("FV/2"), t.d(2, 5), "0", "40.00", {{"DATA_ZAPL", t.d(2, 27)}});
         },
         [](ArchiveChoice&) {},
         true,
         {QStringLiteral("FV/2")}},
        {"a cent of exchange difference pays it",
         [](Archive& t) {
             // 99.99 paid plus 0.01 of exchange difference makes 100.00, the full value.
             t.sale(1, QStringLiteral("FV/W"), t.d(2, 5), "100.00", "99.99", {{"ROZNICA_KURS", dec("0.01")}});
         },
         [](ArchiveChoice&) {},
         true,
         {QStringLiteral("FV/W")}},
        {"without currencies the difference does not count",
         [](Archive& t) {
             // The same row with the difference ignored: 99.99 is short of 100.00, so the invoice
             // stays.
             t.sale(1, QStringLiteral("FV/W"), t.d(2, 5), "100.00", "99.99", {{"ROZNICA_KURS", dec("0.01")}});
         },
         [](ArchiveChoice&) {},
         false,
         {}},
        {"all invoices take the unpaid too",
         [](Archive& t) { t.sale(1, QStringLiteral("FV/N"), t.d(2, 5), "100.00", "0"); },
         [](ArchiveChoice& c) { c.paidOnly = false; },
         true,
         {QStringLiteral("FV/N")}},
        {"the period's last day is in, the next day is not",
         [](Archive& t) {
             // Both ends of the period are included. These rows keep the zero date as payment
             // date, which lies before the payment limit, so they count as paid in time.
             t.sale(1, QStringLiteral("FV/L"), t.d(2, 28), "10.00", "10.00");
             t.sale(1, QStringLiteral("FV/P"), t.d(3, 1), "10.00", "10.00");
             t.sale(1, QStringLiteral("FV/F"), t.d(2, 1), "10.00", "10.00");
         },
         [](ArchiveChoice&) {},
         true,
         {QStringLiteral("FV/F"), QStringLiteral("FV/L")}},
        {"purchases are left when sales are archived",
         [](Archive& t) {
             t.item(1, 1, QStringLiteral("Z/1"), t.d(2, 5), "10.00", "10.00");
             t.sale(1, QStringLiteral("FV/S"), t.d(2, 5), "10.00", "10.00");
         },
         [](ArchiveChoice&) {},
         true,
         {QStringLiteral("FV/S")}},
        {"contractors and registers together",
         [](Archive& t) {
             // An invoice must meet both conditions: FV/K1R3 fails on its register and FV/K2R2 on
             // its contractor.
             t.sale(1, QStringLiteral("FV/K1R2"), t.d(2, 5), "10.00", "10.00");
             t.sale(1, QStringLiteral("FV/K1R3"), t.d(2, 5), "10.00", "10.00", {{"REJ", 3}});
             t.sale(2, QStringLiteral("FV/K2R2"), t.d(2, 5), "10.00", "10.00");
             t.sale(3, QStringLiteral("FV/K3R2"), t.d(2, 5), "10.00", "10.00");
         },
         [](ArchiveChoice& c) {
             c.contractors = 2;
             c.codes = {1, 3};
             c.chosenRegisters = true;
             c.registers = {2};
         },
         true,
         {QStringLiteral("FV/K1R2"), QStringLiteral("FV/K3R2")}},
        {"a code range",
         [](Archive& t) {
             // One invoice for each of the codes 1 to 4; the range 2 to 3 takes in both of its
             // ends.
             for (int k : {1, 2, 3, 4})
                 t.sale(k, QStringLiteral("FV/%1").arg(k), t.d(2, 5), "10.00", "10.00");
         },
         [](ArchiveChoice& c) {
             c.contractors = 1;
             c.codeFrom = 2;
             c.codeTo = 3;
         },
         true,
         {QStringLiteral("FV/2"), QStringLiteral("FV/3")}},
        {"the operator's condition",
         [](Archive& t) {
             // The pattern '%4' matches only the name "Kontrahent 4", so of the two invoices just
             // the one of code 4 moves.
             t.sale(1, QStringLiteral("FV/A"), t.d(2, 5), "10.00", "10.00");
             t.sale(4, QStringLiteral("FV/B"), t.d(2, 5), "10.00", "10.00");
         },
         [](ArchiveChoice& c) {
             c.contractors = 3;
             c.condition = QStringLiteral("kod in (select kod from kartod where nazwa like '%4')");
         },
         true,
         {QStringLiteral("FV/B")}},
    };
    for (const Case& k : cases) {
        // The cases share one database, so earlier rows must go or archived() would report them
        // again. The change log is not emptied, which is what allows the count after the loop.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        k.rows(*this);
        ArchiveChoice c = february();
        k.choose(c);
        ui().clear();
        EXPECT_EQ(run(c, k.withDifference), k.archived) << k.name;
        // The closing message is expected even from the case that moves nothing.
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Faktury przeniesione do archiwum")}) << k.name;
    }
    // One log entry per run, again including the run that found nothing to move.
    EXPECT_EQ(logged(QStringLiteral("PRZEN.FAKTUR DO ARCH")).size(), int(cases.size()));
}

TEST_F(Archive, AnInvoiceOfManyRowsIsArchivedWhole) {
    // The first row carries the whole value of 130.00 and each of the 130 rows pays 1.00, so the
    // invoice is paid only if all of its rows are added up.
    for (int i = 0; i < 130; ++i)
        sale(1, QStringLiteral("FV/DUZA"), d(2, 5), i == 0 ? "130.00" : "0", "1.00");
    EXPECT_EQ(run(february()), QStringList{QStringLiteral("FV/DUZA")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE WSK_ARCH=0")), 0);
}

TEST_F(Archive, AFailedRunMovesNothing) {
    for (int k : {1, 2, 3, 5})
        sale(k, QStringLiteral("FV/%1").arg(k), d(2, 5), "10.00", "10.00");
    // A read that fails after the first rows were read: division by zero at code 5.
    ArchiveChoice c = february();
    c.contractors = 3;
    // For codes 1, 2 and 3 the integer division gives 0, which differs from 7, so those rows pass
    // before code 5 divides by zero.
    c.condition = QStringLiteral("1/(kod-5)<>7");
    ui().clear();
    EXPECT_TRUE(run(c).isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Bład składni SQL")});
    EXPECT_TRUE(logged(QStringLiteral("PRZEN.FAKTUR DO ARCH")).isEmpty());
    // The failed condition still reaches the change log, in brackets, though no entry for a
    // completed transfer is made.
    EXPECT_TRUE(allLogged().contains(QStringLiteral("(1/(kod-5)<>7)")));

    // A failure while writing (thrown by the progress step) rolls every row back.
    ui().clear();
    int written = 0;
    // The progress step throws on its third call, when the run is already under way. RunArchive
    // turns the exception into a false result instead of letting it out.
    EXPECT_FALSE(payments::archive::RunArchive(february(), true, [&written](int) {
        if (++written == 3) throw std::runtime_error("przerwano");
    }));
    EXPECT_TRUE(archived().isEmpty());
    EXPECT_FALSE(ui().messages().contains(QStringLiteral("Faktury przeniesione do archiwum")));
    EXPECT_TRUE(logged(QStringLiteral("PRZEN.FAKTUR DO ARCH")).isEmpty());

    // A list confirmed with nothing marked stops with a message.
    ui().clear();
    // Starts again from a fresh choice, because c still holds the failing condition.
    c = february();
    c.contractors = 2;
    EXPECT_TRUE(run(c).isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano kontrahentów")});
}

TEST_F(Archive, OnlyAnAdministratorBringsInvoicesBack) {
    // All three rows start out archived. With side 1 and the code range 1 to 1, only FV/1
    // qualifies: FV/2 belongs to code 2, and Z/1 is a purchase of the same contractor.
    const qint64 a = sale(1, QStringLiteral("FV/1"), d(2, 5), "10.00", "10.00", {{"WSK_ARCH", 9}});
    const qint64 b = sale(2, QStringLiteral("FV/2"), d(2, 6), "10.00", "10.00", {{"WSK_ARCH", 9}});
    const qint64 p = item(1, 1, QStringLiteral("Z/1"), d(2, 5), "10.00", "10.00", {{"WSK_ARCH", 9}});
    ArchiveChoice c = february();
    c.contractors = 1;
    c.codeFrom = 1;
    c.codeTo = 1;
    core::g().IsAdministrator = false;
    ui().clear();
    EXPECT_FALSE(payments::archive::ReturnFromArchive(c, d(2, 1), d(2, 28)));
    EXPECT_EQ(column(a, "WSK_ARCH"), QStringLiteral("9"));
    // The choice and dates are the same as in the refused call, so the administrator flag alone
    // makes the difference.
    core::g().IsAdministrator = true;
    ui().clear();
    EXPECT_TRUE(payments::archive::ReturnFromArchive(c, d(2, 1), d(2, 28)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec obliczeń")});
    EXPECT_EQ(column(a, "WSK_ARCH"), QStringLiteral("0"));
    EXPECT_EQ(column(b, "WSK_ARCH"), QStringLiteral("9"));
    EXPECT_EQ(column(p, "WSK_ARCH"), QStringLiteral("9"));
}

} // namespace
} // namespace paymentstest
