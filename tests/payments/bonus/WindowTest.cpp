// "Raport TOP30" as the user drives it: the report chosen at the start, the
// customer list, the computation's checks, the result grid and the printout.

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/dFBKartoteki.h"
#include "payments/windows/fTop30.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/payments/bonus/Top30Fixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace bonustest {
namespace {

using core::Answer;

// Runs the real window with modal dialogs answered from a queue. Each answer has to be queued
// before the action that opens its dialog, because that action returns only when the dialog has
// closed.
class Top30Window : public Top30Test {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        Top30Test::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it is checked here before
        // dm() is used.
        if (HasFatalFailure()) return;
        // The contractor search reads through the master-data module, as in the program.
        openFile_ = payments::TfmTop30::OpenFile();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    void TearDown() override {
        // Undone in reverse: the global pointer is cleared before its module is destroyed, and the
        // base comes last because the module was built on dm().
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        payments::TfmTop30::OpenFile() = openFile_;
        core::clearProfileOverrides();
        Top30Test::TearDown();
    }
    // Opens the window from its menu name; the first report of the list is
    // chosen and drive works in the window, which "&Wyjście" then closes.
    void open(const std::function<void(QDialog&)>& drive) {
        // The first queued answer accepts the report list shown at the start; the second belongs
        // to the window itself.
        ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        // An ASSERT inside the lambda leaves only the lambda. closed then stays false, and the
        // check after OpenMenuWindow also reports that the window was not driven to its end.
        bool closed = false;
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            ASSERT_TRUE(typing::activate(&d));
            drive(d);
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), &d));
            closed = !d.isVisible();
        }));
        core::OpenMenuWindow(QStringLiteral("TfmTop30"));
        EXPECT_TRUE(closed);
    }
    // The contractor search hands back this code.
    void pickContractor(int code) {
        // Serves one search only, so it is queued again before each press of "&Dodaj nowy kod".
        // The code travels back through the global PickedCode.
        ui().answerModal([code](QDialog&) {
            core::g().PickedCode = code;
            return static_cast<int>(QDialog::Accepted);
        });
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    // The hook in force before the test; TearDown puts it back, because OpenFile() is shared and a
    // test may replace it with a lambda holding its own locals.
    std::function<bool(const QString&)> openFile_;
    static QString reportShown(QDialog& d) {
        return d.findChild<QLabel*>(QStringLiteral("lbRaport"))->text();
    }
};

TEST_F(Top30Window, AnEmptyListStartsWithTheFirstReportAndTakesEachCustomerOnce) {
    contractor(10, QStringLiteral("Alfa"));
    contractor(20, QStringLiteral("Beta"));
    // No report exists yet: opening the window creates number 1 with its standard name.
    open([&](QDialog& d) {
        EXPECT_EQ(reportShown(d), QStringLiteral("1 ZESTAWIENIE TOP30"));
        QTableView* customers = typing::gridOf(&d, QStringLiteral("DBGridKlienci"));
        // Beta is added first but ends up in row 1, below Alfa: the grid sorts the customers
        // instead of keeping the order of adding.
        pickContractor(20);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Dodaj nowy kod"), &d));
        pickContractor(10);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Dodaj nowy kod"), &d));
        ASSERT_EQ(typing::rowCount(customers), 2);
        EXPECT_EQ(typing::cellText(customers, 1, QStringLiteral("Nazwa")), QStringLiteral("Beta"));
        pickContractor(10);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Dodaj nowy kod"), &d));
        EXPECT_EQ(ui().messages().value(0), QStringLiteral("Ten kod był już wybrany !"));
        EXPECT_EQ(typing::rowCount(customers), 2);

        // Delete removes the current customer after the question.
        ASSERT_TRUE(typing::clickCell(customers, 0, QStringLiteral("Kod")));
        // Queued before the key, since the question appears while the key is being handled.
        ui().answer(Answer::Yes);
        typing::press(Qt::Key_Delete, Qt::NoModifier, &d);
        EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord ?")));
        ASSERT_EQ(typing::rowCount(customers), 1);
        EXPECT_EQ(typing::cellText(customers, 0, QStringLiteral("Kod")), QStringLiteral("20"));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LTOP_30 WHERE KODGRAP=1")), 1);
}

// Typed into the cell under the cursor: the first key opens its editor, Enter ends it.
void typeInCell(QTableView* view, const QString& text) {
    // The first character goes to the grid, which opens the editor with it. For "Drugi" the grid
    // gets D and the editor rugi; sending all of it to the editor would enter D twice.
    QTest::keyClicks(view, text.left(1));
    QWidget* editor = view->indexWidget(view->currentIndex());
    // Ends only this helper; the caller goes on after a failure.
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Down from the first report row opens a new one: number 2, "Drugi".
void appendSecondReport(QTableView* view) {
    view->setFocus();
    // The list must hold just the first report here; with a second row, Down would move to it
    // instead of opening a new one.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    typeInCell(view, QStringLiteral("2"));
    QTest::keyClick(view, Qt::Key_Right);
    typeInCell(view, QStringLiteral("Drugi"));
}

TEST_F(Top30Window, TheReportListTakesNewReportsAndDeletesThemWithTheirCustomers) {
    contractor(10, QStringLiteral("Alfa"));
    open([&](QDialog& d) {
        ui().answerModal(typing::inDialog([&](QDialog& list) {
            ASSERT_TRUE(typing::activate(&list));
            QTableView* view = typing::gridOf(&list);
            appendSecondReport(view);
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Zamknij okno"), &list));
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista rap"), &d));
        // Closing the list takes over the row it stood on, here the new report, and the customer
        // added next belongs to it.
        EXPECT_EQ(reportShown(d), QStringLiteral("2 Drugi"));
        pickContractor(10);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Dodaj nowy kod"), &d));

        // The second report deleted in the list takes its customers along.
        ui().answerModal(typing::inDialog([&](QDialog& list) {
            ASSERT_TRUE(typing::activate(&list));
            QTableView* view = typing::gridOf(&list);
            ASSERT_TRUE(typing::clickCell(view, 1, QStringLiteral("Nr")));
            ui().answer(Answer::Yes);
            QTest::keyClick(view, Qt::Key_Delete);
            EXPECT_EQ(typing::rowCount(view), 1);
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Zamknij okno"), &list));
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista rap"), &d));
        EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord ?")));
        // With report 2 gone the window falls back to the one left.
        EXPECT_EQ(reportShown(d), QStringLiteral("1 ZESTAWIENIE TOP30"));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYRAP")), 1);
    // Customer 10 was in report 2 only, so no row may remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LTOP_30")), 0);
}

// Each report row is written as it is posted and each deletion at once,
// while the list stays open, leaving no writing transaction behind.
TEST_F(Top30Window, TheReportListWritesEachRowAsItIsPosted) {
    fb::Database& db = dm().IBDatabaseZORV();
    open([&](QDialog& d) {
        ui().answerModal(typing::inDialog([&](QDialog& list) {
            ASSERT_TRUE(typing::activate(&list));
            QTableView* view = typing::gridOf(&list);
            appendSecondReport(view);
            // Leaving the row posts it. The count below runs while the list is still open, so
            // closing the list cannot be what saved the row.
            QTest::keyClick(view, Qt::Key_Up);
            typing::settle();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYRAP WHERE KODGRAP=2")), 1);
            EXPECT_EQ(testsupport::openWritingTransactions(db), 0);

            ASSERT_TRUE(typing::clickCell(view, 1, QStringLiteral("Nr")));
            ui().answer(Answer::Yes);
            QTest::keyClick(view, Qt::Key_Delete);
            EXPECT_EQ(typing::rowCount(view), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYRAP WHERE KODGRAP=2")), 0);
            EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Zamknij okno"), &list));
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista rap"), &d));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYRAP")), 1);
}

TEST_F(Top30Window, ChosenProductsNeedAnExistingInputFile) {
    core::setProfileOption(QStringLiteral("UsesExtendedSalesAnalyses"), true);
    report(1, QStringLiteral("TOP"));
    open([&](QDialog& d) {
        // Each press of "Obliczenia" asks a question, so each needs its own Yes.
        ui().answer(Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), &d));
        EXPECT_EQ(ui().messages().value(0), QStringLiteral("Brak nazwy zbioru z wybranymi fakturami"));
        ASSERT_TRUE(typing::focusOn(QStringLiteral("edPlikDbf"), &d));
        typing::type(QStringLiteral("brak.dbf"), &d);
        ui().answer(Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), &d));
        // Index 1 because the first message is still in the list. The name is given back as typed,
        // without a folder.
        EXPECT_EQ(ui().messages().value(1), QStringLiteral("Brak pliku:brak.dbf"));
    });
    // The file name is kept for the next time.
    EXPECT_EQ(dm().ReadParamString(QStringLiteral("GLOBAL"), QStringLiteral("SPRZEDAZ"),
                                   QStringLiteral("PLIKDBFTOP30"), QString()),
              QStringLiteral("brak.dbf"));
}

TEST_F(Top30Window, ComputesShowsAndPrintsTheCustomersStatement) {
    // The month is fixed to March 2024, unlike in the fixture, because the printed period and the
    // reference text contain these dates.
    core::g().ActiveMonth = QStringLiteral("032024");
    contractor(10, QStringLiteral("Alfa"));
    report(1, QStringLiteral("TOP"));
    customer(1, 10, QStringLiteral("Alfa"));
    const QDate due(2024, 3, 15);
    item(10, 2, QStringLiteral("F/1"), QDate(2024, 3, 1), "1230.00", "1230.00",
         {{"NETTO", dec("1000.00")}, {"TERM_ZAPL", due}, {"DATA_ZAPL", QDate(2024, 3, 12)}});
    // F/2 is paid in two parts: 400.00 on the due day and 215.00 five days later, together the
    // gross of 615.00. Each part gets its own grid line, which with F/1 makes three.
    item(10, 2, QStringLiteral("F/2"), QDate(2024, 3, 5), "615.00", "400.00",
         {{"NETTO", dec("500.00")}, {"TERM_ZAPL", due}, {"DATA_ZAPL", QDate(2024, 3, 15)}});
    item(10, 2, QStringLiteral("F/2"), QDate(2024, 3, 5), "0", "215.00",
         {{"TERM_ZAPL", due}, {"DATA_ZAPL", QDate(2024, 3, 20)}});
    QStringList printed;
    printPort_.onReport = [&](report::Report& r) {
        const QString pdf = folder() + r.name + QStringLiteral(".pdf");
        // Pins the time of printing, so the text can match the reference on any day.
        r.printTime = QDateTime(QDate(2024, 4, 2), QTime(8, 30));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        printed << reporttest::pdfText(pdf);
    };
    open([&](QDialog& d) {
        ui().answer(Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), &d));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("KONIEC")});
        QTableView* rows = typing::gridOf(&d, QStringLiteral("DBGridWyniki"));
        ASSERT_EQ(typing::rowCount(rows), 3);
        EXPECT_EQ(typing::cellText(rows, 0, QStringLiteral("NR_FAKTURY")), QStringLiteral("F/1"));
        EXPECT_EQ(typing::cellText(rows, 2, QStringLiteral("DNI_ZWLOKI")), QStringLiteral("5"));
        // Customer 10 has the work file B0000010.dbf, the code padded with zeros to seven digits.
        EXPECT_TRUE(
            d.findChild<QLabel*>(QStringLiteral("lbPlik"))->text().endsWith(QStringLiteral("B0000010.dbf")));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &d));

        // The workbook, offered to be opened with its program.
        QString opened;
        // Records the path instead of starting a program; returning true stands for a successful
        // opening. The lambda refers to a local, so it must not be called after this block.
        payments::TfmTop30::OpenFile() = [&](const QString& path) {
            opened = path;
            return true;
        };
        // Two questions follow one press: first whether to export, then whether to show the
        // finished workbook.
        ui().answer(Answer::Yes);
        ui().answer(Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do XLS"), &d));
        EXPECT_TRUE(ui().shown(QStringLiteral("Wyeksportować do XLS ?")));
        EXPECT_TRUE(opened.endsWith(QStringLiteral("TOP30_1/TOP.xls"))) << opened.toStdString();
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                        .contains(QStringLiteral("Plik XLS został utworzony.\r") +
                                  QDir::toNativeSeparators(opened) + QStringLiteral("\rPokazać XLS ?")));
    });
    // Checked after the window closed: "Wydruk" printed once, and the text of its PDF holds the
    // whole month as period.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.front().contains(QStringLiteral("ANALIZA ZA OKRES:01.03.2024 - 31.03.2024")));
    EXPECT_TRUE(reporttest::matchesReference(printed.front(), QStringLiteral("top30_statement.txt")));
}

} // namespace
} // namespace bonustest
