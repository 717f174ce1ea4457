// The calculator, the chart window and the contractor-list printout.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "printing/PdfService.h"
#include "printing/windows/fQRWydrKartod.h"
#include "ui/charts/fGrafika1.h"
#include "ui/fCalc.h"

#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTest>
#include <gtest/gtest.h>

using namespace mdtest;

namespace {
// Checks two windows that trade values with their callers through core::g(), and a report written
// to PDF. The calculator leaves its result in the shared fields when it is confirmed, and the
// chart takes its records from them when it opens. That shared state is why Plain resets the
// globals both before and after a test. The PDF test runs on the database fixture instead and
// reads the finished file back as text.
class Plain : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetGlobals(); }
    void TearDown() override { testsupport::resetGlobals(); }
    // Records messages such as the one for division by zero, so a test can ask afterwards whether
    // they were shown.
    core::ScopedScriptedInteraction script;
    testsupport::WorkingFolder folder;
};
} // namespace

TEST_F(Plain, CalculatorKeysAsATable) {
    // Some rows show a rule. In "2 0 0 + 1 0 %" the percentage is taken of the first operand: 10%
    // of 200 is 20. In "5 * - 3" the minus after an operator is a sign, giving -15. The second
    // point in "1 . . 5" is ignored. CE drops just the entry, so "7 CE 2 + 1" is 3, while C also
    // drops the pending operation, so "6 * 7 C 5" is 5.
    struct Case {
        // Split at the blanks, so captions of several characters such as WYNIK, CE and +/- count
        // as one key.
        const char* keys; // blank-separated captions
        const char* display;
        double amount; // SharedAmount after the window closed
        bool divideByZero;
    } cases[] = {
        {"1 2 + 7 WYNIK", "19", 19, false},
        {"8 / 0 WYNIK", "8", 8, true},
        {"5 * - 3 WYNIK", "-15", -15, false},
        {"2 0 0 + 1 0 %", "20", 42, false}, // "%" alone closes nothing: the caller's amount stays
        {"1 . . 5 WYNIK", "1.5", 1.5, false},
        {"- 4 + 1 WYNIK", "-3", -3, false},
        {"9 +/- WYNIK", "-9", -9, false},
        {"7 CE 2 + 1 WYNIK", "3", 3, false},
        {"6 * 7 C 5 WYNIK", "5", 5, false},
    };
    for (const Case& c : cases) {
        // Messages of the case before would otherwise still be found by shown().
        script.clear();
        // No row of the table computes 42, so finding 42 afterwards means the amount was not
        // written.
        core::g().SharedAmount = 42;
        ui::TfCalc calc;
        for (const QString& k : QString::fromLatin1(c.keys).split(u' ', Qt::SkipEmptyParts))
            calc.pressKey(k);
        EXPECT_EQ(calc.eDisplay()->text(), QString::fromLatin1(c.display)) << c.keys;
        // The "%" row ends without a result, so the window is closed here and the amount is
        // checked after closing, as for the other rows.
        if (calc.isVisible() || calc.result() == 0) calc.reject();
        EXPECT_DOUBLE_EQ(core::g().SharedAmount, c.amount) << c.keys;
        // Compared both ways: the message has to be absent in the rows that don't divide by zero.
        EXPECT_EQ(script.shown(QStringLiteral("Can not Divide by zero")), c.divideByZero) << c.keys;
    }
    script.clear();
    core::g().SharedAmount = 42;
    {
        ui::TfCalc calc;
        for (const char* k : {"1", "2", "+", "7"})
            calc.pressKey(QString::fromLatin1(k));
        // Return does the work of WYNIK: 12 + 7 ends as the text 19 in SharedText4 and the number
        // 19 in SharedAmount.
        QTest::keyClick(&calc, Qt::Key_Return);
        EXPECT_EQ(core::g().SharedText4, QStringLiteral("19"));
        EXPECT_DOUBLE_EQ(core::g().SharedAmount, 19);
    }
    // Closed with Escape: the caller's amount as it was.
    core::g().SharedAmount = 42;
    ui::TfCalc calc;
    calc.pressKey(QStringLiteral("5"));
    QTest::keyClick(&calc, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(core::g().SharedAmount, 42);
}

TEST_F(Plain, ChartWindowDrawsTheRecordsOnceAndHidesTheLegendForTwoSeries) {
    core::Globals& g = core::g();
    g.ChartData1.Count = 13;
    // Values start at 100 and 200, so a bar taken from the wrong series or place would show. The
    // labels of the second series come from Labels2 of the first record.
    for (int i = 0; i < 13; ++i) {
        g.ChartData1.Values[i] = 100 + i;
        g.ChartData1.Labels[i] = QString::number(i + 1);
        g.ChartData1.Labels2[i] = QStringLiteral("b") + QString::number(i + 1);
        g.ChartData2.Values[i] = 200 + i;
    }
    g.ChartData2.Count = 13;
    g.ChartData1.Title = QStringLiteral("Sprzedaż 2023/2024");
    g.ChartData1.Foot = QStringLiteral("Miesiące");
    g.ChartSource = 2;
    g.SharedText3 = QStringLiteral("2023");
    g.SharedText4 = QStringLiteral("2024");

    ui::TfmGrafika1* w = ui::TfmGrafika1::pokaz();
    const ui::ChartContent& c = w->content();
    // The sizes are asserted because the bars are indexed below, up to place 12.
    ASSERT_EQ(c.series1.size(), 13u);
    ASSERT_EQ(c.series2.size(), 13u);
    EXPECT_FALSE(c.legendVisible);
    EXPECT_FALSE(w->Chart1()->legend()->isVisible());
    EXPECT_EQ(c.series2[0].value, 200);
    EXPECT_EQ(c.series2[0].label, QStringLiteral("b1"));
    // Each second-series bar takes the colour two places further.
    EXPECT_EQ(c.series2[0].color, ui::ChartColor(3));
    EXPECT_EQ(c.series1[0].color, QColor(0, 128, 0));
    // 8421504 is 0x808080, and adding 26 gives 0x80809A. The lowest byte is the red part, hence
    // red 0x9A with green and blue 0x80.
    EXPECT_EQ(c.series1[12].color, QColor(0x9A, 0x80, 0x80)); // 8421504 + 26
    EXPECT_EQ(w->Chart1()->series().size(), 2);
    EXPECT_EQ(w->chartTitle(), QStringLiteral("Sprzedaż 2023/2024"));
    // Opening the chart uses up the second series, so a later chart doesn't inherit it.
    EXPECT_EQ(g.ChartData2.Count, 0);

    // A second call while the window is open keeps the chart it has.
    g.ChartData1.Count = 2;
    // The open window ignores these two settings, but they stay in the globals and shape the chart
    // opened at the end of the test.
    g.ChartSource = 0;
    EXPECT_EQ(ui::TfmGrafika1::pokaz(), w);
    EXPECT_EQ(w->content().series1.size(), 13u);

    // The same call serves both steps: the first opens the title for editing, the second takes the
    // typed text as the title and puts the caption back.
    w->ToggleTitleEdit();
    EXPECT_EQ(w->btnTytul()->text(), QStringLiteral("Podstaw &Tytuł"));
    w->edTytul()->setPlainText(QStringLiteral("Nowy tytuł"));
    w->ToggleTitleEdit();
    EXPECT_EQ(w->chartTitle(), QStringLiteral("Nowy tytuł"));
    EXPECT_EQ(w->btnTytul()->text(), QStringLiteral("Wpisz inny &Tytuł"));
    w->close();
    // Deferred deletion waits for an event loop, which the test doesn't run, so it is delivered by
    // hand. After this w must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::TfmGrafika1::instance(), nullptr);

    // A later chart without a second series starts clean: one series, the legend shown.
    ui::TfmGrafika1* again = ui::TfmGrafika1::pokaz();
    // Two bars, from the count of 2 set while the first window was open.
    EXPECT_EQ(again->content().series1.size(), 2u);
    EXPECT_TRUE(again->content().series2.empty());
    EXPECT_TRUE(again->Chart1()->legend()->isVisible());
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MasterDataTest, ContractorListPrintoutRendersTheContractorsToPdf) {
    addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa Spółka"), QStringLiteral("111-222-33-44"));
    addContractor(123, QStringLiteral("KOWALSKI"), QStringLiteral("Kowalski Jan"),
                  QStringLiteral("526-000-12-46"));
    // Carries 0 and 9 as extra values, unlike the two others, and must not appear in the printout.
    addContractor(300, QStringLiteral("USUNIETY"), QStringLiteral("Usunięty z listy"), {}, 0, 9);
    exec(QStringLiteral("UPDATE KARTOD SET UWAGI='stały klient', TELEFON='12 345 67 89' WHERE KOD=123"));
    ASSERT_TRUE(md().OpenContractors(QStringLiteral("*")));
    // The report takes its rows from this query, so the list is opened first.
    printing::TfmQRWydrKartod r(md().IBQueryKartod(), QStringLiteral("Firma Testowa"));
    // A fixed time makes the heading predictable: "Druk dn. 06.05.2024 07:08".
    r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    const QString pdf = folder() + QStringLiteral("kontrahenci.pdf");
    printing::PdfSource src;
    // The source holds just a pointer, so r has to live until the file is written.
    src.report = &r;
    ASSERT_TRUE(printing::WritePdfFile(src, pdf));
    QProcess p;
    // Needs pdftotext on the search path. The last argument "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing tool fails here and not as
    // missing texts below.
    ASSERT_TRUE(p.waitForFinished());
    // Ligatures the fonts draw ("fi") read back as their letters.
    const QString textOut =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* expected :
         {"Druk dn. 06.05.2024 07:08", "Firma Testowa", "Strona nr 1", "WYKAZ KONTRAHENTÓW", "Nazwa firmy",
          "A d r e s", "Sp.Zapl", "Term.Zapl", "Alfa Spółka", "111-222-33-44", "Kowalski Jan",
          "526-000-12-46", "stały klient", "12 345 67 89", "Koniec wydruku"})
        EXPECT_TRUE(textOut.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << textOut.toStdString();
    EXPECT_FALSE(textOut.contains(QStringLiteral("Usunięty")));
    EXPECT_EQ(r.title, QStringLiteral("fmQRWydrKartod"));
}
