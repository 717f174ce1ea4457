/*
 * Sets up the database and the print port for the ledger printout tests and turns each printed
 * document into plain data. SetUp() puts the globals on May of the template's year, starts the
 * temporary database and hooks onComposite, which lays out a document, writes its PDF and appends
 * the result to printed. A test then inserts its accounts and lines, builds a context and settings
 * with the helpers here and prints. matches() compares the extracted PDF text with a stored
 * reference, so whatever differs from run to run is pinned or replaced while the document is being
 * recorded.
 */
#include "tests/ledger/printouts/PrintoutsFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

namespace ledgertest {

void PrintoutsTest::SetUp() {
    ProcTest::SetUp();
    core::g().ActiveYear = year;
    // The month comes first and the year follows without a separator: for the year 2024 this is
    // "052024".
    core::g().ActiveMonth = QStringLiteral("05") + year;
    core::g().UserId = 1;
    core::g().FormCommand.clear();
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa Sp. z o.o."));
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(temp_.get());
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (3, 'Kasa główna', 'K', '100')");
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (7, 'Polecenia księgowania', 'D', '')");
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (8, 'Zakupy', 'Z', '')");
    printPort_.onComposite = [this](const report::CompositeReport& doc) {
        PrintedDocument p;
        p.title = doc.title;
        // A fixed print time keeps the text equal from run to run. It has to be set before
        // preparePages() and writePdf(), since both work on this same document.
        for (report::Report* r : doc.reports)
            r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
        for (const report::Page& page : report::preparePages(doc)) {
            p.pages << page.texts().join(u'\n');
            p.orientations.push_back(page.orientation);
        }
        // Numbered by the documents recorded so far, so a second print in one test writes doc1.pdf
        // and leaves doc0.pdf alone.
        p.pdf = folder() + QStringLiteral("/doc%1.pdf").arg(printed.size());
        QString error;
        EXPECT_TRUE(report::writePdf(doc, p.pdf, &error)) << error.toStdString();
        // The version moves with every release; the references name the signature's place only.
        p.pdfText = reporttest::pdfText(p.pdf)
                        .replace(core::ProgramSignature(), QStringLiteral("<PROGRAM>"))
                        .replace(year, QStringLiteral("YYYY"));
        // Growing the vector may move its elements, so a reference taken from last() must not be
        // used after another print; copy the document instead.
        printed.push_back(p);
    };
}

void PrintoutsTest::TearDown() {
    core::g().FormCommand.clear();
    // The global pointer does not own the object, so it is cleared before temp_ destroys it.
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    ProcTest::TearDown();
}

void PrintoutsTest::line(const FkLine& l) {
    // Each amount text must be one that Decimal::parse accepts, because the result is dereferenced
    // at once. The one day of the line fills the document, invoice and receipt dates alike.
    fb::execute(
        dm().IBDatabaseZORV(),
        y("INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
          "TYP_FK, WSK, NR_PACZKI, NUMFAK, TRESC, KOD, NR_DOK, KWOTA_WALUTA, RODZ_REK, DATA_FAKTURY, "
          "DATA_WPLYWU) VALUES (0, :ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :NR, :DATA, :TYP, :WSK, :PACZKA, "
          ":NUMFAK, :TRESC, :KOD, :NRDOK, :WAL, 0, :DATA, :DATA)"),
        {{QStringLiteral("ROKMC"), period()},
         {QStringLiteral("REJ"), l.reg},
         {QStringLiteral("LP"), l.position},
         {QStringLiteral("KONTO"), l.account},
         {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(l.debit))},
         {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(l.credit))},
         {QStringLiteral("NR"), l.document},
         {QStringLiteral("DATA"), day(l.day)},
         {QStringLiteral("TYP"), l.typFk},
         {QStringLiteral("WSK"), l.wsk},
         {QStringLiteral("PACZKA"), l.package},
         {QStringLiteral("NUMFAK"), l.invoice},
         {QStringLiteral("TRESC"), l.text},
         {QStringLiteral("KOD"), l.code},
         {QStringLiteral("NRDOK"), l.internal},
         {QStringLiteral("WAL"), *core::Decimal::parse(QString::fromLatin1(l.currency))}});
}

void PrintoutsTest::account(const QString& account, const QString& name) {
    fb::execute(dm().IBDatabaseZORV(),
                y("INSERT INTO KONTA{Y} (KONTO, NAZWA, RO_KONTA) VALUES (:K, :N, 'A')"),
                {{QStringLiteral("K"), account}, {QStringLiteral("N"), name}});
}

ledger::printouts::RegisterNoteContext PrintoutsTest::context(int reg, const QString& kind,
                                                              const QString& command) {
    // The three globals are written first because Current() takes no arguments. They stay set
    // afterwards, and leaving out the command clears one set by an earlier call.
    core::g().ActiveRegister = QString::number(reg);
    core::g().RegisterKind = kind;
    core::g().FormCommand = command;
    return ledger::printouts::RegisterNoteContext::Current();
}

ledger::printouts::RegisterNoteSettings PrintoutsTest::wholeMay() const {
    ledger::printouts::RegisterNoteSettings s;
    s.from = day(1);
    s.to = day(31);
    return s;
}

::testing::AssertionResult PrintoutsTest::matches(const PrintedDocument& doc, const QString& reference) {
    return reporttest::matchesReferenceIn(
        doc.pdfText, reference, doc.pdf,
        QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/../../printouts/reference"),
        QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/printouts"));
}

} // namespace ledgertest
