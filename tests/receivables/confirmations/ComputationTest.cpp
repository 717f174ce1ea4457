// The open items of one contractor as of a date in the login's TEMP_PSALDO
// rows: the sides, the settled items, the payment forms, two logins at once,
// and the grid's edits and deletions of those rows.
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "receivables/confirmations/BalanceConfirmation.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::confirmations::ComputeConfirmation;
using receivables::confirmations::ConfirmationRequest;

class ConfirmationItems : public PaymentsTest {
protected:
    ConfirmationRequest request(int side = 2, int session = 5) const {
        ConfirmationRequest r;
        r.kod = 12;
        r.date = d(6, 30);
        r.side = side;
        r.session = session;
        return r;
    }
    // NUMFAK|DATA|SALDO|ASORT of a login's rows by KLUCZ, read on the login's connection.
    QStringList saved(int session = 5, fb::Database* db = nullptr) {
        return datatest::queryRows(db ? *db : dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT KLUCZ, KOD, NUMFAK, NR_DOWODU, SALDO, ASORT FROM "
                                                  "TEMP_PSALDO WHERE KOMPUTER=%1 ORDER BY KLUCZ")
                                       .arg(session));
    }
};

TEST_F(ConfirmationItems, BothSidesGivePurchasesANegativeBalance) {
    row({.robr = 2, .numfak = "FV/1", .invoiced = d(2, 10), .value = "1000"});
    row({.robr = 2, .numfak = "FV/1", .invoiced = d(2, 10), .paid = "400", .paidOn = d(3, 1)});
    row({.robr = 1, .numfak = "FZ/7", .invoiced = d(3, 5), .value = "250.50", .correctionOf = "ZAM/2"});
    EXPECT_EQ(ComputeConfirmation(dm().IBDatabaseZORV(), request(3)), 2);
    EXPECT_EQ(saved(), (QStringList{"1|12|FV/1||600.00|0", "2|12|FZ/7|ZAM/2|-250.50|0"}));
    ComputeConfirmation(dm().IBDatabaseZORV(), request(2));
    EXPECT_EQ(saved(), QStringList{"1|12|FV/1||600.00|0"});
}

TEST_F(ConfirmationItems, SettledItemsAndLaterPaymentsAsOfTheDate) {
    // Settled as of the date: left out.
    row({.numfak = "FV/2", .invoiced = d(1, 10), .value = "100"});
    row({.numfak = "FV/2", .invoiced = d(1, 10), .paid = "100", .paidOn = d(2, 1)});
    // Paid after the date: still open.
    row({.numfak = "FV/3", .invoiced = d(1, 12), .value = "80"});
    row({.numfak = "FV/3", .invoiced = d(1, 12), .paid = "80", .paidOn = d(7, 5)});
    // Without payments: its value.
    row({.numfak = "FV/4", .invoiced = d(1, 14), .value = "0.01"});
    // Invoiced after the date: not there yet.
    row({.numfak = "FV/5", .invoiced = d(7, 2), .value = "55"});
    ComputeConfirmation(dm().IBDatabaseZORV(), request());
    EXPECT_EQ(saved(), (QStringList{"1|12|FV/3||80.00|0", "2|12|FV/4||0.01|0"}));
}

TEST_F(ConfirmationItems, NonCashFormsFilterOnlyWhenDefined) {
    row({.numfak = "FV/G", .invoiced = d(1, 10), .value = "10", .jakplaci = 1});
    row({.numfak = "FV/P", .invoiced = d(1, 11), .value = "20", .jakplaci = 3});
    ConfirmationRequest r = request();
    r.nonCashOnly = true;
    ComputeConfirmation(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(saved(), (QStringList{"1|12|FV/G||10.00|1", "2|12|FV/P||20.00|3"}));
    insert(QStringLiteral("FZAPL"), {{"JAKPLACI", 1}, {"OPIS", QStringLiteral("gotówka")}, {"SZ", 1}});
    insert(QStringLiteral("FZAPL"), {{"JAKPLACI", 3}, {"OPIS", QStringLiteral("przelew")}, {"SZ", 2}});
    ComputeConfirmation(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(saved(), QStringList{"1|12|FV/P||20.00|3"});
}

TEST_F(ConfirmationItems, DocumentColumnOptions) {
    row({.numfak = "KOR/1", .invoiced = d(2, 1), .value = "-40", .correctionOf = "FV/1"});
    row({.numfak = "KOR/1", .invoiced = d(2, 3), .value = "-10", .correctionOf = "FV/9"});
    ConfirmationRequest r = request();
    ComputeConfirmation(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(saved(), QStringList{"1|12|KOR/1|FV/9|-50.00|0"});
    r.groupByDocument = true;
    ComputeConfirmation(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(saved(), (QStringList{"1|12|KOR/1|FV/1|-40.00|0", "2|12|KOR/1|FV/9|-10.00|0"}));
    r.omitDocumentColumn = true;
    ComputeConfirmation(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(saved(), (QStringList{"1|12|KOR/1||-40.00|0", "2|12|KOR/1||-10.00|0"}));
}

TEST_F(ConfirmationItems, TwoLoginsKeepTheirOwnRows) {
    contractor(13, QStringLiteral("Sklep Ala"));
    row({.numfak = "FV/1", .invoiced = d(1, 10), .value = "100"});
    row({.kod = 13, .numfak = "FV/13", .invoiced = d(1, 10), .value = "130"});
    row({.kod = 13, .numfak = "FV/14", .invoiced = d(1, 11), .value = "140"});
    const std::unique_ptr<fb::Database> other = secondConnection();
    ConfirmationRequest theirs = request(2, 6);
    theirs.kod = 13;
    ComputeConfirmation(*other, theirs);
    ComputeConfirmation(dm().IBDatabaseZORV(), request());
    ComputeConfirmation(dm().IBDatabaseZORV(), request());
    EXPECT_EQ(saved(5), QStringList{"1|12|FV/1||100.00|0"});
    EXPECT_EQ(saved(6, other.get()), (QStringList{"1|13|FV/13||130.00|0", "2|13|FV/14||140.00|0"}));
    // Each connection sees its own rows only.
    EXPECT_EQ(saved(6), QStringList());
    EXPECT_EQ(saved(5, other.get()), QStringList());
    // Rows of login 6 on this connection, which the grid of login 5 must leave alone.
    ComputeConfirmation(dm().IBDatabaseZORV(), theirs);

    // The grid of login 5 edits and deletes its own rows only, though the
    // keys are the same as those of login 6.
    ConfirmationRequest mine = request();
    mine.kod = 13;
    ComputeConfirmation(dm().IBDatabaseZORV(), mine);
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    data::DataSet grid;
    receivables::confirmations::OpenConfirmationRows(grid, dm().IBDatabaseZORV(), tr, 5);
    ASSERT_EQ(grid.recordCount(), 2);
    grid.first();
    grid.edit();
    grid.setValue(QStringLiteral("SALDO"), testsupport::dec("99.90"));
    grid.setValue(QStringLiteral("NUMFAK"), QStringLiteral("FV/13A"));
    grid.post();
    grid.next();
    grid.remove();
    grid.close();
    tr.commit();
    EXPECT_EQ(saved(5), QStringList{"1|13|FV/13A||99.90|0"});
    EXPECT_EQ(saved(6), (QStringList{"1|13|FV/13||130.00|0", "2|13|FV/14||140.00|0"}));
}

} // namespace
} // namespace paymentstest
