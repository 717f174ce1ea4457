// The reports window and the report chooser, offscreen with scripted dialogs.

#include "cash/reports/CashReportList.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fRapKasa.h"
#include "cash/windows/fWyb1R.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

// Follows a cash report through the reports window and its chooser: opening, taking a new report,
// setting the opening balance, changing the report and closing. Cases seed their ledger lines
// first, since Pokaz() loads the data when it opens the window. The chooser is modal, so its whole
// script is queued with answerModal() and runs inside ZmianaRaportu(), with the checks on the
// window following after it returns. The numbering rule is also tested alone, without a window or
// database.
class ReportsWindow : public CashReportsTest {
protected:
    void SetUp() override {
        CashReportsTest::SetUp();
        core::g().ActiveRegister = "3";
        core::g().RegisterKind = "K";
    }
    void TearDown() override {
        // A case may have closed the window itself, and instance() is then null here.
        if (cash::TfmRaportKasa* w = cash::TfmRaportKasa::instance()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The hook is static and outlives the case, while a test's lambda may refer to its local
        // variables. Putting an empty function in its place keeps a later call from reaching a
        // dead reference.
        cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
        CashReportsTest::TearDown();
    }
    static void press(QWidget& w, const char* name) {
        QPushButton* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
};

TEST_F(ReportsWindow, OpensOnceTakesANewReportAndVerifiesOnClose) {
    line(3, 1, "1", 5, "201", "0", "100");
    QList<int> entries;
    // The recorder is set before the window opens, so starting a line notes its mode instead of
    // opening the entry window.
    cash::TdmRaportKasa::ShowReportLineEntry() = [&entries](int mode) { entries << mode; };
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cash::TfmRaportKasa::Pokaz(), w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Wprowadzanie raportów kasowych")));
    EXPECT_EQ(core::g().FormCommand, "WPRKASA");
    EXPECT_EQ(core::g().InvoiceEntryCaller, 1);
    EXPECT_EQ(w->lblSaldo()->text(), "100.00");

    // Keys go to the table view inside the grid, the widget that has the focus when a user types
    // there.
    QTest::keyClick(w->gridLines()->view(), Qt::Key_D);
    ASSERT_FALSE(w->pnlNowyRaport()->isHidden());
    // The report after the last one is proposed.
    EXPECT_EQ(w->edNowyNumer()->text(), "2");
    // The proposed date is that of the last report, day 5, while the number moves on from 1 to 2.
    EXPECT_EQ(w->edNowaData()->date(), day(5));
    w->edNowyNumer()->setText("2");
    w->edNowaData()->setDate(day(9));
    press(*w, "BtnZatwierdzRaport");
    EXPECT_TRUE(w->pnlNowyRaport()->isHidden());
    EXPECT_EQ(w->module().ReportNumber, "2");
    EXPECT_TRUE(w->module().EmptyReport);

    // Enter on an empty report starts a new line.
    QTest::keyClick(w->gridLines()->view(), Qt::Key_Return);
    EXPECT_EQ(entries, QList<int>{1});
    EXPECT_TRUE(w->module().Changed);

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cash::TfmRaportKasa::instance(), nullptr);
    // After closing, both reports have a row with LP_REJ 0 that holds their totals. The 100.00
    // received in report 1 stands in KWOTA_WN, and report 2, which got no line, has 0.00.
    EXPECT_EQ(rowsOf("SELECT NR_DOWODU, KWOTA_WN FROM FK_{Y} WHERE LP_REJ = 0 ORDER BY NR_DOWODU"),
              (QStringList{"1|100.00", "2|0.00"}));
    // The two globals set on opening are given back on closing, so other windows do not take the
    // reports window for their caller.
    EXPECT_EQ(core::g().InvoiceEntryCaller, 0);
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

TEST_F(ReportsWindow, ANewReportIsProposedTheNextNumberNeverTheOpeningRow) {
    // A register whose month has no report yet stands on the opening row:
    // the number goes on from February's last report, or starts at 1.
    struct Case {
        const char* february; // the last report of February, none when empty
        const char* proposed;
    } cases[] = {{"", "1"}, {"RK 07/2026", "RK 08/2026"}};
    for (const Case& c : cases) {
        // The rows of the previous round are removed, so the register has no report in the current
        // month and at most one in February.
        exec(y("DELETE FROM FK_{Y} WHERE REJ = 3"));
        // The test of the first character skips the seeding for an empty string; the last argument
        // puts the row in period .02 instead of the current month.
        if (*c.february) line(3, 1, QString::fromLatin1(c.february), 5, "201", "0", "10", 0, year + ".02");
        cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->module().ReportNumber.trimmed(), "STAN POCZ") << c.february;
        QPushButton* newReport = w->findChild<QPushButton*>(QStringLiteral("SbtnNowyRaport"));
        ASSERT_NE(newReport, nullptr);
        QTest::mouseClick(newReport, Qt::LeftButton);
        ASSERT_FALSE(w->pnlNowyRaport()->isHidden());
        EXPECT_EQ(w->edNowyNumer()->text(), QString::fromLatin1(c.proposed)) << c.february;
        // Closing within the loop matters: Pokaz() would otherwise return the open window with the
        // data of the previous round.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(CashReportNumbers, TheNextNumberCountsOnItsRunOfDigits) {
    // In these cases the first run of digits is raised, except in "2026/15", where the leading
    // year is passed over and 15 becomes 16. Leading zeros keep their width, as in 07 to 08 and
    // 0099 to 0100, while 9 grows to 10. A number without digits gets "/1" added, and an empty one
    // starts at "1".
    const std::pair<const char*, const char*> cases[] = {{"", "1"},
                                                         {"1", "2"},
                                                         {"9", "10"},
                                                         {"RK 07/2026", "RK 08/2026"},
                                                         {"2026/15", "2026/16"},
                                                         {"0099/2026", "0100/2026"},
                                                         {"KASA", "KASA/1"},
                                                         {"RK1/03/26", "RK2/03/26"}};
    for (const auto& [last, next] : cases)
        EXPECT_EQ(cash::NextReportNumber(QString::fromLatin1(last)), QString::fromLatin1(next)) << last;
}

TEST_F(ReportsWindow, TheChooserWritesTheOpeningBalanceAndChangesTheReport) {
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 1, "2", 7, "201", "40", "0");
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    // The window opens on the last report, so choosing report 1 below is a real change.
    ASSERT_EQ(w->module().ReportNumber, "2");
    ui().answerModal([this](QDialog& d) {
        // A cast to a reference throws when another dialog has opened, so the script cannot go on
        // with the wrong one.
        auto& chooser = dynamic_cast<cash::TfmWyb1RapKasa&>(d);
        data::DataSet& list = *chooser.grid()->dataSet();
        EXPECT_FALSE(chooser.btnNowyRaport()->isHidden());
        // The first row is the opening balance, not a report. The choose button refuses it with a
        // message, while Enter on the same row opens the panel for its amounts.
        list.first();
        press(d, "BtnWybor");
        EXPECT_EQ(ui().messages(), QStringList{"Raportu STAN POCZ nie można wybrać."});
        QTest::keyClick(chooser.grid()->view(), Qt::Key_Return);
        EXPECT_FALSE(chooser.pnlStanPoczatkowy()->isHidden());
        // The amounts are in hundredths: 20000 is 200.00 and 5000 is 50.00.
        chooser.edPrzychody()->setValue(core::Money::fromCents(20000));
        chooser.edRozchody()->setValue(core::Money::fromCents(5000));
        press(d, "BtnZatwierdzStan");
        EXPECT_TRUE(chooser.pnlStanPoczatkowy()->isHidden());
        // Saving the balance leaves the chooser open. On a row that is a report, Enter chooses it
        // and ends the dialog.
        list.locate("NR_RAPORTU", {fb::Value("1")});
        QTest::keyClick(chooser.grid()->view(), Qt::Key_Return);
        return d.result();
    });
    w->ZmianaRaportu();
    EXPECT_EQ(w->module().ReportNumber, "1");
    EXPECT_EQ(w->module().ReportDate, day(5));
    // The opening balance gives 200.00 - 50.00 = 150.00 and report 1 adds 100.00, which makes
    // 250.00. The 40.00 paid in the later report 2 is not counted.
    EXPECT_EQ(w->lblSaldo()->text(), "250.00");
    // The opening balance is stored under REJ 0 and not under register 3.
    EXPECT_EQ(rowsOf("SELECT KWOTA_WN, KWOTA_MA FROM FK_{Y} WHERE REJ = 0"), QStringList{"200.00|50.00"});
}

TEST_F(ReportsWindow, TheChooserSearchesInvoicesInItsInvoiceMode) {
    data::DataSet invoices;
    invoices.addFieldDef("NUMFAK", data::FieldKind::String, 20);
    invoices.addFieldDef("TRESC", data::FieldKind::String, 40);
    invoices.open();
    for (const char* n : {"FV/1/2024", "fa/7", "FA/70"}) {
        invoices.append();
        invoices.setValue("NUMFAK", n);
        invoices.setValue("TRESC", QString::fromLatin1(n) + " opis");
        invoices.post();
    }
    // Appending leaves the list on its last row, so it is moved back to the start before the
    // chooser takes it.
    invoices.first();
    // The chooser is built directly on a list held in memory and is not run modally, so no script
    // is queued for it.
    cash::TfmWyb1RapKasa d(4, invoices, "Faktury", nullptr);
    EXPECT_TRUE(d.pnlNowyRaport()->isHidden());
    EXPECT_TRUE(d.btnNowyRaport()->isHidden());
    d.edSzukaj()->setText("FA/7");
    d.Search();
    // The search ignores case: "FA/7" stops at "fa/7", which also comes before the longer "FA/70".
    EXPECT_EQ(invoices.value("NUMFAK").toString(), "fa/7");
    d.edSzukaj()->setText("KOR");
    d.Search();
    EXPECT_EQ(ui().messages(), QStringList{"Nie ma takiej faktury !"});

    // S leads to the search field from the grid and from a button; typed
    // into the field it is a letter.
    d.show();
    // Keyboard focus is tied to the active window, which is set by hand because no user or window
    // manager activates it in an offscreen run.
    QApplication::setActiveWindow(&d);
    for (QWidget* from : {static_cast<QWidget*>(d.grid()->view()),
                          static_cast<QWidget*>(d.findChild<QPushButton*>("BtnWyjscie"))}) {
        // The field is emptied first, so that finding it empty afterwards shows that the S only
        // moved the focus and was not typed.
        d.edSzukaj()->clear();
        from->setFocus();
        QTest::keyClick(from, Qt::Key_S);
        EXPECT_EQ(d.focusWidget(), d.edSzukaj());
        EXPECT_TRUE(d.edSzukaj()->text().isEmpty());
    }
    // The typed text contains an s on purpose, to show that the shortcut does not swallow the
    // letter inside the field.
    QTest::keyClicks(d.edSzukaj(), "fas");
    EXPECT_EQ(d.edSzukaj()->text(), "fas");
    press(d, "BtnWyjscie");
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(ReportsWindow, EnterInTheNewReportDateLeadsToAcceptOnlyInTheActiveMonth) {
    line(3, 1, "1", 5, "201", "0", "100");
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ui().answerModal([this](QDialog& d) {
        auto& chooser = dynamic_cast<cash::TfmWyb1RapKasa&>(d);
        QTest::keyClick(chooser.grid()->view(), Qt::Key_Insert);
        EXPECT_FALSE(chooser.pnlNowyRaport()->isHidden());
        QTest::keyClicks(chooser.edNumer(), "7");
        QTest::keyClick(chooser.edNumer(), Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), chooser.edData());
        // A date of another month: its message, and the focus stays.
        chooser.edData()->setDate(day(1).addMonths(-1));
        QTest::keyClick(chooser.edData(), Qt::Key_Return);
        EXPECT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().value(0).startsWith("Data poza zakresem aktualnego miesiąca"))
            << ui().messages().value(0).toStdString();
        EXPECT_EQ(d.focusWidget(), chooser.edData());
        chooser.edData()->setDate(day(9));
        QTest::keyClick(chooser.edData(), Qt::Key_Return);
        auto* accept = d.findChild<QPushButton*>("BtnZatwierdzNowy");
        EXPECT_EQ(d.focusWidget(), accept);
        accept->click();
        EXPECT_TRUE(chooser.pnlNowyRaport()->isHidden());
        // Messages add up during a case, so a count that is still 1 means the valid date and the
        // accept button raised none.
        EXPECT_EQ(ui().messages().size(), 1);
        // The dialog is left by its exit button, so the modal call in ZmianaRaportu() can return.
        press(d, "BtnWyjscie");
        return d.result();
    });
    w->ZmianaRaportu();
}

} // namespace
} // namespace cashtest
