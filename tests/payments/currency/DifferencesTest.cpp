// Exchange differences: the month's currency payments copied into the work
// table and printed in four arrangements, and the revaluation of open
// currency invoices at the rate of a date; the window driven as a person
// drives it.
#include "tests/payments/currency/CurrencyFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "payments/currency/ExchangeDifferences.h"
#include "payments/windows/fWydrRoznice.h"
#include "platform/widgets/Edits.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using payments::TfmWydrRoznice;

namespace currencytest {
namespace {

// Inserts settlements, opens the differences window in one of two modes and compares its printouts
// with fixed numbers and stored texts. RK_WAL lists the payments of the active month, RK_WALROK
// revalues open invoices at one day's rate. A test inserts its rows, opens the window, sets its
// radio buttons and presses the print button; dialog answers are queued before that press, because
// the dialog runs inside the click. Printouts and messages pile up in printed and ui(), so they
// are emptied between two prints of one test.
class DifferencesTest : public CurrencyTest {
protected:
    void SetUp() override {
        CurrencyTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so without
        // the check the inserts would run on a fixture that is half set up.
        if (HasFatalFailure()) return;
        contractor(10, QStringLiteral("Alfa"), {{"SYM_WAL", "EUR"}});
        contractor(20, QStringLiteral("Beta"), {{"SYM_WAL", "USD"}});
        insert(QStringLiteral("SYMWAL"), {{"SYM_WAL", "EUR"}});
        insert(QStringLiteral("SYMWAL"), {{"SYM_WAL", "USD"}});
    }
    // The window goes before the base fixture is taken down, the reverse of the order in which
    // they came up. A null instance() is fine here, as deleting a null pointer does nothing.
    void TearDown() override {
        delete TfmWydrRoznice::instance();
        CurrencyTest::TearDown();
    }
    // An invoice of last December paid twice in March (a gain, then a loss)
    // and once in April; an invoice of February paid in March without a
    // difference; an USD invoice of contractor 20 paid in March.
    void monthSettlements() {
        const QDate december(year() - 1, 12, 10);
        invoice(10, 2, QStringLiteral("FE 1"), december, "EUR", "1000.00", "4300.00", "4.3000");
        // 400.00 EUR at 4.4000 is 1760.00, at the invoice's 4.3000 it is 1720.00, hence the
        // recorded 40.00. The next payment gives 1260.00 against 1290.00, hence -30.00. The
        // difference is passed in ready, so a changed rate or amount needs its difference changed
        // by hand.
        payment(10, 2, QStringLiteral("FE 1"), december, d(3, 5), "EUR", "400.00", "1760.00", "4.4000",
                "40.00", QStringLiteral("WB 1"));
        payment(10, 2, QStringLiteral("FE 1"), december, d(3, 20), "EUR", "300.00", "1260.00", "4.2000",
                "-30.00", QStringLiteral("WB 2"));
        payment(10, 2, QStringLiteral("FE 1"), december, d(4, 2), "EUR", "300.00", "1290.00", "4.3000",
                "0.00", QStringLiteral("WB 3"));
        invoice(10, 2, QStringLiteral("FE 2"), d(2, 1), "EUR", "500.00", "2150.00", "4.3000");
        payment(10, 2, QStringLiteral("FE 2"), d(2, 1), d(3, 10), "EUR", "500.00", "2150.00", "4.3000",
                "0.00", QStringLiteral("WB 1"));
        invoice(20, 2, QStringLiteral("FU 1"), d(2, 3), "USD", "100.00", "400.00", "4.0000");
        payment(20, 2, QStringLiteral("FU 1"), d(2, 3), d(3, 10), "USD", "100.00", "390.00", "3.9000",
                "-10.00", QStringLiteral("WB 1"));
    }
    // The opening call has no parameter for the mode; it travels in the global ListModeCode and
    // has to be set first.
    TfmWydrRoznice& window(const char* mode) {
        core::g().ListModeCode = QString::fromLatin1(mode);
        core::OpenMenuWindow(QStringLiteral("TfmWydrRoznice"));
        TfmWydrRoznice* w = TfmWydrRoznice::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Finds the button by its exact text, the mnemonic ampersand included, so the caption is
    // written Wy&druk and not Wydruk. The first match is clicked; a caption that matches nothing
    // fails the test but lets it run on to its own checks.
    static void press(QWidget& w, const QString& caption) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    static bool hasLine(const QString& text, const QString& line) { return text.split(u'\n').contains(line); }
};

TEST_F(DifferencesTest, MonthCopiesThePaymentsOfTheActiveMonthWithSignedDifferences) {
    monthSettlements();
    const payments::MonthDifferences filled =
        payments::FillMonthDifferences(dm().IBDatabaseZORV(), *temp_, 2, d(3, 1), d(3, 31));
    EXPECT_TRUE(filled.anyCurrencyPayment);
    EXPECT_EQ(filled.rows, 4);
    // The payment of April is left out; the invoice of last year is listed with
    // the rate of its first row; a zero difference is a (zero) negative one.
    EXPECT_EQ(tempRows(QStringLiteral("SELECT * FROM TEMP_WALR1 ORDER BY SYM_WAL, DATA_ZAPLATY, NR_FAKTURY"),
                       {"KOD", "NR_FAKTURY", "DATA_FAKTURY", "DATA_ZAPLATY", "NR_DOWODU", "KURS_FA", "KURS",
                        "ZAPLATA_WALUTA", "ZAPLATA_PLN", "ROZNICA_KURS", "ROZNICA_PLUS", "ROZNICA_MINUS"}),
              (QStringList{
                  QStringLiteral("10 FE 1 %1-12-10 %2-03-05 WB 1 4.30 4.40 400.00 1760.00 40.00 40.00 0.00")
                      .arg(year() - 1)
                      .arg(year()),
                  QStringLiteral("10 FE 2 %1-02-01 %1-03-10 WB 1 4.30 4.30 500.00 2150.00 0.00 0.00 0.00")
                      .arg(year()),
                  QStringLiteral("10 FE 1 %1-12-10 %2-03-20 WB 2 4.30 4.20 300.00 1260.00 -30.00 0.00 -30.00")
                      .arg(year() - 1)
                      .arg(year()),
                  QStringLiteral("20 FU 1 %1-02-03 %1-03-10 WB 1 4.00 3.90 100.00 390.00 -10.00 0.00 -10.00")
                      .arg(year())}));
    // Filled again for April: the table holds April only.
    payments::FillMonthDifferences(dm().IBDatabaseZORV(), *temp_, 2, d(4, 1), d(4, 30));
    // WB 3 is the payment of 2 April; a row left over from March would show up here as an extra WB
    // 1 or WB 2.
    EXPECT_EQ(tempRows(QStringLiteral("SELECT * FROM TEMP_WALR1"), {"NR_DOWODU"}), QStringList{"WB 3"});
}

TEST_F(DifferencesTest, MonthArrangementsCarryTheTitleAndTheirSums) {
    monthSettlements();
    TfmWydrRoznice& w = window("RK_WAL");
    EXPECT_FALSE(w.revaluation());
    const QString title = QStringLiteral("NALEŻNOŚCI - ZESTAWIENIE RÓŻNIC KURSOWYCH ZA MIESIĄC Marzec ") +
                          QString::number(year());
    struct Case {
        int kind;
        int sort;
        const char* layout;
        const char* reference;
    };
    // The sort order decides the layout for kind 2: by contractor it is fmQRWRoznice2, by document
    // fmQRWRoznice3, which kind 3 uses as well. Kinds 0 and 1 share fmQRRoznice and differ in
    // their reference text.
    const Case cases[] = {{0, 1, "fmQRRoznice", "currency/differences_invoices.txt"},
                          {1, 1, "fmQRRoznice", "currency/differences_contractors.txt"},
                          {2, 0, "fmQRWRoznice2", "currency/differences_payments_by_contractor.txt"},
                          {2, 1, "fmQRWRoznice3", "currency/differences_payments_by_document.txt"},
                          {3, 1, "fmQRWRoznice3", "currency/differences_currencies.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // One window serves all five cases, so both recordings are emptied; otherwise the count of
        // one printout would fail from the second case on.
        printed.clear();
        reportNames.clear();
        w.RGRodzajWydruku()->button(c.kind)->click();
        w.RGSort()->button(c.sort)->click();
        press(w, QStringLiteral("Wy&druk"));
        ASSERT_EQ(printed.size(), 1) << ui().messages().join(u'|').toStdString();
        EXPECT_EQ(reportNames.first(), QString::fromLatin1(c.layout));
        EXPECT_TRUE(printed.first().contains(title));
        QString text = printed.first();
        // The stored texts hold no real year. With 2024 as the fixture's year, 2023 turns into
        // YYYY-1 and 2024 into YYYY, so the references do not depend on the year of the template.
        text.replace(QString::number(year() - 1), QStringLiteral("YYYY-1"))
            .replace(QString::number(year()), QStringLiteral("YYYY"));
        EXPECT_TRUE(reporttest::matchesReference(text, QString::fromLatin1(c.reference)));
    }
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(DifferencesTest, InvoiceFooterOnlyUnderAnInvoiceOfTwoPayments) {
    monthSettlements();
    TfmWydrRoznice& w = window("RK_WAL");
    w.RGRodzajWydruku()->button(2)->click();
    w.RGSort()->button(0)->click();
    press(w, QStringLiteral("Wy&druk"));
    ASSERT_EQ(printed.size(), 1);
    // FE 1 has two payments in March and gets a sum line; FE 2 and FU 1 have one each and get
    // none. The third payment of FE 1 is in April and plays no part.
    EXPECT_TRUE(printed.first().contains(QStringLiteral("--------------- Suma faktury----------FE 1==")));
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Suma faktury----------FE 2")));
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Suma faktury----------FU 1")));
}

TEST_F(DifferencesTest, NoCurrencyPaymentOnTheSideSaysSoPaymentsOfOtherMonthsPrintEmpty) {
    monthSettlements();
    TfmWydrRoznice& w = window("RK_WAL");
    // Payables hold no currency payment at all.
    w.RGStrona()->button(1)->click();
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_EQ(ui().messages(), QStringList{"Brak danych "});
    EXPECT_TRUE(printed.isEmpty());
    // Receivables in June: payments exist, none in the month.
    ui().clear();
    // ActiveMonth is the two-digit month followed by the year, for example 062024. It changes
    // while the window is open, and the title checked below shows that printing reads it afresh.
    core::g().ActiveMonth = QStringLiteral("06") + QString::number(year());
    w.RGStrona()->button(0)->click();
    // An empty month is no reason for the message: the printout comes out with its title and
    // without a currency row. The message above belongs to a side that has no currency payment
    // whatever.
    for (int kind : {0, 3}) {
        printed.clear();
        w.RGRodzajWydruku()->button(kind)->click();
        press(w, QStringLiteral("Wy&druk"));
        ASSERT_EQ(printed.size(), 1);
        EXPECT_FALSE(printed.first().contains(QStringLiteral("EUR")));
        EXPECT_TRUE(printed.first().contains(QStringLiteral("ZA MIESIĄC Czerwiec")));
    }
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(DifferencesTest, ChosenContractorsAndOneCurrencyFilterThePrintout) {
    monthSettlements();
    TfmWydrRoznice& w = window("RK_WAL");
    w.RGRodzajWydruku()->button(1)->click();
    w.RGKontrahent()->button(1)->click();
    // Cancelled: nothing printed, nothing said.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_TRUE(printed.isEmpty());
    ui().answerModal([this](QDialog&) {
        // Stands in for marking contractor 20 in the list: the choice comes back through the data
        // module as text, and Accepted tells the window to use it.
        dm().ChosenValues = QStringList{"20"};
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Wy&druk"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Beta")));
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Alfa")));
    // One currency, every contractor.
    printed.clear();
    w.RGKontrahent()->button(0)->click();
    w.RGWaluta()->button(1)->click();
    w.cbWaluta()->setCurrentText(QStringLiteral("EUR"));
    press(w, QStringLiteral("Wy&druk"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Alfa")));
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Beta")));
    EXPECT_TRUE(ui().messages().isEmpty());
}

// Adds invoices and rates to the contractors above. Its FE 1 and FU 1 reuse numbers of
// monthSettlements() with other dates and amounts, so a test here should not call that as well.
class RevaluationTest : public DifferencesTest {
protected:
    void SetUp() override {
        DifferencesTest::SetUp();
        if (HasFatalFailure()) return;
        // 1000 EUR booked at 4.30, the rate of the day 4.50.
        invoice(10, 2, QStringLiteral("FE 1"), d(2, 10), "EUR", "1000.00", "4300.00", "4.3000");
        // Paid in full before the day: no row.
        invoice(10, 2, QStringLiteral("FE 0"), d(2, 11), "EUR", "200.00", "860.00", "4.3000");
        // Payment rows carry the invoice's rate, as the settlements write them.
        payment(10, 2, QStringLiteral("FE 0"), d(2, 11), d(3, 1), "EUR", "200.00", "880.00", "4.4000",
                "20.00", QStringLiteral("WB 1"), {{"KURS", dec("4.3000")}});
        // A payment after the day does not reduce the balance.
        payment(10, 2, QStringLiteral("FE 1"), d(2, 10), d(4, 5), "EUR", "1000.00", "4550.00", "4.5500",
                "250.00", QStringLiteral("WB 2"), {{"KURS", dec("4.3000")}});
        invoice(20, 2, QStringLiteral("FU 1"), d(2, 12), "USD", "100.00", "400.00", "4.0000");
        // Each currency has a rate on one day and lacks it on the other: EUR has 31 March, USD has
        // 30 March. The tests can therefore ask for the missing one from both sides.
        rate("EUR", d(3, 31), "4.5000");
        rate("USD", d(3, 30), "4.1000");
    }
};

TEST_F(RevaluationTest, OpenInvoicesAtTheRateOfTheDayAndTheCurrenciesWithoutOne) {
    TfmWydrRoznice& w = window("RK_WALROK");
    EXPECT_TRUE(w.revaluation());
    EXPECT_EQ(w.DataPrzeszacowania()->date(), d(3, 31));
    press(w, QStringLiteral("Wy&druk"));
    // USD has a rate of another day only: named before the printout.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("USD")));
    EXPECT_FALSE(ui().messages().first().contains(QStringLiteral("EUR")));
    ASSERT_EQ(printed.size(), 1);
    // For FE 1 the numbers below are 1000.00 x 4.5000 = 4500.00, which is 200.00 away from the
    // booked 4300.00. The payment of 5 April comes after the day and leaves the balance whole.
    const QString& text = printed.first();
    EXPECT_TRUE(text.contains(
        QStringLiteral("NALEŻNOŚCI - ZESTAWIENIE RÓŻNIC KURSOWYCH WG KURSU NBP NA DZIEŃ 31.03.") +
        QString::number(year())));
    // Balance, balance in złoty, invoice rate, at the day's rate, plus, minus.
    EXPECT_TRUE(text.contains(QStringLiteral("FE 1 1 000.00 4 300.00 4.3000 4 500.00 0.00 200.00")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("FE 0")));
    QString stable = text;
    stable.replace(QString::number(year()), QStringLiteral("YYYY"));
    EXPECT_TRUE(reporttest::matchesReference(stable, QStringLiteral("currency/revaluation_invoices.txt")));

    // One currency: passed on and filtered, nothing to name.
    ui().clear();
    printed.clear();
    w.RGWaluta()->button(1)->click();
    w.cbWaluta()->setCurrentText(QStringLiteral("EUR"));
    // Kind 1 prints one line per contractor, so the invoice rate drops out of the line. The
    // settled FE 0 adds nothing, and Alfa's sums equal those of FE 1.
    w.RGRodzajWydruku()->button(1)->click();
    press(w, QStringLiteral("Wy&druk"));
    EXPECT_TRUE(ui().messages().isEmpty());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("10 Alfa 1 000.00 4 300.00 4 500.00 0.00 200.00")))
        << printed.first().toStdString();
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Beta")));
}

TEST_F(RevaluationTest, CurrencyIsBoundAndFiltersTheProcedure) {
    payments::DifferenceFilter f;
    f.currency = QStringLiteral("USD");
    const payments::CurrencyStatement st = payments::RevaluationStatement(true, d(3, 31), 2, f);
    // The currency is passed as a parameter; finding its value in the SQL text would mean that it
    // had been pasted in.
    EXPECT_FALSE(st.sql.contains(QStringLiteral("USD")));
    EXPECT_EQ(payments::CurrenciesWithoutRate(dm().IBDatabaseZORV(), d(3, 31), 2, f), QStringList{"USD"});
    f.currency = QStringLiteral("EUR");
    EXPECT_EQ(payments::CurrenciesWithoutRate(dm().IBDatabaseZORV(), d(3, 31), 2, f), QStringList{});
    // An empty filter looks at both currencies: USD has its rate of 30 March, so EUR is named
    // alone.
    EXPECT_EQ(payments::CurrenciesWithoutRate(dm().IBDatabaseZORV(), d(3, 30), 2, {}), QStringList{"EUR"});
}

} // namespace
} // namespace currencytest
