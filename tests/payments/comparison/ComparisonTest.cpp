// The purchase register against its settlement items, and the window that
// shows and exports the invoices where they differ.
#include "core/globals/Globals.h"
#include "export/windows/fNowyXLS.h"
#include "payments/comparison/RegisterComparison.h"
#include "payments/windows/fRejZakWind.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/diagnostics/DiagnosticsFixture.h"
#include "tests/support/export/XlsxReader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace diagnosticstest {
namespace {

using payments::comparison::RegisterComparison;

// Works with purchases of a single contractor, 501, in March. An invoice in the register and its
// settlement items are paired by register and number, so each test sets up its pairs through those
// two.
class Comparison : public DiagnosticsTest {
protected:
    // A purchase item in ZAPLATY (ROBR 1) in the given register.
    void settled(int rej, const QString& numfak, const char* value, int receivedDay = 1) {
        // The value fills both WARTOSC and NETTO. The receipt day defaults to the first, the same
        // as for a register invoice, so a pair differs in its dates only where a test asks for it.
        insert(QStringLiteral("ZAPLATY"), {{"KOD", 501},
                                           {"ROBR", 1},
                                           {"REJ", rej},
                                           {"NUMFAK", numfak},
                                           {"NR_PACZKI", 1},
                                           {"ROKMC", period(3)},
                                           {"DATA_FAKTURY", march(1)},
                                           {"DATA_WPLYWU", march(receivedDay)},
                                           {"WARTOSC", testsupport::dec(value)},
                                           {"NETTO", testsupport::dec(value)}});
    }
};

TEST_F(Comparison, InvoicesDifferingFromTheirItemsAreListed) {
    // Received on 2 March in the register and on 3 March in the item: the date alone is enough for
    // Z/1 to be listed.
    purchase({.packet = 1, .rej = 20, .numfak = "Z/1", .value = "100", .robr = 1, .receivedDay = 2});
    settled(20, QStringLiteral("Z/1"), "100", 3); // equal values, another receipt date
    purchase({.packet = 2, .rej = 20, .numfak = "Z/2", .value = "100", .robr = 1});
    // Items are added up before the comparison: 60 + 40 equals the invoice's 100, so Z/2 stays out
    // of the result.
    settled(20, QStringLiteral("Z/2"), "60"); // two items summing to the value
    settled(20, QStringLiteral("Z/2"), "40");
    purchase({.packet = 3, .rej = 20, .numfak = "Z/3", .value = "100", .robr = 1});
    // Register 40 does not count, so Z/3 is treated as having no item at all and shows 0.00 on the
    // settlement side.
    settled(40, QStringLiteral("Z/3"), "100"); // an item of a register without "Z"
    purchase({.packet = 4, .rej = 20, .numfak = "Z/4", .value = "100", .robr = 1});
    settled(20, QStringLiteral("Z/4"), "100"); // agreeing
    // The comparison runs in both directions: an item without an invoice is listed as well, with
    // 0.00 on the register side.
    settled(20, QStringLiteral("Z/5"), "70");  // no register invoice
    purchase(
        {.packet = 6, .rej = 20, .numfak = "Z/6", .value = "100", .robr = 1, .month = 2}); // another month

    RegisterComparison c(dm().IBDatabaseZORV());
    c.Run();
    // Where one side has no counterpart, its date appears as 30.12 and its value as 0.00. Z/3
    // lacks the item and Z/5 the invoice. Z/2 and Z/4 agree, and Z/6 belongs to February.
    EXPECT_EQ(rowsOf(c.result(), {"KOD", "NAZWA", "REJ", "NUMFAK", "RZ_D_WPLYWU", "WIND_D_WPLYWU", "RZ_WART",
                                  "WIND_WART"}),
              (QStringList{"501|Firma 501|20|Z/1|02.03|03.03|100.00|100.00",
                           "501|Firma 501|20|Z/3|01.03|30.12|100.00|0.00",
                           "501|Firma 501|20|Z/5|30.12|01.03|0.00|70.00"}));
    // Nothing of the run stays in the work table.
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TEMP_PORRZWIND")), QStringList{"0"});

    // An empty month gives nothing.
    core::g().ActiveMonth = QStringLiteral("04") + QString::number(year());
    // The same object runs a second time, so this also shows that the earlier rows are replaced
    // and not kept.
    c.Run();
    EXPECT_EQ(c.result().fetchedCount(), 0);
}

TEST_F(Comparison, TheWindowComputesAndExportsTheComparison) {
    // An invoice with no settlement item gives exactly one difference, the single row expected in
    // the grid and in the exported sheet.
    purchase({.packet = 1, .rej = 20, .numfak = "Z/1", .value = "100", .robr = 1});
    // Replaces the step that opens the finished file, so that no outside program starts during the
    // test.
    ui::TfmNowyXLS::OpenFile() = [](const QString&) { return true; };
    payments::TfmRejZakWind::Pokaz();
    payments::TfmRejZakWind* w = payments::TfmRejZakWind::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Porównanie REJZAK-WINDYKACJE"));
    auto* xls = w->findChild<QPushButton*>(QStringLiteral("btnXls"));
    // There is nothing to export until the comparison has been computed.
    EXPECT_FALSE(xls->isEnabled());
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOblicz")), Qt::LeftButton);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::WaitOpen),
              QStringList{"Zaczekaj chwilę. Trwają obliczenia !"});
    EXPECT_EQ(w->grid()->view()->model()->rowCount(), 1);
    ASSERT_TRUE(xls->isEnabled());

    const QString target = folder() + QStringLiteral("eksport");
    QString offered;
    // Runs while the export button's click is being handled. It notes the suggested file name
    // before choosing the format, then exports into the test's own folder.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        offered = x.edPlik()->text();
        x.SetFormat(0);
        x.edKat()->setText(target);
        x.Start();
        return static_cast<int>(QDialog::Accepted);
    });
    ui().answer(core::Answer::No);
    QTest::mouseClick(xls, Qt::LeftButton);
    // The replacement outlives this test unless it is removed, so it is taken out before the next
    // ASSERT could end the test early.
    ui::TfmNowyXLS::OpenFile() = nullptr;
    EXPECT_EQ(offered, QStringLiteral("POROWNANIE.xls"));
    const auto wb = exporttest::ReadXlsx(target + QStringLiteral("/POROWNANIE.XLSX"));
    ASSERT_TRUE(wb.has_value());
    // Rows and columns count from zero: row 0 holds the headings and row 1 the first invoice.
    EXPECT_EQ(wb->text(0, 3), QStringLiteral("NUMFAK"));
    EXPECT_EQ(wb->text(1, 3), QStringLiteral("Z/1"));

    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnWyjscie")), Qt::LeftButton);
    EXPECT_EQ(payments::TfmRejZakWind::instance(), nullptr);
}

} // namespace
} // namespace diagnosticstest
