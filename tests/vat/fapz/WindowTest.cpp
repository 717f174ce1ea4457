// "Analiza faktur i PZ" as the bookkeeper drives it: goods receipts and
// purchase invoices of March, the differences listed from the month typed,
// printed, and the month kept for the next opening.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/report/Render.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/TradeGroups.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "tests/support/vatreg/VatRegFixture.h"
#include "vat/fapz/InvoiceReceiptList.h"
#include "vat/windows/fAnalFaPz.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace vattest {
namespace {

using testsupport::dec;

class InvoiceReceiptWindowTest : public testsupport::VatRegTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        VatRegTest::SetUp();
        if (HasFatalFailure()) return;
        core::g().ActiveMonth = QStringLiteral("03%1").arg(year());
        core::g().ActiveYear = QString::number(year());
        core::setProfileOption(QStringLiteral("ComparesInvoicesWithReceipts"), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureAuxiliaryTables(dm());
        server::CreateProceduresTradeDocuments(dm(), QString::number(year()));
        ASSERT_EQ(ui().messages(), QStringList());
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (6, 'Zakupy', 'ZV')"));
        for (const auto& [kod, name] :
             {std::pair{10, "Hurtownia Nowak"}, std::pair{20, "Skład Łódź"}, std::pair{30, "Piekarnia Żak"}})
            insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), kod},
                                              {QStringLiteral("NAZWA"), QString::fromUtf8(name)},
                                              {QStringLiteral("PLATNIK"), 0},
                                              {QStringLiteral("VAT"), 1}});
        printPort_.onReport = [this](report::Report& r) {
            r.printTime = QDateTime(QDate(2024, 5, 7), QTime(8, 9));
            pdf_ = folder() + QStringLiteral("roznice.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
        };
    }
    void TearDown() override {
        if (QPointer<vat::TfmAnalFaPz> w = vat::TfmAnalFaPz::instance()) {
            w->close();
            typing::settle();
        }
        VatRegTest::TearDown();
    }

    // A purchase-register entry of register 6: FV 111 is a goods receipt
    // naming its invoice in NRFAPZ, any other an invoice.
    void entry(int package, int month, int kod, const QString& number, const char* net, int fv,
               const QString& invoiceOfReceipt = {}) {
        registerRow(QStringLiteral("REJZAK"), package,
                    {{QStringLiteral("ROKMC"), period(month)},
                     {QStringLiteral("REJ"), 6},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("NUMFAK"), number},
                     {QStringLiteral("NETTO"), dec(net)},
                     {QStringLiteral("DATA_FAKTURY"), d(month, 5)},
                     {QStringLiteral("FV"), fv},
                     {QStringLiteral("NRFAPZ"), invoiceOfReceipt},
                     {QStringLiteral("ANUL"), 0}});
    }

    vat::TfmAnalFaPz* open() {
        vat::TfmAnalFaPz* w = vat::TfmAnalFaPz::Pokaz();
        typing::activate(w);
        return w;
    }

    // The grid's rows as "KOD NR_PZ WART_PZ NR_FAKTURY WART_FA ROZNICA".
    static QStringList shown(vat::TfmAnalFaPz* w) {
        QTableView* grid = typing::gridOf(w);
        QStringList out;
        if (!grid) return out;
        for (int row = 0; row < typing::rowCount(grid); ++row) {
            QStringList cells;
            for (const char* column : {"KOD", "NR_PZ", "WART_PZ", "NR_FAKTURY", "WART_FA", "ROZNICA"})
                cells << typing::cellText(grid, row, QString::fromLatin1(column));
            out << cells.join(u' ');
        }
        return out;
    }

    static void closeByItsButton(vat::TfmAnalFaPz* w) {
        QPointer<vat::TfmAnalFaPz> alive(w);
        EXPECT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
        typing::settle();
        EXPECT_TRUE(alive.isNull());
    }

    QString pdf_;
};

// Receipts and invoices of March: 10 balances, 20 is a cent apart, 30 has
// one receipt and two invoices under one settlement number.
TEST_F(InvoiceReceiptWindowTest, DifferencesAreListedAndPrintedByGroup) {
    entry(1, 3, 10, QStringLiteral("PZ/1"), "100.00", 111, QStringLiteral("FZ/1"));
    entry(2, 3, 10, QStringLiteral("FZ/1"), "100.00", 1);
    entry(3, 3, 20, QStringLiteral("PZ/2"), "100.00", 111, QStringLiteral("FZ/2"));
    entry(4, 3, 20, QStringLiteral("FZ/2"), "99.99", 1);
    entry(5, 3, 30, QStringLiteral("PZ/3"), "1150.00", 111, QStringLiteral("FZ/3"));
    entry(6, 3, 30, QStringLiteral("FZ/3"), "1100.00", 1);
    entry(7, 3, 30, QStringLiteral("FZ/3"), "40.00", 1);

    vat::TfmAnalFaPz* w = open();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edRokMc"))->text(), period(3));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Analiza faktur i PZ"));
    QStringList rows = shown(w);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"20 PZ/2 100.00 FZ/2 99.99 0.01", "30  0.00 FZ/3 1 100.00 -1 100.00",
                                 "30  0.00 FZ/3 40.00 -40.00", "30 PZ/3 1 150.00  0.00 1 150.00"}));

    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("wy&Druk"), w));
    ASSERT_FALSE(pdf_.isEmpty());
    const QString text = reporttest::pdfText(pdf_);
    EXPECT_EQ(text.count(QStringLiteral("Suma")), 1) << text.toStdString();
    EXPECT_TRUE(reporttest::matchesReferenceIn(text, QStringLiteral("analiza.txt"), pdf_,
                                               QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/../fapz/reference"),
                                               QStringLiteral(ZORV_REPORT_ACTUAL_DIR)));
    // The grid keeps its rows after the printout has read them.
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 4);
    closeByItsButton(w);
    EXPECT_EQ(ui().messages(), QStringList());
}

// A month typed and entered bounds the list at once and comes back when the
// window opens again, the list bounded by it.
TEST_F(InvoiceReceiptWindowTest, MonthTypedComesBackAtTheNextOpening) {
    entry(1, 2, 10, QStringLiteral("PZ/1"), "10.00", 111);
    entry(2, 4, 20, QStringLiteral("PZ/2"), "20.00", 111);

    vat::TfmAnalFaPz* w = open();
    EXPECT_EQ(shown(w), QStringList{"20 PZ/2 20.00  0.00 20.00"});
    ASSERT_TRUE(typing::focusOn(QStringLiteral("edRokMc"), w));
    ASSERT_TRUE(typing::retype(period(2), w));
    ASSERT_TRUE(typing::enter(w));
    EXPECT_EQ(shown(w), (QStringList{"10 PZ/1 10.00  0.00 10.00", "20 PZ/2 20.00  0.00 20.00"}));
    closeByItsButton(w);
    EXPECT_EQ(vat::fapz::StoredPeriod(), period(2));

    w = open();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edRokMc"))->text(), period(2));
    EXPECT_EQ(shown(w).size(), 2);
    closeByItsButton(w);
    EXPECT_EQ(ui().messages(), QStringList());
}

// An active year the database holds no tables for is told and leaves the
// window open with an empty list; printing it prints nothing.
TEST_F(InvoiceReceiptWindowTest, YearWithoutItsTablesIsTold) {
    core::g().ActiveMonth = QStringLiteral("031999");
    vat::TfmAnalFaPz* w = open();
    EXPECT_EQ(ui().messages().size(), 1) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 0);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("wy&Druk"), w));
    EXPECT_TRUE(pdf_.isEmpty());
    closeByItsButton(w);
}

} // namespace
} // namespace vattest
