// The decree browser: which register rows it lists and with whose name, the
// sums of an invoice's lines, and the deletion of a line with its monthly
// balance, refused in a closed month, without the right or in a locked
// register.
#include "registers/browse/DecreeBrowser.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "tests/registers/decrees/DecreeFixture.h"

namespace regtest {
namespace {

using registers::decrees::DecreeBrowser;

// Fixture around one DecreeBrowser on the test database. A test enters its documents first, then
// calls open(), then moveTo() to choose an invoice and load its lines; sums(), onLine() and the
// deletion all work on the lines loaded last.
class DecreeBrowsing : public DecreeTest {
protected:
    void SetUp() override {
        DecreeTest::SetUp();
        browser_ = std::make_unique<DecreeBrowser>(dm().IBDatabaseZORV());
    }
    // The browser is destroyed before the base class takes down the database it was built on.
    void TearDown() override {
        browser_.reset();
        DecreeTest::TearDown();
    }
    // Without arguments this opens purchase register 5, the one balancedPurchase() writes to, for
    // the fixture's period and year.
    void open(const QString& kind = QStringLiteral("Z"), int reg = 5) {
        browser_->Open(kind, reg, period(), year);
    }
    // Moving the cursor does not load the lines by itself here, hence the explicit OpenLines(). If
    // the package is not in the list the function returns false before that call and the lines of
    // the previous invoice remain.
    bool moveTo(int package) {
        if (!browser_->invoices().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)})) return false;
        browser_->OpenLines();
        return true;
    }
    // Debit, credit and difference in one string, so that a single comparison covers all three.
    // The difference is debit less credit and may be negative.
    QString sums() {
        const auto s = browser_->Sums();
        return s.debit.toString() + u'|' + s.credit.toString() + u'|' + s.difference().toString();
    }
    // Places the cursor on the line of the account.
    bool onLine(const QString& konto) {
        return browser_->lines().locate(QStringLiteral("KONTO"), {fb::Value(konto)});
    }
    // Reads the ledger table itself, not the browser's open lines, so it shows what was really
    // stored. It is fixed to package 5001, and the accounts sort as text: "202-1", "221", "401".
    QString fkLines() {
        return rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM ") + fk() +
                    QStringLiteral(" WHERE NR_PACZKI=5001 ORDER BY KONTO"))
            .join(u';');
    }
    std::unique_ptr<DecreeBrowser> browser_;
};

// One document for each reason to be listed or left out. Of the purchases only 5001 and 5002
// qualify; the others fail by kind or by register.
TEST_F(DecreeBrowsing, ListsTheRegistersInvoicesWithTheirContractorsAndLeavesOutUndecreedKinds) {
    balancedPurchase(5001, QStringLiteral("FV/1"));
    // Contractor 0 means that the name and town have to come from the ORAZ row with the same
    // NR_PACZKI.
    balancedPurchase(5002, QStringLiteral("FV/2"), 0);
    insert(QStringLiteral("ORAZ"), {{"NR_PACZKI", 5002},
                                    {"NAZWA", QStringLiteral("Jan Nowak")},
                                    {"MIEJSCE", QStringLiteral("Łódź")},
                                    {"NIP", QStringLiteral("7250010000")}});
    // FV 111 alone keeps this document out; its register is the one opened.
    doc(QStringLiteral("REJZAK"), 5003, 5, 3, QStringLiteral("FV/3"), {{"FV", 111}});
    doc(QStringLiteral("REJZAK"), 5004, 7, 1, QStringLiteral("FV/4")); // another register
    doc(QStringLiteral("REJSPRZ"), 8001, 8, 1, QStringLiteral("FS/1"));
    doc(QStringLiteral("REJSPRZ"), 8002, 8, 2, QStringLiteral("FS/2"), {{"ROBR", 9}});

    open();
    QStringList listed;
    data::DataSet& inv = browser_->invoices();
    for (inv.first(); !inv.eof(); inv.next())
        listed << inv.value(QStringLiteral("NR_PACZKI")).toString() + u'|' +
                      inv.value(QStringLiteral("NAZWA")).toString().trimmed() + u'|' +
                      inv.value(QStringLiteral("MIEJSCE")).toString().trimmed();
    // Sorted because this test is about which invoices appear and under what name, not about their
    // order.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"5001|Kowalski i syn|Kraków", "5002|Jan Nowak|Łódź"}));

    // The same browser is opened again for sales, which must replace the purchase list. Document
    // 8002 is missing because of ROBR 9.
    open(QStringLiteral("S"), 8);
    EXPECT_EQ(values(browser_->invoices(), QStringLiteral("NR_PACZKI")), QStringList{"8001"});
}

// The lines follow the chosen invoice, and the sums are taken over just those lines. Amounts are
// entered in cents, so 5000 is 50.00.
TEST_F(DecreeBrowsing, TheLinesOfTheInvoiceUnderTheCursorAndTheirSums) {
    balancedPurchase(5001, QStringLiteral("FV/1"));
    doc(QStringLiteral("REJZAK"), 5002, 5, 2, QStringLiteral("FV/2"));
    fkLine(5002, 5, 2, QStringLiteral("401"), 5000, 0, QStringLiteral("FV/2"));
    // A line of another register with the same number and date is not the invoice's.
    fkLine(5002, 7, 2, QStringLiteral("402"), 700, 0, QStringLiteral("FV/2"));
    open();
    ASSERT_TRUE(moveTo(5001));
    EXPECT_EQ(values(browser_->lines(), QStringLiteral("KONTO")), (QStringList{"202-1", "221", "401"}));
    EXPECT_EQ(sums(), QStringLiteral("123.00|123.00|0.00"));
    ASSERT_TRUE(moveTo(5002));
    // The 7.00 posted under register 7 must not be counted although it carries the same package
    // number; with it the debit would be 57.00.
    EXPECT_EQ(sums(), QStringLiteral("50.00|0.00|50.00"));
}

// ANUL 1 sets the status label and WSK_DEKR 2 the month label. Each invoice has only one of the
// two marks, so the test also shows that neither label appears because of the other's.
TEST_F(DecreeBrowsing, LabelsNameTheKindTheCancellationAndTheEarlierMonth) {
    balancedPurchase(5001, QStringLiteral("FV/1"), 1, {{"ANUL", 1}});
    balancedPurchase(5002, QStringLiteral("FV/2"), 1, {{"WSK_DEKR", 2}});
    open();
    ASSERT_TRUE(moveTo(5001));
    EXPECT_TRUE(browser_->IsCancelled());
    EXPECT_EQ(browser_->Labels().status, QStringLiteral("ANULOWANO"));
    EXPECT_EQ(browser_->Labels().month, QString());
    EXPECT_FALSE(browser_->Labels().kind.isEmpty());
    ASSERT_TRUE(moveTo(5002));
    EXPECT_FALSE(browser_->IsCancelled());
    EXPECT_EQ(browser_->Labels().status, QString());
    EXPECT_EQ(browser_->Labels().month, QStringLiteral("Dekrety w mcu poprzednim"));
}

// The deleted line leaves the ledger and the month's balance together; the
// difference then shows its amount.
TEST_F(DecreeBrowsing, DeletingALineTakesItOutOfTheMonthlyBalance) {
    balancedPurchase(5001, QStringLiteral("FV/1"));
    // A line of another document on the same account. It brings the month's balance of 221 to
    // 23.00 + 1.00 = 24.00, so that after the deletion 1.00 must be left: the balance is reduced
    // by the line, not removed.
    fkLine(7777, 5, 9, QStringLiteral("221"), 100, 0, QStringLiteral("FV/9"));
    open();
    ASSERT_TRUE(moveTo(5001));
    ASSERT_TRUE(onLine(QStringLiteral("221")));
    // The answer is queued beforehand, since DeleteCurrentLine asks its question while it runs.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(browser_->DeleteCurrentLine(*zapis_));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord?")));
    EXPECT_EQ(fkLines(), QStringLiteral("202-1|0.00|123.00;401|100.00|0.00"));
    // Debit is now 100.00 against a credit of 123.00, hence -23.00. The test does not call
    // OpenLines() again, so the browser has refreshed the lines itself.
    EXPECT_EQ(sums(), QStringLiteral("100.00|123.00|-23.00"));
    EXPECT_EQ(balance(QStringLiteral("221")), QStringLiteral("1.00|0.00"));
    EXPECT_EQ(balance(QStringLiteral("401")), QStringLiteral("100.00|0.00"));
    EXPECT_EQ(balance(QStringLiteral("202-1")), QStringLiteral("0.00|123.00"));
    // The cursor on the invoices stays where it was, so the operator can go on with the same
    // invoice.
    EXPECT_EQ(browser_->CurrentPackage(), 5001);
}

// Each case prevents the deletion in a different way and then runs the same checks on the ledger,
// the monthly balance and the sums. The closed month is tried with Yes queued, so the refusal does
// not come from the answer.
TEST_F(DecreeBrowsing, RefusalsLeaveTheLineAndTheBalanceAsTheyWere) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        QList<core::Answer> answers;
        const char* message; // nullptr: no message, only the question
    } cases[] = {
        {"closed month", [this] { closeMonth(); }, {core::Answer::Yes}, "MIESIĄC JEST JUŻ ZAMKNIĘTY"},
        {"no right P_104",
         [] {
             // Being an administrator has to be switched off as well, otherwise the missing right
             // would not show.
             core::g().IsAdministrator = false;
             core::g().UserLogin = QStringLiteral("ANNA");
         },
         {},
         "Brak uprawnień do kasowania"},
        {"answered no", [] {}, {core::Answer::No}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so the ledger, balances, invoices and month closings of
        // the previous case are removed first. A closing left behind would make the later cases
        // fail for the wrong reason.
        exec(QStringLiteral("DELETE FROM ") + fk());
        exec(QStringLiteral("DELETE FROM ") + fkmies());
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ENDMCAFK"));
        // Gives back what the case without the right has taken away.
        core::g().IsAdministrator = true;
        balancedPurchase(5001, QStringLiteral("FV/1"));
        c.arrange();
        open();
        ASSERT_TRUE(moveTo(5001));
        ASSERT_TRUE(onLine(QStringLiteral("401")));
        // Drops the messages of the previous case, so the check below sees only those of this
        // deletion.
        ui().clear();
        for (core::Answer a : c.answers)
            ui().answer(a);
        EXPECT_FALSE(browser_->DeleteCurrentLine(*zapis_));
        // All three lines are still in the ledger table, which is read afresh from the database.
        EXPECT_EQ(fkLines(), QStringLiteral("202-1|0.00|123.00;221|23.00|0.00;401|100.00|0.00"));
        EXPECT_EQ(balance(QStringLiteral("401")), QStringLiteral("100.00|0.00"));
        EXPECT_EQ(sums(), QStringLiteral("123.00|123.00|0.00"));
        // When the operator answers No there must be no message at all; the question itself does
        // not count as one.
        if (c.message)
            EXPECT_TRUE(!ui().messages().isEmpty() &&
                        ui().messages().last().contains(QString::fromUtf8(c.message)))
                << ui().messages().join(u'/').toStdString();
        else
            EXPECT_TRUE(ui().messages().isEmpty());
    }
}

} // namespace
} // namespace regtest
