/*
 * Seeds contractors, invoices and payments for the late-payment cost tests and reads the computed
 * rows back as text. SetUp leaves one interest rate, no days off and contractor 10, so the
 * expected amounts depend on nothing but what a test adds. Invoices and payments are both rows of
 * ZAPLATY, and an invoice has to be entered before its payment, which copies the due date from it.
 * march() builds the request that the tests pass to the computation, and result() lists one
 * operator's rows as seen by one connection.
 */
#include "tests/payments/latecost/LateCostFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace latecost {

void LateCostTest::SetUp() {
    SettlementsTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // before the database is used.
    if (HasFatalFailure()) return;
    // The same number is the default operator of march() and result().
    core::g().UserId = 7;
    exec(QStringLiteral("DELETE FROM STOPY"));
    // A day off left in the table would shift a due date and with it the number of days: 5 March
    // as a day off turns 10 days of delay into 9.
    exec(QStringLiteral("DELETE FROM DNIWOLNE"));
    insert(QStringLiteral("STOPY"), {{"DATA", day(1, 1)}, {"PROCENT", testsupport::dec("10")}});
    contractor(10, QStringLiteral("Alfa"), QStringLiteral("G1"));
}

void LateCostTest::contractor(int kod, const QString& name, const QString& group) {
    insert(QStringLiteral("KARTOD"), {{"KOD", kod},
                                      {"NAZWA", name},
                                      {"NAZWA_SKR", name.left(15)},
                                      {"MIEJSCE", "Łódź"},
                                      {"ULICA", "Długa 1"},
                                      {"NIP", "1234563218"},
                                      {"GRUPA", group}});
}

void LateCostTest::invoice(int kod, const char* nr, QDate due, const char* value,
                           const testsupport::Columns& extra) {
    // Gross and net are equal, and the paid amount is zero. The extra columns are laid over these:
    // a credit note adds NUMPOFAK and gives its own DATA_FAKTURY in place of the common one.
    testsupport::Columns cols{{"KOD", kod},
                              {"ROBR", 2},
                              {"WSK_ARCH", 0},
                              {"NUMFAK", nr},
                              {"DATA_FAKTURY", invoiced},
                              {"TERM_ZAPL", due},
                              {"WARTOSC", testsupport::dec(value)},
                              {"NETTO", testsupport::dec(value)},
                              {"ZAPLATA", testsupport::dec("0")},
                              {"FV", 0}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(cols), extra));
}

void LateCostTest::payment(int kod, const char* nr, const char* amount, QDate paidOn) {
    // The payment carries its invoice's due date, as every row of an invoice does.
    QDate due;
    // The query returns one row at most. With no such invoice the due date would stay an invalid
    // QDate.
    for (const QString& d :
         rows(QStringLiteral("SELECT FIRST 1 TERM_ZAPL FROM ZAPLATY WHERE KOD = :K AND NUMFAK = :N"),
              [](const fb::Query& q) { return q.field(0).toDate().toString(Qt::ISODate); },
              {{"K", kod}, {"N", QString::fromLatin1(nr)}}))
        due = QDate::fromString(d, Qt::ISODate);
    // The value is zero, so the row adds to what was paid and not to what was invoiced.
    insert(QStringLiteral("ZAPLATY"), {{"KOD", kod},
                                       {"ROBR", 2},
                                       {"WSK_ARCH", 0},
                                       {"NUMFAK", nr},
                                       {"DATA_FAKTURY", invoiced},
                                       {"TERM_ZAPL", due},
                                       {"WARTOSC", testsupport::dec("0")},
                                       {"NETTO", testsupport::dec("0")},
                                       {"ZAPLATA", testsupport::dec(amount)},
                                       {"DATA_ZAPL", paidOn},
                                       {"FV", 0}});
}

payments::LateCostRequest LateCostTest::march(int user) const {
    // The fields not set here keep the defaults of LateCostRequest; a test changes them on its own
    // copy.
    payments::LateCostRequest r;
    r.from = day(3, 1);
    r.to = day(3, 31);
    r.user = user;
    return r;
}

QStringList LateCostTest::result(int user) {
    return result(dm().IBDatabaseZORV(), user);
}

QStringList LateCostTest::result(fb::Database& db, int user) {
    QStringList out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    // An invoice paid in part has one row for each part, with the same contractor and number.
    // Ordering by DATA_ZAPL as well keeps the lists comparable: F2 gives 15 March before 31 March.
    q.setSql(
        QStringLiteral("SELECT KOD, NR_FAKTURY, PODST_ODS, DNI_ZWLOKI, ODSETKI, DATA_ZAPL FROM TEMP_FAKNP "
                       "WHERE KOMPUTER = :K ORDER BY KOD, NR_FAKTURY, DATA_ZAPL"));
    q.setParam(QStringLiteral("K"), fb::Value(user));
    for (q.open(); !q.eof(); q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(q.field(0).toString(), q.field(1).toString().trimmed(),
                        testsupport::money(q.field(2)), q.field(3).toString(), testsupport::money(q.field(4)),
                        q.field(5).toDate().toString(Qt::ISODate));
    q.close();
    tr.end();
    return out;
}

} // namespace latecost
