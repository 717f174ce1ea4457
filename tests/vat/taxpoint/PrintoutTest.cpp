// The tax-point listing's printouts as the operator gets them from
// "ZESTAWIENIE FAKTUR": the detailed one with its groups and sums, the
// suspended-VAT title, a landscape page for seven rates, the register totals
// and the two messages.

#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/taxpoint/TaxPointFixture.h"

#include "core/db/dBazaFB.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/fNewWybZlisty.h"
#include "vat/windows/fWydrZestFa.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace taxpointtest {
namespace {

// Tests drive the window through its buttons and then look at two records that the print port
// callback fills: pdf_, the rendered page file, and names_, the reports that arrived. The database
// rows, the writer and the active register come from TaxPointTest.
class TaxPointPrintoutTest : public TaxPointTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        TaxPointTest::SetUp();
        // A fatal assertion in the base SetUp merely returns from that function, so without this
        // check the inserts would run on a half-built fixture.
        if (HasFatalFailure()) return;
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (23, 'Sprzedaż eksport', 'S', '')"));
        // Ten active rates, deliberately out of order, so that a test can tell the window's own
        // sorting and filtering from the order of insertion.
        for (const char* code : {"00", "05", "08", "22", "23", "NP", "ZW", "06", "03", "07"})
            insert(QStringLiteral("STVAT"),
                   {{QStringLiteral("KOD"), QString::fromLatin1(code)}, {QStringLiteral("AKTYWNA"), 1}});
        // The print time is fixed because it could otherwise differ from run to run in a text that
        // is compared with a reference.
        printPort_.onReport = [this](report::Report& r) {
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            QString error;
            pdf_ = folder() + QStringLiteral("zestawienie.pdf");
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            names_ << r.name;
        };
    }
    void TearDown() override {
        // The window must be gone before the base TearDown destroys the writer and the rest of the
        // data layer it works on. QPointer covers the test that has already closed it.
        if (QPointer<vat::TfmWydrZestFa> w = vat::TfmWydrZestFa::instance()) {
            w->close();
            typing::settle();
        }
        TaxPointTest::TearDown();
    }

    // Invoices of two months and two registers, a correction and a one-off customer.
    void someInvoices() {
        // Issued on 10 February with its tax point on 5 March: it belongs to March by tax point,
        // not by invoice date.
        sale(1, 1, QStringLiteral("FS/1"), d(2, 10), d(3, 5), "1230.00", "1000.00", "230.00",
             {{QStringLiteral("WAR_08"), testsupport::dec("0")}});
        // Paid before the tax point: 492.00 of 1230.00, which leaves 738.00.
        paid(1, QStringLiteral("FS/1"), d(2, 10), d(2, 20), "492.00");
        // Customer number 0 has no card in KARTOD; the ORAZ row below supplies name and address
        // through the same package number, 2. The 23 % columns are zeroed because the whole amount
        // sits at 8 %: 100.00 + 8.00 = 108.00.
        sale(2, 0, QStringLiteral("FS/2"), d(3, 2), d(3, 2), "108.00", "100.00", "8.00",
             {{QStringLiteral("WAR_23"), testsupport::dec("0")},
              {QStringLiteral("VAT_23"), testsupport::dec("0")},
              {QStringLiteral("WAR_08"), testsupport::dec("100.00")},
              {QStringLiteral("VAT_08"), testsupport::dec("8.00")}});
        insert(QStringLiteral("ORAZ"), {{QStringLiteral("NR_PACZKI"), 2},
                                        {QStringLiteral("NAZWA"), QStringLiteral("Jan Kowalski")},
                                        {QStringLiteral("K_POCZTY"), QStringLiteral("30-001")},
                                        {QStringLiteral("MIEJSCE"), QStringLiteral("Kraków")},
                                        {QStringLiteral("ULICA"), QStringLiteral("Krótka 1")},
                                        {QStringLiteral("NIP"), QStringLiteral("9876543210")}});
        sale(3, 1, QStringLiteral("KS/3"), d(3, 3), d(3, 3), "-123.00", "-100.00", "-23.00",
             {{QStringLiteral("FANO"), 2}});
        // The extra columns put this entry in register 23 instead of kRegister, with 50.00 at rate
        // 00 and no VAT, so a printout of both registers has two groups.
        sale(4, 1, QStringLiteral("FE/4"), d(3, 4), d(3, 4), "50.00", "50.00", "0.00",
             {{QStringLiteral("REJ"), 23},
              {QStringLiteral("WAR_23"), testsupport::dec("0")},
              {QStringLiteral("VAT_23"), testsupport::dec("0")},
              {QStringLiteral("WAR_00"), testsupport::dec("50.00")}});
    }

    // Returned as a QPointer because the window can be deleted while the test still holds it; the
    // pointer then turns null.
    QPointer<vat::TfmWydrZestFa> openWindow() {
        QPointer<vat::TfmWydrZestFa> w = vat::TfmWydrZestFa::pokaz();
        EXPECT_TRUE(w);
        typing::activate(w);
        // Invoices issued since January whose tax point lies in March.
        w->findChild<widgets::DateEdit*>(QStringLiteral("dFa1"))->setDate(d(1, 1));
        return w;
    }

    // "Wydruk" with the registers chosen from the table.
    void printFor(vat::TfmWydrZestFa* w, const QList<int>& registers) {
        // The answer is set up before the button is pressed, since a modal dialog holds up the
        // code that opened it. The cast relies on the next modal dialog being the register
        // chooser.
        ui().answerModal([registers](QDialog& d) {
            widgets::DBGrid* grid = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11();
            for (int r : registers) {
                // Marking applies to the row that locate has just made current, so the two calls
                // belong together in this order.
                EXPECT_TRUE(grid->dataSet()->locate(QStringLiteral("REJ"), {fb::Value(r)}));
                grid->dataSet()->setMarked(true);
            }
            static_cast<ui::TfmNewWybZlisty&>(d).TakeMarks();
            return int(QDialog::Accepted);
        });
        // A failed ASSERT here leaves just this method; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wybrane z tabeli"), w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), w));
    }

    // Sets both states, so the rates ticked at the start are cleared too: {"23", "08", "00"} also
    // unticks 05 and ZW. A code missing from the list is ignored.
    void tickRates(vat::TfmWydrZestFa* w, const QStringList& codes) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("clbStawki"));
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(codes.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    // The PDF's text with the template's year written as "RRRR", so that the
    // references hold in every year.
    QString printedText() const {
        return reporttest::pdfText(pdf_).replace(QString::number(year()), QStringLiteral("RRRR"));
    }

    ::testing::AssertionResult matches(const char* name) const {
        return reporttest::matchesReferenceIn(printedText(), QString::fromLatin1(name), pdf_,
                                              QStringLiteral(ZORV_TAXPOINT_REFERENCE_DIR),
                                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    }

    // Empty until a report arrives. The file name is the same for each report, so a later one
    // replaces the earlier.
    QString pdf_;
    // Grows by one per report, so comparing it with a one-element list also proves that nothing
    // was printed twice.
    QStringList names_;
};

TEST_F(TaxPointPrintoutTest, TheDetailsGroupAndSumEveryInvoice) {
    someInvoices();
    QPointer<vat::TfmWydrZestFa> w = openWindow();
    // The rates of the period start ticked; 06 is not offered for sales.
    auto* list = w->findChild<QListWidget*>(QStringLiteral("clbStawki"));
    QStringList offered, ticked;
    for (int i = 0; i < list->count(); ++i) {
        offered << list->item(i)->text();
        if (list->item(i)->checkState() == Qt::Checked) ticked << list->item(i)->text();
    }
    // Sorted by code with the letters last, although 22 was inserted before 03; 06 is missing
    // although it is active.
    EXPECT_EQ(offered, (QStringList{"00", "03", "05", "07", "08", "22", "23", "NP", "ZW"}));
    EXPECT_EQ(ticked, (QStringList{"00", "05", "08", "23", "ZW"}));
    tickRates(w, {"23", "08", "00"});
    // Both registers are needed: FE/4 is in 23, the other invoices in 22.
    printFor(w, {22, 23});
    EXPECT_EQ(names_, QStringList{QStringLiteral("TfmQrWydrZestFa")});
    EXPECT_TRUE(matches("szczegolowo.txt"));
    // Portrait: 595 points wide.
    EXPECT_TRUE(reporttest::pdfPageSizes(pdf_).value(0).startsWith(QStringLiteral("595")));
}

TEST_F(TaxPointPrintoutTest, SuspendedVatHasItsOwnTitle) {
    someInvoices();
    // 81.30 + 18.70 = 100.00, with 40.00 paid on 25 February, before the invoice itself is issued
    // on 6 March.
    sale(5, 1, QStringLiteral("FS/5"), d(3, 6), d(3, 6), "100.00", "81.30", "18.70");
    paid(1, QStringLiteral("FS/5"), d(3, 6), d(2, 25), "40.00");
    QPointer<vat::TfmWydrZestFa> w = openWindow();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Faktury z Vatem zawieszonym"), w));
    printFor(w, {22});
    EXPECT_TRUE(printedText().contains(
        QStringLiteral("Rejestr sprzedaży za okres 01.03.RRRR - 31.03.RRRR - VAT ZAWIESZONY")))
        << printedText().toStdString();
}

TEST_F(TaxPointPrintoutTest, SevenRatesPrintLandscape) {
    someInvoices();
    QPointer<vat::TfmWydrZestFa> w = openWindow();
    // The first test prints three rates in portrait; seven need the long side of the page, 842
    // points. The 22 % column must appear although someInvoices gives no amount at that rate.
    tickRates(w, {"23", "22", "08", "07", "05", "00", "ZW"});
    printFor(w, {22});
    EXPECT_TRUE(reporttest::pdfPageSizes(pdf_).value(0).startsWith(QStringLiteral("842")));
    EXPECT_TRUE(printedText().contains(QStringLiteral("Wart. 22%"))) << printedText().toStdString();
}

TEST_F(TaxPointPrintoutTest, TheRegisterTotalsHaveOneLinePerRegister) {
    someInvoices();
    QPointer<vat::TfmWydrZestFa> w = openWindow();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Sumy zbiorcze rejestrów"), w));
    tickRates(w, {"23", "08", "00", "NP"});
    printFor(w, {22, 23});
    // The same "Wydruk" button has to produce a different report once the totals are chosen.
    EXPECT_EQ(names_, QStringList{QStringLiteral("fmQrZestFaSumy")});
    EXPECT_TRUE(matches("sumy.txt"));
}

TEST_F(TaxPointPrintoutTest, NoKindOrNoDataIsSaid) {
    QPointer<vat::TfmWydrZestFa> w = openWindow();
    // Pressing both buttons switches these kinds off. There are no invoices either, so the first
    // message also shows that the kinds are checked before the data.
    for (const char* kind : {"FAKTURY VAT", "RACHUNKI ZWYKŁE"})
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8(kind), w));
    printFor(w, {22});
    EXPECT_TRUE(ui().shown(QStringLiteral("Rodzaje faktur nie zostaly wybrane ???")));
    // A second press switches the kind on again, which lets the printout get as far as looking for
    // data.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("FAKTURY VAT"), w));
    printFor(w, {22});
    EXPECT_TRUE(ui().shown(QStringLiteral("Brak danych")));
    // Covers both attempts: neither message may be followed by a report.
    EXPECT_TRUE(names_.isEmpty());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_FALSE(w);
}

} // namespace
} // namespace taxpointtest
