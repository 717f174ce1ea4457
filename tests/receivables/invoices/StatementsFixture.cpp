/*
 * Fills the test database with contractors and settlement rows and reads invoice statements back
 * as plain text lines. SetUp() prepares the base fixture and a fixed user, after which tests
 * insert contractors and rows, take choices() for a kind, build a statement and pass it to run().
 * Inserting and reading share the one database of the base fixture, so rows must be stored before
 * the statement is run.
 */
#include "tests/receivables/invoices/StatementsFixture.h"

#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace invoicestatements {

void StatementsTest::SetUp() {
    SettlementsTest::SetUp();
    if (HasFatalFailure()) return;
    core::g().UserId = 7;
    core::g().UserLogin = QStringLiteral("JAN");
}

void StatementsTest::contractor(int kod, const QString& name, const testsupport::Columns& extra) {
    // The short name is the first 15 characters of the full one. The extra columns are only
    // appended, so they must not repeat these three.
    testsupport::Columns cols{{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name.left(15)}};
    cols.insert(cols.end(), extra.begin(), extra.end());
    insert(QStringLiteral("KARTOD"), cols);
}

void StatementsTest::row(const Row& r, const testsupport::Columns& extra) {
    // Receipt date and month follow the invoice date, and net equals the value with no tax, unless
    // extra replaces them. An invalid paidOn gives a null payment date.
    testsupport::Columns cols{{"KOD", r.kod},
                              {"ROBR", r.side},
                              {"REJ", r.rej},
                              {"NUMFAK", r.nr},
                              {"DATA_FAKTURY", r.invoiced},
                              {"DATA_WPLYWU", r.invoiced},
                              {"ROKMC", period(r.invoiced.month())},
                              {"TERM_ZAPL", r.due},
                              {"WARTOSC", testsupport::dec(r.value)},
                              {"NETTO", testsupport::dec(r.value)},
                              {"PODATEK", testsupport::dec("0")},
                              {"ZAPLATA", testsupport::dec(r.paid)},
                              {"ROZNICA_KURS", testsupport::dec("0")},
                              {"FV", 0},
                              {"DATA_ZAPL", r.paidOn.isValid() ? fb::Value(r.paidOn) : fb::Value()}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(cols), extra));
}

receivables::InvoiceStatementChoices StatementsTest::choices(int kind) const {
    receivables::InvoiceStatementChoices c;
    c.kind = kind;
    c.date1 = P1;
    c.date2 = P2;
    c.term1 = P1;
    c.term2 = P2;
    return c;
}

QStringList StatementsTest::run(const receivables::InvoiceStatement& st, const QStringList& fields) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet ds;
    ds.setDatabase(&db, &tr);
    st.applyTo(ds);
    ds.open();
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList line;
        // Null is tested before the kind, so an empty field of any kind gives "-", while an empty
        // string adds nothing between its blanks.
        for (const QString& f : fields) {
            const data::Field& field = ds.fieldByName(f);
            const fb::Value& v = ds.value(f);
            if (v.isNull())
                line << QStringLiteral("-");
            else if (field.kind == data::FieldKind::Date)
                line << v.toDate().toString(Qt::ISODate);
            else if (field.kind == data::FieldKind::Fixed || field.kind == data::FieldKind::Float)
                line << testsupport::money(v);
            else
                line << v.toString().trimmed();
        }
        out << line.join(u' ');
    }
    ds.close();
    tr.commit();
    return out;
}

} // namespace invoicestatements
