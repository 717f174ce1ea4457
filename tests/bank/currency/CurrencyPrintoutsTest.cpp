// The printouts of a currency register: the bank report's work table with
// each package's FIFO value counted once, the valuation at the three rates,
// the FIFO check's tranche lines, the printed texts, and the two windows.
#include "bank/currency/CurrencyPrintouts.h"
#include "bank/windows/RegisterWindows.h"
#include "bank/windows/fWyborZlistyB.h"
#include "bank/windows/fWycWaluta.h"
#include "bank/windows/frmWydrRapBank.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "platform/widgets/Edits.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace banktest {
namespace {

using bank::CurrencyPrintRequest;
using core::Decimal;

constexpr auto kAccount = "132-EUR";

// Rounds through Money, so expected values can be written with two places whatever scale the
// calculation leaves.
QString cents(const Decimal& v) {
    return core::Money::fromDecimal(v).toString();
}

// The parse result is used directly, so the literals passed in must be valid numbers.
Decimal d(const char* text) {
    return *Decimal::parse(QLatin1String(text));
}

// Sets up a register in EUR, a separate work database for the report tables, and a print port that
// turns previews into PDF files. Tests add bank rows with row() or month(), call the report code,
// then read the work tables or the text of the PDF.
class CurrencyPrintouts : public testsupport::DbTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        DbTest::SetUp();
        core::g().ActiveYear = QString::number(year());
        // The active month is written month first, as in 03 followed by the year, while period()
        // gives the year first with a dot. The two forms are not interchangeable.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        core::g().UserId = 1;
        core::g().BankAccountCurrency = QString::fromLatin1(kAccount);
        // The folder is stored before the work database is started, which points it at the test's
        // own folder.
        core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                      core::ScopeIni);
        temp_ = std::make_unique<schema::TdmBazaFBTemp>();
        ASSERT_TRUE(temp_->Start());
        // The global holds a plain pointer and temp_ stays the owner, so TearDown has to clear the
        // global before it destroys the object.
        schema::setDmBazaFBTemp(temp_.get());
        exec(QStringLiteral("INSERT INTO SYMWAL (SYM_WAL, OPIS) VALUES ('EUR', 'Euro')"));
        // The register joins two accounts: 131-1 in PLN and 132-EUR in currency. The latter is the
        // account the requests and bank rows use.
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, KONTO_WAL, SYM_WAL) "
                            "VALUES (20, 'Rachunek EUR', 'KW', '131-1', '132-EUR', 'EUR')"));
        capturePreviews();
    }
    // Every preview is written to a PDF of the working folder instead.
    void capturePreviews() {
        // The assertion leaves the function on failure, so lastPdf_ changes only after a file was
        // written. The counter rises first and so counts attempts as well.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            const QString path = folder() + QStringLiteral("/preview%1.pdf").arg(++previews_);
            QString error;
            ASSERT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
            lastPdf_ = path;
        };
    }
    void TearDown() override {
        schema::setDmBazaFBTemp(nullptr);
        temp_.reset();
        DbTest::TearDown();
    }
    // Dates follow the current year, so expected texts must either build the year in or have it
    // replaced, as stable() does.
    static int year() { return QDate::currentDate().year(); }
    static QDate march(int day) { return QDate(year(), 3, day); }
    static QString period() { return QString::number(year()) + QStringLiteral(".03"); }

    // One bank line. In the data below, robr 1 is an inflow and 2 an outflow; typ 1 is an opening
    // tranche, 2 an entry and 0 a share an outflow took from a tranche. Trailing members have
    // defaults, so a test gives only what it needs.
    struct Row {
        int package, lp, robr, typ, day;
        const char* statement;
        const char* amount;
        const char* pln;
        const char* bankRate;
        const char* nbpRate = "0";
        const char* invoiceRate = "0";
        const char* difference = "0";
        const char* invoice = "FV/1";
        int code = 7;
        const char* currency = "EUR";
    };
    // The key is counted up for each row, and the package number also fills the tranche number.
    // The counter account is fixed at 202-7, which is why that text turns up in the reports.
    void row(const Row& r) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO BANKWAL (KLUCZ, ROKMC, REJ, NR_PACZKI, DATA, KOD, KONTO, NR_DOWODU, "
                           "LP, NR_FAKTURY, WART_WALUTA, SYM_WAL, KURS_NBP, KURS_BANKU, WART_PLN, "
                           "KONTO_WAL, ROBR, TYP, NPARTIA, KURS_FA, ROZNICA_KURS) VALUES (:K, :P, 20, "
                           ":PACZKA, :DATA, :KOD, '202-7', :DOWOD, :LP, :FA, :WAL, :SYM, :NBP, :BANK, "
                           ":PLN, :KONTO, :ROBR, :TYP, :PACZKA, :FAKURS, :ROZN)"),
            {{QStringLiteral("K"), ++key_},
             {QStringLiteral("P"), period()},
             {QStringLiteral("PACZKA"), r.package},
             {QStringLiteral("DATA"), march(r.day)},
             {QStringLiteral("KOD"), r.code},
             {QStringLiteral("DOWOD"), QString::fromUtf8(r.statement)},
             {QStringLiteral("LP"), r.lp},
             {QStringLiteral("FA"), QString::fromUtf8(r.invoice)},
             {QStringLiteral("WAL"), d(r.amount)},
             {QStringLiteral("SYM"), QString::fromLatin1(r.currency)},
             {QStringLiteral("NBP"), d(r.nbpRate)},
             {QStringLiteral("BANK"), d(r.bankRate)},
             {QStringLiteral("PLN"), d(r.pln)},
             {QStringLiteral("KONTO"), QString::fromLatin1(kAccount)},
             {QStringLiteral("ROBR"), r.robr},
             {QStringLiteral("TYP"), r.typ},
             {QStringLiteral("FAKURS"), d(r.invoiceRate)},
             {QStringLiteral("ROZN"), d(r.difference)}});
    }
    // A month: an opening tranche, an inflow, and an outflow of package 30
    // paying two invoices from two tranches.
    void month() {
        // 500 × 4.0 = 2000. This opening tranche is the first source of the outflow below.
        row({10, 0, 1, 1, 1, "BO", "500", "2000", "4.0", "4.0"});
        // The stored difference 1.23 fits none of the rates, as 1230 - 300 × 4.0 would be 30. A
        // report that shows 1.23 must have read the column and not worked it out.
        row({20, 1, 1, 2, 5, "WB 1", "300", "1230", "4.1", "4.05", "4.0", "1.23", "FZ/5"});
        // Both invoice rows share package 30 and position 2. Their 430 + 215 = 645 is the value at
        // the bank rate, against 605 by the tranches.
        row({30, 2, 2, 2, 12, "WB 2", "100", "430", "4.3", "4.2", "4.25", "0", "FZ/1"});
        row({30, 2, 2, 2, 12, "WB 2", "50", "215", "4.3", "4.2", "4.25", "0", "FZ/2"});
        // The tranches the outflow took: 100 from the opening, 50 from the inflow.
        row({30, 0, 2, 0, 12, "WB 2", "100", "400", "4.0", "3.9"});
        // The tranche rows carry NBP rates of their own, 3.9 and 4.05, different from the 4.2 of
        // the entry, so each report shows which source it used.
        row({30, 0, 2, 0, 12, "WB 2", "50", "205", "4.1", "4.05"});
    }
    // Covers the whole of March unless the test narrows the days.
    CurrencyPrintRequest request(int fromDay = 1, int toDay = 31) const {
        CurrencyPrintRequest r;
        r.period = period();
        r.account = QString::fromLatin1(kAccount);
        r.registerName = QStringLiteral("Rachunek EUR");
        r.companyName = QStringLiteral("Firma Testowa");
        r.from = march(fromDay);
        r.to = march(toDay);
        return r;
    }
    // Takes the end date alone, so the balances cannot depend on the first day of a printout. The
    // data set is declared after the transaction and is gone before it.
    bank::CurrencyTotals totals(const QDate& to) {
        fb::Transaction tr(dm().IBDatabaseZORV());
        data::DataSet q;
        q.setDatabase(&dm().IBDatabaseZORV(), &tr);
        return bank::CurrencyAccountTotals(q, to);
    }
    // Returns each row as one text with cells parted by a bar. Nulls are spelled out to differ
    // from empty text, and padding of fixed-width columns is trimmed.
    QStringList tempRows(const QString& sql) {
        QStringList out;
        fb::inOwnTransaction(temp_->IBDatabaseTemp(), [&](fb::Transaction& tr) {
            fb::Query q(temp_->IBDatabaseTemp(), tr);
            q.setSql(sql);
            for (q.open(); !q.eof(); q.next()) {
                QStringList cells;
                for (int i = 0; i < q.fieldCount(); ++i)
                    cells << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString().trimmed());
                out << cells.join(u'|');
            }
        });
        return out;
    }
    // Uses a non-fatal check because a function that returns a value cannot hold a fatal one. The
    // path comes back even when writing failed.
    QString pdf(const bank::CurrencyPrintout& p, const QString& name) {
        QString path = folder() + u'/' + name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(p.composite(), path, &error)) << error.toStdString();
        return path;
    }
    // The printed text with the print date and time, and the fixture's year, taken out.
    static QString stable(QString text) {
        // The stamp goes before the year. With the year replaced first, the print date would no
        // longer be an unbroken run of digits and signs, and the pattern could leave part of it
        // behind.
        static const QRegularExpression stamp(QStringLiteral("Druk dn: [0-9.: -]+"));
        return text.replace(stamp, QStringLiteral("Druk dn: <data>"))
            .replace(QString::number(year()), "<rok>");
    }

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    // Last key used in the bank table; row() raises it before each insert, so the keys start at 1.
    int key_ = 0;
    // Tests that expect no printout compare this with 0.
    int previews_ = 0;
    QString lastPdf_;
};

// An outflow paying several invoices has one row for each, but one set of tranches. Putting the
// FIFO value on every row would count it twice, so the first row takes all of it and the others
// zero.
TEST_F(CurrencyPrintouts, TheBankReportCountsAPackagesFifoValueOnceAndTakesAnInflowsOwnDifference) {
    month();
    bank::FillBankReportTable(*temp_, bank::BankReportRows(dm().IBDatabaseZORV(), request()));
    // FIFO of package 30: 100 × 4.0 + 50 × 4.1 = 605.00, on its first row only.
    EXPECT_EQ(
        tempRows(QStringLiteral("SELECT LP, NR_DOWODU, WART_WALP, WART_PLNP, WART_WALR, WART_PLNR, PLN_FIFO, "
                                "ROZNICA1 FROM TEMP_WALRAP1 ORDER BY DATA, LP, WART_WALR DESC")),
        (QStringList{"1|WB 1|300.0000|1230.0000|0.0000|0.0000|0.0000|1.2300",
                     "2|WB 2|0.0000|0.0000|100.0000|430.0000|605.0000|175.0000",
                     "2|WB 2|0.0000|0.0000|50.0000|215.0000|0.0000|-215.0000"}));
    // The difference is FIFO value less bank value: 605 - 430 = 175 and 0 - 215 = -215. Single
    // rows mean little, but their sum is right: 605 - 645 = -40.
    EXPECT_EQ(tempRows(QStringLiteral("SELECT SUM(PLN_FIFO), SUM(ROZNICA1) FROM TEMP_WALRAP1 WHERE LP=2")),
              QStringList{"605.0000|-40.0000"});
    // The invoice number in 15 characters, then the counter account.
    EXPECT_EQ(tempRows(QStringLiteral("SELECT NR_FAKTURY FROM TEMP_WALRAP1 WHERE LP=1")),
              QStringList{"FZ/5           202-7"});
}

TEST_F(CurrencyPrintouts, APeriodAfterTheFirstLeavesEarlierEntriesOutOfTheRowsButNotOutOfTheBalances) {
    month();
    // Starts on 10 March, after the inflow of the 5th and before the outflow of the 12th.
    const CurrencyPrintRequest r = request(10);
    const auto rows = bank::BankReportRows(dm().IBDatabaseZORV(), r);
    // The two rows are the invoice rows of package 30; its tranche shares are not listed as
    // entries.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].lp, 2);
    const bank::CurrencyTotals t = totals(r.to);
    EXPECT_EQ(t.openingCurrency.toString(), "500.00");
    // The inflow of 300 lies before the first day printed and is still counted, or the closing
    // balance would be wrong.
    EXPECT_EQ(t.receiptsCurrency.toString(), "300.00");
    // 100 + 50 from the invoice rows. Adding the tranche shares as well would double it to 300.
    EXPECT_EQ(t.paymentsCurrency.toString(), "150.00");
}

// The values test the column widths of the work table: a statement number of 33 characters and a
// code of ten digits must pass whole. The invoice number is the exception, cut to 15 characters so
// that the account after it starts at a fixed place.
TEST_F(CurrencyPrintouts, TheWorkTableKeepsLongStatementNumbersAndCodesWhole) {
    row({40, 5, 1, 2, 3, "WYCIAG/2026/000123/ODDZIAL-POLNOC", "10", "41", "4.1", "4.1", "0", "0",
         "FZ/2026/0001/ABCDEFGH", 1234567890});
    bank::FillBankReportTable(*temp_, bank::BankReportRows(dm().IBDatabaseZORV(), request()));
    EXPECT_EQ(tempRows(QStringLiteral("SELECT NR_DOWODU, KOD, NR_FAKTURY FROM TEMP_WALRAP1")),
              QStringList{"WYCIAG/2026/000123/ODDZIAL-POLNOC|1234567890|FZ/2026/0001/AB202-7"});
}

// The valuation compares three values of the same currency: at the bank's rate, at the invoice's
// rate and at the NBP rate. For outflows the NBP value is taken from the tranches and, like the
// FIFO value in the bank report, stands on the first row of the package only.
TEST_F(CurrencyPrintouts, TheValuationCountsAnOutflowsFifoOnceAtTheTranchesNbpRates) {
    month();
    // A third invoice in the same package.
    row({30, 2, 2, 2, 12, "WB 2", "0", "0", "4.3", "4.2", "0", "0", "FZ/3"});
    bank::ValuationRequest out;
    // Left unset, the request selects inflows, as the second half of the test does.
    out.outflows = true;
    const auto rows = bank::ValuationRows(dm().IBDatabaseZORV(), request(), out);
    // Three invoice rows; the two tranche shares feed the NBP value but give no rows.
    ASSERT_EQ(rows.size(), 3u);
    // 100 × 3.9 + 50 × 4.05 = 592.50, never the entry's own 4.2.
    core::Money sum;
    for (const auto& x : rows)
        sum += core::Money::fromDecimal(x.nbpValue);
    EXPECT_EQ(sum.toString(), "592.50");
    // The first row holds the full 592.50, so the other two must add nothing to the sum above.
    EXPECT_EQ(cents(rows[0].nbpValue), "592.50");
    // The row without an invoice rate: nothing from invoices, its bank value all tax difference.
    const auto third =
        std::find_if(rows.begin(), rows.end(), [](const auto& x) { return x.amount == Decimal(); });
    // Checked before use, since the iterator is dereferenced next. The row is found by its zero
    // amount because its place in the list is not part of the rule.
    ASSERT_NE(third, rows.end());
    EXPECT_EQ(cents(third->invoiceValue), "0.00");

    bank::ValuationRequest in;
    const auto inflows = bank::ValuationRows(dm().IBDatabaseZORV(), request(), in);
    ASSERT_EQ(inflows.size(), 1u);
    EXPECT_EQ(cents(inflows[0].bankValue), "1230.00");    // 300 × 4.1
    EXPECT_EQ(cents(inflows[0].invoiceValue), "1200.00"); // 300 × 4.0
    EXPECT_EQ(cents(inflows[0].nbpValue), "1215.00");     // 300 × 4.05, its own NBP rate
    // Bank value less invoice value, 1230 - 1200.
    EXPECT_EQ(cents(inflows[0].taxDifference), "30.00");
    // Bank value less NBP value, 1230 - 1215.
    EXPECT_EQ(cents(inflows[0].balanceDifference), "15.00");
    // NBP value less invoice value, 1215 - 1200. The last two differences add up to the tax
    // difference of 30.
    EXPECT_EQ(cents(inflows[0].nbpInvoiceDifference), "15.00");

    bank::FillValuationTable(*temp_, inflows);
    EXPECT_EQ(
        tempRows(QStringLiteral("SELECT NR_DOWODU, WART_WALUTA, WPLN, WFAKTUR, WART_PLN FROM TEMP_WALRAP2")),
        QStringList{"WB 1|300.0000|1230.0000|1200.0000|1215.0000"});

    // No row is in USD. The table still holds the EUR inflow, so a count of 0 also shows that
    // filling it removes the previous content.
    bank::ValuationRequest usd;
    usd.currency = QStringLiteral("USD");
    bank::FillValuationTable(*temp_, bank::ValuationRows(dm().IBDatabaseZORV(), request(), usd));
    EXPECT_EQ(tempRows(QStringLiteral("SELECT COUNT(*) FROM TEMP_WALRAP2")), QStringList{"0"});
}

// The tranche lines are attached to the first row of a package, and the remaining invoice rows get
// an empty block. Otherwise the same tranches would be printed once for each invoice.
TEST_F(CurrencyPrintouts, TheFifoCheckListsAnOutflowsTranchesOnceUnderItsFirstRow) {
    month();
    // An outflow from one tranche.
    row({50, 3, 2, 2, 20, "WB 3", "20", "86", "4.3", "4.2"});
    row({50, 0, 2, 0, 20, "WB 3", "20", "81", "4.05", "4.05"});
    const auto rows = bank::FifoCheckRows(dm().IBDatabaseZORV(), request());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].type, 1); // the opening tranche first
    QStringList lps;
    for (const auto& x : rows)
        lps << QString::number(x.lp) + u':' + QString::number(x.fifoBlock.size());
    // Each item is position and number of lines in the block. Package 30 has two tranches and a
    // sum line, so 3; package 50 has one tranche and no sum line, so 1.
    EXPECT_EQ(lps, (QStringList{"0:0", "1:0", "2:3", "2:0", "3:1"}));
    // The sum line closes the block: 100 + 50 = 150 in currency and 400 + 205 = 605 in PLN.
    EXPECT_EQ(rows[2].fifoBlock.last(), bank::FifoSumLine(d("150"), d("605")));
    EXPECT_TRUE(rows[2].fifoBlock.first().startsWith(QStringLiteral("Wg FIFO ->")));
    EXPECT_EQ(bank::FifoCheckTitle(period()),
              QStringLiteral("KONTROLA WYCENY WALUTY WG FIFO ZA MIESIĄC Marzec ") + QString::number(year()));
}

// Reports are written to PDF and their text is compared with stored references, after the changing
// parts were removed by stable(). The loose text checks before that name the element that went
// astray when a whole comparison would only show a difference.
TEST_F(CurrencyPrintouts, ThePrintedReportsAsReviewed) {
    month();
    const CurrencyPrintRequest r = request();
    const bank::CurrencyTotals t = totals(r.to);
    // The bank report prints from the work table, so it is filled before the report is made. The
    // daily sums report further down uses the same content again.
    bank::FillBankReportTable(*temp_, bank::BankReportRows(dm().IBDatabaseZORV(), r));
    {
        bank::TfmQRWydrRB rb(*temp_, r, t);
        const QString path = pdf(rb, QStringLiteral("rb"));
        const QString text = reporttest::pdfText(path);
        for (const char* s : {"RAPORT BANKOWY ZA OKRES: ", "Suma kontrahenta", "RAZEM WYCIAG",
                              "OGÓŁEM (sumy kolumn)", "<-- Saldo początkowe na ", "Przychody", "Rozchody"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
        EXPECT_TRUE(
            reporttest::matchesReference(stable(text), QStringLiteral("currency_bank_report_rb.txt"), path));
    }
    {
        // This form reads the bank lines from the main database and does not need the work table.
        bank::TfmQRWRapBank plain(dm().IBDatabaseZORV(), r, t);
        const QString path = pdf(plain, QStringLiteral("plain"));
        const QString text = reporttest::pdfText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Suma dnia:")));
        EXPECT_TRUE(reporttest::matchesReference(stable(text),
                                                 QStringLiteral("currency_bank_report_plain.txt"), path));
    }
    {
        CurrencyPrintRequest sums = r;
        // With sums only, the statement totals stay while the contractor totals and the invoice
        // lines disappear.
        sums.dailySumsOnly = true;
        bank::TfmQRWydrRB rb(*temp_, sums, t);
        const QString text = reporttest::pdfText(pdf(rb, QStringLiteral("sums")));
        EXPECT_TRUE(text.contains(QStringLiteral("RAZEM WYCIAG")));
        EXPECT_FALSE(text.contains(QStringLiteral("Suma kontrahenta")));
        EXPECT_FALSE(text.contains(QStringLiteral("FZ/5")));
    }
    {
        bank::ValuationRequest v;
        v.outflows = true;
        // Filled with the same request that is passed to the report, so the rows and the printed
        // heading both speak of outflows.
        bank::FillValuationTable(*temp_, bank::ValuationRows(dm().IBDatabaseZORV(), r, v));
        bank::TfmQRWycWal wyc(*temp_, r, v);
        const QString path = pdf(wyc, QStringLiteral("wyc"));
        EXPECT_TRUE(reporttest::matchesReference(stable(reporttest::pdfText(path)),
                                                 QStringLiteral("currency_valuation.txt"), path));
    }
    {
        bank::TfmQRWRapBank3 fifo(dm().IBDatabaseZORV(), r, totals(QDate(year(), 3, 31)));
        const QString path = pdf(fifo, QStringLiteral("fifo"));
        const QString text = reporttest::pdfText(path);
        EXPECT_LT(text.indexOf(QStringLiteral("STAN POCZĄTKOWY")),
                  text.indexOf(QStringLiteral("OBROTY MIESIĄCA")));
        EXPECT_TRUE(
            reporttest::matchesReference(stable(text), QStringLiteral("currency_fifo_check.txt"), path));
    }
}

// A path that leads through an ordinary file can never become a folder, so the write fails
// whatever rights the test runs with.
TEST_F(CurrencyPrintouts, APdfThroughARegularFileIsRefusedAndLeavesNoFile) {
    month();
    bank::TfmQRWRapBank plain(dm().IBDatabaseZORV(), request(), totals(march(31)));
    const QString blocker = folder() + QStringLiteral("/plik");
    QFile f(blocker);
    // Opening and closing is enough to create the empty file that blocks the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    EXPECT_FALSE(report::writePdf(plain.composite(), blocker + QStringLiteral("/raport.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/raport.pdf")));
}

// Adds what the windows reach through globals: the writer, the master data module and the menu's
// list of windows. Everything is undone in reverse, with the windows first because they may still
// use the modules.
class CurrencyPrintoutWindows : public CurrencyPrintouts {
protected:
    void SetUp() override {
        CurrencyPrintouts::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the modules would be built on a half-made fixture.
        if (HasFatalFailure()) return;
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        kartoteki_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        core::setDmZapis(zapis_.get());
        masterdata::setDmFBKartoteki(kartoteki_.get());
        // Makes the windows known to the menu, so that tests can open them by class name.
        bank::RegisterWindows();
        capturePreviews();
    }
    void TearDown() override {
        // A window that was never opened has a null instance, and deleting null does nothing.
        for (QWidget* w : {static_cast<QWidget*>(bank::TfrmWydrRapBank::instance()),
                           static_cast<QWidget*>(bank::TfmWycWaluta::instance())})
            delete w;
        core::ResetMenuWindows();
        masterdata::setDmFBKartoteki(nullptr);
        core::setDmZapis(nullptr);
        kartoteki_.reset();
        zapis_.reset();
        CurrencyPrintouts::TearDown();
    }
    // The register chooser answers with its first line.
    void chooseFirst() {
        // The answer has to be set before Print is called, because the chooser is modal and opens
        // inside it. The cast is to a reference, so a dialog of another kind throws and does not
        // pass unnoticed.
        ui().answerModal([](QDialog& d) {
            dynamic_cast<bank::TfmWyborZlistyB&>(d).Choose();
            return static_cast<int>(QDialog::Accepted);
        });
    }
    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<masterdata::TdmFBKartoteki> kartoteki_;
};

// Opening a window a second time from the menu must return the existing one. The test then prints
// in both forms of each choice and recognises the report by its text.
TEST_F(CurrencyPrintoutWindows, OpenOnceAndPrintForTheirRegister) {
    month();
    core::OpenMenuWindow(QStringLiteral("TfrmWydrRapBank"));
    auto* w = bank::TfrmWydrRapBank::instance();
    ASSERT_NE(w, nullptr);
    core::OpenMenuWindow(QStringLiteral("TfrmWydrRapBank"));
    EXPECT_EQ(bank::TfrmWydrRapBank::instance(), w);
    EXPECT_EQ(w->lblNazwa()->text(), QStringLiteral("Rachunek EUR"));
    EXPECT_EQ(w->edOdDnia()->date(), march(1));
    EXPECT_EQ(w->edDoDnia()->date(), march(31));
    // This box picks the report: checked gives the one with statement totals from the work table,
    // unchecked the plain one with daily sums.
    EXPECT_TRUE(w->CB2()->isChecked());
    EXPECT_FALSE(w->CheckBox1()->isVisibleTo(w));
    ASSERT_TRUE(w->Print());
    EXPECT_TRUE(w->btnWydruk()->isEnabled());
    EXPECT_TRUE(reporttest::pdfText(lastPdf_).contains(QStringLiteral("RAZEM WYCIAG")));
    w->CB2()->setChecked(false);
    ASSERT_TRUE(w->Print());
    EXPECT_TRUE(reporttest::pdfText(lastPdf_).contains(QStringLiteral("Suma dnia:")));
    w->close();

    core::OpenMenuWindow(QStringLiteral("TfmWycWaluta"));
    auto* v = bank::TfmWycWaluta::instance();
    ASSERT_NE(v, nullptr);
    core::OpenMenuWindow(QStringLiteral("TfmWycWaluta"));
    EXPECT_EQ(bank::TfmWycWaluta::instance(), v);
    EXPECT_TRUE(v->Wplywy()->isChecked());
    EXPECT_EQ(v->cbxWaluta()->currentText(), QStringLiteral("EUR"));
    v->Wydatki()->setChecked(true);
    // The valuation asks for a register when it prints, so its chooser needs an answer; the bank
    // report above took the register from the globals.
    chooseFirst();
    ASSERT_TRUE(v->Print());
    EXPECT_EQ(v->lblNazwa()->text(), QStringLiteral("Rachunek EUR"));
    const QString text = reporttest::pdfText(lastPdf_);
    EXPECT_TRUE(
        text.contains(QStringLiteral("WYCENA WALUTY NA RACHUNKU BANKOWYM W WALUCIE OBCEJ ZA OKRES: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("WYDATKI")));
    v->close();
}

// The printout disables its button while it works, and an error on the way must not leave it
// disabled or open a half-made preview.
TEST_F(CurrencyPrintoutWindows, ADatabaseErrorEndsThePrintoutWithItsMessageAndTheButtonComesBack) {
    month();
    bank::TfrmWydrRapBank::Pokaz();
    auto* w = bank::TfrmWydrRapBank::instance();
    ASSERT_NE(w, nullptr);
    // The work table's database gone: the report with differences cannot be built.
    temp_->IBDatabaseTemp().detach();
    // Messages from opening the window are dropped, so the count below covers the printout alone.
    ui().clear();
    EXPECT_FALSE(w->Print());
    EXPECT_EQ(previews_, 0);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(w->btnWydruk()->isEnabled());
}

TEST_F(CurrencyPrintoutWindows, WithoutARegisterNothingIsPrinted) {
    month();
    // Cleared before the window is shown, so it has no register to start from and has to ask.
    core::g().BankAccountCurrency.clear();
    bank::TfrmWydrRapBank::Pokaz();
    auto* w = bank::TfrmWydrRapBank::instance();
    ASSERT_NE(w, nullptr);
    // The user gives up at the chooser, and Print must then return false without a preview.
    ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    EXPECT_FALSE(w->Print());
    EXPECT_EQ(previews_, 0);
    EXPECT_TRUE(w->btnWydruk()->isEnabled());
}

} // namespace
} // namespace banktest
