// Invoices offered for transfers: what counts as paid, which invoices are
// left out, and that every login keeps its own work rows.

#include "core/params/InstallationProfile.h"
#include "server/accounting/TransferProcedures.h"
#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {
namespace {

// Each test seeds invoices with item() and, where needed, transfer(), runs one of the two
// procedures through propose() or forContractor(), and reads the result back with offered(). The
// work rows are kept per login in the KOMPUTER column, so the login passed to the procedure must
// be the one passed to offered().
class TransferProposalTest : public TransfersTest {
protected:
    // The login's offered invoices as "KOD NUMFAK ZAPLATA DOZAPLATY".
    QStringList offered(int login) {
        // The query has no ORDER BY. The expected lists in the tests are written in text order of
        // the formatted rows, not in order of entry or date.
        return rows(
            QStringLiteral("SELECT KOD, NUMFAK, ZAPLATA, DOZAPLATY FROM TEMP_FAPRZEL1 WHERE KOMPUTER = :K"),
            [](const fb::Query& q) {
                // The three texts go into one arg() call, which fills %2 to %4 in a single pass,
                // so a percent sign inside an invoice number is not taken for a marker.
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(q.field("KOD").toInt())
                    .arg(q.field("NUMFAK").toString(), money(q.field("ZAPLATA")),
                         money(q.field("DOZAPLATY")));
            },
            {{QStringLiteral("K"), login}});
    }
    // The range is the whole fixture year, 1 January to 31 December, so the March dates seeded
    // here fall inside it whichever date the method goes by. The methods used are 0 and 1 for the
    // due date, 2 for approval and 3 for the invoice date.
    void propose(int login, int method = 0) {
        call(QStringLiteral("EXECUTE PROCEDURE P_FAPRZELPROP(:K, :M, :D1, :D2)"),
             {{QStringLiteral("K"), login},
              {QStringLiteral("M"), method},
              {QStringLiteral("D1"), d(1, 1)},
              {QStringLiteral("D2"), d(12, 31)}});
    }
    // Zero for side or paymentKind means no filter on it. The login comes first here but third in
    // the procedure call; the values are bound by name, so only the order of the SQL markers
    // matters.
    void forContractor(int login, int kod, int side, int paymentKind = 0) {
        call(QStringLiteral("EXECUTE PROCEDURE P_FAPRZEL1KOD(:KOD, :ROBR, :K, :SZ)"),
             {{QStringLiteral("KOD"), kod},
              {QStringLiteral("ROBR"), side},
              {QStringLiteral("K"), login},
              {QStringLiteral("SZ"), paymentKind}});
    }
    // Side 1, the date 1 March and transfer P1 are fixed, so the row belongs only to an invoice
    // seeded with the same side, number and date.
    void transfer(int kod, const QString& numfak, const char* amount, int realised) {
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), "P1"},
                                             {QStringLiteral("KOD"), kod},
                                             {QStringLiteral("ROBR"), 1},
                                             {QStringLiteral("NUMFAK"), numfak},
                                             {QStringLiteral("DATA_FAKTURY"), d(3, 1)},
                                             {QStringLiteral("KWOTA"), dec(amount)},
                                             {QStringLiteral("ZREAL"), realised}});
    }
};

TEST_F(TransferProposalTest, TransfersNotYetCarriedOutCountAsPaid) {
    struct Case {
        const char* name;
        const char* onTransfer;
        int realised;
        QStringList expected;
    };
    // With 400.00 waiting on a transfer, ZAPLATA shows 400.00 although no payment was entered, and
    // 1000.00 - 400.00 = 600.00 remains. With 1000.00 waiting nothing remains, and the invoice is
    // not offered at all.
    const Case cases[] = {
        {"unrealised transfer of 400", "400.00", 0, {"7 FZ/1 400.00 600.00"}},
        {"realised transfer is not added", "400.00", 1, {"7 FZ/1 0.00 1000.00"}},
        {"unrealised transfer of the whole invoice", "1000.00", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same invoice number, so the settlement and transfer rows of the
        // previous case must go first or their amounts would add up.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("DELETE FROM FADOPRZEL"));
        item(7, 1, QStringLiteral("FZ/1"), d(3, 1), "1000.00", "0",
             {{QStringLiteral("NPRZEL"), "P1"}, {QStringLiteral("TERM_ZAPL"), d(3, 15)}});
        transfer(7, QStringLiteral("FZ/1"), c.onTransfer, c.realised);
        // The work rows are not deleted between cases. The last case expects an empty list, so it
        // also shows that a new proposal drops what the login was offered before.
        propose(1);
        EXPECT_EQ(offered(1), c.expected);
    }
}

TEST_F(TransferProposalTest, ByApprovalOrInvoiceDateATransferCountsOnlyWhileNothingIsPaid) {
    // 1 000.00 of which 400.00 is paid and 600.00 is on a transfer not carried out yet.
    struct Case {
        const char* name;
        int method;
        bool excludeOnTransfer;
        QStringList expected;
    };
    // By due date the transfer counts beside the payment: 1000.00 - 400.00 - 600.00 = 0.00, so
    // nothing is offered. By approval or invoice date the payment of 400.00 keeps the transfer out
    // of the sum and 600.00 is still offered, unless the option leaves out invoices on transfers.
    const Case cases[] = {
        {"due date", 0, false, {}},
        {"due date range", 1, false, {}},
        {"approved", 2, false, {"7 FZ/1 400.00 600.00"}},
        {"issued", 3, false, {"7 FZ/1 400.00 600.00"}},
        {"approved, invoices on transfers left out", 2, true, {}},
        {"issued, invoices on transfers left out", 3, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option has to be set before P_FAPRZELPROP() is called for the new text, so that the
        // procedure recreated for this case is built under the case's own setting.
        core::setProfileOption(QStringLiteral("ExcludesInvoicesOnTransfers"), c.excludeOnTransfer);
        recreate(server::transfers::P_FAPRZELPROP());
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("DELETE FROM FADOPRZEL"));
        // The invoice carries a due date, an approval and an approval date together, so it
        // qualifies under all four methods and the results differ only in how the transfer is
        // treated.
        const Columns dates{{QStringLiteral("NPRZEL"), "P1"},
                            {QStringLiteral("TERM_ZAPL"), d(3, 15)},
                            {QStringLiteral("DO_PRZEL"), "T"},
                            {QStringLiteral("D_PRZEL"), d(3, 2)}};
        item(7, 1, QStringLiteral("FZ/1"), d(3, 1), "1000.00", "0", dates);
        item(7, 1, QStringLiteral("FZ/1"), d(3, 1), "0", "400.00", dates);
        transfer(7, QStringLiteral("FZ/1"), "600.00", 0);
        propose(1, c.method);
        EXPECT_EQ(offered(1), c.expected);
    }
    core::clearProfileOverrides();
}

TEST_F(TransferProposalTest, EveryLoginKeepsItsOwnRows) {
    item(7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "0", {{QStringLiteral("TERM_ZAPL"), d(3, 15)}});
    item(8, 1, QStringLiteral("FZ/2"), d(3, 2), "200.00", "0", {{QStringLiteral("TERM_ZAPL"), d(3, 16)}});
    propose(2);
    // A row of login 2 in the second work table, which must survive the calls made afterwards for
    // logins 3 and 1.
    insert(QStringLiteral("TEMP_FAPRZEL3"), {{QStringLiteral("KOMPUTER"), 2}, {QStringLiteral("KOD"), 8}});
    forContractor(3, 8, 0);
    propose(1);
    // The proposal has just given login 1 both invoices. This call replaces them with those of
    // contractor 7 alone, while the rows of logins 2 and 3 stay as they were.
    forContractor(1, 7, 0);
    EXPECT_EQ(offered(1), QStringList{"7 FZ/1 0.00 100.00"});
    EXPECT_EQ(offered(2), (QStringList{"7 FZ/1 0.00 100.00", "8 FZ/2 0.00 200.00"}));
    EXPECT_EQ(offered(3), QStringList{"8 FZ/2 0.00 200.00"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_FAPRZEL3 WHERE KOMPUTER = 2")).toInt(), 1);
}

TEST_F(TransferProposalTest, ContractorInvoicesFollowApprovalSideAndPaymentForm) {
    // With this setting on, the plain purchase invoice without DO_PRZEL is left out. The
    // prepayment, which has FANO filled, and the two sales invoices are offered without approval.
    fkSetting(QStringLiteral("ZATWFADOPLACENIA"), 1);
    // FZAPL translates the payment form of an invoice into the kind the procedure filters by: form
    // 1 is kind 1 and form 3 is kind 2. Asking for kind 2 therefore finds SALE-TRANSFER, not
    // SALE-CASH.
    insert(QStringLiteral("FZAPL"), {{QStringLiteral("JAKPLACI"), 1}, {QStringLiteral("SZ"), 1}});
    insert(QStringLiteral("FZAPL"), {{QStringLiteral("JAKPLACI"), 3}, {QStringLiteral("SZ"), 2}});
    item(7, 1, QStringLiteral("NOT-APPROVED"), d(3, 1), "100.00", "0");
    item(7, 1, QStringLiteral("APPROVED"), d(3, 2), "120.00", "0", {{QStringLiteral("DO_PRZEL"), "T"}});
    item(7, 1, QStringLiteral("PREPAYMENT"), d(3, 3), "50.00", "0", {{QStringLiteral("FANO"), 5}});
    item(7, 3, QStringLiteral("NOTE"), d(3, 4), "100.00", "0", {{QStringLiteral("DO_PRZEL"), "T"}});
    // On side 3 the amount to pay runs the other way: 150.00 against 100.00 leaves 50.00. The
    // approval stands only on the first of the two rows, and that is enough.
    item(7, 3, QStringLiteral("NOTE"), d(3, 4), "0", "150.00");
    item(7, 2, QStringLiteral("SALE-CASH"), d(3, 5), "80.00", "0",
         {{QStringLiteral("JAKPLACI"), 1}, {QStringLiteral("REJ"), 4}});
    item(7, 2, QStringLiteral("SALE-TRANSFER"), d(3, 6), "90.00", "0",
         {{QStringLiteral("JAKPLACI"), 3}, {QStringLiteral("REJ"), 4}});
    forContractor(1, 7, 0);
    EXPECT_EQ(offered(1),
              (QStringList{"7 APPROVED 0.00 120.00", "7 NOTE 150.00 50.00", "7 PREPAYMENT 0.00 50.00",
                           "7 SALE-CASH 0.00 80.00", "7 SALE-TRANSFER 0.00 90.00"}));
    // One side read as the all-sides call reads it: contractor and register
    // are written, and the payment form filters.
    forContractor(1, 7, 2, 2);
    EXPECT_EQ(offered(1), QStringList{"7 SALE-TRANSFER 0.00 90.00"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT REJ FROM TEMP_FAPRZEL1 WHERE KOMPUTER = 1")).toInt(), 4);
}

TEST_F(TransferProposalTest, PayeesWithApprovedInvoicesNotYetOnATransfer) {
    // Both payees have an account and an invoice approved on 2 March, inside the range asked for.
    // They differ in NPRZEL: the invoice of contractor 8 already names transfer P1, so only
    // contractor 7 is listed.
    for (int kod : {7, 8}) {
        insert(QStringLiteral("BENEF"),
               {{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), QStringLiteral("PL%1").arg(kod)}});
        item(kod, 1, QStringLiteral("FZ/%1").arg(kod), d(3, 1), "100.00", "0",
             {{QStringLiteral("DO_PRZEL"), "T"},
              {QStringLiteral("D_PRZEL"), d(3, 2)},
              {QStringLiteral("NPRZEL"), kod == 8 ? "P1" : ""}});
    }
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KOD, KONTO FROM P_BENEFFAKTURY(:D1, :D2)"),
             [](const fb::Query& q) {
                 return QStringLiteral("%1 %2").arg(q.field("KOD").toInt()).arg(q.field("KONTO").toString());
             },
             {{QStringLiteral("D1"), d(3, 1)}, {QStringLiteral("D2"), d(3, 31)}}),
        QStringList{"7 PL7"});
}

} // namespace
} // namespace testsupport
