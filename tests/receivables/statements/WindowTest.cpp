// The aging window: its modes, the computation from its choices, the
// remembered options and the spreadsheet export.
#include "tests/receivables/statements/AgingFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "receivables/windows/fAnaleznosci.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/export/XlsxReader.h"
#include "tests/support/typing/Typing.h"
#include "ui/FDoWyboru.h"

#include <QListWidget>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using receivables::TfmAnaleznosci;

namespace agingtest {
namespace {

// Seeds the same two contractors and three invoices on the receivable and the payable side, so a
// test of either mode can expect the same totals: 100 + 30 = 130 for contractor 10 and 50 for
// contractor 20. A is the date of the analysis, which window() puts into the open window.
class AgingWindow : public AgingTest {
protected:
    void SetUp() override {
        AgingTest::SetUp();
        // A fatal assertion in the base SetUp() merely returns from that function, so it has to be
        // looked for here before rows are written to a database that may not be there.
        if (HasFatalFailure()) return;
        contractor(10, QStringLiteral("Alfa"));
        contractor(20, QStringLiteral("Beta"));
        for (bool payables : {false, true}) {
            // Dates are counted from A, so the invoices keep the same age whatever day A stands
            // for.
            invoice(payables, {10, "A1", A.addDays(-20), A.addDays(-5), "100"});
            invoice(payables, {10, "A2", A.addDays(-40), A.addDays(-35), "30"});
            invoice(payables, {20, "B1", A.addDays(-10), A.addDays(4), "50"});
        }
    }
    void TearDown() override {
        // The window is held by its class and outlives the test body, so it is deleted before the
        // base fixture takes the database away. Where instance() is null, the delete does nothing.
        delete TfmAnaleznosci::instance();
        AgingTest::TearDown();
    }
    // Opens the window in the mode given by kind: "Z" for payables, "S" for receivables. The kind
    // travels through a global, so it has to be set before Pokaz().
    TfmAnaleznosci& window(const char* kind) {
        core::g().RegisterKind = QString::fromLatin1(kind);
        TfmAnaleznosci::Pokaz();
        TfmAnaleznosci* w = TfmAnaleznosci::instance();
        EXPECT_NE(w, nullptr);
        w->edDataLast()->setDate(A);
        w->edOdDnia()->setDate(First);
        return *w;
    }
    // Gives one text per contractor, such as "10 130.00". The walk uses the dataset's own cursor
    // and leaves it past the last row, so a test that needs a current row must position it
    // afterwards.
    static QStringList lines(data::DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KOD")).toString() + u' ' +
                       testsupport::money(ds.value(QStringLiteral("RAZEM_NAL")));
        return out;
    }
};

// Runs the payables window first and the receivables window second. What belongs to the mode must
// change between them (caption, visible group), while a ticked option must carry over.
TEST_F(AgingWindow, ModesComputeTheirSideAndOptionsAreRemembered) {
    {
        TfmAnaleznosci& w = window("Z");
        EXPECT_EQ(w.Label2()->text(), QStringLiteral("Analiza zobowiązań na dzień"));
        // isVisibleTo() tells whether the group would show once its window does, so the check does
        // not depend on the window being on screen.
        EXPECT_TRUE(w.box(w.rg4())->isVisibleTo(&w));
        EXPECT_FALSE(w.box(w.RGTrasy())->isVisibleTo(&w));
        EXPECT_FALSE(w.cbALL()->isChecked());
        // Ticked in the payables window so that the receivables window opened later can prove it
        // was remembered.
        w.CB1()->setChecked(true);
        w.btnObliczeniaClick();
        EXPECT_EQ(lines(w.views().Contractors()), (QStringList{"10 130.00", "20 50.00"}));
        // The result is kept per side: computing payables gives three rows there and leaves the
        // receivables side empty.
        EXPECT_EQ(result(true).size(), 3);
        EXPECT_EQ(result(false).size(), 0);
        w.close();
    }
    TfmAnaleznosci& w = window("S");
    EXPECT_EQ(w.Label2()->text(), QStringLiteral("Analiza należności na dzień"));
    EXPECT_FALSE(w.box(w.rg4())->isVisibleTo(&w));
    EXPECT_TRUE(w.CB1()->isChecked()); // remembered for the user
    w.btnObliczeniaClick();
    EXPECT_EQ(lines(w.views().Contractors()), (QStringList{"10 130.00", "20 50.00"}));
    // Take all checks the invoice-date analysis and leaves zero balances in.
    w.cbALL()->click();
    EXPECT_EQ(w.RG1()->checkedId(), 1);
    EXPECT_FALSE(w.CbZeroweSaldo()->isChecked());

    // A non-numeric code range is refused.
    w.RGKontr()->button(3)->click();
    w.DoKod()->setText(QStringLiteral("abc"));
    // Drops earlier messages, so the comparison below sees just what this computation reports.
    ui().clear();
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Pole \"Do kodu\" musi zawierać liczbę całkowitą: \"abc\"")});
    // The refused computation leaves the previous result in place: still two contractors.
    EXPECT_EQ(lines(w.views().Contractors()).size(), 2);

    // A refused condition shows the server's text.
    ui().clear();
    // An unfinished condition, which the server cannot parse. OpenAnalysis() answers false instead
    // of throwing, and the window stays usable for the corrected condition below.
    w.edFiltr()->setText(QStringLiteral("KOD <"));
    EXPECT_FALSE(w.OpenAnalysis());
    EXPECT_EQ(ui().messages().size(), 1);
    w.edFiltr()->setText(QStringLiteral("KOD<15"));
    EXPECT_TRUE(w.OpenAnalysis());
    // KOD<15 keeps contractor 10 and drops contractor 20.
    EXPECT_EQ(lines(w.views().Contractors()), QStringList{"10 130.00"});
}

// Replies are queued before the call, because ExportToSpreadsheet() goes through its questions and
// its dialog before it returns.
TEST_F(AgingWindow, ExportWritesPeriodHeadingsAndInvoices) {
    TfmAnaleznosci& w = window("S");
    w.btnObliczeniaClick();
    const QString target = folder() + QStringLiteral("eksport");
    QString offered;
    ui().answer(core::Answer::Yes); // with the invoices
    // Acts as the user while the dialog is up: notes the offered name, picks format and folder,
    // and runs the export. The returned value becomes the dialog's result.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        offered = x.edPlik()->text();
        x.SetFormat(0);
        x.edKat()->setText(target);
        EXPECT_TRUE(x.Start()) << ui().messages().join(u'|').toStdString();
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::No); // not opened in its program
    w.ExportToSpreadsheet();
    EXPECT_EQ(offered, QStringLiteral("Naleznosci.xls"));
    // The export gets a folder of its own, so the listing must hold exactly one file, whatever its
    // name.
    const QStringList written = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    QStringList heading;
    // Headings are read up to the first empty cell of row 0.
    for (int col = 0; book->at(0, col).has_value(); ++col)
        heading << book->text(0, col);
    // A period column is headed by the period's own name, DO14DNI, and not by the dataset's field
    // name, OKRES1.
    EXPECT_TRUE(heading.contains(QStringLiteral("DO14DNI"))) << heading.join(u',').toStdString();
    EXPECT_TRUE(heading.contains(QStringLiteral("OD31DO60DNI")));
    EXPECT_FALSE(heading.contains(QStringLiteral("OKRES1")));
    // Alfa's line, then its two invoices, then Beta's line and its invoice.
    QStringList column0;
    // Row 0 holds the headings, so data starts at row 1 and ends at the first row without a first
    // cell.
    for (int row = 1; book->at(row, 0).has_value(); ++row)
        column0 << QString::number(book->at(row, 0)->number);
    EXPECT_EQ(column0, (QStringList{"10", "10", "10", "20", "20"}));

    // A target through a regular file is reported and leaves no file.
    QFile blocker(folder() + QStringLiteral("plik"));
    // Opening for writing creates the file. No folder can be made beneath a regular file, so the
    // export has to fail whatever rights the user has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    // Answers the question about invoices.
    ui().answer(core::Answer::No);
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        x.edKat()->setText(blocker.fileName() + QStringLiteral("/eksport"));
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    w.ExportToSpreadsheet();
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/eksport")));

    w.close();
    EXPECT_TRUE(core::g().PickResult.isEmpty());
}

TEST_F(AgingWindow, PrintAsksForInvoicesRouteAndColumns) {
    TfmAnaleznosci& w = window("S");
    w.btnObliczeniaClick();
    w.RGTrasy()->button(1)->setChecked(true);
    // Moves off the first contractor, so that finding the cursor on it at the end proves that
    // printing put it there.
    w.views().Contractors().last();
    QString caption;
    QStringList offered;
    bool previewed = false;
    ui().answer(core::Answer::Yes); // with the invoices
    ui().answer(core::Answer::Yes); // with the route
    // Notes every column on offer and ticks those that begin with RAZEM_NAL. An entry is the field
    // name, a space and the heading, as in "OKRES1 DO14DNI".
    ui().answerModal([&](QDialog& d) {
        caption = d.windowTitle();
        QListWidget* list = static_cast<ui::TFmDoWyboru&>(d).CheckLista();
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            if (list->item(i)->text().startsWith(QStringLiteral("RAZEM_NAL")))
                list->item(i)->setCheckState(Qt::Checked);
        }
        return int(QDialog::Accepted);
    });
    // The second dialog is the preview. Noting that it came up is enough, so it is dismissed.
    ui().answerModal([&](QDialog&) {
        previewed = true;
        return int(QDialog::Rejected);
    });
    w.BitBtn13Click();
    EXPECT_TRUE(ui().shown(QStringLiteral("Czy drukować w rozbiciu na faktury?")));
    EXPECT_TRUE(ui().shown(QStringLiteral("Czy drukować też kolumnę TRASA")));
    EXPECT_EQ(caption, QStringLiteral("Które pola drukować ?"));
    EXPECT_EQ(offered.mid(0, 8),
              (QStringList{"KOD KOD", "NAZWA NAZWA KONTRAHENTA", "MIEJSCE MIASTO", "ULICA ULICA", "NIP NIP",
                           "GRUPA_AN GR", "TRASA Trasa", "TZ TZ"}));
    EXPECT_TRUE(offered.contains(QStringLiteral("OKRES1 DO14DNI")));
    EXPECT_TRUE(previewed);
    // All four queued replies were used, so no expected question or dialog was skipped.
    EXPECT_EQ(ui().pendingReplies(), 0);
    // Back on the first contractor, its invoices shown.
    EXPECT_EQ(w.views().Contractors().recNo(), 0);
    EXPECT_EQ(w.views().Invoices().recordCount(), 2);
}

// A period corrected in the definition panel is written as the row is
// posted, before the panel closes, and no writing transaction is left behind.
TEST_F(AgingWindow, PeriodsAreWrittenAsEachRowIsPosted) {
    // Two periods are stored before the window opens, so the row edited below has a neighbour to
    // move to.
    periods(false, {{1, 10, QStringLiteral("DO10")}, {11, 99999, QStringLiteral("RESZTA")}});
    fb::Database& db = dm().IBDatabaseZORV();
    TfmAnaleznosci& w = window("S");
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Definicja okresów"), &w));
    ASSERT_TRUE(w.PeriodPanel()->isVisibleTo(&w));
    QTableView* grid = w.PeriodGrid()->view();
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("OPIS_POLA")));
    // The first key starts the cell's editor and gives the first letter. The editor is therefore
    // looked up after it, and the rest is typed into the editor: P + IERWSZY.
    QTest::keyClicks(grid, QStringLiteral("P"));
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("IERWSZY"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return ends the editing of the cell; moving down leaves the row, which posts it.
    QTest::keyClick(grid, Qt::Key_Down);
    typing::settle();
    const auto stored = [this] {
        return rows(QStringLiteral("SELECT LP, OPIS_POLA FROM SOKRESY ORDER BY LP"), [](const fb::Query& q) {
            return QString::number(q.field(0).toInt()) + u' ' + q.field(1).toString().trimmed();
        });
    };
    // Read while the panel is still open, so closing it cannot be what wrote the row. The same
    // check after closing shows that nothing is lost or changed then.
    EXPECT_EQ(stored(), (QStringList{"1 PIERWSZY", "2 RESZTA"}));
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zamknij okno"), w.PeriodPanel()));
    EXPECT_FALSE(w.PeriodPanel()->isVisibleTo(&w));
    EXPECT_EQ(stored(), (QStringList{"1 PIERWSZY", "2 RESZTA"}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u';').toStdString();
}

} // namespace
} // namespace agingtest
