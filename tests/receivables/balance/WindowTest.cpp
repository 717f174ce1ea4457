// The debt balance window offscreen: its choices, the choosers a run calls
// for, what a run ends with, the spreadsheet export and the menu row.
#include "tests/receivables/balance/BalanceFixture.h"

#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/report/Page.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/PdfService.h"
#include "printing/windows/fPodglad.h"
#include "receivables/windows/fSaldoDlug.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/export/XlsxReader.h"
#include "ui/fNewWybZlisty.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cstdlib>
#include <gtest/gtest.h>

using receivables::TfmSaldoDlug;

namespace balancetest {
namespace {

using Kind = core::ScriptedInteraction::Kind;

// Runs the window on two contractors with one unpaid invoice each. The invoices differ in register
// (71 and 72) and route (7 and 8), so the lines left after a run show which filter took effect.
class DebtBalanceWindow : public DebtBalanceTest {
protected:
    void SetUp() override {
        DebtBalanceTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("Alfa"), QStringLiteral("A"));
        contractor(2, QStringLiteral("Beta"), QStringLiteral("B"));
        item({1, 2, "FS/1", d(3, 1), "100.00"}, {{"REJ", 71}, {"TRASA", 7}});
        item({2, 2, "FS/2", d(3, 2), "250.50"}, {{"REJ", 72}, {"TRASA", 8}});
        // The register chooser lists these rows, and markInChooser finds them by REJ.
        insert(QStringLiteral("REJESTRY"), {{"REJ", 71}, {"NAZWA", "Sprzedaż A"}, {"TYP", "S"}});
        insert(QStringLiteral("REJESTRY"), {{"REJ", 72}, {"NAZWA", "Sprzedaż B"}, {"TYP", "S"}});
    }
    void TearDown() override {
        // Tests leave the window open. It is deleted here, before the base class takes down its
        // data, so that the next test gets a fresh one.
        delete TfmSaldoDlug::instance();
        DebtBalanceTest::TearDown();
    }
    // Opens the window, or takes the one already open, and sets the fixture's balance date. The
    // caller does not own the reference, which is valid until the instance is deleted.
    TfmSaldoDlug& window() {
        receivables::ShowDebtBalance();
        TfmSaldoDlug* w = TfmSaldoDlug::instance();
        EXPECT_NE(w, nullptr);
        w->DateEdit1()->setDate(B);
        return *w;
    }
    // A click emits clicked() as a user's would. setChecked() would only change the state and emit
    // toggled().
    static void choose(QButtonGroup* g, int i) { g->button(i)->click(); }
    // The list chooser's answer: the rows whose key is one of keys marked, then "&Wybierz".
    void markInChooser(const QString& key, const QList<int>& keys, QString* caption = nullptr) {
        // The lambda runs later, when the chooser opens, so it copies the key and the list. The
        // caption pointer must still be valid then. Queue the reply before starting the run.
        ui().answerModal([=](QDialog& d) {
            if (caption) *caption = d.windowTitle();
            data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
            for (int k : keys) {
                // locate() moves the cursor to the row, and setMarked() then marks the row under
                // the cursor, so the order matters.
                EXPECT_TRUE(ds->locate(key, {fb::Value(k)}));
                ds->setMarked(true);
            }
            return datatest::press(d, "btnWybierz");
        });
    }
};

TEST_F(DebtBalanceWindow, ChoicesShowWhatTheyApplyTo) {
    TfmSaldoDlug& w = window();
    // These are the defaults before anything is clicked: receivables, zero balances ticked,
    // register printed.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Saldo zadłużenia na dzień"));
    EXPECT_EQ(w.RGTF()->checkedId(), 1);
    EXPECT_TRUE(w.CbZeroweSaldo()->isChecked());
    EXPECT_EQ(w.RgDrukRej()->checkedId(), 1);
    struct Side {
        int side;
        bool dateBasis, payerSplit;
    } sides[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    // The date basis applies to liabilities alone, and the cbNaKod2 box to either single side but
    // not to both together.
    for (const Side& s : sides) {
        choose(w.RGTF(), s.side);
        // isVisibleTo() tells whether the box would show once its window does, so the check does
        // not depend on the window being on screen.
        EXPECT_EQ(w.box(w.RgJakaData())->isVisibleTo(&w), s.dateBasis) << s.side;
        EXPECT_EQ(w.cbNaKod2()->isVisibleTo(&w), s.payerSplit) << s.side;
        // Hidden for each side until the profile option below turns it on.
        EXPECT_FALSE(w.box(w.RgAkwizyt())->isVisibleTo(&w)) << s.side;
    }
    EXPECT_FALSE(w.edK1()->isVisibleTo(&w));
    choose(w.RG2(), 1);
    EXPECT_TRUE(w.edK1()->isVisibleTo(&w));
    // The two choices exclude each other in both directions: ticking the box moves the group to 0,
    // and choosing 1 in the group clears the box.
    w.cbTezDok()->setChecked(true);
    EXPECT_EQ(w.RgDrukRej()->checkedId(), 0);
    choose(w.RgDrukRej(), 1);
    EXPECT_FALSE(w.cbTezDok()->isChecked());
    // Options of the profile show their choices.
    EXPECT_FALSE(w.RgNazwami()->button(2)->isVisibleTo(&w));
    EXPECT_FALSE(w.box(w.RgJakaDrukarka())->isVisibleTo(&w));
    // The options are changed while the first window is still open, and the checks are made on a
    // new one built after them.
    core::setProfileOption(QStringLiteral("SortsDebtBalanceByDueDate"), true);
    core::setProfileOption(QStringLiteral("ChoosesRouteKind"), true);
    core::setProfileOption(QStringLiteral("ShowsSettlementSalesAgent"), true);
    // With the instance gone, window() has to build another. From here on w refers to a deleted
    // object and must not be used.
    delete &w;
    TfmSaldoDlug& again = window();
    EXPECT_TRUE(again.RgNazwami()->button(2)->isVisibleTo(&again));
    EXPECT_EQ(again.box(again.RGTrasy())->title(), QStringLiteral("Trasy"));
    EXPECT_TRUE(again.box(again.RgAkwizyt())->isVisibleTo(&again));
}

TEST_F(DebtBalanceWindow, ExpectedIncomeOfBothSidesDoesNothing) {
    TfmSaldoDlug& w = window();
    // Expected amounts are titled as income or as outlay, one for each single side. With both
    // sides chosen, the run ends without a message or a query.
    choose(w.RG5(), 1);
    choose(w.RGTF(), 2);
    w.btnObliczeniaClick();
    EXPECT_TRUE(ui().log().empty());
    // An inactive data set shows that the run stopped before it opened the query.
    EXPECT_FALSE(w.queries().QueryDane().active());
}

TEST_F(DebtBalanceWindow, OnlyOneChosenRegisterIsTheSingleRegister) {
    // A single marked register is passed as a number. With several, the number is 0 and the list
    // carries them. Ticking the zero register adds "0" to the list but does not count as a second
    // choice, so {72} still gives 72.
    struct Case {
        QList<int> marked;
        bool alsoZero;
        int single;
        QStringList list;
    } cases[] = {
        {{71}, false, 71, {"71"}},
        {{71, 72}, false, 0, {"71", "72"}},
        {{72}, true, 72, {"72", "0"}},
    };
    TfmSaldoDlug& w = window();
    choose(w.RG3(), 1);
    // All cases run on the same window, so each run must rebuild its choices: the 0 left by the
    // second case may not survive into the third.
    for (const Case& c : cases) {
        ui().clear();
        w.cbTezrej0()->setChecked(c.alsoZero);
        QString caption;
        markInChooser(QStringLiteral("REJ"), c.marked, &caption);
        w.btnObliczeniaClick();
        EXPECT_EQ(caption, QStringLiteral("Dokonaj wyboru rejestrów"));
        EXPECT_EQ(w.choices().singleRegister, c.single);
        EXPECT_EQ(w.choices().registerList, c.list);
        // The query parameter must agree with the choice, including the 0 that stands for no
        // single register.
        EXPECT_EQ(w.queries().QueryDane().param(QStringLiteral("PP_REJ")).toInt(), c.single);
    }
    // Nothing marked is a cancel: the run stops before any statement.
    ui().clear();
    // The last case left the query open. Without closing it, the check below could not tell a
    // stopped run from an old result.
    w.queries().Close();
    // Presses the choose button with no row marked.
    ui().answerModal([](QDialog& d) { return datatest::press(d, "btnWybierz"); });
    w.btnObliczeniaClick();
    EXPECT_FALSE(w.queries().QueryDane().active());
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(DebtBalanceWindow, ACancelledRouteChoicePrintsEveryRoute) {
    // The chooser needs the routes as rows of their own. Their numbers are the TRASA values of the
    // two invoices.
    insert(QStringLiteral("TRASY"), {{"TRASA", 7}, {"NAZWA", "Północ"}});
    insert(QStringLiteral("TRASY"), {{"TRASA", 8}, {"NAZWA", "Południe"}});
    TfmSaldoDlug& w = window();
    choose(w.RGTrasy(), 1);
    // Closing the route chooser does not stop the run, unlike an empty register choice. The
    // sorting question still follows and needs its own queued answer.
    ui().answerModal([](QDialog& d) { return datatest::press(d, "btnZamknij"); });
    ui().answer(core::Answer::No);
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{"Czy wydruk posortować na trasy(handlowcy)"});
    // An empty list means no restriction, so the invoices of both routes are listed.
    EXPECT_TRUE(w.choices().chosenRoutes.isEmpty());
    EXPECT_EQ(listed(w.queries().QueryDane()), (QStringList{"1 FS/1 0.00 100.00", "2 FS/2 0.00 250.50"}));

    ui().clear();
    // Route 8 belongs to FS/2 alone, so FS/1 has to drop out of the result.
    markInChooser(QStringLiteral("TRASA"), {8});
    ui().answer(core::Answer::Yes);
    w.btnObliczeniaClick();
    EXPECT_TRUE(w.choices().sortByRoute);
    EXPECT_EQ(listed(w.queries().QueryDane()), QStringList{"2 FS/2 0.00 250.50"});
}

TEST_F(DebtBalanceWindow, TheSummaryForgetsThePaymentForms) {
    TfmSaldoDlug& w = window();
    // The payment form is chosen first, so that switching to the summary has something to reset.
    choose(w.RG4(), 1);
    choose(w.RGBezPodzialu(), 1);
    EXPECT_EQ(w.RG4()->checkedId(), 0);
    EXPECT_FALSE(w.box(w.RG4())->isVisibleTo(&w));
    QString printed;
    // The pointer form of dynamic_cast gives null for another dialog, and the text "no preview"
    // then shows up in the failed comparison.
    ui().answerModal([&](QDialog& d) {
        auto* preview = dynamic_cast<printing::TfmPodglad*>(&d);
        printed = preview ? preview->reports().reports.front()->name : QStringLiteral("no preview");
        return 0;
    });
    w.btnObliczeniaClick();
    // No chooser: only the preview of the per-contractor layout.
    EXPECT_EQ(ui().texts(Kind::Modal).size(), 1);
    EXPECT_EQ(printed, QStringLiteral("QrSumyKontr"));
    // The summary has one row per contractor with the balance only, without invoice numbers or
    // days.
    EXPECT_EQ(listed(w.queries().QueryDane()), (QStringList{"1 100.00", "2 250.50"}));
    // Leaving the summary brings the payment form box back.
    choose(w.RGBezPodzialu(), 0);
    EXPECT_TRUE(w.box(w.RG4())->isVisibleTo(&w));
}

// The per-invoice printout: days after the due date only where there is a
// due date (none is stored as the zero date, 30.12.1899), the invoices' VAT
// under "VAT", and the preview and its PDF named by the printout's title.
TEST_F(DebtBalanceWindow, DaysOnlyFromADueDateVatAndThePrintoutsTitle) {
    // Each invoice gets its own VAT amount, so a text found on the page can belong to one of them
    // only.
    exec(QStringLiteral("UPDATE ZAPLATY SET TERM_ZAPL='1899-12-30', PODATEK=18.70 WHERE NUMFAK='FS/1'"));
    exec(QStringLiteral("UPDATE ZAPLATY SET PODATEK=46.84 WHERE NUMFAK='FS/2'"));
    TfmSaldoDlug& w = window();
    QString layout, name;
    QStringList texts;
    bool saved = false;
    // Everything about the preview is collected while the dialog is open and checked after the
    // run, when only the copied values remain.
    ui().answerModal([&](QDialog& d) {
        auto& preview = dynamic_cast<printing::TfmPodglad&>(d);
        layout = preview.reports().reports.front()->name;
        name = preview.documentName();
        // The pages are joined into one list in printing order, so the texts of an invoice follow
        // its number.
        for (const report::Page& p : preview.pages())
            texts << p.texts();
        // Saves the PDF from within the preview, and delivered() reports whether that worked.
        preview.SaveClick();
        saved = preview.delivered();
        return 0;
    });
    w.btnObliczeniaClick();
    ASSERT_EQ(layout, QStringLiteral("TfmQRSaldoDlug"));
    const QString title =
        QStringLiteral("SALDO ZADŁUŻENIA NA DZIEŃ ") + B.toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(name, title);
    ASSERT_TRUE(saved) << ui().messages().join(u'\n').toStdString();
    // The file name goes through the same cleaning as the printout's, so the test does not repeat
    // its rules.
    EXPECT_TRUE(QFile::exists(QDir(printing::pdfState().PdfFolder)
                                  .filePath(printing::CleanPdfFileName(title) + QStringLiteral(".pdf"))));

    // FS/2 falls due 14 days after 2 March, 4 days after the balance date:
    // not due yet, so no day late.
    const auto fs1 = texts.indexOf(QStringLiteral("FS/1"));
    const auto fs2 = texts.indexOf(QStringLiteral("FS/2"));
    // The slices below depend on this order. It holds because the first contractor's invoice is
    // printed before the second's.
    ASSERT_GE(fs1, 0);
    ASSERT_GT(fs2, fs1);
    // FS/1 owns everything up to FS/2. The second slice is limited to 12 texts to stay near its
    // own row.
    const QStringList first = texts.mid(fs1, fs2 - fs1), second = texts.mid(fs2, 12);
    EXPECT_TRUE(first.contains(QStringLiteral("18.70"))) << first.join(u'|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("46.84"))) << second.join(u'|').toStdString();
    // An invoice that is not due yet shows 0, not a negative count.
    EXPECT_FALSE(second.contains(QStringLiteral("-4"))) << second.join(u'|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("0"))) << second.join(u'|').toStdString();
    // Counting from the zero date would give a huge number: from 30.12.1899 to 12.03.2024 it is
    // 45363 days. Amounts and dates do not parse as integers, so only plain counts are judged.
    for (const QString& t : first) {
        bool number = false;
        const int n = t.toInt(&number);
        EXPECT_FALSE(number && std::abs(n) > 10000)
            << "days counted for an invoice without a due date: " << t.toStdString();
    }
}

TEST_F(DebtBalanceWindow, EmptyChoicesAndEmptyResultsAreTold) {
    // Each case names the contractor choice, the reply to its chooser if it has one, the date, and
    // the single message expected.
    struct Case {
        const char* what;
        int contractors;
        std::function<int(QDialog&)> chooser;
        QDate date;
        QString message;
    } cases[] = {
        {"groups that do not exist", 3,
         [this](QDialog&) {
             // Stands in for the group dialog: the chosen values are handed over through the data
             // module, and Accepted confirms them.
             dm().ChosenValues = QStringList{QStringLiteral("ZZ")};
             return int(QDialog::Accepted);
         },
         B, QStringLiteral("Nie wybrano grup")},
        {"contractors that do not exist", 2,
         [](QDialog& d) {
             // Types a code by hand that no contractor has, so the choice itself is made but
             // matches nobody.
             auto& k = static_cast<ui::TfmWybKontrZListy&>(d);
             k.cbListaReczna()->setChecked(true);
             k.memoKody()->setPlainText(QStringLiteral("999"));
             return datatest::press(d, "btnWybierz");
         },
         B, QStringLiteral("Nie wybrano kontrahentów")},
        {"nothing unsettled on the day", 0, {}, d(2, 1), QStringLiteral("Brak faktur nieuregulowanych")},
    };
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Clears the global pointer however the test ends. Locals are destroyed in reverse order, so
    // this runs before md goes away, and it must stay declared after md.
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    TfmSaldoDlug& w = window();
    for (const Case& c : cases) {
        ui().clear();
        choose(w.RG2(), c.contractors);
        // Set in each case, because the last one moves the date to 1 February, before either
        // invoice was issued.
        w.DateEdit1()->setDate(c.date);
        // The last case has no chooser. An empty std::function tests false, so no reply is queued
        // for it.
        if (c.chooser) ui().answerModal(c.chooser);
        w.btnObliczeniaClick();
        EXPECT_EQ(ui().messages(), QStringList{c.message}) << c.what;
    }
}

TEST_F(DebtBalanceWindow, TheStatusFileOffersItsStatuses) {
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("DEFIN")));
    // Written before the window is opened, so the statuses are there when it looks for them.
    QFile f(receivables::StatusFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("W Windykacja\r\nA Aktywne\r\n");
    f.close();
    TfmSaldoDlug& w = window();
    w.show();
    ASSERT_EQ(w.clStatus()->count(), 2);
    EXPECT_TRUE(w.clStatus()->isVisibleTo(&w));
    // Item 1 is the second line of the file, status A.
    w.clStatus()->item(1)->setCheckState(Qt::Checked);
    // Only FS/2 gets the ticked status, so it alone may remain in the result.
    exec(QStringLiteral("UPDATE ZAPLATY SET STATUS = 'A' WHERE NUMFAK = 'FS/2'"));
    w.btnObliczeniaClick();
    EXPECT_EQ(listed(w.queries().QueryDane()), QStringList{"2 FS/2 0.00 250.50"});
}

TEST_F(DebtBalanceWindow, TheSpreadsheetHoldsTheSelection) {
    TfmSaldoDlug& w = window();
    w.CbXLS()->setChecked(true);
    // The test does not create this folder, so the export has to make it.
    const QString target = folder() + QStringLiteral("eksport");
    QString offered;
    // Replies run in the order of the dialogs: first the export window, then the question whether
    // to open the file.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        offered = x.edPlik()->text();
        x.SetFormat(1); // a workbook under the offered name
        x.edKat()->setText(target);
        // The export runs while its dialog is open, and the reply then closes it as accepted.
        EXPECT_TRUE(x.Start()) << ui().messages().join(u'|').toStdString();
        return int(QDialog::Accepted);
    });
    ui().answer(core::Answer::No); // not shown in its program
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().messages(), QStringList{});
    EXPECT_EQ(offered, QStringLiteral("Saldo.xls"));
    const QStringList written = QDir(target).entryList({QStringLiteral("Saldo.*")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // Compared in lower case, so the case of the extension does not matter.
    EXPECT_EQ(written.first().toLower(), QStringLiteral("saldo.xls"));
    // The file is named .xls, yet it is read here as an xlsx workbook.
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    data::DataSet& ds = w.queries().QueryDane();
    const int kod = ds.fieldIndex(QStringLiteral("KOD"));
    const int saldo = ds.fieldIndex(QStringLiteral("SALDO"));
    const int numfak = ds.fieldIndex(QStringLiteral("NUMFAK"));
    // Row 0 holds the field names in the data set's order, so a field index is also a column index
    // in the sheet.
    for (int col = 0; col < ds.fieldCount(); ++col)
        EXPECT_EQ(book->text(0, col), ds.field(col).name) << col;
    int row = 1;
    // Walks the data set and the sheet in step, with data starting at sheet row 1. The run must
    // leave the query open for this.
    for (ds.first(); !ds.eof(); ds.next(), ++row) {
        EXPECT_EQ(book->at(row, kod)->number, ds.value(kod).toInt());
        // The cell is expected without the blanks around the field's text.
        EXPECT_EQ(book->text(row, numfak), ds.value(numfak).toString().trimmed());
        // Both sides are compared as text with two decimals, which avoids comparing binary
        // fractions.
        EXPECT_EQ(QString::number(book->at(row, saldo)->number, 'f', 2), testsupport::money(ds.value(saldo)));
    }
    // Two invoices after the header row leave the counter at 1 + 2 = 3, and the next line checks
    // that this row is empty.
    EXPECT_EQ(row, 3);
    EXPECT_FALSE(book->at(row, 0).has_value());

    // A target folder through a regular file is reported and leaves no file.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        // No folder can be made below a regular file, so Start() has to fail, and the reply closes
        // the dialog as rejected.
        x.edKat()->setText(blocker.fileName() + QStringLiteral("/eksport"));
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    w.btnObliczeniaClick();
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/eksport")));

    // Closing the window must also clear the export name it left in the global state.
    w.close();
    EXPECT_TRUE(core::g().ExportFileName.isEmpty());
}

TEST_F(DebtBalanceWindow, TheMenuRowOpensOneWindow) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    // The menu takes its rights from this module, so it is registered before the menu is built.
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        // The inner block ends the menu's life before the module is unregistered and destroyed.
        core::TfmGlMenu menu;
        menu.show();
        // The path must match the menu texts exactly, with the ampersand of the shortcut key.
        QAction* item = menu.itemAt({"W&INDYKACJE", "Wydruki,raporty", "Saldo zadłużenia na dzien"});
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        // Set to another value first, so that the S found after the click can only come from the
        // menu row.
        core::g().RegisterKind = QStringLiteral("Z");
        item->trigger();
        TfmSaldoDlug* first = TfmSaldoDlug::instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));
        item->trigger();
        // The second click must return to the window already open instead of making another.
        EXPECT_EQ(TfmSaldoDlug::instance(), first);
        delete first;
        // The deleted window clears its own instance pointer, so TearDown does not delete it
        // twice.
        EXPECT_EQ(TfmSaldoDlug::instance(), nullptr);
    }
    core::setDM(nullptr);
}

} // namespace
} // namespace balancetest
