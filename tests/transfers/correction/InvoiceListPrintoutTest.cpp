// The two invoice-list printouts: the invoices of an issued transfer, whose
// sum equals the transfer's amount (offsets taken off), and the order of a
// saved list of invoices, with its letterhead and "Tytułem:" heading the
// first line of every page. PDF texts are compared with reviewed references.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/transfers/correction/CorrectionFixture.h"
#include "transfers/printing/TransferInvoiceLists.h"
#include "transfers/windows/fPrzelPrzeg.h"
#include "transfers/windows/fPrzelWyst.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace correctiontest {

namespace {

using testsupport::amount;

// Each test seeds rows in the database, starts one of the printouts and then reads the captured
// print from `shown`. The two printouts read the same FADOPRZEL rows. They differ in the value of
// RO_PRZELEWU, which is 1 for the invoices of an issued transfer and 99 for a saved list.
class TransferInvoiceLists : public CorrectionTest {
protected:
    // The base set-up runs first. Contractor 501 has to exist in all tests because invoice()
    // writes KOD 501 into its rows.
    void SetUp() override {
        CorrectionTest::SetUp();
        contractor(501, QStringLiteral("Hurtownia Łódź"),
                   {{QStringLiteral("NAZWA2"), QStringLiteral("Oddział Bałuty")},
                    {QStringLiteral("ULICA"), QStringLiteral("Piotrkowska")},
                    {QStringLiteral("NR_DOMU"), QStringLiteral("10")},
                    {QStringLiteral("MIEJSCE"), QStringLiteral("Łódź")},
                    {QStringLiteral("K_POCZTY"), QStringLiteral("90-001")}});
    }
    // Adds one FADOPRZEL row. The amount is passed as a positive number for an offset too, and
    // ROBR 2 is what marks the row as one to be taken off. `kind` goes to RO_PRZELEWU.
    void invoice(const QString& nprzel, int robr, const QString& numfak, const QDate& date, const char* value,
                 int kind = 1) {
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), nprzel},
                                             {QStringLiteral("KOD"), 501},
                                             {QStringLiteral("ROBR"), robr},
                                             {QStringLiteral("NUMFAK"), numfak},
                                             {QStringLiteral("DATA_FAKTURY"), date},
                                             {QStringLiteral("KWOTA"), amount(value)},
                                             {QStringLiteral("RO_PRZELEWU"), kind}});
    }
    // Three invoices and one sales invoice offset against them.
    void fourLines(const QString& nprzel, int kind) {
        // The four rows give 100.00 + 250.50 - 50.50 + 1200.00 = 1500.00, the amount both callers
        // give their transfer. Change a value here and those amounts and the references must
        // change too.
        invoice(nprzel, 1, QStringLiteral("FV/10/2024"), QDate(2024, 4, 3), "100.00", kind);
        invoice(nprzel, 1, QStringLiteral("FV/11/2024"), QDate(2024, 4, 8), "250.50", kind);
        invoice(nprzel, 2, QStringLiteral("FS/4/2024"), QDate(2024, 4, 9), "50.50", kind);
        invoice(nprzel, 1, QStringLiteral("FV/12/2024"), QDate(2024, 4, 20), "1200.00", kind);
    }
    void letterhead() {
        // The text is stored as RTF, so the printout has to turn it into plain page text before
        // "Firma Testowa sp. z o.o." can be found there.
        insert(
            QStringLiteral("MTEKSTY"),
            {{QStringLiteral("NR"), 1},
             {QStringLiteral("TEKST"),
              QStringLiteral(
                  "{\\rtf1\\ansi {\\b Firma Testowa sp. z o.o.}\\par ul. Prosta 1, 00-950 Warszawa\\par}")}});
    }
    // Turns null by itself when the window is destroyed, so the delete at the end of the test does
    // nothing if close() has already destroyed it.
    QPointer<transfers::TfmPrzelPrzeg> window;
};

TEST_F(TransferInvoiceLists, TheBrowseInvoiceListSumsToTheTransfersAmount) {
    transfer(0, QStringLiteral("P24/00031"), 110, "1500.00");
    fourLines(QStringLiteral("P24/00031"), 1);
    // Same transfer number but kind 99, so it belongs to a saved list. If it were counted, the sum
    // would be 1509.99 instead of 1500.00.
    invoice(QStringLiteral("P24/00031"), 1, QStringLiteral("INNY/1"), QDate(2024, 4, 1), "9.99", 99);
    window = transfers::TfmPrzelPrzeg::Pokaz(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    pdfName = QStringLiteral("specyfikacja");
    window->PrintInvoiceList();
    // Must be an ASSERT, because shown[0] is read straight afterwards.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrWydrSpecyfikPrzel"));
    EXPECT_TRUE(
        reporttest::matchesReference(shown[0].pdf, QStringLiteral("invoice_list_browse.txt"), lastPdf));
    window->close();
    delete window;
}

TEST_F(TransferInvoiceLists, ATransferWithoutInvoicesPrintsTheHeaderAndAZeroSum) {
    transfer(0, QStringLiteral("P24/00032"), 110, "80.00");
    // The print call takes tblPrzelewy() as its source, so the set is reopened after the row was
    // inserted and before the call.
    przelewy().RestartTransferSet(transfers::IssuedTransfers, 0);
    ASSERT_TRUE(
        transfers::printing::PrintTransferInvoiceList(dm().IBDatabaseZORV(), przelewy().tblPrzelewy()));
    ASSERT_EQ(shown.size(), 1u);
    // The pages are joined because only the presence of the texts matters here, not the page they
    // are on.
    const QString page = shown[0].pages.join(u'\n');
    for (const char* text : {"SPECYFIKACJA DO PRZELEWU", "P24/00032", "80.00", "Hurtownia Łódź",
                             "Firma Testowa sp. z o.o.", "Bank Własny", "Suma", "0.00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // An empty list adds up to a plain zero amount, with no special value for "no invoices".
    EXPECT_EQ(transfers::printing::InvoiceListSum({}), core::Money());
}

TEST_F(TransferInvoiceLists, TheOrderListsInvoicesAndOffsetsUnderTheTransfersAmount) {
    letterhead();
    // The list number is text in FADOPRZEL but an integer in the print call below, so "777" and
    // 777 must name the same list.
    fourLines(QStringLiteral("777"), 99);
    // The heading data comes from the transfer being entered, not from a PRZELEWY row stored under
    // 777. The amount equals the sum of the four lines.
    issue(501, QDate(2024, 5, 10), QDate(2024, 5, 14),
          {{QStringLiteral("KWOTA"), amount("1500.00")},
           {QStringLiteral("BANK_W"), QStringLiteral("Bank Odbiorcy")},
           {QStringLiteral("KONTO_W"), QStringLiteral("61109010140000071219812874")}});
    pdfName = QStringLiteral("polecenie");
    ASSERT_TRUE(transfers::printing::PrintInvoiceListOrder(dm().IBDatabaseZORV(), przelewy(), 777));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrSpecyfikPrzel"));
    EXPECT_TRUE(
        reporttest::matchesReference(shown[0].pdf, QStringLiteral("invoice_list_order.txt"), lastPdf));
}

// "Zapisz jako specyfikację przelewu" of the entry window saves the chosen
// invoices under a number of their own and prints their order.
TEST_F(TransferInvoiceLists, TheEntryWindowPrintsTheListItSaved) {
    core::setProfileOption(QStringLiteral("UsesTransferSpecifications"), true);
    // Replaces the wait between attempts to take the semaphore, so the test never really sleeps.
    dm().SemaphoreSleep = [](int) {};
    insert(QStringLiteral("BENEF"),
           {{QStringLiteral("KOD"), 501},
            {QStringLiteral("NAZWA"), QStringLiteral("Hurtownia Łódź")},
            {QStringLiteral("KONTO"), QStringLiteral("61109010140000071219812874")}});
    // Set before the window is constructed, since the window is given this same przelewy() and
    // works for the preset payee.
    przelewy().PresetBeneficiaryCode = 501;
    auto* w = new transfers::TfmPrzelWyst(przelewy());
    offered(1, 501, 1, QStringLiteral("FV/10/2024"), QDate(2024, 4, 3), "100.00", "100.00");
    offered(2, 501, 2, QStringLiteral("FS/4/2024"), QDate(2024, 4, 9), "20.00", "20.00");
    loadChoice();
    // The user types a decimal comma, while the printout shows 80.00 with a point. The amount is
    // the invoice less the offset, 100.00 - 20.00.
    w->edKwota()->setText(QStringLiteral("80,00"));
    // Queued before the click, because the question is asked while the click is still being
    // handled. Choice 1 saves the invoices as a list.
    ui().answerChoice(1);
    w->btnZapamietajPrzelewClick();
    ASSERT_EQ(shown.size(), 1u) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrSpecyfikPrzel"));
    const QString page = shown[0].pages.join(u'\n');
    // The offset row, ROBR 2, carries the "potrącenie" mark behind its date, while its amount
    // lowers the total.
    EXPECT_TRUE(page.contains(QStringLiteral("FS/4/2024 z dnia 09.04.2024( potrącenie)")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("FV/10/2024 z dnia 03.04.2024")));
    EXPECT_TRUE(page.contains(QStringLiteral("80.00"))) << page.toStdString();
    EXPECT_TRUE(rows(QStringLiteral("SELECT NPRZEL FROM PRZELEWY")).isEmpty()) << "a list, not a transfer";
    w->close();
    delete w;
}

TEST_F(TransferInvoiceLists, ALongOrderRepeatsItsHeadingAndTheTitleOnEveryPage) {
    letterhead();
    // Seventy lines of 10.00 make the 700.00 given to issue() and are enough to overflow one page.
    // i % 28 keeps the dates between 1 and 28 April.
    for (int i = 1; i <= 70; ++i)
        invoice(QStringLiteral("778"), 1, QStringLiteral("FV/%1/2024").arg(i),
                QDate(2024, 4, 1).addDays(i % 28), "10.00", 99);
    issue(501, QDate(2024, 5, 10), QDate(2024, 5, 14), {{QStringLiteral("KWOTA"), amount("700.00")}});
    ASSERT_TRUE(transfers::printing::PrintInvoiceListOrder(dm().IBDatabaseZORV(), przelewy(), 778));
    ASSERT_EQ(shown.size(), 1u);
    // Also guards the read of pages.at(1) further down.
    ASSERT_GE(shown[0].pages.size(), 2);
    for (const QString& page : shown[0].pages) {
        // Exactly one per page: the title must be repeated after a page break but not in front of
        // each invoice.
        EXPECT_EQ(page.count(QStringLiteral("Tytułem:")), 1);
        for (const char* text :
             {"Firma Testowa sp. z o.o.", "Hurtownia Łódź", "Bank Własny", "700.00", "14.05.2024"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    }
    // The title heads the first invoice line of the page.
    const QStringList second = shown[0].pages.at(1).split(u'\n');
    const qsizetype title = second.indexOf(QStringLiteral("Tytułem:"));
    // indexOf gives -1 when the title is missing, and title + 1 would then silently compare the
    // first line of the page.
    ASSERT_GE(title, 0);
    EXPECT_EQ(second.at(title + 1), QStringLiteral("F-ra:"));
}

} // namespace

} // namespace correctiontest
