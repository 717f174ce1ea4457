// Balances by side code, the balance of one side as of a date, and interest
// on late payments.

#include "tests/support/settlements/SettlementsFixture.h"

#include "server/accounting/SettlementProcedures.h"

namespace testsupport {
namespace {

using Balances = SettlementsTest;

// Whole row lists are compared, so a missing row differs from a row of 0.00: "Z" gives no row,
// while "XY" and the lower-case "sa" give 0.00.
TEST_F(Balances, SideCodeChoosesTheAmount) {
    struct Case {
        const char* code;
        const char* wn;
        const char* ma;
        const char* expected; // "none": no row
    };
    // SW and SM each give the balance only when it lies on their own side, and 0.00 otherwise.
    // With 100.00 and 30.00, SW is 70.00 and SM 0.00; swapping the amounts swaps the results. When
    // both are negative, the side further from zero carries the balance and keeps its minus:
    // -50.00 and -20.00 give -30.00 for SW. A negative amount facing a positive one adds to it, so
    // 100.00 and -20.00 make 120.00.
    const Case cases[] = {
        {"", "100.00", "30.00", "70.00"},     {"SA", "100.00", "30.00", "70.00"},
        {"SA ", "100.00", "30.00", "70.00"},  {"sa", "100.00", "30.00", "0.00"},
        {"-S", "100.00", "30.00", "-70.00"},  {"WN", "100.00", "30.00", "100.00"},
        {"MA", "100.00", "30.00", "30.00"},   {"OWN", "100.00", "30.00", "100.00"},
        {"OMA", "100.00", "30.00", "30.00"},  {"SW", "100.00", "30.00", "70.00"},
        {"SM", "100.00", "30.00", "0.00"},    {"SW", "30.00", "100.00", "0.00"},
        {"SM", "30.00", "100.00", "70.00"},   {"SW", "-50.00", "-20.00", "-30.00"},
        {"SM", "-50.00", "-20.00", "0.00"},   {"SW", "-20.00", "-50.00", "0.00"},
        {"SM", "-20.00", "-50.00", "-30.00"}, {"SW", "100.00", "-20.00", "120.00"},
        {"SM", "-20.00", "100.00", "120.00"}, {"Z", "100.00", "30.00", "none"},
        {"XY", "100.00", "30.00", "0.00"},
    };
    for (const Case& c : cases) {
        const QStringList got =
            rows(QStringLiteral("SELECT KWOTA FROM P_FKSALDOLICZB(:S, :WN, :MA)"),
                 [](const fb::Query& q) { return money(q.field("KWOTA")); },
                 {{"S", QString::fromLatin1(c.code)}, {"WN", dec(c.wn)}, {"MA", dec(c.ma)}});
        const QStringList expected =
            QLatin1String(c.expected) == QLatin1String("none") ? QStringList() : QStringList{c.expected};
        EXPECT_EQ(got, expected) << "code \"" << c.code << "\" " << c.wn << "/" << c.ma;
    }
    // A null amount is not taken as zero: the row still comes, but its KWOTA is null rather than
    // -5.00.
    EXPECT_EQ(rows(QStringLiteral("SELECT KWOTA FROM P_FKSALDOLICZB('SA', NULL, 5)"),
                   [](const fb::Query& q) { return money(q.field("KWOTA")); }),
              QStringList{"null"});
    // Called as an executable procedure, "Z" hands back 0.
    EXPECT_EQ(money(block(QStringLiteral("EXECUTE BLOCK RETURNS (K NUMERIC(12,2)) AS BEGIN "
                                         "EXECUTE PROCEDURE P_FKSALDOLICZB 'Z', 100, 30 RETURNING_VALUES :K; "
                                         "SUSPEND; END"))),
              QStringLiteral("0.00"));
}

// An invoice counts by DATA_FAKTURY and a payment by DATA_ZAPL, so a payment can fall in a later
// period than its invoice. ROKMC comes back as the period of the date asked for.
TEST_F(Balances, SideBalanceAsOfADate) {
    // Sales: an invoice of 1000.005 in March (four places kept), paid 400 in
    // March with an exchange difference of 0.50, and 99.99 in April; a second
    // invoice in April; an archived March invoice counts too. A purchase row
    // must not mix in.
    const auto row = [&](int robr, const QDate& inv, const char* w, const QDate& paid, const char* z,
                         const char* diff, int arch) {
        // Null pointers and invalid dates are stored as NULL, not as zero, so the balance is also
        // taken over rows where WARTOSC, ZAPLATA or ROZNICA_KURS is missing. A NULL let into plain
        // addition would make the sum null.
        insert(QStringLiteral("ZAPLATY"), {{"KOD", 1},
                                           {"ROBR", robr},
                                           {"NUMFAK", "F"},
                                           {"DATA_FAKTURY", inv},
                                           {"WARTOSC", w ? dec(w) : fb::Value()},
                                           {"DATA_ZAPL", paid.isValid() ? fb::Value(paid) : fb::Value()},
                                           {"ZAPLATA", z ? dec(z) : fb::Value()},
                                           {"ROZNICA_KURS", diff ? dec(diff) : fb::Value()},
                                           {"WSK_ARCH", arch}});
    };
    row(2, d(3, 5), "1000.005", QDate(), nullptr, nullptr, 0);
    row(2, d(3, 5), "0", d(3, 20), "400.00", "0.50", 0);
    // Carries the March invoice date but is paid on 2 April, so it must lower the April balance
    // only.
    row(2, d(3, 5), nullptr, d(4, 2), "99.99", nullptr, 0);
    row(2, d(4, 10), "250.00", QDate(), "0", nullptr, 0);
    row(2, d(3, 1), "10.00", QDate(), nullptr, nullptr, 9);
    row(1, d(3, 1), "777.00", QDate(), nullptr, nullptr, 0);

    struct Case {
        QDate date;
        int side;
        QString period;
        const char* saldo;
    };
    // For 31 March the sum is 1010.005 - 400.00 - 0.50 = 609.505, which rounds to 609.51. For 30
    // April 250.00 is added and 99.99 taken off, giving 759.515 and so 759.52.
    const Case cases[] = {
        {d(3, 4), 2, period(3), "10.00"},    // only the archived invoice is dated by then
        {d(3, 19), 2, period(3), "1010.01"}, // 1010.005 rounded once
        {d(3, 31), 2, period(3), "609.51"},  // the exchange difference counts as paid
        {d(4, 30), 2, period(4), "759.52"},  {d(4, 30), 1, period(4), "777.00"},
    };
    for (const Case& c : cases) {
        const QStringList got = rows(
            QStringLiteral("SELECT ROKMC, SALDO FROM P_SALDOMCA(:D, :R)"),
            [](const fb::Query& q) { return q.field("ROKMC").toString() + u' ' + money(q.field("SALDO")); },
            {{"D", c.date}, {"R", c.side}});
        EXPECT_EQ(got, QStringList{c.period + u' ' + QLatin1String(c.saldo)})
            << c.date.toString().toStdString();
    }
}

using Interest = SettlementsTest;

// The delay runs from the day after the due date through the day of payment. Each day is charged
// at the latest rate dated on or before it: amount * percent * days / 36500.
TEST_F(Interest, DaysAtTheRateInForceRoundedOnceAtTheEnd) {
    for (const auto& [date, rate] : std::vector<std::pair<QDate, const char*>>{
             {QDate(2026, 1, 1), "8.00"}, {QDate(2026, 3, 15), "10.00"}, {QDate(2026, 9, 1), "12.00"}})
        insert(QStringLiteral("STOPY"), {{"DATA", date}, {"PROCENT", dec(rate)}});

    struct Case {
        const char* what;
        QDate paid;
        QDate due;
        const char* amount;
        const char* interest; // "null" when no rate applies
    };
    // From 20 March to 1 June there are 73 days, so 1000.00 at 10 % gives 20.00. On 36500.00 each
    // percent costs 1.00 a day, so the case with two changes is 14 * 8 + 170 * 10 + 10 * 12 =
    // 1932.00. When the first day of delay has no rate, the result is null for the whole delay,
    // even if later days have one.
    const Case cases[] = {
        {"73 days at 10 %", QDate(2026, 6, 1), QDate(2026, 3, 20), "1000.00", "20.00"},
        // 11-14 March at 8 % (0.0128) and 15-20 March at 10 % (0.0240): 0.0368,
        // where rounding each period would give 0.01 + 0.02.
        {"day split over a rate change", QDate(2026, 3, 20), QDate(2026, 3, 10), "14.60", "0.04"},
        {"a half grosz rounds up", QDate(2026, 4, 2), QDate(2026, 4, 1), "18.25", "0.01"},
        {"less than a half grosz", QDate(2026, 4, 2), QDate(2026, 4, 1), "17.885", "0.00"},
        {"two changes within the delay", QDate(2026, 9, 10), QDate(2026, 2, 28), "36500.00", "1932.00"},
        {"rate dated on the first day of delay", QDate(2026, 1, 10), QDate(2025, 12, 31), "3650.00", "8.00"},
        {"one day late, rate dated on the payment", QDate(2026, 3, 15), QDate(2026, 3, 14), "3650.00",
         "1.00"},
        {"leap day counts on a 365-day year", QDate(2028, 3, 1), QDate(2028, 2, 28), "36500.00", "24.00"},
        {"no rate before the first day of delay", QDate(2026, 1, 20), QDate(2025, 12, 30), "1000.00", "null"},
        {"paid on the due date", QDate(2026, 4, 1), QDate(2026, 4, 1), "1000.00", "0.00"},
        {"paid before the due date", QDate(2026, 3, 1), QDate(2026, 4, 1), "1000.00", "0.00"},
        {"nothing to charge", QDate(2026, 6, 1), QDate(2026, 3, 20), "0.00", "0.00"},
        {"negative amount", QDate(2026, 6, 1), QDate(2026, 3, 20), "-5.00", "0.00"},
    };
    for (const Case& c : cases) {
        const QStringList got = rows(QStringLiteral("SELECT ODSETKI FROM P_ODSETKI(:P, :T, :K)"),
                                     [](const fb::Query& q) { return money(q.field("ODSETKI")); },
                                     {{"P", c.paid}, {"T", c.due}, {"K", dec(c.amount)}});
        EXPECT_EQ(got, QStringList{c.interest}) << c.what;
    }
    // Callers use it as an executable procedure; a missing date charges nothing.
    EXPECT_EQ(
        money(block(QStringLiteral("EXECUTE BLOCK RETURNS (O NUMERIC(12,4)) AS BEGIN "
                                   "EXECUTE PROCEDURE P_ODSETKI '2026-03-20', NULL, 100 RETURNING_VALUES :O; "
                                   "SUSPEND; END"))),
        QStringLiteral("0.00"));
}

// The other tests call the procedures without creating them, so they exist before a test body
// starts. The call here is therefore the second run, made over existing procedures.
TEST_F(Balances, GroupRunTwiceCreatesEveryProcedureWithoutAMessage) {
    server::CreateProceduresSettlements(dm(), QString::number(year()));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    const QStringList names{
        "P_FKSALDOLICZB",  "P_ODSETKI",   "P_ZAPLATY_ZAPLACONE", "P_ZATWDOPLACENIA", "P_SALDOPP",
        "P_KOMPENKOR",     "PWM_KOMP",    "P_KOMPENKOR1",        "P_FASUBKONTO",     "P_1FAZAPL",
        "P_FANIEUR",       "P_FANIEUR2",  "P_DANE6POTRACENIA",   "P_DOBRAGRUPAAS",   "P_SALDOMCA",
        "P_WIDOK_ZAPLATY", "P_FADOSALDA", "P_FAPOTERMINIE"};
    // RDB$PROCEDURE_NAME is a blank-padded CHAR column; TRIM makes the names comparable with the
    // list.
    const QStringList present = rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) N FROM RDB$PROCEDURES"),
                                     [](const fb::Query& q) { return q.field("N").toString(); });
    // Only presence is checked, so a procedure added to the group is not covered until its name
    // joins the list.
    for (const QString& n : names)
        EXPECT_TRUE(present.contains(n)) << n.toStdString();
}

} // namespace
} // namespace testsupport
