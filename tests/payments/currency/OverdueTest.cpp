// Unsettled currency invoices on a balance date: the walk over one invoice's
// settlement rows as a table of cases, the work table from the settlements,
// the listings and the window driven as a person drives it.
#include "tests/payments/currency/CurrencyFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "export/windows/fNowyXLS.h"
#include "payments/currency/DemandLetters.h"
#include "payments/currency/OverdueInvoices.h"
#include "payments/windows/fFaPoterm.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using payments::OverdueChoices;
using payments::OverdueKind;
using payments::SettlementRow;
using payments::TfmFaPoterm;

namespace currencytest {
namespace {

// Checks how open currency invoices are found on a balance date, from the bare rule up to the
// finished letter. Hand-built SettlementRow values go straight into WalkInvoice; the table tests
// insert settlements, let PrepareOverdue write TEMP_WALR3 and read it back; the window tests press
// the preparing button first and then print, export or write demand letters. Side 1 means payables
// and side 2 receivables in the functions, while the window's button 1 stands for receivables.
// Dialog answers are queued before the click that needs them.
core::Decimal num(const char* text) {
    return *core::Decimal::parse(QString::fromLatin1(text));
}

// An invoice row and a payment row of one invoice dated 1 March 2024, due 15 March.
SettlementRow valueRow(const char* amount, const char* rate, QDate invoiced = QDate(2024, 3, 1)) {
    SettlementRow r;
    r.currency = QStringLiteral("EUR");
    r.invoiceDate = invoiced;
    r.receiptDate = invoiced;
    r.due = QDate(2024, 3, 15);
    r.paidOn = core::ZeroDate();
    r.value = num(amount);
    r.valuePln = core::Decimal::fromDouble(num(amount).toDouble() * num(rate).toDouble(), 2);
    r.rate = num(rate);
    return r;
}

// Starts as an invoice row of value zero, which supplies the same currency and dates, and then
// takes the paid amounts and the payment's own rate. The złoty amount is passed in and not
// computed. The last argument has to match the invoice's date for the two rows to describe one
// invoice.
SettlementRow paymentRow(const char* amount, const char* pln, const char* rate, QDate paidOn,
                         QDate invoiced = QDate(2024, 3, 1)) {
    SettlementRow r = valueRow("0", "0", invoiced);
    r.paidCurrency = num(amount);
    r.paid = num(pln);
    r.rate = num(rate);
    r.paidOn = paidOn;
    return r;
}

TEST(OverdueWalk, InvoicesAsTheyStoodOnTheBalanceDate) {
    const QDate d(2024, 3, 31);
    // side is 1 for a payable and 2 for a receivable. balance, days and rate are expected results
    // and are compared for unlisted invoices too, so they show why an invoice was dropped.
    struct Case {
        const char* name;
        int side;
        OverdueKind kind;
        int daysFrom;
        std::vector<SettlementRow> rows;
        QDate balanceDate;
        bool listed;
        const char* balance;
        int days;
        const char* rate;
    };
    // Dated 10 March but received on 2 April: a payable counts from its receipt, so on 31 March it
    // is not there yet and its balance is 0.00. Judged by its invoice date it would stand open
    // with 100.00.
    SettlementRow receivedLate = valueRow("100.00", "4.3000", QDate(2024, 3, 10));
    receivedLate.receiptDate = QDate(2024, 4, 2);
    // Due on the balance date itself, which makes 0 days; whether it is listed then hangs on
    // daysFrom being 0 or 1.
    SettlementRow dueToday = valueRow("100.00", "4.3000");
    dueToday.due = d;
    // Days run from the due date, 15 March, to 31 March: 16. The issued invoice gives 5, from 15
    // March to the payment of 20 March that settles it. A payment counts even where its invoice
    // does not yet, hence 0.00 - 50.00 = -50.00 in the first case. 100.0040 - 100.00 leaves
    // 0.0040, shown as 0.00. In the last case no row has a value, so two payments of 50.00 give
    // -100.00, and the later rate 4.4500 wins over 4.4000.
    const Case cases[] = {
        {"receivable dated after the date, though paid before it",
         2,
         OverdueKind::Unsettled,
         1,
         {valueRow("100.00", "4.3000", QDate(2024, 4, 2)),
          paymentRow("50.00", "215.00", "4.3000", QDate(2024, 3, 10), QDate(2024, 4, 2))},
         d,
         false,
         "-50.00",
         16,
         "4.3000"},
        {"payable received after the date",
         1,
         OverdueKind::Overdue,
         1,
         {receivedLate},
         d,
         false,
         "0.00",
         16,
         "4.3000"},
        {"payable received after the date, not even unsettled",
         1,
         OverdueKind::Unsettled,
         1,
         {receivedLate},
         d,
         false,
         "0.00",
         16,
         "4.3000"},
        {"payment after the date ignored",
         2,
         OverdueKind::Overdue,
         1,
         {valueRow("100.00", "4.3000"), paymentRow("100.00", "440.00", "4.4000", QDate(2024, 4, 5))},
         d,
         true,
         "100.00",
         16,
         "4.3000"},
        {"payment on the zero date counts as paid",
         2,
         OverdueKind::Overdue,
         1,
         {valueRow("100.00", "4.3000"), paymentRow("100.00", "430.00", "4.3000", core::ZeroDate())},
         d,
         false,
         "0.00",
         16,
         "4.3000"},
        {"due on the balance date: 0 days, not overdue from 1",
         2,
         OverdueKind::Overdue,
         1,
         {dueToday},
         d,
         false,
         "100.00",
         0,
         "4.3000"},
        {"due on the balance date, overdue from 0",
         2,
         OverdueKind::Overdue,
         0,
         {dueToday},
         d,
         true,
         "100.00",
         0,
         "4.3000"},
        {"balance rounding to 0.00 left out",
         2,
         OverdueKind::Unsettled,
         1,
         {valueRow("100.0040", "4.3000"), paymentRow("100.00", "430.00", "4.3000", QDate(2024, 3, 20))},
         d,
         false,
         "0.00",
         16,
         "4.3000"},
        {"balance rounding to 0.00 kept in the issued invoices",
         2,
         OverdueKind::Issued,
         1,
         {valueRow("100.0040", "4.3000"), paymentRow("100.00", "430.00", "4.3000", QDate(2024, 3, 20))},
         d,
         true,
         "0.00",
         5,
         "4.3000"},
        {"no currency value: the rate of the last currency payment",
         2,
         OverdueKind::Unsettled,
         1,
         {paymentRow("50.00", "220.00", "4.4000", QDate(2024, 3, 5)),
          paymentRow("50.00", "222.50", "4.4500", QDate(2024, 3, 6))},
         d,
         true,
         "-100.00",
         16,
         "4.4500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverdueChoices o;
        o.side = c.side;
        o.kind = c.kind;
        o.daysFrom = c.daysFrom;
        o.balanceDate = c.balanceDate;
        o.periodFrom = QDate(2024, 3, 1);
        o.periodTo = d;
        const payments::InvoiceBalance b = payments::WalkInvoice(c.rows, o);
        EXPECT_EQ(b.listed, c.listed);
        // Compared as text, so the number of decimals counts too: two for the balance, four for
        // the rate.
        EXPECT_EQ(b.balance.toString(), QString::fromLatin1(c.balance));
        EXPECT_EQ(b.daysOverdue, c.days);
        EXPECT_EQ(b.rate.toString(), QString::fromLatin1(c.rate));
    }
}

// One invoice, due 15 March, is tried against limits just beside and just on its values. Both ends
// tried belong to their range: 16 days pass with daysTo 16, and 15 March passes as dueFrom.
TEST(OverdueWalk, DueDateRangeAndDaysRange) {
    OverdueChoices o;
    o.side = 2;
    o.balanceDate = QDate(2024, 3, 31);
    const std::vector<SettlementRow> rows{valueRow("100.00", "4.3000")}; // 16 days overdue
    EXPECT_TRUE(payments::WalkInvoice(rows, o).listed);
    o.daysTo = 15;
    EXPECT_FALSE(payments::WalkInvoice(rows, o).listed);
    o.daysTo = 16;
    o.dueFrom = QDate(2024, 3, 16);
    o.dueTo = QDate(2024, 3, 31);
    EXPECT_FALSE(payments::WalkInvoice(rows, o).listed);
    o.dueFrom = QDate(2024, 3, 15);
    EXPECT_TRUE(payments::WalkInvoice(rows, o).listed);
}

// Gives both sides an invoice of contractor 0, because the two sides treat that code differently,
// and leaves group G9 without contractors for the refusal test. The open receivables are EUR
// 600.00 and USD 200.00 for Alfa, EUR 50.00 for Beta and EUR 10.00 for code 0. A changed invoice
// here moves the totals, row counts and reference texts of the tests below.
class OverdueTest : public CurrencyTest {
protected:
    void SetUp() override {
        CurrencyTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, QStringLiteral("Alfa"), {{"KOD_KRAJU", "DE"}, {"NIP", "DE123"}});
        contractor(20, QStringLiteral("Beta"), {{"GRUPA", "G2"}});
        contractor(0, QStringLiteral("Bez kodu"));
        insert(QStringLiteral("GRUPYK"), {{"GRUPA", "G2"}, {"NAZWA", "Grupa 2"}});
        insert(QStringLiteral("GRUPYK"), {{"GRUPA", "G9"}, {"NAZWA", "Pusta"}});
        // Due 14 days after the invoice (the fixture's rows).
        invoice(10, 2, QStringLiteral("FE 1"), d(2, 1), "EUR", "1000.00", "4300.00", "4.3000");
        payment(10, 2, QStringLiteral("FE 1"), d(2, 1), d(3, 1), "EUR", "400.00", "1760.00", "4.4000",
                "40.00");
        invoice(10, 2, QStringLiteral("FU 1"), d(2, 5), "USD", "200.00", "800.00", "4.0000");
        invoice(20, 2, QStringLiteral("FE 7"), d(3, 2), "EUR", "50.00", "215.00", "4.3000");
        invoice(0, 2, QStringLiteral("FE 0"), d(2, 7), "EUR", "10.00", "43.00", "4.3000");
        invoice(0, 1, QStringLiteral("ZE 0"), d(2, 7), "EUR", "10.00", "43.00", "4.3000");
        invoice(10, 1, QStringLiteral("ZE 1"), d(2, 7), "EUR", "30.00", "129.00", "4.3000");
    }
    void TearDown() override {
        delete TfmFaPoterm::instance();
        CurrencyTest::TearDown();
    }
    OverdueChoices balanceOn(int side) const {
        OverdueChoices c;
        c.side = side;
        c.kind = OverdueKind::Unsettled;
        c.balanceDate = d(3, 31);
        return c;
    }
    // Sorted by currency first, so EUR rows come before USD ones. Empty columns still add their
    // separating blank: a contractor without country and NIP leaves a row that ends in two blanks,
    // as the expected texts do.
    QStringList table() {
        return tempRows(QStringLiteral("SELECT * FROM TEMP_WALR3 ORDER BY SYM_WAL, KOD, NR_FAKTURY"),
                        {"KOD", "NAZWA", "NR_FAKTURY", "SYM_WAL", "WART_WALUTA", "ZAPLATA_WALUTA",
                         "SALDO_WAL", "SALDO_PLN", "DNI_ZWLOKI", "KURS_FAKTURY", "ROKMC", "KOD_KRAJU",
                         "NIP"});
    }
    // The command goes through the global FormCommand and has to be set before the opening. An
    // empty one brings the listing of overdue invoices, WEZWANIE the demand letters.
    TfmFaPoterm& window(const QString& command) {
        core::g().FormCommand = command;
        core::OpenMenuWindow(QStringLiteral("TfmFaPoterm"));
        TfmFaPoterm* w = TfmFaPoterm::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static void press(QWidget& w, const QString& caption) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
};

TEST_F(OverdueTest, WorkTableHoldsEachUnsettledInvoiceWithItsContractor) {
    // Year and month 02, the ROKMC of the invoices dated in February. FE 7 is of March and has its
    // 03 written out in the expected row.
    const QString march = QStringLiteral("%1.02").arg(year());
    // The return value is the number of rows written. Days follow from 14 days to pay: FE 1 of 1
    // February is due on 15 February, 44 days before 31 March. The expected counts take a February
    // of 28 days, so a leap year in the template would shift those of February's invoices by one.
    EXPECT_EQ(payments::PrepareOverdue(dm().IBDatabaseZORV(), *temp_, balanceOn(2)), 4);
    // Receivables of every contractor include the code 0.
    EXPECT_EQ(
        table(),
        (QStringList{
            QStringLiteral("0 Bez kodu FE 0 EUR 10.00 0.00 10.00 43.00 38 4.30 %1  ").arg(march),
            QStringLiteral("10 Alfa FE 1 EUR 1000.00 400.00 600.00 2500.00 44 4.30 %1 DE DE123").arg(march),
            QStringLiteral("20 Beta FE 7 EUR 50.00 0.00 50.00 215.00 15 4.30 %1.03  ").arg(year()),
            QStringLiteral("10 Alfa FU 1 USD 200.00 0.00 200.00 800.00 40 4.00 %1 DE DE123").arg(march)}));
    // Payables of every contractor leave out the code 0.
    EXPECT_EQ(payments::PrepareOverdue(dm().IBDatabaseZORV(), *temp_, balanceOn(1)), 1);
    EXPECT_EQ(tempRows(QStringLiteral("SELECT * FROM TEMP_WALR3"), {"NR_FAKTURY"}), QStringList{"ZE 1"});
    // Chosen contractors, currencies and registers are bound.
    OverdueChoices c = balanceOn(2);
    // anyContractor goes off together with the list of codes. Of the invoices of Alfa and Beta,
    // USD leaves FU 1 alone; it is found in register 2 and not in register 7.
    c.anyContractor = false;
    c.contractors = {10, 20};
    c.currencies = {QStringLiteral("USD")};
    c.registers = {2};
    EXPECT_EQ(payments::PrepareOverdue(dm().IBDatabaseZORV(), *temp_, c), 1);
    c.registers = {7};
    EXPECT_EQ(payments::PrepareOverdue(dm().IBDatabaseZORV(), *temp_, c), 0);
    EXPECT_EQ(payments::ContractorsOfGroups(dm().IBDatabaseZORV(), {QStringLiteral("G2 ")}), QList<int>{20});
}

TEST_F(OverdueTest, OldNarrowWorkTableIsReplacedAndLongValuesKeptWhole) {
    // Puts a table of the same name, with fewer columns and narrow texts, in place before the
    // preparation. A number of 33 characters does not fit VARCHAR(15), nor a name of 50
    // VARCHAR(30), so the checks below can pass only if PrepareOverdue puts a wider table in its
    // place.
    temp_->RunScript(QStringLiteral("CREATE TABLE TEMP_WALR3 (REJ INTEGER, SYM_WAL VARCHAR(6), KOD INTEGER, "
                                    "NAZWA VARCHAR(30), NR_FAKTURY VARCHAR(15))#"));
    ASSERT_TRUE(temp_->TableExists(QStringLiteral("TEMP_WALR3")));
    const QString longNumber = QStringLiteral("FV/2024/03/000001/ODDZIAŁ-GDAŃSK1"); // 33 characters
    const QString longName =
        QString(QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Łączność S.A.!!")).left(50);
    ASSERT_EQ(longNumber.size(), 33);
    ASSERT_EQ(longName.size(), 50);
    contractor(30, longName);
    invoice(30, 2, longNumber, d(2, 1), "EUR", "10.00", "43.00", "4.3000");
    OverdueChoices c = balanceOn(2);
    c.anyContractor = false;
    c.contractors = {30};
    ASSERT_EQ(payments::PrepareOverdue(dm().IBDatabaseZORV(), *temp_, c), 1);
    EXPECT_EQ(tempRows(QStringLiteral("SELECT * FROM TEMP_WALR3"), {"NR_FAKTURY"}), QStringList{longNumber});
    EXPECT_EQ(tempRows(QStringLiteral("SELECT * FROM TEMP_WALR3"), {"NAZWA"}), QStringList{longName});
}

TEST_F(OverdueTest, ListingTotalsEachCurrencyApart) {
    TfmFaPoterm& w = window(QString());
    EXPECT_FALSE(w.demandMode());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FAKTURY NIEUREGULOWANE PRZETERMINOWANE"));
    EXPECT_EQ(w.DataBilansu()->date(), d(3, 31));
    w.RGStrona()->button(1)->click();
    press(w, QStringLiteral("Przygotowanie danych"));
    // isVisibleTo asks whether the panel would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(w.panelGrid()->isVisibleTo(&w));
    EXPECT_EQ(w.grid()->dataSet()->recordCount(), 4);
    // The data are prepared once and printed twice: sort 0 is by contractor, sort 1 by due date,
    // and the totals have to be the same in both.
    for (int sort : {0, 1}) {
        printed.clear();
        w.RGSort()->button(sort)->click();
        press(w, QStringLiteral("Wy&druk"));
        ASSERT_EQ(printed.size(), 1);
        // The EUR total adds FE 1, FE 7 and FE 0: 1000.00 + 50.00 + 10.00 = 1060.00, less the
        // 400.00 paid leaves 660.00, and 2500.00 + 215.00 + 43.00 = 2758.00 in złoty. The USD line
        // is FU 1 alone.
        const QString& text = printed.first();
        EXPECT_TRUE(text.contains(QStringLiteral("NALEŻNOŚCI")));
        EXPECT_TRUE(text.contains(
            QStringLiteral(
                "ZESTAWIENIE FAKTUR NIEUREGULOWANYCH PO TERMINIE PŁATNOŚCI WG STANU NA DZIEŃ 31.03.") +
            QString::number(year())));
        EXPECT_TRUE(text.contains(QStringLiteral("Zakres dni zwłoki:1 - 9999")));
        // One total per currency, never their sum.
        EXPECT_TRUE(text.contains(QStringLiteral("OGÓŁEM EUR 1 060.00 400.00 660.00 2 758.00")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("OGÓŁEM USD 200.00 0.00 200.00 800.00")))
            << text.toStdString();
        QString stable = text;
        stable.replace(QString::number(year()), QStringLiteral("YYYY"));
        EXPECT_TRUE(reporttest::matchesReference(
            stable, sort == 0 ? QStringLiteral("currency/overdue_by_contractor.txt")
                              : QStringLiteral("currency/overdue_by_due_date.txt")));
    }
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(OverdueTest, EmptyContractorChoicesAreRefused) {
    TfmFaPoterm& w = window(QString());
    // A group without contractors.
    w.RGKontrahent()->button(2)->click();
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues = QStringList{"G9"};
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Przygotowanie danych"));
    EXPECT_EQ(ui().messages(), QStringList{"Brak danych do wydruku"});
    EXPECT_FALSE(w.panelGrid()->isVisibleTo(&w));
    // The list confirmed with nobody marked.
    ui().clear();
    w.RGKontrahent()->button(1)->click();
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues.clear();
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Przygotowanie danych"));
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano żadnego kontrahenta"});
    // A refusal must leave the button usable, otherwise the choice could not be corrected; the
    // next steps press it again.
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("btnPrzygotowanie"))->isEnabled());
    // A group with a contractor.
    ui().clear();
    w.RGKontrahent()->button(2)->click();
    // Beta has a receivable and no payable, so the side has to be switched before G2 can give its
    // one row, FE 7.
    w.RGStrona()->button(1)->click();
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues = QStringList{"G2"};
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Przygotowanie danych"));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(w.grid()->dataSet()->recordCount(), 1);
}

TEST_F(OverdueTest, SpreadsheetInsteadOfThePrintoutOrReportedFailure) {
    TfmFaPoterm& w = window(QString());
    w.RGStrona()->button(1)->click();
    press(w, QStringLiteral("Przygotowanie danych"));
    w.cbXLS()->setChecked(true);
    // Queues what happens in the export dialog: format, folder and start, with the expected result
    // of Start(). The inner function runs later, inside the click, when exportTo has returned, so
    // it copies target and written. A successful export asks one more question; for a failure no
    // answer is queued.
    const auto exportTo = [this](const QString& target, bool written) {
        ui().answerModal([target, written](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            EXPECT_TRUE(x.edPlik()->text().startsWith(QStringLiteral("Waluta")))
                << x.edPlik()->text().toStdString();
            x.SetFormat(0);
            x.edKat()->setText(target);
            EXPECT_EQ(x.Start(), written);
            return int(QDialog::Accepted);
        });
        if (written) ui().answer(core::Answer::No); // not opened in its program
    };
    const QString target = folder() + QStringLiteral("/xls");
    exportTo(target, true);
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_TRUE(printed.isEmpty());
    const QStringList files = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Waluta.")));
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("Waluta.xls"));

    // A folder path through a regular file: reported, no file.
    QFile blocker(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    exportTo(folder() + QStringLiteral("/plik/xls"), false);
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/plik/xls")));
}

TEST(DemandPages, EstimateByInvoiceLinesWithTheDefaultMarginsOnly) {
    struct Case {
        int lines;
        const char* top;
        const char* bottom;
        const char* pages;
    };
    // The estimate steps up at 22 and at 50 lines and ends after 194, from where a blank stands
    // for no estimate. Margins other than 45 and 30 give the blank too, yet 45.5 still passes as
    // the default.
    const Case cases[] = {{1, "45", "30", "1"},   {21, "45", "30", "1"},  {22, "45", "30", "2"},
                          {49, "45", "30", "2"},  {50, "45", "30", "3"},  {116, "45", "30", "4"},
                          {194, "45", "30", "6"}, {195, "45", "30", " "}, {22, "40", "30", " "},
                          {22, "45", "25", " "},  {22, "45.5", "30", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SCOPED_TRACE(c.top);
        EXPECT_EQ(payments::PageEstimate(c.lines, payments::DefaultMargins(QString::fromLatin1(c.top),
                                                                           QString::fromLatin1(c.bottom))),
                  QString::fromLatin1(c.pages));
    }
}

// Opens the same window in demand mode over the invoices of OverdueTest. prepared() also presses
// the preparing button, so that PrintDemands finds data to print.
class DemandTest : public OverdueTest {
protected:
    TfmFaPoterm& prepared() {
        TfmFaPoterm& w = window(QStringLiteral("WEZWANIE"));
        press(w, QStringLiteral("Przygotowanie danych"));
        return w;
    }
};

TEST_F(DemandTest, OneLetterPerContractorWithATotalPerCurrency) {
    TfmFaPoterm& w = window(QStringLiteral("WEZWANIE"));
    EXPECT_TRUE(w.demandMode());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Wezwania do zapłaty - waluta"));
    // Demands concern receivables, whatever the hidden side says.
    EXPECT_EQ(widgets::checkedIndex(w.RGStrona()), 1);
    press(w, QStringLiteral("Przygotowanie danych"));
    w.edOperator()->setText(QStringLiteral("Jan Nowak"));
    ui().answer(core::Answer::No);
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Czy wykorzystać na formularzu podpisy definiowane?"});
    ASSERT_EQ(printed.size(), 1);
    const QString& text = printed.first();
    EXPECT_EQ(text.count(QStringLiteral("Dear Sirs")), 3);
    for (const char* to : {"To: 0", "To: 10", "To: 20"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(to))) << to;
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Our records show that you have an outstanding account with us for EUR 600.00, USD 200.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL EUR 600.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL USD 200.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pages: 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Nowak")));
    QString stable = text;
    // Today's date has to go before the year. When today falls in the fixture's year, replacing
    // the year first would change 05.03.2024 to 05.03.YYYY, and the full date would no longer be
    // found.
    stable.replace(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("DD.MM.YYYY"))
        .replace(QString::number(year()), QStringLiteral("YYYY"));
    EXPECT_TRUE(reporttest::matchesReference(stable, QStringLiteral("currency/demand_letters.txt")));
}

TEST_F(DemandTest, TwentyTwoLinesEstimateTwoPagesOtherMarginsNone) {
    // Twenty-one invoices of 1.00 and FE 7 of 50.00 make 22 lines, the first count estimated at
    // two pages, and the total 71.00.
    for (int i = 1; i <= 21; ++i)
        invoice(20, 2, QStringLiteral("FX %1").arg(i, 2, 10, QLatin1Char('0')), d(2, 1), "EUR", "1.00",
                "4.30", "4.3000");
    TfmFaPoterm& w = prepared();
    ui().answer(core::Answer::No);
    w.grid()->dataSet()->first();
    while (!w.grid()->dataSet()->eof() && w.grid()->dataSet()->value(QStringLiteral("KOD")).toInt() != 20)
        w.grid()->dataSet()->next();
    w.PrintDemands(20);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Pages: 2"))) << printed.first().toStdString();
    EXPECT_FALSE(printed.first().contains(QStringLiteral("To: 10")));
    EXPECT_TRUE(printed.first().contains(QStringLiteral("TOTAL EUR 71.00")));
    printed.clear();
    // 40 is not the default top margin, so the letter still prints but without the estimate of two
    // pages. The question comes again for the new printout and needs its own answer.
    w.edGorny()->setText(QStringLiteral("40"));
    ui().answer(core::Answer::No);
    w.PrintDemands(20);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Pages: 2")));
    // A margin that is no number stops the printout.
    printed.clear();
    w.edGorny()->setText(QStringLiteral("4x"));
    w.PrintDemands(20);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(DemandTest, DefinedTextsCarryTheContractorsData) {
    exec(QStringLiteral("DELETE FROM MTEKSTY WHERE NR IN (204, 205)"));
    // %02 becomes the name and %04 the address, which ends in 5 m 7 for house 5 and flat 7. A mark
    // is replaced once: the second %02 stays in the letter as it is.
    insert(QStringLiteral("MTEKSTY"),
           {{"NR", 204}, {"TEKST", "{\\rtf1\\ansi Dear %02 of %04, not %02\\par}"}});
    insert(QStringLiteral("MTEKSTY"), {{"NR", 205}, {"TEKST", "{\\rtf1\\ansi With regards from us\\par}"}});
    exec(QStringLiteral("UPDATE KARTOD SET NR_DOMU = '5', NR_LOKALU = '7' WHERE KOD = 10"));
    TfmFaPoterm& w = prepared();
    // Yes switches to the defined texts, which take the place of the built-in greeting and
    // closing; the totals stay.
    ui().answer(core::Answer::Yes);
    w.PrintDemands(10);
    ASSERT_EQ(printed.size(), 1);
    const QString& text = printed.first();
    EXPECT_TRUE(text.contains(QStringLiteral("Dear Alfa of Długa 1 5 m 7, not %02"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("With regards from us")));
    EXPECT_FALSE(text.contains(QStringLiteral("Dear Sirs")));
    EXPECT_FALSE(text.contains(QStringLiteral("Very truly yours,")));
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL EUR 600.00")));
}

} // namespace
} // namespace currencytest
