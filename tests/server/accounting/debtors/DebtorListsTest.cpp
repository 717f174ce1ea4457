// Debtor lists: balances per contractor on one side or both, in PLN and in
// currency, and what is overdue at a date with the days of delay.

#include "tests/support/debtors/DebtorsFixture.h"

namespace testsupport {
namespace {

class DebtorListsTest : public DebtorsTest {
protected:
    QDate day; // the date of the overdue lists, a Wednesday

    void SetUp() override {
        DebtorsTest::SetUp();
        if (HasFatalFailure()) return;
        day = weekday(d(6, 10), 3);
        // No second name line, a flat number: the name and the address are built all the same.
        insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 1},
                                          {QStringLiteral("NAZWA"), "ALFA"},
                                          {QStringLiteral("NAZWA2"), fb::Value()},
                                          {QStringLiteral("ULICA"), "Polna"},
                                          {QStringLiteral("NR_DOMU"), "3"},
                                          {QStringLiteral("NR_LOKALU"), "5"},
                                          {QStringLiteral("SYM_WAL"), "PLN"}});
        // No street: the address is the house number alone.
        insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 2},
                                          {QStringLiteral("NAZWA"), "BETA"},
                                          {QStringLiteral("NAZWA2"), "SP. Z O.O."},
                                          {QStringLiteral("ULICA"), fb::Value()},
                                          {QStringLiteral("NR_DOMU"), "7"},
                                          {QStringLiteral("NR_LOKALU"), fb::Value()},
                                          {QStringLiteral("SYM_WAL"), "EUR"}});
        // Contractor 3 has items but no record.
        item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "0",
             {{QStringLiteral("TERM_ZAPL"), day.addDays(-10)}});
        item(1, 2, QStringLiteral("F2"), d(5, 1), "500.00", "500.00",
             {{QStringLiteral("TERM_ZAPL"), day.addDays(-30)},
              {QStringLiteral("DATA_ZAPL"), day.addDays(-31)}});
        item(1, 1, QStringLiteral("Z1"), d(5, 3), "400.00", "0",
             {{QStringLiteral("TERM_ZAPL"), day.addDays(-20)}});
        item(2, 2, QStringLiteral("E1"), d(5, 4), "430.00", "0",
             {{QStringLiteral("TERM_ZAPL"), day.addDays(5)},
              {QStringLiteral("WART_WALUTA"), dec("100.00")},
              {QStringLiteral("ZAPLATA_WALUTA"), dec("0")},
              {QStringLiteral("SYM_WAL"), "EUR"}});
        item(3, 2, QStringLiteral("G1"), d(5, 5), "50.00", "0",
             {{QStringLiteral("TERM_ZAPL"), day.addDays(-3)}});
    }
};

TEST_F(DebtorListsTest, ListsOfEveryChoice) {
    struct Case {
        const char* call;
        QStringList columns;
        QStringList rows;
    };
    const QStringList nameAddress{"KOD", "NAZWA", "SALDO", "ULICA"};
    const QStringList bothSides{"KOD", "SALDO_ZAK", "SALDO_SP", "SALDO", "NAZWA"};
    const Case cases[] = {
        // one side in PLN: every contractor with items, the one without a record with empty data
        {"P_LDLUZNICY(0, 2, 0)",
         nameAddress,
         {"1|ALFA |1000.00|Polna 3 m 5", "2|BETA SP. Z O.O.|430.00| 7", "3||50.00|"}},
        {"P_LDLUZNICY(0, 1, 0)", nameAddress, {"1|ALFA |400.00|Polna 3 m 5"}},
        {"P_LDLUZNICY(1, 2, 0)", nameAddress, {"1|ALFA |1000.00|Polna 3 m 5"}},
        // one side in currency: only contractors with a currency amount
        {"P_LWDLUZNICY(0, 2)", {"KOD", "NAZWA", "SYM_WAL", "SALDO"}, {"2|BETA SP. Z O.O.|EUR|100.00"}},
        // both sides: purchase, sales and sales less purchase; no record, no row for all contractors
        {"P_LDLUZNICY1(0, 0)",
         bothSides,
         {"1|400.00|1000.00|600.00|ALFA ", "2|0.00|430.00|430.00|BETA SP. Z O.O."}},
        {"P_LDLUZNICY1(3, 0)", bothSides, {"3|0.00|50.00|50.00|"}},
        {"P_LWDLUZNICY1(0)", {"KOD", "NAZWA", "SALDO_SP", "SALDO"}, {"2|BETA|100.00|100.00"}},
        // overdue at the date, by due date
        {"P_DLUG_TERMIN(:D, 2, 0, 1, 0)",
         {"KOD", "SALDO", "WSALDO", "DNI_ZWLOKI", "NAZWA"},
         {"1|1000.00|0.00|0|ALFA ", "3|50.00|0.00|0|"}},
        {"P_DLUG_TERMIN(:D, 2, 0, 2, 7)",
         {"KOD", "SALDO", "WSALDO", "DNI_ZWLOKI", "ULICA"},
         {"2|430.00|100.00|7| 7"}},
        // overdue with the days of delay
        {"P_LDLUGPOTERM(:D, 2, 0, 1, 0)",
         {"KOD", "SALDO", "DNI_ZWLOKI", "NAZWA"},
         {"1|1000.00|10|ALFA ", "3|50.00|3|"}},
        {"P_LDLUGPOTERM1(:D, 0)",
         {"KOD", "SALDO_ZAK", "SALDO_SP", "SALDO", "ULICA"},
         {"1|400.00|1000.00|600.00|Polna 3 m 5", "3|0.00|50.00|50.00|"}},
        // contractor search by name: all items of all sides, the record as stored
        {"P_LDLUZNICY2(2, 0, 'ALF')", {"KOD", "NAZWA", "SALDO", "ULICA"}, {"1|ALFA|1400.00|Polna"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const QString call = QString::fromLatin1(c.call);
        const Columns params = call.contains(u":D") ? Columns{{QStringLiteral("D"), day}} : Columns{};
        EXPECT_EQ(table(QStringLiteral("SELECT * FROM ") + call, c.columns, params), c.rows);
    }
}

TEST_F(DebtorListsTest, OverdueAtDateCountsPaymentsByTheirDates) {
    // A partly paid invoice not yet due lowers the overdue balance by its
    // payment; one paid late counts its payment and its delay.
    item(4, 2, QStringLiteral("H1"), d(5, 6), "300.00", "100.00",
         {{QStringLiteral("TERM_ZAPL"), day.addDays(3)}, {QStringLiteral("DATA_ZAPL"), day.addDays(-1)}});
    item(4, 2, QStringLiteral("H2"), d(5, 7), "200.00", "50.00",
         {{QStringLiteral("TERM_ZAPL"), day.addDays(-8)}, {QStringLiteral("DATA_ZAPL"), day.addDays(-2)}});
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 4}, {QStringLiteral("NAZWA"), "GAMMA"}});
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_LDLUGPOTERM1(:D, 0) WHERE KOD = 4"),
                    {"SALDO_SP", "SALDO"}, {{QStringLiteral("D"), day}}),
              QStringList{"50.00|50.00"});
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_LDLUGPOTERM(:D, 2, 0, 1, 0) WHERE KOD = 4"),
                    {"SALDO", "DNI_ZWLOKI"}, {{QStringLiteral("D"), day}}),
              QStringList{"50.00|8"});
}

} // namespace
} // namespace testsupport
