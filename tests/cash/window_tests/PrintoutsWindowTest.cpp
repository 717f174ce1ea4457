// The cash printouts window and the print buttons of the reports window,
// offscreen with scripted dialogs.

#include "cash/windows/fRapKasa.h"
#include "cash/windows/fWydrukiKasy.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "tests/cash/printouts/PrintoutsFixture.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace cashtest {
namespace {

// Opens the cash printouts window for different kinds of document, and prints from it and from the
// buttons of the reports window. The printouts window asks for a register, so chooseRegister()
// must queue the answer before ShowCashPrintouts() is called. The reports window takes its
// register from the globals instead, and its cases set them before Pokaz(). Results are read from
// the fixture: previews counts the prints and printed holds their pages, so the count is asserted
// before the last print is read.
class PrintoutsWindow : public PrintoutsTest {
protected:
    void SetUp() override {
        PrintoutsTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        // No register is active at the start, so a later value of 3 can only come from the
        // chooser.
        core::g().ActiveRegister = QStringLiteral("-1");
    }
    void TearDown() override {
        if (cash::TfmWydrukiKasy* w = cash::TfmWydrukiKasy::instance()) w->close();
        if (cash::TfmRaportKasa* w = cash::TfmRaportKasa::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The setter was given a raw pointer to an object that md_ owns. It is taken back after
        // the windows are gone and before md_ destroys the object, so nothing is left pointing at
        // freed memory.
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        PrintoutsTest::TearDown();
    }
    // Answers the register chooser with register reg (-1: cancel).
    void chooseRegister(int reg) {
        // The script runs when the dialog opens, after this function has returned, so reg is
        // captured by value.
        ui().answerModal([reg](QDialog& d) {
            // The cast to int gives both return statements the same type, which the lambda's
            // deduced return type requires.
            if (reg < 0) return int(QDialog::Rejected);
            // This cast is unchecked: the next modal dialog after chooseRegister() has to be the
            // register chooser.
            auto& w = static_cast<ui::TfmWyborZlisty&>(d);
            w.JumpTo(QString::number(reg));
            w.Choose();
            return d.result();
        });
    }
    static cash::TfmWydrukiKasy* window() { return cash::TfmWydrukiKasy::instance(); }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(PrintoutsWindow, OpensPerKindAfterARegisterIsChosen) {
    chooseRegister(-1);
    // Cancelling the chooser ends the call with false before a window is created.
    EXPECT_FALSE(cash::TfmWydrukiKasy::ShowCashPrintouts(4));
    EXPECT_EQ(window(), nullptr);

    chooseRegister(3);
    cash::TfmWydrukiKasy::ShowCashPrintouts(2);
    cash::TfmWydrukiKasy* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("3"));
    EXPECT_EQ(w->sbtnRej()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->registerName()->text(), QStringLiteral("Kasa"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("NOTA KSIĘGOWA Z KASY")));
    EXPECT_EQ(w->helpContext(), 533000);
    // Kind 2 works on a range of dates, which starts as the whole month, 1 to 31. The group of
    // report options is for kind 4, where the two swap visibility.
    EXPECT_TRUE(w->reportGroup()->isHidden());
    EXPECT_FALSE(w->edOdDnia()->isHidden());
    EXPECT_EQ(w->edOdDnia()->text(), day(1).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(w->edDoDnia()->text(), day(31).toString(QStringLiteral("dd.MM.yyyy")));

    // The same window again, now for the cash report: dates hidden, boxes ticked.
    chooseRegister(3);
    cash::TfmWydrukiKasy::ShowCashPrintouts(4);
    // The open window is switched to the new kind instead of a second one being made, though the
    // register is asked for again.
    EXPECT_EQ(window(), w);
    EXPECT_FALSE(w->reportGroup()->isHidden());
    EXPECT_TRUE(w->edOdDnia()->isHidden());
    EXPECT_TRUE(w->cbDekrety()->isChecked());
    EXPECT_TRUE(w->cbNota()->isChecked());
    EXPECT_TRUE(w->rbJedenRaport()->isChecked());
    EXPECT_TRUE(core::MenuWindow(QStringLiteral("ShowCashPrintouts")) != nullptr);
}

TEST_F(PrintoutsWindow, PrepareButtonPrintsTheKindForTheTypedDates) {
    ledgerRow(3, 1, "R1", 5, "401-1", "30.00", "0", 0, QStringLiteral("a"));
    ledgerRow(3, 2, "R2", 20, "402-1", "10.00", "0", 0, QStringLiteral("b"));
    chooseRegister(3);
    cash::TfmWydrukiKasy::ShowCashPrintouts(3);
    cash::TfmWydrukiKasy* w = window();
    ASSERT_NE(w, nullptr);
    // Moving the end of the range to day 10 keeps the row of day 5 and drops the row of day 20.
    w->edDoDnia()->setText(day(10).toString(QStringLiteral("dd.MM.yyyy")));
    w->btnPrzygotuj()->click();
    // The collected messages are added to the failure text because they tell why nothing was
    // printed.
    ASSERT_EQ(previews, 1) << ui().messages().join(u'|').toStdString();
    const QString text = printed.back().join(u'\f');
    EXPECT_TRUE(text.contains(u"401-1"));
    EXPECT_FALSE(text.contains(u"402-1"));
    EXPECT_TRUE(w->btnWyjscie()->isEnabled());
}

TEST_F(PrintoutsWindow, ReportsWindowPrintsTheCurrentLineAsAVoucher) {
    ledgerRow(3, 1, "R1", 5, "201-1", "0", "80.00", 0, QStringLiteral("Wpłata"));
    ledgerRow(3, 2, "R1", 5, "202-1", "15.00", "0", 0, QStringLiteral("Wypłata"));
    core::g().ActiveRegister = QStringLiteral("3");
    core::g().RegisterKind = QStringLiteral("K");
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    auto* one = w->findChild<QPushButton*>(QStringLiteral("BtnDrukKpKw"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(w->findChild<QPushButton*>(QStringLiteral("BtnWydrukRaportu")), nullptr);
    ASSERT_NE(w->findChild<QPushButton*>(QStringLiteral("BtnKilkaKpKw")), nullptr);
    one->click();
    ASSERT_EQ(previews, 1) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(printed.back().join(u'\f').contains(u"Dowód wpłaty"));
    w->findChild<QPushButton*>(QStringLiteral("BtnWydrukRaportu"))->click();
    ASSERT_EQ(previews, 2) << ui().messages().join(u'|').toStdString();
    const QString report = printed.back().join(u'\f');
    EXPECT_TRUE(report.contains(QStringLiteral("RAPORT NR R1  Z DNIA 05.03.") + year));
    // The balances padded on the left to 15 characters.
    EXPECT_TRUE(report.contains(u"STAN KASY POPRZEDNI :\n           0.00 zł")) << report.toStdString();
    // 80.00 received less 15.00 paid leaves 65.00; the number has five characters, so ten spaces
    // bring it to 15.
    EXPECT_TRUE(report.contains(u"STAN KASY OBECNY :\n          65.00 zł")) << report.toStdString();
}

// The voucher of a line prints its number, under "CzyKontoNaKP" its
// counter-account, and its issuer: the operator's name, or his login when
// no name was set for him.
TEST_F(PrintoutsWindow, TheVoucherNamesItsNumberCounterAccountAndIssuer) {
    ledgerRow(3, 1, "R1", 5, "201-1", "0", "80.00", 0, QStringLiteral("Wpłata"));
    // With this parameter on, the voucher must contain the counter-account 201-1 looked for below.
    core::ParamStore().WriteGlobalValue(QStringLiteral("CzyKontoNaKP"), QStringLiteral("FK"), true,
                                        core::KindBoolean);
    core::g().ActiveRegister = QStringLiteral("3");
    core::g().RegisterKind = QStringLiteral("K");
    core::g().UserLogin = QStringLiteral("ANNA");
    struct Case {
        const char* fullName;
        const char* issuer;
    } cases[] = {{" ", "ANNA"}, {"Nowak Anna", "Nowak Anna"}};
    int expected = 0;
    for (const Case& c : cases) {
        // A full name of a single blank counts as no name, so the first round expects the login
        // ANNA.
        core::g().UserFullName = QString::fromUtf8(c.fullName);
        // The window stays open between the rounds and Pokaz() returns it again. The second
        // voucher shows the new name only if the issuer is read at printing and not at opening.
        cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnDrukKpKw")), Qt::LeftButton);
        ASSERT_EQ(previews, ++expected) << ui().messages().join(u'|').toStdString();
        const QString text = printed.back().join(u'\f');
        // The parts are UTF-8 literals, and fromUtf8 keeps the Polish letter in "Wystawił" intact
        // for the comparison.
        for (const char* part : {"Numer", "KP/1", "201-1", "Wystawił", c.issuer})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " not in:\n" << text.toStdString();
    }
}

// A saved line is made current by moving the list to its last row, where the
// list's eof() is already true: the line is still the current one and its
// voucher prints. A report without lines says why nothing prints.
TEST_F(PrintoutsWindow, TheLastLineOfTheReportPrintsAsAVoucher) {
    // The payment comes first and the receipt last, so the text "Dowód wpłaty" proves that the
    // last line was printed and not the first.
    ledgerRow(3, 1, "R1", 5, "201-1", "15.00", "0", 0, QStringLiteral("Wypłata"));
    ledgerRow(3, 2, "R1", 5, "202-1", "0", "80.00", 0, QStringLiteral("Wpłata"));
    core::g().ActiveRegister = QStringLiteral("3");
    core::g().RegisterKind = QStringLiteral("K");
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    w->module().Lines().last();
    ASSERT_TRUE(w->module().Lines().eof());
    w->findChild<QPushButton*>(QStringLiteral("BtnDrukKpKw"))->click();
    ASSERT_EQ(previews, 1) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(printed.back().join(u'\f').contains(u"Dowód wpłaty"))
        << printed.back().join(u'\f').toStdString();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();

    // A closed list plays the report without lines. The click must then add no preview and leave
    // just the one message.
    w->module().Lines().close();
    w->findChild<QPushButton*>(QStringLiteral("BtnDrukKpKw"))->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak pozycji raportu do wydruku KP/KW")});
}

} // namespace
} // namespace cashtest
