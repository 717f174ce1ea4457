// Bulk confirmations of receivables: which contractors get a page and with
// which items, the registers, groups, chosen contractors and payment forms,
// and the page per contractor.
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "receivables/confirmations/BulkConfirmations.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using namespace receivables::confirmations;

// Each test writes receivable rows through the base fixture, narrows the default request by one or
// two fields, and compares the output of run() as a list of strings, so the order of the items is
// checked together with their contents. Rows written without a kod belong to contractor 12, as the
// expected strings show.
class BulkConfirmations : public PaymentsTest {
protected:
    BulkRequest request() const {
        BulkRequest r;
        r.date = d(6, 30);
        return r;
    }
    // KOD|NUMFAK|NR_DOWODU|DATA|SALDO of each item.
    QStringList run(const BulkRequest& r) {
        // An item dated in the fixture's year shows day and month, another one just its year, so
        // the blank line comes out with 1899. The code is filled in first; the four texts then go
        // in through one arg() call, which replaces them in a single pass, so a percent sign in
        // one text cannot be taken for a place marker.
        QStringList out;
        for (const ConfirmationItem& i : RunBulkConfirmations(dm().IBDatabaseZORV(), r))
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(i.kod)
                       .arg(i.numfak, i.nrDowodu,
                            i.data.year() == year() ? i.data.toString(QStringLiteral("dd.MM"))
                                                    : QString::number(i.data.year()),
                            i.saldo.toString());
        return out;
    }
    // Must follow the row() calls, since it updates rows that already exist. It touches each row
    // with this invoice number, payments included.
    void setRegister(const QString& numfak, int rej) {
        exec(QStringLiteral("UPDATE ZAPLATY SET REJ=%1 WHERE NUMFAK='%2'").arg(rej).arg(numfak));
    }
    // Stores the codes under the current user's id, the way a choice of contractors is handed
    // over. The commit is needed because the bulk run gets just the database and reads in another
    // transaction, which cannot see uncommitted rows.
    void choose(const QList<int>& codes) {
        fb::Database& db = dm().IBDatabaseZORV();
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO TEMP_KOD (MAGAZYN, KLUCZ, KOD) VALUES ('X', :K, :KOD)"));
        for (int kod : codes) {
            q.setParam(QStringLiteral("K"), core::g().UserId);
            q.setParam(QStringLiteral("KOD"), kod);
            q.execute();
        }
        tr.commit();
    }
};

// Contractors 12 to 15 each stand for one case: open items, all paid this year, all paid but
// invoiced last year, and items that cancel out.
TEST_F(BulkConfirmations, SettledContractorsGetAPageOnlyForInvoicesOfTheYear) {
    // Open: its items.
    row({.numfak = "FV/1", .invoiced = d(2, 10), .value = "1000"});
    // A payment is a row of its own that repeats the invoice's number and date, which is how the
    // two are netted: 1000 - 400 = 600.
    row({.numfak = "FV/1", .invoiced = d(2, 10), .paid = "400", .paidOn = d(3, 1)});
    row({.numfak = "FV/2", .invoiced = d(3, 10), .value = "50", .correctionOf = "ZAM/7"});
    // All invoices of the year paid: one blank line with a zero balance.
    contractor(13, QStringLiteral("Sklep Ala"));
    row({.kod = 13, .numfak = "FV/13", .invoiced = d(2, 1), .value = "100"});
    row({.kod = 13, .numfak = "FV/13", .invoiced = d(2, 1), .paid = "100", .paidOn = d(3, 1)});
    // Only older invoices, paid: no page.
    contractor(14, QStringLiteral("Bar Ola"));
    // Contractor 14 must stay out of the result altogether. The purchase added below is dated this
    // year, so it would bring in a page if purchases were counted.
    row({.kod = 14, .numfak = "FV/14", .invoiced = QDate(year() - 1, 11, 3), .value = "70"});
    row({.kod = 14,
         .numfak = "FV/14",
         .invoiced = QDate(year() - 1, 11, 3),
         .paid = "70",
         .paidOn = d(1, 5)});
    // Purchases are not asked for.
    row({.kod = 14, .robr = 1, .numfak = "FZ/14", .invoiced = d(2, 1), .value = "90"});
    // Items that net out to nothing with an invoice of the year: the blank line first, then the items.
    contractor(15, QStringLiteral("Kiosk Ela"));
    row({.kod = 15, .numfak = "FV/15", .invoiced = d(4, 1), .value = "30"});
    row({.kod = 15, .numfak = "KOR/15", .invoiced = d(4, 2), .value = "-30"});
    // XXXXX with the year 1899 is the blank line. Contractor 13 has nothing else, while 15 has it
    // followed by 30 and -30, which sum to zero although neither item is zero itself.
    EXPECT_EQ(run(request()),
              (QStringList{"12|FV/1||10.02|600.00", "12|FV/2|ZAM/7|10.03|50.00", "13|XXXXX||1899|0.00",
                           "15|XXXXX||1899|0.00", "15|FV/15||01.04|30.00", "15|KOR/15||02.04|-30.00"}));

    // A page per contractor, the blank line printed empty with a zero balance.
    const std::vector<ConfirmationItem> items = RunBulkConfirmations(dm().IBDatabaseZORV(), request());
    ConfirmationStyle s;
    s.bulk = true;
    s.layout = ConfirmationLayout::Portrait;
    ConfirmationReport report(items, ReadBulkHeadings(items, request().date), s);
    const std::vector<report::Page> pages = report::preparePages(report);
    // Six items make three pages, for contractors 12, 13 and 15; the blank line of 15 shares a
    // page with its two items. Stopping here on a wrong count protects the access to pages[1].
    ASSERT_EQ(pages.size(), 3u);
    const QStringList second = pages[1].texts();
    EXPECT_TRUE(second.contains(QStringLiteral("Sklep Ala")));
    EXPECT_TRUE(second.contains(QStringLiteral("KOD:13")));
    EXPECT_EQ(second.count(QStringLiteral("0.00")), 4); // both columns of both halves
    EXPECT_FALSE(second.contains(QStringLiteral("XXXXX")));
    // The texts are joined because contains() on a list matches whole entries, and 1899 could be
    // part of a longer date.
    EXPECT_FALSE(second.join(u'|').contains(QStringLiteral("1899")));
    EXPECT_EQ(second.count(QStringLiteral("SPECYFIKACJA SALDA NA DZIEŃ ") +
                           d(6, 30).toString(QStringLiteral("dd.MM.yyyy"))),
              2);
}

TEST_F(BulkConfirmations, RegistersWithRegisterZero) {
    row({.numfak = "FV/5", .invoiced = d(2, 10), .value = "5"});
    row({.numfak = "FV/0", .invoiced = d(2, 11), .value = "10"});
    row({.numfak = "FV/7", .invoiced = d(2, 12), .value = "7"});
    setRegister(QStringLiteral("FV/5"), 5);
    setRegister(QStringLiteral("FV/0"), 0);
    setRegister(QStringLiteral("FV/7"), 7);
    BulkRequest r = request();
    // An empty register list sets no condition, so all three invoices come back.
    EXPECT_EQ(run(r).size(), 3);
    r.registers = {5};
    EXPECT_EQ(run(r), QStringList{"12|FV/5||10.02|5.00"});
    // Zero in the list is a register like the others and does not mean "any": FV/7 still has to
    // stay out.
    r.registers = {5, 0};
    EXPECT_EQ(run(r), (QStringList{"12|FV/5||10.02|5.00", "12|FV/0||11.02|10.00"}));
}

TEST_F(BulkConfirmations, EveryChosenContractorIsPrinted) {
    // Far more codes than 1 400 characters of a list would hold.
    QList<int> codes;
    fb::Database& db = dm().IBDatabaseZORV();
    {
        // The inner block ends the queries and their transaction before the same connection is
        // used for the choice and the run.
        fb::Transaction tr(db);
        tr.start();
        fb::Query k(db, tr), z(db, tr);
        k.setSql(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR) VALUES (:KOD, :N, :N)"));
        z.setSql(QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NR_PACZKI, DATA_FAKTURY, WARTOSC, "
                                "ZAPLATA, ROZNICA_KURS) VALUES (:KOD, 2, 'FV', :KOD, :D, 10, 0, 0)"));
        // 300 codes of seven digits take 2100 characters even without separators, well over the
        // 1400 named above.
        for (int kod = 1000000; kod < 1000300; ++kod) {
            codes << kod;
            k.setParam(QStringLiteral("KOD"), kod);
            k.setParam(QStringLiteral("N"), QStringLiteral("K%1").arg(kod));
            k.execute();
            z.setParam(QStringLiteral("KOD"), kod);
            z.setParam(QStringLiteral("D"), d(2, 1));
            z.execute();
        }
        tr.commit();
    }
    // Contractor 12 has an open item but is not chosen, so a run that ignored the choice would
    // return 301 items.
    row({.numfak = "FV/12", .invoiced = d(2, 10), .value = "12"});
    choose(codes);
    BulkRequest r = request();
    r.contractors = BulkRequest::Contractors::Chosen;
    const QStringList items = run(r);
    ASSERT_EQ(items.size(), 300);
    EXPECT_EQ(items.first(), QStringLiteral("1000000|FV||01.02|10.00"));
    EXPECT_EQ(items.last(), QStringLiteral("1000299|FV||01.02|10.00"));
}

TEST_F(BulkConfirmations, GroupsAndPaymentForms) {
    contractor(13, QStringLiteral("Sklep Ala"));
    exec(QStringLiteral("UPDATE KARTOD SET GRUPA='H' WHERE KOD=12"));
    exec(QStringLiteral("UPDATE KARTOD SET GRUPA='D' WHERE KOD=13"));
    row({.numfak = "FV/G", .invoiced = d(2, 10), .value = "10", .jakplaci = 1});
    row({.numfak = "FV/P", .invoiced = d(2, 11), .value = "20", .jakplaci = 3});
    row({.kod = 13, .numfak = "FV/13", .invoiced = d(2, 12), .value = "13", .jakplaci = 3});
    BulkRequest r = request();
    r.contractors = BulkRequest::Contractors::Groups;
    r.groups = {QStringLiteral("D")};
    EXPECT_EQ(run(r), QStringList{"13|FV/13||12.02|13.00"});
    // The groups list still holds D, yet contractor 12 of group H is expected back: the list
    // counts only while Groups is selected.
    r.contractors = BulkRequest::Contractors::All;
    r.paymentForms = {3};
    EXPECT_EQ(run(r), (QStringList{"12|FV/P||11.02|20.00", "13|FV/13||12.02|13.00"}));
    // Without the document column no payment-form condition holds.
    r.omitDocumentColumn = true;
    EXPECT_EQ(run(r).size(), 3);
}

TEST_F(BulkConfirmations, CorrectionsJoinTheirInvoiceWithoutTheDocumentColumn) {
    row({.numfak = "FV/1", .invoiced = d(2, 10), .value = "100"});
    row({.numfak = "KOR/1", .invoiced = d(2, 20), .value = "-40", .correctionOf = "FV/1"});
    BulkRequest r = request();
    EXPECT_EQ(run(r), (QStringList{"12|FV/1||10.02|100.00", "12|KOR/1|FV/1|20.02|-40.00"}));
    // The correction now falls under the invoice it corrects: 100 - 40 = 60, with the invoice's
    // number and date.
    r.omitDocumentColumn = true;
    EXPECT_EQ(run(r), QStringList{"12|FV/1||10.02|60.00"});
    r.omitDocumentColumn = false;
    // Grouping by document changes nothing here, because each invoice number has a single document
    // value.
    r.groupByDocument = true;
    EXPECT_EQ(run(r), (QStringList{"12|FV/1||10.02|100.00", "12|KOR/1|FV/1|20.02|-40.00"}));
}

} // namespace
} // namespace paymentstest
