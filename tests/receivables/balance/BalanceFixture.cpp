/*
 * Sets up the rows the debt balance tests work on and turns the query's result into short text
 * lines. A test adds contractors and settlement items, adjusts the choices from sales, and passes
 * them to run, which prepares the queries and reads the main list through listed.
 */
#include "tests/receivables/balance/BalanceFixture.h"

#include "platform/data/DataSet.h"

namespace balancetest {

void DebtBalanceTest::SetUp() {
    SettlementsTest::SetUp();
    // A fatal failure in the base set-up only leaves that function, so it is checked before the
    // database is used.
    if (HasFatalFailure()) return;
    queries = std::make_unique<receivables::DebtBalanceQueries>(dm().IBDatabaseZORV());
}

void DebtBalanceTest::contractor(int kod, const QString& name, const QString& group, int logisticRoute) {
    insert(QStringLiteral("KARTOD"), {{"KOD", kod},
                                      {"NAZWA", name},
                                      {"NAZWA2", QStringLiteral("sp. z o.o.")},
                                      {"NAZWA_SKR", name.left(15)},
                                      {"GRUPA", group},
                                      {"TRASA_LOG", logisticRoute}});
}

// Payment is due 14 days after the invoice date, so an invoice of 1 March falls due on 15 March.
// Without a valid paidOn the payment date is stored as NULL.
void DebtBalanceTest::item(const Item& i, const testsupport::Columns& extra) {
    testsupport::Columns cols{{"KOD", i.kod},
                              {"ROBR", i.robr},
                              {"NUMFAK", i.nr},
                              {"DATA_FAKTURY", i.invoiced},
                              {"DATA_WPLYWU", i.invoiced},
                              {"ROKMC", period(i.invoiced.month())},
                              {"TERM_ZAPL", i.invoiced.addDays(14)},
                              {"WARTOSC", testsupport::dec(i.value)},
                              {"ZAPLATA", testsupport::dec(i.paid)},
                              {"DATA_ZAPL", i.paidOn.isValid() ? fb::Value(i.paidOn) : fb::Value()}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(cols), extra));
}

receivables::BalanceChoices DebtBalanceTest::sales() const {
    receivables::BalanceChoices c;
    c.date = B;
    return c;
}

QStringList DebtBalanceTest::listed(data::DataSet& ds) {
    QStringList out;
    // The NUMFAK column is there only in the per-invoice list, so its presence decides the shape
    // of the lines.
    const bool perInvoice = ds.fieldIndex(QStringLiteral("NUMFAK")) >= 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        QString row = ds.value(QStringLiteral("KOD")).toString();
        if (perInvoice)
            row += u' ' + ds.value(QStringLiteral("NUMFAK")).toString().trimmed() + u' ' +
                   testsupport::money(ds.value(QStringLiteral("ZAPLATA")));
        row += u' ' + testsupport::money(ds.value(QStringLiteral("SALDO")));
        out << row;
    }
    return out;
}

QStringList DebtBalanceTest::run(receivables::BalanceChoices c, int kind) {
    // A refused selection gives the single line "stopped", which a test can tell from an empty
    // list.
    if (!queries->PrepareBalanceQueries(c, kind)) return {QStringLiteral("stopped")};
    return listed(queries->QueryDane());
}

} // namespace balancetest
