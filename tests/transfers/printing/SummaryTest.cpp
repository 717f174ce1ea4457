// Summaries of transfers: the selection of the summary window as statement
// text with bound values, the transfers it lists, the summary layout with its
// sums per own bank, the spreadsheet road, the list of proposals, and the
// collective bank summary with the export window's and typed conditions.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/printing/BankSummary.h"
#include "transfers/printing/TransferSummary.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace printingtest {

namespace {

using namespace transfers::printing;

// The bank number and the May 2024 range are the same whatever the arguments. The number has an
// effect only with oneBank set, and a run of the whole summary looks it up again from bankName, so
// tests that pick a bank there must set the name too.
TZestawieniePrzelewow request(int which, int dateBasis, int sort, bool oneBank = false,
                              bool operatorOnly = false) {
    TZestawieniePrzelewow r;
    r.set = true;
    r.which = which;
    r.dateBasis = dateBasis;
    r.sortOrder = sort;
    r.oneBank = oneBank;
    r.operatorOnly = operatorOnly;
    r.bankNumber = 2;
    r.from = QDate(2024, 5, 1);
    r.to = QDate(2024, 5, 31);
    return r;
}

// Keeps the order in which the statement lists its parameters, so a comparison with an expected
// list checks the order of binding as well as the names. The names come without the colon they
// have in the SQL text.
QStringList paramNames(const fb::Params& params) {
    QStringList names;
    for (const auto& [name, value] : params)
        names << name;
    return names;
}

// A case with SQL text is compared whole, with its parameter names. A case with a null text checks
// only the sorting at the end of the statement, so a new sort order needs no second copy of the
// conditions.
TEST(TransferSummaryStatement, ConditionsRangeAndOrderOfTheChoices) {
    struct Case {
        TZestawieniePrzelewow request;
        const char* sql;
        QStringList params;
    };
    const Case cases[] = {
        // Not yet printed, by transaction date, first order: a transfer
        // without a print mark or file name counts as neither.
        {request(NotYetPrinted, ByTransactionDate, 0),
         "SELECT * FROM PRZELEWY WHERE COALESCE(DRUK,'')<>'T' and COALESCE(PLIK,'')='' and DATATRAN>=:ODDNIA "
         "and "
         "DATATRAN<=:DODNIA ORDER BY NaszBank,DATATRAN,NPRZEL",
         {"ODDNIA", "DODNIA"}},
        // All, every bank and operator, by issue date: only the range.
        {request(AllIssued, ByIssueDate, 0),
         "SELECT * FROM PRZELEWY WHERE DATA>=:ODDNIA and DATA<=:DODNIA ORDER BY NaszBank,DATATRAN,NPRZEL",
         {"ODDNIA", "DODNIA"}},
        // Sent to the bank, one bank and the operator's own: bound values.
        {request(SentToBank, ByIssueDate, 3, true, true),
         "SELECT * FROM PRZELEWY WHERE COALESCE(PLIK,'')<>'' and NASZBANK=:NASZBANK and OPERATOR=:OPERATOR "
         "and "
         "DATA>=:ODDNIA and DATA<=:DODNIA ORDER BY NaszBank,NAZWA_1W,NPRZEL",
         {"NASZBANK", "OPERATOR", "ODDNIA", "DODNIA"}},
        {request(AllIssued, ByIssueDate, 1), nullptr, {}},
        {request(AllIssued, ByIssueDate, 2), nullptr, {}},
        {request(AllIssued, ByIssueDate, 4), nullptr, {}},
    };
    // Runs parallel to cases by index. The first three are empty because those cases compare the
    // whole statement and never read this list; entries 3, 4 and 5 belong to sort orders 1, 2 and
    // 4. A case inserted in front of them needs an entry here at the same place.
    const char* orders[] = {
        "", "", "", "NaszBank,DATA,NPRZEL", "NaszBank,KOD,NPRZEL", "NaszBank,BANK_W,NPRZEL"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The operator's name is passed for every case but must show up as a parameter only where
        // operatorOnly is set: the first two cases expect the two dates and nothing else.
        const SummaryStatement s = SummaryStatementOf(cases[i].request, false, QStringLiteral("JANEK"));
        if (cases[i].sql) {
            EXPECT_EQ(s.sql, QString::fromUtf8(cases[i].sql)) << i;
            EXPECT_EQ(paramNames(s.params), cases[i].params) << i;
        } else {
            // NPRZEL closes each expected order, so transfers that are equal in the earlier keys
            // still come out in a fixed sequence.
            EXPECT_TRUE(s.sql.endsWith(QStringLiteral(" ORDER BY ") + QString::fromLatin1(orders[i])))
                << s.sql.toStdString();
        }
    }
    // A transfer keeps twelve characters of its operator's name: so does the condition.
    const SummaryStatement own =
        SummaryStatementOf(request(SentToBank, 0, 0, true, true), false, QStringLiteral("KSIEGOWA_GLOWNA"));
    // With oneBank and operatorOnly both set the bank is bound first and the operator second, as
    // in the third case above. KSIEGOWA_GLOWNA has fifteen characters and is cut to KSIEGOWA_GLO;
    // bound whole, it could not equal the twelve that a transfer keeps.
    EXPECT_EQ(own.params.at(0).second.toInt(), 2);
    EXPECT_EQ(own.params.at(1).second.toString(), QStringLiteral("KSIEGOWA_GLO"));

    // The spreadsheet takes sixteen named columns, the titles among them.
    const SummaryStatement sheet = SummaryStatementOf(request(AllIssued, 0, 0), true, {});
    // The list is split at bare commas and then searched for exact names, so a blank after a comma
    // would make the lookup of TYTULEM1 or TYTULEM2 fail.
    const QStringList columns = SummarySpreadsheetColumns().split(u',');
    EXPECT_EQ(columns.size(), 16);
    EXPECT_TRUE(columns.contains(QStringLiteral("TYTULEM1")) && columns.contains(QStringLiteral("TYTULEM2")));
    // The column list stands in the statement exactly as the function gives it. WHERE follows even
    // for all transfers of all banks, because the date range is a condition of each request.
    EXPECT_TRUE(sheet.sql.startsWith(QStringLiteral("SELECT ") + SummarySpreadsheetColumns() +
                                     QStringLiteral(" FROM PRZELEWY WHERE ")));
}

// Sets up four transfers that differ in print mark, file, bank and operator, so that each choice
// of the summary window picks a different set of them. The spreadsheet writer is replaced by one
// that only notes what it was handed.
class TransferSummaryRun : public PrintingTest {
protected:
    // The base set-up has to come first, since the inserts need its database. The amounts are
    // chosen for the sums: 100, 200 and 300 give 600.00 at bank 1, and 400 stands alone at bank 2.
    void SetUp() override {
        PrintingTest::SetUp();
        insert(QStringLiteral("NASZBANK"),
               {{QStringLiteral("NR"), 2},
                {QStringLiteral("NAZWA"), QStringLiteral("Bank Drugi")},
                {QStringLiteral("KONTO"), QStringLiteral("22222222222222222222222222")}});
        // 1: never marked (DRUK and PLIK null); 2: printed; 3: sent to the
        // bank; 4: of bank 2 and another operator.
        transfer(1, QStringLiteral("P24/00001"), 110, "100.00",
                 {{QStringLiteral("OPERATOR"), QStringLiteral("JANEK")},
                  {QStringLiteral("KWOTA_VAT"), amountOf("10.00")}});
        // The nulls are forced after the insert, whatever defaults the row was given. In SQL a
        // null DRUK compared with <>'T' gives neither true nor false, so without COALESCE in the
        // summary's condition this transfer would drop out of the not yet printed ones.
        run(QStringLiteral("UPDATE PRZELEWY SET DRUK=NULL, PLIK=NULL WHERE NPRZEL='P24/00001'"));
        transfer(2, QStringLiteral("P24/00002"), 110, "200.00",
                 {{QStringLiteral("DRUK"), QStringLiteral("T")},
                  {QStringLiteral("OPERATOR"), QStringLiteral("JANEK")}});
        transfer(3, QStringLiteral("P24/00003"), 110, "300.00",
                 {{QStringLiteral("PLIK"), QStringLiteral("P1405.PLI")},
                  {QStringLiteral("EXPORT"), 1},
                  {QStringLiteral("OPERATOR"), QStringLiteral("JANEK")}});
        // Neither DRUK nor PLIK is named here, so the transfer rests on the fixture's defaults for
        // both and is expected among the not yet printed. It is the one that must vanish when the
        // list is limited to the operator's own.
        transfer(4, QStringLiteral("P24/00004"), 110, "400.00",
                 {{QStringLiteral("NASZBANK"), 2},
                  {QStringLiteral("OPERATOR"), QStringLiteral("OLA")},
                  {QStringLiteral("KWOTA_VAT"), amountOf("40.00")},
                  {QStringLiteral("NAZWA_1W"), QStringLiteral("Sklep Gdańsk")}});
        // SummarySpreadsheet() hands out a reference to a shared function, so assigning to it
        // changes the writer for whoever calls it next. The former one is kept here for TearDown.
        spreadsheetSaved_ = SummarySpreadsheet();
        SummarySpreadsheet() = [this](data::DataSet& ds) {
            // The file name does not come as an argument. It is read from the globals at the
            // moment of the call, so the summary has to set ExportFileName before it calls the
            // writer.
            exportedFile = core::g().ExportFileName;
            for (int i = 0; i < ds.fieldCount(); ++i)
                exportedColumns << ds.field(i).name;
            exportedRows = ds.recordCount();
        };
    }
    // The replacement holds a pointer to this fixture. Left in place, it would write into a
    // destroyed object when a later test exports a summary, so the former writer is put back
    // before anything else is taken down.
    void TearDown() override {
        SummarySpreadsheet() = spreadsheetSaved_;
        PrintingTest::TearDown();
    }
    static fb::Value amountOf(const char* text) { return testsupport::amount(text); }
    // The numbers the summary printed, in their order.
    QStringList printedNumbers(const Shown& s) {
        // Looks at the printed text line by line and keeps the lines that begin with P24/. Pages
        // and lines are taken in their order, so comparing the result also checks the sorting, not
        // just which transfers were listed.
        QStringList numbers;
        for (const QString& page : s.pages)
            for (const QString& line : page.split(u'\n'))
                if (line.startsWith(QStringLiteral("P24/"))) numbers << line;
        return numbers;
    }
    // The request is passed by reference and is changed by the run, which writes the bank number
    // it found into it. A const case therefore has to be copied first.
    bool summary(TZestawieniePrzelewow& r) { return PrintTransferSummary(dm().IBDatabaseZORV(), r); }

    QString exportedFile;
    QStringList exportedColumns;
    int exportedRows = 0;

private:
    std::function<void(data::DataSet&)> spreadsheetSaved_;
};

TEST_F(TransferSummaryRun, ListsByPrintStateBankAndOperator) {
    struct Case {
        TZestawieniePrzelewow request;
        QString bankName;
        QStringList numbers;
    };
    // Transfer 2 has a print mark and transfer 3 a file name, so 1 and 4 are left as not yet
    // printed. The fourth case finds bank 2 by its name, and the last one keeps JANEK's three and
    // leaves out OLA's.
    const Case cases[] = {
        {request(NotYetPrinted, ByTransactionDate, 0), {}, {"P24/00001", "P24/00004"}},
        {request(AllIssued, ByIssueDate, 0), {}, {"P24/00001", "P24/00002", "P24/00003", "P24/00004"}},
        {request(SentToBank, ByIssueDate, 0), {}, {"P24/00003"}},
        {request(AllIssued, ByIssueDate, 0, true), QStringLiteral("Bank Drugi"), {"P24/00004"}},
        {request(AllIssued, ByIssueDate, 0, false, true), {}, {"P24/00001", "P24/00002", "P24/00003"}},
    };
    for (const Case& c : cases) {
        // The preview adds to shown on each run, so the list is emptied to make shown[0] the print
        // of this case.
        shown.clear();
        TZestawieniePrzelewow r = c.request;
        r.bankName = c.bankName;
        // The answer has to be waiting before the summary runs, because the question where to send
        // it is asked inside the call.
        ui().answerChoice(0); // "&1 DRUKARKA"
        EXPECT_TRUE(summary(r));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(printedNumbers(shown[0]), c.numbers) << shown[0].pages.join(u'\f').toStdString();
    }
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice).first(),
              QStringLiteral("Gdzie skierować zestawienie ?"));
}

TEST_F(TransferSummaryRun, SumsPerOwnBankAndInAll) {
    TZestawieniePrzelewow r = request(AllIssued, ByIssueDate, 0);
    ui().answerChoice(0);
    // Makes the next preview write a PDF too. The comparison with the reference text and the paper
    // size below both depend on that file.
    pdfName = QStringLiteral("transfer_summary");
    ASSERT_TRUE(summary(r));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQRZprzel"));
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("transfer_summary.txt"), lastPdf));
    // Sizes are in points: 842 x 595 is A4 lying on its side, and the portrait installation
    // further down gives the same two numbers the other way round.
    EXPECT_TRUE(reporttest::pdfPageSizes(lastPdf).value(0).startsWith(QStringLiteral("842 x 595")))
        << reporttest::pdfPageSizes(lastPdf).join(u',').toStdString();
    const QString page = shown[0].pages.join(u'\n');
    EXPECT_TRUE(
        page.contains(QStringLiteral("ZESTAWIENIE WYSTAWIONYCH PRZELEWÓW ZA OKRES 01.05.2024 - 31.05.2024")));
    EXPECT_TRUE(page.contains(QStringLiteral("1  KONTO BANKOWE:11102010260000190201234567 Bank Własny")));
    // The page text gives each printed element a line of its own, so a caption is followed
    // directly by its two sums. Bank 1 has 100 + 200 + 300 = 600.00 and a KWOTA_VAT of 10.00 from
    // transfer 1 alone. The grand total adds bank 2: 600 + 400 = 1 000.00 and 10 + 40 = 50.00.
    EXPECT_TRUE(page.contains(QStringLiteral("SUMA BANKU\n600.00\n10.00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("SUMA BANKU\n400.00\n40.00")));
    EXPECT_TRUE(page.contains(QStringLiteral("RAZEM\n1 000.00\n50.00")));

    // The installation that prints it on portrait paper.
    core::setProfileOption(QStringLiteral("PrintsTransferSummaryPortrait"), true);
    // Each run asks again, so the second print needs its own answer. Its preview is the second
    // entry of shown, which is why the check below reads the last one.
    ui().answerChoice(0);
    pdfName = QStringLiteral("transfer_summary_portrait");
    ASSERT_TRUE(summary(r));
    EXPECT_TRUE(reporttest::pdfPageSizes(lastPdf).value(0).startsWith(QStringLiteral("595 x 842")));
    EXPECT_TRUE(shown.back().pages.join(u'\n').contains(QStringLiteral("RAZEM\n1 000.00\n50.00")));
}

TEST_F(TransferSummaryRun, NothingToPrintAndTheSpreadsheetRoad) {
    // A bank name no own bank has selects bank 0, which holds nothing.
    TZestawieniePrzelewow r = request(AllIssued, ByIssueDate, 0, true);
    r.bankName = QStringLiteral("Bank Nieznany");
    ui().answerChoice(0);
    EXPECT_FALSE(summary(r));
    // The request came in with bank 2. The 0 shows that the number was looked up again from the
    // name and that the old one was not used when the name was not found.
    EXPECT_EQ(r.bankNumber, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ui().messages().last(), QStringLiteral("BRAK DANYCH DO WYDRUKU "));

    ui().answerChoice(1); // "&2 EXCEL"
    // A fresh request is needed, since r now carries the unknown bank and would again find
    // nothing.
    TZestawieniePrzelewow all = request(AllIssued, ByIssueDate, 0);
    EXPECT_TRUE(summary(all));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(exportedFile, QStringLiteral("ZestPrzel.xls"));
    // Both sides are put in capitals, so the letter case of the field names does not matter, but
    // their spelling, number and order do.
    EXPECT_EQ(exportedColumns.join(u',').toUpper(), SummarySpreadsheetColumns().toUpper());
    EXPECT_EQ(exportedRows, 4);
}

// Works on a data set in memory instead of PRZELEWY. Of the four rows, one has nothing to pay and
// one a negative amount, and both must be left out of the lines, the numbering and the sum.
TEST_F(TransferSummaryRun, ProposalsWithSomethingToPayNumberedWithoutGaps) {
    data::DataSet proposals;
    proposals.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
    proposals.addFieldDef(QStringLiteral("NAZWA_1W"), data::FieldKind::String, 50);
    proposals.addFieldDef(QStringLiteral("DO_ZAPLATY"), data::FieldKind::Fixed, 15, 4);
    proposals.addFieldDef(QStringLiteral("TERM_ZAPL"), data::FieldKind::Date);
    proposals.open();
    const struct {
        int kod;
        const char* name;
        const char* toPay;
    } rows[] = {{10, "Alfa", "120.50"}, {11, "Beta", "0"}, {12, "Gamma", "-5.00"}, {13, "Delta", "1000.00"}};
    for (const auto& row : rows) {
        proposals.append();
        proposals.setValue(QStringLiteral("KOD"), row.kod);
        proposals.setValue(QStringLiteral("NAZWA_1W"), QString::fromLatin1(row.name));
        proposals.setValue(QStringLiteral("DO_ZAPLATY"), fb::Value(QString::fromLatin1(row.toPay)));
        proposals.setValue(QStringLiteral("TERM_ZAPL"), QDate(2024, 6, 3));
        proposals.post();
    }
    // No answer is queued for this print: the proposals go to the preview without the question
    // that the transfer summary asks.
    PrintProposals(proposals);
    ASSERT_EQ(shown.size(), 1u);
    const QString page = shown[0].pages.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("ZESTAWIENIE PROPONOWANYCH PRZELEWOWÓW")));
    // The texts of a line are its running number, KOD, name, amount and date. Delta is the fourth
    // row of the data but gets number 2, because only printed rows are counted.
    EXPECT_TRUE(page.contains(QStringLiteral("1\n10\nAlfa\n120.50\n03.06.2024"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("2\n13\nDelta\n1 000.00\n03.06.2024")));
    EXPECT_FALSE(page.contains(QStringLiteral("Beta")));
    EXPECT_FALSE(page.contains(QStringLiteral("Gamma")));
    // 120.50 + 1000.00 = 1 120.50. Had Gamma's -5.00 been added although its line is hidden, the
    // total would be 1 115.50. The total is also the last text of the print.
    EXPECT_TRUE(page.endsWith(QStringLiteral("RAZEM\n1 120.50"))) << page.toStdString();
}

// Reshapes the four transfers of the base class and adds two, so that one day at own bank 1 holds
// two payee banks, a payee with two transfers, and an exported file shared by two operators.
// Transfer 4 stays at own bank 2 and must never appear.
class BankSummaryRun : public TransferSummaryRun {
protected:
    void SetUp() override {
        TransferSummaryRun::SetUp();
        // The 14th of May at own bank 1: three payees at two payee banks.
        run(QStringLiteral(
            "UPDATE PRZELEWY SET NR_BANKU='10901014', INFO='' WHERE NPRZEL IN ('P24/00001','P24/00002')"));
        // Only the payee, his bank and INFO change. The transfer keeps the file P1405.PLI, EXPORT
        // 1 and the operator JANEK from the base set-up, and the export cases rely on these.
        run(QStringLiteral("UPDATE PRZELEWY SET NR_BANKU='10200003', INFO='PLACE', KOD=502, "
                           "NAZWA_1W='Zakład Energetyczny' WHERE NPRZEL='P24/00003'"));
        transfer(5, QStringLiteral("P24/00005"), 110, "50.25",
                 {{QStringLiteral("NR_BANKU"), QStringLiteral("10200003")},
                  {QStringLiteral("INFO"), QStringLiteral("PLACE")},
                  {QStringLiteral("KOD"), 503},
                  {QStringLiteral("NAZWA_1W"), QStringLiteral("Wodociągi")},
                  {QStringLiteral("PLIK"), QStringLiteral("P1405.PLI")},
                  {QStringLiteral("EXPORT"), 1},
                  {QStringLiteral("OPERATOR"), QStringLiteral("OLA")}});
        // Same own bank and INFO as transfers 3 and 5, but a day later, so only the date keeps it
        // out. If it slipped in, the total of payee bank 10200003 would be 420.25 instead of
        // 350.25.
        transfer(6, QStringLiteral("P24/00006"), 110, "70.00",
                 {{QStringLiteral("NR_BANKU"), QStringLiteral("10200003")},
                  {QStringLiteral("INFO"), QStringLiteral("PLACE")},
                  {QStringLiteral("DATATRAN"), QDate(2024, 5, 15)}});
    }
    BankSummaryRequest day(const QString& condition = {}) {
        BankSummaryRequest r;
        r.bank = 1;
        r.date = QDate(2024, 5, 14);
        r.condition = condition;
        return r;
    }
    // Takes the texts from the prepared pages directly, without the preview. The summary has to be
    // read first, since the report prints what read() collected.
    QStringList lines(BankSummary& s) {
        QStringList out;
        for (const report::Page& p : report::preparePages(s.report()))
            out << p.texts();
        return out;
    }
};

TEST_F(BankSummaryRun, ConditionsOfTheDayAndBank) {
    struct Case {
        BankSummaryRequest request;
        int rows;
        QStringList present, absent;
    };
    // The file and the operator are given as values of the request, as the export window gives
    // them, and not as a typed condition. ownExport starts as a copy, so it differs by the
    // operator alone.
    BankSummaryRequest exported = day();
    exported.exportedFile = true;
    exported.fileName = QStringLiteral("P1405.PLI");
    BankSummaryRequest ownExport = exported;
    ownExport.operatorName = QStringLiteral("JANEK");
    // The day has four transfers at bank 1 but three rows, because transfers 1 and 2 go to the
    // same payee and account. The next three cases reach transfers 3 and 5 by different roads, and
    // the operator JANEK then leaves transfer 3 alone.
    const Case cases[] = {
        // Every transfer of the day and bank: payees 501 (twice, summed) and 502, 503.
        {day(), 3, {"Hurtownia Łódź", "Zakład Energetyczny", "Wodociągi"}, {}},
        {day(QStringLiteral("Info='PLACE'")), 2, {"Zakład Energetyczny", "Wodociągi"}, {"Hurtownia"}},
        {day(QStringLiteral("EXPORT")), 2, {"Zakład Energetyczny", "Wodociągi"}, {"Hurtownia"}},
        {exported, 2, {"Zakład Energetyczny", "Wodociągi"}, {"Hurtownia"}},
        {ownExport, 1, {"Zakład Energetyczny"}, {"Wodociągi", "Hurtownia"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        BankSummary s(dm(), cases[i].request);
        ASSERT_TRUE(s.read()) << i;
        EXPECT_EQ(s.rowCount(), cases[i].rows) << i;
        const QString text = lines(s).join(u'\n');
        for (const QString& p : cases[i].present)
            EXPECT_TRUE(text.contains(p)) << i << " " << p.toStdString();
        for (const QString& a : cases[i].absent)
            EXPECT_FALSE(text.contains(a)) << i << " " << a.toStdString();
    }
    // Only the export window's values and the typed text differ: nothing but the typed text is in the
    // statement.
    EXPECT_FALSE(BankSummaryStatementOf(ownExport).sql.contains(QStringLiteral("P1405")));
    // A typed condition becomes part of the SQL text itself, and the typed flag marks such a
    // statement. The file name, by contrast, must not be found in the text.
    EXPECT_TRUE(BankSummaryStatementOf(day(QStringLiteral("Info='PLACE'"))).typed);
}

TEST_F(BankSummaryRun, GroupsTotalsAndWords) {
    pdfName = QStringLiteral("bank_summary");
    ASSERT_TRUE(PrintBankSummary(dm(), day()));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQRZestPBank"));
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("bank_summary.txt"), lastPdf));
    // (the words keep the blanks of their empty parts; compared without them)
    const QString page =
        shown[0].pages.join(u'\n').replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
    EXPECT_TRUE(page.contains(QStringLiteral("ZESTAWIENIE ZBIORCZE PRZELEWÓW Z DNIA 14.05.2024")));
    EXPECT_TRUE(page.contains(QStringLiteral("Bank Własny Nr konta 11102010260000190201234567")));
    // Payee 501 twice at bank 10901014: one line of 300.00.
    EXPECT_TRUE(page.contains(
        QStringLiteral("Zestawienie dla banku:\n10901014\nFirma Testowa sp. z o.o.\nNr.Ewid\nNazwa "
                       "kontrahenta\nKonto\nKwota\n501\nHurtownia Łódź\n61109010140000071219812874\n300.00")))
        << page.toStdString();
    // 300.00 is 100 + 200 for payee bank 10901014, and its total is followed at once by the grand
    // total, so that group is printed last. 650.25 is 300 + 350.25, where 350.25 is made of
    // transfers 3 and 5: 300 + 50.25.
    EXPECT_TRUE(page.contains(
        QStringLiteral("RAZEM:\n300.00\nSłownie: trzysta złotych zero groszy\nOGÓŁEM:\n650.25")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(
        QStringLiteral("RAZEM:\n350.25\nSłownie: trzysta pięćdziesiąt złotych dwadzieścia pięć groszy \n")));
}

TEST_F(BankSummaryRun, TypedConditionIsLoggedWholeAndARefusalPrintsNothing) {
    // The ninety x's bring the condition to 155 characters, so that a log which shortens its text
    // would be noticed. It stays valid SQL and KOD>0 holds for the payees, so the print itself
    // must succeed.
    const QString longCondition = QStringLiteral("Info='PLACE' and (KOD>0 or NAZWA_1W like '%") +
                                  QString(90, u'x') + QStringLiteral("%') and NPRZEL<>'none'");
    ASSERT_TRUE(PrintBankSummary(dm(), day(longCondition)));
    // The log may spread a long text over several rows of COROBIL. They are joined in the order of
    // KIEDY, and the condition is looked for only in the whole.
    QString logged;
    for (const fb::Value& piece :
         fb::readColumn(dm().IBDatabaseZORV(),
                        QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA='ZestPBank' ORDER BY KIEDY")))
        logged += piece.toString();
    EXPECT_TRUE(logged.contains(longCondition)) << logged.toStdString();

    shown.clear();
    // The column does not exist, so the database refuses the statement. The refusal has to end in
    // a message and a false result, not in an exception, and nothing may reach the preview.
    EXPECT_FALSE(PrintBankSummary(dm(), day(QStringLiteral("NIEMA_KOLUMNY=1"))));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Błędnie sformułowane kryterium wyboru"));
}

} // namespace

} // namespace printingtest
