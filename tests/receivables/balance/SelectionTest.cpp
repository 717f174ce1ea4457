// The debt balance selection over settlement rows: the mode each list passes
// to the procedure, and what the lists hold around the balance date.
#include "tests/receivables/balance/BalanceFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

using receivables::BalanceChoices;

namespace balancetest {
namespace {

// Runs the debt balance queries against settlement rows written into the database and checks which
// rows come back, in what order and with which parameters. A case adds rows with item, adjusts the
// choices that sales() returns, then either calls run or prepares the queries itself and looks at
// their parameters. A listed invoice reads as code, number, payment and balance, and a contractor
// total as code and amount. One set of choices is often changed step by step, so what an earlier
// step set still holds in the later ones.
class Selection : public DebtBalanceTest {};

TEST_F(Selection, EachListPassesTheModeOfItsSituation) {
    item({1, 2, "FS/1", d(3, 1), "100.00"});
    // The two modes differ only for purchases by month listed per contractor, where the
    // zero-balance query keeps the month mode (52 or 51) while the main query takes the plain one
    // (2 or 22). With expected income the answer about overdue debts decides the mode, even when
    // the archive is chosen.
    struct Case {
        const char* what;
        int side, dateBasis, layout;
        bool archive;
        int kind;
        core::Answer overdue; // the answer to the question of expected income
        int zeroMode, mainMode;
    } cases[] = {
        {"sales", 1, 0, 0, false, 1, core::Answer::None, 2, 2},
        {"sales, archive", 1, 0, 0, true, 1, core::Answer::None, 22, 22},
        {"both sides", 2, 0, 0, false, 1, core::Answer::None, 2, 2},
        {"purchases by invoice date", 0, 0, 0, false, 1, core::Answer::None, 2, 2},
        {"purchases by receipt date", 0, 1, 0, false, 1, core::Answer::None, 1, 1},
        {"purchases by receipt date, archive", 0, 1, 0, true, 1, core::Answer::None, 11, 11},
        {"purchases by month, per invoice", 0, 2, 0, false, 1, core::Answer::None, 52, 52},
        {"purchases by month, per invoice, archive", 0, 2, 0, true, 1, core::Answer::None, 51, 51},
        {"purchases by month, per contractor", 0, 2, 1, false, 1, core::Answer::None, 52, 2},
        {"purchases by month, per contractor, archive", 0, 2, 1, true, 1, core::Answer::None, 51, 22},
        {"expected income without overdue", 1, 0, 0, false, 2, core::Answer::No, 3, 3},
        {"expected income with overdue", 1, 0, 1, true, 2, core::Answer::Yes, 4, 4},
    };
    for (const Case& c : cases) {
        // Without this the questions of earlier cases would be counted in the check below.
        ui().clear();
        // The choices are fetched anew for each case, because preparing the queries can change
        // them: by accounting month it moves the date.
        BalanceChoices ch = sales();
        ch.side = c.side;
        ch.dateBasis = c.dateBasis;
        ch.layout = c.layout;
        ch.archive = c.archive;
        // A reply is queued only where the question is expected; the checks after the call make
        // sure that it was asked once and that no reply was left over.
        if (c.overdue != core::Answer::None) ui().answer(c.overdue);
        ASSERT_TRUE(queries->PrepareBalanceQueries(ch, c.kind)) << c.what;
        EXPECT_EQ(queries->ZeroBalanceQuery().param(QStringLiteral("MODE")).toInt(), c.zeroMode) << c.what;
        EXPECT_EQ(queries->QueryDane().param(QStringLiteral("MODE")).toInt(), c.mainMode) << c.what;
        // Sides 0, 1 and 2 become 1, 2 and 3: the first two are the robr values of purchases and
        // sales, the third stands for both.
        EXPECT_EQ(queries->QueryDane().param(QStringLiteral("PROBR")).toInt(), c.side + 1) << c.what;
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), c.kind == 2 ? 1 : 0)
            << c.what;
        EXPECT_EQ(ui().pendingReplies(), 0) << c.what;
    }
}

TEST_F(Selection, InvoicesCountFromTheirDateAndPaymentsFromTheirs) {
    // The fields are code, side, number, invoice date and value, then payment and payment date. A
    // payment is a row of its own with value 0 and the number of its invoice.
    item({1, 2, "FS/1", d(3, 1), "100.00"});
    item({1, 2, "FS/1", d(3, 1), "0", "100.00", d(3, 13)}); // paid the day after
    item({1, 2, "FS/2", d(3, 1), "100.00"});
    item({1, 2, "FS/2", d(3, 1), "0", "100.00", B}); // paid on the day
    item({1, 2, "FS/3", d(3, 13), "50.00"});         // invoiced the day after
    item({4, 2, "FS/6", d(3, 1), "100.00"});
    item({4, 2, "FS/6", d(3, 1), "0", "100.00", d(3, 2)}); // settled: 0.00
    item({5, 2, "FS/7", d(3, 1), "100.00"});
    item({5, 2, "FS/7", d(3, 1), "0", "99.99", d(3, 2)}); // 0.01 still open
    // FS/1 is listed with payment 0.00, as its payment came a day too late to count. FS/2 and FS/6
    // are settled, FS/3 is not yet invoiced, and FS/7 shows that a single hundredth is enough to
    // be listed.
    EXPECT_EQ(run(sales()), (QStringList{"1 FS/1 0.00 100.00", "5 FS/7 99.99 0.01"}));
}

TEST_F(Selection, ContractorsWhoseBalanceIsZeroAreOmittedOnlyWhenAsked) {
    contractor(2, QStringLiteral("Beta"));
    contractor(3, QStringLiteral("Gamma"));
    contractor(7, QStringLiteral("Omega"));
    // Contractor 2 comes to zero within the sales alone (100.00 - 100.00), contractor 3 only when
    // purchases are set against sales, and contractor 7 not at all.
    item({2, 2, "FS/4", d(3, 1), "100.00"});
    item({2, 2, "KFS/4", d(3, 2), "-100.00"}); // its correction
    item({3, 2, "FS/5", d(3, 1), "500.00"});
    item({3, 1, "FZ/5", d(3, 1), "500.00"}); // payables as large as the receivables
    item({7, 2, "FS/8", d(3, 1), "40.00"});

    BalanceChoices c = sales();
    c.omitZeroContractors = false;
    const QStringList all = run(c);
    EXPECT_EQ(all, (QStringList{"2 FS/4 0.00 100.00", "2 KFS/4 0.00 -100.00", "3 FS/5 0.00 500.00",
                                "7 FS/8 0.00 40.00"}));
    c.omitZeroContractors = true;
    // With sales alone chosen, the purchases of contractor 3 do not count towards its zero, so it
    // stays.
    EXPECT_EQ(run(c), (QStringList{"3 FS/5 0.00 500.00", "7 FS/8 0.00 40.00"}));

    // Both sides: receivables and payables of contractor 3 cancel out.
    c.side = 2;
    EXPECT_EQ(run(c), (QStringList{"7 FS/8 0.00 40.00"}));
    c.omitZeroContractors = false;
    EXPECT_EQ(run(c), (QStringList{"2 FS/4 0.00 100.00", "2 KFS/4 0.00 -100.00", "3 FZ/5 0.00 500.00",
                                   "3 FS/5 0.00 500.00", "7 FS/8 0.00 40.00"}));

    // Per contractor one total each; a total of zero is no debt.
    c.side = 1;
    c.layout = 1;
    // Contractor 2 is gone although zero contractors are not being omitted at this point: a total
    // of zero drops out by itself.
    EXPECT_EQ(run(c), (QStringList{"3 500.00", "7 40.00"}));
    c.side = 2;
    c.omitZeroContractors = true;
    EXPECT_EQ(run(c), (QStringList{"7 40.00"}));
}

TEST_F(Selection, ProFormaListsOnlyUnsettledProFormaSalesRows) {
    // An ordinary settlement row that the list of pro forma invoices must leave out. The same
    // invoice is entered in the register below with RF 0, so being in the register is not enough
    // to be listed either; PF/1 has RF 7.
    item({1, 2, "FS/1", d(3, 1), "100.00"});
    insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", 1},
                                       {"KOD", 6},
                                       {"ROBR", 2},
                                       {"RF", 7},
                                       {"NUMFAK", "PF/1"},
                                       {"DATA_FAKTURY", d(5, 1)}, // after the date: listed all the same
                                       {"WARTOSC", testsupport::dec("300.00")},
                                       {"TERM_ZAPL", d(5, 15)}});
    insert(QStringLiteral("REJSPRZ"), {{"NR_PACZKI", 2},
                                       {"KOD", 1},
                                       {"ROBR", 2},
                                       {"RF", 0},
                                       {"NUMFAK", "FS/1"},
                                       {"DATA_FAKTURY", d(3, 1)},
                                       {"WARTOSC", testsupport::dec("100.00")}});
    BalanceChoices c = sales();
    c.invoiceKind = 3;
    EXPECT_EQ(run(c), QStringList{"6 PF/1 0.00 300.00"});
    EXPECT_EQ(queries->QueryDane().param(QStringLiteral("TEZWZ")).toInt(), -1);
    // The same kind per contractor gives the 100.00 of contractor 1 and nothing for contractor 6:
    // the pro forma selection holds only for the list of invoices, and TEZWZ changes from -1 to 0
    // with it.
    c.layout = 1;
    EXPECT_EQ(run(c), QStringList{"1 100.00"});
    EXPECT_EQ(queries->QueryDane().param(QStringLiteral("TEZWZ")).toInt(), 0);
}

TEST_F(Selection, PurchasesByAccountingMonthRunToTheMonthsEnd) {
    // All three invoices are dated in March, so the accounting month alone keeps this one out.
    item({1, 1, "FZ/7", d(3, 10), "70.00"}, {{"ROKMC", period(4)}}); // booked into April
    item({1, 1, "FZ/8", d(3, 10), "80.00"});
    item({1, 1, "FZ/9", d(3, 20), "90.00"}); // after the 15th, within the month
    BalanceChoices c = sales();
    c.side = 0;
    c.dateBasis = 2;
    c.date = d(3, 15);
    EXPECT_EQ(run(c), (QStringList{"1 FZ/8 0.00 80.00", "1 FZ/9 0.00 90.00"}));
    // The date is set again so that the change seen below can only come from this call. The
    // caller's own choices are altered: 15 March becomes 31 March.
    c.date = d(3, 15);
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    EXPECT_EQ(c.date, d(3, 31));
}

TEST_F(Selection, TheOrderFollowsTheChosenSorting) {
    // The names run against the codes, so sorting by code and by name give different lists. The
    // due dates of FS/A and FS/B likewise run against their invoice dates.
    contractor(1, QStringLiteral("Zeta"));
    contractor(2, QStringLiteral("Alfa"));
    item({1, 2, "FS/A", d(3, 1), "10.00"}, {{"TERM_ZAPL", d(3, 30)}});
    item({1, 2, "FS/B", d(3, 2), "20.00"}, {{"TERM_ZAPL", d(3, 10)}});
    item({2, 2, "FS/C", d(3, 3), "30.00"});
    struct Case {
        int sort;
        bool currency;
        QStringList expected;
    } cases[] = {
        {0, false, {"1 FS/A 0.00 10.00", "1 FS/B 0.00 20.00", "2 FS/C 0.00 30.00"}},
        {1, false, {"2 FS/C 0.00 30.00", "1 FS/A 0.00 10.00", "1 FS/B 0.00 20.00"}},
        {2, false, {"1 FS/B 0.00 20.00", "1 FS/A 0.00 10.00", "2 FS/C 0.00 30.00"}},
        {2, true, {"1 FS/B 0.00 20.00", "1 FS/A 0.00 10.00", "2 FS/C 0.00 30.00"}},
    };
    // Every row gets a currency amount equal to its value, so the list in currency can be compared
    // with the same figures as the one without.
    exec(QStringLiteral("UPDATE ZAPLATY SET SYM_WAL = 'EUR', WART_WALUTA = WARTOSC"));
    for (const Case& k : cases) {
        BalanceChoices c = sales();
        c.sort = k.sort;
        c.currency = k.currency ? 1 : 0;
        EXPECT_EQ(run(c), k.expected) << k.sort << k.currency;
    }
}

TEST_F(Selection, ABalanceInCurrencyIsListedPerInvoiceEvenAsASummary) {
    item({1, 2, "FE/1", d(3, 1), "100.00"}, {{"SYM_WAL", "EUR"}, {"WART_WALUTA", testsupport::dec("25.00")}});
    item({1, 2, "FS/1", d(3, 1), "40.00"});
    BalanceChoices c = sales();
    c.currency = 1;
    c.layout = 1;
    // FS/1 has no currency and is left out, and the amount is the 25.00 in currency, not the
    // 100.00. Without the currency choice both invoices add up to 140.00 in one line.
    EXPECT_EQ(run(c), QStringList{"1 FE/1 0.00 25.00"});
    EXPECT_GE(queries->QueryDane().fieldIndex(QStringLiteral("ZAPLATA_WALUTA")), 0);
    c.currency = 0;
    EXPECT_EQ(run(c), QStringList{"1 140.00"});
}

TEST_F(Selection, ACodeBoundThatIsNoWholeNumberStopsTheRun) {
    item({1, 2, "FS/1", d(3, 1), "100.00"});
    // One bound is valid in each case, so the message must name the other; 1.5 shows that a number
    // with a fraction is refused too.
    struct Case {
        const char* from;
        const char* to;
        QString message;
    } cases[] = {
        {"1", "x9", QStringLiteral("Pole \"Do kodu\" musi zawierać liczbę całkowitą: \"x9\"")},
        {"1.5", "9", QStringLiteral("Pole \"Od kodu\" musi zawierać liczbę całkowitą: \"1.5\"")},
    };
    for (const Case& k : cases) {
        ui().clear();
        BalanceChoices c = sales();
        c.contractors = 1;
        c.codeFrom = QString::fromLatin1(k.from);
        c.codeTo = QString::fromLatin1(k.to);
        EXPECT_FALSE(queries->PrepareBalanceQueries(c, 1));
        EXPECT_EQ(ui().messages(), QStringList{k.message});
        // A refused run must leave the main query closed, so that no list can be read from it.
        EXPECT_FALSE(queries->QueryDane().active());
    }
    BalanceChoices c = sales();
    c.contractors = 1;
    // A leading space is accepted. The range 2 to 9 leaves out contractor 1, hence the empty list;
    // lowering the bound to 1 brings it back.
    c.codeFrom = QStringLiteral(" 2");
    c.codeTo = QStringLiteral("9");
    EXPECT_EQ(run(c), QStringList{});
    c.codeFrom = QStringLiteral("1");
    EXPECT_EQ(run(c), QStringList{"1 FS/1 0.00 100.00"});
}

TEST_F(Selection, StatementsGoToFilesForAnAdministratorOnly) {
    item({1, 2, "FS/1", d(3, 1), "100.00"});
    BalanceChoices c = sales();
    // The run without the right comes first, since a file written by an administrator's run would
    // still be there and spoil the check.
    core::g().IsAdministrator = false;
    run(c);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("zz.sql")));
    core::g().IsAdministrator = true;
    run(c);
    QFile f(folder() + QStringLiteral("zz.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), queries->QueryDane().sqlText());
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("zzw.sql")));
}

} // namespace
} // namespace balancetest
