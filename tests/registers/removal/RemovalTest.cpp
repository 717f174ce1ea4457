// Removing and cancelling register documents: register rows and their
// VAT-month partners, decree lines with their monthly balances, payments of
// other registers, settlement rows, warehouse documents, posted rows, the
// deduction undone in the same transaction and closed months.
#include "registers/removal/DocumentRemoval.h"
#include "tests/registers/removal/RemovalFixture.h"

namespace regtest {
namespace {

using registers::removal::RemovalMode;
using registers::removal::RemoveDocument;

class Removal : public RemovalTest {
protected:
    // The document is read again right before the call, so a test can alter its row by SQL first
    // and have the posted flag, partner and period taken into account. The answers to the
    // questions must already be queued.
    bool remove(const QString& table, int package, RemovalMode mode = RemovalMode::Remove) {
        return RemoveDocument(*zapis_, regDoc(table, package), mode);
    }
    // A fresh purchase reads "5001|0|123.00", a cancelled one "5001|1|0.00".
    QString registerRows(const QString& table) {
        return rows(QStringLiteral("SELECT NR_PACZKI, ANUL, WARTOSC FROM ") + table +
                    QStringLiteral(" ORDER BY NR_PACZKI"))
            .join(u';');
    }
    // Accounts sort as text, so the three purchase lines come out as 202-1, 221, 401, which is the
    // reverse of the order in which bookedPurchase writes them.
    QString lines() {
        return rows(QStringLiteral("SELECT NR_PACZKI, REJ, KONTO FROM ") + fk() +
                    QStringLiteral(" ORDER BY NR_PACZKI, REJ, KONTO"))
            .join(u';');
    }
    // The first three amounts are what the document is worth, ZAPLATA is what was paid; the tests
    // below expect the former to drop to zero while a kept payment stays.
    QString settlements() {
        return rows(QStringLiteral(
                        "SELECT NR_PACZKI, REJ, WARTOSC, NETTO, WART_WALUTA, ZAPLATA, NR_KASY FROM ZAPLATY "
                        "ORDER BY KLUCZ"))
            .join(u';');
    }
};

TEST_F(Removal, VatMonthPartnersByWhichRowIsRemoved) {
    // 5001 is the main row with the lines; 5002 its copy in the VAT month.
    const struct {
        // Removing 5001 takes its partner and the decree lines with it. Removing 5002 deletes only
        // that row: 5001 stays in the register as cancelled with a value of 0.00, and its three
        // decree lines remain.
        int removed;
        bool asksWithoutDecree;
        const char *registerAfter, *linesAfter;
    } cases[] = {
        {5001, false, "", ""},
        {5002, true, "5001|1|0.00", "5001|5|202-1;5001|5|221;5001|5|401"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        // The cases reuse the same package numbers, so each one starts from emptied tables.
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ") + fk());
        bookedPurchase();
        // Links the two rows in both directions: 5001 gets its partner here, and 5002 is written
        // with the reference back.
        exec(QStringLiteral("UPDATE REJZAK SET WSK_DEKR=1, NR_PACZKI2=5002 WHERE NR_PACZKI=5001"));
        doc(QStringLiteral("REJZAK"), 5002, 5, 2, QStringLiteral("FV/1"),
            {{"WSK_DEKR", 2}, {"NR_PACZKI2", 5001}});
        ui().clear();
        // Removing the copy brings up an additional question about the missing decree lines, so it
        // needs two answers where the main row needs one.
        if (c.asksWithoutDecree) ui().answer(core::Answer::Yes);
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(remove(QStringLiteral("REJZAK"), c.removed));
        EXPECT_EQ(registerRows(QStringLiteral("REJZAK")), QLatin1String(c.registerAfter));
        EXPECT_EQ(lines(), QLatin1String(c.linesAfter));
        EXPECT_EQ(ui().shown(QStringLiteral("Skasować ten rekord bez dekretów ?")), c.asksWithoutDecree);
        EXPECT_TRUE(ui().shown(QStringLiteral("Skasować fakturę nr: FV/1")));
    }
}

TEST_F(Removal, BalancesLoseTheRemovedLines) {
    bookedPurchase();
    // A line of another package on the same account 401. It has no register row, because only the
    // balance it shares matters here.
    line(7777, 5, 2, QStringLiteral("401"), 5000, 0, QStringLiteral("FV/2"));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(remove(QStringLiteral("REJZAK"), 5001));
    // 100.00 and 50.00 were booked, and taking off the removed 100.00 leaves 50.00.
    EXPECT_EQ(balance(QStringLiteral("401")), QStringLiteral("50.00|0.00"));
    EXPECT_EQ(balance(QStringLiteral("221")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(balance(QStringLiteral("202-1")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(lines(), QStringLiteral("7777|5|401"));
}

TEST_F(Removal, SettlementRowsByTheirPayments) {
    const struct {
        // A payment that is kept also keeps the settlement row: its value columns drop to zero,
        // while the 123.00 paid and the cash register number remain. The row disappears when the
        // payment is removed too or when nothing was paid. A bank statement payment has no line of
        // this package, so it is kept without a question.
        const char* name;
        bool cashLine;     // paid at entry in cash register 3
        int statementPaid; // paid from a bank statement
        bool removePayment;
        const char *settlementsAfter, *linesAfter;
    } cases[] = {
        {"cash kept", true, 0, false, "5001|5|0.00|0.00|0.00|123.00|3", "5001|3|100;5001|3|202-1"},
        {"cash removed", true, 0, true, "", ""},
        {"statement", false, 12300, false, "5001|5|0.00|0.00|0.00|123.00|0", ""},
        {"unpaid", false, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("DELETE FROM ") + fk());
        // The balance of account 100 is checked per case, so the 123.00 booked by an earlier case
        // must not be added to it.
        exec(QStringLiteral("DELETE FROM ") + fkmies());
        bookedPurchase();
        if (c.cashLine) {
            // The payment is a pair of lines in cash register 3, a debit on 202-1 and a credit on
            // 100, both under the purchase's own package number.
            line(5001, 3, 4, QStringLiteral("202-1"), 12300, 0, QStringLiteral("FV/1"));
            line(5001, 3, 4, QStringLiteral("100"), 0, 12300, QStringLiteral("FV/1"));
            settlement(5001, 5, QStringLiteral("FV/1"), 12300, 12300, 3);
        } else {
            settlement(5001, 5, QStringLiteral("FV/1"), 12300, c.statementPaid);
        }
        ui().clear();
        ui().answer(core::Answer::Yes); // the removal
        // One answer is queued for each of the two cash lines, after the answer to the removal
        // itself. Without a cash payment the loop does not run.
        for (int i = 0; c.cashLine && i < 2; ++i)
            c.removePayment ? ui().answer(core::Answer::Yes) : ui().answer(core::Answer::No);
        ASSERT_TRUE(remove(QStringLiteral("REJZAK"), 5001));
        EXPECT_EQ(settlements(), QLatin1String(c.settlementsAfter));
        EXPECT_EQ(lines(), QLatin1String(c.linesAfter));
        if (c.cashLine) {
            EXPECT_TRUE(
                ui().shown(QStringLiteral("Czy wykasować też zapłatę do faktury nr: FV/1  z rejestru :3")));
            // Account 100 was credited, so the second figure is the one that changes: 123.00 while
            // the payment is kept, 0.00 once it is removed.
            EXPECT_EQ(balance(QStringLiteral("100")),
                      QStringLiteral("0.00|") +
                          (c.removePayment ? QStringLiteral("0.00") : QStringLiteral("123.00")));
        }
    }
}

TEST_F(Removal, CancellationZeroesEveryAmountAndKeepsTheRow) {
    bookedPurchase();
    doc(QStringLiteral("REJSPRZ"), 8001, 8, 1, QStringLiteral("S/1"));
    for (const char* table : {"REJZAK", "REJSPRZ"}) {
        SCOPED_TRACE(table);
        const QString t = QLatin1String(table);
        // The purchase comes with three decree lines, the sales document with none.
        const int package = t == u"REJZAK" ? 5001 : 8001;
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(remove(t, package, RemovalMode::Cancel));
        EXPECT_TRUE(ui().shown(QStringLiteral("Anulować fakturę nr: ") +
                               (package == 5001 ? QStringLiteral("FV/1") : QStringLiteral("S/1"))));
        QStringList sums;
        // COALESCE is needed because a single null would turn the whole sum into null. The fixture
        // writes no negative amounts, so a sum of 0.00 means that each listed column is zero and
        // not that some offset others.
        for (const QString& column : registers::removal::CancelledAmountColumns(t == u"REJZAK" ? "Z" : "S"))
            sums << QStringLiteral("COALESCE(") + column + QStringLiteral(",0)");
        EXPECT_EQ(one(QStringLiteral("SELECT ANUL, NUMFAK, ") + sums.join(u'+') + QStringLiteral(" FROM ") +
                      t + QStringLiteral(" WHERE NR_PACZKI=") + QString::number(package)),
                  QStringLiteral("1|") + (package == 5001 ? QStringLiteral("FV/1") : QStringLiteral("S/1")) +
                      QStringLiteral("|0.00"));
    }
    const QStringList columns = registers::removal::CancelledAmountColumns(QStringLiteral("Z"));
    // The sum above is built from the same list that the cancellation uses, so it cannot notice a
    // column left out of it; these are therefore looked up by name.
    for (const char* c : {"WAR_06", "VAT_06", "WAR_04", "VAT_04", "WAR_WNMCU", "VAT_BEZ_POTRAC"})
        EXPECT_TRUE(columns.contains(QLatin1String(c))) << c;
    // This column belongs to purchases only; naming it for REJSPRZ would be wrong.
    EXPECT_FALSE(registers::removal::CancelledAmountColumns(QStringLiteral("S"))
                     .contains(QStringLiteral("WAR_WNMCU")));
    // The cancelled purchase keeps its register row but loses its decree lines.
    EXPECT_EQ(lines(), QString());
}

TEST_F(Removal, StopsWithoutAChange) {
    // Each case sets a single obstacle, so the message tells which check stopped the call.
    // Declining the question is the one case with no message to look for.
    const struct {
        const char* name;
        const char* posted;
        bool warehouse, closed, answerNo;
        const char* message;
    } cases[] = {
        {"posted", "T", false, false, false, "POZYCJA ZAKSIĘGOWANA !!"},
        {"warehouse", "N", true, false, false,
         "Ten dokument powstał w programie magazynowym.\rTutaj nie można wykasować tego dokumentu !"},
        {"closed month", "N", false, true, false,
         "MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE"},
        {"answered no", "N", false, false, true, ""},
    };
    bookedPurchase();
    settlement(5001, 5, QStringLiteral("FV/1"), 12300, 0);
    // Covers the register row, the lines, the settlement and one balance, and is compared again
    // after each case.
    const QString before = registerRows(QStringLiteral("REJZAK")) + lines() + settlements() + balance("401");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE REJZAK SET KSIEGOWANE='") + QLatin1String(c.posted) + u'\'');
        // Takes away the obstacles left by the previous case before the next one is set up.
        exec(QStringLiteral("DELETE FROM MAGA") + year);
        exec(QStringLiteral("DELETE FROM ENDMCAFK"));
        if (c.warehouse) insert(QStringLiteral("MAGA") + year, {{"KLUCZ", 1}, {"NR_PACZKI", 5001}});
        if (c.closed) closeMonth();
        ui().clear();
        // With the one per mode below, more answers are queued than there are calls. Outside the
        // last case they are Yes, so a False result has to come from the obstacle and not from a
        // declined question.
        c.answerNo ? ui().answer(core::Answer::No) : ui().answer(core::Answer::Yes);
        // Removal and cancellation have to stop at the same obstacles.
        for (const RemovalMode mode : {RemovalMode::Remove, RemovalMode::Cancel}) {
            c.answerNo ? ui().answer(core::Answer::No) : ui().answer(core::Answer::Yes);
            EXPECT_FALSE(remove(QStringLiteral("REJZAK"), 5001, mode));
        }
        // The message may appear once per mode, so it is searched for and the number of messages
        // is left open.
        if (*c.message) {
            EXPECT_TRUE(ui().messages().contains(QString::fromUtf8(c.message)))
                << ui().messages().join(u'/').toStdString();
        }
        exec(QStringLiteral("UPDATE REJZAK SET KSIEGOWANE='N'"));
        EXPECT_EQ(registerRows(QStringLiteral("REJZAK")) + lines() + settlements() + balance("401"), before);
    }
}

TEST_F(Removal, FailureAfterTheDeductionKeepsDocumentDeductionAndSettlements) {
    bookedPurchase();
    // Gives the purchase a deduction of 10.00 by hand. The rows that follow have to agree with it:
    // a credit of 10.00 on account 845, 10.00 paid in the settlement row and the mark POTR.1.
    exec(QStringLiteral("UPDATE REJZAK SET RO_POTRAC=1, POTRACENIE=10, DATA_POTR='") +
         day(15).toString(Qt::ISODate) + QStringLiteral("' WHERE NR_PACZKI=5001"));
    line(5001, 5, 3, QStringLiteral("845"), 0, 1000, QStringLiteral("FV/1"));
    exec(QStringLiteral("UPDATE ") + fk() + QStringLiteral(" SET KOL_REJ=5555 WHERE KONTO='845'"));
    settlement(5001, 5, QStringLiteral("FV/1"), 12300, 1000);
    exec(QStringLiteral("UPDATE ZAPLATY SET RP=1, DOW_ZAPL='POTR.1'"));
    // Gathers what undoing the deduction and removing the document could each change, including
    // the balance of 845, so a step that stayed in force after the failure shows as a difference.
    const auto state = [&] {
        return registerRows(QStringLiteral("REJZAK")) + u'/' +
               one(QStringLiteral("SELECT RO_POTRAC, POTRACENIE FROM REJZAK")) + u'/' + lines() + u'/' +
               settlements() + u'/' + one(QStringLiteral("SELECT RP, DOW_ZAPL FROM ZAPLATY")) + u'/' +
               balance(QStringLiteral("845"));
    };
    const QString before = state();
    // Set after the state is recorded. It breaks the deletion of the register row, so work done
    // before that point has to be rolled back with it.
    failOn(QStringLiteral("REJZAK"), QStringLiteral("DELETE"));
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(remove(QStringLiteral("REJZAK"), 5001));
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(ui().messages().isEmpty());
}

TEST_F(Removal, NumberWithAnApostrophe) {
    // Pasted into SQL text, the apostrophe would end the string early, so the removal has to find
    // the settlement and the lines without breaking on it.
    const QString number = QStringLiteral("FV/1'A");
    bookedPurchase(5001, number);
    settlement(5001, 5, number, 12300, 0);
    // A neighbour in the same register and at the same position 1, which must survive: matching by
    // register and position alone would take its rows as well.
    bookedPurchase(5003, QStringLiteral("FV/3"));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(remove(QStringLiteral("REJZAK"), 5001));
    EXPECT_EQ(registerRows(QStringLiteral("REJZAK")), QStringLiteral("5003|0|123.00"));
    EXPECT_EQ(settlements(), QString());
    EXPECT_EQ(lines(), QStringLiteral("5003|5|202-1;5003|5|221;5003|5|401"));
}

TEST_F(Removal, OneOffContractorRowGoes) {
    // KOD 0 marks a document whose contractor is kept in ORAZ, under the document's package
    // number, and not in the list of contractors.
    doc(QStringLiteral("REJSPRZ"), 8001, 8, 1, QStringLiteral("S/1"), {{"KOD", 0}});
    insert(QStringLiteral("ORAZ"), {{"NR_PACZKI", 8001}});
    // A row of another package, to show that the deletion goes by package number.
    insert(QStringLiteral("ORAZ"), {{"NR_PACZKI", 8002}});
    // SetUp selected purchases, so the kind is switched to match the sales document.
    core::g().RegisterKind = QStringLiteral("S");
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(remove(QStringLiteral("REJSPRZ"), 8001));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI FROM ORAZ")), QStringList{QStringLiteral("8002")});
}

} // namespace
} // namespace regtest
