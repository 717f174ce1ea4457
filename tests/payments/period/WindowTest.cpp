// The payments report window driven as a person drives it: its defaults, the
// choices that end a run, the empty result, the route list confirmed with
// nothing marked, the printout handed to the preview and the spreadsheet.
#include "tests/payments/period/PeriodFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "payments/windows/fWydrZapl.h"
#include "platform/report/Report.h"
#include "platform/widgets/Edits.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/export/XlsxReader.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using payments::TfmWydrZapl;
using Kind = core::ScriptedInteraction::Kind;

namespace periodpayments {
namespace {

// The fixture seeds two payments, records the names of the reports that reach the print port and
// drives the window by clicks. The dialogs are modal, so a test queues its answers in the order
// the dialogs appear and only then calls start; messages, questions and printed are read once the
// click has returned.
class PaymentsReportWindow : public PeriodPaymentsTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        PeriodPaymentsTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp, so without this check the
        // seeding would go on over a fixture that is half set up.
        if (HasFatalFailure()) return;
        // Two digits of the month followed by the year; the window's default period, 1 to 31
        // March, comes from it.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        contractor(10, "Alfa", {{"GRUPA", "G1"}});
        contractor(20, "Beta");
        insert("GRUPYK", {{"GRUPA", "G1"}, {"NAZWA", "Grupa 1"}});
        insert("SYMWAL", {{"SYM_WAL", "USD"}});
        insert("SYMWAL", {{"SYM_WAL", "EUR"}});
        insert("TRASY", {{"TRASA", 5}, {"NAZWA", "Północ"}});
        pay({10, "F1", d(3, 5), d(3, 20), "100.00", "100.00", d(3, 8)}, {{"TRASA", 5}});
        // F2 has no route, its contractor was given no group, and its two amounts differ, so the
        // spreadsheet test can tell which of them lands in ZAPLATA: 20, not 50.
        pay({20, "F2", d(3, 7), d(3, 9), "50.00", "20.00", d(3, 31)});
        printPort_.onReport = [this](report::Report& r) { printed << r.name; };
    }
    void TearDown() override {
        // The window outlives the test body, so it is deleted here, ahead of the base fixture's
        // teardown. After a test that closed it by its button instance() is null and the delete
        // does nothing.
        delete TfmWydrZapl::instance();
        PeriodPaymentsTest::TearDown();
    }
    TfmWydrZapl& window() {
        core::OpenMenuWindow(QStringLiteral("TfmWydrZapl"));
        TfmWydrZapl* w = TfmWydrZapl::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // click() emits clicked as a person's press does, which setChecked would not. The group must
    // hold a button with this id.
    static void choose(QButtonGroup* g, int id) { g->button(id)->click(); }
    // The button is found by its exact caption; with another caption nothing is clicked and the
    // caller's expectations fail.
    void start(TfmWydrZapl& w) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Przygotowanie danych ,wydruk"))
                QTest::mouseClick(b, Qt::LeftButton);
    }
    // Queues one confirmed list. The lambda runs later, inside start, so chosen is captured by
    // value; the marked values are left in ChosenValues before the dialog closes as accepted.
    void answerList(const QStringList& chosen) {
        ui().answerModal([this, chosen](QDialog&) {
            dm().ChosenValues = chosen;
            return int(QDialog::Accepted);
        });
    }
    // Report names in the order of printing. A test that prints twice clears the list between its
    // runs.
    QStringList printed;
};

TEST_F(PaymentsReportWindow, OpensWithTheActiveMonthAndItsDefaults) {
    TfmWydrZapl& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Wydruk zapłat za okres"));
    EXPECT_EQ(w.DateEdit1()->date(), d(3, 1));
    EXPECT_EQ(w.DateEdit2()->date(), d(3, 31));
    EXPECT_EQ(w.RGTF()->checkedId(), 1);
    EXPECT_EQ(w.RG2()->button(3)->text(), QStringLiteral("Lista grup kontrahentów"));
    // USD is inserted before EUR, so the currency offered is not simply the first one inserted.
    EXPECT_EQ(w.cbWaluta()->currentText(), QStringLiteral("EUR"));
    // isVisibleTo asks whether the field would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(w.edK1()->isVisibleTo(&w));
    choose(w.RG2(), 1);
    EXPECT_TRUE(w.edK1()->isVisibleTo(&w));
    // Enter in the first code moves to the second.
    w.edK1()->setFocus();
    QTest::keyClick(w.edK1(), Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.edK2());
    choose(w.RGRodzajWydruku(), 1);
    EXPECT_FALSE(w.box(w.rgSort())->isVisibleTo(&w));
}

TEST_F(PaymentsReportWindow, EmptyGroupOrContractorChoiceEndsTheRun) {
    TfmWydrZapl& w = window();
    choose(w.RG2(), 3);
    // For groups and contractors an empty confirmed list ends the run with a message, while for
    // registers, forms and routes it puts no limit on the report.
    answerList({});
    start(w);
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano grup"});
    choose(w.RG2(), 2);
    ui().clear();
    answerList({});
    start(w);
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano kontrahentów"});
    // A cancelled list ends the run without a word.
    ui().clear();
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    start(w);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    // A chosen group prints its contractors.
    choose(w.RG2(), 3);
    answerList({"G1"});
    start(w);
    EXPECT_EQ(printed, QStringList{"fmQRWindy5"});
    EXPECT_EQ(w.choices().groupList, QStringList{"G1"});
}

TEST_F(PaymentsReportWindow, ListsConfirmedWithNothingMarkedTakeEveryOne) {
    TfmWydrZapl& w = window();
    choose(w.RG3(), 1);
    choose(w.RG4(), 1);
    choose(w.RGTrasy(), 1);
    answerList({}); // cash registers
    answerList({}); // payment forms
    answerList({}); // routes
    start(w);
    // Nothing left in the queue proves that the three lists were really opened; a skipped one
    // would leave its answer behind.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().texts(Kind::Question).isEmpty()); // no route, no route order
    EXPECT_EQ(printed, QStringList{"fmQRWindy5"});
    EXPECT_TRUE(w.choices().routes.isEmpty());
    // A marked route asks for the route order and narrows the rows.
    printed.clear();
    answerList({});
    answerList({});
    // The list hands back text and choices() holds a number: "5" becomes 5.
    answerList({"5"});
    ui().answer(core::Answer::Yes);
    start(w);
    EXPECT_EQ(ui().texts(Kind::Question).value(0), QStringLiteral("Czy wydruk posortować na trasy"));
    EXPECT_EQ(w.choices().routes, QList<int>{5});
    EXPECT_TRUE(w.choices().sortByRoute);
    EXPECT_EQ(printed, QStringList{"fmQRWindy5"});
}

TEST_F(PaymentsReportWindow, NothingToPrintIsTold) {
    TfmWydrZapl& w = window();
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // The order matters: the first case moves the period to January, and the second has to bring
    // it back to March before adding its payment.
    const std::vector<Case> cases{
        {"no payment in the period",
         [&] { w.DateEdit1()->setDate(d(1, 1)), w.DateEdit2()->setDate(d(1, 31)); }},
        {"first row without a contractor",
         [&] {
             w.DateEdit1()->setDate(d(3, 1)), w.DateEdit2()->setDate(d(3, 31));
             // F1 and F2 still lie in March, yet the run reports no data. Contractor 0 is the
             // lowest code and 1 March the earliest date, which puts X0 first, and a first row
             // without a contractor counts as an empty result.
             pay({0, "X0", d(3, 1), d(3, 1), "5.00", "5.00", d(3, 2)});
         }},
    };
    for (const Case& c : cases) {
        ui().clear();
        c.set();
        start(w);
        EXPECT_EQ(ui().messages(), QStringList{"Brak danych do wydruku"}) << c.name;
    }
    EXPECT_TRUE(printed.isEmpty());
    // A typed code range that is no number stops before anything is read.
    ui().clear();
    choose(w.RG2(), 1);
    w.edK1()->setText(QStringLiteral("abc"));
    start(w);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("Od kodu")));
}

TEST_F(PaymentsReportWindow, SpreadsheetWritesTheRowsOfTheReport) {
    TfmWydrZapl& w = window();
    w.CbXLS()->setChecked(true);
    const QString target = folder() + QStringLiteral("/xls");
    // The cast is unchecked, so the first dialog of this run has to be the export window. Start
    // writes the file while the dialog is still open, and Accepted then lets the run go on.
    ui().answerModal([target](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        x.edPlik()->setText(QStringLiteral("Zaplaty.xlsx"));
        x.SetFormat(0);
        x.edKat()->setText(target);
        EXPECT_TRUE(x.Start());
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::No); // not opened in its program
    start(w);
    const QStringList written = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1) << ui().messages().join(u'|').toStdString();
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    QStringList heading;
    for (int col = 0; book->at(0, col).has_value(); ++col)
        heading << book->text(0, col);
    // Columns are looked up by heading, so the test does not depend on their order in the sheet.
    const int numfak = static_cast<int>(heading.indexOf(QStringLiteral("NUMFAK")));
    const int zaplata = static_cast<int>(heading.indexOf(QStringLiteral("ZAPLATA")));
    ASSERT_GE(numfak, 0) << heading.join(u',').toStdString();
    ASSERT_GE(zaplata, 0) << heading.join(u',').toStdString();
    QStringList lines;
    // Data begins under the heading row and ends at the first row whose first cell is empty.
    for (int r = 1; book->at(r, 0).has_value(); ++r)
        lines << book->text(r, numfak) + u' ' + QString::number(book->at(r, zaplata)->number);
    EXPECT_EQ(lines, (QStringList{"F1 100", "F2 20"}));
    // The same report run without the window must give the same rows. It writes amounts as 100.00
    // where the sheet's number prints as 100, so the zeros are cut before comparing.
    EXPECT_EQ(lines,
              run(choices(1), {"NUMFAK", "ZAPLATA"}).replaceInStrings(QStringLiteral(".00"), QString()));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PaymentsReportWindow, ClosesByItsOwnButton) {
    QPointer<TfmWydrZapl> w = &window();
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Wyjście")) QTest::mouseClick(b, Qt::LeftButton);
    // No event loop runs here, so a deletion left to deleteLater would stay pending; sending the
    // DeferredDelete events carries it out, and the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(TfmWydrZapl::instance(), nullptr);
}

} // namespace
} // namespace periodpayments
