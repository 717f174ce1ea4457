/*
 * Prepares the currency tests: on top of the payments database it starts a temporary one, and it
 * captures every printed report as text. Tests fill in invoices, payments and rates through the
 * helpers, run the code under test, then read its work tables with tempRows() or its printouts
 * from printed and reportNames. The temporary database is owned here but reached by other code
 * through a global pointer, so setting and clearing that pointer frames its lifetime.
 */
#include "tests/payments/currency/CurrencyFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/report/ReportTestUtil.h"

namespace currencytest {

void CurrencyTest::SetUp() {
    PaymentsTest::SetUp();
    if (HasFatalFailure()) return;
    core::g().SessionNumber = 1;
    core::g().UserId = 1;
    // Set before Start(), so that the temporary database is directed to the test's own folder.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
    // Each report becomes a PDF whose text is kept. The running number in the file name stops a
    // second report of the same name from overwriting the first, and the fixed print time keeps
    // the text repeatable. Both lists grow together, so equal positions belong to the same report.
    printPort_.onReport = [this](report::Report& r) {
        const QString pdf =
            folder() + u'/' + r.name + QString::number(printed.size()) + QStringLiteral(".pdf");
        r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        printed << reporttest::pdfText(pdf);
        reportNames << r.name;
    };
}

void CurrencyTest::TearDown() {
    // The global pointer is cleared first, so that it never refers to a destroyed object.
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    PaymentsTest::TearDown();
}

// An invoice carries its value in PLN and a payment of 0; payment() below does the reverse.
void CurrencyTest::invoice(int kod, int robr, const QString& nr, const QDate& date, const char* currency,
                           const char* amount, const char* pln, const char* rate, const Columns& extra) {
    Columns c{{"SYM_WAL", currency}, {"WART_WALUTA", dec(amount)}, {"KURS", dec(rate)}};
    item(kod, robr, nr, date, pln, "0", testsupport::withColumns(std::move(c), extra));
}

void CurrencyTest::payment(int kod, int robr, const QString& nr, const QDate& invoiceDate,
                           const QDate& paidOn, const char* currency, const char* amount, const char* pln,
                           const char* rate, const char* difference, const QString& document,
                           const Columns& extra) {
    Columns c{{"SYM_WAL", currency},       {"ZAPLATA_WALUTA", dec(amount)},
              {"KURS_ZAPLATA", dec(rate)}, {"ROZNICA_KURS", dec(difference)},
              {"DATA_ZAPL", paidOn},       {"DOW_ZAPL", document}};
    item(kod, robr, nr, invoiceDate, "0", pln, testsupport::withColumns(std::move(c), extra));
}

void CurrencyTest::rate(const char* currency, const QDate& date, const char* value) {
    insert(QStringLiteral("KURSY"),
           {{"SYM_WAL", currency}, {"DATA", date}, {"KURS", dec(value)}, {"TABELA", "250/A/NBP"}});
}

// Turns each row into one line: a null becomes "-", decimals get two places and dates the ISO
// form. A null followed by 12.5 reads "- 12.50".
QStringList CurrencyTest::tempRows(const QString& sql, const QStringList& columns) {
    QStringList out;
    fb::Database& db = temp_->IBDatabaseTemp();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next()) {
        QStringList line;
        for (const QString& c : columns) {
            const fb::Value& v = q.field(c);
            line << (v.isNull()                             ? QStringLiteral("-")
                     : v.type() == fb::Value::Type::Decimal ? v.toDecimal().rescaled(2).toString()
                     : v.type() == fb::Value::Type::Date    ? v.toDate().toString(Qt::ISODate)
                                                            : v.toString().trimmed());
        }
        out << line.join(u' ');
    }
    q.close();
    tr.end();
    return out;
}

} // namespace currencytest
