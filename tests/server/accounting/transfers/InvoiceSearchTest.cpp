// Invoice-number search and the filling of an account mask.

#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {
namespace {

using InvoiceSearchTest = TransfersTest;

// Tests the stored procedures that find invoices by a typed number, and the one that writes a code
// into an account mask. The searches return contractor, number and balance, which found joins into
// one text for comparison. They differ in how the number is matched and in whether settled
// invoices are listed; the mask test needs no seeded rows.
QString found(const fb::Query& q) {
    return QStringLiteral("%1 %2 %3")
        .arg(q.field("KOD").toInt())
        .arg(q.field("NUMFAK").toString(), money(q.field("SALDO")));
}

// The typed number may stand anywhere in NUMFAK, and a blank typed after it is ignored. Contractor
// 0 stands for all of them. The underscore matches any one character, which brings in 12-05.
TEST_F(InvoiceSearchTest, TypedTextIsMatchedWithLikeAndBound) {
    item(1, 2, QStringLiteral("FV 12/05/2023"), d(1, 1), "100.00", "0");
    item(1, 2, QStringLiteral("12/05"), d(1, 2), "50.00", "50.00");
    item(1, 2, QStringLiteral("12-05"), d(1, 3), "30.00", "0");
    item(2, 1, QStringLiteral("X12/05Y"), d(1, 4), "20.00", "5.00");
    struct Case {
        const char* name;
        const char* procedure;
        const char* typed;
        int kod;
        QStringList expected;
    };
    const Case cases[] = {
        {"one contractor", "P_DAJNUMFAKLIKE", "12/05 ", 1, {"1 12/05 0.00", "1 FV 12/05/2023 100.00"}},
        {"all contractors",
         "P_DAJNUMFAKLIKE",
         "12/05",
         0,
         {"1 12/05 0.00", "1 FV 12/05/2023 100.00", "2 X12/05Y 15.00"}},
        {"settled invoices left out",
         "P_DAJNUMFAKLIKE2",
         "12/05",
         0,
         {"1 FV 12/05/2023 100.00", "2 X12/05Y 15.00"}},
        {"a negative contractor finds nothing", "P_DAJNUMFAKLIKE", "12/05", -1, {}},
        {"the server's wildcard counts",
         "P_DAJNUMFAKLIKE",
         "12_05",
         1,
         {"1 12-05 30.00", "1 12/05 0.00", "1 FV 12/05/2023 100.00"}},
        {"a quote is only text", "P_DAJNUMFAKLIKE", "12'05", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT KOD, NUMFAK, SALDO FROM %1(:N, :K)").arg(QLatin1String(c.procedure)),
                 found, {{QStringLiteral("N"), c.typed}, {QStringLiteral("K"), c.kod}}),
            c.expected);
    }
    // P_DAJNUMFAK wants the whole number, so the longer ones stay out, while the settled invoice
    // is listed.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NUMFAK, SALDO FROM P_DAJNUMFAK(:N)"), found,
                   {{QStringLiteral("N"), "12/05"}}),
              QStringList{"1 12/05 0.00"});
}

// Before rounding, the balances are 0.004 for A, 0.005 for B and -0.005 for C. Method 1 drops A
// because its rounded balance is 0.00.
TEST_F(InvoiceSearchTest, ContractorInvoicesRoundTheBalanceHalfAwayFromZero) {
    item(3, 2, QStringLiteral("A"), d(2, 1), "10.004", "10.00");
    item(3, 2, QStringLiteral("B"), d(2, 2), "10.005", "10.00");
    item(3, 2, QStringLiteral("C"), d(2, 3), "10.00", "10.005");
    item(3, 2, QStringLiteral("D"), d(2, 4), "30.00", "0", {{QStringLiteral("NR_PACZKI"), 1}});
    item(3, 2, QStringLiteral("D"), d(2, 4), "20.00", "0", {{QStringLiteral("NR_PACZKI"), 2}});
    const auto list = [&](const char* typed, int method) {
        return rows(QStringLiteral("SELECT KOD, NUMFAK, SALDO FROM P_DAJNRFAKTURY(3, :N, :M)"), found,
                    {{QStringLiteral("N"), typed}, {QStringLiteral("M"), method}});
    };
    // Without a number: one row per invoice and package.
    EXPECT_EQ(list("", 1), (QStringList{"3 B 0.01", "3 C -0.01", "3 D 20.00", "3 D 30.00"}));
    EXPECT_EQ(list(" A ", 1), QStringList{});
    EXPECT_EQ(list("C", 1), QStringList{"3 C -0.01"});
    // Method 2 lists A in spite of its zero balance; methods 1 and 3 leave it out.
    EXPECT_EQ(list("A", 2), QStringList{"3 A 0.00"});
    EXPECT_EQ(list("A", 3), QStringList{});
}

// The code fills the X positions from the right, skipping other characters. Spare positions become
// 0, surplus leading digits are dropped, so 1234567 leaves 567 in XXX, and a mask without X comes
// back unchanged.
TEST_F(InvoiceSearchTest, CodeIsWrittenIntoTheMaskFromItsEnd) {
    struct Case {
        const char* mask;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"201-XXXXX", "123", "201-00123"},
        {"XXX", "1234567", "567"},
        {"201-X-X", "45", "201-4-5"},
        {"201-100", "123", "201-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(rows(QStringLiteral("SELECT KONTO FROM P_WPISZSTRDOKONTA(:M, :C, 'X')"),
                       [](const fb::Query& q) { return q.field("KONTO").toString(); },
                       {{QStringLiteral("M"), c.mask}, {QStringLiteral("C"), c.code}}),
                  QStringList{c.expected});
    }
}

} // namespace
} // namespace testsupport
