// The late-payment cost window driven as a person drives it: the question
// before the run, the group choice, the result in both grids, a failing run
// that keeps the previous result, the printout and the export.
#include "tests/payments/latecost/LateCostFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "payments/latecost/LateCostPrintout.h"
#include "payments/windows/fAnaKNP.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/export/XlsxReader.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using payments::TfmAnaKNP;
using Kind = core::ScriptedInteraction::Kind;

namespace latecost {
namespace {

// Seeds two contractors in different groups, so that a choice of one can be told from a run over
// both, and catches each printout as the text of a PDF. Contractor 10 has the invoices of the
// worked example and contractor 20 one unpaid invoice of 500.00.
class LateCostWindow : public LateCostTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        LateCostTest::SetUp();
        if (HasFatalFailure()) return;
        // Before anything is stored for the operator, the window takes its first dates from this
        // month.
        core::g().ActiveMonth = QStringLiteral("032024");
        contractor(20, QStringLiteral("Beta"), QStringLiteral("G2"));
        insert(QStringLiteral("GRUPYK"), {{"GRUPA", "G2"}, {"NAZWA", "Grupa 2"}});
        invoice(10, "F1", day(2, 15), "1000.00");
        invoice(10, "F2", day(3, 5), "1000.00");
        payment(10, "F2", "600.00", day(3, 15));
        invoice(20, "B1", day(2, 15), "500.00");
        printPort_.onReport = [this](report::Report& r) {
            const QString pdf = folder() + u'/' + r.name + QStringLiteral(".pdf");
            // The print time is fixed, because the text of the printout is compared with a stored
            // reference.
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
            printed << reporttest::pdfText(pdf);
        };
    }
    void TearDown() override {
        // The window goes before the base class takes down what it works on. Deleting a null
        // pointer does nothing, so a test that has already closed its window needs no special
        // case.
        delete TfmAnaKNP::instance();
        LateCostTest::TearDown();
    }
    TfmAnaKNP& window() {
        core::OpenMenuWindow(QStringLiteral("TfmAnaKNP"));
        TfmAnaKNP* w = TfmAnaKNP::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Buttons are found by their exact caption, as the person sees them, and the first match is
    // clicked. A missing caption fails the test instead of passing unnoticed.
    static void press(QWidget& w, const QString& caption) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    // The rows of a grid's dataset: the named fields joined by blanks.
    static QStringList gridRows(widgets::DBGrid* g, const QStringList& fields) {
        QStringList out;
        data::DataSet* ds = g->dataSet();
        // A grid without an open dataset gives the same empty list as a grid without rows, which
        // is how a test sees that nothing was computed.
        if (!ds || !ds->active()) return out;
        const int n = ds->recordCount();
        for (int row = 0; row < n; ++row) {
            QStringList line;
            for (const QString& f : fields) {
                const int col = ds->fieldIndex(f);
                const fb::Value& v = ds->valueAt(row, col);
                const data::FieldKind kind = ds->field(col).kind;
                // Null is shown as a dash, so it can be told from a zero amount. Fixed and
                // floating fields get the money format, other values their text without padding.
                line << (v.isNull() ? QStringLiteral("-")
                         : kind == data::FieldKind::Fixed || kind == data::FieldKind::Float
                             ? testsupport::money(v)
                             : v.toString().trimmed());
            }
            out << line.join(u' ');
        }
        return out;
    }
    void compute(TfmAnaKNP& w) {
        w.DateEdit1()->setDate(day(3, 1));
        w.DateEdit2()->setDate(day(3, 31));
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        ui().answer(core::Answer::Yes);
        press(w, QStringLiteral("Obliczenia"));
    }
    QStringList printed;
};

TEST_F(LateCostWindow, ComputesShowsAndKeepsTheOperatorsResult) {
    TfmAnaKNP& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("KOSZT NIETERMINOWYCH PŁATNOŚCI"));
    EXPECT_EQ(w.DateEdit1()->date(), day(3, 1));
    // No to the question: nothing runs.
    ui().answer(core::Answer::No);
    press(w, QStringLiteral("Obliczenia"));
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{"Rozpocząć obliczanie ?"});
    EXPECT_EQ(gridRows(w.DBGrid1(), {"KOD"}), QStringList());

    // Drops the texts recorded for the refused run, so that the lists below hold those of the
    // second run alone.
    ui().clear();
    compute(w);
    EXPECT_EQ(ui().texts(Kind::WaitOpen), QStringList{"Zaczekaj chwilę. Trwają obliczenia !"});
    EXPECT_EQ(ui().texts(Kind::WaitClose).size(), 1);
    EXPECT_EQ(ui().messages(), QStringList{"KONIEC OBLICZEŃ"});
    // The contractor's interest is the sum of the rounded invoice rows: 8.49 + 1.64 + 2.85 =
    // 12.98. Adding first and rounding afterwards would give 12.99. Contractor 20 has 500 x 0.10 x
    // 31 / 365 = 4.25.
    EXPECT_EQ(gridRows(w.DBGrid1(), {"KOD", "BRUTTO", "ODSETKI"}),
              (QStringList{"10 1000.00 12.98", "20 500.00 4.25"}));
    // The lower grid follows the current row of the upper one, here contractor 10, so B1 of
    // contractor 20 is not in it. The rows are sorted because their order in the grid is not what
    // is checked.
    QStringList invoices = gridRows(w.DBGrid2(), {"NR_FAKTURY", "PODST_ODS", "DNI_ZWLOKI", "ODSETKI"});
    invoices.sort();
    EXPECT_EQ(invoices, (QStringList{"F1 1000.00 31 8.49", "F2 400.00 26 2.85", "F2 600.00 10 1.64"}));
    EXPECT_EQ(w.lbNazwa()->text(), QStringLiteral("Alfa"));

    // Opened again, the window starts from the stored period and result.
    w.close();
    // Lets the closing finish, so that the next call opens a new window.
    QApplication::processEvents();
    // Another active month shows where the dates come from: taken from it, they would be those of
    // May instead of the stored March.
    core::g().ActiveMonth = QStringLiteral("052024");
    TfmAnaKNP& again = window();
    EXPECT_EQ(again.DateEdit1()->date(), day(3, 1));
    EXPECT_EQ(again.DateEdit2()->date(), day(3, 31));
    EXPECT_EQ(gridRows(again.DBGrid1(), {"KOD"}), (QStringList{"10", "20"}));
}

// Three runs follow the first one: refused for want of a group, limited to G2, and failed on the
// server. The dates set by compute() stay in the window, so the two group runs just press the
// button.
TEST_F(LateCostWindow, GroupChoiceAndFailureEndTheRunWithoutLosingTheResult) {
    TfmAnaKNP& w = window();
    compute(w);
    ASSERT_EQ(gridRows(w.DBGrid1(), {"KOD"}), (QStringList{"10", "20"}));
    // Groups confirmed with none marked.
    ui().clear();
    w.RGKontrahenci()->button(2)->click();
    ui().answer(core::Answer::Yes);
    // Stands in for the group dialog: the choice is handed over in ChosenValues, and Accepted
    // alone does not make it valid when that list is empty.
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues.clear();
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Obliczenia"));
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano grup"});
    // A chosen group keeps its contractors only.
    ui().clear();
    ui().answer(core::Answer::Yes);
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues = QStringList{"G2"};
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Obliczenia"));
    EXPECT_EQ(gridRows(w.DBGrid1(), {"KOD"}), QStringList{"20"});
    // A run that fails closes the wait, tells why and keeps the result.
    w.RGKontrahenci()->button(0)->click();
    // With this work table gone, the next computation fails on the server.
    exec(QStringLiteral("DROP TABLE TEMP_FAKNP1"));
    ui().clear();
    compute(w);
    EXPECT_EQ(ui().texts(Kind::WaitClose).size(), 1);
    // One message means that the error was reported and the closing message of a good run did not
    // follow it.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_NE(ui().messages().first(), QStringLiteral("KONIEC OBLICZEŃ"));
    EXPECT_EQ(gridRows(w.DBGrid1(), {"KOD"}), QStringList{"20"});
}

TEST_F(LateCostWindow, PrintsByInvoicesWithTotals) {
    TfmAnaKNP& w = window();
    compute(w);
    // Button 1 selects the printout by invoices, button 0 the summary used further down.
    w.RGWydruk()->button(1)->click();
    ui().clear();
    ui().answer(core::Answer::No); // every contractor
    press(w, QStringLiteral("Wydruk"));
    ASSERT_EQ(printed.size(), 1);
    // This refers to an element of printed and must not be used after the list is cleared below.
    const QString& text = printed.first();
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("latecost_invoices.txt")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("KOSZTY NIETERMINOWYCH PŁATNOŚCI ZA OKRES:01.03.2024 - 31.03.2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem kontrahent 10")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem kontrahent 20")));
    // The grand total: base, gross, net, interest.
    EXPECT_TRUE(text.contains(QStringLiteral("OGÓŁEM 2 500.00 1 500.00 1 500.00 17.23")))
        << text.toStdString();
    // One contractor chosen from the result, summary printout.
    printed.clear();
    w.RGWydruk()->button(0)->click();
    ui().answer(core::Answer::Yes);
    // Yes to the question opens the choice of contractors, which is answered with 20. The totals
    // then equal that contractor's own amounts, and the name of the other one must not appear.
    ui().answerModal([this](QDialog&) {
        dm().ChosenValues = QStringList{"20"};
        return int(QDialog::Accepted);
    });
    press(w, QStringLiteral("Wydruk"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("OGÓŁEM 500.00 500.00 500.00 4.25")))
        << printed.first().toStdString();
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Alfa")));
}

TEST_F(LateCostWindow, ExportsTheResultOrReportsWhyNot) {
    TfmAnaKNP& w = window();
    compute(w);
    // Queues the answers for one export in the order in which the window asks for them. The inner
    // lambda runs later, during the click, when the arguments of this call are gone, so it
    // captures them by value.
    const auto exportTo = [this](const QString& target, bool written) {
        ui().answer(core::Answer::No); // every contractor
        ui().answerModal([target, written](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            EXPECT_TRUE(x.edPlik()->text().startsWith(QStringLiteral("Raport")))
                << x.edPlik()->text().toStdString();
            x.SetFormat(0);
            x.edKat()->setText(target);
            EXPECT_EQ(x.Start(), written);
            return int(QDialog::Accepted);
        });
        // This question comes only after a file was written, so an answer is queued only in that
        // case.
        if (written) ui().answer(core::Answer::No); // not opened in its program
    };
    const QString target = folder() + QStringLiteral("/xls");
    ui().clear();
    exportTo(target, true);
    press(w, QStringLiteral("Eksport do XLS"));
    const QStringList files = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Raport.")));
    const auto book = exporttest::ReadXlsx(target + u'/' + files.first());
    ASSERT_TRUE(book.has_value());
    QStringList heading;
    // The heading ends at the first empty cell. Columns are looked up by name, so their order may
    // change without breaking the test.
    for (int col = 0; book->at(0, col).has_value(); ++col)
        heading << book->text(0, col);
    const int kod = static_cast<int>(heading.indexOf(QStringLiteral("KOD")));
    const int odsetki = static_cast<int>(heading.indexOf(QStringLiteral("ODSETKI")));
    // indexOf gives -1 for a missing name, which must not reach the cell lookups below.
    ASSERT_GE(kod, 0) << heading.join(u',').toStdString();
    ASSERT_GE(odsetki, 0) << heading.join(u',').toStdString();
    QStringList lines;
    // Rows are read until the first column is empty. The amounts are taken as numbers, so a cell
    // written as text would not do.
    for (int r = 1; book->at(r, 0).has_value(); ++r)
        lines << QString::number(book->at(r, kod)->number) + u' ' +
                     QString::number(book->at(r, odsetki)->number);
    EXPECT_EQ(lines, (QStringList{"10 12.98", "20 4.25"}));
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("Raport.xls"));

    // A folder path through a regular file: reported, no file.
    QFile blocker(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    exportTo(folder() + QStringLiteral("/plik/xls"), false);
    press(w, QStringLiteral("Eksport do XLS"));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/plik/xls")));
    // Closing the window clears the export name.
    w.close();
    // Lets the closing finish before the name is read.
    QApplication::processEvents();
    EXPECT_EQ(core::g().ExportFileName, QString());
}

} // namespace
} // namespace latecost
