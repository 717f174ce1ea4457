// The register balancing of one register month: the three sums, the login's
// TEMP_S4I5 rows by pattern or by synthetic account, and the invoice view.

#include "ledger_reports/balancing/RegisterSums.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/turnover/StatementFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ledger_reports::balancing;
using statementtest::period;
using statementtest::year;

// Tests seed the FK lines, the patterns and the balance rows, then read the outcome back as text
// such as 401|1000.00|0.00, so one string fixes account, debit and credit together. Month 5,
// register 4 and login 7 are the defaults on both the writing and the reading side.
class RegisterSums : public statementtest::StatementTest {
protected:
    // Amounts are in cents, so 10000 reads back as 100.00. The code doubles as the day of May in
    // the invoice date, so it must lie between 1 and 31 to give a valid date.
    void invoiceLine(const QString& invoice, int code, const QString& account, qint64 debit, qint64 credit,
                     int reg = 4) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO FK_") + year() +
                        QStringLiteral(" (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NUMFAK, KOD, "
                                       "DATA_FAKTURY) VALUES (0, :P, :R, :K, :WN, :MA, '1', :N, :KOD, :D)"),
                    {{QStringLiteral("P"), period(5)},
                     {QStringLiteral("R"), reg},
                     {QStringLiteral("K"), account},
                     {QStringLiteral("WN"), core::Money::fromCents(debit)},
                     {QStringLiteral("MA"), core::Money::fromCents(credit)},
                     {QStringLiteral("N"), invoice},
                     {QStringLiteral("KOD"), code},
                     {QStringLiteral("D"), QDate(year().toInt(), 5, code)}});
    }
    // A pattern has to be stored before compute(true) runs. It reaches accounts through their
    // group: group 4 takes in 401-01 and 490 alike.
    void pattern(const QString& group, const QString& text) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO ALGSUM (ZESPOL_KONT, JAK_SUMOWAC) VALUES (:G, :P)"),
                    {{QStringLiteral("G"), group}, {QStringLiteral("P"), text}});
    }
    // Besides returning the sums, this refills the login's rows in TEMP_S4I5; tests that drop the
    // result call it for those rows alone.
    Sums4i5 compute(bool byPatterns, int session = 7, int reg = 4) {
        return ComputeAccountView(dm().IBDatabaseZORV(), year(), period(5), reg, session, byPatterns);
    }
    // Because the query groups again, several stored rows of one account would show as one: the
    // tests fix the totals per account, not how many rows the computation writes.
    QStringList accountRows(int session = 7) {
        return datatest::queryRows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM TEMP_S4I5 WHERE KOMPUTER = %1 "
                           "GROUP BY KONTO ORDER BY KONTO")
                .arg(session));
    }
    // Asks for month 5 of register 4, the pair invoiceLine writes by default, so the two must
    // change together.
    QStringList invoiceRows(bool onlyDifferences) {
        data::DataSet ds;
        FillInvoiceRows(dm().IBDatabaseZORV(), ds, year(), period(5), 4, onlyDifferences);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (const char* f : {"NUMFAK", "KOD", "S4", "S5", "S490", "S4_490", "S5_490"})
                cells << ds.value(QLatin1String(f)).toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

// S4 and S5 are built from debits and S490 from credits. Each difference is taken against S490, so
// a month balances when both cost sums equal the credit of 490.
TEST_F(RegisterSums, ClassesCountByTheirFirstCharacters) {
    line(5, 4, QStringLiteral("401-01"), 100000, 0);
    line(5, 4, QStringLiteral("501-02"), 100000, 0);
    line(5, 4, QStringLiteral("490"), 0, 100000);
    const Sums4i5 balanced = compute(false);
    EXPECT_EQ(balanced.s4, core::Money::fromCents(100000));
    EXPECT_EQ(balanced.s5, core::Money::fromCents(100000));
    EXPECT_EQ(balanced.s490, core::Money::fromCents(100000));
    EXPECT_EQ(balanced.diff4(), core::Money());
    EXPECT_EQ(balanced.diff5(), core::Money());

    // 480 is neither cost by kind nor 490; 769 and class 6 count in S5; another
    // register and another month count nowhere; credits of 4 and debits of 490 neither.
    line(5, 4, QStringLiteral("480-01"), 5000, 5000);
    line(5, 4, QStringLiteral("769-01"), 1234, 0);
    line(5, 4, QStringLiteral("640"), 100, 0);
    line(5, 4, QStringLiteral("479-9"), 1, 77);
    line(5, 4, QStringLiteral("490"), 55, 0);
    // The month is the first argument and the register the second: this line is May in register 5,
    // the next one April in register 4.
    line(5, 5, QStringLiteral("401-01"), 999, 0);
    line(4, 4, QStringLiteral("401-01"), 999, 0);
    const Sums4i5 s = compute(false);
    // 100000 from 401-01 plus the 1 debited to 479-9, the highest synthetic account that still
    // counts here.
    EXPECT_EQ(s.s4, core::Money::fromCents(100001));
    // 100000 from 501-02, 1234 from 769-01 and 100 from 640.
    EXPECT_EQ(s.s5, core::Money::fromCents(101334));
    EXPECT_EQ(s.s490, core::Money::fromCents(100000));
    // 100001 - 100000 = 1, and for S5 below 101334 - 100000 = 1334.
    EXPECT_EQ(s.diff4(), core::Money::fromCents(1));
    EXPECT_EQ(s.diff5(), core::Money::fromCents(1334));
}

TEST_F(RegisterSums, RowsByPatternOrBySyntheticAccount) {
    // A plus at place n asks for a row on the first n characters, with x put for the rest: +x+
    // turns 401-01 into 4x and 401x. The pattern of group 5 has no plus, so 501-02 leaves no row
    // at all.
    pattern(QStringLiteral("4"), QStringLiteral("+x+"));
    pattern(QStringLiteral("5"), QStringLiteral("xxx"));
    line(5, 4, QStringLiteral("401-01"), 100000, 0);
    line(5, 4, QStringLiteral("402-07"), 2000, 0);
    line(5, 4, QStringLiteral("501-02"), 102000, 0);
    line(5, 4, QStringLiteral("490"), 0, 102000);
    // The 4x row gathers the debits of 401 and 402, 1000.00 + 20.00, and the 1020.00 credit of
    // 490.
    compute(true);
    // 490 is of group 4 too.
    EXPECT_EQ(accountRows(), (QStringList{"401x|1000.00|0.00", "402x|20.00|0.00", "490x|0.00|1020.00",
                                          "4x|1020.00|1020.00"}));

    // Without the patterns: the synthetic account of the month's balance row, else the account.
    balance(QStringLiteral("401-01"), 5, QStringLiteral("W"), 0, 0, 0, 0, QStringLiteral("401"));
    balance(QStringLiteral("402-07"), 5, QStringLiteral("W"), 0, 0, 0, 0, QStringLiteral("402"));
    // This balance row is of month 4, so it does not serve May: 501-02 stays under its full
    // account, as does 490, which has no balance row.
    balance(QStringLiteral("501-02"), 4, QStringLiteral("W"), 0, 0, 0, 0, QStringLiteral("501"));
    compute(false);
    EXPECT_EQ(accountRows(),
              (QStringList{"401|1000.00|0.00", "402|20.00|0.00", "490|0.00|1020.00", "501-02|1020.00|0.00"}));
}

TEST_F(RegisterSums, EveryLoginKeepsItsOwnRows) {
    line(5, 4, QStringLiteral("401-01"), 100, 0);
    line(5, 6, QStringLiteral("402-01"), 200, 0);
    // The two logins work on different registers, so a row that leaked from one to the other would
    // show as a foreign account.
    compute(false, 7, 4);
    compute(false, 8, 6);
    EXPECT_EQ(accountRows(7), QStringList{"401-01|1.00|0.00"});
    EXPECT_EQ(accountRows(8), QStringList{"402-01|2.00|0.00"});
    // A new computation replaces only the login's own rows.
    compute(false, 7, 6);
    // 401-01 from register 4 is gone: a login's earlier rows are replaced, not added to.
    EXPECT_EQ(accountRows(7), QStringList{"402-01|2.00|0.00"});
    EXPECT_EQ(accountRows(8), QStringList{"402-01|2.00|0.00"});
}

// The last invoice has no next number to close it, so FV/3 also checks that the final group is
// given once the lines run out.
TEST_F(RegisterSums, InvoicesCloseWhenTheNumberChanges) {
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("401-01"), 10000, 0);
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("501-01"), 10000, 0);
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("490"), 0, 10000);
    // FV/2 misses 490 by one cent: S4_490 is 50.00 - 49.99 = 0.01. It has no class 5 line, so
    // S5_490 is 0.00 - 49.99 = -49.99.
    invoiceLine(QStringLiteral("FV/2"), 4, QStringLiteral("402-01"), 5000, 0);
    invoiceLine(QStringLiteral("FV/2"), 4, QStringLiteral("490"), 0, 4999);
    invoiceLine(QStringLiteral("FV/3"), 5, QStringLiteral("401-01"), 7000, 0);
    invoiceLine(QStringLiteral("FV/3"), 5, QStringLiteral("490"), 0, 7000);
    EXPECT_EQ(invoiceRows(false),
              (QStringList{"FV/1|3|100.00|100.00|100.00|0.00|0.00", "FV/2|4|50.00|0.00|49.99|0.01|-49.99",
                           "FV/3|5|70.00|0.00|70.00|0.00|-70.00"}));
    // One difference other than zero keeps an invoice. FV/3 is even on class 4, 70.00 - 70.00, yet
    // stays for its -70.00 on class 5; FV/1 goes because both are zero.
    EXPECT_EQ(invoiceRows(true),
              (QStringList{"FV/2|4|50.00|0.00|49.99|0.01|-49.99", "FV/3|5|70.00|0.00|70.00|0.00|-70.00"}));
}

TEST_F(RegisterSums, BalancedOrEmptyMonthsShowNoInvoices) {
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("401-01"), 10000, 0);
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("501-01"), 10000, 0);
    invoiceLine(QStringLiteral("FV/1"), 3, QStringLiteral("490"), 0, 10000);
    // The invoice exists and is left out by the filter alone: 100.00 stands on S4, S5 and S490.
    EXPECT_TRUE(invoiceRows(true).isEmpty());
    // A month without lines gives no placeholder row.
    data::DataSet ds;
    // With false, balanced invoices are asked for too, so an empty result comes from the month and
    // not from the filter.
    FillInvoiceRows(dm().IBDatabaseZORV(), ds, year(), period(6), 4, false);
    EXPECT_TRUE(ds.isEmpty());
}

TEST_F(RegisterSums, PrintoutTakesTheLayoutOfTheViewShown) {
    // The blank at the end of the register's name is trimmed, which leaves a single one before the
    // next word.
    EXPECT_EQ(PrintoutTitle(4, QStringLiteral("Zakupy "), QStringLiteral("2024.05")),
              QStringLiteral("4 Zakupy za miesiąc:2024.05"));
    line(5, 4, QStringLiteral("401-01"), 100000, 0);
    compute(false);
    fb::Database& db = dm().IBDatabaseZORV();
    // The account rows are read by a live query inside this transaction, so the dataset is opened
    // after the start and closed before the rollback. The invoice rows further down need no
    // transaction from the caller.
    fb::Transaction tr(db);
    tr.start();
    data::DataSet accounts;
    accounts.setDatabase(&db, &tr);
    // The 7 must match the default session of compute, which wrote the rows.
    SetUpAccountRows(accounts, 7);
    accounts.open();
    // The printout gets only a title and a dataset, no flag for the view, so invoices() has to
    // follow from the dataset passed in.
    TfmQRWydrSumy4i5 a(QStringLiteral("t"), accounts);
    EXPECT_FALSE(a.invoices());
    accounts.close();
    tr.rollback();
    data::DataSet invoices;
    FillInvoiceRows(db, invoices, year(), period(5), 4, false);
    TfmQRWydrSumy4i5 i(QStringLiteral("t"), invoices);
    EXPECT_TRUE(i.invoices());
}

} // namespace
