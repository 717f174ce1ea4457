/*
 * Fills the contractor and settlement tables for the tests of the period payments report and reads
 * the report back in two forms. run() opens the selection and returns its rows as plain text,
 * while printText() carries the same kind of statement through the report and a PDF to the printed
 * text. Both work in a read-only transaction of their own, so rows have to be committed before
 * they are called.
 */
#include "tests/payments/period/PeriodFixture.h"

#include "core/globals/Globals.h"
#include "payments/period/PeriodPaymentsPrintout.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace periodpayments {

void PeriodPaymentsTest::SetUp() {
    SettlementsTest::SetUp();
    if (HasFatalFailure()) return;
    core::g().UserId = 7;
    core::g().UserLogin = QStringLiteral("JAN");
}

void PeriodPaymentsTest::contractor(int kod, const QString& name, const testsupport::Columns& extra) {
    // The short name is the first 15 characters of the name. Columns in extra are laid over these
    // defaults.
    testsupport::Columns cols{{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name.left(15)}};
    insert(QStringLiteral("KARTOD"), testsupport::withColumns(std::move(cols), extra));
}

void PeriodPaymentsTest::pay(const Pay& p, const testsupport::Columns& extra) {
    // The booking month comes from the invoice date and not from the payment date. Net equals the
    // value and tax is 0 by default, so a row with tax must pass both NETTO and PODATEK in extra
    // to keep net plus tax equal to the value.
    testsupport::Columns cols{{"KOD", p.kod},
                              {"ROBR", p.side},
                              {"REJ", p.rej},
                              {"NUMFAK", p.nr},
                              {"DATA_FAKTURY", p.invoiced},
                              {"ROKMC", period(p.invoiced.month())},
                              {"TERM_ZAPL", p.due},
                              {"WARTOSC", testsupport::dec(p.value)},
                              {"NETTO", testsupport::dec(p.value)},
                              {"PODATEK", testsupport::dec("0")},
                              {"ZAPLATA", testsupport::dec(p.paid)},
                              {"ROZNICA_KURS", testsupport::dec("0")},
                              {"FV", 0},
                              {"WSK_ARCH", 0},
                              {"NR_KASY", p.cash},
                              {"DOW_ZAPL", p.doc},
                              {"JAKPLACI", 1},
                              {"DATA_ZAPL", p.paidOn}};
    insert(QStringLiteral("ZAPLATY"), testsupport::withColumns(std::move(cols), extra));
}

// Covers 1 to 31 March; a test then changes only the choice it is about.
payments::PeriodPaymentChoices PeriodPaymentsTest::choices(int side, int layout) const {
    payments::PeriodPaymentChoices c;
    c.side = side;
    c.layout = layout;
    c.date1 = P1;
    c.date2 = P2;
    return c;
}

QStringList PeriodPaymentsTest::run(const payments::PeriodPaymentChoices& c, const QStringList& fields) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet ds;
    ds.setDatabase(&db, &tr);
    // The statement brings its SQL and parameters to the dataset, so it is applied after the
    // database is set and before open().
    payments::PeriodPaymentsStatement(c).applyTo(ds);
    ds.open();
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList line;
        for (const QString& f : fields) {
            // The text depends on the field's kind: null becomes "-", dates are ISO, amounts go
            // through money(), and the rest is trimmed, since CHAR columns come padded with
            // blanks.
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
    // The dataset reads through the transaction, so it is closed before the commit.
    ds.close();
    tr.commit();
    return out;
}

QString PeriodPaymentsTest::printText(const payments::PeriodPaymentChoices& c, const QStringList& heading) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet ds;
    ds.setDatabase(&db, &tr);
    payments::PeriodPaymentsStatement(c).applyTo(ds);
    ds.open();
    payments::PeriodPaymentsPrintRequest r;
    r.choices = c;
    r.headingLines = heading;
    r.companyName = QStringLiteral("Firma Testowa");
    // The report is built while the dataset is still open. It is rendered only after the dataset
    // is closed and the transaction committed, so by then it must hold all it prints.
    std::unique_ptr<report::Report> report = payments::MakePeriodPaymentsReport(db, ds, r);
    ds.close();
    tr.commit();
    report->printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    const QString pdf = folder() + u'/' + report->name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(report::writePdf(*report, pdf, &error)) << error.toStdString();
    // The year of the test data becomes "YYYY", which lets the reference texts stay valid when the
    // template's year changes.
    return reporttest::pdfText(pdf).replace(QString::number(year()), QStringLiteral("YYYY"));
}

} // namespace periodpayments
