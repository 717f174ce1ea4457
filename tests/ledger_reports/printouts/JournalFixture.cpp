/*
 * Prepares the databases for the journal tests and catches what they print. SetUp() starts the
 * temporary database, publishes it through a global pointer and hooks the print port, so each
 * printed document is kept as page texts and as a PDF file. The row helpers insert source data
 * straight into the ledger tables, workRows() reads back what a journal left in the temporary
 * database, and matches() compares the last PDF with a reference text. TearDown() withdraws the
 * global pointer before the database goes.
 */
#include "tests/ledger_reports/printouts/JournalFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/report/ReportTestUtil.h"

namespace journaltest {

void JournalTest::SetUp() {
    StatementTest::SetUp();
    core::g().UserId = 1;
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    // Fixed company data, so that whatever a printout shows of it is the same on each run.
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
    core::ParamStore().SetCompanyCity(QStringLiteral("Kraków"));
    core::ParamStore().SetCompanyStreet(QStringLiteral("Długa 1"));
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    // On failure the global pointer stays unset; the framework then skips the test body but still
    // calls TearDown().
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
    printPort_.onComposite = [this](const report::CompositeReport& doc) {
        Printed p;
        p.title = doc.title;
        // The print time is fixed before the pages are prepared and the PDF is written, otherwise
        // the texts would change with the clock.
        for (report::Report* r : doc.reports)
            r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
        for (const report::Page& page : report::preparePages(doc))
            p.pages << page.texts().join(u'\n');
        // Numbered from the documents kept so far: doc0.pdf, then doc1.pdf. This has to run before
        // push_back().
        p.pdf = folder() + QStringLiteral("/doc%1.pdf").arg(printed.size());
        QString error;
        EXPECT_TRUE(report::writePdf(doc, p.pdf, &error)) << error.toStdString();
        printed.push_back(p);
    };
}

void JournalTest::TearDown() {
    // The global pointer is cleared first, so it does not point at a destroyed object while the
    // rest is taken down.
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    StatementTest::TearDown();
}

void JournalTest::journalLine(const JournalLine& l) {
    // Each line is dated the 10th of its month, while the invoice date has a day of its own. A
    // test can thus tell the two apart on a page.
    const QDate day(year().toInt(), l.month, 10);
    // The year is part of the table's name, which cannot be a bound parameter, so it is joined
    // into the statement.
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO FK_") + year() +
                    QStringLiteral(
                        " (KLUCZ, ROKMC, REJ, LP_REJ, LP_DZIENNIK, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, "
                        "NR_DOWODU, DATA, NUMFAK, DATA_FAKTURY, TRESC) VALUES (0, :ROKMC, :REJ, :LP, :LPD, "
                        ":KONTO, :WN, :MA, '1', :DOC, :DATA, :NUMFAK, :DF, 'Operacja')"),
                {{QStringLiteral("ROKMC"), period(l.month)},
                 {QStringLiteral("REJ"), l.reg},
                 {QStringLiteral("LP"), l.position},
                 {QStringLiteral("LPD"), l.journalNo},
                 {QStringLiteral("KONTO"), l.account},
                 {QStringLiteral("WN"), core::Money::fromCents(l.debit)},
                 {QStringLiteral("MA"), core::Money::fromCents(l.credit)},
                 {QStringLiteral("DOC"), l.document},
                 {QStringLiteral("DATA"), day},
                 {QStringLiteral("NUMFAK"), l.invoice},
                 {QStringLiteral("DF"), QDate(year().toInt(), l.month, l.invoiceDay)}});
}

void JournalTest::registerRow(int reg, const QString& name, const QString& letters) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (:R, :N, :T, '')"),
                {{QStringLiteral("R"), reg}, {QStringLiteral("N"), name}, {QStringLiteral("T"), letters}});
}

void JournalTest::registerSums(int month, int reg, qint64 debitCents, qint64 creditCents) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral(
                    "INSERT INTO FKSUREJ (ROKMC, REJ, LP, KWOTA_WN, KWOTA_MA) VALUES (:P, :R, 0, :WN, :MA)"),
                {{QStringLiteral("P"), period(month)},
                 {QStringLiteral("R"), reg},
                 {QStringLiteral("WN"), core::Money::fromCents(debitCents)},
                 {QStringLiteral("MA"), core::Money::fromCents(creditCents)}});
}

QStringList JournalTest::workRows(const QString& sql) {
    return datatest::queryRows(temp_->IBDatabaseTemp(), sql);
}

ledger_reports::printouts::JournalRange JournalTest::range(bool wholeYear) const {
    return ledger_reports::printouts::JournalRange::Current(wholeYear);
}

::testing::AssertionResult JournalTest::matches(const QString& reference) {
    // Needs at least one printed document, since last() takes the back of the list.
    const Printed& doc = last();
    // The signature goes first, while its text is still whole, and then the year, so one reference
    // serves whatever program signature and template year are in use.
    const QString text = reporttest::pdfText(doc.pdf)
                             .replace(core::ProgramSignature(), QStringLiteral("<PROGRAM>"))
                             .replace(year(), QStringLiteral("YYYY"));
    return reporttest::matchesReferenceIn(text, reference, doc.pdf,
                                          QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/printouts/reference"),
                                          QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/printouts"));
}

} // namespace journaltest
