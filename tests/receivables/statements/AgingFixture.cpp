#include "tests/receivables/statements/AgingFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Database.h"

namespace agingtest {

void AgingTest::SetUp() {
    SettlementsTest::SetUp();
    if (HasFatalFailure()) return;
    core::g().UserId = kUser;
    core::g().UserLogin = QStringLiteral("JAN");
    // The periods the window writes into an empty table.
    for (bool payables : {false, true})
        periods(payables, receivables::DefaultAgingPeriods());
}

void AgingTest::contractor(int kod, const QString& name, const testsupport::Columns& extra) {
    testsupport::Columns cols{{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name.left(15)}};
    cols.insert(cols.end(), extra.begin(), extra.end());
    insert(QStringLiteral("KARTOD"), cols);
}

void AgingTest::invoice(bool payables, const Invoice& i, const testsupport::Columns& extra) {
    testsupport::Columns cols{{"KOD", i.kod},
                              {"ROBR", payables ? 1 : 2},
                              {"REJ", 1},
                              {"NUMFAK", i.nr},
                              {"DATA_FAKTURY", i.invoiced},
                              {"DATA_WPLYWU", i.invoiced},
                              {"ROKMC", period(i.invoiced.month())},
                              {"TERM_ZAPL", i.due},
                              {"WARTOSC", testsupport::dec(i.value)},
                              {"ZAPLATA", testsupport::dec(i.paid)},
                              {"DATA_ZAPL", i.paidOn.isValid() ? fb::Value(i.paidOn) : fb::Value()}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(cols), extra));
}

void AgingTest::periods(bool payables, const std::vector<receivables::AgingPeriod>& list) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + receivables::PeriodTable(payables));
        int lp = 0;
        for (const auto& p : list)
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO ") + receivables::PeriodTable(payables) +
                            QStringLiteral(" (LP, OD_DNI, DO_DNI, OPIS_POLA) VALUES (:LP, :OD, :DO, :OPIS)"),
                        {{QStringLiteral("LP"), ++lp},
                         {QStringLiteral("OD"), p.fromDay},
                         {QStringLiteral("DO"), p.toDay},
                         {QStringLiteral("OPIS"), p.description}});
    });
}

receivables::AgingChoices AgingTest::choices(bool payables) const {
    receivables::AgingChoices c;
    c.payables = payables;
    c.firstDate = First;
    c.analysisDay = A;
    c.grossFrom = d(6, 1);
    c.grossTo = d(6, 30);
    return c;
}

QString AgingTest::compute(const receivables::AgingChoices& c, int userId) {
    return receivables::ComputeAging(dm().IBDatabaseZORV(), c, userId);
}

QStringList AgingTest::result(bool payables, int userId) {
    return rows(QStringLiteral("SELECT NR_FAKTURY, RAZEM_NAL, BIEZACE, OKRES1, OKRES2, OKRES3, OKRES4, "
                               "OKRES5, DATA_ZAPL, DOW_ZAPL FROM ") +
                    receivables::ResultTable(payables) + QStringLiteral(" WHERE KOMPUTER = :K"),
                [](const fb::Query& q) {
                    QString s = q.field(0).toString().trimmed();
                    for (int i = 1; i <= 7; ++i)
                        s += u' ' + testsupport::money(q.field(i));
                    const QDate paid = q.field(8).toDate();
                    if (paid.isValid() && paid.year() > 1900)
                        s += QStringLiteral(" zapl:") + paid.toString(Qt::ISODate) + u' ' +
                             q.field(9).toString().trimmed();
                    return s;
                },
                {{QStringLiteral("K"), userId}});
}

} // namespace agingtest
