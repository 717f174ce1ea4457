/*
 * Gives the cash printout tests a database and turns printed documents into text they can compare.
 * A composite document that reaches the print port is rendered at once into page texts, kept in
 * printed and counted in previews. A test can also render a document itself, either as prepared
 * pages or through a real PDF in its folder. Both ways first set the fixed print time on the
 * reports, so texts do not vary between runs.
 */
#include "tests/cash/printouts/PrintoutsFixture.h"

#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

namespace cashtest {

// A reference text that carries the print time has to be renewed when this value changes.
QDateTime fixedPrintTime() {
    return QDateTime(QDate(2024, 12, 13), QTime(10, 5));
}

void PrintoutsTest::SetUp() {
    CashReportsTest::SetUp();
    // The texts are taken inside the callback because the document refers to its reports by
    // pointer, and these need not outlive the call.
    printPort_.onComposite = [this](const report::CompositeReport& doc) {
        ++previews;
        printed.push_back(pageTexts(doc));
    };
}

void PrintoutsTest::TearDown() {
    CashReportsTest::TearDown();
}

// The row goes into March, and its document is a KP numbered from the line: lp 4 gives KP/4. The
// argument number fills NR_DOWODU instead. Both amounts must be parsable.
void PrintoutsTest::ledgerRow(int reg, int lp, const QString& number, int d, const char* konto,
                              const char* wn, const char* ma, int wsk, const QString& text,
                              const QString& op) {
    fb::execute(dm().IBDatabaseZORV(),
                y("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                  "TYP_FK, WSK, KG, "
                  "KSIEGOWANE, NUMFAK, TRESC, OPERATOR, SYMBOL_DOK, NR_DOK) VALUES (:ROKMC, :REJ, :LP, "
                  ":KONTO, :WN, :MA, "
                  ":NR, :DATA, '1', :WSK, '', '', '', :TRESC, :OP, 'KP', :NRDOK)"),
                {{QStringLiteral("ROKMC"), year + QStringLiteral(".03")},
                 {QStringLiteral("REJ"), reg},
                 {QStringLiteral("LP"), lp},
                 {QStringLiteral("KONTO"), QString::fromLatin1(konto)},
                 {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(wn))},
                 {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(ma))},
                 {QStringLiteral("NR"), number},
                 {QStringLiteral("DATA"), day(d)},
                 {QStringLiteral("WSK"), wsk},
                 {QStringLiteral("TRESC"), text},
                 {QStringLiteral("OP"), op},
                 {QStringLiteral("NRDOK"), QStringLiteral("KP/%1").arg(lp)}});
}

// Returns one string per page with its texts joined by line breaks, so the size of the list is the
// page count. The print time stays set on the reports afterwards.
QStringList PrintoutsTest::pageTexts(const report::CompositeReport& doc) {
    for (report::Report* r : doc.reports)
        r->printTime = fixedPrintTime();
    QStringList out;
    for (const report::Page& p : report::preparePages(doc))
        out << p.texts().join(u'\n');
    return out;
}

// The file lies in the test's folder, so two documents given the same name in one test share one
// path.
QString PrintoutsTest::pdfTextOf(const report::CompositeReport& doc, const QString& name) {
    for (report::Report* r : doc.reports)
        r->printTime = fixedPrintTime();
    const QString path = folder() + u'/' + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
    return reporttest::pdfText(path);
}

} // namespace cashtest
