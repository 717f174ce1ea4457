// The late-payment cost: the worked example of March 2024, the invoices that
// bear nothing, corrections from the settlements or from the trade program's
// correction lines, the contractor choices, and the work rows of each
// operator under concurrency, the working role and a failure.
#include "tests/payments/latecost/LateCostFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/procedures/Grants.h"

#include <gtest/gtest.h>

using payments::LateCostRequest;

namespace latecost {
namespace {

class LateCost : public LateCostTest {};

// Interest is base x 10 % x days / 365, rounded to two decimals in each row, although 2024 is a
// leap year: 1000 x 0.10 x 31 / 365 = 8.49, where 366 would give 8.47. F1 fell due before March
// and counts the whole month. F2 fell due on 5 March and counts from the day after: 10 days to the
// payment of 600.00 on the 15th, and 26 days to the 31st for the 400.00 still open.
TEST_F(LateCost, UnpaidAndLatePaymentsBearInterestToTheirDates) {
    invoice(10, "F1", day(2, 15), "1000.00");
    invoice(10, "F2", day(3, 5), "1000.00");
    payment(10, "F2", "600.00", day(3, 15));
    payments::RunLateCost(dm().IBDatabaseZORV(), march());
    EXPECT_EQ(result(), (QStringList{"10 F1 1000.00 31 8.49 2024-03-31", "10 F2 600.00 10 1.64 2024-03-15",
                                     "10 F2 400.00 26 2.85 2024-03-31"}));
    // A due date on a day off moves the start one day later.
    insert(QStringLiteral("DNIWOLNE"), {{"DATA", day(3, 5)}});
    // The second run replaces the operator's rows rather than adding to them. With the start moved
    // to 6 March both parts of F2 lose a day: 600 x 0.10 x 9 / 365 = 1.48 and 400 x 0.10 x 25 /
    // 365 = 2.74. F1 fell due in February and is untouched.
    payments::RunLateCost(dm().IBDatabaseZORV(), march());
    EXPECT_EQ(result(), (QStringList{"10 F1 1000.00 31 8.49 2024-03-31", "10 F2 600.00 9 1.48 2024-03-15",
                                     "10 F2 400.00 25 2.74 2024-03-31"}));
    // The period and the contractor go with each row.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT OD_DNIA || ' ' || DO_DNIA || ' ' || TRIM(NAZWA) || ' ' || "
                                  "TRIM(MIEJSCE) || ' ' || TRIM(NIP) FROM TEMP_FAKNP WHERE KOMPUTER = 7"),
                   [](const fb::Query& q) { return q.field(0).toString(); }),
              QStringList{"2024-03-01 2024-03-31 Alfa Łódź 1234563218"});
    // The period is read back from what the run stored for operator 7, not from the request.
    EXPECT_EQ(payments::StoredLateCostPeriod(dm().IBDatabaseZORV(), 7),
              std::make_pair(day(3, 1), day(3, 31)));
}

TEST_F(LateCost, InvoicesThatBearNothingGiveNoRow) {
    struct Case {
        const char* name;
        std::function<void()> seed;
    };
    // The seeds are lambdas so that the loop below can run each one on an emptied table, just
    // before its own computation.
    const std::vector<Case> cases{
        {"paid in full before the period",
         [&] {
             invoice(10, "A1", day(2, 10), "1000.00");
             payment(10, "A1", "1000.00", day(2, 12));
         }},
        {"paid in full on time within the period",
         [&] {
             // Paid on the 8th against a due date of the 10th, so there is no day of delay to
             // count.
             invoice(10, "A2", day(3, 10), "1000.00");
             payment(10, "A2", "1000.00", day(3, 8));
         }},
        {"paid late but after the period",
         [&] {
             invoice(10, "A3", day(4, 10), "1000.00");
             payment(10, "A3", "1000.00", day(4, 20));
         }},
        {"a negative invoice", [&] { invoice(10, "A4", day(2, 10), "-200.00"); }},
        {"a credit note covering the unpaid amount",
         [&] {
             invoice(10, "A5", day(2, 15), "1000.00");
             // NUMPOFAK ties the credit note to its invoice. The note is dated 10 March, yet it
             // clears the base for the whole period: the days before that date bear nothing
             // either.
             invoice(10, "K5", day(2, 15), "-1000.00", {{"NUMPOFAK", "A5"}, {"DATA_FAKTURY", day(3, 10)}});
         }},
    };
    for (const Case& c : cases) {
        // The entries of the case before must go, or a row in the result could not be laid to the
        // case named in the message.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        c.seed();
        payments::RunLateCost(dm().IBDatabaseZORV(), march());
        EXPECT_EQ(result(), QStringList()) << c.name;
    }
    // A credit note of part of the value lowers the base.
    exec(QStringLiteral("DELETE FROM ZAPLATY"));
    invoice(10, "A6", day(2, 15), "1000.00");
    invoice(10, "K6", day(2, 15), "-300.00", {{"NUMPOFAK", "A6"}, {"DATA_FAKTURY", day(3, 10)}});
    payments::RunLateCost(dm().IBDatabaseZORV(), march());
    // The base is 1000 - 300 for all 31 days, not just from the date of the credit note: 700 x
    // 0.10 x 31 / 365 = 5.95.
    EXPECT_EQ(result(), QStringList{"10 A6 700.00 31 5.95 2024-03-31"});
}

// The correction K1 reaches F1 only through the lines in KORFAMK, which the computation takes into
// account when extendedCorrections is set. The same data is therefore computed twice, without the
// flag and with it.
TEST_F(LateCost, CorrectionLinesOfTheTradeProgramTakeTheirShareOfTheDocumentsPayments) {
    invoice(10, "F1", day(2, 15), "1000.00");
    // One correction document for two invoices, half of it settled.
    insert(QStringLiteral("KORFAMK"), {{"KLUCZ", 1},
                                       {"KOD", 10},
                                       {"PLATNIK", 10},
                                       {"KOREKTA", "K1"},
                                       {"FAKTURA", "F1"},
                                       {"DATAK", day(3, 10)},
                                       {"DATAF", invoiced},
                                       {"BRUTTOK", testsupport::dec("-300")},
                                       {"NETTOK", testsupport::dec("-250")}});
    // The second line belongs to F7, which has no entry in ZAPLATY. It must give no row of its own
    // and must not lower F1, but it does count in the document's total of 400 by which the payment
    // is divided.
    insert(QStringLiteral("KORFAMK"), {{"KLUCZ", 2},
                                       {"KOD", 10},
                                       {"PLATNIK", 10},
                                       {"KOREKTA", "K1"},
                                       {"FAKTURA", "F7"},
                                       {"DATAK", day(3, 10)},
                                       {"DATAF", invoiced},
                                       {"BRUTTOK", testsupport::dec("-100")},
                                       {"NETTOK", testsupport::dec("-80")}});
    // No NUMPOFAK is given here, so nothing in ZAPLATY links K1 to F1. The value is the sum of
    // both lines, -300 and -100.
    invoice(10, "K1", day(3, 10), "-400.00", {{"DATA_FAKTURY", day(3, 10)}});
    payment(10, "K1", "-200.00", day(3, 10));
    // payment() writes the fixture's common invoice date into its row. The update gives the
    // payment the document date of K1, so that both rows of the document and its lines in KORFAMK
    // agree.
    exec(QStringLiteral("UPDATE ZAPLATY SET DATA_FAKTURY = '2024-03-10' WHERE NUMFAK = 'K1'"));

    // The settlements know no correction of F1.
    payments::RunLateCost(dm().IBDatabaseZORV(), march());
    EXPECT_EQ(result(), QStringList{"10 F1 1000.00 31 8.49 2024-03-31"});

    LateCostRequest r = march();
    r.extendedCorrections = true;
    payments::RunLateCost(dm().IBDatabaseZORV(), r);
    // Base and gross fall by the line's 300 and net by its 250, from an invoice whose net equals
    // its gross: 700 and 750.
    EXPECT_EQ(result(), QStringList{"10 F1 700.00 31 5.95 2024-03-31"});
    // The line's share: -200.00 x 300 / 400.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT BRUTTO || ' ' || NETTO || ' ' || ZAPLATA FROM TEMP_FAKNP WHERE KOMPUTER = 7"),
                   [](const fb::Query& q) { return q.field(0).toString(); }),
              QStringList{"700.0000 750.0000 -150.0000"});
}

// One request is reused for the three choices and keeps the fields of the earlier ones, so the
// test also shows that a choice ignores the settings of the others.
TEST_F(LateCost, ContractorChoicesKeepExactlyTheirContractors) {
    contractor(20, QStringLiteral("Beta"), QStringLiteral("G2"));
    contractor(30, QStringLiteral("Gamma"), QStringLiteral("G1"));
    for (int kod : {10, 20, 30})
        invoice(kod, "F1", day(2, 15), "1000.00");
    // Each contractor has a single invoice, so the first word of each result line gives the list
    // of contractors without repeats.
    const auto codes = [&] {
        QStringList out;
        for (const QString& line : result())
            out << line.section(u' ', 0, 0);
        return out;
    };
    LateCostRequest r = march();
    r.contractors = LateCostRequest::Contractors::Groups;
    r.groups = {QStringLiteral("G1")};
    payments::RunLateCost(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(codes(), (QStringList{"10", "30"}));
    // The groups still hold G1 here, yet 20 of group G2 is found: the range alone decides.
    r.contractors = LateCostRequest::Contractors::Range;
    r.codeFrom = 15;
    r.codeTo = 25;
    payments::RunLateCost(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(codes(), QStringList{"20"});
    // The login's chosen contractors; another login's choice does not count.
    insert(QStringLiteral("TEMP_KOD"), {{"MAGAZYN", "1"}, {"KLUCZ", 7}, {"KOD", 30}});
    insert(QStringLiteral("TEMP_KOD"), {{"MAGAZYN", "1"}, {"KLUCZ", 8}, {"KOD", 20}});
    // Contractor 30 lies outside the range 15 to 25 that is still set. Key 7 is the operator of
    // march().
    r.contractors = LateCostRequest::Contractors::Chosen;
    payments::RunLateCost(dm().IBDatabaseZORV(), r);
    EXPECT_EQ(codes(), QStringList{"30"});
}

TEST_F(LateCost, OperatorsComputingAtOnceKeepTheirOwnRows) {
    invoice(10, "F1", day(2, 15), "1000.00");
    // Operator 8 computes February in a second connection, not committed yet.
    fb::Database other;
    other.attach(dbPath(), fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    {
        fb::Transaction tr(other);
        tr.start();
        // The block is executed by hand, because the transaction has to stay open while operator 7
        // computes.
        LateCostRequest r8 = march(8);
        r8.from = day(2, 1);
        r8.to = day(2, 29);
        fb::Query q(other, tr);
        q.setParamCheck(false);
        q.setSql(payments::LateCostBlock(r8));
        const QList<fb::Value> params = payments::LateCostParams(r8);
        // The values go in by position, in the order in which LateCostParams returns them.
        for (int i = 0; i < params.size(); ++i)
            q.setParam(i, params[i]);
        q.execute();
        q.unprepare();
        // Meanwhile operator 7 computes March and commits.
        payments::RunLateCost(dm().IBDatabaseZORV(), march(7));
        tr.commit();
    }
    // The uncommitted run of operator 8 neither blocked this one nor left anything in it. February
    // gives 14 days, from the 15th to the 29th: 1000 x 0.10 x 14 / 365 = 3.84.
    EXPECT_EQ(result(7), QStringList{"10 F1 1000.00 31 8.49 2024-03-31"});
    EXPECT_EQ(result(other, 8), QStringList{"10 F1 1000.00 14 3.84 2024-02-29"});
    // Each connection sees its own rows only.
    EXPECT_EQ(result(8), QStringList());
    EXPECT_EQ(result(other, 7), QStringList());
    other.detach();
}

TEST_F(LateCost, AnOrdinaryUserComputesWithoutCreatingAProcedure) {
    invoice(10, "F1", day(2, 15), "1000.00");
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    // The list is taken after the rights are granted, so a difference at the end can come only
    // from the computation.
    const QStringList before = rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"),
                                    [](const fb::Query& q) { return q.field(0).toString(); });
    fb::Database jan;
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
    payments::RunLateCost(jan, march(9));
    // The result is read through the user's own connection, since another connection would not see
    // these rows.
    EXPECT_EQ(result(jan, 9), QStringList{"10 F1 1000.00 31 8.49 2024-03-31"});
    jan.detach();
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"),
                   [](const fb::Query& q) { return q.field(0).toString(); }),
              before);
}

TEST_F(LateCost, AFailedComputationLeavesThePreviousResult) {
    invoice(10, "F1", day(2, 15), "1000.00");
    // The server refuses the result row of one invoice.
    exec(QStringLiteral("CREATE TRIGGER TEST_FAKNP_REFUSED FOR TEMP_FAKNP BEFORE INSERT AS BEGIN "
                        "IF (NEW.NR_FAKTURY = 'F2') THEN NEW.KLUCZ = 1 / 0; END"));
    fb::Database& db = dm().IBDatabaseZORV();
    payments::RunLateCost(db, march(9));
    const QStringList before = result(9);
    // Without a row here the comparison after the failure would hold for two empty lists and prove
    // nothing.
    ASSERT_EQ(before.size(), 1);
    // The next run reaches that invoice and fails: nothing of it stays.
    invoice(10, "F2", day(2, 20), "500.00");
    EXPECT_THROW(payments::RunLateCost(db, march(9)), fb::Error);
    EXPECT_EQ(result(9), before);
    // The second work table must keep its row as well: the failed run is undone in both tables
    // together.
    EXPECT_EQ(
        fb::readRow(db, QStringLiteral("SELECT COUNT(*) FROM TEMP_FAKNP1 WHERE KOMPUTER = 9"))->at(0).toInt(),
        1);
}

} // namespace
} // namespace latecost
