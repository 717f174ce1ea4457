/*
 * Fills the test database with known rates, contractors and settlement rows, and reads back what
 * the interest calculation and the notes leave there. SetUp registers the module and the writer as
 * process-wide instances, and TearDown unregisters both before destroying them. Tests insert with
 * row(), calculate with run() and issue with issueFor(). The readers join the fields of a database
 * row with '|', so expectations compare plain strings. Options, results and notes share the date
 * C: a run for another date does not show up in results().
 */
#include "tests/receivables/interest/InterestFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

namespace interesttest {

using receivables::InterestSide;

void InterestTest::SetUp() {
    SettlementsTest::SetUp();
    // A fatal failure inside the base SetUp ends only that function, so it is tested here before
    // dm() is used.
    if (HasFatalFailure()) return;
    core::g().RegisterKind = QStringLiteral("S");
    core::g().SessionNumber = 7;
    module = std::make_unique<receivables::TdmNotyOdsetkowe>(dm());
    receivables::setDmNotyOdsetkowe(module.get());
    writer = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(writer.get());
    // The rate starts on the day options() uses as invoiceStartDate, so no invoice in the default
    // range is older than the rate.
    rate(QDate(year() - 5, 1, 1), "36.5");
    contractor(1, QStringLiteral("Alfa"));
    contractor(2, QStringLiteral("Beta"), QStringLiteral("G2"));
}

void InterestTest::TearDown() {
    // The global pointers are cleared first so that nothing reaches a destroyed object through
    // them. The base TearDown runs last because the module and the writer were built on its dm().
    core::setDmZapis(nullptr);
    receivables::setDmNotyOdsetkowe(nullptr);
    writer.reset();
    module.reset();
    SettlementsTest::TearDown();
}

void InterestTest::contractor(int kod, const QString& name, const QString& group) {
    insert(QStringLiteral("KARTOD"), {{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name}, {"GRUPA", group}});
}

void InterestTest::rate(const QDate& from, const char* percent) {
    insert(QStringLiteral("STOPY"), {{"DATA", from}, {"PROCENT", testsupport::dec(percent)}});
}

void InterestTest::dayOff(const QDate& day) {
    insert(QStringLiteral("DNIWOLNE"), {{"DATA", day}});
}

void InterestTest::row(const Row& r, InterestSide side) {
    // ROKMC follows the invoice month, not the due or payment month. A Row without paidOn holds an
    // invalid QDate, which is stored as core::ZeroDate().
    insert(QStringLiteral("ZAPLATY"), {{"KOD", r.kod},
                                       {"ROBR", receivables::InterestSideRobr(side)},
                                       {"NUMFAK", r.nr},
                                       {"DATA_FAKTURY", r.invoiced},
                                       {"ROKMC", period(r.invoiced.month())},
                                       {"TERM_ZAPL", r.due},
                                       {"WARTOSC", testsupport::dec(r.value)},
                                       {"ZAPLATA", testsupport::dec(r.paid)},
                                       {"DATA_ZAPL", r.paidOn.isValid() ? r.paidOn : core::ZeroDate()},
                                       {"FANO", r.fano},
                                       {"NR_NOTY", r.note}});
}

// Rates and contractors stay, so a test can insert new rows and calculate again straight away.
void InterestTest::clearRows() {
    exec(QStringLiteral("DELETE FROM ZAPLATY"));
    exec(QStringLiteral("DELETE FROM ODSETKI"));
    exec(QStringLiteral("DELETE FROM ODSETKI_ZAK"));
    exec(QStringLiteral("DELETE FROM DNIWOLNE"));
}

receivables::InterestOptions InterestTest::options(InterestSide side) const {
    receivables::InterestOptions o;
    o.side = side;
    o.calculationDate = C;
    o.invoiceStartDate = QDate(year() - 5, 1, 1);
    o.dueDateUpTo = C;
    o.correctionsUpTo = C;
    o.session = core::g().SessionNumber;
    return o;
}

receivables::InterestRun InterestTest::run(const receivables::InterestOptions& o) {
    return receivables::RunInterestCalculation(dm().IBDatabaseZORV(), o);
}

QStringList InterestTest::results(InterestSide side) {
    // Trimming NUMFAK and NR_NOTY drops padding, so a row without a note ends in a bare '|', as in
    // "1|A|1000.00|2.00|2|". Tests rely on that ending to tell that no note is recorded.
    return rows(QStringLiteral("SELECT KOD, NUMFAK, ZAPLATA, ODSETKI, DNI_ZWLOKI, NR_NOTY FROM ") +
                    receivables::InterestTable(side) + QStringLiteral(" WHERE DATA = :D"),
                [](const fb::Query& q) {
                    return QStringList{q.field(0).toString(),          q.field(1).toString().trimmed(),
                                       testsupport::money(q.field(2)), testsupport::money(q.field(3)),
                                       q.field(4).toString(),          q.field(5).toString().trimmed()}
                        .join(u'|');
                },
                {{"D", C}});
}

QStringList InterestTest::noteRows() {
    return rows(
        QStringLiteral("SELECT KOD, NUMFAK, WARTOSC, DATA_FAKTURY, TERM_ZAPL, ROBR, DO_KASY FROM ZAPLATY "
                       "WHERE FANO = 7"),
        [](const fb::Query& q) {
            return QStringList{q.field(0).toString(),          q.field(1).toString().trimmed(),
                               testsupport::money(q.field(2)), q.field(3).toString(),
                               q.field(4).toString(),          q.field(5).toString(),
                               q.field(6).toString()}
                .join(u'|');
        });
}

QStringList InterestTest::invoiceMarks() {
    // In SQL a null FANO would fail this condition and drop the row; row() stores a number, 0 by
    // default.
    return rows(QStringLiteral("SELECT KOD, NUMFAK, NR_NOTY FROM ZAPLATY WHERE FANO <> 7"),
                [](const fb::Query& q) {
                    return QStringList{q.field(0).toString(), q.field(1).toString().trimmed(),
                                       q.field(2).toString().trimmed()}
                        .join(u'|');
                });
}

QString InterestTest::counter() {
    const auto r = fb::readRow(dm().IBDatabaseZORV(),
                               QStringLiteral("SELECT PINTEGER FROM PARAMETRY WHERE LOKALIZACJA='GLOBAL' AND "
                                              "SEKCJA='NOTYODSETKOWE' AND NAZWA='NUMEROSTATNIEJNOTY'"));
    // A missing row gives "none", which keeps it apart from a stored counter of 0.
    return r ? (*r)[0].toString() : QStringLiteral("none");
}

receivables::TdmNotyOdsetkowe::IssueResult InterestTest::issueFor(int kod) {
    // The date is set before the copy is loaded, and IssueNote works on that loaded copy, so the
    // order matters. A test that changes the marks itself calls IssueNote directly, as another
    // load would come in between here.
    core::g().InterestCalculationDate = C;
    module->LoadNoteCopy(kod);
    return module->IssueNote(*writer);
}

} // namespace interesttest
